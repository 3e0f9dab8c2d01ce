// libFuzzer target over the English and Japanese segmenters. The first byte picks the
// language, the reader's options and whether the text goes in two runs (the first
// without flush, so that its open group waits in the event list); the rest is the text.
// Every segment must lie inside the text. Built by run.sh, never by the normal build.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "textscan/sentence_segmenters.h"

namespace {

class QuietSink : public textscan::MessageSink {
public:
    void Show(textscan::MessageSeverity, std::string_view) override {}
};

const textscan::AbbreviationLists& Lists() {
    static const textscan::AbbreviationLists* lists = [] {
        auto* l = new textscan::AbbreviationLists;
        l->LoadOnce("textscan/data/non_end_abbrev.tbl", "textscan/data/gen_abbrev.tbl");
        return l;
    }();
    return *lists;
}

void Check(const textscan::SegmentReader& reader, size_t from, uint32_t length) {
    for (int32_t i = static_cast<int32_t>(from); i < reader.SegmentCount(); ++i) {
        const textscan::SegmentRecord* r = reader.GetSegment(i);
        if (!r || r->Length() == 0 || r->Offset() > length || r->Length() > length - r->Offset()) {
            std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t mode = data[0];
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    const auto length = static_cast<uint32_t>(text.size());
    QuietSink sink;
    textscan::CEnglishSegmenter english(Lists(), (mode & 0x10) ? textscan::ScannerVariant::kImporter
                                                               : textscan::ScannerVariant::kCurrent,
                                        &sink);
    textscan::CJapaneseSegmenter japanese(textscan::ScannerVariant::kCurrent, &sink);
    textscan::SegmentReader& reader = (mode & 0x4) ? static_cast<textscan::SegmentReader&>(japanese)
                                                   : english;
    reader.options = mode & 0x3;
    if (mode & 0x8) {
        // The same text twice: the first run's open group is closed by the second.
        reader.Segment(text.data(), length, false);
        Check(reader, 0, length);
    }
    reader.Segment(text.data(), length, true);
    Check(reader, 0, length);
    return 0;
}
