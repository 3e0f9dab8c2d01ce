// NEdit2: the editor that shows and edits one bilingual document. It holds no layout
// itself: it owns up to three layout strategies (sentence table, running text, one
// sentence in a dialog) chosen by bits 0-3 of its layout word, a LinePainter over the
// document's AttributePalette, the caret state, the auto-scroll timer, the find and
// replace dialogs and the header's direction list. Every window message and every
// caret, selection and redraw request goes to the active strategy, and most are
// repeated along the chain of linked editors that show the same document.
//
// The logic never touches a window system: it draws through the painter's Surface
// and asks its EditorWindow for the caret, capture, timer, cursor and scroll bar. The
// window's message handlers are the On... members, which the window forwards to.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/cstring.h"
#include "tq/core/display_types.h"
#include "tq/document/attribute_palette.h"
#include "tq/document/clipboard_exchange.h"
#include "tq/document/document_editor.h"
#include "tq/document/editor/editor_window.h"
#include "tq/document/editor/editor_workspace.h"
#include "tq/document/editor/layout_types.h"

namespace tq {

class AttributePalette;
class BilingualDocument;
class LayoutStrategy1;
class LayoutStrategy2;
class LayoutStrategy3;
class LinePainter;

// Layout word bits.
inline constexpr int16_t kLayoutVariantMask = 0x000F;
inline constexpr int16_t kLayoutSentenceTable = 0;
inline constexpr int16_t kLayoutRunningText = 1;
inline constexpr int16_t kLayoutDialog = 2;
inline constexpr int16_t kLayoutRedrawSuspended = 0x10;
inline constexpr int16_t kLayoutOwnsDocument = 0x1000;

// Search options of FindString.
inline constexpr int16_t kSearchReplace = 0x1;
inline constexpr int16_t kSearchDown = 0x2;
inline constexpr int16_t kSearchMatchCase = 0x4;
inline constexpr int16_t kSearchRegex = 0x10;

// Bit of SetCaret's addressing word: the position is already an entry number although
// the offset is still a visible offset.
inline constexpr int16_t kAddressEntryBit = 0x1000;

// Commands the editor sends its parent dialog.
inline constexpr int32_t kCmdDialogOk = 1;
inline constexpr int32_t kCmdDialogCancel = 2;
inline constexpr int32_t kCmdDialogTranslate = 5;
inline constexpr int32_t kCmdDialogSentenceChanged = 6;
inline constexpr int32_t kCmdDialogCaretMoved = 7;

inline constexpr int32_t kAutoScrollTimer = 1;
inline constexpr int32_t kAutoScrollMilliseconds = 100;
inline constexpr int32_t kDirectionListId = 100;
inline constexpr int32_t kSelectedTextBytes = 256;

// The process-wide state of typed double-byte characters: a lead byte typed into one
// editor makes the next character of any editor its trail byte.
struct EditorInputState {
    bool pendingLeadByte = false;
    void Reset() { *this = EditorInputState(); }
};
EditorInputState& GetEditorInputState();

// The palette's system colours as the window shows them.
PaletteSystemColours SystemPaletteColours(EditorWindow* window);

class NEdit2 : public DocumentEditor {
  public:
    explicit NEdit2(EditorWorkspace* workspace = nullptr);
    ~NEdit2() override;
    NEdit2(const NEdit2&) = delete;
    NEdit2& operator=(const NEdit2&) = delete;

    // 0 or a negative code; -1 without a window. The last three arguments open the
    // editor's own document when none is given.
    int16_t Create(EditorWindow* window, int16_t layoutWord, BilingualDocument* document,
                   int32_t margin, const char* programFolder, const char* workFolder,
                   int32_t documentNumber);
    // Releases the strategies, the painter and an owned document; the window calls it
    // when it goes away (the destructor does it too).
    void Destroy();

