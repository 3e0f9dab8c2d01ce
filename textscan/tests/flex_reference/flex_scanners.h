// The flex builds of the sentence and line-marker scanners, kept beside the generated
// scanners of the library as the reference of the differential test.
#pragma once

#include <cstdint>
#include <memory>

#include "textscan/abbreviation_lists.h"
#include "textscan/english_scanner.h"
#include "textscan/japanese_scanner.h"
#include "textscan/scanner_runtime.h"
#include "textscan/line_marker_scanner.h"
#include "textscan/sentence_scanner.h"

namespace textscan {

// Takes its input either as a descriptor or as a text with its length.
class FlexLineMarkerScanner {
public:
    explicit FlexLineMarkerScanner(MessageSink* sink = nullptr);
    // Defined where State is complete, because unique_ptr cannot delete an incomplete type.
    ~FlexLineMarkerScanner();
    FlexLineMarkerScanner(const FlexLineMarkerScanner&) = delete;
    FlexLineMarkerScanner& operator=(const FlexLineMarkerScanner&) = delete;
    uint32_t MatchLineMarker(uint32_t* length, ScanInput* descriptor);
    uint32_t MatchLineMarkerInText(uint32_t* length, const char* text, uint32_t textLength);
    // Public though only declared, so code outside the class can name the type while its layout
    // stays out of this header.
    struct State;

private:
    std::unique_ptr<State> state_;
};

// Implements the SentenceScanner interface, so a test can drive it and another scanner of that
// interface through the same calls.
class FlexEnglishScanner : public SentenceScanner {
public:
    // Without arguments it takes the lists that AbbreviationLists::Process() returns; the Japanese
    // scanner has no such parameter.
    explicit FlexEnglishScanner(const AbbreviationLists* lists = &AbbreviationLists::Process(),
                                ScannerVariant variant = ScannerVariant::kCurrent);
    ~FlexEnglishScanner() override;
    uint32_t Scan(ScanInput* input, std::FILE* file) override;
    void ScanTokens(ScanInput* input, std::FILE* file, ScanBatch& batch) override;
    const LayoutStats& stats() const;
    void set_buffer_limit(size_t bytes);
    struct State;

private:
    // Takes the step as a template parameter, so a lambda can be passed directly. The body is not
    // in this header, so it can be instantiated only where that body is visible.
    template <class Step>
    uint32_t Guarded(ScanInput* input, std::FILE* file, Step step);
    void RunBatch(ScanInput* input, std::FILE* file, ScanBatch& batch, size_t limit);
    std::unique_ptr<State> state_;
};

// Has the same shape as the English scanner, but without abbreviation lists and without a buffer
// limit to set.
class FlexJapaneseScanner : public SentenceScanner {
public:
    explicit FlexJapaneseScanner(ScannerVariant variant = ScannerVariant::kCurrent);
    ~FlexJapaneseScanner() override;
    uint32_t Scan(ScanInput* input, std::FILE* file) override;
    void ScanTokens(ScanInput* input, std::FILE* file, ScanBatch& batch) override;
    const LayoutStats& stats() const;
    struct State;

private:
    template <class Step>
    uint32_t Guarded(ScanInput* input, std::FILE* file, Step step);
    void RunBatch(ScanInput* input, std::FILE* file, ScanBatch& batch, size_t limit);
    std::unique_ptr<State> state_;
};

}  // namespace textscan
