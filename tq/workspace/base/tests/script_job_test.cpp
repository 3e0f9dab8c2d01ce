// A job of the command line (tq /S=...): what it answers for the user nobody is, what
// it writes to standard error, its exit status, and where its script is found.
#include "tq/workspace/base/script_job.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <string>

#include "platform/codepage.h"
#include "platform/testing/temp_dir.h"
#include "tq/script/script_errors.h"
#include "tq/workspace/view/wemble_doc.h"

namespace tq {
namespace {

using platform::MessageAnswer;
using platform::MessageButtons;
using platform::MessageIcon;

// A job whose log is a file the test reads back.
class ScriptJobTest : public ::testing::Test {
  protected:
    // tmpfile() gives a nameless file that disappears when the destructor closes it, so nothing is
    // left to delete.
    ScriptJobTest() : log_(std::tmpfile()) {}
    ~ScriptJobTest() override { std::fclose(log_); }

    // The returned job is the answering one until it is destroyed. It keeps only a pointer to the
    // log, so it must go before the fixture closes the file; a job local to a test body does.
    std::unique_ptr<ScriptJob> Job(const std::string& name = "job.usc", int direction = -1) {
        return std::make_unique<ScriptJob>(platform::Utf8ToSjis(name), direction, log_);
    }
    // Returns everything in the file, not only what was added since the last call. The job writes
    // through the same stream, and C requires a flush or a reposition between writing and reading,
    // hence the two calls before the loop.
    std::string Log() {
        std::fflush(log_);
        std::rewind(log_);
        std::string text;
        char buffer[512];
        while (size_t n = std::fread(buffer, 1, sizeof(buffer), log_)) text.append(buffer, n);
        return text;
    }

