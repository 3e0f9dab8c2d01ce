/*
 * Breaks a text into display lines for a pixel width and keeps the byte offset where each line
 * ends. The attributed and the plain wrap differ in how they measure: each hands Wrap a function
 * that classifies the character at an offset, and Wrap alone chooses the breaks and fills the
 * cells. Init must come first, since without cells a wrap of a text answers 0. Each wrap
 * overwrites the result of the one before.
 */
#include "tq/document/editor/column_position_array.h"

#include <array>
#include <cstring>
#include <new>

#include "tq/core/sjis_chars.h"
#include "tq/document/editor/line_painter.h"
#include "tq/document/side_text.h"

namespace tq {

namespace {

// One character as the wrap sees it.
struct WrapChar {
    bool shown = true;
    bool doubleByte = false;
    bool punctuation = false;
    int32_t width = 0;
    // How far the wrap moves on after placing the character: 2 for a complete double-byte one.
    int32_t bytes = 1;
};

// Whether a single byte is a break opportunity after it, asked once a byte of every
// side wrapped: a table of the 256 answers.
bool IsPunctuationByte(unsigned char c) {
    static const std::array<bool, 256> table = [] {
        std::array<bool, 256> t{};
        for (int b = 0; b < 256; ++b)
            t[static_cast<size_t>(b)] = PunctuationClass(static_cast<unsigned char>(b), 0) != 0;
        return t;
    }();
    return table[c];
}

}  // namespace

int16_t ColumnPositionArray::Init(LinePainter* painter) {
    if (painter == nullptr) return -1;
    painter_ = painter;
    try {
        cells_.assign(kGrowStep, 0);
    } catch (const std::bad_alloc&) {
        return -1000;
    }
    Clear();
    return 0;
}

void ColumnPositionArray::Free() {
    painter_ = nullptr;
    cells_.clear();
    cells_.shrink_to_fit();
    lineCount_ = 0;
}

// Zeroes the cells but keeps their storage, so the capacity gained by a long text serves later
// wraps.
void ColumnPositionArray::Clear() {
    lineCount_ = 0;
    lastBreakAt_ = -1;
    std::fill(cells_.begin(), cells_.end(), 0);
}

int16_t ColumnPositionArray::Reserve(int32_t need) {
    // With 100 cells, a need of 90 still fits and 91 grows the array to 200. One step is enough
    // because Wrap raises its need by one per line.
    if (need + 10 <= capacity()) return 0;
    try {
        cells_.resize(cells_.size() + kGrowStep, 0);
    } catch (const std::bad_alloc&) {
        return -1000;
    }
    return 0;
}

int32_t ColumnPositionArray::LineEnd(int32_t n) const {
    if (n < 0 || n > lineCount_ || n >= capacity()) return 0;
    return cells_[static_cast<size_t>(n)];
}

// The shared rule: a line ends after the last break opportunity that fits (after a
// double-byte character, where double-byte and other text meet, after punctuation),
// or before the character that overflows when there is none.
template <typename Measure>
int32_t ColumnPositionArray::Wrap(int32_t width, int32_t length, Measure measure) {
    Clear();
    if (cells_.empty()) return 0;
    // next is the cell to be written and need the cell count that includes it. A candidate of 0
    // means that the current line has no break opportunity yet.
    int32_t next = 1;
    int32_t need = 2;
    int32_t candidate = 0;
    int32_t candidateX = 0;
    int32_t x = 0;
    bool havePrevious = false;
    bool previousDouble = false;
    for (int32_t i = 0; i < length;) {
        WrapChar ch = measure(i, x);
        if (!ch.shown) {
            ++i;
            continue;
        }
        // A change between double-byte and other text allows a break before the current character.
        if (havePrevious && previousDouble != ch.doubleByte) {
            candidate = i;
            candidateX = x;
        }
        if (x + ch.width > width) {
            lastBreakAt_ = i;
            if (Reserve(need) < 0) {
                Clear();
                lastBreakAt_ = INT32_MAX;
                return 0;
            }
            // Breaking at the candidate moves the characters behind it to the new line, so x keeps
            // their width. With letters 10 wide, a width of 50 and a break allowed after byte 3,
            // the sixth letter overflows at x = 50; the line ends at 3 and x becomes 20.
            if (candidate > 0) {
                cells_[static_cast<size_t>(next)] = candidate;
                x -= candidateX;
            } else {
                // The very first character is too wide: no line is recorded, yet the answer is 1.
                if (i == 0) return 1;
                cells_[static_cast<size_t>(next)] = i;
                x = 0;
            }
            ++next;
            ++need;
            candidate = 0;
            // A tab measured from the line start changes width on the new line.
            ch = measure(i, x);
        }
        // After a break the character is placed without a second width test, so every pass moves
        // forward even when it is wider than the line.
        if (ch.doubleByte) {
            candidate = i + ch.bytes;
            candidateX = x + ch.width;
        } else if (ch.punctuation) {
            candidate = i + 1;
            candidateX = x + ch.width;
        }
        x += ch.width;
        havePrevious = true;
        previousDouble = ch.doubleByte;
        i += ch.bytes;
    }
    // The last line ends at the text length; an empty text thus counts as one line. The slack of
    // 10 in Reserve leaves room for this cell.
    cells_[static_cast<size_t>(next)] = length;
    lineCount_ = next;
    return next;
}

int32_t ColumnPositionArray::WrapAttributed(int32_t width, const char* text,
                                            const uint16_t* attributes) {
    Clear();
    if (cells_.empty()) return 0;
    if (text == nullptr || attributes == nullptr) return 1;
    int16_t took = painter_ ? painter_->BeginDraw() : -1;
    auto length = static_cast<int32_t>(std::strlen(text));
    int32_t blankWidth = painter_ ? painter_->TextWidth(" ", 1) : 0;
    // A side is a thousand bytes of a few dozen letters: each letter is measured once a
    // wrap (the font cannot change inside one), not once a byte.
    std::array<int32_t, 256> letterWidths;
    // -1 marks a letter not yet measured, because 0 is a possible width.
    letterWidths.fill(-1);
    auto letterWidth = [&](int32_t i) {
        int32_t& known = letterWidths[static_cast<unsigned char>(text[i])];
        if (known < 0) known = painter_ ? painter_->TextWidth(text + i, 1) : 0;
        return known;
    };
    int32_t answer = Wrap(width, length, [&](int32_t i, int32_t) {
        WrapChar ch;
        uint16_t word = attributes[i];
        // Hidden bytes take no width and offer no break, and Wrap steps over them one at a time.
        if (!(word & kAttrVisible)) {
            ch.shown = false;
            return ch;
        }
        switch (word & kAttrClassMask) {
            case kAttrPrintable:
                ch.width = letterWidth(i);
                ch.punctuation = IsPunctuationByte(static_cast<unsigned char>(text[i]));
                break;
            case kAttrLead:
                // A lead byte at the very end has no trail to measure with; it passes as a single
                // byte of width 0.
                if (i + 1 < length) {
                    ch.doubleByte = true;
                    ch.bytes = 2;
                    ch.width = painter_ ? painter_->TextWidth(text + i, 2) : 0;
                }
                break;
            case kAttrBlank:
                // All bytes of this class take the width of one blank, whereas WrapPlainLength
                // measures a tab to its next stop.
                ch.width = blankWidth;
                ch.punctuation = IsPunctuationByte(static_cast<unsigned char>(text[i]));
                break;
            default:
                ch.punctuation = IsPunctuationByte(static_cast<unsigned char>(text[i]));
                break;
        }
        return ch;
    });
    // EndDraw is paired only with a BeginDraw that answered 1.
    if (took == 1) painter_->EndDraw();
    return answer;
}

int32_t ColumnPositionArray::WrapPlain(int32_t width, const char* text, int16_t tabWidth) {
    if (text == nullptr) {
        Clear();
        return -1;
    }
    return WrapPlainLength(width, text, static_cast<int32_t>(std::strlen(text)), tabWidth);
}

// Measures by byte class instead of attribute words, so no byte is hidden. The text needs no
// terminating zero, as only the first length bytes are read.
int32_t ColumnPositionArray::WrapPlainLength(int32_t width, const char* text, int32_t length,
                                             int16_t tabWidth) {
    Clear();
    if (text == nullptr) return -1;
    if (cells_.empty()) return 0;
    int16_t took = painter_ ? painter_->BeginDraw() : -1;
    int32_t c = painter_ ? painter_->charWidth() : 0;
    int32_t blankWidth = painter_ ? painter_->TextWidth(" ", 1) : 0;
    int32_t tabStop = tabWidth * c;
    int32_t answer = Wrap(width, length, [&](int32_t i, int32_t x) {
        WrapChar ch;
        auto byte = static_cast<unsigned char>(text[i]);
        switch (SjisCharClass(byte)) {
            case kSjisClassPrintable:
                ch.width = painter_ ? painter_->TextWidth(text + i, 1) : 0;
                ch.punctuation = PunctuationClass(byte, 0) != 0;
                break;
            case kSjisClassLead:
                if (i + 1 < length) {
                    ch.doubleByte = true;
                    ch.bytes = 2;
                    ch.width = painter_ ? painter_->TextWidth(text + i, 2) : 0;
                }
                break;
            case kSjisClassBlank:
                if (byte == '\t') {
                    // x counts from the start of the display line. With stops every 40 pixels, a
                    // tab at 50 is 30 wide and one exactly at 40 is a full 40.
                    ch.width = tabStop > 0 ? tabStop - x % tabStop : 0;
                } else if (byte == ' ') {
                    ch.width = blankWidth;
                } else {
                    ch.width = c;
                }
                ch.punctuation = PunctuationClass(byte, 0) != 0;
                break;
            case kSjisClassEscape:
                ch.width = c;
                ch.punctuation = PunctuationClass(byte, 0) != 0;
                break;
            default:
                ch.punctuation = PunctuationClass(byte, 0) != 0;
                break;
        }
        return ch;
    });
    if (took == 1) painter_->EndDraw();
    return answer;
}

}  // namespace tq
