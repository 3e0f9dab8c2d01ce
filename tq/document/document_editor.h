// What the document asks of the editor window that shows it. The editor implements
// this; the document never touches a window itself, so its logic runs without one
// (tests use a recording fake). Argument lists follow the editor's own operations.
#pragma once

#include <cstdint>

#include "platform/string_table.h"

namespace tq {

class DocumentEditor {
  public:
    virtual ~DocumentEditor() = default;

    virtual int16_t GetAddressMode() = 0;  // 1 sentence numbers, 0 entry numbers
    virtual int16_t GetCaretSide() = 0;
    virtual void SetCaret(int32_t position, int32_t offset, int32_t selection, int16_t side,
                          int16_t mode, int16_t flags) = 0;
    virtual void ResetCaret() = 0;
    virtual void ClearSelection(int16_t redraw) = 0;
    virtual void Redraw(int16_t a, int16_t b, int32_t c, int16_t reason, int16_t argument) = 0;
    virtual void RedrawSentence(int32_t position, int32_t offset, int16_t kind, int16_t a,
                                int16_t b) = 0;
    virtual void RedrawAll() = 0;
    virtual void SuspendRedraw(bool suspend) = 0;
    virtual void ClearCurrentSentence(int16_t redraw) = 0;
    virtual void NotifyDialog(int16_t what) = 0;
    virtual void SetDocModified() = 0;
    virtual void SetModifiedFlag(bool modified) = 0;
    virtual void ReloadColours() = 0;
    virtual void TakeFocus() = 0;
    virtual int16_t GetColourSlot(int16_t colourCode) = 0;
    // Message bar text by message id, and the error beep.
    virtual void ShowStatusMessage(int32_t messageId) = 0;
    virtual void ShowStatusText(const char* text) = 0;
    virtual void Beep() = 0;
    // Yes/No question by message text; true for Yes.
    virtual bool AskYesNo(const char* question) = 0;
    // After whole entries were deleted inside one text: a second editor linked to this
    // one puts its caret at the start of the deletion and tells its dialog.
    virtual void HandOffCaret(int32_t /*position*/, int32_t /*offset*/, int16_t /*side*/,
                              int16_t /*mode*/) {}
};

// Message ids the document reports through the editor.
inline constexpr int32_t kMsgPhraseDeleted = 40052;
inline constexpr int32_t kMsgNoPhraseHere = 40053;
inline constexpr int32_t kMsgUndoDone = 40060;
inline constexpr int32_t kMsgUndoFailed = 40064;
inline constexpr int32_t kMsgPhraseOverlaps = 40100;
inline constexpr int32_t kMsgPhraseDuplicate = 40101;
inline constexpr int32_t kMsgPhraseInsideNoTranslate = 40102;
inline constexpr int32_t kMsgPhraseRemoved = 40103;
inline constexpr int32_t kMsgTagPhraseRemoved = 40104;
inline constexpr int32_t kMsgTooManyPhrases = 40105;

// Registers the texts of the ids above into a string table (the process's table,
// once, with the second).
void RegisterDocumentMessageTexts(platform::StringTable& table);
void EnsureDocumentMessageTexts();

}  // namespace tq