    // ---- Window messages (the window forwards them) ----
    virtual void OnPaint();
    // A paint of the rows from y `top` to y `bottom` only (what the window marked).
    void OnPaintBand(int32_t top, int32_t bottom);
    virtual void OnVScroll(int16_t code, int32_t thumbPosition);
    virtual void OnHScroll();
    virtual void OnLButtonDblClk(int32_t x, int32_t y);
    virtual void OnKillFocus();
    virtual void OnSetFocus();
    // True when the key was taken (else the window's default handling runs).
    virtual bool OnKeyDown(int32_t virtualKey);
    virtual bool OnChar(unsigned char byte);
    virtual void OnLButtonDown(int32_t x, int32_t y, bool shift);
    virtual void OnLButtonUp(int32_t x, int32_t y);
    virtual void OnMouseMove(int32_t x, int32_t y, bool leftButtonDown);
    virtual void OnTimer(int32_t id);
    virtual void OnSetCursor(bool inClientArea);
    // The right button and the wheel: nothing, and three lines a notch (the bilingual
    // pane has its own).
    virtual void OnRButtonDown(int32_t x, int32_t y);
    virtual void OnRButtonUp(int32_t x, int32_t y);
    virtual void OnMouseWheel(int32_t delta, bool ctrl, bool shift);
    // Commands posted to the editor (57673-57675).
    virtual bool OnCommand(int32_t id);
    // A key before it is dispatched: a dialog editor's Enter, Esc and Ctrl shortcuts.
    bool PreTranslateKeyDown(int32_t virtualKey);
    // The window's client area changed size (width includes no scroll bar).
    void OnSize(int32_t width, int32_t height);

    // ---- Layout and links ----
    int16_t GetAddressMode() override;
    void SetLayoutMode(int16_t layoutWord);
    void ToggleLayoutMode();
    void RecalcLayout(int16_t move);
    void SetLayoutRect(int32_t x, int32_t y, int32_t width, int32_t height, int16_t move);
    int32_t GetTextLeft();
    void SetOrigin(int32_t top, int32_t left);
    int16_t AttachSentence(int32_t sentence, int16_t mode);
    int16_t GetAttachedSentence(int32_t* sentence, int16_t* mode);
    void SetLinkedEditor(NEdit2* editor) { linked_ = editor; }
    void SetMainEditor(NEdit2* editor) { main_ = editor; }
    NEdit2* linkedEditor() const { return linked_; }
    NEdit2* mainEditor() const { return main_; }

    // ---- Caret and anchor ----
    void GetCaret(int32_t* position, int32_t* offset, int16_t* trailing, int16_t* side);
    // The active strategy's caret (zeros without one).
    CaretPosition Caret();
    int16_t GetCaretSide() override;
    // (position, offset, trailing, side, addressing word, extend); chained.
    void SetCaret(int32_t position, int32_t offset, int32_t trailing, int16_t side,
                  int16_t addressing, int16_t extend) override;
    void SetCaretAt(int32_t position, int32_t offset, int16_t kind);
    void MoveCaret(int32_t position, int32_t offset, int16_t side, int16_t force);
    int16_t UpdateCaret();
    void ResetCaret(int16_t redraw);
    void EnableCaret(int16_t mode);
    void SetAnchor(const CaretPosition& caret);
    void SelectFromAnchor(int16_t redraw);
    int16_t HitTest(int32_t x, int32_t y, int32_t* position, int32_t* offset, int16_t* area);
    int16_t PositionToPoint(int32_t position, int32_t offset, int16_t side, int32_t* x, int32_t* y);
    int32_t FindWordBoundary(int32_t position, int32_t offset, int16_t side, uint16_t flags);
    void GetCaretEnd(int32_t* position, int32_t* offset, int16_t* kind);

    // ---- Scrolling ----
    void ScrollTo(int32_t position);
    void ScrollLines(int16_t direction);
    void ScrollPages(int16_t direction);
    void UpdateScrollBar(int32_t count, int32_t position);

    // ---- Selection ----
    int16_t GetSelection(int32_t* startPosition, int32_t* startOffset, int16_t* startSide,
                         int32_t* endPosition, int32_t* endOffset, int16_t* endSide);
    int16_t GetSelectionSentences(int32_t* start, int32_t* end, int16_t mode);
    // The active strategy's selection record (a dialog's ends in its shown sentence).
    SelectionRange Selection();
    int16_t SetSelection(int32_t startPosition, int32_t startOffset, int16_t startSide,
                         int32_t endPosition, int32_t endOffset, int16_t endSide, int16_t caretEnd,
                         int16_t mode);
    void SelectSentences(int32_t first, int32_t last, int16_t redraw);
    void ExtendSelectionEnd();
    void SetActiveSentence(int32_t sentence);
    void ClearSelection(int16_t redraw) override;
    uint16_t SelectAll(int16_t side);
    uint16_t GetSelectionType();
    int16_t GetSelectionKind();
    int16_t GetSelectedText(char* buffer, int16_t side);
    int32_t ReplaceSelection(const char* text);

