// A program that starts tq with its own bus name (switch FH), posts requests to the view
// it learns from the first notice, and hears the notices back, in order: the task-bar
// program's side of the protocol, played by the test.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/automation/automation_bus.h"
#include "platform/automation/dispatch_types.h"
#include "platform/process.h"
#include "tq/workspace/requests/instance_channel.h"
#include "tq/workspace/tests_gui/program_fixture.h"
#include "tq/workspace/base/workspace_ids.h"

// Last: it brings Xlib's macros.
#include "tq/workspace/tests_gui/fake_user_input.h"

namespace tq_testing {
namespace {

namespace pa = platform::automation;

constexpr int32_t kCallerWindow = 7;

struct Notice {
    uint32_t message;
    int32_t wparam;
    int32_t lparam;
    bool operator==(const Notice&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Notice& n) {
    return out << "{" << n.message << ", " << n.wparam << ", " << n.lparam << "}";
}

class CallerNoticesTest : public ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        bus().SetNoticeHandler([this](const pa::PostedMessage& m) {
            // Every notice names the caller's window it was meant for.
            EXPECT_EQ(m.window, kCallerWindow) << m.message;
            notices_.push_back({m.message, m.wparam, m.lparam});
        });
    }
    void TearDown() override {
        bus().SetNoticeHandler({});
        ProgramTest::TearDown();
    }

    static pa::AutomationBus& bus() { return pa::AutomationBus::Instance(); }
    // tq started as the task-bar program starts it, naming this process's window.
    pid_t StartAsCaller(std::vector<std::string> args) {
        args.push_back("/FH" + bus().UniqueName() + "," + std::to_string(kCallerWindow));
        return StartTq(args);
    }
    // Waits for `count` notices in all; the notices so far.
    std::vector<Notice> WaitForNotices(size_t count, std::chrono::milliseconds timeout = 60s) {
        bus().PumpNotices(timeout, [&] { return notices_.size() >= count; });
        return notices_;
    }
    // A request posted to the view window the first notice named.
    void Post(uint32_t request) {
        ASSERT_FALSE(notices_.empty());
        const std::string tq = bus().NameOwner(tq::MainWindowBusName());
        ASSERT_FALSE(tq.empty());
        ASSERT_TRUE(bus().PostMessage(tq, {notices_.front().lparam, request, 0, 0}));
    }
    // The window titled `title` on the display, once it is there.
    Window WaitForWindow(FakeUserInput& user, const char* title) {
        Window found = 0;
        bus().PumpNotices(30s, [&] { return (found = user.WindowNamed(title)) != 0; });
        return found;
    }

