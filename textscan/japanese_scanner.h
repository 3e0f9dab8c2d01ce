// Japanese sentence scanner: cuts Shift-JIS text into sentences at Japanese and ASCII
// sentence-final punctuation and at line ends, and marks sentences without any wide
// character as not prose.
#pragma once

#include <cstdint>
#include <memory>

#include "textscan/batch_scanner.h"
#include "textscan/english_scanner.h"
#include "textscan/scanner_runtime.h"
#include "textscan/sentence_scanner.h"

namespace textscan {

class JapaneseScanner : public BatchScanner {
public:
    explicit JapaneseScanner(ScannerVariant variant = ScannerVariant::kCurrent);
    ~JapaneseScanner() override;

    const LayoutStats& stats() const;

    struct State;

private:
    void StartScan() override;
    uint32_t ScanIntoBatch() override;

    std::unique_ptr<State> state_;
};

// No byte at or above 0x80, and the other bytes at most twice the ASCII letters.
bool IsMostlyLetters(const char* text, uint32_t length);

}  // namespace textscan
