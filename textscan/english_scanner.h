// English sentence scanner: cuts English text (ASCII or Shift-JIS) into sentences,
// token by token, deciding at full stops (abbreviations, initials, numbers …) and at
// line ends (layout evidence) whether a sentence ends.
#pragma once

#include <cstdint>
#include <memory>

#include "textscan/abbreviation_lists.h"
#include "textscan/batch_scanner.h"
#include "textscan/scanner_runtime.h"
#include "textscan/sentence_scanner.h"

namespace textscan {

// Which build of the scanner: the client library's, or the importer's earlier one
// (no escaped punctuation, no region markers, a semicolon before a non-blank byte ends
// the sentence).
enum class ScannerVariant { kCurrent, kImporter };

class EnglishScanner : public BatchScanner {
public:
    explicit EnglishScanner(const AbbreviationLists* lists = &AbbreviationLists::Process(),
                            ScannerVariant variant = ScannerVariant::kCurrent);
    ~EnglishScanner() override;

    const LayoutStats& stats() const;

    // Bounds the growth of the input buffer for one token (0, the default: no bound).
    // A token that does not fit ends the scan with a failure instead of using more.
    void set_buffer_limit(size_t bytes);

    struct State;

private:
    void StartScan() override;
    uint32_t ScanIntoBatch() override;

    std::unique_ptr<State> state_;
};

// Flags that a closing sentence carries: 0x8000 not prose, else 0x200 when the sentence
// held a paragraph break, else 0x400 when its line looks like a heading.
uint32_t BoundaryFlags(const LayoutStats& stats);
bool IsNonProse(const LayoutStats& stats);
bool IsHeadingLine(const LayoutStats& stats);

}  // namespace textscan
