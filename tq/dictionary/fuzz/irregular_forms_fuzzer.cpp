// libFuzzer target over the irregular-form files: the index or the data file damaged,
// then words looked up under each letter into a small and a large buffer, and every
// record read at once. Built by run.sh.
#include <cstdint>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "tq/dictionary/fuzz/fuzz_files.h"
#include "tq/dictionary/irregular_forms.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const auto seed = fuzz::Folder() / "seed";
    std::filesystem::create_directories(seed);
    tq::WriteIrregFiles({{'V', "go", {"went", "gone", "goes", "going"}},
                         {'V', "sing", {"sang", "sung", "sings", "singing"}},
                         {'N', "goose", {"geese"}},
                         {'A', "good", {"better", "best"}},
                         {'D', "well", {"better", "best"}}},
                        (seed / "irreg.skx").string(), (seed / "irreg.skd").string());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const auto seed = fuzz::Folder() / "seed";
    const auto work = fuzz::FreshWork();
    const bool index = data[0] % 2;
    fuzz::Save(work / "irreg.skx", index ? fuzz::Damaged(fuzz::Load(seed / "irreg.skx"), data, size, 1)
                                         : fuzz::Load(seed / "irreg.skx"));
    fuzz::Save(work / "irreg.skd", index ? fuzz::Load(seed / "irreg.skd")
                                         : fuzz::Damaged(fuzz::Load(seed / "irreg.skd"), data, size, 1));
    tq::IrregFormDb db;
    db.SetIrregFiles((work / "irreg.skx").string(), (work / "irreg.skd").string());
    for (const char* word : {"go", "sing", "goose", "good", "well", "zz"}) {
        for (const char* letter : {"V", "N", "A", "D"}) {
            char small[12];
            char large[1000];
            const int a = db.LookupIrreg(word, letter, small, sizeof small);
            const int b = db.LookupIrreg(word, letter, large, sizeof large);
            // The answer counts NUL-terminated strings inside the buffer.
            for (const auto& [count, buffer, room] : {std::tuple{a, small, sizeof small}, std::tuple{b, large, sizeof large}}) {
                size_t at = 0;
                for (int i = 0; i < count; ++i) {
                    const void* end = std::memchr(buffer + at, 0, room - at);
                    if (!end) __builtin_trap();
                    at = static_cast<size_t>(static_cast<const char*>(end) - buffer) + 1;
                }
            }
        }
    }
    // Whole records or none; a word of a record is never longer than the look-ups take.
    std::vector<tq::IrregRecord> records;
    const int all = db.ReadAllIrreg(records);
    if (all != 0 && !records.empty()) __builtin_trap();
    for (const tq::IrregRecord& r : records)
        if (r.word.empty() || r.word.size() > tq::kIrregMaxWord) __builtin_trap();
    return 0;
}
