// The view's pane: a CBilingualPane (the bilingual editor NEdit2 with the pane's file
// operations) in an NEdit2Window inside the view's window, over the view's bilingual
// document with the import layer's importer. One object carries what the view asks of
// the pane and what the pane, the editor, the importer and the bilingual files ask of
// the workspace.
#include "tq/workspace/app/editor_pane.h"

#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/utils.h>

#include <cstring>
#include <memory>
#include <optional>

#include "platform/codepage.h"
#include "tq/core/app_settings.h"
#include "tq/core/transrv.h"
#include "tq/dictionary_ui/name_pool.h"
#include "tq/document/app_settings_file_blocks.h"
#include "tq/document/bilingual_document.h"
#include "tq/document/clipboard_exchange.h"
#include "tq/document/editor/bilingual_pane.h"
#include "tq/document/editor/line_painter.h"
#include "tq/document/editor/wx/nedit2_window.h"
#include "tq/import/document_importer.h"
#include "tq/import/exchange_import.h"
#include "tq/document/editor/wx/wx_surface.h"
#include "tq/workspace/view/dictionary_commands.h"
#include "tq/workspace/view/display_settings_apply.h"
#include "tq/workspace/view/edit_commands.h"
#include "tq/workspace/view/find_replace_dlg.h"
#include "tq/workspace/app/main_frame.h"
#include "tq/workspace/base/prompt_file_name.h"
#include "tq/workspace/base/span_words.h"
#include "tq/workspace/run/transrv_engine.h"
#include "tq/workspace/base/view_pane.h"
#include "tq/workspace/view/wemble_doc.h"
#include "tq/workspace/view/wemble_view.h"
#include "tq/workspace/word/word_commands.h"
#include "tq/workspace/base/workspace_ids.h"

