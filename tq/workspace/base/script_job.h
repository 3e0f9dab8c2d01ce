// A job: the script of the command line (tq /S=...), which other programs, shell
// scripts and schedulers start and nobody watches. Nothing it starts may wait on a
// question: while its script runs (and while tq ends after its quit), boxes and
// questions take the answer the switches and the script give, else the one that changes
// nothing, and each goes to standard error. Script errors go there as
// "tq: <file>:<line>: <message>", and the exit status tells whether every step succeeded.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/cstring.h"
#include "platform/message_ui.h"

namespace tq {

// Exit statuses of a job.
inline constexpr int kJobOk = 0;           // every step succeeded
inline constexpr int kJobStepFailed = 1;   // a step failed: a run-time error, exit0, an error box
inline constexpr int kJobScriptError = 2;  // the script is missing or does not load
inline constexpr int kJobNotStarted = 3;   // tq could not start
inline constexpr int kJobStartWaitedOut = 4;  // another tq kept starting past the job's wait
// A signal ended the session: 128 + its number (143 for SIGTERM).
inline constexpr int kJobSignalBase = 128;

class ScriptJob {
  public:
    // `shownName` is the script as the command line named it (Shift-JIS), `direction`
    // the direction switch (-1 none, 0 EJ, 1 JE). Lines go to `log`.
    ScriptJob(std::string shownName, int direction, std::FILE* log = stderr);
    ~ScriptJob();
    ScriptJob(const ScriptJob&) = delete;
    ScriptJob& operator=(const ScriptJob&) = delete;

    // The job whose questions are answered now: from its start until tq ends (a job's
    // tq ends with its script). Null otherwise.
    static ScriptJob* Answering();

    int direction() const { return direction_; }

    // A box of the message layer: the unattended answer. An error or warning box counts
    // as a failed step.
    platform::MessageAnswer AnswerBox(std::string_view text, platform::MessageIcon icon,
                                      platform::MessageButtons buttons);
    // The language question of an opened text file: the direction switch keeps the
    // current direction; without one, the question's default, the proposed mode. One of
    // kOpenModeNew and kOpenModeCurrent.
    int AnswerOpenMode(const CString& message, const CString& proposedMode);
    // Any other window that would wait for a user: it is not shown (cancelled).
    void NoteDialogCancelled(const std::string& titleUtf8);
    // What the script itself says or asks (alert, answer, dialog, filedialog).
    void NoteScriptMessage(const char* command, std::string_view text, std::string_view answer = {});
    // A script error that the box would show (the kinds of ShowScriptError): written
    // as "tq: <file>:<line>: <message>" (the line of the file, header included).
    void ReportScriptError(int kind, const std::string& name, int code, int line);
    // The requested script has run: RunScript's result.
    void ScriptEnded(int16_t result);
    // The script was never run (its file did not open, the script engine is missing).
    void ScriptNotRun();
    // The script asked tq to end.
    void NoteQuit() { quitting_ = true; }
    // A step that failed without a box (a load that found no file, a write refused).
    void StepFailed(std::string_view sjisText);
    // The document holds no whole work: its load failed or its translation run did. A
    // job writes no output of it; a load that succeeds starts a new document.
    void SetDocumentFailed(bool failed) { documentFailed_ = failed; }
    bool documentFailed() const { return documentFailed_; }
    // tq could not start; `reasonUtf8` says why when no box has said it.
    void StartFailed(std::string_view reasonUtf8 = {});
    // Another tq is starting: the job waits for it at most `seconds`, and says so.
    void WaitingForStart(int seconds);
    // It was still starting when the wait ran out: the job did not run.
    void StartWaitedOut(int seconds);
    // A signal (or the desktop) ended the session.
    void SessionEnded(int signal);
    // The document's work was not saved: it went to this backup file.
    void NoteUnsavedWork(const CString& backupPath);

    bool scriptEnded() const { return ended_; }
    // tq is to end without being asked: the script ended without quit(), the job
    // failed, or the session ended.
    bool mustEnd() const { return ended_ && (status_ != kJobOk || !quitting_); }
    int ExitStatus() const { return status_; }

  private:
    void Fail(int status);
    void Log(std::string_view sjisText);
    void StopAnswering();

    std::string shownName_;
    int direction_;
    std::FILE* log_;
    int status_ = kJobOk;
    bool ended_ = false;
    bool quitting_ = false;
    bool documentFailed_ = false;
};

// The message layer of a job's tq: boxes go to the job while it answers, else to the
// window system's layer.
class JobMessageUi : public platform::MessageUi {
  public:
    explicit JobMessageUi(std::unique_ptr<platform::MessageUi> shown) : shown_(std::move(shown)) {}
    platform::MessageAnswer ShowMessageBox(std::string_view text, std::string_view caption,
                                           platform::MessageIcon icon, platform::MessageButtons buttons) override;
    bool HasMainWindow() const override { return shown_->HasMainWindow(); }
    bool SetStatusText(std::string_view text) override { return shown_->SetStatusText(text); }

  private:
    std::unique_ptr<platform::MessageUi> shown_;
};

// The script a command line names: a full path as it is; a name under the
// installation's script folder as it is (that folder comes first); else, when the name
// exists relative to the folder tq was started in, that file's full path. Otherwise the
// name as it is (its load says it is missing).
CString ResolveScriptName(const CString& name, const std::filesystem::path& scriptsFolder,
                          const std::filesystem::path& startFolder);

// Whether the script of ResolveScriptName's answer can be read.
bool ScriptFileExists(const CString& resolved, const std::filesystem::path& scriptsFolder);

}  // namespace tq