    std::vector<Notice> notices_;
};

TEST_F(CallerNoticesTest, FileRequestTellsTheViewEachSentenceTheEndAndTheViewsEnd) {
    const std::filesystem::path input = dir / "in.txt";
    std::ofstream(input) << "The river is long.\nThe dog runs to the house.\n";
    const std::filesystem::path output = dir / "out.txt";
    TaskBarBlock block(input.string(), output.string());
    ASSERT_TRUE(block.ok());
    const pid_t pid = StartAsCaller({"/BROWSER", "/EJ"});
    const platform::WaitResult end = platform::WaitProcess(pid, 90s);
    ASSERT_EQ(end.status, platform::WaitStatus::Exited);
    EXPECT_EQ(end.code, 0);
    // The last notice left before the program ended; it may still be on its way here.
    const std::vector<Notice> notices = [&] {
        bus().PumpNotices(10s, [&] {
            return !notices_.empty() && notices_.back() == Notice{tq::kMsgNoticeEnded, 1, 0};
        });
        return notices_;
    }();

    ASSERT_GE(notices.size(), 6u) << ::testing::PrintToString(notices);
    const int32_t view = notices[0].lparam;
    EXPECT_NE(view, 0);
    // The view's creation, then the request's read of the block and its open.
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(notices[i], (Notice{tq::kMsgNoticeStarted, 1, view})) << i;
    // A progress notice per translated sentence, numbered up to the count.
    size_t i = 3;
    int32_t last = 0;
    for (; i < notices.size() && notices[i].message == tq::kMsgTaskbarProgress; ++i) {
        EXPECT_GT(notices[i].wparam, last);
        EXPECT_LE(notices[i].wparam, notices[i].lparam);
        EXPECT_EQ(notices[i].lparam, notices[3].lparam);
        last = notices[i].wparam;
    }
    EXPECT_GE(i - 3, 2u) << "one progress notice per sentence";
    EXPECT_EQ(std::vector<Notice>(notices.begin() + i, notices.end()),
              (std::vector<Notice>{{tq::kMsgNoticeEnded, 0, 0}, {tq::kMsgNoticeEnded, 1, 0}}));
    EXPECT_TRUE(std::filesystem::file_size(output) > 0);
}

// Requests that leave the program running: the reference dictionary of the start, then
// the caller's look-up and stop; then close, which ends it without a question.
TEST_F(CallerNoticesTest, ReferenceLookupStopAndCloseAnswerInOrder) {
    const pid_t pid = StartAsCaller({"/BROWSER", "/EJ", "/R"});
    // The view's creation, and the reference-dictionary request of the start.
    std::vector<Notice> notices = WaitForNotices(3);
    ASSERT_EQ(notices.size(), 3u);
    const int32_t view = notices[0].lparam;
    EXPECT_NE(view, 0);
    EXPECT_EQ(notices, std::vector<Notice>(3, Notice{tq::kMsgNoticeStarted, 1, view}));

    // The look-up in the request's direction (EJ: wParam 0 the second time); stop is
    // answered by nothing.
    Post(tq::kMsgTaskbarLookup);
    Post(tq::kMsgTaskbarStop);
    notices = WaitForNotices(5);
    EXPECT_EQ(std::vector<Notice>(notices.begin() + 3, notices.end()),
              (std::vector<Notice>{{tq::kMsgNoticeStarted, 1, view}, {tq::kMsgNoticeStarted, 0, view}}));

    Post(tq::kMsgCloseRequest);
    notices = WaitForNotices(6);
    ASSERT_EQ(notices.size(), 6u);
    EXPECT_EQ(notices[5], (Notice{tq::kMsgNoticeEnded, 1, 0}));
    const platform::WaitResult end = platform::WaitProcess(pid, 30s);
    ASSERT_EQ(end.status, platform::WaitStatus::Exited);
    EXPECT_EQ(end.code, 0);
}

// The settings request of the start opens the sheet; once it closes the caller hears
// that the settings may have changed, and the program ends.
TEST_F(CallerNoticesTest, SettingsRequestTellsOfTheSheetAndEnds) {
    const pid_t pid = StartAsCaller({"/BROWSER", "/EJ", "/P"});
    std::vector<Notice> notices = WaitForNotices(2);
    ASSERT_EQ(notices.size(), 2u);
    const int32_t view = notices[0].lparam;
    EXPECT_EQ(notices, (std::vector<Notice>{{tq::kMsgNoticeStarted, 1, view}, {tq::kMsgNoticeStarted, 0, view}}));

    FakeUserInput user(kDisplay);
    ASSERT_TRUE(user.ok());
    const Window sheet = WaitForWindow(user, "設定");
    ASSERT_NE(sheet, 0u) << "the settings sheet did not open";
    user.Focus(sheet);
    user.Key(XK_Escape, true);
    user.Key(XK_Escape, false);
    user.Sync();

    notices = WaitForNotices(4);
    EXPECT_EQ(std::vector<Notice>(notices.begin() + 2, notices.end()),
              (std::vector<Notice>{{tq::kMsgTaskbarSettingsDone, 1, 0}, {tq::kMsgNoticeEnded, 1, 0}}));
    const platform::WaitResult end = platform::WaitProcess(pid, 30s);
    ASSERT_EQ(end.status, platform::WaitStatus::Exited);
    EXPECT_EQ(end.code, 0);
}

// A caller named by a window handle alone, as on the desktop tq came from, hears
// nothing, and the request is served all the same.
TEST_F(CallerNoticesTest, BareWindowHandleNamesNoCaller) {
    const std::filesystem::path input = dir / "in.txt";
    std::ofstream(input) << "The river is long.\n";
    const std::filesystem::path output = dir / "out.txt";
    TaskBarBlock block(input.string(), output.string());
    ASSERT_TRUE(block.ok());
    const pid_t pid = StartTq({"/BROWSER", "/EJ", "/FH4242"});
    const platform::WaitResult end = platform::WaitProcess(pid, 90s);
    ASSERT_EQ(end.status, platform::WaitStatus::Exited);
    EXPECT_EQ(end.code, 0);
    EXPECT_TRUE(std::filesystem::exists(output));
    // Whatever tq posted reached the bus before it ended, so before this marker.
    constexpr uint32_t kMarker = 0x7FFF;
    ASSERT_TRUE(bus().PostMessage(bus().UniqueName(), {kCallerWindow, kMarker, 0, 0}));
    EXPECT_EQ(WaitForNotices(1, 10s), (std::vector<Notice>{{kMarker, 0, 0}}));
}

}  // namespace
}  // namespace tq_testing
