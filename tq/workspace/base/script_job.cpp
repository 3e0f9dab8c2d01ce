/*
 * Answers boxes and questions in place of a user, logs them, and boils the course of a job down to
 * one exit status. Constructing a ScriptJob makes it the answering one; JobMessageUi looks it up
 * for each box and passes the box on to the real layer when there is none. The reporting methods
 * write a line through Log and raise the status through Fail, which only lets a graver status
 * replace a milder one. The two functions at the end find the script file itself.
 */
#include "tq/workspace/base/script_job.h"

#include <algorithm>

#include "platform/codepage.h"
#include "platform/paths.h"
#include "tq/core/error_codes.h"
#include "tq/core/message_display.h"
#include "tq/script/script_errors.h"
#include "tq/workspace/base/workspace_ids.h"

namespace tq {

namespace {

// Not owned: the constructor sets it and the destructor clears it, so it does not outlive the job
// it points to.
ScriptJob* g_answering = nullptr;

// The status that says more wins: a signal, then a failed start, a script error, a step.
int Rank(int status) {
    // Tested as a range because a signal status is a sum: SIGTERM gives 128 + 15 = 143, which
    // ranks 4.
    if (status >= kJobSignalBase) return 4;
    switch (status) {
        case kJobNotStarted:
        case kJobStartWaitedOut:
            return 3;
        case kJobScriptError:
            return 2;
        case kJobStepFailed:
            return 1;
        default:
            return 0;
    }
}

// One line of the log: line breaks of a box's text become blanks.
std::string OneLine(std::string_view utf8) {
    std::string line(utf8);
    std::replace(line.begin(), line.end(), '\n', ' ');
    // Dropping the carriage returns after the replacement makes "a\r\nb" come out as "a b", with a
    // single blank.
    line.erase(std::remove(line.begin(), line.end(), '\r'), line.end());
    return line;
}

const char* AnswerName(platform::MessageAnswer answer) {
    switch (answer) {
        case platform::MessageAnswer::Yes:
            return "Yes";
        case platform::MessageAnswer::No:
            return "No";
        case platform::MessageAnswer::Cancel:
            return "Cancel";
        case platform::MessageAnswer::Ok:
            break;
    }
    return "OK";
}

}  // namespace

ScriptJob::ScriptJob(std::string shownName, int direction, std::FILE* log)
    : shownName_(std::move(shownName)), direction_(direction), log_(log) {
    g_answering = this;
}

ScriptJob::~ScriptJob() {
    StopAnswering();
}

ScriptJob* ScriptJob::Answering() {
    return g_answering;
}

void ScriptJob::StopAnswering() {
    // The check matters when a second job was constructed meanwhile: destroying the first must not
    // silence the second.
    if (g_answering == this) g_answering = nullptr;
}

void ScriptJob::Fail(int status) {
    // Strictly greater, so among equals the first status stays. A step failure (1) followed by a
    // script error (2) ends as 2, and the reverse order ends as 2 as well.
    if (Rank(status) > Rank(status_)) status_ = status;
}

void ScriptJob::Log(std::string_view sjisText) {
    if (!log_) return;
    std::fprintf(log_, "tq: %s: %s\n", platform::SjisToUtf8Lossy(shownName_).c_str(),
                 OneLine(platform::SjisToUtf8Lossy(sjisText)).c_str());
    // Flushed line by line, so that a log that is a buffered file is complete even when the
    // process ends abruptly.
    std::fflush(log_);
}

platform::MessageAnswer ScriptJob::AnswerBox(std::string_view text, platform::MessageIcon icon,
                                             platform::MessageButtons buttons) {
    const platform::MessageAnswer answer = platform::UnattendedAnswer(buttons);
    // A box with only an OK button is a statement and may count as a failure; one with a choice is
    // a question, which is logged with its answer and leaves the status alone, even under a
    // warning icon.
    if (buttons == platform::MessageButtons::Ok) {
        Log(text);
        // The sentence limit is told as information, but the input was cut short.
        if (icon == platform::MessageIcon::Error || icon == platform::MessageIcon::Warning ||
            ShowingMessageId() == ErrorCodeToMessage(kErrSentenceLimit))
            Fail(kJobStepFailed);
    } else {
        Log(std::string(text) + platform::Utf8ToSjis(" [answered ") + AnswerName(answer) + "]");
    }
    return answer;
}

int ScriptJob::AnswerOpenMode(const CString& message, const CString& proposedMode) {
    // Directions 0 and 1 both mean that a switch was given; -1 falls through to the proposed mode.
    if (direction_ >= 0) {
        Log(message.str() + platform::Utf8ToSjis(" [answered the current mode: the direction switch]"));
        return kOpenModeCurrent;
    }
    Log(message.str() + platform::Utf8ToSjis(" [answered ") + proposedMode.str() + "]");
    return kOpenModeNew;
}

void ScriptJob::NoteDialogCancelled(const std::string& titleUtf8) {
    Log(platform::Utf8ToSjis("window \"" + titleUtf8 + "\" not shown [answered Cancel]"));
}

void ScriptJob::NoteScriptMessage(const char* command, std::string_view text, std::string_view answer) {
    std::string line = std::string(command) + ": " + std::string(text);
    if (!answer.empty()) line += platform::Utf8ToSjis(" [answered ") + std::string(answer) + "]";
    Log(line);
}

void ScriptJob::ReportScriptError(int kind, const std::string& name, int code, int line) {
    std::string message;
    ScriptErrorText(&message, nullptr, code);
    // The job's own script is named as the command line named it; a script it starts
    // (the script command) by its file name.
    std::string file = kind == kScriptBoxNotFound ? name : name + ".usc";
    // Compares without folder and extension: for a job named "work/bad.usc" the stem is "bad", so
    // an error in script "bad" is logged under "work/bad.usc", while "inner" stays "inner.usc".
    // The native stem goes back to Shift-JIS because `name` is in that encoding.
    const std::string ownName = std::filesystem::path(platform::SjisToNativePath(shownName_)).stem().string();
    if (kind != kScriptBoxNotFound && platform::Utf8ToSjis(ownName) == name) file = shownName_;
    // For a missing script `name` may be a full path: "/opt/tq/script/work/bad.usc" ends in
    // "work/bad.usc" and is shortened to it. The size test comes first because the subtraction
    // would wrap around for a shorter name.
    if (kind == kScriptBoxNotFound && name.size() >= shownName_.size() &&
        name.compare(name.size() - shownName_.size(), shownName_.size(), shownName_) == 0)
        file = shownName_;
    std::string where = platform::SjisToUtf8Lossy(file);
    if (line > 0) where += ":" + std::to_string(line);
    // The box's own sentences, on one line: Japanese sentences join without a blank.
    if (std::string sentence = ScriptBoxSentence(kind); !sentence.empty()) {
        sentence.erase(std::remove(sentence.begin(), sentence.end(), '\n'), sentence.end());
        // A kind with a sentence of its own replaces the text of the error code; the others keep
        // that text.
        message = sentence;
    }
    if (log_) {
        // Written directly, since Log would put the job's own name in front where `where` has to
        // stand.
        std::fprintf(log_, "tq: %s: %s\n", where.c_str(), OneLine(platform::SjisToUtf8Lossy(message)).c_str());
        std::fflush(log_);
    }
    // Run-time errors and warnings arise in a script that did load, so they count as a failed step
    // (1); the other kinds give status 2.
    Fail(kind == kScriptBoxRun || kind == kScriptBoxWarning ? kJobStepFailed : kJobScriptError);
}

void ScriptJob::ScriptEnded(int16_t result) {
    ended_ = true;
    // Results below -1 are error codes of a load, -1 is exit0, and anything higher is a normal
    // end.
    if (result < -1) {
        // A load that failed without its box (another script runs, no document).
        if (Rank(status_) < Rank(kJobScriptError)) {
            // Skipped when a script error or something graver is already recorded, because that
            // was logged when it was reported.
            std::string message;
            ScriptErrorText(&message, nullptr, result);
            Log(message);
        }
        Fail(kJobScriptError);
    } else if (result == -1) {
        Log("exit0");
        Fail(kJobStepFailed);
    }
    // Nobody is there to end a job's tq: a script without quit() ends it all the same.
    if (status_ == kJobOk && !quitting_) Log(platform::Utf8ToSjis("the script ended without quit(): tq ends"));
}

void ScriptJob::StepFailed(std::string_view sjisText) {
    Log(sjisText);
    Fail(kJobStepFailed);
}

void ScriptJob::ScriptNotRun() {
    // Makes the call harmless after ScriptEnded, StartFailed or another ending that has already
    // been reported.
    if (ended_) return;
    ended_ = true;
    // With an earlier failure on record its line already gives the reason, so only the status is
    // passed on to Fail.
    if (status_ == kJobOk) Log(platform::Utf8ToSjis("the script did not run"));
    Fail(kJobStepFailed);
}

void ScriptJob::StartFailed(std::string_view reasonUtf8) {
    // Together with the failure status set below, this makes mustEnd() true although no script has
    // run.
    ended_ = true;
    std::string line = "tq could not start";
    if (!reasonUtf8.empty()) line += ": " + std::string(reasonUtf8);
    Log(platform::Utf8ToSjis(line));
    Fail(kJobNotStarted);
}

void ScriptJob::WaitingForStart(int seconds) {
    Log(platform::Utf8ToSjis("waiting for another tq to finish starting (at most " + std::to_string(seconds) +
                             " s)"));
}

void ScriptJob::StartWaitedOut(int seconds) {
    ended_ = true;
    Log(platform::Utf8ToSjis("another tq was still starting after " + std::to_string(seconds) +
                             " s: the job did not run"));
    Fail(kJobStartWaitedOut);
}

void ScriptJob::SessionEnded(int signal) {
    ended_ = true;
    if (signal > 0) {
        Log(platform::Utf8ToSjis("ended by signal " + std::to_string(signal)));
        Fail(kJobSignalBase + signal);
    } else {
        Log(platform::Utf8ToSjis("ended with the desktop session"));
        // Without a signal number the status is only a failed step, so a script error recorded
        // earlier keeps its 2.
        Fail(kJobStepFailed);
    }
}

void ScriptJob::NoteUnsavedWork(const CString& backupPath) {
    Log(platform::Utf8ToSjis("unsaved work kept in ") + backupPath.str());
}

platform::MessageAnswer JobMessageUi::ShowMessageBox(std::string_view text, std::string_view caption,
                                                     platform::MessageIcon icon,
                                                     platform::MessageButtons buttons) {
    // Looked up afresh for each box, so boxes reach the real layer again as soon as the job is
    // gone. The caption is not logged.
    if (ScriptJob* job = ScriptJob::Answering()) return job->AnswerBox(text, icon, buttons);
    return shown_->ShowMessageBox(text, caption, icon, buttons);
}

CString ResolveScriptName(const CString& name, const std::filesystem::path& scriptsFolder,
                          const std::filesystem::path& startFolder) {
    if (name.IsEmpty()) return name;
    const std::filesystem::path native = platform::SjisToNativePath(name.str());
    if (native.is_absolute()) return name;
    // The error_code overload keeps an unreadable folder from throwing; such a path simply counts
    // as no file.
    std::error_code error;
    if (std::filesystem::is_regular_file(scriptsFolder / native, error)) return name;
    // Normalized so that "./sub/../sub/mine.usc" yields the plain path ending in "sub/mine.usc".
    const std::filesystem::path here = (startFolder / native).lexically_normal();
    if (std::filesystem::is_regular_file(here, error)) return CString(platform::NativeToSjisPath(here));
    return name;
}

bool ScriptFileExists(const CString& resolved, const std::filesystem::path& scriptsFolder) {
    const std::filesystem::path native = platform::SjisToNativePath(resolved.str());
    std::error_code error;
    // A relative name is looked for under the script folder only: ResolveScriptName has already
    // turned a hit in the start folder into a full path.
    return std::filesystem::is_regular_file(native.is_absolute() ? native : scriptsFolder / native, error);
}

}  // namespace tq
