/*
 * Looks up one span in the packed correspondence record and turns the two ends of a selection into
 * a type word, with SelectionTypeOf building on OneSideType when both ends lie on one side.
 */
#include "tq/document/editor/layout_types.h"

#include <cstddef>

namespace tq {

int32_t g_CorrespondencePair = 0;

bool AlignmentSpans::Span(int part, int n, int16_t* start, int16_t* length) const {
    int16_t first = FirstCount();
    int16_t count = Count(part);
    if (n < 0 || n >= count) return false;
    // The second part's spans follow the first's: with 2 spans in the first part, span 1 of the
    // second is pair 1 + 2 + 1 = 4.
    int index = 1 + (part == 0 ? 0 : first) + n;
    if (index < 1 || index >= kPairs) return false;
    if (start) *start = pairs[static_cast<size_t>(index)][0];
    if (length) *length = pairs[static_cast<size_t>(index)][1];
    return true;
}

uint16_t OneSideType(int16_t side) {
    switch (side) {
        case 0:
            return kSelSide0;
        case 1:
            return kSelSide1;
        case 12:
            return kSelSide12;
        default:
            return kSelNone;
    }
}

uint16_t SelectionTypeOf(int32_t startSentence, int16_t startSide, int32_t endSentence,
                         int16_t endSide, bool dialog) {
    if (startSentence == 0 || endSentence == 0) return kSelNone;
    if (startSide != endSide) {
        if (dialog) return kSelSides0And1;
        int16_t low = startSide < endSide ? startSide : endSide;
        int16_t high = startSide < endSide ? endSide : startSide;
        if (low == 0 && high == 1) return kSelSides0And1;
        if (low == 1 && high == 12) return kSelSides1And12;
        if (low == 0 && high == 12) return kSelSides0And12;
        return kSelNone;
    }
    uint16_t one = OneSideType(startSide);
    if (one == kSelNone || startSentence == endSentence) return one;
    // Side 0 gives 0x1 | 0x10 = 0x11 and side 1 gives 0x12, the same words as the named sentence
    // codes.
    return static_cast<uint16_t>(one == kSelSide12 ? kSelSide12Sentences : one | kSelSentences);
}

}  // namespace tq
