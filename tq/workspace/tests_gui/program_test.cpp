// The program tq itself, started as other programs start it, on the display and a
// session bus of the test's own, with the stand-in engine servers from their
// registered paths.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/automation/automation_bus.h"
#include "platform/automation/dispatch_types.h"
#include "platform/automation/testing/private_bus.h"
#include "platform/automation/testing/test_server_process.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/profile.h"
#include "platform/registry.h"
#include "platform/testing/temp_dir.h"
#include "platform/wx/testing/clipboard_owner.h"
#include "platform/wx/testing/window_screenshot.h"
#include "platform/wx/testing/wx_test_app.h"
#include "testing/private_settings.h"
#include "tq/document/bilingual_file_format.h"
#include "tq/workspace/requests/instance_channel.h"
#include "tq/document/sentence_pairs.h"
#include "tq/workspace/base/taskbar_request.h"
#include "tq/workspace/tests_gui/program_fixture.h"
#include "tq/workspace/tests_gui/program_start.h"
#include "tq/workspace/tests_gui/x_screen.h"
#include "platform/automation/engine_servers.h"
#include "tq/workspace/base/workspace_ids.h"

// Last: it brings Xlib's macros.
#include "tq/workspace/tests_gui/fake_user_input.h"

namespace tq_testing {
namespace {

TEST_F(ProgramTest, TaskBarRequestTranslatesTheFileSavesItAndEnds) {
    const std::string input = CopySample();
    const std::string output = (dir / "sample-en.EDR").string();
    TaskBarBlock block(input, output);
    ASSERT_TRUE(block.ok());
    pid_t pid = StartTq({"/BROWSER", "/EJ"});
    platform::WaitResult end = platform::WaitProcess(pid, 60s);
    ASSERT_EQ(end.status, platform::WaitStatus::Exited);
    EXPECT_EQ(end.code, 0);

    std::ifstream in(output, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    tq::BilingualFileContent content;
    ASSERT_EQ(tq::ParseBilingualFile(bytes, &content), 0);
    EXPECT_EQ(content.kind, "TovaruV5/ej");
    int sentences = 0;
    for (const tq::BilingualFileEntry& entry : content.entries) {
        if (entry.source.text.find_first_not_of("\r\n ") == std::string::npos) continue;
        ++sentences;
        EXPECT_FALSE(entry.target.text.empty()) << entry.source.text;
    }
    EXPECT_GT(sentences, 10);
    std::string listing;
    ASSERT_EQ(tq::ListSentencePairs(bytes, &listing), 0);
    EXPECT_NE(listing.find("1  A Walk Along the River\n"), std::string::npos) << listing;
}

// Start-up reads none of the writing aids: the grammar library, Link Grammar and
// Hunspell wait for the first English check.
TEST_F(ProgramTest, MainWindowComesUpWithoutTheWritingAids) {
    pid_t pid = StartTq({"/EJ"});
    ASSERT_TRUE(platform::automation::AutomationBus::Instance().WaitForName(tq::MainWindowBusName(), 60s));
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    const std::string mapped((std::istreambuf_iterator<char>(maps)), std::istreambuf_iterator<char>());
    ASSERT_NE(mapped.find("/bin/tq"), std::string::npos);
    for (const char* library : {"GCDLLWNT.so", "liblink-grammar", "libhunspell"})
        EXPECT_EQ(mapped.find(library), std::string::npos) << library;
    ASSERT_TRUE(tq::InstanceChannel::PostToRunning(tq::kMsgCloseRequest, 0, 0));
    EXPECT_EQ(platform::WaitProcess(pid, 60s).status, platform::WaitStatus::Exited);
}

TEST_F(ProgramTest, SecondStartHandsItsFileToTheRunningProgramAndEnds) {
    const std::string input = CopySample();
    pid_t first = StartTq({"/EJ"});
    auto& bus = platform::automation::AutomationBus::Instance();
    ASSERT_TRUE(bus.WaitForName(tq::MainWindowBusName(), 30s));

    // Named relative to the folder the second start runs in.
    pid_t second = StartTq({"sample-en.txt"}, dir.path());
    platform::WaitResult handed = platform::WaitProcess(second, 30s);
    ASSERT_EQ(handed.status, platform::WaitStatus::Exited);
    EXPECT_EQ(handed.code, 0);
    EXPECT_EQ(platform::WaitProcess(first, 0ms).status, platform::WaitStatus::TimedOut);

    // The running program opened the file: it heads the recent-file list it keeps in
    // the settings.
    bool opened = PumpEventsUntil([&] {
        platform::AppProfile::Reset();
        return platform::AppProfile::Current()
                   .GetProfileString("Recent File List", "File1", "")
                   .str() == input;
    }, 30s);
    EXPECT_TRUE(opened);

    // The close request of other programs ends it without a question.
    ASSERT_TRUE(tq::InstanceChannel::PostToRunning(tq::kMsgCloseRequest, 0, 0));
    platform::WaitResult end = platform::WaitProcess(first, 30s);
    ASSERT_EQ(end.status, platform::WaitStatus::Exited);
    EXPECT_EQ(end.code, 0);
}

// "tq /R" while tq runs: the running program opens its reference window on the word the
// clipboard holds, as a first start with the request does, and the second start ends.
TEST_F(ProgramTest, SecondStartWithTheReferenceRequestOpensTheWindowInTheRunningProgram) {
    pid_t first = StartTq({"/EJ"});
    ASSERT_TRUE(platform::automation::AutomationBus::Instance().WaitForName(tq::MainWindowBusName(), 60s));
    FakeUserInput user(kDisplay);
    ASSERT_TRUE(user.ok());
    ASSERT_TRUE(PumpEventsUntil([&] { return user.WindowNamed("無題 - トヴァル") != 0; }, 60s));
    ClipboardOwner word = ClipboardOwner::Text("river");
    ASSERT_TRUE(word.Owns());
    EXPECT_EQ(user.WindowNamed("英和/和英辞典"), 0u);
    const int asked = word.Requests();

    pid_t second = StartTq({"/R"});
    platform::WaitResult handed = platform::WaitProcess(second, 30s);
    ASSERT_EQ(handed.status, platform::WaitStatus::Exited);
    EXPECT_EQ(handed.code, 0);
    Window reference = 0;
    ASSERT_TRUE(PumpEventsUntil([&] { return (reference = user.WindowNamed("英和/和英辞典")) != 0; }, 60s));
    // The running program read the clipboard for the word it looks up.
    EXPECT_GT(word.Requests(), asked);
    EXPECT_EQ(platform::WaitProcess(first, 0ms).status, platform::WaitStatus::TimedOut);
    PumpEventsUntil([] { return false; }, 1s);
    XWindowAttributes shown{};
    if (user.AttributesOf(reference, &shown))
        SaveScreenArea(shown.x, shown.y, shown.width, shown.height,
                       (BinaryDir() / "tests/tq-handed-reference.png").string());

    ASSERT_TRUE(tq::InstanceChannel::PostToRunning(tq::kMsgCloseRequest, 0, 0));
    EXPECT_EQ(platform::WaitProcess(first, 60s).status, platform::WaitStatus::Exited);
}

// The view of the main window on screen, below the bars and above the status bar.
wxRect ViewArea(const XWindowAttributes& window) {
    return wxRect(window.x, window.y + 110, window.width, window.height - 140);
}

// Whether the screen shows the view's white page with ink in both columns (English left,
// Japanese right).
bool ShowsThePage(const wxImage& screen) {
    if (!screen.IsOk()) return false;
    int white = 0, left = 0, right = 0;
    for (int y = 0; y < screen.GetHeight(); ++y) {
        for (int x = 0; x < screen.GetWidth(); ++x) {
            const int sum = screen.GetRed(x, y) + screen.GetGreen(x, y) + screen.GetBlue(x, y);
            white += sum >= 3 * 250;
            if (sum < 300) (x < screen.GetWidth() / 2 ? left : right) += 1;
        }
    }
    return white > screen.GetWidth() * screen.GetHeight() / 2 && left > 1000 && right > 1000;
}

// tq under a Japanese desktop's locale, the user's input method left unchosen: the view
// shows the translation, typed text, the window back on the screen and made larger.
TEST_F(ProgramTest, UnderAJapaneseDesktopsLocaleTheViewShowsThePageThroughout) {
    const char* chosen = std::getenv("GTK_IM_MODULE");
    if (chosen && *chosen) GTEST_SKIP() << "the environment chose an input method";
    const std::string input = CopySample();
    platform::SpawnOptions options = ProgramSpawnOptions(kDisplay);
    options.environment->push_back("LC_ALL=ja_JP.UTF-8");
    const platform::SpawnResult started =
        platform::SpawnProcess({(BinaryDir() / "bin/tq").string(), "/EJ", input}, options);
    ASSERT_TRUE(started.ok()) << started.error;
    started_.push_back(started.pid);
    FakeUserInput user(kDisplay);
    ASSERT_TRUE(user.ok());
    Window main = 0;
    ASSERT_TRUE(PumpEventsUntil([&] { return (main = user.WindowNamed("sample-en.EDR - トヴァル")) != 0; }, 60s));
    XWindowAttributes window{};
    ASSERT_TRUE(user.AttributesOf(main, &window));
    wxImage screen;
    // Waits until the screen shows the page and `also` holds; saves what it shows.
    auto shown = [&](const std::string& step, const std::function<bool()>& also) {
        const bool painted = PumpEventsUntil([&] {
            screen = CaptureScreen(ViewArea(window));
            return ShowsThePage(screen) && also();
        }, 30s);
        const wxRect area = ViewArea(window);
        SaveScreenArea(area.x, area.y, area.width, area.height,
                       (BinaryDir() / ("tests/tq-ja-" + step + ".png")).string());
        return painted;
    };

    ASSERT_TRUE(tq::InstanceChannel::PostToRunning(platform::automation::kWmCommand, tq::kCmdTranslate, 0));
    ASSERT_TRUE(shown("translated", [&] { return user.WindowNamed("翻訳中") == 0; }));
    const wxImage translated = screen;
    user.ClickAt(window.x + window.width / 4, window.y + 125);
    user.Focus(main);
    user.Type("zqzq");
    user.Sync();
    // The typed page once it has settled (five captures in a row alike but for the
    // caret), so that the page shown again is compared with the whole of the typing.
    wxImage previous = translated;
    int alike = 0;
    EXPECT_TRUE(shown("typed", [&] {
        alike = DifferingPixels(screen, previous) < 60 ? alike + 1 : 0;
        previous = screen;
        return alike >= 5 && DifferingPixels(screen, translated) > 20;
    }));
    const wxImage typed = screen;
    user.UnmapAndMap(main);
    // The same page again, but for the caret's blink and the scroll bar's fading overlay.
    EXPECT_TRUE(shown("mapped-again", [&] { return DifferingPixels(screen, typed) < 400; }));
    const int height = window.height;
    user.Resize(main, window.width + 120, height + 80);
    ASSERT_TRUE(PumpEventsUntil([&] { return user.AttributesOf(main, &window) && window.height == height + 80; }, 10s));
    EXPECT_TRUE(shown("larger", [] { return true; }));

    ASSERT_TRUE(tq::InstanceChannel::PostToRunning(tq::kMsgCloseRequest, 0, 0));
    const platform::WaitResult end = platform::WaitProcess(started.pid, 60s);
    EXPECT_EQ(end.status, platform::WaitStatus::Exited);
}

// "tq files/x.txt" opens the file of the folder tq was started in, though start-up works
// in the program folder: with backups on, the open writes the backup beside that file.
TEST_F(ProgramTest, RelativePathOnTheCommandLineIsTheStartFoldersFile) {
    std::filesystem::create_directories(dir / "files");
    std::filesystem::copy_file(SourceDir() / "tq/workspace/data/sample-en.txt", dir / "files/x.txt");
    platform::AppProfile::Current().WriteProfileInt("SYSTEM", "BACKUP", 1);
    // English to Japanese already: the open asks nothing about the file's language.
    platform::AppProfile::Current().WriteProfileInt("Mode", "TransMode", 0);
    pid_t pid = StartTq({"files/x.txt"}, dir.path());
    const std::filesystem::path backup = dir / "files/$x.EDR";
    ASSERT_TRUE(PumpEventsUntil([&] { return std::filesystem::exists(backup); }, 60s));

    ASSERT_TRUE(tq::InstanceChannel::PostToRunning(tq::kMsgCloseRequest, 0, 0));
    platform::WaitResult end = platform::WaitProcess(pid, 30s);
    ASSERT_EQ(end.status, platform::WaitStatus::Exited);
    EXPECT_EQ(end.code, 0);
}

// A file the desktop names with characters Shift-JIS lacks opens from the command line:
// with backups on, the open writes the backup beside it under the same name, and the
// recent-file list keeps a path that opens the same file again.
TEST_F(ProgramTest, FileNamedOutsideShiftJisOpensFromTheCommandLine) {
    platform::AppProfile::Current().WriteProfileInt("SYSTEM", "BACKUP", 1);
    platform::AppProfile::Current().WriteProfileInt("Mode", "TransMode", 0);
    for (const std::string name : {"café notes", "naïve 😀"}) {
        std::filesystem::copy_file(SourceDir() / "tq/workspace/data/sample-en.txt", dir / (name + ".txt"));
        pid_t pid = StartTq({name + ".txt"}, dir.path());
        const std::filesystem::path backup = dir / ("$" + name + ".EDR");
        EXPECT_TRUE(PumpEventsUntil([&] { return std::filesystem::exists(backup); }, 60s)) << name;
        const bool listed = PumpEventsUntil([&] {
            platform::AppProfile::Reset();
            const CString first = platform::AppProfile::Current().GetProfileString("Recent File List", "File1", "");
            return platform::SjisToNativePath(first.str()) == dir / (name + ".txt");
        }, 30s);
        EXPECT_TRUE(listed) << name;

        ASSERT_TRUE(tq::InstanceChannel::PostToRunning(tq::kMsgCloseRequest, 0, 0));
        platform::WaitResult end = platform::WaitProcess(pid, 30s);
        ASSERT_EQ(end.status, platform::WaitStatus::Exited);
        EXPECT_EQ(end.code, 0);
    }
}

// The main window comes up while the engines start; an engine that fails to start is
// told in a box over the window (here: another program holds the English-to-Japanese
// engine's name, "翻訳エンジンの起動に失敗しました。"), and once the user has answered
// it, tq ends as a failed start does.
TEST_F(ProgramTest, AnEngineFailingAfterTheWindowIsUpIsToldAndTqEnds) {
    TestServerProcess impostor(tq::kProgIdEJ, dir / "impostor.log");
    ASSERT_TRUE(impostor.started());
    pid_t pid = StartTq({"/EJ"});
    FakeUserInput user(kDisplay);
    ASSERT_TRUE(user.ok());
    XWindowAttributes window{};
    Window box = 0;
    // The box has the program's title; the main window is on screen beneath it.
    ASSERT_TRUE(PumpEventsUntil([&] { return (box = user.WindowNamed("トヴァル V6")) != 0; }, 60s));
    const Window main = user.WindowOf(pid, &window);
    EXPECT_NE(main, 0u);
    EXPECT_NE(main, box);
    // Nobody else was told that this tq runs.
    EXPECT_FALSE(platform::automation::AutomationBus::Instance().NameHasOwner(tq::MainWindowBusName()));
    SaveScreenArea(0, 0, 1280, 1024, (dir / "engine_failed.png").string());
    EXPECT_EQ(platform::WaitProcess(pid, 0ms).status, platform::WaitStatus::TimedOut);

    user.Focus(box);
    user.Key(XK_Return, true);
    user.Key(XK_Return, false);
    user.Sync();
    platform::WaitResult end = platform::WaitProcess(pid, 60s);
    ASSERT_EQ(end.status, platform::WaitStatus::Exited);
    EXPECT_NE(end.code, 0);
    EXPECT_EQ(impostor.Calls(), "");
}

// A logout ends tq with SIGTERM: the edited document goes to its backup file beside its
// file though backups are off, and tq ends normally.
// The desktop may end the session the moment the window is up: tq, already listening,
// ends normally instead of being killed.
TEST_F(ProgramTest, TerminationTheMomentTheWindowIsUpEndsNormally) {
    for (int round = 0; round < 3; ++round) {
        pid_t pid = StartTq({});
        ASSERT_TRUE(platform::automation::AutomationBus::Instance().WaitForName(tq::MainWindowBusName(), 30s));
        ASSERT_TRUE(platform::KillProcess(pid, SIGTERM));
        platform::WaitResult end = platform::WaitProcess(pid, 30s);
        ASSERT_EQ(end.status, platform::WaitStatus::Exited) << "round " << round << ", signal " << end.code;
        EXPECT_EQ(end.code, 0);
        // Its name goes with it; the next round waits for a name nobody holds.
        ASSERT_TRUE(PumpEventsUntil(
            [] { return !platform::automation::AutomationBus::Instance().NameHasOwner(tq::MainWindowBusName()); },
            30s));
    }
}

TEST_F(ProgramTest, TerminationWritesTheEditedDocumentToItsBackup) {
    const std::string input = CopySample();
    platform::AppProfile::Current().WriteProfileInt("Mode", "TransMode", 0);
    pid_t pid = StartTq({input});
    ASSERT_TRUE(platform::automation::AutomationBus::Instance().WaitForName(tq::MainWindowBusName(), 30s));
    FakeUserInput user(kDisplay);
    ASSERT_TRUE(user.ok());
    XWindowAttributes window{};
    Window main = 0;
    ASSERT_TRUE(PumpEventsUntil([&] { return (main = user.WindowOf(pid, &window)) != 0; }, 30s));
    // Into the sentence table, and the keyboard to that window (there is no window manager).
    user.ClickAt(window.x + window.width / 2, window.y + window.height / 2);
    user.Focus(main);
    user.Type("zqzq");
    user.Sync();

    ASSERT_TRUE(platform::KillProcess(pid, SIGTERM));
    platform::WaitResult end = platform::WaitProcess(pid, 30s);
    ASSERT_EQ(end.status, platform::WaitStatus::Exited) << "signal " << end.code;
    EXPECT_EQ(end.code, 0);

    std::ifstream in(dir / "$sample-en.EDR", std::ios::binary);
    ASSERT_TRUE(in.good());
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    tq::BilingualFileContent content;
    ASSERT_EQ(tq::ParseBilingualFile(bytes, &content), 0);
    bool typed = false;
    for (const tq::BilingualFileEntry& entry : content.entries)
        typed |= (entry.source.text + entry.target.text).find("zqzq") != std::string::npos;
    EXPECT_TRUE(typed);
}

// Ctrl and a letter, as the user presses them.
void PressCtrl(FakeUserInput& user, char letter) {
    user.Key(XK_Control_L, true);
    user.Key(static_cast<KeySym>(letter), true);
    user.Key(static_cast<KeySym>(letter), false);
    user.Key(XK_Control_L, false);
    user.Sync();
}

void PressReturn(FakeUserInput& user, Window window) {
    user.Focus(window);
    user.Key(XK_Return, true);
    user.Key(XK_Return, false);
    user.Sync();
}

std::string TranslationFileKind(const std::filesystem::path& path) {
    const std::string bytes = ReadFileBytes(path);
    tq::BilingualFileContent content;
    if (tq::ParseBilingualFile(std::vector<uint8_t>(bytes.begin(), bytes.end()), &content) != 0) return "";
    return content.kind;
}

// On a new profile (JEJ) the first English text asks its direction. Answered 英日モード,
// the document is an .EDR from then on: in the title, in the name Save proposes (written
// with no notice about the extension), and when the next session, started in 日英,
// opens it again; there Ctrl+S saves the named document in place without a dialog.
TEST_F(ProgramTest, TheNameFollowsTheDocumentsDirectionFromTheFirstOpenOn) {
    std::filesystem::copy_file(SourceDir() / "tq/workspace/data/sample-en.txt", dir / "userfile.txt");
    pid_t pid = StartTq({"userfile.txt"}, dir.path());
    FakeUserInput user(kDisplay);
    ASSERT_TRUE(user.ok());
    Window question = 0;
    ASSERT_TRUE(PumpEventsUntil([&] { return (question = user.WindowNamed("プレビュー")) != 0; }, 60s));
    // The proposed mode, 英日モード, is the default button.
    PressReturn(user, question);
    Window main = 0;
    ASSERT_TRUE(PumpEventsUntil([&] { return (main = user.WindowNamed("userfile.EDR - トヴァル")) != 0; }, 60s));

    // Edited, and read from a text: the document is saved under a name the user confirms.
    XWindowAttributes window{};
    ASSERT_EQ(user.WindowOf(pid, &window), main);
    user.ClickAt(window.x + window.width / 2, window.y + window.height / 2);
    user.Focus(main);
    user.Type("zqzq");
    PressCtrl(user, 's');
    Window save = 0;
    ASSERT_TRUE(PumpEventsUntil([&] { return (save = user.WindowNamed("名前を付けて保存")) != 0; }, 30s));
    SaveScreenArea(0, 0, 1280, 1024, (dir / "save_as.png").string());
    PressReturn(user, save);
    const std::filesystem::path saved = dir / "userfile.EDR";
    ASSERT_TRUE(PumpEventsUntil([&] { return std::filesystem::exists(saved); }, 30s));
    EXPECT_EQ(TranslationFileKind(saved), "TovaruV5/ej");
    EXPECT_FALSE(std::filesystem::exists(dir / "userfile.JDR"));
    ASSERT_TRUE(tq::InstanceChannel::PostToRunning(tq::kMsgCloseRequest, 0, 0));
    platform::WaitResult end = platform::WaitProcess(pid, 30s);
    ASSERT_EQ(end.status, platform::WaitStatus::Exited);
    EXPECT_EQ(end.code, 0);

    platform::AppProfile::Reset();
    platform::AppProfile::Current().WriteProfileInt("Mode", "TransMode", 1);
    pid = StartTq({"userfile.EDR"}, dir.path());
    ASSERT_TRUE(PumpEventsUntil([&] { return (main = user.WindowNamed("userfile.EDR - トヴァル")) != 0; }, 60s));
    ASSERT_EQ(user.WindowOf(pid, &window), main);
    user.ClickAt(window.x + window.width / 2, window.y + window.height / 2);
    user.Focus(main);
    user.Type("qxqx");
    PressCtrl(user, 's');
    const bool written = PumpEventsUntil([&] {
        const std::string bytes = ReadFileBytes(saved);
        return bytes.find("qxqx") != std::string::npos;
    }, 30s);
    SaveScreenArea(0, 0, 1280, 1024, (dir / "saved_in_place.png").string());
    EXPECT_TRUE(written);
    EXPECT_EQ(TranslationFileKind(saved), "TovaruV5/ej");
    ASSERT_TRUE(tq::InstanceChannel::PostToRunning(tq::kMsgCloseRequest, 0, 0));
    end = platform::WaitProcess(pid, 30s);
    ASSERT_EQ(end.status, platform::WaitStatus::Exited);
    EXPECT_EQ(end.code, 0);
}

// A direction switch given with the file reaches its open: on a new profile (JEJ)
// "tq /EJ userfile.txt" asks nothing about an English text and names it .EDR.
TEST_F(ProgramTest, DirectionSwitchWithAFileOpensItInThatDirection) {
    std::filesystem::copy_file(SourceDir() / "tq/workspace/data/sample-en.txt", dir / "userfile.txt");
    pid_t pid = StartTq({"/EJ", "userfile.txt"}, dir.path());
    FakeUserInput user(kDisplay);
    ASSERT_TRUE(user.ok());
    bool asked = false;
    ASSERT_TRUE(PumpEventsUntil([&] {
        asked = asked || user.WindowNamed("プレビュー") != 0;
        return asked || user.WindowNamed("userfile.EDR - トヴァル") != 0;
    }, 60s));
    EXPECT_FALSE(asked);
    ASSERT_TRUE(tq::InstanceChannel::PostToRunning(tq::kMsgCloseRequest, 0, 0));
    platform::WaitResult end = platform::WaitProcess(pid, 30s);
    ASSERT_EQ(end.status, platform::WaitStatus::Exited);
    EXPECT_EQ(end.code, 0);
}

}  // namespace
}  // namespace tq_testing
