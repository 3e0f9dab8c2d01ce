// libFuzzer target over the compiled system dictionary's reader: any bytes (their
// checksum made right, so that every other check is met) are refused or opened, and an
// opened image answers every read inside its bytes. Built by run.sh, never by the
// normal build.
#include <cstdint>
#include <string>
#include <string_view>

#include "engines/server/edict_image.h"

namespace ei = engines::edict_image;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A copy of its own size: a read past the image is a read past the allocation.
    const std::string bytes = ei::WithChecksum(std::string(reinterpret_cast<const char*>(data), size));
    const auto image = ei::Image::Open(bytes);
    if (!image) return 0;
    size_t sum = 0;
    for (size_t i = 0; i < image->entryCount(); ++i) {
        const ei::Entry e = image->entry(i);
        const std::string_view headword = image->text(e.headword);
        sum += headword.size() + image->text(e.reading).size();
        for (uint32_t g = 0; g < e.glossCount; ++g) sum += image->text(image->gloss(e.firstGloss + g).text).size();
        for (uint32_t t = 0; t < e.tagCount; ++t) sum += image->text(image->tag(e.firstTag + t)).size();
        const auto found = image->Find(ei::kHeadwordSlots, headword,
                                       [&](uint32_t k) { return image->text(image->entry(k).headword) == headword; });
        if (found) sum += image->entry(*found).glossCount;
        image->Find(ei::kReadingSlots, headword,
                    [&](uint32_t k) { return image->text(image->entry(k).reading) == headword; });
    }
    const auto key = image->Find(ei::kGlossSlots, "dog", [&](uint32_t k) { return image->text(image->glossKey(k).key) == "dog"; });
    if (key) {
        const ei::GlossKey k = image->glossKey(*key);
        for (uint32_t p = 0; p < k.postingCount; ++p) {
            const auto posting = image->posting(k.firstPosting + p);
            if (!posting) continue;
            const ei::Entry e = image->entry(posting->entry);
            sum += image->text(image->gloss(e.firstGloss + posting->gloss).text).size();
        }
    }
    return sum == SIZE_MAX ? 1 : 0;
}
