// CWembleView: the translation view of tq's single document. It holds the bilingual
// pane, owns the translation run (translation_run.h) and forwards the run's commands to
// it, keeps the busy state that enables the commands, switches the translation
// direction, and carries the file commands and the requests of a second start. The
// window side (wx) forwards its commands here; this class itself touches no window, so
// all of it runs in tests.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/cstring.h"
#include "tq/workspace/run/translation_run.h"
#include "tq/workspace/run/translation_target.h"

namespace tq {

class BilingualDocument;
class CAppSettings;
class CWembleDoc;
class TranslationEngine;
class ViewHost;
class ViewPane;
class ScriptManager;
class ScriptView;
class GrammarUi;
class ViewWordCommands;
class WordCommands;
class WordEngine;
class RequestWindows;

class CWembleView : private TranslationTarget {
  public:
    // `settings`: the program's settings, which the view reads and whose translation
    // direction its direction command changes; they outlive the view.
    CWembleView(ViewHost& host, CAppSettings& settings);
    ~CWembleView() override;
    CWembleView(const CWembleView&) = delete;
    CWembleView& operator=(const CWembleView&) = delete;

    // --- wiring of the program (the window creates the pane; the application owns the
    // clients and the document) ---
    void SetPane(ViewPane* pane) { pane_ = pane; }
    void SetEngines(TranslationEngine* je, TranslationEngine* ej) { run_.SetEngines(je, ej); }
    void SetDocument(CWembleDoc* document) { document_ = document; }
    ViewPane* pane() const { return pane_; }
    CWembleDoc* document() const { return document_; }
    ViewHost& host() { return host_; }
    // The JE client's id, which numbers the document's work files.
    int32_t engineClientId() const;
    // The view as scripts see it and the script manager that runs them: lent by the
    // application while its script engine runs (MakeWembleScriptView of the scripts'
    // view), none before and after.
    ScriptView* scriptView() const { return scriptView_; }
    ScriptManager* scriptManager() const { return scriptManager_; }
    void SetScripts(ScriptView* view, ScriptManager* manager) {
        scriptView_ = view;
        scriptManager_ = manager;
    }

    // --- creation, busy state and direction ---
    // The translation direction of the view's settings: 0 English to Japanese, 1
    // Japanese to English, 2 Japanese to English with a Japanese back-translation.
    int TranslationDirection() const;
    // The same for the run (TranslationTarget).
    int TranslationDirection() override;
    int OnCreate();
    void OnDestroy();
    bool IsIdle() const;
    uint16_t busyWord() const { return run_.busyWord(); }
    bool runActive() const { return runActive_; }
    // The view's side of a run's start and end.
    void BeginTranslationRun();
    void EndTranslationRun();
    void OnDirection(int command);
    // Whether the command is enabled; *checked follows the main menu's check mark.
    bool OnUpdateDirection(int command, bool* checked);
    void SetDirection(int direction);
    void ApplyDirectionMenu(int command);
    bool SaveModifiedPrompt();
    void ApplyDictionaryColors(int direction);
    // Empties the pane's document and puts the caret at the start.
    void ResetDocument();

    // --- the translation run and its kinds, forwarded ---
    TranslationRun& run() { return run_; }
    void OnTranslateSentence() { run_.OnTranslateSentence(); }
    void OnTranslate() { run_.OnTranslate(); }
    void OnTranslateStop() { run_.OnTranslateStop(); }
    bool OnUpdateTranslateStop() const { return run_.OnUpdateTranslateStop(); }
    void OnTranslateAsTitle() { run_.StartTranslationRun(1); }
    void OnTranslateAsItem() { run_.StartTranslationRun(2); }
    void OnTranslateAsClaim() { run_.StartTranslationRun(3); }
    void OnTranslateNormal() { run_.StartTranslationRun(0); }
    void OnTranslateSupplySubject() { run_.OnTranslateSupplySubject(); }
    void OnTranslateOmitSubject() { run_.OnTranslateOmitSubject(); }
    void OnAlternativeInterpretation() { run_.OnAlternativeInterpretation(); }
    bool OnUpdateEnglishKind(bool interpretation) { return run_.OnUpdateEnglishKind(interpretation); }
    CTranslatingDlg* progressDialog() const { return run_.progressDialog(); }
    int32_t retrySentence() const { return run_.retrySentence(); }

    // --- file commands ---
    void OnFileNew();
    void OnFileOpen();
    void OnFileSaveAs();
    void OnTextOutput();
    bool OpenFileOfKind(const CString& path, int kind);
    bool SaveAsBothFiles();
    int GetSaveDialogMode() const { return saveDialogMode_; }
    int16_t StartOcrSibling(const CString& imagePath, const CString& textPath);
    // Starts the file-translation program (command 33027).
    void OnTranslateFiles();
    // The backup timer fired (timer 300).
    void OnBackupTimer();

