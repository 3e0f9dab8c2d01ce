// Japanese sentence scanner: cuts Shift-JIS text into sentences at Japanese and ASCII
// sentence-final punctuation and at line ends, and marks sentences without any wide
// character as not prose.
#pragma once

#include <cstdint>
#include <memory>

#include "textscan/english_scanner.h"
#include "textscan/scanner_runtime.h"
#include "textscan/sentence_scanner.h"

namespace textscan {

class JapaneseScanner : public SentenceScanner {
public:
    explicit JapaneseScanner(ScannerVariant variant = ScannerVariant::kCurrent);
    ~JapaneseScanner() override;

    uint32_t Scan(ScanInput* input, std::FILE* file) override;
    void ScanTokens(ScanInput* input, std::FILE* file, ScanBatch& batch) override;
    void ScanSentences(ScanInput* input, std::FILE* file, ScanBatch& batch) override;

    const LayoutStats& stats() const;

    struct State;

private:
    // Runs step (0 once the scan is over) in an open scan: opens a fresh one when none
    // is, turns a failure into the end of the scan (reported to the sink) and frees the
    // scan once it is over.
    template <class Step>
    uint32_t Guarded(ScanInput* input, std::FILE* file, Step step);
    // Scans until the batch holds `limit` tokens, a token ends it, or the scan ends;
    // across cuts, only a region marker ends it.
    void RunBatch(ScanInput* input, std::FILE* file, ScanBatch& batch, size_t limit,
                  bool acrossCuts);

    std::unique_ptr<State> state_;
};

// No byte at or above 0x80, and the other bytes at most twice the ASCII letters.
bool IsMostlyLetters(const char* text, uint32_t length);

}  // namespace textscan
