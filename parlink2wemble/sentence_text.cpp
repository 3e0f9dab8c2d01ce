/*
 * Cuts a text into sentences and returns them as byte ranges into that text. MakeSentenceSegmenter
 * picks the scanner by source language, and SegmentSentences runs it over the whole text and turns
 * its records into ranges. All segmenters share one message sink.
 */
#include "parlink2wemble/sentence_text.h"

#include "parlink2wemble/text_functions.h"
#include "parlink2wemble/wemble_app.h"
#include "platform/paths.h"
#include "textscan/abbreviation_lists.h"
#include "textscan/sentence_segmenters.h"

namespace plk {

namespace {

// Scanner messages go to the trace, never to a box or the terminal.
class TraceSinkAdapter : public textscan::MessageSink {
  public:
    void Show(textscan::MessageSeverity severity, std::string_view text) override {
        // The text is a view without a guaranteed terminator, so its length goes along as the
        // precision.
        TraceLog(severity == textscan::MessageSeverity::kError ? 3 : 2, "segmenter: %.*s",
                 static_cast<int>(text.size()), text.data());
    }
};

TraceSinkAdapter& Sink() {
    // Segmenters are given a pointer to this object, and a static one outlives those handed to
    // callers.
    static TraceSinkAdapter sink;
    return sink;
}

}  // namespace

std::unique_ptr<textscan::SegmentReader> MakeSentenceSegmenter(const std::string& installFolder,
                                                               const std::string& language) {
    if (EqualsNoCase(language, "en")) {
        std::string nonEnd = platform::JoinPath(installFolder, textscan::kNonEndAbbrevFile);
        std::string general = platform::JoinPath(installFolder, textscan::kGeneralAbbrevFile);
        return std::make_unique<textscan::CEnglishSegmenter>(nonEnd.c_str(), general.c_str(),
                                                             textscan::ScannerVariant::kCurrent, &Sink());
    }
    if (EqualsNoCase(language, "ja"))
        return std::make_unique<textscan::CJapaneseSegmenter>(textscan::ScannerVariant::kCurrent, &Sink());
    return nullptr;
}

bool SegmentSentences(const std::string& installFolder, const std::string& language, std::string_view text,
                      std::vector<ByteRange>& sentences) {
    // Cleared before the early return, so empty text gives an empty list. Every path answers true.
    sentences.clear();
    if (text.empty()) return true;
    auto segmenter = MakeSentenceSegmenter(installFolder, language);
    if (!segmenter) {
        sentences.push_back({0, static_cast<uint32_t>(text.size())});
        return true;
    }
    segmenter->options = textscan::SegmentReader::kDropSeparators;
    segmenter->Segment(text.data(), static_cast<uint32_t>(text.size()), true);
    for (const textscan::SegmentRecord& record : segmenter->segments()) {
        uint64_t start = record.Offset();
        uint64_t length = record.Length();
        // Records are clipped to the text: with 10 bytes, offset 8 and length 5 become length 2,
        // and a record at offset 10 is dropped.
        if (start >= text.size()) continue;
        length = std::min<uint64_t>(length, text.size() - start);
        if (length == 0) continue;
        sentences.push_back({static_cast<uint32_t>(start), static_cast<uint32_t>(length)});
    }
    return true;
}

}  // namespace plk
