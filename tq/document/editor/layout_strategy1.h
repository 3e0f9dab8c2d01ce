// Layout 0, the sentence table: every numbered sentence is a group of display lines,
// its sides stand side by side in text columns (EJ: 1, 12; JE: 0, 1; JEJ: 0, 1, 12),
// and two narrow columns on the left show the lock or hint mark and the number. A
// blank separator line closes every sentence. Positions are sentence numbers with
// visible offsets (addressing mode 1). The top 23 pixels are the header strip.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "tq/document/editor/column_position_array.h"
#include "tq/document/editor/layout_strategy_base.h"
#include "tq/document/editor/surface.h"

namespace tq {

// The number of decimal digits of a count, at least 4.
int16_t SentenceNumberDigits(int32_t count);

class LayoutStrategy1 : public LayoutStrategyBase {
  public:
    struct LineSlot {
        int32_t sentence = 0;          // 0: no sentence on this line
        int32_t line = -1;             // from 1
        std::array<int32_t, 3> end{};  // end byte of sides 0, 1, 12 on this line
        friend bool operator==(const LineSlot&, const LineSlot&) = default;
    };

    int16_t Init(NEdit2* editor);
    void Release();
    void Relayout(int16_t redraw);
    void Redraw(int16_t rebuild, int32_t first, int32_t last, int16_t selector, int16_t flag);
    void RedrawSentence(int32_t sentence, int32_t offset, int16_t side, int16_t flag);
    void RedrawSentences(int32_t first, int32_t last, int16_t selector);
    // Draws what meets the rows from y `top` to y `bottom` (a paint of part of the window).
    void PaintBand(int32_t top, int32_t bottom);
    int16_t HitTest(int32_t x, int32_t y, int32_t* sentence, int32_t* offset, int16_t* trailing,
                    int16_t* area, int16_t* edge) override;
    int16_t PositionToPoint(int32_t sentence, int32_t offset, int16_t trailing, int16_t side,
                            int32_t* x, int32_t* y) override;
    void ResetState(int16_t flags, int16_t redraw) override;
    void SetCaret(int32_t sentence, int32_t offset, int16_t trailing, int16_t side);
    uint16_t SetSelection(int32_t startSentence, int32_t startOffset, int16_t startSide,
                          int32_t endSentence, int32_t endOffset, int16_t endSide, int16_t redraw);
    void SelectToCaret(int32_t sentence, int32_t offset, int16_t side, int16_t redraw);
    void SelectSentences(int32_t first, int32_t last, int16_t redraw);
    void SelectMark(int32_t sentence, int16_t redraw);
    int16_t GetSelectedText(char* buffer, int16_t side);
    void ShowAlignment(int32_t sentence, const AlignmentSpans* spans, int16_t side,
                       const AlignmentSpans* second, const int16_t* phraseRange);
    int32_t GetAlignmentHighlight(int32_t* sentence, AlignmentSpans* spans, AlignmentSpans* second);
    const char* GetSideText(int32_t sentence, int16_t side);
    int16_t ScrollCaretIntoView(const CaretPosition& at, int16_t force) override;
    void ScrollToSentence(int32_t sentence);
    void ScrollLines(int16_t direction) override;
    void ScrollPages(int16_t direction);
    void OnLButtonDown(int32_t x, int32_t y, int16_t shift);
    void OnDrag(int32_t x, int32_t y);
    int16_t OnLButtonUp(int32_t x, int32_t y);
    void OnChar(unsigned char byte, uint16_t word, int16_t ctrl) override;

    void FillLineTable(int32_t sentence, int32_t line);
    void FillLineTableUpTo(int32_t sentence, int32_t line);
    int32_t LocateSentenceLines(int32_t sentence, int16_t* selector, int32_t* lineCount);
    int32_t SentenceLineCount(int32_t sentence);

    int32_t markWidth() const { return markWidth_; }
    int32_t numberWidth() const { return numberWidth_; }
    int32_t textColumnWidth() const { return textWidth_; }
    int32_t halfMargin() const { return halfMargin_; }
    int16_t digits() const { return digits_; }
    const std::vector<LineSlot>& lines() const { return lines_; }
    int32_t alignmentSentence() const { return alignmentSentence_; }
    // Sides of the text columns from the left (-1 for none).
    std::array<int16_t, 3> ColumnSides() const;
    int ColumnCount() const;
    int32_t ColumnLeft(int column) const;
    int32_t ColumnRight(int column) const;
    int ColumnOfSide(int16_t side) const;
    int32_t PageY(int32_t slot) const;
    // The source side of the direction for phrase colours.
    bool IsSourceSide(int16_t side) const;