    // --- requests of other programs and of a second start ---
    void OnRequestFromInstance(int32_t wparam, int32_t lparam);
    // The direction a switch EJ (0) or JE (1) asks for: JE reads JEJ when the JE page
    // says so. -1 (none) stays.
    int RequestedDirection(int requested) const;
    void OnRequestTranslateFile(int32_t wparam, int32_t lparam);
    void OnRequestClose();
    // Message 1034: open the request's input file, translate it all; the run's end
    // writes the output file and ends the program.
    void OnRequestOpenAndTranslate();
    // The other requests of other programs (outside_requests.cpp).
    void SetRequestWindows(RequestWindows* windows) { requestWindows_ = windows; }
    void OnRequestTranslateWithProgress();
    void OnRequestDictionaryWindow();
    void OnRequestDictionaryLookup();
    void OnRequestStop();
    void OnRequestSettings();
    void OnRequestOpenFile();
    void ShowDictionaryWindow();
    void ShowDictionaryLookupDialog();
    // A copy-data message: its code and its bytes; the result the sender gets.
    int32_t OnCopyData(uint32_t code, const uint8_t* data, size_t size);
    // Command 105: the translation modes of the profile, to both engines.
    void OnApplySharedMode();
    // 0 with the clipboard's text (at most 1,023 bytes), -1 when it does not open.
    int GetClipboardText(CString* out);
    const char* copyDataPath() const { return copyDataPath_.GetString(); }
    // The file-translation program: command 33027's state, and the marker it keeps.
    bool OnUpdateTranslateFiles();
    bool FindTranslateFilesWindow();
    void ClearFileTranslationMarker() { fileTranslationStarted_ = false; }
    bool fileTranslationMarker() const { return fileTranslationStarted_; }

    // --- tool commands ---
    // The English check of the English side from the caret's sentence to the end
    // (command 32932), with the check's Select and Replace (32829, 32830).
    void OnEnglishCheck();
    bool OnUpdateEnglishCheck();
    void OnSpellSelect();
    void OnSpellReplace();
    // Command 32931 has no effect and stays enabled.
    void OnEraseTemplateTags() {}
    bool OnUpdateEraseTemplateTags() { return true; }
    // A script editor's and a background file translation's commands reach the view and
    // do nothing here; their update handlers leave the command's state as it is.
    void OnEditScript() {}
    void OnUpdateEditScript() const {}
    void OnBackgroundTranslate() {}
    void OnUpdateBackgroundTranslate() const {}
    // The script commands modeload and modesave: 0, or -1 when the file does not open.
    int LoadModeFile(const CString& path);
    int SaveModeFile(const CString& path);
    // The main window's drop target: 0, or -1 without a pane.
    int InsertDroppedText(const char* text);
    // The windows the grammar check talks to (none: the check is unavailable).
    void SetGrammarUi(GrammarUi* ui) { grammarUi_ = ui; }
    int32_t englishCheckSentence() const { return englishCheckSentence_; }

    // --- word, phrase and lock commands ---
    WordCommands& words();
    ViewWordCommands& wordHost();

  private:
    void FinishOutsideRequest(int type);
    void RunEnglishCheck();

    // TranslationTarget: the run's view of the pane, the document and the windows.
    SentencePane* Pane() override { return pane_; }
    void Beep() override;
    bool IsCtrlDown() override;
    void ShowWaitCursor(bool on) override;
    void RefreshCommandState() override;
    std::unique_ptr<ProgressWindow> CreateProgressWindow() override;
    int ChooseInterpretation(const std::vector<CString>& texts) override;
    std::unique_ptr<RunCommandQueue> CreateRunQueue(std::function<void(int)> dispatch) override;
    void RunStarted() override { BeginTranslationRun(); }
    void RunEnded() override { EndTranslationRun(); }
    void StepFinished(int32_t sentence, int32_t count) override;
    void MarkUnmodified() override;

    ViewHost& host_;
    CAppSettings& settings_;
    ViewPane* pane_ = nullptr;
    ScriptView* scriptView_ = nullptr;
    ScriptManager* scriptManager_ = nullptr;
    CWembleDoc* document_ = nullptr;
    TranslationRun run_{*this};

    int englishCheckBusy_ = 0;
    int32_t englishCheckSentence_ = 0;
    GrammarUi* grammarUi_ = nullptr;
    bool runActive_ = false;
    bool backupPending_ = false;
    int directionSwitchAllowed_ = 1;
    int saveDialogMode_ = 3;
    bool fileTranslationStarted_ = false;
    std::unique_ptr<ViewWordCommands> words_;
    RequestWindows* requestWindows_ = nullptr;
    // The path of the last copy-data request, kept until its posted open is handled.
    CString copyDataPath_;
};

}  // namespace tq
