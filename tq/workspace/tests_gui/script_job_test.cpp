// A whole job done by a script of the command line (tq /S=...): tq started as other
// programs start it, with the stand-in engine servers on the test's own bus. The script
// loads an English text, translates it, marks every translation through the pattern
// filter, saves the translation file and the sentence pairs, asks the engine for an
// unknown word, and ends tq.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/automation/testing/private_bus.h"
#include "platform/codepage.h"
#include "platform/process.h"
#include "platform/profile.h"
#include "platform/registry.h"
#include "platform/testing/temp_dir.h"
#include "testing/private_settings.h"
#include "tq/document/bilingual_file_format.h"
#include "tq/workspace/tests_gui/marked_translations.h"
#include "tq/workspace/tests_gui/program_start.h"

// Last: it brings Xlib's macros.
#include "tq/workspace/tests_gui/fake_user_input.h"

namespace tq_testing {
namespace {

using namespace std::chrono_literals;

const std::string kDisplay = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";

class ScriptJobTest : public ::testing::Test, protected PrivateSettings {
  protected:
    ScriptJobTest() : runtime_("XDG_RUNTIME_DIR", (dir / "run").string()) {}

    void SetUp() override {
        std::filesystem::create_directories(dir / "run");
        platform::Registry::ResetDefault();
        platform::AppProfile::Reset();
        ASSERT_TRUE(RegisterEngineServers());
        // English to Japanese already: the open asks nothing about the file's language.
        platform::AppProfile::Current().WriteProfileInt("Mode", "TransMode", 0);
    }
    void TearDown() override {
        if (pid_ > 0 && platform::WaitProcess(pid_, 0ms).status == platform::WaitStatus::TimedOut) {
            platform::KillProcess(pid_, SIGKILL);
            platform::WaitProcess(pid_);
        }
        platform::AppProfile::Reset();
        platform::Registry::ResetDefault();
    }

    // Writes a script with its header (UTF-8 source, stored as Shift-JIS).
    std::string WriteScript(const std::string& name, const char* type, const std::string& body) {
        const std::filesystem::path path = dir.path() / name;
        WriteFileBytes(path, platform::Utf8ToSjis("<SCRIPT LANGUAGE=\"UlmaScript\" NAME=\"" + name + "\" TYPE=\"" +
                                             type + "\" VERS=\"1\">\n" + body));
        return path.string();
    }
    void Start(const std::vector<std::string>& args) {
        std::vector<std::string> argv{(BinaryDir() / "bin/tq").string()};
        argv.insert(argv.end(), args.begin(), args.end());
        platform::SpawnResult started = platform::SpawnProcess(argv, ProgramSpawnOptions(kDisplay));
        ASSERT_TRUE(started.ok()) << started.error;
        pid_ = started.pid;
    }

