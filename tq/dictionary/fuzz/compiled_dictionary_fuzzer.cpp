// libFuzzer target over the compiled-dictionary readers: the value file and the hash
// index, damaged, opened, read, counted, exported and written to. Built by run.sh.
#include <cstdint>
#include <string>

#include "tq/dictionary/dict_entry_record.h"
#include "tq/dictionary/dict_file.h"
#include "tq/dictionary/entry_syntax.h"
#include "tq/dictionary/fuzz/fuzz_files.h"
#include "tq/dictionary/jdc_file.h"
#include "tq/dictionary/jdc_slots.h"

namespace {

// Builds an entry with one block, one pattern and one translation. DictEntryParseLine only leaves
// its row pending, so each parse must be followed by its Add call before the next line is parsed.
std::unique_ptr<tq::DictEntryRecord> Entry(const char* headword, int16_t pos, const char* pattern,
                                           const char* translation) {
    auto r = tq::DictEntryCreate();
    tq::DictEntryStartHeadword(*r, headword);
    tq::DictEntryAddBlock(*r, pos);
    tq::DictEntryParseLine(*r, pattern, pos);
    tq::DictEntryAddPattern(*r, 0, 99);
    tq::DictEntryParseLine(*r, translation, 0);
    tq::DictEntryAddTranslation(*r, 0, 0, 99);
    return r;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    tq::SetDictFileSyncEnabled(false);
    const auto seed = fuzz::Folder() / "seed";
    std::filesystem::create_directories(seed);
    const int slot = tq::JdcSlotOpen((seed / "je").string().c_str(), "w", 1, true);
    tq::JdcWriteEntry(slot, "\x8C\xA2", *Entry("\x8C\xA2", 4, "+ $/HUM/", "= dog/N/IT=dogs/DE=\"by dog\"/C"));
    tq::JdcWriteEntry(slot, "\x8F\x91\x82\xAD",
                      *Entry("\x8F\x91\x82\xAD", 5, "+ 1/HUM/\x82\xAA 2/CON/\x82\xF0", "= 1 write/V/IT=a,b,c,d 2"));
    // The files must be closed before the first input, because every run copies the seed folder.
    tq::JdcSlotClose(slot);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Byte 0 picks the file and byte 1 the length to cut to; patches start at byte 2.
    if (size < 2) return 0;
    const auto seed = fuzz::Folder() / "seed";
    const auto work = fuzz::FreshWork();
    const bool value = data[0] % 2 == 0;
    const char* file = value ? "je.jdc" : "je.idx";
    // The index is mostly empty slots: patches land in its header and first slots.
    fuzz::Save(work / file, fuzz::Damaged(fuzz::Load(seed / file), data, size, value ? 1 : 4));
    const std::string base = (work / "je").string();
    // Both passes use the same damaged copy, reading first and then updating. A refused open is a
    // valid outcome.
    for (const char* letters : {"r", "u"}) {
        const int slot = tq::JdcSlotOpen(base.c_str(), letters, 1, true);
        if (slot < 0) continue;
        auto record = tq::DictEntryCreate();
        // The first two words are keys of the seed; "x" was never written, which exercises a
        // failed look-up.
        for (const char* word : {"\x8C\xA2", "\x8F\x91\x82\xAD", "x"}) tq::JdcReadEntry(slot, word, *record);
        int32_t keys = 0, translations = 0;
        tq::DictionaryStoreStatistics(*tq::JdcSlotStore(slot), &keys, &translations);
        // This key is not in the seed, so the write has to add an entry to damaged files.
        if (letters[0] == 'u') tq::JdcWriteEntry(slot, "\x94\x4C", *Entry("\x94\x4C", 4, "+ ", "= cat/N"));
        tq::JdcSlotClose(slot);
    }
    tq::CJdcModule module;
    // Opened after the slots are closed, so the module sees whatever the update pass left behind.
    tq::DicFileRef ref = module.Open(base + ".jdc", 2);
    if (ref.object) {
        ref.object->CountEntries();
        ref.object->Export((fuzz::Folder() / "out.txt").string(), nullptr, nullptr, 0);
        module.Close(ref);
    }
    return 0;
}
