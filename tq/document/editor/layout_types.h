// The records and codes that the editor and its three layouts share: the caret, the
// selection, the correspondence spans handed to ShowAlignment, the layout keys, the
// hit-test areas and edges, the column selectors and the answers of PositionToPoint.
#pragma once

#include <array>
#include <cstdint>

namespace tq {

// A position in a side. The offset is a visible-byte offset (layouts 0 and 2) or a
// byte offset (layout 1); a trailing count n > 0 stands after the n-byte character at
// the offset and is drawn at the end of that character's display line.
struct CaretPosition {
    int32_t sentence = 0;
    int32_t offset = 0;
    int16_t trailing = 0;
    int16_t side = 0;
    friend bool operator==(const CaretPosition&, const CaretPosition&) = default;
};

struct SelectionRange {
    uint16_t type = 0;
    int32_t startSentence = 0;
    int32_t startOffset = 0;
    int16_t startSide = 0;
    int32_t endSentence = 0;
    int32_t endOffset = 0;
    int16_t endSide = 0;
    // Layout 0: a phrase range on side 12 used while an alignment highlight is shown.
    int16_t phraseStart = -1;
    int16_t phraseEnd = -1;
    // The highlighted sentence of a whole-sentence selection (0 none).
    int32_t currentSentence = 0;

    // A selection of `type` from one end to the other, nothing else about it.
    static SelectionRange Between(uint16_t type, int32_t startSentence, int32_t startOffset,
                                  int16_t startSide, int32_t endSentence, int32_t endOffset,
                                  int16_t endSide) {
        return {type, startSentence, startOffset, startSide, endSentence, endOffset, endSide};
    }
};

// Selection type words of layouts 0 and 2.
inline constexpr uint16_t kSelNone = 0;
inline constexpr uint16_t kSelSide0 = 0x1;
inline constexpr uint16_t kSelSide1 = 0x2;
inline constexpr uint16_t kSelSide12 = 0x4000;
inline constexpr uint16_t kSelSentences = 0x10;
inline constexpr uint16_t kSelSide0Sentences = 0x11;
inline constexpr uint16_t kSelSide1Sentences = 0x12;
inline constexpr uint16_t kSelSide12Sentences = 0x4010;
inline constexpr uint16_t kSelSides0And1 = 0x13;
inline constexpr uint16_t kSelSides1And12 = 0x4012;
inline constexpr uint16_t kSelSides0And12 = 0x4013;
inline constexpr uint16_t kSelWhole = 0x4;
inline constexpr uint16_t kSelMark = 0x8;
inline constexpr uint16_t kSelAlignment = 0x20;
// Layout 1.
inline constexpr uint16_t kSelRange = 0x40;
inline constexpr uint16_t kSelOtherSide = 0x80;

// Correspondence spans: pair 0 holds the span counts of the first and second part,
// then {start, length} pairs of the first part followed by the second's (10 at most).
struct AlignmentSpans {
    static constexpr int kPairs = 11;
    std::array<std::array<int16_t, 2>, kPairs> pairs{};

    int16_t FirstCount() const { return pairs[0][0]; }
    int16_t SecondCount() const { return pairs[0][1]; }
    // Span n (0-based) of a part (0 first, 1 second); false when absent.
    bool Span(int part, int n, int16_t* start, int16_t* length) const;
    int16_t Count(int part) const { return part == 0 ? FirstCount() : SecondCount(); }
    bool Empty() const { return FirstCount() <= 0 && SecondCount() <= 0; }
};

// Codes of OnKey, as OnKeyDown makes them from virtual keys.
enum LayoutKey : int16_t {
    kKeyTab = 0,
    kKeyEnter = 1,
    kKeyBackspace = 2,
    kKeyDelete = 3,
    kKeyHome = 4,
    kKeyEnd = 5,
    kKeyPageDown = 6,
    kKeyPageUp = 7,
    kKeyUp = 8,
    kKeyDown = 9,
    kKeyRight = 10,
    kKeyLeft = 11,
};

// Hit-test areas (text columns are their side: 0, 1, 12) and edges.
inline constexpr int16_t kAreaNumber = 4;
inline constexpr int16_t kAreaMark = 5;
inline constexpr int16_t kAreaOutside = 11;
inline constexpr int16_t kAreaHeader = 17;
inline constexpr int16_t kEdgeInside = 0;
inline constexpr int16_t kEdgeLeft = 7;
inline constexpr int16_t kEdgeRight = 8;
inline constexpr int16_t kEdgeAbove = 9;
inline constexpr int16_t kEdgeBelow = 10;

// Column selectors of Redraw and DrawLine.
inline constexpr int16_t kColumnSide0 = 0;
inline constexpr int16_t kColumnSide1 = 1;
inline constexpr int16_t kColumnBoth = 2;
inline constexpr int16_t kColumnNumber = 4;
inline constexpr int16_t kColumnMark = 5;
inline constexpr int16_t kColumnAll = 6;
inline constexpr int16_t kColumnSide12 = 12;
inline constexpr int16_t kColumnAllText = 13;
inline constexpr int16_t kColumnSides1And12 = 15;

// Answers of PositionToPoint.
inline constexpr int16_t kPointInside = 0;
inline constexpr int16_t kPointLineEnd = -2;
inline constexpr int16_t kPointLineStart = -1;
inline constexpr int16_t kPointOffPage = 1;
inline constexpr int16_t kPointNoSentence = -10;

// Virtual keys the editor reads.
inline constexpr int32_t kVkBack = 0x08;
inline constexpr int32_t kVkTab = 0x09;
inline constexpr int32_t kVkReturn = 0x0D;
inline constexpr int32_t kVkEscape = 0x1B;
inline constexpr int32_t kVkPrior = 0x21;
inline constexpr int32_t kVkNext = 0x22;
inline constexpr int32_t kVkEnd = 0x23;
inline constexpr int32_t kVkHome = 0x24;
inline constexpr int32_t kVkLeft = 0x25;
inline constexpr int32_t kVkUp = 0x26;
inline constexpr int32_t kVkRight = 0x27;
inline constexpr int32_t kVkDown = 0x28;
inline constexpr int32_t kVkDelete = 0x2E;
inline constexpr int32_t kVkApps = 0x5D;

// Scroll-bar codes of OnVScroll.
inline constexpr int16_t kSbLineUp = 0;
inline constexpr int16_t kSbLineDown = 1;
inline constexpr int16_t kSbPageUp = 2;
inline constexpr int16_t kSbPageDown = 3;
inline constexpr int16_t kSbThumbPosition = 4;
inline constexpr int16_t kSbThumbTrack = 5;
inline constexpr int16_t kSbTop = 6;
inline constexpr int16_t kSbBottom = 7;

// Which parts of an AlignmentSpans record belong to which side while the spans are
// painted: 0 the English side and the Japanese output, 1 the Japanese source and the
// English side, 2 all three sides (a second record). The translation view sets it
// before it hands spans to ShowAlignment; the layouts only read it.
extern int32_t g_CorrespondencePair;

// The one-sentence-selection type of one side (layouts 0 and 2).
uint16_t OneSideType(int16_t side);
// The selection type of two ends (layouts 0 and 2): both sentences non-zero;
// different sides give the two-side codes (layout 2: 0x13 for any pair).
uint16_t SelectionTypeOf(int32_t startSentence, int16_t startSide, int32_t endSentence,
                         int16_t endSide, bool dialog);

}  // namespace tq
