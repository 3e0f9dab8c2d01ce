// Layout 1, running text: the default side of every index entry, entries following
// each other on the line, a line-break character ending a paragraph. Each paragraph
// is assembled into one buffer (an ESC separator between entries) and wrapped as plain
// text. Positions are entry numbers with byte offsets into the default side
// (addressing mode 0). No header, no mark or number column.
#pragma once

#include <cstdint>
#include <vector>

#include "tq/document/editor/column_position_array.h"
#include "tq/document/editor/layout_strategy_base.h"

namespace tq {

class LayoutStrategy2 : public LayoutStrategyBase {
  public:
    static constexpr unsigned char kSeparator = 27;

    struct LineSlot {
        int32_t entry = 0;   // paragraph start; 0 no paragraph
        int32_t offset = 0;  // byte offset of the paragraph start in that entry
        int32_t line = -1;   // line within the paragraph, from 1
        friend bool operator==(const LineSlot&, const LineSlot&) = default;
    };

    int16_t Init(NEdit2* editor);
    void Release();
    void Relayout();
    void Redraw(int16_t rebuild, int32_t first, int32_t last);
    void RedrawSentence(int32_t entry, int32_t offset, int16_t side, int16_t flag);
    // The entry's default side (>= 0) on success, -1 on failure.
    int16_t HitTest(int32_t x, int32_t y, int32_t* entry, int32_t* offset, int16_t* trailing,
                    int16_t* area, int16_t* edge) override;
    int16_t PositionToPoint(int32_t entry, int32_t offset, int16_t trailing, int16_t side,
                            int32_t* x, int32_t* y) override;
    void ResetState(int16_t flags, int16_t redraw) override;
    void SetCaret(int32_t entry, int32_t offset, int16_t trailing, int16_t side);
    uint16_t SetSelection(int32_t startEntry, int32_t startOffset, int16_t startSide,
                          int32_t endEntry, int32_t endOffset, int16_t endSide, int16_t redraw);
    void SelectToCaret(int32_t entry, int32_t offset, int16_t side, int16_t redraw);
    void SelectSentences(int32_t first, int32_t last, int16_t redraw);
    int16_t GetSelectedText(char* buffer, int16_t side);
    void ShowAlignment(int32_t entry, const AlignmentSpans* spans);
    int32_t GetAlignmentHighlight(int32_t* entry, AlignmentSpans* spans);
    const char* GetSideText(int32_t entry, int16_t side);
    int16_t ScrollCaretIntoView(const CaretPosition& at, int16_t force) override;
    void ScrollToSentence(int32_t entry);
    void ScrollLines(int16_t direction) override;
    void ScrollPages(int16_t direction);
    void OnLButtonDown(int32_t x, int32_t y, int16_t shift);
    void OnDrag(int32_t x, int32_t y);
    int16_t OnLButtonUp(int32_t x, int32_t y);
    void OnChar(unsigned char byte, uint16_t word, int16_t ctrl) override;

    // Paragraph boundaries: the start is the position after a line-break character
    // (or the document start), the end the next line-break character (or the end of
    // the last entry). -1 with (-1, 0) for an offset beyond the last entry.
    int16_t FindParagraph(int32_t entry, int32_t offset, int32_t* startEntry, int32_t* startOffset,
                          int32_t* endEntry, int32_t* endOffset);
    int16_t PreviousParagraph(int32_t startEntry, int32_t startOffset, int32_t* entry,
                              int32_t* offset);
    int16_t BuildParagraph(int32_t startEntry, int32_t startOffset, int32_t endEntry,
                           int32_t endOffset);
    int32_t ParagraphLines(int32_t entry, int32_t offset, int32_t* startEntry,
                           int32_t* startOffset);
    int16_t ParagraphOfPosition(int32_t entry, int32_t offset, int32_t* startEntry,
                                int32_t* startOffset);
    void FillLineTable(int32_t entry, int32_t offset, int32_t line);

    const std::vector<LineSlot>& lines() const { return lines_; }
    int16_t tabWidth() const { return tabWidth_; }
    int32_t alignmentEntry() const { return alignmentEntry_; }
    // The paragraph last built: its bytes and words (terminator included).
    int32_t paragraphLength() const { return paragraphLength_; }
    const char* paragraphText() const { return text_.data(); }
    const uint16_t* paragraphWords() const { return words_.data(); }

  private:
    int16_t DefaultSide(int32_t entry);
    int32_t SideLength(int32_t entry);
    bool IsBreakAt(int32_t entry, int32_t offset);
    int32_t EntryCount() const;
    // The paragraph around a slot, built and wrapped (cached during one operation).
    int32_t PrepareParagraph(int32_t startEntry, int32_t startOffset);
    bool NextSlot(const LineSlot& slot, LineSlot* next);
    bool PreviousSlot(const LineSlot& slot, LineSlot* previous);
    int32_t PageLineOf(int32_t y) const;
    void DrawLine(int32_t slot);
    void DrawText(int32_t y, int32_t from, int32_t to);
    // Whether byte i of the paragraph buffer is the separator between two entries.
    bool IsEntryBreak(int32_t i) const;
    // Paragraph index of a position in the built paragraph; -1 when outside it.
    int32_t IndexOf(int32_t startEntry, int32_t startOffset, int32_t entry, int32_t offset);
    void PositionOfIndex(int32_t startEntry, int32_t startOffset, int32_t index, int32_t* entry,
                         int32_t* offset);
    uint16_t ParagraphWord(int32_t entry, int32_t offset, uint16_t word, int16_t side,
                           uint16_t flags);
    uint16_t SeparatorWord(int32_t entry, int32_t offset);
    int16_t AddressMode() const override { return 0; }
    int16_t OffsetType() const override { return 0; }
    int32_t LastPosition() const override;
    int16_t SideAt(int32_t entry, int16_t side) override;
    int32_t SideLength(int32_t entry, int16_t side) override;
    void PageCaret(int16_t direction) override;
    // The paragraph is built afresh for every caret move.
    void MoveCaret(int16_t code, int16_t ctrl, int16_t shift) override;
    bool TabCaret(const CaretPosition& at, CaretPosition* next) override;
    bool LineStepPoint(int16_t code, const CaretPosition& at, int32_t* x, int32_t* y) override;
    bool DeletionClearsUndo() const override { return true; }
    bool InRange(int32_t entry, int32_t offset) const;
    bool InAlignmentSpan(int32_t entry, int32_t offset) const;
    void Invalidate() { builtValid_ = false; }
    void RepaintPage();

    ColumnPositionArray wrap_;
    std::vector<LineSlot> lines_;
    int16_t tabWidth_ = 4;
    int32_t mouseDownEntry_ = -1;
    int32_t alignmentEntry_ = 0;
    AlignmentSpans spans_;  // byte offsets
    int32_t paragraphLength_ = 0;
    // The paragraph built last, valid within one operation.
    bool builtValid_ = false;
    int32_t builtEntry_ = 0;
    int32_t builtOffset_ = 0;
    int32_t builtEndEntry_ = 0;
    int32_t builtEndOffset_ = 0;
    int32_t builtLines_ = 0;
};

}  // namespace tq
