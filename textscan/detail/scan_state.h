// What the generated sentence scanners share: the state of a scan, and the glue by which
// their rules hand tokens to the batch. Included by the rule files only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "textscan/line_marker_scanner.h"
#include "textscan/scanner_runtime.h"
#include "textscan/sentence_scanner.h"

namespace textscan {

struct ScanState {
    SentenceScanner* owner = nullptr;
    bool importer = false;
    bool open = false;  // a scan is in progress
    ScanInput* input = nullptr;
    // The input of the scan, read in place: a memory text, or a file read whole.
    std::vector<char> fileText;
    const unsigned char* cur = nullptr;
    const unsigned char* lim = nullptr;
    // Start of the current token's text.
    const unsigned char* tok = nullptr;
    int cond = 0;
    ConditionStack stack;
    uint32_t position = 0;
    LayoutStats stats;
    bool tabbedLine = false;
    bool previousLineTabbed = false;
    // Set when the next entry into condition 0 is at the start of a line, which is
    // where the line classification rules apply.
    bool atLineStart = true;
    bool endSeen = false;
    LineMarkerScanner marker;
    // The batch that the scan fills, how many tokens it may hold this time, and whether
    // it goes on past the tokens that end a batch of ScanTokens (ScanSentences).
    ScanBatch* batch = nullptr;
    size_t batchLimit = kScanBatchSize;
    bool acrossCuts = false;
    ScanBatch single;  // the batch of Scan, one token at a time
};

// Hands the token just recognised (flag word `flags`) to the batch and clears it, except
// after a boundary with a region marker. True when the batch is to go to the reader now:
// it is full, or the token ends it (across cuts: only a region marker does; every other
// token that ends a batch of ScanTokens is listed as a cut).
[[gnu::always_inline]] inline bool KeepScannedToken(ScanBatch& batch, ScannedEvent* events, size_t& count,
                                                    ScannedToken& token, uint32_t flags, size_t limit,
                                                    bool acrossCuts, const SentenceScanner& owner) {
    events[count] = ScannedEvent{token, flags};
    if (!((flags & scanflag::kBoundary) && (flags & scanflag::kRegion))) token = ScannedToken{};
    if (EndsBatch(flags)) {
        if (acrossCuts) batch.AddCut(count, owner.regionLabel);
        if (!acrossCuts || (flags & scanflag::kRegion)) {
            ++count;
            return true;
        }
    }
    return ++count >= limit;
}

}  // namespace textscan

// Macros of the rule actions, over the scan's locals (st, cur, tok, token, position,
// events, count, batchLimit, acrossCuts, emitFlags) and SAVE, which each rule file
// defines for the locals it keeps.
#define ENTER(n)                                                               \
    do {                                                                       \
        if (!PushCondition(BeginInline, &st, (n), st.stack, st.owner->sink())) \
            throw ScannerFailure("", true);                                    \
    } while (0)
#define LEAVE(n)                                                               \
    do {                                                                       \
        if (!PopCondition(BeginInline, &st, (n), st.stack, st.owner->sink()))  \
            throw ScannerFailure("", true);                                    \
    } while (0)
#define yytext (reinterpret_cast<const char*>(tok))
#define LEN static_cast<uint32_t>(cur - tok)
#define yyless(n) (cur = tok + (n))
#define ST (st.stats)
#define SENT (st.stats.sentence)
#define MARKUP (st.input && st.input->markupMode != 0)
#define ADVANCE(n) AdvanceTokenSpan(position, (n), token.span)
/* Hands the token just recognised (flag word k) to the batch. The scan goes on with the
   next match unless the batch is to go to the reader now. */
#define EMIT(k)          \
    {                    \
        emitFlags = (k); \
        goto emit;       \
    }
/* Count the match as a token of kind k, advance over it and emit k. */
#define ADD_TOKEN(k)     \
    {                    \
        emitFlags = (k); \
        goto addToken;   \
    }
/* EMIT for a token that ends no batch and carries no boundary (a plain word or blank, a
   run of kana and kanji). */
#define EMIT_PLAIN(k)                           \
    {                                           \
        events[count] = ScannedEvent{token, k}; \
        token = ScannedToken{};                 \
        if (++count >= batchLimit) {            \
            SAVE();                             \
            return 1;                           \
        }                                       \
        continue;                               \
    }
/* The end of every rule file's scan loop: counting a plain token of kind emitFlags and
   advancing over it, and handing the token just recognised to the batch. */
#define ADD_TOKEN_AND_EMIT()                                                                       \
    addToken:                                                                                      \
    CountPlainToken(emitFlags, yytext, LEN, ST);                                                   \
    ADVANCE(LEN);                                                                                  \
    emit:                                                                                          \
    if (KeepScannedToken(*st.batch, events, count, token, emitFlags, batchLimit, acrossCuts, *st.owner)) { \
        SAVE();                                                                                    \
        return 1;                                                                                  \
    }
