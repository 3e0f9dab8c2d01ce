// The one-line split of a sentence the engine could not translate for lack of room: a
// natural split point (a comma, a Japanese mark, a blank) in the middle half of the
// text, so that the sentence can go once more as two phrases.
#pragma once

#include <cstdint>

namespace tq {

// The split point of a one-line sentence: byte positions of both parts, ends inclusive.
struct SplitResult {
    int16_t firstStart = 0;
    int16_t firstEnd = 0;
    int16_t secondStart = 0;
    int16_t secondEnd = 0;
};

// `text` is Shift-JIS; `english` chooses the English rules. False when the text has no
// split point.
bool SplitOneLineSentence(const char* text, bool english, SplitResult* result);

}  // namespace tq
