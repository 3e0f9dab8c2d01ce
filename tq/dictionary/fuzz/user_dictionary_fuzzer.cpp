// libFuzzer target over the user-dictionary readers: the value, page and reference
// files of a dictionary, damaged, opened, read whole and written to. Built by run.sh.
#include <cstdint>
#include <string>

#include "tq/dictionary/entry_keys.h"
#include "tq/dictionary/fuzz/fuzz_files.h"
#include "tq/dictionary/dict_file.h"
#include "tq/dictionary/rules_table.h"
#include "tq/dictionary/user_dic_file.h"
#include "tq/dictionary/user_dictionary.h"

namespace {

// The fuzz target indexes this list with the first input byte modulo 3 (a byte of 4 picks
// user.key), so the list and that 3 must change together.
const char* const kFiles[] = {"user.udc", "user.key", "user.dir"};

// The lines set up what the look-ups later ask for: two of them share the headword dog, and saw is
// both a form listed under see and a headword of its own.
std::string Seed() {
    const auto seed = fuzz::Folder() / "seed";
    std::filesystem::create_directories(seed);
    const std::string base = (seed / "user").string();
    const int h = tq::UserDictionaryOpen(0, base.c_str());
    for (const char* line : {"dog (n,0) :\x8C\xA2", "dog (n,0) :\x97\xC2\x8C\xA2",
                             "see (v,9999,saw,seen,sees,seeing) :\x8C\xA9\x82\xE9", "saw (n,0) :x",
                             "run (v:+it1,0000) :[NOUN]\x91\x96\x82\xE9(R):NP: [CN]", "walk (v,0000) :y:: [SV]{z}"})
        tq::UserDictionaryAddRecord(h, line);
    tq::UserDictionarySetDescription(h, "description");
    tq::UserDictionaryClose(h);
    return base;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    tq::SetDictFileSyncEnabled(false);
    // The path is relative, so the fuzzer has to be started from the directory that contains tq.
    tq::UserDictionaryLoadTables("tq/dictionary/data");
    Seed();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const auto seed = fuzz::Folder() / "seed";
    const auto work = fuzz::FreshWork();
    const char* file = kFiles[data[0] % 3];
    fuzz::Save(work / file, fuzz::Damaged(fuzz::Load(seed / file), data, size, 1));
    const std::string base = (work / "user").string();
    // Kind 2 goes first because only the kind 1 pass adds and deletes records; in the other order
    // the first reader would no longer meet the files as they were damaged.
    for (int kind : {2, 1}) {
        const int h = tq::UserDictionaryOpen(kind, base.c_str());
        if (h < 0) continue;
        int32_t entries = 0, translations = 0;
        tq::UserDictionaryCountEntries(h, entries, translations);
        for (const char* word : {"dog", "saw", "seeing", "run", "walks"}) {
            std::vector<std::vector<uint8_t>> records;
            tq::UserDictionaryLookUp(h, word, records);
        }
        std::string value;
        tq::UserDictionaryGetDescription(h, 1024, value);
        // Counting again after one addition and one deletion reads the files once more in their
        // edited state.
        if (kind == 1) {
            tq::UserDictionaryAddRecord(h, "cat (n,0) :z");
            tq::UserDictionaryDeleteKey(h, "see");
            tq::UserDictionaryCountEntries(h, entries, translations);
        }
        tq::UserDictionaryClose(h);
    }
    // This reader works on what the kind 1 pass left behind, so it can meet damage and edits
    // together.
    std::unique_ptr<tq::CUserDicFile> object;
    if (tq::CUserDicFile::Make(base + ".udc", 2, object) == 0) {
        tq::EntryBuffer record;
        // The seed has only five headwords; the limit of 50 stops the loop if damage makes the
        // reader return entries without end.
        for (int i = 0; i < 50 && object->ReadNextEntry(record) != 0; ++i) {
        }
        object->Export((fuzz::Folder() / "out.txt").string(), nullptr, nullptr, 3);
    }
    return 0;
}