namespace tq {

namespace {

// The editor's layout: the sentence table; margin of its text.
constexpr int16_t kViewLayout = kLayoutSentenceTable;
constexpr int32_t kViewMargin = 4;
constexpr int kPaneWindowId = wxID_ANY;

// Most calls are handed on to pane_, document_ or clipboard_, with types and argument order
// adapted on the way. These are set up by Create, so nearly every method relies on Create having
// succeeded; the few that can cope earlier test their pointer themselves.
class EditorPane : public ViewPane,
                   public PaneView,
                   public EditorWorkspace,
                   public EditPane,
                   public imports::ImportHost,
                   public BilingualFileServices,
                   public SettingsPalette {
  public:
    explicit EditorPane(CMainFrame& frame) : frame_(frame), fileBlocks_(TheSettings()) {}
    // Withdraws the palette only if this object registered it, so a pane whose Create failed
    // leaves the settings' palette as it was.
    ~EditorPane() override {
        if (palette_) TheSettings().SetPalette(nullptr);
    }

    // Opens the document and the editor's window; false when either fails.
    bool Create() {
        CAppSettings& settings = TheSettings();
        // The pane gets this object twice, once as its PaneView and once as its EditorWorkspace.
        auto pane = std::make_unique<CBilingualPane>(this, this);
        pane_ = pane.get();
        // Direction and importer are set before Open, so the document already has both when it is
        // opened.
        document_.SetTranslationDirection(static_cast<int16_t>(frame_.view().TranslationDirection()));
        document_.SetImporter(std::make_unique<imports::DocumentImporter>(this));
        // The document and the editor window are opened with the same number and the same two
        // folders; keep the two calls in step.
        int32_t number = frame_.view().engineClientId();
        if (document_.Open(pane_, kViewLayout, settings.programFolder, settings.workFolder, number) < 0)
            return false;
        // Ownership of the pane moves to the window here. The raw pane_ stays in use afterwards
        // and is good only as long as that window lives.
        window_ = new NEdit2Window(frame_.viewWindow(), kPaneWindowId, std::move(pane));
        if (window_->CreateEditor(kViewLayout, &document_, kViewMargin, settings.programFolder,
                                  settings.workFolder, number) < 0)
            return false;
        // The exchange is bound to both the document and the pane's editor, so it is made once
        // both are open, and only then does the pane learn of it.
        clipboard_ = std::make_unique<ClipboardExchange>();
        clipboard_->Bind(&document_, pane_->clipboardEditor());
        pane_->SetClipboardExchange(clipboard_.get());
        // A picture of the header's direction list is a direction command of the main
        // window.
        window_->SetDirectionChoice([this](int32_t index) {
            // The command ids of the directions must follow one another from kCmdDirectionEJ in
            // the order of the list's pictures: index 2 becomes kCmdDirectionEJ + 2. Any other
            // index is ignored.
            if (index >= 0 && index <= 2) frame_.PostFrameCommand(kCmdDirectionEJ + index);
        });
        // The settings' default colours and font are the editor's.
        settings.SetPalette(this);
        // Reached only when every step that can fail has passed. The palette methods ask pane_ for
        // their colours, so registering earlier could leave the settings with a palette that has
        // no pane behind it.
        palette_ = true;
        return true;
    }
    NEdit2Window* window() const { return window_; }

    // ---- ViewPane ----
    NEdit2File* Editor() override { return pane_; }
    BilingualDocument* GetDocument() override { return &document_; }
    int16_t GetAddressMode() override { return pane_->GetAddressMode(); }
    int32_t GetSentenceCount() override { return pane_->GetSentenceCount(); }
    // The pane reports a position and a trailing offset apart; the view gets their sum, so
    // position 4 with trailing 1 is returned as 5. The position is written through here, so it
    // must not be null.
    void GetCaret(int32_t* sentence, int32_t* position, int16_t* side) override {
        int16_t trailing = 0;
        pane_->GetCaret(sentence, position, &trailing, side);
        *position += trailing;
    }
    int16_t GetCaretSide() override { return pane_->GetCaretSide(); }
    // The view's interface has no address mode, so the pane's current one is filled in, as in the
    // other calls below that need it.
    int16_t GetSelectionSentences(int32_t* first, int32_t* last) override {
        return pane_->GetSelectionSentences(first, last, pane_->GetAddressMode());
    }
    void SelectSentences(int32_t first, int32_t last) override { pane_->SelectSentences(first, last, 1); }
    int16_t GetSelectionKind() override { return pane_->GetSelectionKind(); }
    void ExtendSelectionEnd() override { pane_->ExtendSelectionEnd(); }
    void ClearSelection(int16_t redraw) override { pane_->ClearSelection(redraw); }
    // The caret goes with the sentence under translation: the page follows the run.
    // Only scrolling to it (the editor's MoveCaret) let the next redraw scroll back to
    // the caret where the run began, twice a sentence, with the page drawn each time.
    int16_t MoveCaret(int32_t sentence, int32_t position, int16_t side) override {
        // Shares PutCaret, so both ways of moving the caret behave alike. The 0 is fixed and says
        // nothing about whether the sentence exists.
        PutCaret(sentence, position, side);
        return 0;
    }
    // Setting the caret and updating it are two calls on the pane; callers of this method get
    // both.
    void PutCaret(int32_t sentence, int32_t offset, int16_t side) override {
        pane_->SetCaret(sentence, offset, 0, side, pane_->GetAddressMode(), 0);
        pane_->UpdateCaret();
    }
    void SetActiveSentence(int32_t sentence) override { pane_->SetActiveSentence(sentence); }
    void SetCurrentSentence(int32_t sentence) override { pane_->SetCurrentSentence(sentence); }
    void ClearCurrentSentence(int16_t redraw) override { pane_->ClearCurrentSentence(redraw); }
    void RedrawSentence(int32_t sentence) override { pane_->RedrawSentenceLine(sentence); }
    void RedrawAll() override { pane_->RedrawAll(); }
    void SuspendRedraw(bool suspend) override { pane_->SuspendRedraw(suspend); }
    void SetPaintInterval(int milliseconds) override {
        // There is no window until Create has made one; an interval set before that is dropped,
        // not remembered.
        if (window_) window_->SetPaintInterval(milliseconds);
    }
    // The pane fills a plain word buffer, which is then converted into the view's
    // CorrespondenceArray. On a negative result the conversion is skipped and *out keeps its old
    // contents.
    int16_t PreparePhraseMarks(int32_t sentence, int16_t side, CorrespondenceArray* out,
                               int16_t normal) override {
        SpanWords words{};
        int16_t result = pane_->PreparePhraseMarks(sentence, side, words.data(), normal);
        if (result < 0) return result;
        FromSpanWords(words.data(), out);
        return result;
    }
    int32_t LoadTextWhole(const char* path) override { return pane_->LoadTextWhole(path, -1); }
    int32_t LoadBilingualSource(const char* path) override {
        return pane_->LoadBilingualSource(path, -1);
    }
    int32_t LoadBilingualTarget(const char* path) override {
        return pane_->LoadBilingualTarget(path, -1);
    }
    int32_t LoadMarkup512(const char* path, const char* catalogue) override {
        return pane_->LoadMarkup512(path, catalogue);
    }
    int32_t ReadBilingualFile(const char* path) override { return pane_->ReadBilingualFile(path); }
    // Goes to the import layer with the document, past the pane, which is why the pane is given no
    // exchange file reader of its own further down.
    int32_t ImportBilingualRecordFile(const char* path) override {
        return imports::ImportBilingualRecordFile(document_, path);
    }
    int32_t ImportTextRecords(const char* path) override {
        return imports::ImportTextRecords(document_, path);
    }
    int32_t SaveWorkCopy(const char* path) override { return pane_->ImportOldTranslationFile(path); }
    int32_t WriteBilingualFile(const char* path, int16_t quiet, int16_t side) override {
        return pane_->WriteBilingualFile(path, quiet, side);
    }
    int32_t SaveSectionedText(int16_t sides, const char* path, int32_t first, int32_t last) override {
        return pane_->SaveSectionedText(sides, path, first, last);
    }
    int32_t ExportText(const char* path, int16_t kind, int32_t first, int32_t last) override {
        return pane_->ExportText(path, kind, first, last);
    }
    const char* GetImporterName() override { return pane_->GetImporterName(); }
    int32_t PasteAtEnd(int16_t clearFirst, int option) override {
        return clipboard_->PasteAtEnd(clearFirst, static_cast<int16_t>(option));
    }
    void CopyAllToClipboard(int32_t count) override { clipboard_->CopyAll(count); }
    int32_t LoadTextAt(int32_t sentence, const char* data, int32_t length) override {
        return pane_->LoadText(sentence, data, length);
    }
    // Works in two passes: measure, then format into a buffer of that size. A measure of 1 or less
    // counts as no text. The string is then cut to what was really written, so a measure of 11
    // with 10 written gives 10 characters, and a failed second pass gives an empty string.
    std::string FormatAllText(int16_t kind) override {
        const int32_t size = clipboard_->MeasureAll(kind, 0);
        if (size <= 1) return {};
        std::string text(static_cast<size_t>(size), '\0');
        const int32_t written = clipboard_->FormatAll(size, text.data(), kind, 0);
        text.resize(written > 0 ? static_cast<size_t>(written) : 0);
        return text;
    }
    // Both an empty result and a failure come back as false.
    bool CopyAllOfKind(int16_t kind) override { return clipboard_->CopyAll(0, kind) > 0; }
    int16_t JoinSentenceTexts(int16_t kind, int32_t* sentence, int32_t last,
                              std::string* text) override {
        // The pane wants a capacity to keep between calls; here it starts at 0 each time and is
        // dropped, so nothing carries over from one call to the next except what the caller holds
        // in sentence and text.
        int32_t capacity = 0;
        return pane_->JoinSentenceTexts(kind, sentence, last, text, &capacity, nullptr, 0);
    }
    int16_t CollectSentenceTexts(int16_t kind, std::vector<std::string>* texts) override {
        return pane_->CollectSentenceTexts(kind, texts, nullptr);
    }
    // The font and the colours of the settings' direction; the dictionary colour
    // slots are renewed per dictionary.
    void SetDisplayColours(int directionIndex) override {
        // The reset comes first, so that the settings of the chosen direction have the last word
        // on the colours.
        pane_->ResetColourCodes(1);
        ApplyDisplaySettings(*pane_, TheSettings(), directionIndex);
    }
    int16_t AssignDictionaryColour(int32_t dictionaryId, bool, uint32_t colour) override {
        // Colour 0 stands for "no colour given": the slot is left alone and 1 is returned. Any
        // other colour goes into the slot numbered by the dictionary id, which is narrowed to 16
        // bits.
        if (colour == 0) return 1;
        return pane_->SetAttributeColour(1, static_cast<int16_t>(dictionaryId), colour);
    }
    void ResetDictionaryColours(int16_t mode) override { pane_->ResetColourCodes(mode); }
    // Assigning a colour asks for no redraw of its own here; a caller setting several
    // dictionaries' colours ends with this one call to show them together.
    void FinishColours() override { pane_->RedrawAll(); }
    int32_t GetSentenceText(int32_t sentence, int16_t kind, char* buffer, int32_t size) override {
        return document_.GetPlainText(sentence, kind, buffer, size, pane_->GetAddressMode());
    }
    void SelectTextRange(int32_t sentence, int16_t kind, int32_t start, int32_t end) override {
        // An empty range removes the selection instead of setting one of no length.
        if (start == end) {
            pane_->ClearSelection(1);
            return;
        }
        // Both ends lie in the same sentence and the same kind of text: start 3 and end 8 in
        // sentence 12 run from 12/3 to 12/8. This method cannot select across sentences.
        pane_->SetSelection(sentence, start, kind, sentence, end, kind, 1, pane_->GetAddressMode());
    }
    void ScrollCaretIntoView() override { pane_->UpdateCaret(); }
    int32_t ReplaceTextRange(int32_t sentence, int16_t kind, int32_t start, int32_t length,
                             const char* text) override {
        // The new text is measured with strlen, so it must not be null, and its length is counted
        // in bytes. It may differ from the length replaced: two bytes can take the place of three.
        int32_t result = document_.ReplaceRange(sentence, start, kind, length, text,
                                                static_cast<int32_t>(std::strlen(text)),
                                                pane_->GetAddressMode(), 1);
        // Redrawn whether or not the replacement succeeded; the caller learns of a failure from
        // the result alone.
        pane_->RedrawSentenceLine(sentence);
        return result;
    }
    // Asks for the marks just to see whether there are some; the words are thrown away. A negative
    // result, an error, reads as "no marks".
    bool HasPhraseMarks(int32_t sentence, int16_t kind) override {
        SpanWords words{};
        return pane_->PreparePhraseMarks(sentence, kind, words.data(), 1) > 0;
    }
    int16_t InsertTextAtCaret(const char* text) override {
        // Gives -1 while Create has not yet made the exchange.
        return clipboard_ ? clipboard_->InsertTextAtCaret(text) : -1;
    }

    // ---- PaneView ----
    bool IsBusy() override { return !frame_.view().IsIdle(); }
    // The pane's own edit commands and the EditPane ones further down end in the same
    // ClipboardExchange calls, so a change to one set belongs in the other as well.
    void OnEditCut() override { clipboard_->Cut(); }
    void OnEditCopy() override { clipboard_->Copy(); }
    void OnEditPaste() override { clipboard_->Paste(0, 0, 0); }
    // The context menu's phrase and word commands go the main menu's way.
    void OnPhraseSpecify() override { frame_.DispatchCommand(kCmdPhraseSpecify); }
    void OnPhraseNoTranslate() override { frame_.DispatchCommand(kCmdPhraseNoTranslate); }
    void OnPhraseNoun() override { frame_.DispatchCommand(kCmdPhraseNoun); }
    void OnPhraseVerb() override { frame_.DispatchCommand(kCmdPhraseVerb); }
    void OnPhraseAdjective() override { frame_.DispatchCommand(kCmdPhraseAdjective); }
    void OnPhraseAdverb() override { frame_.DispatchCommand(kCmdPhraseAdverb); }
    void OnPhrasePostAdjective() override { frame_.DispatchCommand(kCmdPhrasePostAdjective); }
    void OnPhrasePreposition() override { frame_.DispatchCommand(kCmdPhrasePreposition); }
    void OnPhraseClause() override { frame_.DispatchCommand(kCmdPhraseClause); }
    void OnChangePhraseNoTranslate() override { frame_.DispatchCommand(kCmdChangeNoTranslate); }
    void OnChangePhraseNoun() override { frame_.DispatchCommand(kCmdChangeNoun); }
    void OnChangePhraseVerb() override { frame_.DispatchCommand(kCmdChangeVerb); }
    void OnChangePhraseAdjective() override { frame_.DispatchCommand(kCmdChangeAdjective); }
    void OnChangePhraseAdverb() override { frame_.DispatchCommand(kCmdChangeAdverb); }
    void OnChangePhrasePostAdjective() override { frame_.DispatchCommand(kCmdChangePostAdjective); }
    void OnChangePhrasePreposition() override { frame_.DispatchCommand(kCmdChangePreposition); }
    void OnChangePhraseClause() override { frame_.DispatchCommand(kCmdChangeClause); }
    void OnChangePhraseAuto() override { frame_.DispatchCommand(kCmdChangeAuto); }
    void OnPhraseRelease() override { frame_.DispatchCommand(kCmdPhraseRelease); }
    // Unlike its neighbours this goes straight to the view's correspondence object and not through
    // a frame command. The sentence passed in is ignored.
    void OnShowCorrespondence(int32_t) override { frame_.view().words().correspondence().OnShowCorrespondence(); }
    void OnChangeTranslation() override { frame_.DispatchCommand(kCmdChangeTranslation); }
    void OnChangePartOfSpeech() override { frame_.DispatchCommand(kCmdChangePartOfSpeech); }
    // The caret side and the selection's type and kind are taken now, while the selected text is
    // fetched through a callback when the lookup asks for it, for the side it asks for. The
    // callbacks hold this object, so they must not be kept beyond its life.
    void OnDictionaryLookup() override {
        DictionaryLookupContext context;
        context.caretSide = pane_->GetCaretSide();
        context.selectionType = pane_->GetSelectionType();
        context.selectionKind = pane_->GetSelectionKind();
        context.selectedText = [this](int16_t side) {
            std::string buffer(1024, '\0');
            if (pane_->GetSelectedText(buffer.data(), side) < 0) return std::string();
            // Built from c_str(), so the result ends at the first zero byte and the buffer's zero
            // filling is not returned as text. A failed fetch gives an empty string.
            return std::string(buffer.c_str());
        };
        context.openSettings = [this](int) { frame_.DispatchCommand(kCmdSettingsSheet); };
        // Lets the lookup go on to registering by way of the frame's own command, which is not
        // tied to the context built here.
        context.registerCommand = [this] { frame_.DispatchCommand(kCmdDictionaryRegister); };
        context.parent = &frame_;
        RunDictionaryLookup(context, frame_.view().TranslationDirection());
    }
    void OnDictionaryRegister() override {
        DictionaryRegisterContext context;
        context.caretSide = pane_->GetCaretSide();
        // The state of the key at this moment, when the command runs; RunDictionaryRegister gets
        // it as a plain value and need not ask the keyboard.
        context.shiftHeld = wxGetKeyState(WXK_SHIFT);
        context.selectedText = [this](int16_t side) {
            std::string buffer(4096, '\0');
            if (pane_->GetSelectedText(buffer.data(), side) < 0) return std::string();
            return std::string(buffer.c_str());
        };
        context.openSettings = [this](int) { frame_.DispatchCommand(kCmdSettingsSheet); };
        context.parent = &frame_;
        RunDictionaryRegister(context, frame_.view().TranslationDirection(), TheSettings());
    }
    void OnTranslateSentence() override { frame_.PostFrameCommand(kCmdTranslateSentence); }
    void OnTranslateStop() override { frame_.DispatchCommand(kCmdTranslateStop); }
    void OnNotifyNothing() override {}
    // Updates the phrase menus for the given side and returns nothing, whatever the name suggests.
    // Either item may be null, and its popup is then passed on as null. The popups live in the
    // optionals on this stack frame, so UpdatePhraseMenus must not keep the pointers.
    void GetPhraseSide(PaneMenuItem* kind, PaneMenuItem* change, int16_t side) override {
        std::optional<PaneMenuPhrasePopup> kindPopup;
        std::optional<PaneMenuPhrasePopup> changePopup;
        if (kind) kindPopup.emplace(*kind);
        if (change) changePopup.emplace(*change);
        frame_.view().words().phrases().UpdatePhraseMenus(kindPopup ? &*kindPopup : nullptr,
                                                          changePopup ? &*changePopup : nullptr, side);
    }
    int32_t ConvertOldFile(const char* source, const char* target) override {
        // Old files are converted by the engine client of the application. Without an engine the
        // result is -1, which a caller can tell from the connection error below.
        TransrvEngine* ej = frame_.application().ejEngine();
        if (!ej) return -1;
        // Nothing thrown by the client may pass into the pane, which works with result codes;
        // whatever the exception, it becomes kErrEngineConnection.
        try {
            return ej->client().ConvertOldFile(source, target);
        } catch (...) {
            return kErrEngineConnection;
        }
    }
    CString UserFolder() override { return TheSettings().userFolder; }
    // The view's engineClientId again, the number Create opens the document and the editor with.
    int32_t JeClientId() override { return frame_.view().engineClientId(); }
    // Exchange files are read by the import layer (ImportBilingualRecordFile above).
    std::unique_ptr<ExchangeFileReader> NewExchangeFileReader() override { return nullptr; }
    // Lends out a member: the pointer is good as long as this object and is not the caller's to
    // delete.
    BilingualFileSettings* FileSettings() override { return &fileBlocks_; }
    BilingualFileServices* FileServices() override { return this; }

    // ---- EditorWorkspace ----
    std::unique_ptr<CFindDlg> NewFindDialog() override { return std::make_unique<WxFindDlg>(&frame_); }
    std::unique_ptr<CReplaceDlg> NewReplaceDialog() override {
        return std::make_unique<WxReplaceDlg>(&frame_);
    }

    // ---- EditPane ----
    uint16_t GetSelectionType() override { return pane_->GetSelectionType(); }
    // Passes the pane's values on unchanged, whereas GetCaret above adds a trailing offset to the
    // position.
    void GetCaretEnd(int32_t* sentence, int32_t* position, int16_t* side) override {
        pane_->GetCaretEnd(sentence, position, side);
    }
    void SelectAll(int16_t side) override { pane_->SelectAll(side); }
    void ScrollTo(int32_t sentence) override { pane_->ScrollTo(sentence); }
    bool CanPaste() override { return pane_->CanPaste() != 0; }
    void Cut() override { clipboard_->Cut(); }
    void Copy() override { clipboard_->Copy(); }
    void Paste() override { clipboard_->Paste(0, 0, 0); }
    int32_t FindString(int16_t options, const char* pattern) override {
        return pane_->FindString(options, pattern, nullptr);
    }
    CString RememberedPattern() override { return pane_->findPattern(); }
    void ShowFindReplaceDialog(int16_t find) override { pane_->ShowFindDialog(find); }
    void SetModifiedFlag(bool modified) override {
        // The flag belongs to the view's document, not to the BilingualDocument held here; while
        // the view has no document the call does nothing.
        if (CWembleDoc* doc = frame_.view().document()) doc->SetModifiedFlag(modified);
    }

    // ---- ImportHost ----
    void SwitchDirection(BilingualDocument&, int16_t direction) override {
        // Called for an import; the document argument is not needed because there is one view. An
        // unchanged direction is skipped, so importing in the current direction does not set it
        // again.
        if (direction != frame_.view().TranslationDirection()) frame_.view().SetDirection(direction);
    }
    void BeginWaitCursor() override { frame_.ShowWaitCursor(true); }
    void EndWaitCursor() override { frame_.ShowWaitCursor(false); }
    bool PromptCatalogue(std::string* path) override {
        CString chosen;
        // Only a result of 1 counts as a choice. Otherwise *path is left as it was and the caller
        // sees false.
        if (PromptFileName(&chosen, kPromptCatalogue, nullptr, nullptr) != 1) return false;
        *path = chosen.str();
        return true;
    }

    // ---- BilingualFileServices ----
    int32_t NamePoolSave(uint8_t* out, int32_t size) override { return tq::NamePoolSave(out, size); }
    int32_t NamePoolLoad(const uint8_t* blob, int32_t length) override {
        return tq::NamePoolLoad(blob, length);
    }
    int32_t NamePoolReset() override { return tq::NamePoolReset(); }
    // For bilingual files the change goes through the direction menu's handler, not through the
    // view's SetDirection as for imports. Direction 1 becomes kCmdDirectionEJ + 1, so this too
    // relies on the ids following one another.
    void SetDirection(int16_t direction) override {
        if (direction != frame_.view().TranslationDirection())
            frame_.view().ApplyDirectionMenu(kCmdDirectionEJ + direction);
    }
    std::string CataloguePath() override {
        // The document hands out its importer by a base type; the cast gives null when there is
        // none or when it is of another kind, and the path is then empty.
        auto* importer = dynamic_cast<imports::DocumentImporter*>(document_.importer());
        return importer ? importer->GetCataloguePath() : std::string();
    }
    void ReadCatalogue(const std::string& path) override {
        if (auto* importer = dynamic_cast<imports::DocumentImporter*>(document_.importer())) {
            // The call wants somewhere to put both texts, but they are not used here and end with
            // the block.
            std::string translate;
            std::string ignore;
            importer->ReadCatalogue(path.c_str(), &translate, &ignore, nullptr);
        }
    }

    // ---- SettingsPalette ----
    COLORREF DefaultBackgroundColour(int which) override {
        // These colour queries give the pane's built-in defaults, not the colours at present in
        // use; SetDisplayColours is what applies the user's settings to the pane.
        return pane_->GetDefaultBackgroundColour(static_cast<int16_t>(which));
    }
    COLORREF GetBackTranslationColour() override { return pane_->GetBackTranslationColour(); }
    COLORREF DefaultColor(int code) override { return pane_->GetDefaultColour(static_cast<int16_t>(code)); }
    COLORREF DefaultAlternateColour(int which) override {
        return pane_->GetDefaultAlternateColour(static_cast<int16_t>(which));
    }
    COLORREF DefaultMarkerColour() override { return pane_->GetDefaultMarkerColour(); }
    // Taken from the system at each call, so a changed desktop theme shows in the next query. wx's
    // colour is converted to the COLORREF the settings work with.
    COLORREF WindowTextColour() override { return ToColorRef(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT)); }
    LogFont SystemFont() override { return DefaultEditorFont(); }