    // ---- Redrawing ----
    void Redraw(int16_t rebuild, int16_t first, int32_t last, int16_t selector,
                int16_t flag) override;
    void RedrawSentence(int32_t position, int32_t offset, int16_t side, int16_t flag,
                        int16_t redraw) override;
    void RedrawSentenceLine(int32_t sentence);
    void RedrawSentenceRange(int32_t first, int32_t count);
    void RedrawAll() override { Redraw(1, 1, -1, kColumnAll, 1); }
    // Redraw of this editor only (not the chain), when its redraw is not suspended.
    void RedrawSelf(int16_t rebuild, int16_t first, int32_t last, int16_t selector, int16_t flag);
    // The window moves the rows from y `top` to y `bottom` by `dy` (a scrolled page);
    // false when it cannot or this editor does not redraw now.
    bool ScrollRows(int32_t top, int32_t bottom, int32_t dy);
    void SuspendRedraw();
    void ResumeRedraw();
    void SuspendRedraw(bool suspend) override {
        if (suspend) {
            SuspendRedraw();
        } else {
            ResumeRedraw();
        }
    }

    // ---- Current sentence of a translation run ----
    void SetCurrentSentence(int32_t sentence);
    void ClearCurrentSentence(int16_t redraw) override;
    int32_t GetCurrentSentence();

    // ---- Marks, phrases and alignment ----
    void ShowAlignment(int32_t sentence, const AlignmentSpans* spans, int16_t side,
                       const AlignmentSpans* second, const int16_t* phraseRange);
    int32_t GetAlignmentHighlight(int32_t* sentence, AlignmentSpans* spans, AlignmentSpans* second);
    int16_t IsCaretInMark();
    int16_t CanMarkPhrase(int16_t type);
    int16_t MarkPhrase(int16_t type);
    int16_t SetMarkType(int16_t type);
    int16_t RemoveMark();
    void InsertLineBreak();
    int16_t PreparePhraseMarks(int32_t position, int16_t kind, int16_t* spans, int16_t flag);

    // ---- Text access and document status ----
    const char* GetLineText(int32_t sentence, int16_t side);
    const char* GetPaneText(int32_t entry, int16_t side);
    void SetDocModified() override;
    void ClearDocModified();
    void SetModifiedFlag(bool modified) override;
    void NotifyDialog(int16_t flag) override;
    bool IsDocumentEmpty();
    int32_t GetSentenceTextLength(int32_t position, int16_t kind, int16_t type);
    int32_t GetSentenceFlags(int32_t position);
    int16_t SetSentenceFlags(int32_t position, uint16_t flags, int16_t undoable);
    int16_t GetSentenceHint(int32_t position);
    int16_t SetSentenceHint(int32_t position, int16_t hint, int16_t undoable);
    int32_t GetSentenceCount();
    int16_t CanPaste();
    void ShowWaitCursor(int16_t on);
    uint16_t GetImporterKind();
    const char* GetImporterName();
    int32_t GetTextLength(int16_t kind, int32_t count);
    int32_t GetText(int32_t length, char* buffer, int16_t kind, int32_t count);

    // ---- Colours and fonts ----
    int16_t GetColourSlot(int16_t code) override;
    void ReloadColours() override;
    void ResetColourCodes(int16_t mode);
    int16_t SetAttributeColour(int16_t flag, int16_t code, COLORREF colour);
    void SetBackgroundColour(int16_t index, COLORREF colour);
    void SetAlternateColour(int16_t index, COLORREF colour);
    void SetMarkerColour(COLORREF colour);
    COLORREF GetDefaultColour(int16_t code);
    COLORREF GetDefaultBackgroundColour(int16_t index);
    COLORREF GetDefaultAlternateColour(int16_t index);
    COLORREF GetDefaultMarkerColour();
    COLORREF GetBackTranslationColour();
    void ReloadSystemColours();
    void SetFont(const LogFont& font);

    // ---- Find and replace ----
    void ShowFindDialog(int16_t find);
    int32_t FindString(int16_t options, const char* pattern, const char* replacement);
    int32_t ReplaceNext(int16_t options);
    void OnFindDialogNext();
    void OnReplaceDialogCommand();
    void OnCloseFindDialogs();
    bool TranslateDialogKeys(int32_t virtualKey);

    // ---- Seams of the document ----
    void ResetCaret() override { ResetCaret(1); }
    void TakeFocus() override;
    void ShowStatusMessage(int32_t messageId) override;
    void ShowStatusText(const char* text) override;
    void Beep() override { ErrorBeep(); }
    bool AskYesNo(const char* question) override;
    // The document's clipboard exchange (bound by the workspace; not owned). Dialog
    // keys and CanPaste use it.
    void SetClipboardExchange(ClipboardExchange* exchange) { clipboard_ = exchange; }
    ClipboardExchange* clipboardExchange() const { return clipboard_; }
    // The editor as the clipboard exchange sees it.
    ClipboardEditor* clipboardEditor();
    // A second editor linked to this one shows the start of a deleted selection.
    void HandOffCaret(int32_t position, int32_t offset, int16_t side, int16_t mode) override;

