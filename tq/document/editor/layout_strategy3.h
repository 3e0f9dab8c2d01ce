// Layout 2: one sentence of a document in side-by-side columns inside a dialog or a
// palette, scrolled by display lines of that sentence. The document may belong to
// another editor (the owner); caret and selection requests that every editor of the
// document must see go through the owner. The sentence is addressed in the mode that
// AttachSentence gives.
#pragma once

#include <array>
#include <cstdint>

#include "tq/document/editor/column_position_array.h"
#include "tq/document/editor/layout_strategy_base.h"

namespace tq {

class LayoutStrategy3 : public LayoutStrategyBase {
  public:
    int16_t Init(NEdit2* editor);
    void Release();
    void Relayout();
    void Redraw(int16_t rebuild, int32_t first, int32_t last, int16_t selector);
    void RedrawSentence(int32_t sentence, int32_t offset, int16_t side, int16_t flag);
    int16_t HitTest(int32_t x, int32_t y, int32_t* offset, int16_t* trailing, int16_t* area,
                    int16_t* edge);
    int16_t PositionToPoint(int32_t offset, int16_t trailing, int16_t side, int32_t* x, int32_t* y);
    int16_t PositionToPoint(int32_t sentence, int32_t offset, int16_t trailing, int16_t side,
                            int32_t* x, int32_t* y) override;
    int16_t HitTest(int32_t x, int32_t y, int32_t* sentence, int32_t* offset, int16_t* trailing,
                    int16_t* area, int16_t* edge) override;
    void ResetState(int16_t flags, int16_t redraw) override;
    // form 0: offset + trailing is a byte offset (turned into a visible offset).
    void SetCaret(int32_t offset, int16_t trailing, int16_t side, int16_t extend, int16_t form);
    uint16_t SetSelection(int32_t startOffset, int16_t startSide, int32_t endOffset,
                          int16_t endSide, int16_t redraw, int16_t form);
    void SelectToCaret(int32_t sentence, int32_t offset, int16_t side, int16_t redraw);
    void SelectSentences(int16_t redraw);
    int16_t GetSelectedText(char* buffer, int16_t side);
    void ShowAlignment(const AlignmentSpans* spans, int16_t side);
    void GetAlignmentHighlight(AlignmentSpans* spans) const;
    const char* GetSideText(int16_t side);
    int16_t ScrollCaretIntoView(int32_t offset, int16_t trailing, int16_t side);
    int16_t ScrollCaretIntoView(const CaretPosition& at, int16_t force) override;
    void ScrollToSentence(int32_t line);
    void ScrollLines(int16_t direction) override;
    void ScrollPages(int16_t direction);
    void OnLButtonDown(int32_t x, int32_t y, int16_t shift);
    void OnDrag(int32_t x, int32_t y);
    int16_t OnLButtonUp(int32_t x, int32_t y);
    // The dialog's own editing rules: no sentence is broken or joined here, and a
    // change of the sentence's flags is told to the dialog.
    void OnChar(unsigned char byte, uint16_t word, int16_t ctrl) override;
    int16_t OnKey(int16_t code, int16_t ctrl, int16_t shift) override;

    int16_t AttachSentence(int32_t sentence, int16_t mode);
    void SetFirstLine(int32_t line);
    int32_t FirstColumnWidth() const;
    int32_t ThirdColumnLeft() const;
    int32_t SentenceLineCount();

    int32_t shownSentence() const { return sentence_; }
    int16_t mode() const { return mode_; }
    int32_t firstLine() const { return firstLine_; }
    int32_t lineCount() const { return lineCount_; }
    void SetOrigin(int32_t top, int32_t left) {
        originTop_ = top;
        originLeft_ = left;
    }
    int32_t originTop() const { return originTop_; }
    int32_t originLeft() const { return originLeft_; }
    NEdit2* Owner() const override;

  private:
    static int SideIndex(int16_t side);
    bool SideShown(int16_t side) const;
    int32_t ColumnLeftOf(int16_t side) const;
    int32_t ColumnRightOf(int16_t side) const;
    int32_t WrapWidth(int16_t side) const;
    int16_t SideOfX(int32_t x) const;
    int16_t MovedSide(int16_t pressSide) const;
    int32_t LineRange(int16_t side, int32_t line, int32_t* start, int32_t* end) const;
    void DrawLine(int32_t pageLine, int16_t selector);
    void BuildDisplayAttributes(int16_t side, const SideView& view);
    int32_t ToVisible(int16_t side, int32_t byteOffset);
    int32_t ToByte(int16_t side, int32_t visibleOffset);
    // A position of the shown sentence as the owner takes it: an entry number with a
    // visible offset in entry addressing.
    int16_t OwnerMode() const override { return mode_ == 0 ? static_cast<int16_t>(0x1000) : 1; }
    int16_t AddressMode() const override { return mode_; }
    // Offsets here are always visible ones, in either addressing.
    int16_t OffsetType() const override { return mode_ == 1 ? 1 : 3; }
    int32_t FirstPosition() const override { return sentence_; }
    int32_t LastPosition() const override { return sentence_; }
    void PageCaret(int16_t direction) override;
    bool TabCaret(const CaretPosition& at, CaretPosition* next) override;
    bool LineStepPoint(int16_t code, const CaretPosition& at, int32_t* x, int32_t* y) override;
    void RepaintPage();
    bool LineOf(int32_t offset, int16_t trailing, int16_t side, int32_t* line);

    NEdit2* owner_ = nullptr;
    std::array<ColumnPositionArray, 3> wraps_;
    int32_t firstLine_ = 0;
    int32_t lineCount_ = 0;
    int32_t sentence_ = 0;
    int16_t mouseDownArea_ = -1;
    int16_t mode_ = 1;
    int32_t wrapWidth_ = 0;
    int32_t originLeft_ = 0;
    int32_t originTop_ = 0;
    AlignmentSpans spans_;
    bool sideMoved_ = false;
};

}  // namespace tq
