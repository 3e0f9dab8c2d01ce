// libFuzzer target over the record database and the reference-dictionary readers: an
// index file and a data file, damaged, opened, searched and walked. Built by run.sh.
#include <cstdint>
#include <cstring>
#include <string>

#include "tq/dictionary/fuzz/fuzz_files.h"
#include "tq/dictionary/ref_dictionary.h"

// Writes the seed dictionary, one file of which each run damages. Stepping by 7 modulo 30 gives
// word0 to word29 once each but out of order (word0, word7, word14, word21, word28, word5), and
// every third entry also gets an item 15, so the records differ in shape.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const auto seed = fuzz::Folder() / "seed";
    std::filesystem::create_directories(seed);
    tq::CRefDictionaryEJ ref;
    ref.Open((seed / "ref").string(), 0);
    for (int i = 0; i < 30; ++i) {
        tq::RefDicResult r;
        const std::string word = "word" + std::to_string(i * 7 % 30);
        r.AddItem(10, word);
        if (i % 3 == 0) r.AddItem(15, "note");
        r.AddItem(20, "translation " + word);
        r.AddItem(50, "example");
        ref.WriteEntry(r);
    }
    ref.Close();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const auto seed = fuzz::Folder() / "seed";
    const auto work = fuzz::FreshWork();
    // An odd first byte damages the .ewx file, an even one the .ewd file.
    const char* file = data[0] % 2 ? "ref.ewx" : "ref.ewd";
    fuzz::Save(work / file, fuzz::Damaged(fuzz::Load(seed / file), data, size, 1));
    // Mode 2 goes first because the mode 1 pass adds an entry, which would change the damaged
    // files before they had been read.
    for (int mode : {2, 1}) {
        tq::CRefDictionaryEJ ref;
        if (ref.Open((work / "ref").string(), mode) != 0) continue;
        for (const char* word : {"word3", "WORD 7", "zebra", "a"}) {
            if (auto entry = ref.FindEntry(word)) entry->GetJoinedText();
        }
        int n = 0;
        // The limit of 100 exceeds the 30 seeded entries and ends the walk even if damage keeps
        // Next() returning 1.
        for (int r = ref.RecordDb::First(); r == 1 && n < 100; r = ref.Next(), ++n) {
            ref.ReadEntry();
            ref.GetCurrentHeadword();
        }
        if (mode == 1) {
            tq::RefDicResult r;
            r.AddItem(10, "added");
            r.AddItem(20, "x");
            ref.WriteEntry(r);
        }
        ref.Close();
    }
    return 0;
}
