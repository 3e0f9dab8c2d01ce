// CWembleView: the translation view of tq's single document. It holds the bilingual
// pane, borrows the two engine clients, keeps the busy state that enables the
// commands, switches the translation direction, runs translations as a chain of posted
// commands (never a thread, never a wait), and carries the file commands and the
// requests of a second start. The window side (wx) forwards its commands here; this
// class itself touches no window, so all of it runs in tests.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/cstring.h"
#include "tq/core/correspondence.h"
#include "tq/workspace/translating_dlg.h"

namespace tq {

class BilingualDocument;
class CWembleDoc;
class TranslationEngine;
class ViewHost;
class ViewPane;
class ScriptView;
class GrammarUi;

// The program's stop flag of long work: the run's stop command and the processing
// window set it; scripts and filters clear it when they start and read it. It is the
// script core's flag under the original name.
extern int16_t& g_StopRequested;

// Busy word of the view.
inline constexpr uint16_t kBusyRun = 1;
inline constexpr uint16_t kBusyKindRun = 2;
inline constexpr uint16_t kBusyFinishing = 0x200;
inline constexpr uint16_t kBusyStopRequested = 0x1000;

// Sentence flag beside those of the document (sentence_index.h): the back-translation
// is out of date.
inline constexpr uint16_t kFlagBackOutOfDate = 0x20;

inline constexpr int kTextBufferBytes = 4096;
inline constexpr int kResultBytes = 2048;
inline constexpr int kSourceCopyBytes = 2049;
inline constexpr int kSentenceCharLimit = 1024;
inline constexpr int kJeAnalysisBytes = 10240;
inline constexpr int kEjAnalysisBytes = 64000;

// One step direction of a run: which sides, buffers, arrays and client it uses.
struct TranslationStepRecord {
    int sourceKind = 0;
    int targetKind = 0;
    char* sourceBuffer = nullptr;
    char* resultBuffer = nullptr;
    CorrespondenceArray* phraseArray = nullptr;
    CorrespondenceArray* resultArray = nullptr;
    TranslationEngine** client = nullptr;
    int normalFlag = 1;
};

// The split point of a one-line sentence: byte positions of both parts, ends inclusive.
struct SplitResult {
    int16_t firstStart = 0;
    int16_t firstEnd = 0;
    int16_t secondStart = 0;
    int16_t secondEnd = 0;
};

class CWembleView {
  public:
    explicit CWembleView(ViewHost& host);
    ~CWembleView();
    CWembleView(const CWembleView&) = delete;
    CWembleView& operator=(const CWembleView&) = delete;

    // --- wiring of the program (the window creates the pane; the application owns the
    // clients and the document) ---
    void SetPane(ViewPane* pane) { pane_ = pane; }
    void SetEngines(TranslationEngine* je, TranslationEngine* ej);
    void SetDocument(CWembleDoc* document) { document_ = document; }
    ViewPane* pane() const { return pane_; }
    CWembleDoc* document() const { return document_; }
    ViewHost& host() { return host_; }
    // The JE client's id, which numbers the document's work files.
    int32_t engineClientId() const;
    // The view as scripts see it; none until the view serves script commands.
    ScriptView* scriptView() { return nullptr; }

    // --- creation, busy state and direction ---
    int OnCreate();
    void OnDestroy();
    bool IsIdle() const;
    uint16_t busyWord() const { return busy_; }
    bool runActive() const { return runActive_; }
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

    // --- translation run ---
    void OnTranslateSentence();
    void OnTranslate();
    void OnTranslateStop();
    void OnTranslateStep();
    void OnTranslateStepDone();
    // The kind commands: a run of one kind word. `jeKind`: a subject or voice kind,
    // which runs as Japanese-to-English steps in the JE directions.
    void StartTranslationRun(uint16_t kindWord, bool jeKind = false);
    bool AcquireTranslationMode();
    bool OnUpdateTranslateStop() const { return busy_ != 0; }

    // --- translation kinds ---
    void OnTranslateAsTitle() { StartTranslationRun(1); }
    void OnTranslateAsItem() { StartTranslationRun(2); }
    void OnTranslateAsClaim() { StartTranslationRun(3); }
    void OnTranslateNormal() { StartTranslationRun(0); }
    void OnTranslateSupplySubject();
    void OnTranslateOmitSubject();
    void OnAlternativeInterpretation();
    // Enabled state of the title, item, claim, normal and interpretation commands.
    bool OnUpdateEnglishKind(bool interpretation);