  private:
    static int SideIndex(int16_t side);
    static int16_t SideOfIndex(int index);
    bool SideShown(int16_t side) const;
    int32_t WrapWidth(int16_t side) const;
    int32_t WrapSentence(int32_t sentence);
    LineSlot SlotOf(int32_t sentence, int32_t line);
    LineSlot LastLineOf(int32_t sentence);
    int32_t FillFrom(size_t slot, int32_t sentence, int32_t line, int32_t stopSentence);
    bool PreviousLine(const LineSlot& slot, LineSlot* previous);
    bool NextLine(const LineSlot& slot, LineSlot* next);
    int32_t LineStart(int32_t slot, int index) const;
    int32_t PageLineOf(int32_t y) const;
    int32_t LastFilledSlot() const;
    void DrawLine(int32_t slot, int16_t selector);
    // Rows the page moved up (negative: down) from `before` to the line table, when
    // it only moved; 0 otherwise.
    int32_t RowsMoved(const std::vector<LineSlot>& before) const;
    void RedrawScrolled(const std::vector<LineSlot>& before);
    void BuildDisplayAttributes(int32_t sentence, int16_t side, const SideView& view);
    void MarkGlyph(int32_t sentence, int32_t y, int16_t highlighted);
    int16_t TextSideOfX(int32_t x) const;
    int16_t MovedSide(int16_t pressSide) const;
    int16_t AddressMode() const override { return 1; }
    int16_t OffsetType() const override { return 1; }
    int32_t LastPosition() const override;
    void PageCaret(int16_t direction) override;
    bool TabCaret(const CaretPosition& at, CaretPosition* next) override;
    bool LineStepPoint(int16_t code, const CaretPosition& at, int32_t* x, int32_t* y) override;
    void CrossedLineEnd(const CaretPosition& next, int16_t direction) override;
    bool LineBreakOnEnter(const CaretPosition& at, int16_t shift) override;
    bool LineOfCaret(const CaretPosition& at, int32_t* line, int32_t* lineStart);
    void CaretToPageLine(int32_t slot, int32_t column, int16_t side);
    void RepaintColumn(int16_t selector);
    void DragNarrow(int32_t x, int32_t y, bool release);

    // The wrap of a side as last computed, with what it was computed from: scrolling
    // and redrawing wrap the same sentences over and over, and measuring them again
    // costs far more than comparing their bytes. A memo is kept under the sentence's
    // number, so the memos of numbers whose text has since moved on (a long sentence
    // broken into pieces, each number once holding the whole remaining tail) would pile
    // up: the memos are bounded by the bytes they hold, not only by their count.
    // A wrap reads only whether a byte is shown and its class: a run colouring a
    // translation, or marking its source, changes neither and needs no new wrap.
    static constexpr uint16_t kWrapBits = kAttrVisible | kAttrClassMask;
    struct WrapMemo {
        const EditorFont* font = nullptr;
        int32_t width = -1;
        std::string text;
        std::vector<uint16_t> words;
        ColumnPositionArray wrap;
    };
    static constexpr size_t kMostWrapMemos = 1024;
    static constexpr size_t kMostWrapMemoBytes = size_t{1} << 20;
    static size_t MemoBytes(const WrapMemo& memo);
    // Whether the memo's wrap is the wrap of its text with these words.
    static bool WrapsAlike(const WrapMemo& memo, const uint16_t* words);
    void ClearWrapMemos();
    void WrapSide(int32_t sentence, int index, int32_t width, const SideView& view);

    std::array<ColumnPositionArray, 3> wraps_;
    std::unordered_map<int64_t, WrapMemo> wrapMemos_;
    size_t wrapMemoBytes_ = 0;  // held by wrapMemos_, by MemoBytes
    std::vector<LineSlot> lines_;
    int32_t markWidth_ = 0;
    int32_t numberWidth_ = 0;
    int32_t textWidth_ = 0;
    int32_t halfMargin_ = 1;
    int16_t digits_ = 4;
    int32_t mouseDownSentence_ = -1;
    int16_t mouseDownArea_ = -1;
    int16_t mouseDownSide_ = -1;
    int32_t alignmentSentence_ = 0;
    AlignmentSpans spans_;
    AlignmentSpans secondSpans_;
    // Whether the last press or drag step moved the side of a text selection.
    bool sideMoved_ = false;
    bool selectedBeforePress_ = false;
};

}  // namespace tq
