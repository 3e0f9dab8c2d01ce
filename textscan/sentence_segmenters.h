// The English and Japanese sentence segmenters: a segment reader with its own scanner.
#pragma once

#include <memory>

#include "textscan/abbreviation_lists.h"
#include "textscan/english_scanner.h"
#include "textscan/japanese_scanner.h"
#include "textscan/segment_reader.h"

namespace textscan {

class CEnglishSegmenter : public SegmentReader {
public:
    // Loads the process-wide abbreviation lists from the given files, each at most once
    // per process (either path may be null).
    CEnglishSegmenter(const char* nonEndAbbrevPath, const char* generalAbbrevPath,
                      ScannerVariant variant = ScannerVariant::kCurrent,
                      MessageSink* sink = nullptr);
    // Uses lists of the caller's own (tests, or a caller that keeps its own pair); the
    // lists must outlive the segmenter.
    CEnglishSegmenter(const AbbreviationLists& lists, ScannerVariant variant,
                      MessageSink* sink = nullptr);

    int32_t Run(std::FILE* input, bool flush) override;
    EnglishScanner& scanner() { return scanner_; }

private:
    EnglishScanner scanner_;
};

class CJapaneseSegmenter : public SegmentReader {
public:
    explicit CJapaneseSegmenter(ScannerVariant variant = ScannerVariant::kCurrent,
                                MessageSink* sink = nullptr);

    int32_t Run(std::FILE* input, bool flush) override;
    JapaneseScanner& scanner() { return scanner_; }

private:
    JapaneseScanner scanner_;
};

}  // namespace textscan
