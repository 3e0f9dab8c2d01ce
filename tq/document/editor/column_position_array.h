// The display-line ends of one text at a pixel width, and the two wrapping rules that
// fill them: one for text with character attribute words (sentence table and dialog
// layouts), one for plain running text. Cell 0 is 0, cell n the byte offset where
// display line n ends (where line n + 1 starts); the cell after the last line holds
// the text length.
#pragma once

#include <cstdint>
#include <vector>

namespace tq {

class LinePainter;

class ColumnPositionArray {
  public:
    static constexpr int32_t kGrowStep = 100;

    ColumnPositionArray() = default;

    // 0, -1 without a painter, -1000 when memory runs out.
    int16_t Init(LinePainter* painter);
    void Free();
    void Clear();
    // Grows by one step when need + 10 exceeds the capacity; 0 or -1000.
    int16_t Reserve(int32_t need);
    // Cell n for 0 <= n <= line count, 0 otherwise.
    int32_t LineEnd(int32_t n) const;

    // Answer: the number of lines (1 with no line written when the first character
    // is wider than the width, 0 after a failed growth).
    int32_t WrapAttributed(int32_t width, const char* text, const uint16_t* attributes);
    // As WrapAttributed over every byte of plain text; -1 without text.
    int32_t WrapPlain(int32_t width, const char* text, int16_t tabWidth);
    // The same rule over the first `length` bytes (the text may hold NUL-free bytes
    // beyond them).
    int32_t WrapPlainLength(int32_t width, const char* text, int32_t length, int16_t tabWidth);

    int32_t lineCount() const { return lineCount_; }
    // The byte whose overflow ended the last line the last wrap broke; -1 when no line
    // was broken, beyond any byte after a failed growth. Shown single bytes after it
    // that are hidden instead leave the wrap as it is.
    int32_t lastBreakAt() const { return lastBreakAt_; }
    int32_t capacity() const { return static_cast<int32_t>(cells_.size()); }
    LinePainter* painter() const { return painter_; }

  private:
    template <typename Measure>
    int32_t Wrap(int32_t width, int32_t length, Measure measure);

    LinePainter* painter_ = nullptr;
    std::vector<int32_t> cells_;
    int32_t lineCount_ = 0;
    int32_t lastBreakAt_ = -1;
};

}  // namespace tq