    // --- one-line split ---
    bool MarkOneLineHalves();
    static bool SplitOneLineSentence(const char* text, bool english, SplitResult* result);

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
    void OnRequestTranslateFile(int32_t wparam, int32_t lparam);
    void OnRequestClose();
    // Message 1034: open the request's input file, translate it all; the run's end
    // writes the output file and ends the program.
    void OnRequestOpenAndTranslate();
    // The translating progress dialog of the run under way (none when none is shown).
    CTranslatingDlg* progressDialog() const { return progress_.get(); }
    // Shows the progress dialog for the run under way.
    void ShowProgressDialog();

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
    // The script commands modeload and modesave: 0, or -1 when the file does not open.
    int LoadModeFile(const CString& path);
    int SaveModeFile(const CString& path);
    // The main window's drop target: 0, or -1 without a pane.
    int InsertDroppedText(const char* text);
    // The windows the grammar check talks to (none: the check is unavailable).
    void SetGrammarUi(GrammarUi* ui) { grammarUi_ = ui; }
    int32_t englishCheckSentence() const { return englishCheckSentence_; }

    // --- run state, for the window and for tests ---
    int32_t runFirst() const { return first_; }
    int32_t runCurrent() const { return current_; }
    int32_t runLast() const { return last_; }
    int runDirection() const { return runDirection_; }
    int16_t lockedSkip() const { return lockedSkip_; }
    int32_t retrySentence() const { return retrySentence_; }

  private:
    enum class Starter { Sentence, All, Kind };
    void StartRun(Starter starter, uint16_t kindWord, bool jeKind);
    void ReleaseEngines(int direction, bool reportFailure);
    void EndRun(bool closingMessage = true);
    void PassOver();
    void Advance();
    // The step's preparations; false when the sentence is passed over (or the run
    // ended), with the reason already reported.
    bool PrepareTemplateStep(TranslationStepRecord& record, int normal, bool* handled,
                             const char** preTranslation);
    bool PrepareNormalStep(TranslationStepRecord& record, int normal);
    void ReportRunError(unsigned id, int16_t severity);
    int16_t ReportEngineError(int32_t code, unsigned fallbackId);
    int16_t ClearSideText(int32_t sentence, int side);
    bool MultiSentenceRun() const { return last_ - first_ > 0; }
    bool KindRun() const { return (busy_ & 0xFF) == kBusyKindRun; }
    bool EnglishKindRun() const { return KindRun() && !jeKindRun_; }
    int StartDirectionFor(int32_t sentence);
    uint16_t FlagsOf(int32_t sentence);
    BilingualDocument* Doc();
    int16_t Mode();
    void CloseRunMessage();
    void ResetRunFields();
    void FinishOutsideRequest(int type);

    ViewHost& host_;
    ViewPane* pane_ = nullptr;
    CWembleDoc* document_ = nullptr;
    TranslationEngine* jeClient_ = nullptr;
    TranslationEngine* ejClient_ = nullptr;

    uint16_t busy_ = 0;
    int englishCheckBusy_ = 0;
    int32_t englishCheckSentence_ = 0;
    GrammarUi* grammarUi_ = nullptr;
    bool runActive_ = false;
    bool backupPending_ = false;
    int directionSwitchAllowed_ = 1;
    int saveDialogMode_ = 3;
    bool fileTranslationStarted_ = false;
    std::unique_ptr<CTranslatingDlg> progress_;

    // The run.
    int32_t first_ = 0;
    int32_t current_ = 0;
    int32_t last_ = 0;
    int runDirection_ = 0;
    TranslationStepRecord* currentRecord_ = nullptr;
    uint16_t kindWord_ = 0;
    bool jeKindRun_ = false;
    int16_t lockedSkip_ = 0;
    int32_t retrySentence_ = 0;
    struct SavedCaret {
        int32_t sentence = 0;
        int32_t position = 0;
        int16_t side = 0;
    } savedCaret_;
    TranslationStepRecord ejRecord_;
    TranslationStepRecord jeRecord_;
    std::array<char, kTextBufferBytes> ejSource_{};
    std::array<char, kTextBufferBytes> ejResult_{};
    std::array<char, kTextBufferBytes> jeSource_{};
    // The tag-replaced translation of a template sentence, sent as its pre-translation.
    std::string preTranslation_;
    CorrespondenceArray arrayP_{};
    CorrespondenceArray arrayQ_{};
    CorrespondenceArray arrayR_{};
    std::unique_ptr<uint8_t[]> jeAnalysis_;
    std::unique_ptr<uint8_t[]> ejAnalysis_;
    std::array<int16_t, 4> correspondenceEJ_{0, -1, -1, 0};
    std::array<int16_t, 4> correspondenceJE_{0, -1, -1, 0};
};

}  // namespace tq
