// TranslationRun: the translation of a range of sentences as a chain of posted commands
// on the GUI thread (never a thread, never a wait). A starter fixes the range and takes
// the first step; a step (32789) prepares one sentence and hands it to the engine
// client, naming the completion command; the engine server posts the completion
// (32788) to the run's queue, which stores the result in the document and posts the
// next step. It also holds the kinds (a run of one kind word), the one-line split of a
// sentence the engine found too long, and the alternative interpretations of one
// sentence. The view owns it and forwards the commands; the run reaches the view only
// through its TranslationTarget.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "tq/core/correspondence.h"
#include "tq/workspace/run/one_line_split.h"
#include "tq/workspace/run/translating_dlg.h"
#include "tq/workspace/run/translation_target.h"

namespace tq {

class BilingualDocument;
class TranslationEngine;

// Busy word of a run.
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

class TranslationRun {
  public:
    explicit TranslationRun(TranslationTarget& target);
    ~TranslationRun();
    TranslationRun(const TranslationRun&) = delete;
    TranslationRun& operator=(const TranslationRun&) = delete;

    // The stop request of long work: the run's stop command and the processing window
    // set it; scripts and filters clear it when they start and read it.
    int16_t g_StopRequested = 0;

    void SetEngines(TranslationEngine* je, TranslationEngine* ej);
    TranslationEngine* jeEngine() const { return jeClient_; }
    TranslationEngine* ejEngine() const { return ejClient_; }
    // The view was created: the records' normal flags are set again.
    void OnCreate();

    // --- starting and stopping ---
    void OnTranslateSentence();
    void OnTranslate();
    void OnTranslateStop();
    // A run of one kind word. `jeKind`: a subject or voice kind, which runs as
    // Japanese-to-English steps in the JE directions.
    void StartTranslationRun(uint16_t kindWord, bool jeKind = false);
    bool AcquireTranslationMode();

    // --- the posted commands ---
    void OnTranslateStep();
    void OnTranslateStepDone();
    // Carries out one of the run's posted commands (step, completion, stop).
    void Dispatch(int command);

    // --- kinds ---
    void OnTranslateSupplySubject();
    void OnTranslateOmitSubject();
    void OnAlternativeInterpretation();
    // Enabled state of the title, item, claim, normal and interpretation commands.
    bool OnUpdateEnglishKind(bool interpretation);

    // --- one-line split of the sentence under way ---
    bool MarkOneLineHalves();

    // --- state, for the view, the window and tests ---
    uint16_t busyWord() const { return busy_; }
    // The last run (or its start) met an engine error: some of its sentences are not
    // translated.
    bool lastRunFailed() const { return lastRunFailed_; }
    bool OnUpdateTranslateStop() const { return busy_ != 0; }
    int32_t runFirst() const { return first_; }
    int32_t runCurrent() const { return current_; }
    int32_t runLast() const { return last_; }
    int runDirection() const { return runDirection_; }
    int16_t lockedSkip() const { return lockedSkip_; }
    int32_t retrySentence() const { return retrySentence_; }
    // The translating progress dialog of the run under way (none when none is shown).
    CTranslatingDlg* progressDialog() const { return progress_.get(); }
    void ShowProgressDialog();
    // The least time between two progress texts of one run ("translating sentence n").
    void SetProgressTextInterval(std::chrono::milliseconds interval) { progressTextInterval_ = interval; }

  private:
    enum class Starter { Sentence, All, Kind };
    void StartRun(Starter starter, uint16_t kindWord, bool jeKind);
    RunCommandQueue& Queue();
    void AttachEngines();
    void Post(int command);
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
    // Breaks the sentence under way, too long for the engine; the pieces added.
    int32_t BreakLongSentence(BilingualDocument* doc, int16_t charType, int16_t mode, int normal);
    // Whether the user asked for more than one sentence: the pieces a long sentence is
    // broken into are still the one sentence.
    bool MultiSentenceRun() const { return last_ - brokenPieces_ - first_ > 0; }
    bool KindRun() const { return (busy_ & 0xFF) == kBusyKindRun; }
    bool EnglishKindRun() const { return KindRun() && !jeKindRun_; }
    int StartDirectionFor(int32_t sentence);
    uint16_t FlagsOf(int32_t sentence);
    SentencePane* Pane();
    BilingualDocument* Doc();
    int16_t Mode();
    void CloseRunMessage();
    void ShowProgressText();
    void ResetRunFields();

    TranslationTarget& target_;
    std::unique_ptr<RunCommandQueue> queue_;
    TranslationEngine* jeClient_ = nullptr;
    TranslationEngine* ejClient_ = nullptr;
    std::unique_ptr<CTranslatingDlg> progress_;

    uint16_t busy_ = 0;
    // The run ended on an engine error, already shown.
    bool endedByError_ = false;
    bool lastRunFailed_ = false;
    int32_t first_ = 0;
    int32_t current_ = 0;
    int32_t last_ = 0;
    // Sentences the run added to its range by breaking long ones.
    int32_t brokenPieces_ = 0;
    // The pieces of a long sentence that its break marked as their steps would have.
    int32_t markedFirst_ = 0;
    int32_t markedLast_ = 0;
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
    // A run of short sentences takes a step in a millisecond or two: a text changed at
    // every step is never read, and showing it costs the step more than its own work.
    std::chrono::milliseconds progressTextInterval_{50};
    std::chrono::steady_clock::time_point progressTextShown_{};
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
};

}  // namespace tq
