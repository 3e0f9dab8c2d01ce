// The English-to-Japanese server killed while the main window translates a document:
// what the user is told, and that the next translation has an engine again.
#include <signal.h>

#include <string>

#include "platform/automation/automation_bus.h"
#include "tq/workspace/tests_gui/window_fixture.h"

namespace tq_testing {
namespace {

constexpr const char* kEjServer = "TrnSrvEJ.Document.tq6";

class DeadEngineTest : public WindowTest {
  protected:
    uint32_t EjServerPid() { return platform::automation::AutomationBus::Instance().OwnerPid(kEjServer); }
    // Kills the server and waits until the bus has seen it go.
    void KillEjServer() {
        const uint32_t pid = EjServerPid();
        ASSERT_NE(pid, 0u);
        ASSERT_EQ(kill(static_cast<pid_t>(pid), SIGKILL), 0);
        ASSERT_TRUE(PumpEventsUntil([this] { return EjServerPid() == 0; }));
    }
    std::string LastStatus() {
        return messages->statusTexts.empty() ? "" : platform::SjisToUtf8Lossy(messages->statusTexts.back());
    }
    int32_t Translated() {
        int32_t n = 0;
        for (const std::string& t : Side(12)) n += t.empty() ? 0 : 1;
        return n;
    }
    std::string LongText(int sentences) {
        std::string text;
        for (int i = 0; i < sentences; ++i) text += "The river is high in spring and low in late summer. ";
        return text + "\n";
    }
};

TEST_F(DeadEngineTest, AKilledServerEndsTheRunWithOneMessageWhereItStopped) {
    ASSERT_TRUE(view().OpenFileOfKind(Write("long.txt", LongText(300)).c_str(), 0));
    view().pane()->PutCaret(1, 0, 1);
    frame_->DispatchCommand(tq::kCmdTranslate);
    ASSERT_TRUE(PumpEventsUntil([this] { return !Side(12)[1].empty(); }));
    const size_t boxes = messages->boxes.size();
    KillEjServer();
    ASSERT_TRUE(PumpEventsUntil([this] { return view().busyWord() == 0; }, std::chrono::seconds(60)));

    EXPECT_EQ(messages->boxes.size(), boxes + 1);
    const int32_t translated = Translated();
    ASSERT_LT(translated, 300);
    EXPECT_EQ(LastStatus(), std::to_string(translated + 1) + " 文目で翻訳は中止されました。");
    EXPECT_TRUE(Side(12)[translated].empty());

    // The next translation starts the registered server again and goes on.
    view().pane()->PutCaret(translated + 1, 0, 1);
    ASSERT_TRUE(RunUntilIdle(tq::kCmdTranslateSentence));
    EXPECT_NE(EjServerPid(), 0u);
    EXPECT_FALSE(Side(12)[translated].empty());
    EXPECT_EQ(messages->boxes.size(), boxes + 1);
}

// A server that died before the first run: the run's queue names its window to a
// server that cannot hear it, and the server started again must still be told it.
TEST_F(DeadEngineTest, AServerDeadBeforeTheFirstRunIsStartedAgainAndAnswers) {
    ASSERT_TRUE(view().OpenFileOfKind(Write("one.txt", "The river is high.\n").c_str(), 0));
    KillEjServer();
    view().pane()->PutCaret(1, 0, 1);
    ASSERT_TRUE(RunUntilIdle(tq::kCmdTranslateSentence, std::chrono::seconds(30)));
    EXPECT_FALSE(Side(12).front().empty());
    EXPECT_NE(EjServerPid(), 0u);
}

// An open while the server is dead either opens the file or says why; it never empties
// the view without a word.
TEST_F(DeadEngineTest, AnOpenWhileTheServerIsDeadOpensOrSaysWhy) {
    ASSERT_TRUE(view().OpenFileOfKind(Write("second.txt", "The second file.\n").c_str(), 0));
    const std::string saved = (dir / "second.EDR").string();
    ASSERT_TRUE(document().OnSaveDocument(saved.c_str()));
    ASSERT_TRUE(view().OpenFileOfKind(Write("first.txt", "The first file.\n").c_str(), 0));
    KillEjServer();
    const size_t boxes = messages->boxes.size();
    for (const std::string& path : {Write("third.txt", "The third file.\n"), saved}) {
        SCOPED_TRACE(path);
        if (view().OpenFileOfKind(path.c_str(), 0)) {
            EXPECT_NE(Side(1).front(), "The first file.");
        } else {
            EXPECT_GT(messages->boxes.size(), boxes) << "a failed open says why";
        }
    }
}

}  // namespace
}  // namespace tq_testing
