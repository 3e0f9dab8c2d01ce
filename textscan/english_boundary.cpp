/*
 * Turns the scanner's counters into the flags of a closing sentence, reading the stats without
 * changing them: one test weighs the sentence's make-up, the other mostly its line.
 */
#include "textscan/english_scanner.h"

namespace textscan {

bool IsNonProse(const LayoutStats& stats) {
    const SentenceCounters& s = stats.sentence;
    uint32_t a = s.symbolTokens + s.wideTokens;
    if (a == 0) return false;
    uint32_t b = s.oneByteWords + s.shortWords + s.longWords + s.capitalisedWords;
    // Symbols without a single word are not prose; returning here also keeps zero out of the
    // division below.
    if (b == 0) return true;
    if (static_cast<float>(a) / static_cast<float>(b) <= 1.0f) return false;
    // Number bytes count on both sides, so numbers alone give 1.0 and are not flagged; 10 letters
    // against 50 others give 0.2 and are.
    uint32_t letters = s.upperLetters + s.lowerLetters + s.numberBytes;
    uint32_t others = s.otherChars + s.wideBytes / 2 + s.numberBytes;
    if (others == 0) return false;
    return static_cast<float>(letters) / static_cast<float>(others) < 0.3f;
}

bool IsHeadingLine(const LayoutStats& stats) {
    if (stats.sentence.boundaryCount != 0 || stats.lastLineEnd == 3) return false;
    const TokenCounters& l = stats.line;
    if (l.textBytes == 0) return false;  // nothing on the line to judge
    if (static_cast<float>(l.upperLetters) / static_cast<float>(l.textBytes) > 0.95f) return true;
    // Capitalised words must make up half the tokens: 3 of them allow at most 6.
    return l.capitalisedWords > 1 && l.capitalisedWords > l.numberTokens && l.longWords < 2 &&
           static_cast<float>(l.longTokens) * 0.6666667f <=
               static_cast<float>(l.numberTokens + l.capitalisedWords) &&
           static_cast<float>(l.tokenCount) * 0.5f <= static_cast<float>(l.capitalisedWords);
}

uint32_t BoundaryFlags(const LayoutStats& stats) {
    uint32_t flags = 0;
    if (IsNonProse(stats)) flags |= scanflag::kNonProse;
    // A paragraph break rules out kHeading; kNonProse can accompany either.
    if (stats.sentence.breakCount != 0) {
        flags |= scanflag::kParagraphBreak;
    } else if (IsHeadingLine(stats)) {
        flags |= scanflag::kHeading;
    }
    return flags;
}

}  // namespace textscan
