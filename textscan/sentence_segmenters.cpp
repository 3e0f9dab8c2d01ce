/*
 * Binds the English and Japanese scanners to the segment reader: a constructor builds the scanner,
 * gives it the message sink and stores its address in ownScanner_, and Run passes the input and
 * the flush flag to the loop that drives that scanner.
 */
#include "textscan/sentence_segmenters.h"

namespace textscan {

namespace {
// Called from the member initialiser, so that the lists are loaded before scanner_ is built on
// their address.
const AbbreviationLists* LoadProcessLists(const char* nonEndPath, const char* generalPath) {
    AbbreviationLists& lists = AbbreviationLists::Process();
    lists.LoadOnce(nonEndPath, generalPath);
    return &lists;
}
}  // namespace

CEnglishSegmenter::CEnglishSegmenter(const char* nonEndAbbrevPath, const char* generalAbbrevPath,
                                     ScannerVariant variant, MessageSink* sink)
    : scanner_(LoadProcessLists(nonEndAbbrevPath, generalAbbrevPath), variant) {
    scanner_.set_sink(sink);
    ownScanner_ = &scanner_;
}

CEnglishSegmenter::CEnglishSegmenter(const AbbreviationLists& lists, ScannerVariant variant,
                                     MessageSink* sink)
    : scanner_(&lists, variant) {
    scanner_.set_sink(sink);
    ownScanner_ = &scanner_;
}

int32_t CEnglishSegmenter::Run(std::FILE* input, bool flush) {
    return RunScanner(scanner_, input, flush);
}

CJapaneseSegmenter::CJapaneseSegmenter(ScannerVariant variant, MessageSink* sink)
    : scanner_(variant) {
    scanner_.set_sink(sink);
    ownScanner_ = &scanner_;
}

int32_t CJapaneseSegmenter::Run(std::FILE* input, bool flush) {
    return SegmentLoop(scanner_, input, flush);
}

}  // namespace textscan
