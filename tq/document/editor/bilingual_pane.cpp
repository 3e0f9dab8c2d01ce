// The bilingual pane: mouse and keys while the view is busy, the context menu, the
// phrase information of a click, and the commands forwarded to the view.
#include "tq/document/editor/bilingual_pane.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <string>

#include "platform/codepage.h"
#include "platform/string_table.h"
#include "tq/core/message_display.h"
#include "tq/document/bilingual_document.h"
#include "tq/document/editor/line_painter.h"

namespace tq {

namespace {

constexpr int32_t kMsgNoTranslate = 40040;
constexpr int32_t kMsgNounPhrase = 40041;
constexpr int32_t kMsgVerbPhrase = 40042;
constexpr int32_t kMsgAdverbPhrase = 40043;
constexpr int32_t kMsgAdjectivePhrase = 40044;
constexpr int32_t kMsgPostAdjectivePhrase = 40045;
constexpr int32_t kMsgPrepositionalPhrase = 40046;
constexpr int32_t kMsgAutomatic = 40047;
constexpr int32_t kMsgClause = 40054;

// The placeholders must match the arguments given in ShowPhraseInfo in order and type: number,
// level, type name and a closing string for the phrase line, a long and an int for the caret line.
constexpr platform::StringTableEntry kPaneTexts[] = {
    {kMsgSideSelected, "１文選択されました。"},
    {kMsgPhraseInfo, "フレーズ： 番号 = %d / レベル = %d / 種別 = %s%s"},
    {kMsgCaretPlace, "カレット位置： %ld 文目 / %d 文字目 / "},
    {kMsgNoTranslate, "翻訳しない"},
    {kMsgNounPhrase, "名詞句"},
    {kMsgVerbPhrase, "動詞句"},
    {kMsgAdverbPhrase, "副詞句"},
    {kMsgAdjectivePhrase, "形容詞句"},
    {kMsgPostAdjectivePhrase, "後置形容詞句"},
    {kMsgPrepositionalPhrase, "前置詞句"},
    {kMsgAutomatic, "自動判別"},
    {kMsgClause, "節"},
    {kMsgOldFileFailed, "旧翻訳ファイルの読み込み時に異常がありました。"},
    {kMsgExportOpenFailed, "ファイルが開けませんでした。"},
    {kMsgExported, "テキストへ保存しました。"},
};

// These literals are converted to Shift-JIS where they are used, because they are joined to
// message text in that encoding.
constexpr const char kLevelsOmitted[] = "レベル2以上は表示できません。\n";
constexpr const char kTargetSide[] = "訳文側";
constexpr const char kSourceSide[] = "原文側";
constexpr int kMarkBuffer = 40;

}  // namespace

// Each pane constructor calls this, so call_once keeps the table from being registered again for
// later panes, also when threads race.
void EnsurePaneMessageTexts() {
    static std::once_flag once;
    std::call_once(once, [] { platform::GetProcessStringTable().Register(kPaneTexts); });
}

// The same slot number means different types in the two code sets: 8 is a post-adjective phrase
// with English codes but a noun phrase otherwise. The second set has no entry for post-adjective,
// prepositional or clause. Unlisted slots fall back to automatic.
int32_t PhraseTypeMessageId(int16_t slot, bool englishCodes) {
    if (englishCodes) {
        switch (slot) {
            case 4:
                return kMsgNoTranslate;
            case 6:
                return kMsgNounPhrase;
            case 11:
                return kMsgVerbPhrase;
            case 9:
                return kMsgAdverbPhrase;
            case 7:
                return kMsgAdjectivePhrase;
            case 8:
                return kMsgPostAdjectivePhrase;
            case 10:
                return kMsgPrepositionalPhrase;
            case 12:
                return kMsgClause;
            default:
                return kMsgAutomatic;
        }
    }
    switch (slot) {
        case 12:
            return kMsgNoTranslate;
        case 8:
            return kMsgNounPhrase;
        case 9:
            return kMsgVerbPhrase;
        case 11:
            return kMsgAdverbPhrase;
        case 10:
            return kMsgAdjectivePhrase;
        default:
            return kMsgAutomatic;
    }
}

CBilingualPane::CBilingualPane(PaneView* view, EditorWorkspace* workspace)
    : NEdit2File(workspace), view_(view) {
    EnsurePaneMessageTexts();
}

// Sides 0 and 1 are accepted even without a document. Side 12 needs a document whose direction is
// not JE.
bool CBilingualPane::SideUsed(int16_t side) {
    if (side == 0 || side == 1) return true;
    return side == 12 && document() && document()->direction() != kDirectionJE;
}

// ---- Mouse ------------------------------------------------------------------------------

void CBilingualPane::OnLButtonDblClk(int32_t x, int32_t y) {
    if (Busy()) {
        ErrorBeep();
        return;
    }
    NEdit2File::OnLButtonDblClk(x, y);
    // Sentence selection by double-click needs address mode 1; in other modes the click goes
    // straight to the correspondence display.
    if (GetAddressMode() != 1) {
        if (view_) view_->OnShowCorrespondence(0);
        return;
    }
    if (x < GetTextLeft()) return;
    int32_t position = 0;
    int32_t offset = 0;
    int16_t area = 0;
    int16_t hit = HitTest(x, y, &position, &offset, &area);
    if (hit < 0 || position < 1) return;
    bool textSide = area == 0 || area == 1 || area == 12;
    // Outside the three text areas the length stays 0, which sends the click on to the
    // correspondence display below, as does a hit result of 1 or an empty side.
    int32_t length = textSide ? document()->GetCharCount(position, area, 1, 0) : 0;
    if (hit != 1 && textSide && length > 0) {
        SetSelection(position, 0, area, position, length, area, 0, 1);
        SetCaret(position, length, 0, area, 1, 0);
        ShowStatusMessage(kMsgSideSelected);
        return;
    }
    if (view_) view_->OnShowCorrespondence(0);
}

// Handles a click on a highlighted alignment span and returns true when it was used up;
// OnLButtonDown then skips its normal handling. False means nothing was changed and the click
// should go on as usual.
bool CBilingualPane::ClickInAlignment(int32_t x, int32_t y, bool shift) {
    if (!(GetSelectionType() & kSelAlignment) || view_ == nullptr) return false;
    int32_t position = 0;
    int32_t offset = 0;
    int16_t side = 0;
    if (HitTest(x, y, &position, &offset, &side) < 0) return false;
    int32_t sentence = 0;
    AlignmentSpans spans;
    AlignmentSpans second;
    GetAlignmentHighlight(&sentence, &spans, &second);
    // The highlight belongs to one sentence, so spans must not be compared with an offset in
    // another.
    if (sentence != position) return false;
    // The list of the clicked side: with the English side and the Japanese output
    // shown, side 1 reads the first list and side 12 the second.
    const AlignmentSpans* record = &spans;
    int part = 0;
    bool third = false;
    // With pair 0, side 12 reads part 1 and other sides part 0 of the first list. With another
    // pair, side 0 reads part 0 and side 1 part 1 of the first list, while side 12 reads part 1 of
    // the second.
    if (g_CorrespondencePair == 0) {
        part = side == 12 ? 1 : 0;
    } else if (side == 1) {
        part = 1;
    } else if (side == 12) {
        record = &second;
        part = 1;
        third = true;
    }
    for (int n = 0; n < record->Count(part); ++n) {
        int16_t start = 0;
        int16_t length = 0;
        if (!record->Span(part, n, &start, &length)) break;
        // The end is exclusive: a span starting at 4 with length 3 takes offsets 4 to 6, and 7
        // belongs to whatever follows.
        if (offset < start || offset >= start + length) continue;
        SetSelection(position, start, side, position, start + length, side, 0, 1);
        // Both lists were fetched into locals before SetSelection, so they can be shown again
        // after the selection has changed.
        ShowAlignment(position, &spans, side, &second, nullptr);
        bool ej = document()->direction() == kDirectionEJ;
        // Shift opens the part-of-speech change just for EJ documents or a hit in the second list;
        // elsewhere it is ignored and the translation change opens.
        if (shift && (ej || third)) {
            view_->OnChangePartOfSpeech();
        } else {
            view_->OnChangeTranslation();
        }
        return true;
    }
    return false;
}

// Shows the phrase marks at a place: one line in the status text normally, or a longer text when
// Ctrl is held and at least two marks overlap. With no mark the message bar is cleared, so an
// earlier phrase does not linger.
void CBilingualPane::ShowPhraseInfo(int32_t sentence, int32_t offset, int16_t side, bool ctrl) {
    int16_t slots[kMarkBuffer] = {};
    int16_t numbers[kMarkBuffer] = {};
    int16_t marks = document()->GetMarksAt(sentence, offset, side, 1, slots, numbers);
    if (marks <= 0) {
        SetMessageBarText("");
        return;
    }
    marks = std::min<int16_t>(marks, kMarkBuffer);
    bool halfLocked = (document()->GetSentenceFlags(sentence, 1) & kFlagHalfLocked) != 0;
    // Chooses which slot numbering PhraseTypeMessageId applies. A half-locked sentence is read
    // with English codes whatever the direction.
    bool english = document()->direction() == kDirectionEJ || halfLocked ||
                   (document()->direction() == kDirectionJEJ && side == 1);
    auto line = [&](int i) {
        CString name = LoadMessageText(static_cast<UINT>(PhraseTypeMessageId(slots[i], english)));
        // Levels count down the array: with three marks, index 2 is level 1 and index 0 is level
        // 3.
        return LoadMessageText(kMsgPhraseInfo, {MessageArg(static_cast<int>(numbers[i])),
                                                MessageArg(static_cast<int>(marks - i)),
                                                MessageArg(name), MessageArg("")});
    };
    if (marks == 1 || !ctrl) {
        ShowStatusText(line(marks - 1));
        return;
    }
    std::string text;
    if (marks >= 3) text = platform::Utf8ToSjis(kLevelsOmitted);
    // Starts at level 1 and stops after two lines. With four marks, indexes 3 and 2 are shown as
    // levels 1 and 2.
    for (int i = marks - 1, shown = 0; i >= 0 && shown < 2; --i, ++shown) {
        text += line(i).str();
        text += "\n";
    }
    text += LoadMessageText(kMsgCaretPlace, {MessageArg(static_cast<long>(sentence)),
                                             MessageArg(static_cast<int>(offset))})
                .str();
    // Side 1 of an EJ document gets no side label. Otherwise side 12, and side 1 in JE, are
    // labelled as the target and the rest as the source.
    if (!(document()->direction() == kDirectionEJ && side == 1)) {
        bool target = side == 12 || (document()->direction() == kDirectionJE && side == 1);
        text += platform::Utf8ToSjis(target ? kTargetSide : kSourceSide);
    }
    // The text goes in as an argument, so a percent sign inside it is not taken for a format.
    ShowInfoText("%s", text.c_str());
}

void CBilingualPane::OnLButtonDown(int32_t x, int32_t y, bool shift) {
    if (Busy()) {
        ErrorBeep();
        return;
    }
    // Must come before the base class handler, because it depends on the alignment selection still
    // being in place.
    if (ClickInAlignment(x, y, shift)) return;
    NEdit2File::OnLButtonDown(x, y, shift);
    if (GetAddressMode() != 1) {
        SetMessageBarText("");
        return;
    }
    int32_t position = 0;
    int32_t offset = 0;
    int16_t side = 0;
    // Phrase marks are looked up just for a real sentence and a text side in use; elsewhere the
    // old message is cleared. Since HitTest runs after the base handler, it sees any scrolling or
    // layout change made there.
    if (HitTest(x, y, &position, &offset, &side) < 0 || position < 1 || !SideUsed(side) ||
        !(side == 0 || side == 1 || side == 12)) {
        SetMessageBarText("");
        return;
    }
    bool ctrl = window() != nullptr && window()->IsCtrlDown();
    ShowPhraseInfo(position, offset, side, ctrl);
}

void CBilingualPane::OnLButtonUp(int32_t x, int32_t y) {
    if (Busy()) return;
    NEdit2File::OnLButtonUp(x, y);
    // Tested after the base class has finished the click, so it sees the final selection. A
    // whole-sentence selection starts the translation at once.
    if (GetSelectionType() == kSelWhole && view_) view_->OnTranslateSentence();
}

// While the view is busy, keys are swallowed by returning true, so none can edit the text; Escape
// also asks the view to stop the translation.
bool CBilingualPane::OnKeyDown(int32_t virtualKey) {
    if (Busy()) {
        if (virtualKey == kVkEscape && view_) view_->OnTranslateStop();
        return true;
    }
    // The menu key has no mouse point, so the caret's place is turned into one and its side
    // decides the menu.
    if (virtualKey == kVkApps) {
        const CaretPosition at = Caret();
        int32_t x = 0;
        int32_t y = 0;
        PositionToPoint(at.sentence, at.offset + at.trailing, at.side, &x, &y);
        ShowContextMenu(x, y, at.side);
        return true;
    }
    return NEdit2File::OnKeyDown(virtualKey);
}

bool CBilingualPane::OnChar(unsigned char byte) {
    if (Busy()) {
        ErrorBeep();
        return true;
    }
    bool taken = NEdit2File::OnChar(byte);
    // Comes after the base class has processed the tab, so the header is drawn from the resulting
    // state.
    if (byte == '\t' && Variant() == kLayoutSentenceTable && painter()) painter()->DrawHeader();
    if (byte == '\t' && view_) view_->OnNotifyNothing();
    return taken;
}

// Prepares the selection for the menu opened on button up. A click inside the selection keeps it,
// so the commands can act on it; a click elsewhere clears it and moves the caret there.
void CBilingualPane::OnRButtonDown(int32_t x, int32_t y) {
    if (Busy()) {
        ErrorBeep();
        return;
    }
    int32_t position = 0;
    int32_t offset = 0;
    int16_t side = 0;
    if (HitTest(x, y, &position, &offset, &side) < 0 || position < 1) return;
    const SelectionRange sel = Selection();
    // Both ends are inclusive, and the selection must start and end on the clicked side. For one
    // running from sentence 3, offset 5 to sentence 4, offset 2, a click at 3/7 is inside and one
    // at 4/3 is outside.
    bool inside =
        sel.type != 0 && sel.startSide == side && sel.endSide == side &&
        (sel.startSentence < position ||
         (sel.startSentence == position && sel.startOffset <= offset)) &&
        (position < sel.endSentence || (position == sel.endSentence && offset <= sel.endOffset));
    if (!inside) ClearSelection(1);
    if (side == 0 || side == 1 || side == 12) {
        SetCaret(position, offset, 0, side, GetAddressMode(), inside ? 1 : 0);
    }
}

void CBilingualPane::OnRButtonUp(int32_t x, int32_t y) {
    if (Busy()) return;
    int32_t position = 0;
    int32_t offset = 0;
    int16_t side = 0;
    if (HitTest(x, y, &position, &offset, &side) < 0) return;
    ShowContextMenu(x, y, side);
}

// Returns an empty menu for an unused side or a missing document, which ShowContextMenu takes as
// nothing to show. Otherwise it starts from the full resource and removes or disables what does
// not fit.
PaneMenu CBilingualPane::BuildContextMenu(int16_t side) {
    PaneMenu menu;
    if (!SideUsed(side) || document() == nullptr) return menu;
    menu = PaneMenu::Resource146();
    if (view_) {
        view_->GetPhraseSide(menu.Popup(kPhraseKindPopup), menu.Popup(kPhraseChangePopup), side);
    }
    int16_t direction = document()->direction();
    // The three tests leave the one correspondence command that matches the document's direction.
    if (direction != kDirectionEJ) menu.Remove(kCmdCorrespondenceEJ);
    if (direction != kDirectionJE) menu.Remove(kCmdCorrespondenceJE);
    if (direction != kDirectionJEJ) menu.Remove(kCmdCorrespondenceJEJ);
    int16_t kind = GetSelectionKind();
    uint16_t type = GetSelectionType();
    if (kind == 2) {
        menu.Enable(kCmdCorrespondenceJEJ, false);
        menu.Enable(kCmdChangeTranslation, false);
    }
    if (kind == 0) {
        menu.Enable(kCmdEditCut, false);
        menu.Enable(kCmdEditCopy, false);
    }
    if (!CanPaste()) menu.Enable(kCmdEditPaste, false);
    // The two checks are independent: argument 1 governs the commands that mark a phrase, argument
    // 0 those that change or release one.
    if (!CanMarkPhrase(1)) {
        for (int32_t id : {kCmdPhraseNoTranslate, kCmdPhraseNoun, kCmdPhraseVerb,
                           kCmdPhraseAdjective, kCmdPhraseAdverb, kCmdPhrasePostAdjective,
                           kCmdPhrasePreposition, kCmdPhraseClause, kCmdPhraseSpecify}) {
            menu.Enable(id, false);
        }
    }
    if (!CanMarkPhrase(0)) {
        for (int32_t id :
             {kCmdChangeNoTranslate, kCmdChangeNoun, kCmdChangeVerb, kCmdChangeAdjective,
              kCmdChangeAdverb, kCmdChangePostAdjective, kCmdChangePreposition, kCmdChangeAuto,
              kCmdChangeClause, kCmdPhraseRelease}) {
            menu.Enable(id, false);
        }
    }
    // An alignment selection keeps the dictionary commands available even on side 12 or with
    // selection kind 2.
    if ((side == 12 || kind == 2) && type != kSelAlignment) {
        menu.Enable(kCmdDictionaryLookup, false);
        menu.Enable(kCmdDictionaryRegister, false);
    }
    return menu;
}

void CBilingualPane::ShowContextMenu(int32_t x, int32_t y, int16_t side) {
    PaneMenu menu = BuildContextMenu(side);
    if (menu.items.empty() || window() == nullptr) return;
    window()->SetFocus();
    int32_t chosen = window()->ShowPopupMenu(menu, x, y);
    // A result of 0 means nothing was chosen. Other ids take the same route as any command, base
    // class first.
    if (chosen != 0) OnCommand(chosen);
}

// Scrolls one line at a time, upwards for a positive delta. A delta of 240 gives 2 notches, hence
// 5 lines, 11 with Ctrl and 14 with Ctrl and Shift. Shift alone makes no difference, and a delta
// below 120 still moves the 3 base lines.
void CBilingualPane::OnMouseWheel(int32_t delta, bool ctrl, bool shift) {
    int32_t notches = std::abs(delta / 120);
    int32_t lines = notches + (ctrl ? (shift ? 12 : 9) : 3);
    for (int32_t i = 0; i < lines; ++i) ScrollLines(delta > 0 ? -1 : 1);
}

void CBilingualPane::OnVScroll(int16_t code, int32_t thumbPosition) {
    // Ignored without the beep that OnHScroll gives.
    if (Busy()) return;
    NEdit2File::OnVScroll(code, thumbPosition);
}

void CBilingualPane::OnHScroll() {
    if (Busy()) {
        ErrorBeep();
        return;
    }
    NEdit2File::OnHScroll();
}

// Offers the command to the base class first, so an id handled there does not reach the view. The
// view may be null, in which case the command is reported as not handled.
bool CBilingualPane::OnCommand(int32_t id) {
    if (NEdit2File::OnCommand(id)) return true;
    if (view_ == nullptr) return false;
    switch (id) {
        case kCmdEditCut:
            view_->OnEditCut();
            break;
        case kCmdEditCopy:
            view_->OnEditCopy();
            break;
        case kCmdEditPaste:
            view_->OnEditPaste();
            break;
        case kCmdPhraseSpecify:
            view_->OnPhraseSpecify();
            break;
        case kCmdPhraseNoTranslate:
            view_->OnPhraseNoTranslate();
            break;
        case kCmdPhraseNoun:
            view_->OnPhraseNoun();
            break;
        case kCmdPhraseVerb:
            view_->OnPhraseVerb();
            break;
        case kCmdPhraseAdjective:
            view_->OnPhraseAdjective();
            break;
        case kCmdPhraseAdverb:
            view_->OnPhraseAdverb();
            break;
        case kCmdPhrasePostAdjective:
            view_->OnPhrasePostAdjective();
            break;
        case kCmdPhrasePreposition:
            view_->OnPhrasePreposition();
            break;
        case kCmdPhraseClause:
            view_->OnPhraseClause();
            break;
        case kCmdChangeNoTranslate:
            view_->OnChangePhraseNoTranslate();
            break;
        case kCmdChangeNoun:
            view_->OnChangePhraseNoun();
            break;
        case kCmdChangeVerb:
            view_->OnChangePhraseVerb();
            break;
        case kCmdChangeAdjective:
            view_->OnChangePhraseAdjective();
            break;
        case kCmdChangeAdverb:
            view_->OnChangePhraseAdverb();
            break;
        case kCmdChangePostAdjective:
            view_->OnChangePhrasePostAdjective();
            break;
        case kCmdChangePreposition:
            view_->OnChangePhrasePreposition();
            break;
        case kCmdChangeClause:
            view_->OnChangePhraseClause();
            break;
        case kCmdChangeAuto:
            view_->OnChangePhraseAuto();
            break;
        case kCmdPhraseRelease:
            view_->OnPhraseRelease();
            break;
        // The three directions share one handler, which tells them apart by the id; the
        // double-click path passes 0 instead.
        case kCmdCorrespondenceEJ:
        case kCmdCorrespondenceJE:
        case kCmdCorrespondenceJEJ:
            view_->OnShowCorrespondence(id);
            break;
        case kCmdChangeTranslation:
            view_->OnChangeTranslation();
            break;
        case kCmdDictionaryLookup:
            view_->OnDictionaryLookup();
            break;
        case kCmdDictionaryRegister:
            view_->OnDictionaryRegister();
            break;
        default:
            // False tells the caller that the id is unknown here, so a new menu command needs its
            // own case above.
            return false;
    }
    return true;
}

}  // namespace tq
