/*
 * Runs a scan as a series of calls over one shared state. The first call opens the input and
 * resets the state; later ones resume where the last batch stopped. A zero result, whether from
 * the end or a failure, closes the scan, and the call after that opens a new one. The three public
 * entries differ only in batch, limit and whether cuts are crossed.
 */
#include "textscan/batch_scanner.h"

#include <new>
#include <vector>

#include "textscan/detail/scan_state.h"

namespace textscan {

uint32_t BatchScanner::Guarded(ScanInput* input, std::FILE* file, ScanBatch& batch, size_t limit,
                               bool acrossCuts) {
    ScanState& st = *state_;
    st.input = input;
    uint32_t result = 0;
    try {
        if (!st.open) {
            // A fresh scan: its input, the initial condition, statistics and position.
            failed_ = false;
            // Set before the steps that can throw, so a failed opening is also closed below.
            st.open = true;
            const char* text = nullptr;
            size_t length = 0;
            if (input && input->memoryText) {
                text = input->memoryText;
                length = input->memoryLength;
                // The input is consumed at once: a scan opened after the end finds length 0 rather
                // than the same text again.
                input->memoryText += length;
                input->memoryLength = 0;
            } else {
                length = ReadWholeFile(file, st.fileText, sink());
                text = st.fileText.data();
            }
            // Memory text is scanned in place, not copied, so the caller must keep it alive until
            // the scan ends.
            st.cur = st.tok = reinterpret_cast<const unsigned char*>(text);
            st.lim = st.cur + length;
            InitConditionStack(st.stack);
            ResetLayoutStats(st.stats);
            st.position = 0;
            st.atLineStart = true;
            st.endSeen = false;
            StartScan();
        }
        // Once the end was seen, result stays 0 and the scan closes without running the automaton.
        if (!st.endSeen) {
            st.batch = &batch;
            st.batchLimit = limit;
            st.acrossCuts = acrossCuts;
            result = ScanIntoBatch();
        }
    } catch (const ScannerFailure& failure) {
        // A failure already reported is not shown twice.
        if (!failure.reported()) ShowError(sink(), failure.what());
        failed_ = true;
        result = 0;
    } catch (const std::bad_alloc&) {
        ShowError(sink(), "out of dynamic memory in yy_create_buffer()");
        failed_ = true;
        result = 0;
    }
    if (result == 0 && st.open) {
        // End of the scan: the next call starts afresh.
        st.open = false;
        // Assigning a new vector gives the buffer back; clear() would keep its capacity.
        st.fileText = std::vector<char>();
    }
    return result;
}

void BatchScanner::RunBatch(ScanInput* input, std::FILE* file, ScanBatch& batch, size_t limit,
                            bool acrossCuts) {
    batch.ended = false;
    batch.cutCount = 0;
    if (Guarded(input, file, batch, limit, acrossCuts) == 0) batch.ended = true;
}

uint32_t BatchScanner::Scan(ScanInput* input, std::FILE* file) {
    ScanBatch& one = state_->single;
    one.count = 0;
    RunBatch(input, file, one, 1, false);
    // Decided by the count, not by `ended`: a last token can arrive in the batch that ends the
    // scan.
    if (one.count == 0) return 0;
    token = one.events[0].token;  // as the scanner left it, for the caller to read
    return one.events[0].flags;
}

void BatchScanner::ScanTokens(ScanInput* input, std::FILE* file, ScanBatch& batch) {
    RunBatch(input, file, batch, kScanBatchSize, false);
}

void BatchScanner::ScanSentences(ScanInput* input, std::FILE* file, ScanBatch& batch) {
    RunBatch(input, file, batch, kScanBatchSize, true);
}

}  // namespace textscan
