// The Edit menu of the translation view: undo, cut, copy, paste, select all, find,
// find next, replace and jump. Each command hands its work to the view's pane (the
// editor) and the document behind it, and is offered only while the view is idle.
// No window is touched here: the jump asks for its number through a callback.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/cstring.h"
#include "tq/document/editor/pane_menu.h"

namespace tq {

class CWembleView;
class ViewPane;

inline constexpr int kCmdEditUndo = 57643;
inline constexpr int kCmdEditSelectAll = 57642;
inline constexpr int kCmdEditFind = 32778;
inline constexpr int kCmdEditFindNext = 32783;
inline constexpr int kCmdEditReplace = 32781;
inline constexpr int kCmdEditJump = 32786;

// Bits of the selection type word the commands test.
inline constexpr uint16_t kSelectionJapanese = 0x1;
inline constexpr uint16_t kSelectionEnglish = 0x2;
inline constexpr uint16_t kSelectionSentences = 0x10;
inline constexpr uint16_t kSelectionOutput = 0x4000;

// What the edit commands use of the editor beyond the view's pane.
class EditPane {
  public:
    virtual ~EditPane() = default;
    virtual uint16_t GetSelectionType() = 0;
    // The caret's sentence, its position plus the caret selection's length, its side.
    virtual void GetCaretEnd(int32_t* sentence, int32_t* position, int16_t* side) = 0;
    virtual void SelectAll(int16_t side) = 0;
    virtual void ScrollTo(int32_t sentence) = 0;
    virtual bool CanPaste() = 0;
    virtual void Cut() = 0;
    virtual void Copy() = 0;
    virtual void Paste() = 0;
    // Options -1 and a null pattern: the remembered ones. Positive on a hit.
    virtual int32_t FindString(int16_t options, const char* pattern) = 0;
    virtual CString RememberedPattern() = 0;
    // 1 the find dialog, 0 the replace dialog.
    virtual void ShowFindReplaceDialog(int16_t find) = 0;
};

class EditCommands {
  public:
    // Runs the jump dialog preset with *number; true on OK with the number in it.
    using JumpDialog = std::function<bool(int32_t* number)>;

    EditCommands(CWembleView& view, JumpDialog jumpDialog);

    static bool IsEditCommand(int command);
    // Runs an edit command when it is offered.
    void Dispatch(int command);
    bool IsEnabled(int command);

    void OnEditUndo();
    void OnEditCut();
    void OnEditCopy();
    void OnEditPaste();
    void OnEditSelectAll();
    void OnEditFind();
    void OnEditFindNext();
    void OnEditReplace();
    void OnEditJump();

    // The side select all takes: the caret's, or over sentences the sides the
    // selection holds (13 all three, 2 Japanese and English, 15 English and output).
    static int16_t SelectAllSide(int16_t caretSide, uint16_t selectionType);
    // A jump target within 1 .. count.
    static int32_t ClampJumpTarget(int32_t target, int32_t count);

  private:
    EditPane* Edit();
    bool Idle();
    bool FindOffered();

    CWembleView& view_;
    JumpDialog jumpDialog_;
};

}  // namespace tq
