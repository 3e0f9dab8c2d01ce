// Common face of the sentence scanners: each call consumes one token and returns its
// flag word (scanflag::…), 0 at the end of the input. The span and markup kind of the
// token just returned, and the current region label, are kept in the scanner for the
// segment reader to pick up.
#pragma once

#include <cstdint>
#include <cstdio>

#include "textscan/scanner_runtime.h"

namespace textscan {

struct ScannedToken {
    TokenSpan span;
    int32_t markupKind = 0;  // 1 opening tag, 2 closing tag, 3 reference
};

class SentenceScanner {
public:
    virtual ~SentenceScanner() = default;

    // Next flag word. The first call after an end starts a fresh scan over the memory
    // text of `input` or, when it has none, over `file`.
    virtual uint32_t Scan(ScanInput* input, std::FILE* file) = 0;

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