    // ---- Helpers the strategies and the painter use ----
    void ErrorBeep();
    void SetMessageBarText(const char* text);
    EditorWindow* window() const { return window_; }
    EditorWorkspace* workspace() const { return workspace_; }
    BilingualDocument* document() const { return document_; }
    LinePainter* painter() const { return painter_.get(); }
    AttributePalette* palette() const;
    LayoutStrategy1* sentenceTable() const { return sentenceTable_.get(); }
    LayoutStrategy2* runningText() const { return runningText_.get(); }
    LayoutStrategy3* dialogStrategy() const { return dialog_.get(); }
    int16_t layoutWord() const { return layoutWord_; }
    int16_t Variant() const { return static_cast<int16_t>(layoutWord_ & kLayoutVariantMask); }
    bool HasStrategy() const;
    int32_t textWidth() const { return textWidth_; }
    int32_t textHeight() const { return textHeight_; }
    int32_t linesPerPage() const { return linesPerPage_; }
    int32_t margin() const { return margin_; }
    int16_t focus() const { return focus_; }
    bool IsVisible() const;
    bool redrawSuspended() const { return (layoutWord_ & kLayoutRedrawSuspended) != 0; }
    int32_t dialogKeysOff = 0;  // set by the one-sentence dialog of the workspace
    int16_t searchOptions() const { return searchOptions_; }
    const CString& findPattern() const { return findPattern_; }
    const CString& replacement() const { return replacement_; }
    int16_t findDialogKind() const { return findDialogKind_; }
    CFindDlg* findDialog() const { return findDialog_.get(); }
    CReplaceDlg* replaceDialog() const { return replaceDialog_.get(); }
    int32_t timerId() const { return timerId_; }
    Point lastMouse() const { return {lastMouseX_, lastMouseY_}; }
    ImageListBox* directionList() const { return directionList_; }

  protected:
    // Left edge of the header's direction button; the right end of the number column.
    int32_t DirectionButtonLeft() const;
    bool InDirectionButton(int32_t x, int32_t y) const;

  private:
    class ClipboardAdapter;
    // Calls fn with the strategy of the active variant; false without one (see
    // nedit2_strategies.h).
    template <typename Fn>
    bool WithStrategy(Fn&& fn);
    template <typename Fn>
    void ForVisibleChain(Fn fn);
    template <typename Fn>
    void ForWholeChain(Fn fn);
    // ResetState(flags, redraw) on every layout of every pane in the chain.
    void ResetChainState(int16_t flags, int16_t redraw);
    NEdit2* CurrentSentenceHolder();
    void SetCaretChain(int32_t position, int32_t offset, int32_t trailing, int16_t side,
                       int16_t addressing, int16_t extend);
    void RedrawOne(int16_t rebuild, int16_t first, int32_t last, int16_t selector, int16_t flag);
    void SetScrollInfoOf();
    int16_t SourceSideOfCaret();

    EditorWorkspace* workspace_;
    EditorWindow* window_ = nullptr;
    ImageListBox* directionList_ = nullptr;
    BilingualDocument* document_ = nullptr;
    std::unique_ptr<BilingualDocument> ownedDocument_;
    std::unique_ptr<LinePainter> painter_;
    std::unique_ptr<LayoutStrategy2> runningText_;
    std::unique_ptr<LayoutStrategy1> sentenceTable_;
    std::unique_ptr<LayoutStrategy3> dialog_;
    NEdit2* linked_ = nullptr;
    NEdit2* main_ = nullptr;
    int16_t focus_ = 0;
    int16_t layoutWord_ = 0;
    int32_t textWidth_ = 0;
    int32_t textHeight_ = 0;
    int32_t linesPerPage_ = 0;
    int32_t margin_ = 4;
    int32_t currentSentence_ = 0;
    int32_t suspendDepth_ = 0;
    int32_t timerId_ = 0;
    int32_t lastMouseX_ = -1;
    int32_t lastMouseY_ = -1;
    int16_t findDialogKind_ = -1;
    int16_t searchOptions_ = kSearchDown;
    CString findPattern_;
    CString replacement_;
    // Replacements made, so that replace-all knows whether it has a step to undo.
    int32_t replacements_ = 0;
    std::unique_ptr<CReplaceDlg> replaceDialog_;
    std::unique_ptr<CFindDlg> findDialog_;
    ClipboardExchange* clipboard_ = nullptr;
    std::unique_ptr<ClipboardAdapter> clipboardAdapter_;
};

}  // namespace tq
