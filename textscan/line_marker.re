/* Line-marker scanner: list and numbering markers at the head of a line. Rules are
   written in their order of precedence (the longest match wins; on equal length the
   rule written first). */
#include <cstdint>
#include <new>

#include "textscan/line_marker_scanner.h"

/*!include:re2c "scan_defs.re" */

namespace textscan {

struct LineMarkerScanner::State {
    MessageSink* sink = nullptr;
    ConditionStack stack;
};

namespace {

/*!conditions:re2c*/

// The scanner's conditions by their numbers: 0 at the start, 1 skipping to the first
// visible byte, 2 classifying the marker.
constexpr int kConditions[] = {yycINITIAL, yycSKIP, yycCLASSIFY};

void Begin(int32_t n, void* context) { *static_cast<int*>(context) = kConditions[n]; }

#define ENTER(n)                                                             \
    do {                                                                     \
        if (!PushCondition(&Begin, &cond, (n), st.stack, *st.sink))          \
            throw ScannerFailure("", true);                                  \
    } while (0)
#define LEAVE(n)                                                             \
    do {                                                                     \
        if (!PopCondition(&Begin, &cond, (n), st.stack, *st.sink))           \
            throw ScannerFailure("", true);                                  \
    } while (0)
#define DECIDE(result)                                                       \
    {                                                                        \
        uint32_t r_ = (result);                                              \
        if (r_ != 0) *length = static_cast<uint32_t>(cur - tok);             \
        return r_;                                                           \
    }

uint32_t Classify(LineMarkerScanner::State& st, const unsigned char* cur,
                  const unsigned char* lim, uint32_t* length) {
    int cond = yycINITIAL;
    const unsigned char* mar = cur;
    const unsigned char* tok = cur;
    (void)mar;
    for (;;) {
        tok = cur;
/*!re2c
    BUL     = [#%*+\-&];
    FWL     = "\x82" [\x60-\x79\x81-\x9A];
    FWSTOP  = "\x81\x44" | ".";
    FWOPEN  = "\x81" [\x69\x6B\x6D\x6F\x71\x73\x77\x79];
    FWCLOSE = "\x81" [\x6A\x6C\x6E\x70\x72\x74\x78\x7A];
    MARKNUM = DIGIT{1,3} | LETTER DIGIT{0,3};

    <INITIAL> ANY               { cur = tok; ENTER(1); continue; }

    <SKIP> [^ \t\r\n]           { cur = tok; LEAVE(1); ENTER(2); continue; }
    <SKIP> [ \t\r\n]            { continue; /* the callers pass a visible first byte */ }

    <CLASSIFY> FWD+ FWSTOP FWD+  { DECIDE(0) }
    <CLASSIFY> "&" "#"? [A-Za-z0-9()*+,\-.]+ ";"  { DECIDE(0) }
    <CLASSIFY> BUL{4,}  { DECIDE(0) }
    <CLASSIFY> MARKNUM ("." | ("." DIGIT{1,3})+) ([ \t] | IDSP)  { DECIDE(0x200) }
    <CLASSIFY> BUL? MARKNUM ":"  { DECIDE(0x200) }
    <CLASSIFY> [([{]? (DIGIT{1,3} "."? | LETTER+) [)\]}] [.:]?  { DECIDE(0x200) }
    <CLASSIFY> BUL{1,3}  { DECIDE(0x200) }
    <CLASSIFY> [([{] BUL+ [)\]}] [.:]? | BUL+ [)\]}] [.:]?  { DECIDE(0x200) }
    <CLASSIFY> "[" DIGIT{4,} "]"  { DECIDE(0x200) }
    <CLASSIFY> (FWD+ | FWL) ("\x81" [\x44\x46] | [.:])  { DECIDE(0x280) }
    <CLASSIFY> "\x81" [\x45\x5A\x5C\x7C\x96-\xA6] | "\x81\xFC" | "\x84\x9F"  { DECIDE(0x280) }
    <CLASSIFY> "\x87" [\x40-\x5D] ("\x81" [\x44\x46] | [.:])?  { DECIDE(0x280) }
    <CLASSIFY> FWOPEN (DBCS{1,2} | [^\x81-\x9F\xE0-\xFC\r\n]{1,4}) FWCLOSE  { DECIDE(0x280) }
    <CLASSIFY> [([{] (" " | IDSP)* DBCS " "* [)\]}]  { DECIDE(0x280) }
    <CLASSIFY> ANY  { DECIDE(0) }

    <INITIAL, SKIP, CLASSIFY> $ { return 0; }
*/
    }
}

}  // namespace

LineMarkerScanner::LineMarkerScanner(MessageSink* sink) : state_(std::make_unique<State>()) {
    state_->sink = sink ? sink : &StderrMessageSink();
}

LineMarkerScanner::~LineMarkerScanner() = default;

uint32_t LineMarkerScanner::MatchLineMarker(uint32_t* length, ScanInput* descriptor) {
    if (!descriptor || !descriptor->memoryText) return kNoLineMarker;
    uint32_t ignored = 0;
    // Every call is a fresh scan over the whole text, read in place.
    const auto* text = reinterpret_cast<const unsigned char*>(descriptor->memoryText);
    const unsigned char* end = text + descriptor->memoryLength;
    descriptor->memoryText += descriptor->memoryLength;
    descriptor->memoryLength = 0;
    InitConditionStack(state_->stack);
    try {
        return Classify(*state_, text, end, length ? length : &ignored);
    } catch (const ScannerFailure& failure) {
        if (!failure.reported()) ShowError(*state_->sink, failure.what());
    }
    return kNoLineMarker;
}

uint32_t LineMarkerScanner::MatchLineMarkerInText(uint32_t* length, const char* text,
                                                  uint32_t textLength) {
    if (!text || textLength == 0) return kNoLineMarker;
    ScanInput input;
    input.memoryText = text;
    input.memoryLength = textLength;
    return MatchLineMarker(length, &input);
}

}  // namespace textscan
