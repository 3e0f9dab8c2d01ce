// Common face of the sentence scanners: each call consumes one token and returns its
// flag word (scanflag::…), 0 at the end of the input. The span and markup kind of the
// token just returned, and the current region label, are kept in the scanner for the
// segment reader to pick up. The reader takes tokens in batches, which spares it a
// call through the scanner's face per token.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "textscan/scanner_runtime.h"

namespace textscan {

struct ScannedToken {
    TokenSpan span;
    int32_t markupKind = 0;  // 1 opening tag, 2 closing tag, 3 reference
};

// One token of a batch: what the scanner left for it and its flag word. The token comes
// first so that copying it reads back the span just as the scanner stored it.
struct ScannedEvent {
    ScannedToken token;
    uint32_t flags = 0;
};

// Whether the reader does more with a flag word than keep it as an event (a cut): a
// batch of ScanTokens ends with such a token, so that the region label is still the
// one of its time.
inline bool EndsBatch(uint32_t flags) {
    return (flags & (scanflag::kBoundary | scanflag::kRegion)) ||
           ((flags & scanflag::kParagraphBreak) && (flags & scanflag::kLineStartBreak));
}

// The tokens that one batch holds at most.
inline constexpr size_t kScanBatchSize = 256;

struct ScanBatch {
    ScannedEvent events[kScanBatchSize];
    size_t count = 0;
    bool ended = false;  // the scanner returned 0 after the last event
    // ScanSentences: the tokens it appended for which EndsBatch holds, in order, with the
    // region label of their time.
    uint16_t cuts[kScanBatchSize];
    int32_t cutLabels[kScanBatchSize];
    size_t cutCount = 0;

    void AddCut(size_t at, int32_t regionLabel) {
        cuts[cutCount] = static_cast<uint16_t>(at);
        cutLabels[cutCount++] = regionLabel;
    }
};

// Appends the token with its flag word to the batch, then clears the token as the reader
// would (except after a boundary with 0x1000). True when the batch is to go to the
// reader now: it holds `limit` tokens, or the token ends it.
inline bool KeepToken(ScanBatch& batch, size_t limit, uint32_t flags, ScannedToken& token) {
    batch.events[batch.count++] = ScannedEvent{token, flags};
    if (!((flags & scanflag::kBoundary) && (flags & scanflag::kRegion))) token = ScannedToken{};
    return batch.count >= limit || EndsBatch(flags);
}

class SentenceScanner {
public:
    virtual ~SentenceScanner() = default;

    // Next flag word. The first call after an end starts a fresh scan over the memory
    // text of `input` or, when it has none, over `file`.
    virtual uint32_t Scan(ScanInput* input, std::FILE* file) = 0;

    // Appends the next tokens to the batch after the `batch.count` it holds (fewer than
    // kScanBatchSize), as successive calls of Scan would return them; after each token
    // the token span and markup kind are cleared, except after a boundary with 0x1000.
    // Stops after a token for which EndsBatch holds, when the batch is full, or at the
    // end (batch.ended). The reader keeps the open sentence's tokens where they are.
    virtual void ScanTokens(ScanInput* input, std::FILE* file, ScanBatch& batch) {
        batch.ended = false;
        for (;;) {
            uint32_t f = Scan(input, file);
            if (f == 0) {
                batch.ended = true;
                return;
            }
            if (KeepToken(batch, kScanBatchSize, f, token)) return;
        }
    }

    // ScanTokens across sentences: goes on past the tokens for which EndsBatch holds,
    // listing them in the batch's cuts with the region label of their time, and stops
    // only after a region marker (kRegion), when the batch is full, or at the end. Spares
    // the reader a call per sentence. This form lists the one cut that ends a batch of
    // ScanTokens.
    virtual void ScanSentences(ScanInput* input, std::FILE* file, ScanBatch& batch) {
        const size_t before = batch.count;
        batch.cutCount = 0;
        ScanTokens(input, file, batch);
        if (batch.count > before && EndsBatch(batch.events[batch.count - 1].flags)) {
            batch.AddCut(batch.count - 1, regionLabel);
        }
    }

    // The token just returned (cleared by the reader after each event).
    ScannedToken token;
    // Letter of the open region marker, or 0.
    int32_t regionLabel = 0;

    // Whether the last scan ended on a failure (already reported to the sink) rather
    // than at the end of its input.
    bool failed() const { return failed_; }

    void set_sink(MessageSink* sink) { sink_ = sink ? sink : &StderrMessageSink(); }
    MessageSink& sink() const { return *sink_; }

protected:
    bool failed_ = false;
    MessageSink* sink_ = &StderrMessageSink();
};

}  // namespace textscan
