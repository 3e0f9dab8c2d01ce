// Jobs as a shell script or a scheduler runs them: tq /S=... on a new profile, with the
// stand-in engine servers on the test's own bus, each job's exit status, standard
// error and output files checked. And what ends tq from outside while it waits on a
// question (SIGTERM, the window manager's close).
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/automation/automation_bus.h"
#include "platform/codepage.h"
#include "platform/testing/temp_dir.h"
#include "platform/wx/testing/wx_test_app.h"
#include "tq/document/bilingual_file_format.h"
#include "tq/workspace/requests/instance_channel.h"
#include "tq/workspace/tests_gui/program_fixture.h"

// Last: it brings Xlib's macros.
#include "tq/workspace/tests_gui/fake_user_input.h"

namespace tq_testing {
namespace {

tq::BilingualFileContent ReadTranslationFile(const std::filesystem::path& path) {
    const std::string bytes = ReadFileBytes(path);
    tq::BilingualFileContent content;
    std::vector<uint8_t> data(bytes.begin(), bytes.end());
    EXPECT_EQ(tq::ParseBilingualFile(data, &content), 0) << path;
    return content;
}

bool Holds(const tq::BilingualFileContent& content, const std::string& utf8) {
    for (const tq::BilingualFileEntry& entry : content.entries)
        if (platform::SjisToUtf8Lossy(entry.source.text + entry.target.text).find(utf8) != std::string::npos)
            return true;
    return false;
}

class ScriptBatchTest : public ProgramTest {
  protected:
    // Writes a script (UTF-8 source, stored as Shift-JIS) into the test's folder.
    void Script(const std::string& name, const std::string& body) {
        WriteFileBytes(dir / name, platform::Utf8ToSjis("<SCRIPT LANGUAGE=\"UlmaScript\" NAME=\"" + name +
                                                   "\" TYPE=\"E\" VERS=\"1\">\n" + body));
    }
    // tq in the test's folder with its standard error in `log`, as a shell starts it
    // with 2>log. `unset` names variables taken out of its environment, `set` adds
    // NAME=value entries in place of the same names.
    pid_t StartJob(const std::vector<std::string>& args, const std::string& log,
                   const std::vector<std::string>& unset = {}, const std::vector<std::string>& set = {}) {
        std::vector<std::string> argv{(BinaryDir() / "bin/tq").string()};
        argv.insert(argv.end(), args.begin(), args.end());
        platform::SpawnOptions options = ProgramSpawnOptions(kDisplay);
        std::erase_if(*options.environment, [&](const std::string& entry) {
            const std::string name = entry.substr(0, entry.find('='));
            return std::find(unset.begin(), unset.end(), name) != unset.end() ||
                   std::any_of(set.begin(), set.end(), [&](const std::string& s) { return s.rfind(name + "=", 0) == 0; });
        });
        options.environment->insert(options.environment->end(), set.begin(), set.end());
        std::vector<char*> arguments;
        for (std::string& a : argv) arguments.push_back(a.data());
        arguments.push_back(nullptr);
        std::vector<char*> environment;
        for (std::string& e : *options.environment) environment.push_back(e.data());
        environment.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        const std::string logPath = (dir / log).string();
        posix_spawn_file_actions_addopen(&actions, 2, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addchdir_np(&actions, dir.path().c_str());
        pid_t pid = -1;
        const int error = posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, arguments.data(), environment.data());
        posix_spawn_file_actions_destroy(&actions);
        EXPECT_EQ(error, 0) << std::strerror(error);
        if (error == 0) started_.push_back(pid);
        return pid;
    }
    std::string Log(const std::string& log) { return ReadFileBytes(dir / log); }

