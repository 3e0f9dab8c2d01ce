// The part the English and Japanese sentence scanners share: a scan opened over a memory
// text or a file read whole, tokens taken batch by batch from the scanner's automaton,
// and a failure turned into the end of the scan (reported to the sink).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "textscan/sentence_scanner.h"

namespace textscan {

struct ScanState;

class BatchScanner : public SentenceScanner {
public:
    uint32_t Scan(ScanInput* input, std::FILE* file) final;
    void ScanTokens(ScanInput* input, std::FILE* file, ScanBatch& batch) final;
    void ScanSentences(ScanInput* input, std::FILE* file, ScanBatch& batch) final;

protected:
    BatchScanner() = default;
    // The state of the concrete scanner, which owns it; set once, in its constructor.
    void AttachState(ScanState* state) { state_ = state; }

    // A fresh scan begins: whatever the concrete scanner keeps beyond the shared state,
    // and its first condition.
    virtual void StartScan() = 0;
    // Scans tokens into the state's batch: 1 when the batch is to go to the reader, 0 at
    // the end of the scan. Throws ScannerFailure (or bad_alloc) on a failure.
    virtual uint32_t ScanIntoBatch() = 0;

private:
    // Runs one step of an open scan: opens a fresh one when none is, turns a failure into
    // the end of the scan and frees the scan once it is over.
    uint32_t Guarded(ScanInput* input, std::FILE* file, ScanBatch& batch, size_t limit, bool acrossCuts);
    // Scans until the batch holds `limit` tokens, a token ends it, or the scan ends;
    // across cuts, only a region marker ends it.
    void RunBatch(ScanInput* input, std::FILE* file, ScanBatch& batch, size_t limit, bool acrossCuts);

    ScanState* state_ = nullptr;
};

}  // namespace textscan