    ScopedEnv runtime_;
    PrivateBus bus_;
    pid_t pid_ = 0;
};

TEST_F(ScriptJobTest, CommandLineScriptTranslatesPostEditsSavesAndEnds) {
    const std::filesystem::path work = dir.path();
    const std::string w = work.string() + "/";
    WriteFileBytes(work / "input.txt", "The river runs to the sea.\nBirds sing in the morning.\nThe old man walks slowly.\n");
    // Every translation gets a mark in front.
    WriteFileBytes(work / "mark.sed", platform::Utf8ToSjis("s/^(.+)$/【訳】\\1/\n"));
    const std::string script =
        "<SCRIPT LANGUAGE=\"UlmaScript\" NAME=\"job\" TYPE=\"E\" VERS=\"1\">\n"
        "if (load($INFILE, \"TEXT\") == 0) {\n    exit0\n}\n"
        "if (translate() == 0) {\n    exit0\n}\n"
        "$work = \"" + w + "\"\n"
        "$target = $work . \"target.txt\"\n"
        "$marked = $work . \"marked.txt\"\n"
        "$sed = $work . \"mark.sed\"\n"
        "$count = sentnum()\n"
        "open(&tf, $target, \"w\")\n"
        "$i = 1\n"
        "while ($i <= $count) {\n    sentget($i, $s, $t)\n    &tf = $t . \"\\n\"\n    $i = $i + 1\n}\n"
        "close(&tf)\n"
        "if (ulsed($sed, $target, $marked) == 0) {\n    exit0\n}\n"
        "open(&mf, $marked)\n"
        "$i = 1\n"
        "while ($i <= $count) {\n    $line = &mf\n    sentset($i, 1, $line)\n    $i = $i + 1\n}\n"
        "close(&mf)\n"
        "$edr = $work . \"job.txt\"\n"
        "saveas($edr)\n"
        "$pairs = $work . \"pairs.out\"\n"
        "textout($pairs, \"PAIR\")\n"
        "$chk = transchk()\n"
        "$p = 0\n"
        "$u = unknown(\"big zyx cat qwv.\", $p, $n, $w)\n"
        "$report = $work . \"report.txt\"\n"
        "open(&rf, $report, \"w\")\n"
        "&rf = $chk . \" \" . $u . \" \" . $p . \" \" . $n . \" \" . $w\n"
        "close(&rf)\n"
        "quit(\"CLR\")\n";
    WriteFileBytes(work / "job.usc", platform::Utf8ToSjis(script));

    std::vector<std::string> argv{(BinaryDir() / "bin/tq").string(), "/S=" + w + "job.usc",
                                  "/FI" + w + "input.txt"};
    platform::SpawnResult started = platform::SpawnProcess(argv, ProgramSpawnOptions(kDisplay));
    ASSERT_TRUE(started.ok()) << started.error;
    pid_ = started.pid;
    platform::WaitResult end = platform::WaitProcess(pid_, 90s);
    ASSERT_EQ(end.status, platform::WaitStatus::Exited);
    EXPECT_EQ(end.code, 0);

    // The translation file: each English sentence with its marked translation.
    const std::string edr = ReadFileBytes(work / "job.EDR");
    std::vector<uint8_t> bytes(edr.begin(), edr.end());
    tq::BilingualFileContent content;
    ASSERT_EQ(tq::ParseBilingualFile(bytes, &content), 0);
    EXPECT_EQ(content.kind, "TovaruV5/ej");
    EXPECT_EQ(SourcesOfMarkedTranslations(content), (std::vector<std::string>{"The river runs to the sea.", "Birds sing in the morning.",
                                                 "The old man walks slowly."}));

    // The pairs as text: the sources and the marked translations.
    const std::string pairs = platform::SjisToUtf8Lossy(ReadFileBytes(work / "pairs.out"));
    EXPECT_NE(pairs.find("Birds sing in the morning."), std::string::npos) << pairs;
    size_t marks = 0;
    for (size_t p = pairs.find("【訳】"); p != std::string::npos; p = pairs.find("【訳】", p + 1)) ++marks;
    EXPECT_EQ(marks, 3u) << pairs;

    // The engine could be reserved, and it found the first word it does not know.
    EXPECT_EQ(ReadFileBytes(work / "report.txt"), "1 1 4 3 zyx");
}

// A script of type "I" named with S= takes over the file that tq opens: the file comes
// to it as $INFILE and no import runs before it.
TEST_F(ScriptJobTest, InputScriptTakesTheOpenedFile) {
    const std::string w = dir.path().string() + "/";
    WriteFileBytes(dir.path() / "input.txt", "The river runs to the sea.\nBirds sing.\nIt is late.\n");
    const std::string script = WriteScript(
        "input.usc", "I",
        "$before = isempty()\n"
        "$r = textin($INFILE)\n"
        "$n = sentnum()\n"
        "$edr = \"" + w + "taken.txt\"\n"
        "saveas($edr)\n"
        "$report = \"" + w + "report.txt\"\n"
        "open(&rf, $report, \"w\")\n"
        "&rf = $before . \" \" . $r . \" \" . $n\n"
        "close(&rf)\n"
        "quit(\"CLR\")\n");
    Start({"/S=" + script, w + "input.txt"});
    platform::WaitResult end = platform::WaitProcess(pid_, 90s);
    ASSERT_EQ(end.status, platform::WaitStatus::Exited);
    EXPECT_EQ(end.code, 0);
    EXPECT_EQ(ReadFileBytes(dir.path() / "report.txt"), "1 1 3");
    const std::string edr = ReadFileBytes(dir.path() / "taken.EDR");
    std::vector<uint8_t> bytes(edr.begin(), edr.end());
    tq::BilingualFileContent content;
    ASSERT_EQ(tq::ParseBilingualFile(bytes, &content), 0);
    int sentences = 0;
    for (const tq::BilingualFileEntry& entry : content.entries)
        if (entry.source.text.find_first_not_of("\r\n ") != std::string::npos) ++sentences;
    EXPECT_EQ(sentences, 3);
}

// While a script waits for its translation the window goes on: Esc stops the run, and
// translate answers 0 to the script, which carries on.
TEST_F(ScriptJobTest, EscStopsTheTranslationTheScriptWaitsFor) {
    const std::string w = dir.path().string() + "/";
    std::string text;
    for (int i = 1; i <= 400; ++i)
        text += "The old man walks slowly along the river number " + std::to_string(i) + ".\n";
    WriteFileBytes(dir.path() / "long.txt", text);
    const std::string script = WriteScript(
        "stop.usc", "E",
        "load($INFILE, \"TEXT\")\n"
        "$r = translate()\n"
        "$report = \"" + w + "report.txt\"\n"
        "open(&rf, $report, \"w\")\n"
        "&rf = $r\n"
        "close(&rf)\n"
        "quit(\"CLR\")\n");
    Start({"/S=" + script, "/FI" + w + "long.txt"});
    FakeUserInput user(kDisplay);
    ASSERT_TRUE(user.ok());
    // Esc goes to the main window until tq has ended.
    platform::WaitResult end;
    for (int i = 0; i < 900; ++i) {
        end = platform::WaitProcess(pid_, 100ms);
        if (end.status != platform::WaitStatus::TimedOut) break;
        XWindowAttributes window{};
        if (Window main = user.WindowOf(pid_, &window)) {
            user.Focus(main);
            user.Key(XK_Escape, true);
            user.Key(XK_Escape, false);
            user.Sync();
        }
    }
    ASSERT_EQ(end.status, platform::WaitStatus::Exited);
    EXPECT_EQ(end.code, 0);
    EXPECT_EQ(ReadFileBytes(dir.path() / "report.txt"), "0");
}

}  // namespace
}  // namespace tq_testing