    // Loads $INFILE, translates it, saves it as `saved`.txt (so `saved`.EDR) and ends tq.
    std::string TranslatingBody(const std::string& saved) {
        return "if (load($INFILE, \"TEXT\") == 0) {\n    exit0\n}\n"
               "if (translate() == 0) {\n    exit0\n}\n"
               "saveas(\"" + (dir / (saved + ".txt")).string() + "\")\n"
               "quit(\"CLR\")\n";
    }
};

TEST_F(ScriptBatchTest, FiveJobsEndWithTheirStatusAndTheirFiles) {
    WriteFileBytes(dir / "english.txt", "The river runs to the sea.\nBirds sing in the morning.\n");
    WriteFileBytes(dir / "japanese.txt", platform::Utf8ToSjis("川は海へ流れる。\n"));
    const std::string english = (dir / "english.txt").string();

    // 1. A good job: named relative to the folder it is started in.
    Script("good.usc", TranslatingBody("good"));
    pid_t pid = StartJob({"/S=good.usc", "/FI" + english}, "good.log");
    platform::WaitResult end = platform::WaitProcess(pid, 90s);
    ASSERT_EQ(end.status, platform::WaitStatus::Exited) << Log("good.log");
    EXPECT_EQ(end.code, 0) << Log("good.log");
    EXPECT_TRUE(Holds(ReadTranslationFile(dir / "good.EDR"), "Birds sing in the morning."));

    // 2. Loads that would ask: the new profile's direction is not EJ, /EJ names it. The
    // English file asks nothing; the Japanese one is opened in EJ, as the switch says,
    // and the question is logged. With the new profile's Japanese input off, EJ reads
    // it as English text: its characters are lost, which the job is told, and it ends 1.
    Script("asks.usc", "load($INFILE, \"TEXT\")\n"
                       "saveas(\"" + (dir / "asks.txt").string() + "\")\n"
                       "$j = \"" + (dir / "japanese.txt").string() + "\"\n"
                       "load($j, \"TEXT\")\n"
                       "saveas(\"" + (dir / "asks-ja.txt").string() + "\")\n"
                       "quit(\"CLR\")\n");
    pid = StartJob({"/EJ", "/S=asks.usc", "/FI" + english}, "asks.log");
    end = platform::WaitProcess(pid, 90s);
    ASSERT_EQ(end.status, platform::WaitStatus::Exited) << Log("asks.log");
    EXPECT_EQ(end.code, 1) << Log("asks.log");
    EXPECT_NE(Log("asks.log").find("tq: asks.usc: このファイルには日本語が含まれていますが、日本語の入力が無効なため英文として読み込みます。"),
              std::string::npos)
        << Log("asks.log");
    tq::BilingualFileContent asked = ReadTranslationFile(dir / "asks.EDR");
    EXPECT_EQ(asked.kind, "TovaruV5/ej");
    EXPECT_TRUE(Holds(asked, "The river runs to the sea."));
    // The Japanese file went on in EJ: the job answered and saved it.
    EXPECT_EQ(ReadTranslationFile(dir / "asks-ja.EDR").kind, "TovaruV5/ej");
    const std::string askedLog = Log("asks.log");
    EXPECT_NE(askedLog.find("tq: asks.usc: このファイルには、日本語が含まれています。"), std::string::npos) << askedLog;
    EXPECT_NE(askedLog.find("[answered the current mode"), std::string::npos) << askedLog;

    // 3. A syntax error: the file, its line and the message on standard error, status 2.
    Script("bad.usc", "load($INFILE, \"TEXT\")\nif ($x == ) {\n}\nquit(\"CLR\")\n");
    pid = StartJob({"/EJ", "/S=bad.usc", "/FI" + english}, "bad.log");
    end = platform::WaitProcess(pid, 90s);
    ASSERT_EQ(end.status, platform::WaitStatus::Exited) << Log("bad.log");
    EXPECT_EQ(end.code, 2);
    EXPECT_NE(Log("bad.log").find("tq: bad.usc:3: 書式が異常です。"), std::string::npos) << Log("bad.log");
    // A script that is nowhere: said at once, status 2.
    pid = StartJob({"/S=nowhere.usc"}, "nowhere.log");
    end = platform::WaitProcess(pid, 30s);
    ASSERT_EQ(end.status, platform::WaitStatus::Exited);
    EXPECT_EQ(end.code, 2);
    EXPECT_NE(Log("nowhere.log").find("tq: nowhere.usc: スクリプトファイルが見つかりません。"), std::string::npos)
        << Log("nowhere.log");

    // 4. A job while the user's tq runs: the job runs in a tq of its own, and the
    // user's stays.
    const pid_t users = StartTq({});
    ASSERT_TRUE(platform::automation::AutomationBus::Instance().WaitForName(tq::MainWindowBusName(), 60s));
    Script("beside.usc", TranslatingBody("beside"));
    pid = StartJob({"/EJ", "/S=beside.usc", "/FI" + english}, "beside.log");
    end = platform::WaitProcess(pid, 90s);
    ASSERT_EQ(end.status, platform::WaitStatus::Exited) << Log("beside.log");
    EXPECT_EQ(end.code, 0) << Log("beside.log");
    EXPECT_TRUE(Holds(ReadTranslationFile(dir / "beside.EDR"), "The river runs to the sea."));
    EXPECT_EQ(platform::WaitProcess(users, 0ms).status, platform::WaitStatus::TimedOut);
    ASSERT_TRUE(platform::KillProcess(users, SIGTERM));
    EXPECT_EQ(platform::WaitProcess(users, 30s).status, platform::WaitStatus::Exited);

    // 5. SIGTERM while the job's script works: the edits go to the backup, status 143.
    WriteFileBytes(dir / "long.txt", "The old man walks slowly.\nIt is late.\n");
    Script("wait.usc", "load($INFILE, \"TEXT\")\n"
                       "translate()\n"
                       "sentset(1, 1, \"zqzq\")\n"
                       "open(&r, \"" + (dir / "ready").string() + "\", \"w\")\n"
                       "&r = \"ready\"\n"
                       "close(&r)\n"
                       "$i = 0\n"
                       "while ($i >= 0) {\n    $i = $i + 1\n}\n"
                       "quit(\"CLR\")\n");
    pid = StartJob({"/EJ", "/S=wait.usc", "/FI" + (dir / "long.txt").string()}, "wait.log");
    ASSERT_TRUE(PumpEventsUntil([&] { return std::filesystem::exists(dir / "ready"); }, 90s)) << Log("wait.log");
    ASSERT_TRUE(platform::KillProcess(pid, SIGTERM));
    end = platform::WaitProcess(pid, 60s);
    ASSERT_EQ(end.status, platform::WaitStatus::Exited) << Log("wait.log");
    EXPECT_EQ(end.code, 143) << Log("wait.log");
    EXPECT_TRUE(Holds(ReadTranslationFile(dir / "$long.EDR"), "zqzq")) << Log("wait.log");
    EXPECT_NE(Log("wait.log").find("$long.EDR"), std::string::npos) << Log("wait.log");
}

// A job while the user's tq sits on its first question (a new profile asks the language
// of the file it was started on) and so holds the start-up: the job says at once what it
// waits for and ends with its own status when its wait runs out; a job with a longer
// wait starts once the user's tq is through.
TEST_F(ScriptBatchTest, JobBesideAStartingTqWaitsABoundedTimeAndSaysWhy) {
    WriteFileBytes(dir / "english.txt", "The river runs to the sea.\n");
    const std::string english = (dir / "english.txt").string();
    const pid_t users = StartTq({english});
    FakeUserInput user(kDisplay);
    ASSERT_TRUE(user.ok());
    ASSERT_TRUE(PumpEventsUntil([&] { return user.WindowNamed("プレビュー") != 0; }, 60s));

    platform::AppProfile::Current().WriteProfileInt("System", "JobStartWait", 2);
    Script("short.usc", TranslatingBody("short"));
    pid_t pid = StartJob({"/EJ", "/S=short.usc", "/FI" + english}, "short.log");
    platform::WaitResult end = platform::WaitProcess(pid, 30s);
    ASSERT_EQ(end.status, platform::WaitStatus::Exited) << Log("short.log");
    EXPECT_EQ(end.code, 4) << Log("short.log");
    EXPECT_EQ(Log("short.log"),
              "tq: short.usc: waiting for another tq to finish starting (at most 2 s)\n"
              "tq: short.usc: another tq was still starting after 2 s: the job did not run\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "short.EDR"));

    platform::AppProfile::Current().WriteProfileInt("System", "JobStartWait", 120);
    Script("long.usc", TranslatingBody("long"));
    pid = StartJob({"/EJ", "/S=long.usc", "/FI" + english}, "long.log");
    ASSERT_TRUE(PumpEventsUntil([&] { return Log("long.log").find("waiting for another tq") != std::string::npos; },
                                30s));
    ASSERT_TRUE(platform::KillProcess(users, SIGTERM));
    end = platform::WaitProcess(pid, 90s);
    ASSERT_EQ(end.status, platform::WaitStatus::Exited) << Log("long.log");
    EXPECT_EQ(end.code, 0) << Log("long.log");
    EXPECT_TRUE(Holds(ReadTranslationFile(dir / "long.EDR"), "The river runs to the sea."));
}

// The engine killed while a job translates: translate() answers 0, and the job writes
// nothing over the output an earlier run left, even when its script saves regardless.
TEST_F(ScriptBatchTest, JobWhoseEngineDiesLeavesThePreviousOutputAsItWas) {
    std::string text;
    for (int i = 1; i <= 8000; ++i) text += "The old man walks slowly to the river number " + std::to_string(i) + ".\n";
    WriteFileBytes(dir / "long.txt", text);
    const std::string previous = "previous output, byte for byte";
    WriteFileBytes(dir / "out.EDR", previous);
    // A first short translation attaches the job to its engine, so that the kill lands in
    // the long run and not before the engine is in use (a job would start a new one).
    WriteFileBytes(dir / "first.txt", "The river runs to the sea.\n");
    Script("dies.usc", "load(\"" + (dir / "first.txt").string() + "\", \"TEXT\")\n"
                       "translate()\n"
                       "load($INFILE, \"TEXT\")\n"
                       "open(&r, \"" + (dir / "ready").string() + "\", \"w\")\n"
                       "&r = \"ready\"\n"
                       "close(&r)\n"
                       "$t = translate()\n"
                       "open(&a, \"" + (dir / "answer").string() + "\", \"w\")\n"
                       "&a = $t\n"
                       "close(&a)\n"
                       "saveas(\"" + (dir / "out.txt").string() + "\")\n"
                       "quit(\"CLR\")\n");
    const pid_t pid = StartJob({"/EJ", "/S=dies.usc", "/FI" + (dir / "long.txt").string()}, "dies.log");
    auto& bus = platform::automation::AutomationBus::Instance();
    ASSERT_TRUE(PumpEventsUntil([&] { return std::filesystem::exists(dir / "ready"); }, 90s)) << Log("dies.log");
    const uint32_t server = bus.OwnerPid("TrnSrvEJ.Document.tq6");
    ASSERT_NE(server, 0u);
    ASSERT_EQ(kill(static_cast<pid_t>(server), SIGKILL), 0);
    const platform::WaitResult end = platform::WaitProcess(pid, 90s);
    ASSERT_EQ(end.status, platform::WaitStatus::Exited) << Log("dies.log");
    EXPECT_EQ(end.code, 1) << Log("dies.log");
    EXPECT_EQ(ReadFileBytes(dir / "answer"), "0");
    EXPECT_TRUE(ReadFileBytes(dir / "out.EDR") == previous);
    EXPECT_NE(Log("dies.log").find("saveas: "), std::string::npos) << Log("dies.log");
}

// Steps that fail without the script noticing: the job ends 1, and a document that
// never loaded is written nowhere.
TEST_F(ScriptBatchTest, JobWhoseStepFailedUnnoticedEndsOne) {
    // An input cut at the sentence limit.
    std::string big;
    for (int i = 1; i <= 10050; ++i) big += "Line " + std::to_string(i) + " ends here.\n";
    WriteFileBytes(dir / "big.txt", big);
    Script("big.usc", "load($INFILE, \"TEXT\")\nsaveas(\"" + (dir / "big.txt").string() + "\")\nquit(\"CLR\")\n");
    pid_t pid = StartJob({"/EJ", "/S=big.usc", "/FI" + (dir / "big.txt").string()}, "big.log");
    platform::WaitResult end = platform::WaitProcess(pid, 120s);
    ASSERT_EQ(end.status, platform::WaitStatus::Exited) << Log("big.log");
    EXPECT_EQ(end.code, 1) << Log("big.log");
    EXPECT_NE(Log("big.log").find("最大処理行数を超えています"), std::string::npos) << Log("big.log");

    // A missing input, its load's answer not tested.
    Script("gone.usc", "load($INFILE, \"TEXT\")\nsaveas(\"" + (dir / "gone.txt").string() + "\")\nquit(\"CLR\")\n");
    pid = StartJob({"/EJ", "/S=gone.usc", "/FI" + (dir / "missing.txt").string()}, "gone.log");
    end = platform::WaitProcess(pid, 90s);
    ASSERT_EQ(end.status, platform::WaitStatus::Exited) << Log("gone.log");
    EXPECT_EQ(end.code, 1) << Log("gone.log");
    EXPECT_FALSE(std::filesystem::exists(dir / "gone.EDR"));
    EXPECT_NE(Log("gone.log").find("load: " + (dir / "missing.txt").string()), std::string::npos) << Log("gone.log");

    // Run-time warnings of file handles the script does not handle: the script stops
    // there.
    WriteFileBytes(dir / "english.txt", "The river runs to the sea.\n");
    const struct {
        const char* name;
        std::string reading;
    } warnings[] = {
        {"never.usc", "$x = &h\n"},
        {"written.usc", "open(&h, \"" + (dir / "w.txt").string() + "\", \"w\")\n$x = &h\n"},
    };
    for (const auto& w : warnings) {
        SCOPED_TRACE(w.name);
        std::filesystem::remove(dir / "after");
        Script(w.name, w.reading + "open(&o, \"" + (dir / "after").string() + "\", \"w\")\n&o = \"on\"\nclose(&o)\n"
                       "quit(\"CLR\")\n");
        const std::string log = std::string(w.name) + ".log";
        pid = StartJob({"/EJ", "/S=" + std::string(w.name)}, log);
        end = platform::WaitProcess(pid, 90s);
        ASSERT_EQ(end.status, platform::WaitStatus::Exited) << Log(log);
        EXPECT_EQ(end.code, 1) << Log(log);
        EXPECT_FALSE(std::filesystem::exists(dir / "after")) << Log(log);
        EXPECT_NE(Log(log).find("tq: " + std::string(w.name) + ":"), std::string::npos) << Log(log);
    }
}

// tq that cannot start, without a session bus or without a display: status 3 and one
// line that says why.
TEST_F(ScriptBatchTest, JobWithoutBusOrDisplayEndsThreeWithOneLine) {
    Script("any.usc", "quit(\"CLR\")\n");
    const struct {
        const char* what;
        std::vector<std::string> unset;
        std::vector<std::string> set;
        const char* says;
    } cases[] = {
        {"no bus", {}, {"DBUS_SESSION_BUS_ADDRESS=unix:path=" + (dir / "no-bus").string()}, "session bus"},
        {"no display", {"DISPLAY", "WAYLAND_DISPLAY"}, {}, "display"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const pid_t pid = StartJob({"/EJ", "/S=any.usc"}, "start.log", c.unset, c.set);
        const platform::WaitResult end = platform::WaitProcess(pid, 60s);
        ASSERT_EQ(end.status, platform::WaitStatus::Exited) << "signal " << end.code << "\n" << Log("start.log");
        EXPECT_EQ(end.code, 3) << Log("start.log");
        const std::string log = Log("start.log");
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
        EXPECT_NE(log.find(c.says), std::string::npos) << log;
    }
}

// A job leaves the user's tq as it found it: a script without quit() ends its tq, a
// syntax error is told once, and the job's files and the direction it was answered in
// stay out of the user's recent files and settings.
TEST_F(ScriptBatchTest, JobEndsWithItsScriptAndLeavesTheUsersSettings) {
    WriteFileBytes(dir / "english.txt", "The river runs to the sea.\n");
    const std::string english = (dir / "english.txt").string();
    // The new profile's question is answered English to Japanese for the job alone.
    Script("mode.usc", "load($INFILE, \"TEXT\")\nsaveas(\"" + (dir / "mode.txt").string() + "\")\nquit(\"CLR\")\n");
    pid_t pid = StartJob({"/S=mode.usc", "/FI" + english}, "mode.log");
    platform::WaitResult end = platform::WaitProcess(pid, 90s);
    ASSERT_EQ(end.status, platform::WaitStatus::Exited) << Log("mode.log");
    EXPECT_EQ(end.code, 0) << Log("mode.log");
    EXPECT_EQ(ReadTranslationFile(dir / "mode.EDR").kind, "TovaruV5/ej");
    platform::AppProfile::Reset();
    EXPECT_EQ(platform::AppProfile::Current().GetProfileInt("Mode", "TransMode", -7), -7);
    EXPECT_EQ(platform::AppProfile::Current().GetProfileString("Recent File List", "File1", "none").str(), "none");

    for (const char* direction : {"/EJ", "/JE"}) {
        SCOPED_TRACE(direction);
        Script("bad.usc", "load($INFILE, \"TEXT\")\nif ($x == ) {\n}\nquit(\"CLR\")\n");
        pid = StartJob({direction, "/S=bad.usc", "/FI" + english}, "bad.log");
        end = platform::WaitProcess(pid, 90s);
        ASSERT_EQ(end.status, platform::WaitStatus::Exited) << Log("bad.log");
        EXPECT_EQ(end.code, 2);
        // Another test's tq of the session may be starting at that moment: the job then
        // says first that it waits, which is not what is checked here.
        std::string log = Log("bad.log");
        if (const std::string waits = "tq: bad.usc: waiting for another tq to finish starting";
            log.starts_with(waits) && log.find('\n') != std::string::npos)
            log.erase(0, log.find('\n') + 1);
        EXPECT_EQ(log, "tq: bad.usc:3: 書式が異常です。\n");
    }

    // No quit(): the job ends all the same, with its work saved.
    Script("noquit.usc", "load($INFILE, \"TEXT\")\nsaveas(\"" + (dir / "noquit.txt").string() + "\")\n");
    pid = StartJob({"/EJ", "/S=noquit.usc", "/FI" + english}, "noquit.log");
    end = platform::WaitProcess(pid, 90s);
    ASSERT_EQ(end.status, platform::WaitStatus::Exited) << Log("noquit.log");
    EXPECT_EQ(end.code, 0) << Log("noquit.log");
    EXPECT_NE(Log("noquit.log").find("tq: noquit.usc: the script ended without quit(): tq ends"), std::string::npos)
        << Log("noquit.log");
    EXPECT_TRUE(std::filesystem::exists(dir / "noquit.EDR"));
}

// SIGTERM while tq waits on a question (the language of the file it was started on):
// the question is cancelled and tq ends normally, with no window freed under it.
TEST_F(ScriptBatchTest, TerminationWhileAQuestionIsOpenEndsNormally) {
    platform::AppProfile::Current().WriteProfileInt("Mode", "TransMode", 0);
    WriteFileBytes(dir / "japanese.txt", platform::Utf8ToSjis("川は海へ流れる。\n"));
    const pid_t pid = StartTq({(dir / "japanese.txt").string()});
    FakeUserInput user(kDisplay);
    ASSERT_TRUE(user.ok());
    ASSERT_TRUE(PumpEventsUntil([&] { return user.WindowNamed("プレビュー") != 0; }, 60s));
    ASSERT_TRUE(platform::KillProcess(pid, SIGTERM));
    const platform::WaitResult end = platform::WaitProcess(pid, 30s);
    ASSERT_EQ(end.status, platform::WaitStatus::Exited) << "signal " << end.code;
    EXPECT_EQ(end.code, 0);
}

// A tq started with the reference-dictionary request shows its window, and the window
// manager's close ends it.
TEST_F(ScriptBatchTest, ReferenceRequestShowsItsWindowAndTqCanBeClosed) {
    platform::AppProfile::Current().WriteProfileInt("Mode", "TransMode", 0);
    const pid_t pid = StartTq({"/R"});
    FakeUserInput user(kDisplay);
    ASSERT_TRUE(user.ok());
    ASSERT_TRUE(PumpEventsUntil([&] { return user.WindowNamed("英和/和英辞典") != 0; }, 60s));
    Window main = 0;
    ASSERT_TRUE(PumpEventsUntil([&] { return (main = user.WindowNamed("無題 - トヴァル")) != 0; }, 30s));
    user.AskToClose(main);
    const platform::WaitResult end = platform::WaitProcess(pid, 30s);
    ASSERT_EQ(end.status, platform::WaitStatus::Exited);
    EXPECT_EQ(end.code, 0);
}

}  // namespace
}  // namespace tq_testing
