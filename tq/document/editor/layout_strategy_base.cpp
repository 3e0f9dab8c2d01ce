#include "tq/document/editor/layout_strategy_base.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "tq/document/bilingual_document.h"
#include "tq/document/editor/line_painter.h"
#include "tq/document/editor/nedit2.h"

namespace tq {

int16_t LayoutStrategyBase::InitBase(NEdit2* editor) {
    if (editor == nullptr) return -1;
    editor_ = editor;
    document_ = editor->document();
    painter_ = editor->painter();
    try {
        text_.assign(kInitialBuffer, 0);
        words_.assign(kInitialBuffer, 0);
    } catch (const std::bad_alloc&) {
        return -1000;
    }
    caretShown = 1;
    return 0;
}

void LayoutStrategyBase::ReleaseBase() {
    text_.clear();
    words_.clear();
}

int16_t LayoutStrategyBase::ReserveBuffers(int32_t n) {
    if (n + 10 <= static_cast<int32_t>(text_.size())) return 0;
    try {
        text_.resize(static_cast<size_t>(n) + 256, 0);
        words_.resize(static_cast<size_t>(n) + 256, 0);
    } catch (const std::bad_alloc&) {
        return -1000;
    }
    return 0;
}

SideView LayoutStrategyBase::View(int32_t position, int16_t kind, int16_t mode) const {
    SideView view;
    if (document_ == nullptr) return view;
    view.text = document_->GetText(position, kind, mode);
    if (view.text == nullptr) return SideView{};
    view.words = document_->GetAttributes(position, kind, mode);
    if (view.words == nullptr) return SideView{};
    view.alignment = document_->GetAlignment(position, kind, mode);
    view.length = static_cast<int32_t>(std::strlen(view.text));
    return view;
}

int16_t LayoutStrategyBase::Direction() const {
    return document_ ? document_->direction() : kDirectionEJ;
}

int32_t LayoutStrategyBase::Margin() const {
    return editor_->margin();
}
int32_t LayoutStrategyBase::LineHeight() const {
    return painter_->lineHeight();
}
int32_t LayoutStrategyBase::CharWidth() const {
    return painter_->charWidth();
}
int32_t LayoutStrategyBase::ClientWidth() const {
    return editor_->textWidth();
}
int32_t LayoutStrategyBase::LinesPerPage() const {
    return editor_->linesPerPage();
}
void LayoutStrategyBase::Beep() const {
    editor_->ErrorBeep();
}

int16_t LayoutStrategyBase::CharBytes(const SideView& view, int32_t byte) {
    if (!view.valid() || byte < 0 || byte >= view.length) return 1;
    if ((view.words[byte] & kAttrClassMask) == kAttrLead && byte + 1 < view.length) return 2;
    return 1;
}

namespace {

// The width of the shown character at byte i, and its byte length.
int32_t CharWidthAt(LinePainter* painter, const SideView& view, int32_t i, int32_t* bytes) {
    *bytes = 1;
    switch (view.words[i] & kAttrClassMask) {
        case kAttrPrintable:
            return painter->TextWidth(view.text + i, 1);
        case kAttrLead:
            if (i + 1 < view.length) {
                *bytes = 2;
                return painter->TextWidth(view.text + i, 2);
            }
            return 0;
        case kAttrBlank:
            return painter->TextWidth(" ", 1);
        default:
            return 0;
    }
}

}  // namespace

int32_t LayoutStrategyBase::ShownWidth(const SideView& view, int32_t from, int32_t to) const {
    if (!view.valid()) return 0;
    to = std::min(to, view.length);
    int16_t took = painter_->BeginDraw();
    int32_t width = 0;
    for (int32_t i = std::max(from, 0); i < to;) {
        if (!view.Visible(i)) {
            ++i;
            continue;
        }
        int32_t bytes = 1;
        width += CharWidthAt(painter_, view, i, &bytes);
        i += bytes;
    }
    if (took == 1) painter_->EndDraw();
    return width;
}

bool LayoutStrategyBase::HitInLine(const SideView& view, int32_t from, int32_t to, int32_t x,
                                   int32_t* byte, int16_t* trailing) const {
    *byte = from;
    *trailing = 0;
    if (!view.valid()) return false;
    to = std::min(to, view.length);
    if (x < 0 || from >= to) return from < to;
    int16_t took = painter_->BeginDraw();
    int32_t width = 0;
    int32_t last = -1;
    int32_t lastBytes = 1;
    bool found = false;
    for (int32_t i = from; i < to;) {
        if (!view.Visible(i)) {
            ++i;
            continue;
        }
        int32_t bytes = 1;
        int32_t w = CharWidthAt(painter_, view, i, &bytes);
        uint16_t cls = view.words[i] & kAttrClassMask;
        bool counted = cls == kAttrPrintable || cls == kAttrLead || cls == kAttrBlank;
        if (counted) {
            if (width + w >= x) {
                *byte = i;
                *trailing = x - width < (w + 1) / 2 ? 0 : static_cast<int16_t>(bytes);
                found = true;
                break;
            }
            last = i;
            lastBytes = bytes;
        }
        width += w;
        i += bytes;
    }
    if (took == 1) painter_->EndDraw();
    if (!found && last >= 0) {
        *byte = last;
        *trailing = static_cast<int16_t>(lastBytes);
    }
    return last >= 0 || found;
}

int16_t LayoutStrategyBase::PointInLine(const SideView& view, int32_t start, int32_t end,
                                        int32_t byte, int16_t trailing, int32_t left, int32_t top,
                                        int32_t* x, int32_t* y) {
    int16_t result;
    if (byte == start && trailing == 0) {
        *x = left;
        result = kPointLineStart;
    } else if (byte == end && (trailing > 0 || byte >= view.length)) {
        *x = left + ShownWidth(view, start, end);
        result = kPointLineEnd;
    } else if (byte >= start && byte < end) {
        *x = left + ShownWidth(view, start, byte);
        result = kPointInside;
    } else {
        return kPointOffPage;
    }
    *y = top;
    return result;
}

void LayoutStrategyBase::DrawTextRuns(int32_t x, int32_t y, const SideView& view,
                                      const uint16_t* display, int32_t from, int32_t to,
                                      int16_t columnSide, int16_t painterSide, int16_t substitute,
                                      int16_t substituteColour, int32_t fillRight,
                                      int16_t highlight) {
    to = std::min(to, view.length);
    if (ReserveBuffers(std::max(to - from, 0) + 2) < 0) return;
    int32_t runLength = 0;
    uint16_t runWord = 0;
    auto flush = [&]() {
        if (runLength == 0) return;
        auto colour = static_cast<int16_t>(runWord & 0x7F);
        auto background = static_cast<int16_t>((runWord >> 7) & 0x0F);
        int16_t useSubstitute = 0;
        if (substitute &&
            ((columnSide == 0 && colour == 1) || (columnSide != 0 && colour != 5 && colour != 6))) {
            colour = substituteColour;
            useSubstitute = 1;
        }
        painter_->DrawRun(x, y, text_.data(), runLength, colour, background, useSubstitute,
                          painterSide);
        x += painter_->TextWidth(text_.data(), runLength);
        runLength = 0;
    };
    for (int32_t i = std::max(from, 0); i < to; ++i) {
        uint16_t word = display[i];
        if (!(word & kAttrVisible)) continue;
        uint16_t cls = word & kAttrClassMask;
        if (cls != kAttrPrintable && cls != kAttrLead && cls != kAttrBlank) continue;
        if (runLength > 0 && (word & 0x07FF) != (runWord & 0x07FF)) flush();
        if (runLength == 0) runWord = word;
        if (cls == kAttrLead) {
            text_[static_cast<size_t>(runLength++)] = view.text[i];
            if (i + 1 < to) text_[static_cast<size_t>(runLength++)] = view.text[++i];
        } else if (cls == kAttrBlank) {
            text_[static_cast<size_t>(runLength++)] = ' ';
        } else {
            text_[static_cast<size_t>(runLength++)] = view.text[i];
        }
    }
    flush();
    if (fillRight > x) {
        int16_t back = highlight == 1 ? 7 : highlight == 2 ? 6 : 0;
        painter_->FillBackground(x, y, fillRight - x, LineHeight(), back);
    }
}

void LayoutStrategyBase::CommitCaretMove(NEdit2* through, const CaretPosition& next, int16_t mode,
                                         int16_t shift) {
    through->SetCaret(next.sentence, next.offset, next.trailing, next.side, mode, shift);
    if (shift) {
        through->SelectFromAnchor(1);
    } else if (selection.type != 0) {
        through->ClearSelection(1);
    }
}

void LayoutStrategyBase::ShowCaretWith(
    int16_t show, const std::function<int16_t(int32_t*, int32_t*)>& locate) {
    if (!caretShown) return;
    if (show == 0) {
        painter_->PlaceCaret(0, 0, 0);
        return;
    }
    int32_t x = kHiddenCaret;
    int32_t y = kHiddenCaret;
    int16_t result = locate(&x, &y);
    if (result > 0 || result == kPointNoSentence) {
        x = kHiddenCaret;
        y = kHiddenCaret;
    }
    painter_->PlaceCaret(x, y, show);
}

int32_t LayoutStrategyBase::CopyShownRange(const SideView& view, int32_t from, int32_t to,
                                           char* buffer, bool fillersAsBlanks) {
    int32_t written = 0;
    int32_t visible = 0;
    if (view.valid()) {
        for (int32_t i = 0; i < view.length; ++i) {
            if (!view.Visible(i)) continue;
            uint16_t cls = view.words[i] & kAttrClassMask;
            bool counted =
                cls == kAttrPrintable || cls == kAttrLead || cls == kAttrTrail || cls == kAttrBlank;
            if (!counted) continue;
            int32_t offset = visible++;
            if (offset < from) continue;
            if (offset >= to) break;
            if (written > kSelectedTextLimit && cls != kAttrTrail) break;
            // A trail byte whose lead was not copied is dropped with it.
            if (cls == kAttrTrail && written == 0) continue;
            buffer[written++] = (cls == kAttrBlank && fillersAsBlanks) ? ' ' : view.text[i];
        }
    }
    buffer[written] = '\0';
    return written;
}

}  // namespace tq
