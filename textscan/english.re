/* English sentence scanner. Rules are written in their order of precedence: the longest
   match wins and, on equal length, the rule written first. Each condition lists the JIS
   rule first and the end of the input last. */
#include <cstdint>
#include <cstring>
#include <new>
#include <string_view>
#include <vector>

#include "textscan/detail/scan_state.h"
#include "textscan/english_scanner.h"

/*!include:re2c "scan_defs.re" */

namespace textscan {

struct EnglishScanner::State : ScanState {
    const AbbreviationLists* lists = nullptr;
    // The current token's start is kept over a match that keeps its text for the next
    // one (`more`).
    bool more = false;
    size_t bufferLimit = 0;  // 0: tokens of any length
    // The line ended in a general abbreviation (a.m., etc.): a capital at the head of
    // the next line begins a new sentence, as a changed indentation does.
    bool abbreviationEndsLine = false;
};

namespace {

/*!conditions:re2c*/

// The conditions by their numbers 0 to 13; 0 at the start of a line is LINESTART.
constexpr int kConditions[] = {yycINITIAL, yycHEAD, yycINLINE, yycFIRST,     yycMARKER,
                               yycPARA,    yycWORDEND, yycAFTERSTOP, yycTAG, yycC9,
                               yycC10,     yycC11,  yycMBLANK, yycMSTOP};

void Begin(int32_t n, void* context) {
    auto& st = *static_cast<EnglishScanner::State*>(context);
    st.cond = (n == 0 && st.atLineStart) ? yycLINESTART : kConditions[n];
}
// The same, inlined where the rules change conditions.
constexpr auto BeginInline = [](int32_t n, void* context) { Begin(n, context); };

bool IsLowerByte(unsigned char c) { return c >= 'a' && c <= 'z'; }
bool IsUpperByte(unsigned char c) { return c >= 'A' && c <= 'Z'; }
bool IsLetterByte(unsigned char c) { return IsLowerByte(c | 0x20); }

// Whether the byte after a run of letters and digits leaves the plain word rule the only
// longest match, with nothing for the end-of-word rules to decide: no full stop, quote,
// hyphen or slash that a longer rule could take, no comma, "!" or "?" that the
// end-of-word rules look at, and no NUL (left to the automaton).
struct PlainWordEnds {
    bool ends[256] = {};
    constexpr PlainWordEnds() {
        for (int c = 0; c < 256; ++c) {
            ends[c] = !((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'));
        }
        for (unsigned char c : {'.', '\'', '-', '/', ',', '!', '?', '\0'}) ends[c] = false;
    }
};
// One load where the word path asks it for every word.
inline constexpr PlainWordEnds kPlainWordEnds;
bool EndsPlainWord(unsigned char c) { return kPlainWordEnds.ends[c]; }

// Whether the full stop at p is followed by a blank or line end that ends the match of
// the abbreviation rule, with no longer rule in reach: not two spaces (a wide gap before
// a capital), nor a space and a digit (a label such as "Ch. 5").
bool IsFullStopBlank(const unsigned char* p, const unsigned char* lim) {
    if (lim - p < 2) return false;
    unsigned char b = p[1];
    if (b == '\t' || b == '\r' || b == '\n') return true;
    if (b != ' ') return false;
    if (lim - p < 3) return true;
    unsigned char c = p[2];
    return c != ' ' && !(c >= '0' && c <= '9');
}

// Clears the sentence counters, records the event and gives the closing flag word.
uint32_t Close(EnglishScanner::State& st, uint32_t f, uint32_t event) {
    CountToken(0, nullptr, 0, st.stats);
    st.stats.previousEvent = event;
    return BoundaryFlags(st.stats) | f;
}

// A word that ends in a full stop is an abbreviation when the text from any inner full
// stop (from the end) or from its start is in one of the lists.
bool IsAbbreviation(const EnglishScanner::State& st, const char* word, uint32_t length) {
    const AbbreviationLists* lists = st.lists;
    if (!lists) return false;
    auto test = [&](uint32_t from) {
        return lists->IsInEitherList(std::string_view(word + from, length - from));
    };
    for (uint32_t i = length - 1; i-- > 0;) {
        if (word[i] == '.' && test(i + 1)) return true;
    }
    return test(0);
}

// Whether an abbreviation (with or without inner full stops) is one after which a
// sentence never ends.
bool IsNonEndWord(const EnglishScanner::State& st, const char* word, uint32_t length) {
    const AbbreviationLists* lists = st.lists;
    if (!lists) return false;
    for (uint32_t i = length - 1; i-- > 0;) {
        if (word[i] == '.' && lists->IsNonEndAbbreviation(std::string_view(word + i + 1, length - i - 1)))
            return true;
    }
    return lists->IsNonEndAbbreviation(std::string_view(word, length));
}

// Whether a line starts with two letters and a run of letters that ends in none of
// ". ) ] }": no rule at the head of the line but the plain ones applies to it, and it
// holds no list marker.
bool StartsPlainLine(const unsigned char* p, const unsigned char* lim) {
    if (lim - p < 2 || !IsLetterByte(p[0]) || !IsLetterByte(p[1])) return false;
    p += 2;
    while (p < lim && IsLetterByte(*p)) ++p;
    if (p == lim) return true;
    return *p != '.' && *p != ')' && *p != ']' && *p != '}';
}

// From the initial condition alone on the stack, enters condition n as ENTER would.
void EnterDirectly(EnglishScanner::State& st, int32_t n) {
    st.stack.entries[1] = n;
    st.stack.count = 2;
    st.stack.current = n;
    st.cond = kConditions[n];
}

// End of the line that starts at p: the first LF (or the end of the input).
const unsigned char* LineEnd(const unsigned char* p, const unsigned char* lim) {
    const void* q = std::memchr(p, '\n', static_cast<size_t>(lim - p));
    return q ? static_cast<const unsigned char*>(q) : lim;
}

// The line from p up to its first CR or LF, followed by that line end (CR LF as one).
const unsigned char* LineWithEnd(const unsigned char* p, const unsigned char* lim) {
    const unsigned char* q = LineEnd(p, lim);
    if (const void* cr = std::memchr(p, '\r', static_cast<size_t>(q - p))) {
        q = static_cast<const unsigned char*>(cr);
    }
    if (q == lim) return q;
    if (*q == '\r' && q + 1 < lim && q[1] == '\n') ++q;
    return q + 1;
}

#define yymore() (more = true)
/* Counts the word just matched, whose letters the fast path counted in `run` (valid for
   a word of up to 16 bytes). */
#define COUNT_WORD(run)                                                    \
    do {                                                                   \
        if (LEN <= 16) {                                                   \
            CountShortWord(yytext, LEN, (run).upper, (run).lower, ST);     \
        } else {                                                           \
            CountWord(yytext, LEN, ST);                                    \
        }                                                                  \
    } while (0)
/* The scan's position, kept in locals while it runs, back into the state. */
#define SAVE()                       \
    do {                             \
        st.cur = cur;                \
        st.tok = tok;                \
        st.more = more;              \
        st.position = position;      \
        st.owner->token = token;     \
        st.batch->count = count;     \
    } while (0)
#define CHECK_LENGTH()                                                              \
    do {                                                                            \
        if (st.bufferLimit != 0 && static_cast<size_t>(cur - tok) >= st.bufferLimit) \
            throw ScannerFailure("fatal error - scanner input buffer overflow");    \
    } while (0)
/* The end-of-word rules only differ from a plain word when a comma, "!" or "?" follows
   the word; otherwise take the word at once instead of rescanning its last byte. */
#define WORD_END_SHORTCUT()                                                  \
    {                                                                        \
        unsigned char next_ = cur < lim ? *cur : 0;                          \
        if (next_ != ',' && next_ != '!' && next_ != '?' && next_ != '\0') { \
            ADD_TOKEN(0x10);                                                 \
        }                                                                    \
    }

/* Sentence-final punctuation (a single mark or a run of them). */
#define FINAL_PUNCTUATION()                             \
    {                                                   \
        if (MARKUP) {                                   \
            yyless(LEN - 1);                            \
            CountToken(0x8, yytext, LEN, ST);           \
            ADVANCE(LEN);                               \
            ENTER(13);                                  \
            EMIT(0x8);                                  \
        }                                               \
        if (LEN == 1 && (tok[0] == ')' || tok[0] == ']')) { \
            ADVANCE(LEN);                               \
            EMIT(0x8);                                  \
        }                                               \
        ADVANCE(LEN);                                   \
        ST.line.tokenCount += 1;                        \
        uint32_t result = Close(st, 0x800, 2048);       \
        if (LEN < 4) SENT.boundaryCount = 1;            \
        LEAVE(2);                                       \
        ENTER(7);                                       \
        EMIT(result);                                   \
    }

// Scans tokens into the state's batch: 1 when the batch is to go to the reader, 0 at
// the end of the scan.
uint32_t ScanEnglish(EnglishScanner::State& st) {
    const unsigned char* cur = st.cur;
    const unsigned char* const lim = st.lim;
    const unsigned char* mar = cur;
    const unsigned char* tok = st.tok;
    bool more = st.more;
    uint32_t position = st.position;
    ScannedToken token = st.owner->token;
    ScannedEvent* const events = st.batch->events;
    size_t count = st.batch->count;
    const size_t batchLimit = st.batchLimit;
    const bool acrossCuts = st.acrossCuts;
    uint32_t emitFlags = 0;
    try {
    for (;;) {
        if (!more) tok = cur;
        more = false;
        if (st.cond == yycINLINE && !more) {
            /* The commonest tokens inside a line, taken without the automaton where the
               rules leave no choice: a word (letters and digits) that no rule below
               can extend, and a blank that starts no wide gap. */
            unsigned char c = cur < lim ? *cur : 0;
            if (IsLetterByte(c)) {
            plainWord:
                const AlnumRun run = ScanAlnumRun(cur, lim);
                const unsigned char* p = run.end;
                if (p < lim && EndsPlainWord(*p)) {
                    cur = p;
                    CHECK_LENGTH();
                    COUNT_WORD(run);
                    ADVANCE(LEN);
                    if (*cur == ' ' && !(cur + 1 < lim && cur[1] == ' ') && count + 1 < batchLimit) {
                        // The single blank after the word, as a token of its own, in the
                        // same turn.
                        events[count++] = ScannedEvent{token, 0x10};
                        token = ScannedToken{};
                        tok = cur++;
                        ADVANCE(1);
                        events[count] = ScannedEvent{token, scanflag::kBlank};
                        token = ScannedToken{};
                        if (++count >= batchLimit) {
                            SAVE();
                            return 1;
                        }
                        if (cur < lim && IsLetterByte(*cur)) {
                            /* The next word at once, as the next turn would begin it. */
                            tok = cur;
                            goto plainWord;
                        }
                        continue;
                    }
                    EMIT_PLAIN(0x10);
                }
                if (p < lim) {
                    const unsigned char next = *p;
                    const unsigned char after = p + 1 < lim ? p[1] : 0;
                    if ((next == ',' || next == '!' || next == '?') && after != '"' &&
                        after != '\'' && st.stack.count < ConditionStack::kCapacity) {
                        /* A comma, "!" or "?" that no quote follows: the end-of-word rules
                           take the word alone, as the plain word rule would. */
                        cur = p;
                        CHECK_LENGTH();
                        COUNT_WORD(run);
                        ADVANCE(LEN);
                        EMIT_PLAIN(0x10);
                    }
                    if (next == '.' && p - cur >= 2 && IsFullStopBlank(p, lim) &&
                        !((p - cur == 2) && (cur[0] | 0x20) == 'n' && cur[1] == 'o')) {
                        /* A word of two or more letters and digits, a full stop and a
                           blank that no longer rule can take (see IsFullStopBlank; "No."
                           and "no." have a rule of their own): the abbreviation rule with
                           its blank, without the automaton. */
                        cur = p + 2;
                        CHECK_LENGTH();
                        yyless(LEN - 1);
                        /* No inner full stop: only the whole word is looked up. */
                        if (st.lists && st.lists->IsInEitherList(std::string_view(yytext, LEN))) {
                            st.abbreviationEndsLine = (*cur == '\r' || *cur == '\n') &&
                                                      !st.lists->IsNonEndAbbreviation(std::string_view(yytext, LEN));
                            ADD_TOKEN(0x10);
                        }
                        yyless(LEN - 1);
                        COUNT_WORD(run);
                        ADVANCE(LEN);
                        EMIT_PLAIN(0x10);
                    }
                }
            } else if (c == ' ' && !(cur + 1 < lim && cur[1] == ' ')) {
                ++cur;
                ADVANCE(1);
                EMIT_PLAIN(scanflag::kBlank);
            }
        }
/*!re2c
    re2c:define:YYGETCONDITION = "st.cond";
    re2c:define:YYSETCONDITION = "st.cond = @@;";

    ABW = LETTER ALNUM* ("." ALNUM+)* ".";
    FINAL = [!?]? ["')\]] "." | [!).:;?\]]{2,} | ["')] " ." | "." (" .")+ | [!).:;?\]];

    /* A token longer than the caller's bound ends the scan with a failure. */
    <!INITIAL, HEAD, INLINE, FIRST, MARKER, PARA, WORDEND, AFTERSTOP, TAG, C9, C10, C11, MBLANK, MSTOP, LINESTART, LINESTARTFULL> {
        CHECK_LENGTH();
    }

    <INITIAL, HEAD, INLINE, FIRST, MARKER, PARA, WORDEND, AFTERSTOP, TAG, C9, C10, C11, MBLANK, MSTOP, LINESTART, LINESTARTFULL> JIS {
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
        if (st.stack.count == 1 && StartsPlainLine(tok, lim)) {
            /* A line that starts with a word the head-of-line rules leave alone: rule 7
               of condition 1, then rule 12 of condition 3 and a marker test that finds no
               marker, in one step. */
            unsigned char first = tok[0];
            ST.lastLineEnd = IsLowerByte(first) ? 3 : 4;
            MeasureIndent(yytext, 0, ST);
            const bool afterAbbreviation = st.abbreviationEndsLine;
            st.abbreviationEndsLine = false;
            if (!MARKUP && SENT.tokenCount && !SENT.breakCount && (IndentChanged(ST) || afterAbbreviation) &&
                IsUpperByte(first)) {
                EnterDirectly(st, 3);
                ADVANCE(0);
                EMIT(Close(st, 0x801, 256));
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
        st.abbreviationEndsLine = false;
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
        EMIT(0x6);
    }
    <HEAD> (("\t" | IDSP) ([ \t] | IDSP)* | " " ([ \t] | IDSP)+) [^ \t\r\n] {
        unsigned char next = tok[LEN - 1];
        yyless(LEN - 1);
        ST.lastLineEnd = IsLowerByte(next) ? 3 : 4;
        MeasureIndent(yytext, LEN, ST);
        LEAVE(1);
        ENTER(3);
        uint32_t result = 0x104;
        const bool afterAbbreviation = st.abbreviationEndsLine;
        st.abbreviationEndsLine = false;
        if (!MARKUP && SENT.tokenCount && !SENT.breakCount && (IndentChanged(ST) || afterAbbreviation) &&
            IsUpperByte(next)) {
            result = Close(st, 0x904, 260);
        }
        ADVANCE(LEN);
        EMIT(result);
    }
    <HEAD> [^ \t] {
        unsigned char first = tok[0];
        ST.lastLineEnd = IsLowerByte(first) ? 3 : 4;
        MeasureIndent(yytext, 0, ST);
        yyless(0);
        LEAVE(1);
        ENTER(3);
        const bool afterAbbreviation = st.abbreviationEndsLine;
        st.abbreviationEndsLine = false;
        if (!MARKUP && SENT.tokenCount && !SENT.breakCount && (IndentChanged(ST) || afterAbbreviation) &&
            IsUpperByte(first)) {
            ADVANCE(0);
            EMIT(Close(st, 0x801, 256));
        }
        continue;
    }
    <HEAD> [ \t] { yyless(0); st.abbreviationEndsLine = false; LEAVE(1); ENTER(2); continue; }

    <FIRST> LETTER "." (LETTER ".")* " " " "+ UPPER { yyless(0); LEAVE(3); ENTER(2); continue; }
    <FIRST> (LETTER | LETTER ".")+ "." [ \t\r\nA-Za-z0-9]? {
        unsigned char last = tok[LEN - 1];
        bool joined = (last >= '0' && last <= '9') || IsLowerByte(last) || IsUpperByte(last);
        if ((IsLowerByte(tok[0]) && LEN > 4) || joined) {
            /* A longer lower-case word, or one that runs on: scanned inside the line. */
            yyless(0);
            LEAVE(3);
            ENTER(2);
            continue;
        }
        if (last != '.') yyless(LEN - 1); /* the blank, tab or line end after it */
        bool known = st.lists && st.lists->IsInEitherList(std::string_view(yytext, LEN));
        if ((SENT.tokenCount && !SENT.breakCount && !st.previousLineTabbed) || known) {
            LEAVE(3);
            ENTER(2);
            ADD_TOKEN(0x10);
        }
        /* A label such as "Note." or "a." opens a paragraph: the word waits in front of
           its full stop, which the paragraph condition joins to it. */
        CountToken(0x300, yytext, LEN, ST);
        ST.previousEvent = 768;
        yyless(LEN - 1);
        yymore();
        LEAVE(3);
        ENTER(5);
        EMIT(0x801);
    }
    <FIRST> [A-Za-z0-9] [0-9]{0,3} ([ \t] | IDSP)* LE+ {
        uint32_t ends = CountTrailingLineEnds(yytext, LEN);
        yyless(LEN - ends);
        LEAVE(3);
        ENTER(2);
        CountToken(0x10, yytext, LEN, ST);
        ST.previousEvent = 256;
        ADVANCE(LEN);
        EMIT(0x810);
    }
    <FIRST> ANY { yyless(0); LEAVE(3); ENTER(4); continue; }

    <MARKER> [^\t\r\n] {
        /* The marker test reads the rest of the line with its line end. */
        yyless(0);
        const unsigned char* end = LineWithEnd(tok, lim);
        uint32_t length = static_cast<uint32_t>(end - tok);
        uint32_t m = 0;
        uint32_t found = st.marker.MatchLineMarkerInText(&m, yytext, length);
        if (found && m > 0 && m <= length &&
            (!SENT.tokenCount || SENT.breakCount || st.previousLineTabbed)) {
            CountToken(0, nullptr, 0, ST);
            CountToken(0x300, yytext, length, ST);
            ST.previousEvent = 256;
            LEAVE(4);
            ENTER(2);
            yyless(m);
            ADVANCE(m);
            EMIT(0x300);
        }
        LEAVE(4);
        ENTER(2);
        continue;
    }
    <MARKER> [\t\r\n] { yyless(0); LEAVE(4); ENTER(2); continue; }

    <PARA> ANY {
        LEAVE(5);
        ENTER(2);
        ADVANCE(LEN);
        EMIT(0x300);
    }

    <INLINE> LE+ {
        if (MARKUP) {
            yyless(0);
            ENTER(12);
            continue;
        }
        ADVANCE(LEN);
        uint32_t breaks = CountLineBreaks(yytext, LEN);
        uint32_t result;
        if (!SENT.tokenCount) {
            result = 0x6;
        } else {
            result = breaks > 1 ? 0x802 : 0x2;
            if (SENT.tokenCount == SENT.breakCount) {
                result |= 0x800;
            } else {
                result |= BoundaryFlags(ST);
                if (result & 0x8400) result |= 0x800;
                if (SENT.tokenCount == 1 && SENT.numberTokens == 1 && (ST.previousEvent & 0x4)) {
                    result |= 0x800;
                }
                if ((ST.previousEvent & 0x100) && !(result & 0x8000) && IsShortLine(ST)) {
                    result |= 0x800;
                    ST.shortLineAverage.Add(1, ST.lineLength);
                }
            }
            if (!(result & 0x8000)) ST.lineAverage.Add(1, ST.lineLength);
            if (result & 0x800) {
                CountToken(0, nullptr, 0, ST);
                ST.previousEvent = 256;
            }
        }
        CountLineEnds(ST, breaks);
        st.atLineStart = true;
        LEAVE(2);
        EMIT(result);
    }
    <INLINE> " " { ADVANCE(LEN); EMIT(scanflag::kBlank); }
    <INLINE> IDSP | "\t"+ | " "{4,} {
        ADVANCE(LEN);
        if (!SENT.tokenCount) {
            LEAVE(2);
            EMIT(scanflag::kBlank);
        }
        if (SENT.tokenCount == 1 && SENT.breakCount) EMIT(scanflag::kBlank);
        uint32_t result = Close(st, 0x804, 4);
        LEAVE(2);
        EMIT(result);
    }
    <INLINE> "I." { yyless(1); ADD_TOKEN(0x10); }
    <INLINE> [Nn] "o." [ \t] [A-Za-z0-9\-]+ { ADD_TOKEN(0x10); }
    <INLINE> UPPER LETTER{1,2} ". " DIGIT+ LOWER* { ADD_TOKEN(0x10); }
    <INLINE> "&" "#"? [A-Za-z0-9()*+,\-.]+ ";" {
        CountToken(0x40, yytext, LEN, ST);
        token.markupKind = 3;
        ADVANCE(LEN);
        EMIT(0x40);
    }
    <INLINE> "<" {
        if (MARKUP) {
            yyless(0);
            ENTER(8);
            continue;
        }
        ADD_TOKEN(0x8);
    }
    <INLINE> LETTER ALNUM* ("." ALNUM+)+ { ADD_TOKEN(0x10); }
    <INLINE> "\\[" ([^\\] | "\\"+ [^\\\]])* "\\"+ "]" | "\\{" ([^\\] | "\\"+ [^\\}])* "\\"+ "}" {
        ADD_TOKEN(0x8);
    }
    <INLINE> (UPPER ".")+ { ADD_TOKEN(0x10); }
    <INLINE> ABW " " " "+ UPPER {
        uint32_t stop = 0;
        while (tok[stop] != ' ') ++stop;
        --stop; /* the full stop before the blanks */
        yyless(stop);
        ADVANCE(stop);
        EMIT(0x10);
    }
    <INLINE> ABW [ \t\r\n]? {
        unsigned char last = tok[LEN - 1];
        if (last == ' ' || last == '\t' || last == '\r' || last == '\n') yyless(LEN - 1);
        if (IsAbbreviation(st, yytext, LEN)) {
            st.abbreviationEndsLine = (last == '\r' || last == '\n') && !IsNonEndWord(st, yytext, LEN);
            ADD_TOKEN(0x10);
        }
        yyless(LEN - 1);
        ADD_TOKEN(0x10);
    }
    <INLINE> NUM { ADD_TOKEN(0x20); }
    <INLINE> [$\\] NUM { ADD_TOKEN(0x20); }
    <INLINE> DIGIT{1,4} ":" DIGIT+ (":" DIGIT+)? { ADD_TOKEN(0x20); }
    <INLINE> DIGIT{1,3} "." ALNUM+ ("." ALNUM+)* { ADD_TOKEN(0x20); }
    <INLINE> LETTER ALNUM* (['] LETTER+)? ("-" [ \t]* NL? [ \t]* ALNUM+ (['] LETTER+)?)+ {
        CountLineEnds(ST, CountLineBreaks(yytext, LEN));
        WORD_END_SHORTCUT();
        yyless(LEN - 1);
        yymore();
        ENTER(6);
        continue;
    }
    <INLINE> LETTER ALNUM* (['] LETTER{1,2} | ("/" ALNUM+)+)? {
        WORD_END_SHORTCUT();
        yyless(LEN - 1);
        yymore();
        ENTER(6);
        continue;
    }
    <INLINE> "\\_" [!).:;?\]] {
        if (st.importer) {
            yyless(2);
            ADD_TOKEN(0x8);
        }
        ADD_TOKEN(0x10);
    }
    <INLINE> ['] QCHARS+ ['] { ADD_TOKEN(0x10); }
    <INLINE> ["] QCHARS+ ["] { ADD_TOKEN(0x10); }
    <INLINE> "(" [^ \t\r\n()]+ ")" { ADD_TOKEN(0x10); }
    <INLINE> "[" [^ \t\r\n[\]]+ "]" { ADD_TOKEN(0x10); }
    <INLINE> "(" LETTER [^ \t\r\n()]* ([ \t]+ LETTER [^ \t\r\n()]*)* ")" { ADD_TOKEN(0x10); }
    <INLINE> "[" LETTER [^ \t\r\n[\]]* ([ \t]+ LETTER [^ \t\r\n[\]]*)* "]" { ADD_TOKEN(0x10); }
    <INLINE> "{" [^ \t\r\n{}]{1,8} "}" | "(" [^ \t\r\n()[\]]{1,8} "]" | "[" [^ \t\r\n()[\]]{1,8} ")" {
        ADD_TOKEN(0x10);
    }
    <INLINE> ";" [^ \t\r\n] {
        if (st.importer) {
            /* Without its own rule a semicolon is sentence-final punctuation, alone or in
               a run with the byte after it. */
            if (!std::strchr("!).:;?]", tok[1])) yyless(1);
            FINAL_PUNCTUATION();
        }
        yyless(1);
        ADD_TOKEN(0x8);
    }
    <INLINE> "."+ " "? LOWER { yyless(LEN - 1); ADD_TOKEN(0x8); }
    <INLINE> "." [^ \t\r\n<\\] { yyless(LEN - 1); ADD_TOKEN(0x8); }
    <INLINE> ["'!?)\]] [^ \t\r\n<\\] { yyless(LEN - 1); ADD_TOKEN(0x8); }
    <INLINE> "..." ([ \t] | LE)+ LOWER | [!?"')\]] ([ \t] | LE)+ LOWER | [!?"')\]] ([ \t] | LE)+ "," {
        CountLineEnds(ST, CountLineBreaks(yytext, LEN));
        yyless(LEN - 1);
        ADD_TOKEN(0x8);
    }
    <INLINE> FINAL { FINAL_PUNCTUATION(); }
    <INLINE> "\\|" {
        ADVANCE(LEN);
        uint32_t result = Close(st, 0x1800, 2048);
        LEAVE(2);
        EMIT(result);
    }
    <INLINE> "\\" UPPER "{" {
        if (st.importer) {
            yyless(2);
            ADD_TOKEN(0x8);
        }
        st.owner->regionLabel = tok[1];
        ADVANCE(LEN);
        EMIT(0x1000);
    }
    <INLINE> "\\}" {
        if (st.importer) ADD_TOKEN(0x8);
        st.owner->regionLabel = 0;
        ADVANCE(LEN);
        EMIT(0x1000);
    }
    <INLINE> ":=" { ADD_TOKEN(0x8); }
    <INLINE> FINAL [^ \t\r\n<\\] {
        /* Punctuation inside a run of non-blank bytes (a URL, a:b, wait...what) ends no
           sentence; a tag or a backslash marker after it is no part of the run. */
        if (st.importer && tok[0] == ';') {
            /* The importer's semicolon before a non-blank byte ends the sentence. */
            yyless(std::strchr("!).:;?]", tok[1]) ? 2 : 1);
            FINAL_PUNCTUATION();
        }
        yyless(LEN - 1);
        ADD_TOKEN(0x8);
    }
    <INLINE> "\\" [\x21-\x7E] { ADD_TOKEN(0x8); }
    <INLINE> DBCS { ADD_TOKEN(0x8); }
    <INLINE> ANY { ADD_TOKEN(0x8); }

    <WORDEND> ANY "," ["'] { LEAVE(6); ADD_TOKEN(0x10); }
    <WORDEND> ANY [!?] ["'] ([ \t\r\n] | IDSP)* LOWER {
        yyless(LEN - 1);
        LEAVE(6);
        ADD_TOKEN(0x10);
    }
    <WORDEND> ANY { LEAVE(6); ADD_TOKEN(0x10); }

    <AFTERSTOP> [ \t]* NL { yyless(0); LEAVE(7); SENT.boundaryCount = 0; continue; }
    <AFTERSTOP> ANY { yyless(0); LEAVE(7); continue; }

    <TAG> "<" NAME ATTR* [ \t\r\n]* [>/] | "<" [^/>] [^>]* ">" {
        CountToken(0x40, yytext, LEN, ST);
        token.markupKind = 1;
        LEAVE(8);
        ADVANCE(LEN);
        EMIT(0x40);
    }
    <TAG> "</" NAME ATTR* [ \t\r\n]* [>/] | "</" [^>]* ">" {
        CountToken(0x40, yytext, LEN, ST);
        token.markupKind = 2;
        LEAVE(8);
        ADVANCE(LEN);
        EMIT(0x40);
    }
    <TAG> "<" { ADD_TOKEN(0x8); }
    <TAG> ANY { yyless(0); LEAVE(8); continue; }

    <MBLANK> ([ \t\r\n] | IDSP)+ {
        LEAVE(12);
        ADVANCE(LEN);
        EMIT(scanflag::kBlank);
    }
    <MBLANK> ANY { yyless(0); LEAVE(12); continue; }

    <MSTOP> ANY " "* "</" NAME [ \t\r\n]* [>/] | ANY {
        ADVANCE(LEN);
        ST.line.tokenCount += 1;
        uint32_t result = Close(st, 0x800, 2048);
        LEAVE(13);
        EMIT(result);
    }

    <C9, C10, C11> ANY { yyless(0); LEAVE(0); continue; }

    <INITIAL, HEAD, INLINE, FIRST, MARKER, PARA, WORDEND, AFTERSTOP, TAG, C9, C10, C11, MBLANK, MSTOP, LINESTART, LINESTARTFULL> $ {
        st.endSeen = true;
        if (!SENT.tokenCount) {
            SAVE();
            return 0;
        }
        uint32_t result = Close(st, 0x800, 0);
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

EnglishScanner::EnglishScanner(const AbbreviationLists* lists, ScannerVariant variant)
    : state_(std::make_unique<State>()) {
    AttachState(state_.get());
    state_->owner = this;
    state_->lists = lists;
    state_->importer = variant == ScannerVariant::kImporter;
}

EnglishScanner::~EnglishScanner() = default;

const LayoutStats& EnglishScanner::stats() const { return state_->stats; }

void EnglishScanner::set_buffer_limit(size_t bytes) { state_->bufferLimit = bytes; }

void EnglishScanner::StartScan() {
    State& st = *state_;
    st.more = false;
    st.tabbedLine = st.previousLineTabbed = false;
    st.abbreviationEndsLine = false;
    Begin(0, &st);
}

uint32_t EnglishScanner::ScanIntoBatch() { return ScanEnglish(*state_); }

}  // namespace textscan
