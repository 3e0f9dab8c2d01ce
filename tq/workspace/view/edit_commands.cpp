/*
 * Turns Edit menu command ids into calls on the view's current pane and its document. Dispatch
 * asks IsEnabled first and drops a command that is not offered; the handlers are public as well,
 * so they check their pointers again, though not the idle state. The pane is fetched afresh on
 * each call and never kept, so a pane swapped by the view is picked up at once. The one value that
 * outlives a command is the workspace's jumpTarget, which presets the next jump dialog.
 */
#include "tq/workspace/view/edit_commands.h"

#include "tq/document/bilingual_document.h"
#include "tq/workspace/base/view_pane.h"
#include "tq/workspace/view/wemble_view.h"
#include "tq/workspace/base/workspace_state.h"

namespace tq {

namespace {
constexpr int16_t kFindDialog = 1;
constexpr int16_t kReplaceDialog = 0;
constexpr int16_t kRememberedOptions = -1;
constexpr int16_t kSideAll = 13;
constexpr int16_t kSideJapaneseEnglish = 2;
constexpr int16_t kSideEnglishOutput = 15;
}  // namespace

EditCommands::EditCommands(CWembleView& view, JumpDialog jumpDialog)
    : view_(view), jumpDialog_(std::move(jumpDialog)) {}

bool EditCommands::IsEditCommand(int command) {
    switch (command) {
        case kCmdEditUndo:
        case kCmdEditCut:
        case kCmdEditCopy:
        case kCmdEditPaste:
        case kCmdEditSelectAll:
        case kCmdEditFind:
        case kCmdEditFindNext:
        case kCmdEditReplace:
        case kCmdEditJump:
            return true;
        default:
            return false;
    }
}

// Null both when the view has no pane and when its pane does not implement EditPane, so callers
// need just one test.
EditPane* EditCommands::Edit() {
    return dynamic_cast<EditPane*>(view_.pane());
}

bool EditCommands::Idle() {
    return view_.pane() != nullptr && Edit() != nullptr && view_.IsIdle();
}

// Finding is held back while the selection covers whole sentences: a type of 0x11 has bit 0x10 set
// and gives false.
bool EditCommands::FindOffered() {
    return Idle() && (Edit()->GetSelectionType() & kSelectionSentences) == 0;
}

bool EditCommands::IsEnabled(int command) {
    switch (command) {
        case kCmdEditUndo: {
            // Idle comes first because it also proves that the pane is not null before GetDocument
            // is called on it.
            BilingualDocument* document = Idle() ? view_.pane()->GetDocument() : nullptr;
            return document != nullptr && document->CanUndo();
        }
        case kCmdEditCut:
        case kCmdEditCopy:
            return Idle() && view_.pane()->GetSelectionKind() != 0;
        case kCmdEditPaste:
            return Idle() && Edit()->CanPaste();
        case kCmdEditSelectAll:
        case kCmdEditJump:
            return Idle();
        case kCmdEditFind:
        case kCmdEditReplace:
            return FindOffered();
        case kCmdEditFindNext:
            // Find next opens no dialog, so it needs a pattern left from an earlier search.
            return FindOffered() && !Edit()->RememberedPattern().IsEmpty();
        default:
            return false;
    }
}

void EditCommands::Dispatch(int command) {
    if (!IsEnabled(command)) return;
    switch (command) {
        case kCmdEditUndo:
            OnEditUndo();
            break;
        case kCmdEditCut:
            OnEditCut();
            break;
        case kCmdEditCopy:
            OnEditCopy();
            break;
        case kCmdEditPaste:
            OnEditPaste();
            break;
        case kCmdEditSelectAll:
            OnEditSelectAll();
            break;
        case kCmdEditFind:
            OnEditFind();
            break;
        case kCmdEditFindNext:
            OnEditFindNext();
            break;
        case kCmdEditReplace:
            OnEditReplace();
            break;
        case kCmdEditJump:
            OnEditJump();
            break;
        default:
            break;
    }
}

void EditCommands::OnEditUndo() {
    if (view_.pane() && view_.pane()->GetDocument()) view_.pane()->GetDocument()->Undo();
}

void EditCommands::OnEditCut() {
    if (EditPane* edit = Edit()) edit->Cut();
}

void EditCommands::OnEditCopy() {
    if (EditPane* edit = Edit()) edit->Copy();
}

void EditCommands::OnEditPaste() {
    if (EditPane* edit = Edit()) edit->Paste();
}

// The test for all three sides comes first, since such a selection would also pass both pair
// tests. 0x4013 holds all three and gives 13, 0x4012 holds English and output and gives 15. A
// single side, or Japanese with output (0x4011), has no value of its own and falls back to the
// caret's side.
int16_t EditCommands::SelectAllSide(int16_t caretSide, uint16_t selectionType) {
    if ((selectionType & kSelectionSentences) == 0) return caretSide;
    const bool japanese = selectionType & kSelectionJapanese;
    const bool english = selectionType & kSelectionEnglish;
    const bool output = selectionType & kSelectionOutput;
    if (japanese && english && output) return kSideAll;
    if (japanese && english) return kSideJapaneseEnglish;
    if (english && output) return kSideEnglishOutput;
    return caretSide;
}

void EditCommands::OnEditSelectAll() {
    EditPane* edit = Edit();
    if (!edit) return;
    int32_t sentence = 0;
    int32_t position = 0;
    int16_t side = 0;
    edit->GetCaretEnd(&sentence, &position, &side);
    side = SelectAllSide(side, edit->GetSelectionType());
    if (view_.pane()->GetSentenceCount() == 0) return;
    edit->SelectAll(side);
}

void EditCommands::OnEditFind() {
    if (EditPane* edit = Edit()) edit->ShowFindReplaceDialog(kFindDialog);
}

void EditCommands::OnEditFindNext() {
    if (EditPane* edit = Edit()) edit->FindString(kRememberedOptions, nullptr);
}

void EditCommands::OnEditReplace() {
    if (EditPane* edit = Edit()) edit->ShowFindReplaceDialog(kReplaceDialog);
}

// The lower bound is applied before the upper one. With a count of 5, 0 becomes 1 and 9 becomes 5;
// with a count of 0 the result is 0, which is no sentence, so callers rule out an empty document
// first.
int32_t EditCommands::ClampJumpTarget(int32_t target, int32_t count) {
    if (target < 1) target = 1;
    if (target > count) target = count;
    return target;
}

void EditCommands::OnEditJump() {
    EditPane* edit = Edit();
    if (!edit || !jumpDialog_) return;
    // A reference into the workspace, while the dialog edits a copy. Cancelling or an empty
    // document therefore leaves the remembered target as it was, and what gets remembered is the
    // clamped number.
    int32_t& kept = TheWorkspace().jumpTarget;
    int32_t number = kept;
    if (!jumpDialog_(&number)) return;
    ViewPane& pane = *view_.pane();
    const int32_t count = pane.GetSentenceCount();
    // An empty document has no sentence to go to.
    if (count < 1) return;
    kept = ClampJumpTarget(number, count);
    edit->ScrollTo(kept);
    pane.ClearSelection(1);
    int32_t sentence = 0;
    int32_t position = 0;
    int16_t side = 0;
    // Just the side is used from this call: the caret goes to position 0 of the target sentence
    // but stays on the side it was on.
    edit->GetCaretEnd(&sentence, &position, &side);
    pane.PutCaret(kept, 0, side);
}

}  // namespace tq