  private:
    CMainFrame& frame_;
    // True once the settings hold this object as their palette; tells the destructor whether there
    // is something to withdraw.
    bool palette_ = false;
    AppSettingsFileBlocks fileBlocks_;
    BilingualDocument document_;
    CBilingualPane* pane_ = nullptr;  // owned by its window
    NEdit2Window* window_ = nullptr;  // owned by the view's window
    // Declared after document_ and so destroyed before it, which matters because the exchange is
    // bound to the document.
    std::unique_ptr<ClipboardExchange> clipboard_;
};

}  // namespace

// EditorPane is local to this file, so other code cannot make this cast for itself. ViewPane and
// SettingsPalette are unrelated bases that meet only in EditorPane; a null pane, or one of another
// class, gives null.
SettingsPalette* PanePalette(ViewPane* pane) {
    return dynamic_cast<EditorPane*>(pane);
}

// On failure the frame is not told of the pane and the result is null. On success the frame gets
// plain pointers while the caller owns the object, so the caller must keep the result for as long
// as the frame uses the pane.
std::unique_ptr<ViewPane> AttachEditorPane(CMainFrame& frame) {
    auto pane = std::make_unique<EditorPane>(frame);
    if (!pane->Create()) return nullptr;
    frame.SetPane(pane.get(), pane->window());
    return pane;
}

}  // namespace tq
