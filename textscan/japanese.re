/* Japanese sentence scanner. Rules are written in their order of precedence: the
   longest match wins and, on equal length, the rule written first. Each condition lists
   the JIS rule first and the end of the input last. */
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "textscan/detail/scan_state.h"
#include "textscan/japanese_scanner.h"

/*!include:re2c "scan_defs.re" */

namespace textscan {

struct JapaneseScanner::State : ScanState {
    // Where the current line began, for the rules that look only at a line's head.
    uint32_t lineStartPosition = 0;
};

namespace {

/*!conditions:re2c*/

// The conditions by their numbers 0 to 11; 0 at the start of a line is LINESTART.
constexpr int kConditions[] = {yycINITIAL, yycHEAD, yycINLINE, yycFIRST,  yycMARKER, yycC5,
                               yycTAG,     yycC7,   yycC8,     yycC9,     yycMBLANK, yycMSTOP};

void Begin(int32_t n, void* context) {
    auto& st = *static_cast<JapaneseScanner::State*>(context);
    st.cond = (n == 0 && st.atLineStart) ? yycLINESTART : kConditions[n];
}
// The same, inlined where the rules change conditions.
constexpr auto BeginInline = [](int32_t n, void* context) { Begin(n, context); };

// The double-byte characters of the word rule (kanji, kana and the prolonged sound
// mark), one bit per pair of lead and trail byte, and of the punctuation rule (JPUNCT)
// where no longer rule can start with the same two bytes: not the bullet "\x81\x45" nor
// the ellipsis "\x81\x63", which begin longer matches. One load and one bit test per
// character in the loops that take these tokens without the automaton.
struct PairTable {
    uint64_t bits[256 * 256 / 64] = {};
    constexpr void Set(int lead, int trail) {
        const int pair = lead * 256 + trail;
        bits[pair / 64] |= uint64_t{1} << (pair % 64);
    }
    constexpr void SetRange(int lead, int from, int to, bool skip7F = false) {
        for (int trail = from; trail <= to; ++trail) {
            if (!(skip7F && trail == 0x7F)) Set(lead, trail);
        }
    }
    constexpr bool Has(unsigned lead, unsigned trail) const {
        const unsigned pair = lead * 256 + trail;
        return (bits[pair / 64] >> (pair % 64)) & 1;
    }
};
constexpr PairTable MakeWordPairs() {
    PairTable t;
    t.SetRange(0x81, 0x52, 0x5B);
    t.SetRange(0x82, 0x9F, 0xF1);
    t.SetRange(0x83, 0x40, 0x96);
    for (int lead = 0x88; lead <= 0x9F; ++lead) t.SetRange(lead, 0x40, 0xFC, true);
    for (int lead = 0xE0; lead <= 0xEA; ++lead) t.SetRange(lead, 0x40, 0xFC, true);
    for (int lead : {0xED, 0xEE, 0xFA, 0xFB, 0xFC}) t.SetRange(lead, 0x40, 0xFC, true);
    return t;
}
constexpr PairTable MakePunctuationPairs() {
    PairTable t;
    for (int trail : {0x41, 0x43}) t.Set(0x81, trail);
    t.SetRange(0x81, 0x4A, 0x51);
    t.SetRange(0x81, 0x5C, 0x61);
    t.SetRange(0x81, 0x64, 0x7A);
    return t;
}
constexpr PairTable kWordPairs = MakeWordPairs();
constexpr PairTable kPunctuationPairs = MakePunctuationPairs();

[[gnu::always_inline]] inline bool IsJapaneseWordPair(unsigned char lead, unsigned char trail) {
    return kWordPairs.Has(lead, trail);
}

// From the initial condition alone on the stack, enters condition n as ENTER would.
void EnterDirectly(JapaneseScanner::State& st, int32_t n) {
    st.stack.entries[1] = n;
    st.stack.count = 2;
    st.stack.current = n;
    st.cond = kConditions[n];
}

// A sentence without any wide byte is foreign, unless it is just a paragraph break.
bool IsForeign(const LayoutStats& stats) {
    const SentenceCounters& s = stats.sentence;
    return s.wideBytes == 0 && !(s.tokenCount == 1 && s.breakCount == 1);
}

uint32_t Close(JapaneseScanner::State& st, uint32_t f, uint32_t event) {
    CountToken(0, nullptr, 0, st.stats);
    st.stats.previousEvent = event;
    return f;
}

// Closing flag word: f, with 0x8000 for a foreign sentence.
uint32_t CloseForeignAware(JapaneseScanner::State& st, uint32_t f, uint32_t event) {
    uint32_t result = IsForeign(st.stats) ? (f | 0x8000) : f;
    return Close(st, result, event);
}

uint32_t LeadingWideDigits(const unsigned char* text, uint32_t length) {
    uint32_t n = 0;
    while (n + 1 < length && text[n] == 0x82 && text[n + 1] >= 0x4F && text[n + 1] <= 0x58) {
        n += 2;
    }
    return n;
}

// The line that starts at p, up to its first CR or LF (or the end of the input).
const unsigned char* LineEndBeforeCr(const unsigned char* p, const unsigned char* lim) {
    const void* lf = std::memchr(p, '\n', static_cast<size_t>(lim - p));
    const unsigned char* q = lf ? static_cast<const unsigned char*>(lf) : lim;
    if (const void* cr = std::memchr(p, '\r', static_cast<size_t>(q - p))) {
        q = static_cast<const unsigned char*>(cr);
    }
    return q;
}

/* The scan's position, kept in locals while it runs, back into the state. */
#define SAVE()                       \
    do {                             \
        st.cur = cur;                \
        st.position = position;      \
        st.owner->token = token;     \
        st.batch->count = count;     \
    } while (0)

// Scans tokens into the state's batch: 1 when the batch is to go to the reader, 0 at
// the end of the scan.
uint32_t ScanJapanese(JapaneseScanner::State& st) {
    const unsigned char* cur = st.cur;
    const unsigned char* const lim = st.lim;
    const unsigned char* mar = cur;
    const unsigned char* tok = cur;
    uint32_t position = st.position;
    ScannedToken token = st.owner->token;
    ScannedEvent* const events = st.batch->events;
    size_t count = st.batch->count;
    const size_t batchLimit = st.batchLimit;
    const bool acrossCuts = st.acrossCuts;
    uint32_t emitFlags = 0;
    try {
    for (;;) {
        tok = cur;
        if (st.cond == yycINLINE && cur + 1 < lim && IsJapaneseWordPair(cur[0], cur[1])) {
            /* The commonest token, taken without the automaton: a run of kanji and kana,
               which no other rule matches longer. */
            cur += 2;
            while (cur + 1 < lim && IsJapaneseWordPair(cur[0], cur[1])) cur += 2;
            CountPlainNonWord(scanflag::kWide, LEN, ST);
            ADVANCE(LEN);
            EMIT_PLAIN(scanflag::kWide);
        }
        if (st.cond == yycINLINE && cur + 1 < lim && kPunctuationPairs.Has(cur[0], cur[1])) {
            /* A comma, bracket or the like: a token of its own, as the automaton's
               punctuation rule would take it. */
            cur += 2;
            CountPlainNonWord(scanflag::kWide, 2, ST);
            ADVANCE(2);
            EMIT_PLAIN(scanflag::kWide);
        }
/*!re2c
    re2c:define:YYGETCONDITION = "st.cond";
    re2c:define:YYSETCONDITION = "st.cond = @@;";

    FWALNUM = "\x82" [\x4F-\x58\x60-\x79\x81-\x9A];
    JWORD   = "\x82" [\x9F-\xF1] | "\x83" [\x40-\x96] | "\x81" [\x52-\x5B]
            | [\x88-\x9F\xE0-\xEA\xED\xEE\xFA-\xFC] [\x40-\x7E\x80-\xFC];
    JPUNCT  = "\x81" [\x41\x43\x45\x4A-\x51\x5C-\x61\x63-\x7A];
    JFINAL  = "\x81" [\x42\x44\x46-\x49\x62];
    JCLOSE  = [)\]}] | "\x81" [\x6A\x6C\x6E\x70\x72\x74\x78\x7A];
    JBULLET = "\x81\x45" | "\x81" [\x96-\xA6];

    <INITIAL, HEAD, INLINE, FIRST, MARKER, C5, TAG, C7, C8, C9, MBLANK, MSTOP, LINESTART, LINESTARTFULL> JIS {
        ShowError(st.owner->sink(), kJisInputMessage);
        SAVE();
        return 0;
    }

    <LINESTART> ANY {
        /* Most lines hold no tab: decide that in place; otherwise the full rules below. */
        yyless(0);
        if (LineHoldsTab(tok, lim)) {
            st.cond = yycLINESTARTFULL;
            continue;
        }
        st.previousLineTabbed = st.tabbedLine;
        st.tabbedLine = false;
        st.atLineStart = false;
        if (st.stack.count == 1 && lim - tok >= 2 && tok[0] != 0x81 &&
            IsJapaneseWordPair(tok[0], tok[1])) {
            /* A line that starts with kanji or kana: rule 8 of condition 1, then rule 13
               of condition 3 and a marker test that finds no marker, in one step. */
            MeasureIndent(yytext, 0, ST);
            if (!MARKUP && !SENT.breakCount && IndentChanged(ST)) {
                EnterDirectly(st, 3);
                ST.previousEvent = 256;
                CountToken(0, nullptr, 0, ST);
                ADVANCE(0);
                EMIT(0x801);
            }
            EnterDirectly(st, 2);
            continue;
        }
        ENTER(1);
        continue;
    }
    <LINESTARTFULL> [^\n]* [^ \t\r\n] " "* "\t" [ \t]* [^ \t\r\n] [^\n]* {
        yyless(0);
        st.previousLineTabbed = st.tabbedLine;
        st.tabbedLine = true;
        st.atLineStart = false;
        ENTER(1);
        ADVANCE(0);
        EMIT(0x800);
    }
    <LINESTARTFULL> ANY {
        yyless(0);
        st.previousLineTabbed = st.tabbedLine;
        st.tabbedLine = false;
        st.atLineStart = false;
        ENTER(1);
        continue;
    }
    <INITIAL> ANY { yyless(0); ENTER(2); continue; }

    <HEAD> ([ \t] | IDSP)* LE+ {
        CountToken(0, nullptr, 0, ST);
        CountLineEnds(ST, CountLineBreaks(yytext, LEN));
        st.atLineStart = true;
        LEAVE(1);
        ADVANCE(LEN);
        st.lineStartPosition = position;
        EMIT(0x6);
    }
    <HEAD> [\x20-\x7E]+ NL {
        yyless(0);
        LEAVE(1);
        ENTER(2);
        ADVANCE(0);
        EMIT(Close(st, 0x801, 256));
    }
    <HEAD> (" " | "\t" | IDSP)+ {
        MeasureIndent(yytext, LEN, ST);
        LEAVE(1);
        ENTER(3);
        if (MARKUP) {
            ADVANCE(LEN);
            EMIT(0x104);
        }
        uint32_t result = 0x104;
        if (!SENT.breakCount && IndentChanged(ST)) {
            CountToken(0, nullptr, 0, ST);
            result = 0x904;
        }
        ST.previousEvent = 260;
        ADVANCE(LEN);
        EMIT(result);
    }
    <HEAD> [^ \t] {
        MeasureIndent(yytext, 0, ST);
        yyless(0);
        LEAVE(1);
        ENTER(3);
        if (!MARKUP && !SENT.breakCount && IndentChanged(ST)) {
            ST.previousEvent = 256;
            CountToken(0, nullptr, 0, ST);
            ADVANCE(0);
            EMIT(0x801);
        }
        continue;
    }

    <FIRST> [A-Za-z0-9] [0-9]{0,3} " "* LE+ {
        uint32_t ends = CountTrailingLineEnds(yytext, LEN);
        yyless(LEN - ends);
        LEAVE(3);
        ENTER(2);
        CountToken(0x10, yytext, LEN, ST);
        ST.previousEvent = 256;
        ADVANCE(LEN);
        EMIT(0x810);
    }
    <FIRST> DIGIT+ ":" DIGIT+ (":" DIGIT{2})? | FWD+ ((":" | "\x81\x46") FWD+)+ {
        yyless(0);
        LEAVE(3);
        /* The importer's build has no time rule here: the line goes to the marker test. */
        ENTER(st.importer ? 4 : 2);
        continue;
    }
    <FIRST> ANY { yyless(0); LEAVE(3); ENTER(4); continue; }

    <MARKER> [^\r\n] {
        /* The marker test reads the rest of the line. */
        yyless(0);
        uint32_t length = static_cast<uint32_t>(LineEndBeforeCr(tok, lim) - tok);
        uint32_t m = 0;
        uint32_t found = st.marker.MatchLineMarkerInText(&m, yytext, length);
        if (found && m > 0 && m <= length) {
            /* A list marker of length m at the head of the line: a paragraph-break token. */
            CountToken(0, nullptr, 0, ST);
            ST.previousEvent = 256;
            yyless(m);
            MeasureIndent(yytext, LEN, ST);
            LEAVE(4);
            ENTER(2);
            uint32_t kind = IsMostlyLetters(yytext, LEN) ? 0x8300 : 0x300;
            CountToken(kind, yytext, LEN, ST);
            ADVANCE(LEN);
            EMIT(kind);
        }
        LEAVE(4);
        ENTER(2);
        continue;
    }
    <MARKER> LE { yyless(0); LEAVE(4); ENTER(2); continue; }

    <INLINE> LE+ {
        if (MARKUP) {
            yyless(0);
            ENTER(10);
            continue;
        }
        ADVANCE(LEN);
        uint32_t breaks = CountLineBreaks(yytext, LEN);
        uint32_t result;
        if (!SENT.tokenCount) {
            result = 0x6;
        } else {
            result = breaks > 1 ? 0x802 : 0x2;
            if (IsForeign(ST)) result |= 0x8800;
            if ((ST.previousEvent & 0x100) && !(result & 0x8000) && IsShortLine(ST)) {
                result |= 0x800;
                ST.shortLineAverage.Add(1, ST.lineLength);
            }
            if (!(result & 0x8000)) ST.lineAverage.Add(1, ST.lineLength);
            if (result & 0x800) {
                CountToken(0, nullptr, 0, ST);
                ST.previousEvent = 256;
            }
        }
        CountLineEnds(ST, breaks);
        st.atLineStart = true;
        st.lineStartPosition = position;
        LEAVE(2);
        EMIT(result);
    }
    <INLINE> " " | IDSP { ADVANCE(LEN); EMIT(0x4); }
    <INLINE> "\t"+ | " "{4,} | IDSP{2,} {
        ADVANCE(LEN);
        uint32_t result = 0x4;
        if (SENT.tokenCount) result = CloseForeignAware(st, 0x804, 4);
        LEAVE(2);
        EMIT(result);
    }
    <INLINE> "&" "#"? [A-Za-z0-9()*+,\-.]+ ";" {
        CountToken(0x40, yytext, LEN, ST);
        token.markupKind = 3;
        ADVANCE(LEN);
        EMIT(0x40);
    }
    <INLINE> "<" {
        if (MARKUP) {
            yyless(0);
            ENTER(6);
            continue;
        }
        ADD_TOKEN(0x8);
    }
    <INLINE> [Nn] "o." [ \t] [A-Za-z0-9\-]+ { ADD_TOKEN(0x10); }
    <INLINE> LETTER{1,3} ". " DIGIT+ { ADD_TOKEN(0x10); }
    <INLINE> "\\_" [!).:;?\]]+ | "\\_" "\x81" [\x41-\x44\x46-\x49] JCLOSE? {
        if (st.importer) {
            /* The importer's build has no escaped punctuation: a plain escape. */
            yyless(2);
            ADD_TOKEN(0x8);
        }
        ADD_TOKEN(0x10);
    }
    <INLINE> ['] QCHARS+ ['] | ["] QCHARS+ ["] | "(" ALNUM+ ")" | "[" ALNUM+ "]" | "{" ALNUM+ "}" {
        yyless(LEN - 1);
        ADD_TOKEN(0x10);
    }
    <INLINE> "." " "? LOWER { yyless(LEN - 1); ADD_TOKEN(0x8); }
    <INLINE> "." [^ \t\r\n<] { yyless(1); ADD_TOKEN(0x8); }
    <INLINE> [!?"')\]] [^ \t\r\n] { yyless(LEN - 1); ADD_TOKEN(0x8); }
    <INLINE> ("..." | "\x81\x63") ([ \t] | LE)+ LOWER | [!?"')\]] ([ \t] | LE)+ LOWER | [!?"')\]] ([ \t] | LE)+ "," {
        CountLineEnds(ST, CountLineBreaks(yytext, LEN));
        yyless(LEN - 1);
        ADD_TOKEN(0x8);
    }
    <INLINE> "\x81\x44" FWD+ { ADD_TOKEN(0x80); }
    <INLINE> [#%*+\-&]+ " "* NL | JBULLET " "* NL {
        if (SENT.breakCount) {
            yyless(0);
            uint32_t result = CloseForeignAware(st, 0x800, 256);
            LEAVE(2);
            ENTER(4);
            ADVANCE(0);
            EMIT(result);
        }
        yyless(LEN - CountTrailingLineEnds(yytext, LEN));
        ADD_TOKEN(0x8);
    }
    <INLINE> [.!?:;)\]|]+ | JFINAL JCLOSE? {
        if (MARKUP) {
            yyless(LEN - 1);
            CountToken(0x8, yytext, LEN, ST);
            ADVANCE(LEN);
            ENTER(11);
            EMIT(0x8);
        }
        CountToken(0x800, yytext, LEN, ST);
        ADVANCE(LEN);
        uint32_t result = CloseForeignAware(st, 0x800, 2048);
        LEAVE(2);
        EMIT(result);
    }
    <INLINE> [.!?:;)\]|]+ [\x21-\x3B\x3D-\x5B\x5D-\x7E] {
        /* ASCII punctuation inside a run of ASCII non-blank bytes (a URL, a:b) ends no
           sentence; a tag or a backslash marker after it is no part of the run. */
        yyless(LEN - 1);
        ADD_TOKEN(0x8);
    }
    <INLINE> LETTER ALNUM* ("." ALNUM+)+ { ADD_TOKEN(0x8); }
    <INLINE> LETTER ALNUM* ("-" [ \t]* NL? [ \t]* ALNUM+)+ {
        CountLineEnds(ST, CountLineBreaks(yytext, LEN));
        ADD_TOKEN(0x10);
    }
    <INLINE> LETTER ALNUM* (['] LETTER{1,2})? { ADD_TOKEN(0x10); }
    <INLINE> NUM | [$\\] NUM | DIGIT{1,4} ":" DIGIT+ (":" DIGIT+)? { ADD_TOKEN(0x10); }
    <INLINE> FWALNUM+ ("\x81\x44" FWALNUM+)* { ADD_TOKEN(0x80); }
    <INLINE> JWORD+ { ADD_TOKEN(0x80); }
    <INLINE> FWD+ ((":" | "\x81\x46") FWD+)+ {
        if (st.importer) {
            /* Without a time rule the digits are a token of their own. */
            yyless(LeadingWideDigits(tok, LEN));
        }
        ADD_TOKEN(0x80);
    }
    <INLINE> JPUNCT { ADD_TOKEN(0x80); }
    <INLINE> "\\|" {
        bool lineStart = position == st.lineStartPosition;
        ADVANCE(LEN);
        uint32_t result = lineStart ? Close(st, 0x1800, 2048) : CloseForeignAware(st, 0x1800, 2048);
        LEAVE(2);
        EMIT(result);
    }
    <INLINE> "\\" [\x21-\x7E] { ADD_TOKEN(0x8); }
    <INLINE> "\\[" ([^\\] | "\\"+ [^\\\]])* "\\"+ "]" | "\\{" ([^\\] | "\\"+ [^\\}])* "\\"+ "}" {
        ADD_TOKEN(0x8);
    }
    <INLINE> DBCS { ADD_TOKEN(0x8); }
    <INLINE> ANY { ADD_TOKEN(0x8); }

    <TAG> "<" NAME ATTR* [ \t\r\n]* [>/] | "<" [^/>] [^>]* ">" {
        CountToken(0x40, yytext, LEN, ST);
        token.markupKind = 1;
        LEAVE(6);
        ADVANCE(LEN);
        EMIT(0x40);
    }
    <TAG> "</" NAME ATTR* [ \t\r\n]* [>/] | "</" [^>]* ">" {
        CountToken(0x40, yytext, LEN, ST);
        token.markupKind = 2;
        LEAVE(6);
        ADVANCE(LEN);
        EMIT(0x40);
    }
    <TAG> "<" { ADD_TOKEN(0x8); }
    <TAG> ANY { yyless(0); LEAVE(6); continue; }

    <MBLANK> ([ \t\r\n] | IDSP)+ {
        LEAVE(10);
        ADVANCE(LEN);
        EMIT(0x4);
    }
    <MBLANK> ANY { yyless(0); LEAVE(10); continue; }

    <MSTOP> ANY " "* "</" NAME [ \t\r\n]* [>/] | ANY {
        ADVANCE(LEN);
        ST.line.tokenCount += 1;
        uint32_t result = CloseForeignAware(st, 0x800, 2048);
        LEAVE(11);
        EMIT(result);
    }

    <C5, C7, C8, C9> ANY { yyless(0); LEAVE(0); continue; }

    <INITIAL, HEAD, INLINE, FIRST, MARKER, C5, TAG, C7, C8, C9, MBLANK, MSTOP, LINESTART, LINESTARTFULL> $ {
        st.endSeen = true;
        if (!SENT.tokenCount) {
            SAVE();
            return 0;
        }
        uint32_t result = CloseForeignAware(st, 0x800, 0);
        ST.lineLength = 0;
        st.tabbedLine = false;
        st.previousLineTabbed = false;
        ADVANCE(0);
        EMIT(result);
    }
*/
    ADD_TOKEN_AND_EMIT()
    }
    } catch (...) {
        SAVE();  // the tokens kept so far go to the reader
        throw;
    }
}

}  // namespace

bool IsMostlyLetters(const char* text, uint32_t length) {
    uint32_t letters = 0, others = 0;
    for (uint32_t i = 0; i < length; ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) return false;
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
            ++letters;
        } else {
            ++others;
        }
    }
    return others <= 2 * letters;
}

JapaneseScanner::JapaneseScanner(ScannerVariant variant) : state_(std::make_unique<State>()) {
    AttachState(state_.get());
    state_->owner = this;
    state_->importer = variant == ScannerVariant::kImporter;
}

JapaneseScanner::~JapaneseScanner() = default;

const LayoutStats& JapaneseScanner::stats() const { return state_->stats; }

void JapaneseScanner::StartScan() {
    State& st = *state_;
    st.lineStartPosition = 0;
    Begin(0, &st);
}

uint32_t JapaneseScanner::ScanIntoBatch() { return ScanJapanese(*state_); }

}  // namespace textscan
