// libFuzzer target over the entry-image loader: whatever it accepts must be walkable
// and editable. Built by run.sh, never by the normal build.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tq/dictionary/dict_entry_record.h"
#include "tq/dictionary/entry_image.h"
#include "tq/dictionary/entry_source_writer.h"
#include "tq/dictionary/entry_syntax.h"

namespace {

// A valid image to damage: small inputs are patches (offset, bytes) onto it, so that
// the fuzzer reaches the lists instead of failing on the table sizes.
const std::vector<uint8_t>& BaseImage() {
    static const std::vector<uint8_t> image = [] {
        auto r = tq::DictEntryCreate();
        tq::DictEntryStartHeadword(*r, "\x8F\x91\x82\xAD");  // 書く
        tq::DictEntryAddBlock(*r, 5);
        tq::DictEntryParseLine(*r, "+ 1/HUM/ING/\x82\xAA (2/\x90\x6C/\x82\xF0) $/FUT/", 5);
        tq::DictEntryAddPattern(*r, 0, 99);
        tq::DictEntryParseLine(*r, "= 1 write/V/IT=writes,wrote,written,writing/that 2", 0);
        tq::DictEntryAddTranslation(*r, 0, 0, 99);
        tq::DictEntryParseLine(*r, "= ^ (put 2) @down/P/AN", 0);
        tq::DictEntryAddTranslation(*r, 0, 0, 99);
        tq::DictEntryParseLine(*r, "*\x8F\x91\x82\xAD/N/ANI/FIR/UNIT=a,b/", 0);
        tq::DictEntryBumpBlockCount(*r);
        tq::DictEntryParseLine(*r, "= book/IT=books/DE=de/NI=ni/PL/", 0);
        tq::DictEntryAddTranslation(*r, 1, 0, 99);
        return tq::DictEntrySaveImage(*r);
    }();
    return image;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> image;
    if (size == tq::kEntryImageSize) {
        image.assign(data, data + size);
    } else {
        image = BaseImage();
        // Patches: two bytes of offset, one of length, then the bytes.
        size_t i = 0;
        while (i + 3 <= size) {
            const size_t at = (static_cast<size_t>(data[i]) | (static_cast<size_t>(data[i + 1]) << 8)) * 2 %
                              tq::kEntryImageSize;
            const size_t n = data[i + 2] % 16;
            i += 3;
            for (size_t k = 0; k < n && i < size && at + k < image.size(); ++k) image[at + k] = data[i++];
        }
    }
    auto record = tq::DictEntryCreate();
    if (tq::DictEntryLoadImage(*record, image) != 0) return 0;
    if (!tq::DictEntryIsConsistent(*record)) __builtin_trap();

    // Read it every way the system does, then edit it.
    std::string text;
    tq::FormatEntrySource(*record, text, 65536);
    for (int b = 0; b < record->blockCount; ++b) {
        for (int p = 0; p < 4; ++p) {
            std::string line;
            tq::DictEntryGetPatternText(*record, b, p, line);
            for (int t = 0; t < 4; ++t) tq::DictEntryGetTranslationText(*record, b, p, t, line);
        }
    }
    if (tq::DictEntryParseLine(*record, "= added 2", 0) == 3) tq::DictEntryAddTranslation(*record, 0, 0, 0);
    if (tq::DictEntryParseLine(*record, "+ 1/HUM/\x82\xAA", 5) == 2) tq::DictEntryReplacePattern(*record, 0, 0);
    tq::DictEntryDeleteTranslation(*record, 0, 0, 1);
    if (tq::DictEntrySaveImage(*record).size() != tq::kEntryImageSize) __builtin_trap();
    while (record->blockCount > 0) tq::DictEntryDeleteBlock(*record, 0, nullptr);
    tq::DictEntryForgetPending(*record);
    if (!tq::DictEntryIsConsistent(*record)) __builtin_trap();
    return 0;
}