    std::FILE* log_;
};

TEST_F(ScriptJobTest, ScriptErrorsAreWrittenWithTheFileAndItsLine) {
    struct Case {
        const char* what;
        int kind;
        std::string name;
        int code;
        int line;
        const char* logged;
        int status;
    };
    const Case cases[] = {
        {"syntax", kScriptBoxLoad, "bad", kScriptErrSyntax, 3, "tq: work/bad.usc:3: 書式が異常です。\n", kJobScriptError},
        {"run", kScriptBoxRun, "bad", kScriptErrArgument, 7, "tq: work/bad.usc:7: 関数の引数に誤りがあります。\n",
         kJobStepFailed},
        {"missing", kScriptBoxNotFound, "/opt/tq/script/work/bad.usc", kScriptErrFileNotFound, 0,
         "tq: work/bad.usc: スクリプトファイルが見つかりません。\n", kJobScriptError},
        {"header", kScriptBoxHeader, "bad", kScriptErrSyntax, 0,
         "tq: work/bad.usc: ヘッダのチェック時にエラーがありました。スクリプトとして実行できません。\n", kJobScriptError},
        {"nested script", kScriptBoxLoad, "inner", kScriptErrSyntax, 2, "tq: inner.usc:2: 書式が異常です。\n",
         kJobScriptError},
        {"run-time warning", kScriptBoxWarning, "bad", kScriptErrMode, 5,
         "tq: work/bad.usc:5: ファイルオープン時のモードに合わない入出力操作をしました。\n", kJobStepFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Reopening with "w+" empties the file, so each case compares its own line and not those
        // of the cases before it.
        std::freopen(nullptr, "w+", log_);
        auto job = Job("work/bad.usc");
        job->ReportScriptError(c.kind, c.name, c.code, c.line);
        // Must add nothing: the line about a missing quit() is written only while the status is
        // still kJobOk, so the exact comparison below checks that as well.
        job->ScriptEnded(0);
        EXPECT_EQ(Log(), c.logged);
        EXPECT_EQ(job->ExitStatus(), c.status);
        EXPECT_TRUE(job->mustEnd());
    }
}

// Each case plays a sequence of calls on a fresh job and looks only at the outcome; the log is not
// compared here and simply grows from case to case.
TEST_F(ScriptJobTest, ExitStatusSaysHowTheJobWent) {
    struct Case {
        const char* what;
        // A plain function pointer is enough, as the lambdas in the table capture nothing.
        void (*steps)(ScriptJob&);
        int status;
        bool mustEnd;
    };
    const Case cases[] = {
        {"ran to its end without quit", [](ScriptJob& j) { j.ScriptEnded(12); }, kJobOk, true},
        {"quit", [](ScriptJob& j) {
             // The quit is noted before the end of the script, as the script calls quit() while it
             // still runs. With status 0 mustEnd() is then false, because tq has already been
             // asked to end.
             j.NoteQuit();
             j.ScriptEnded(12);
         }, kJobOk, false},
        {"a step failed without a box", [](ScriptJob& j) {
             // The failure outweighs the quit that follows: mustEnd() stays true for a status
             // other than kJobOk, whether or not the script asked to end.
             j.StepFailed("load: in.txt: the file does not open");
             j.NoteQuit();
             j.ScriptEnded(3);
         }, kJobStepFailed, true},
        {"exit0", [](ScriptJob& j) { j.ScriptEnded(-1); }, kJobStepFailed, true},
        {"load refused without a box", [](ScriptJob& j) { j.ScriptEnded(kScriptErrRunning); }, kJobScriptError, true},
        {"an error box", [](ScriptJob& j) {
             // Shows that the icon decides for an OK box: Error makes a failed step here, while
             // the Information box of the next case leaves the status at 0.
             j.AnswerBox(platform::Utf8ToSjis("ファイルが開けませんでした。"), MessageIcon::Error, MessageButtons::Ok);
             j.ScriptEnded(3);
         }, kJobStepFailed, true},
        {"an information box", [](ScriptJob& j) {
             j.AnswerBox("saved", MessageIcon::Information, MessageButtons::Ok);
             j.NoteQuit();
             j.ScriptEnded(3);
         }, kJobOk, false},
        {"the file never reached the script", [](ScriptJob& j) { j.ScriptNotRun(); }, kJobStepFailed, true},
        {"tq did not start", [](ScriptJob& j) { j.StartFailed(); }, kJobNotStarted, true},
        {"another tq kept starting", [](ScriptJob& j) {
             // Waiting only writes a line; it is StartWaitedOut that sets the status and marks the
             // job as ended.
             j.WaitingForStart(60);
             j.StartWaitedOut(60);
         }, kJobStartWaitedOut, true},
        {"SIGTERM after an error", [](ScriptJob& j) {
             // The run-time error sets status 1 first, then the signal raises it to 128 + 15 =
             // 143, since signals rank highest.
             j.ReportScriptError(kScriptBoxRun, "job", kScriptErrArgument, 4);
             j.SessionEnded(SIGTERM);
         }, 143, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto job = Job();
        c.steps(*job);
        EXPECT_EQ(job->ExitStatus(), c.status);
        EXPECT_EQ(job->mustEnd(), c.mustEnd);
    }
}

TEST_F(ScriptJobTest, QuestionsTakeTheUnattendedAnswerAndAreLogged) {
    // Has to stay alive through the box calls although they go to `ui`: JobMessageUi finds it
    // through ScriptJob::Answering().
    auto job = Job();
    // No real layer stands behind it, so a box that were passed on instead of answered would go
    // through a null pointer.
    JobMessageUi ui(nullptr);
    EXPECT_EQ(ui.ShowMessageBox("overwrite?", "", MessageIcon::Warning, MessageButtons::YesNo), MessageAnswer::No);
    EXPECT_EQ(ui.ShowMessageBox("save?", "", MessageIcon::Question, MessageButtons::YesNoCancel),
              MessageAnswer::Cancel);
    // The first question carries a warning icon, yet it is logged with its answer like the second
    // and does not count as a failure, as the status check below confirms.
    EXPECT_EQ(Log(), "tq: job.usc: overwrite? [answered No]\ntq: job.usc: save? [answered Cancel]\n");
    // Questions alone fail no step: what the script does with the answer decides.
    job->ScriptEnded(2);
    EXPECT_EQ(job->ExitStatus(), kJobOk);
}

TEST_F(ScriptJobTest, LanguageQuestionKeepsTheSwitchedDirectionElseTakesItsDefault) {
    const CString message(platform::Utf8ToSjis("このファイルには、日本語が含まれていません。英日モードで開きますか？").c_str());
    const CString mode(platform::Utf8ToSjis("英日モード").c_str());
    // Each temporary job lives until the end of its statement, so the second one starts answering
    // after the first is gone. Both write to the same file, which is therefore read once, after
    // the two calls.
    EXPECT_EQ(Job("a.usc", 1)->AnswerOpenMode(message, mode), kOpenModeCurrent);
    EXPECT_EQ(Job("b.usc", -1)->AnswerOpenMode(message, mode), kOpenModeNew);
    const std::string log = Log();
    EXPECT_NE(log.find("tq: a.usc: このファイルには"), std::string::npos) << log;
    EXPECT_NE(log.find("tq: b.usc: このファイルには、日本語が含まれていません。英日モードで開きますか？ [answered 英日モード]"),
              std::string::npos)
        << log;
}

// Nobody is there after the script either: the job answers until tq has ended, and a
// script that never asked tq to end is said to end it.
TEST_F(ScriptJobTest, JobAnswersUntilTqEndsAndSaysWhenItsScriptEndsIt) {
    struct Case {
        const char* what;
        bool quits;
        int16_t result;
        const char* logged;
    };
    const Case cases[] = {
        {"ended without quit", false, 5, "tq: job.usc: the script ended without quit(): tq ends\n"},
        {"quit", true, 5, ""},
        {"failed", false, -1, "tq: job.usc: exit0\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::freopen(nullptr, "w+", log_);
        auto job = Job();
        if (c.quits) job->NoteQuit();
        job->ScriptEnded(c.result);
        // The job still answers after its script has ended; only its destruction, checked at the
        // end of the loop, clears the pointer.
        EXPECT_EQ(ScriptJob::Answering(), job.get());
        // For a normal result mustEnd() has to be the opposite of `quits`: true without quit(),
        // false with it. A negative result is exempt here, since a failure makes the job end
        // either way.
        EXPECT_TRUE(job->mustEnd() != c.quits || c.result < 0);
        // The failed case expects "exit0" alone, without the line about the missing quit(),
        // because the status is no longer kJobOk by then.
        EXPECT_EQ(Log(), c.logged);
        job.reset();
        EXPECT_EQ(ScriptJob::Answering(), nullptr);
    }
}

// "both.usc" exists in both folders and must come back unchanged, which shows that the script
// folder wins. "sub/mine.usc" exists only below the start folder, so it becomes a full path, and
// "none.usc" is returned as given and reported as missing.
TEST(ScriptName, InstallationFolderFirstThenTheFolderTqStartedIn) {
    tq_testing::TempDir dir;
    const std::filesystem::path scripts = dir / "install/script";
    const std::filesystem::path here = dir / "here";
    std::filesystem::create_directories(scripts);
    std::filesystem::create_directories(here / "sub");
    for (const auto& file : {scripts / "both.usc", here / "both.usc", here / "sub/mine.usc"})
        std::ofstream(file) << "<SCRIPT LANGUAGE=\"UlmaScript\">\n";
    struct Case {
        const char* name;
        std::string resolved;
        bool exists;
    };
    // The one expected answer for three spellings: the relative name, the same name with detours,
    // which has to be normalized, and the full path itself.
    const std::string absolute = (here / "sub/mine.usc").string();
    const Case cases[] = {
        {"both.usc", "both.usc", true},
        {"sub/mine.usc", absolute, true},
        {"./sub/../sub/mine.usc", absolute, true},
        {absolute.c_str(), absolute, true},
        {"none.usc", "none.usc", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CString resolved = ResolveScriptName(CString(c.name), scripts, here);
        EXPECT_EQ(resolved.str(), c.resolved);
        // Checks the resolved name rather than the given one: ScriptFileExists knows nothing of
        // the start folder, so "sub/mine.usc" is found only in its full form.
        EXPECT_EQ(ScriptFileExists(resolved, scripts), c.exists);
    }
}

}  // namespace
}  // namespace tq
