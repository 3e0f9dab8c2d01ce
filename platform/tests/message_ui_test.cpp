/*
 * Checks the message layer behind GetMessageUi(): the built-in one that writes to stderr, and a
 * recording one put in its place for a scope. Boxes that nobody can answer get the unattended
 * answer, which the first test fixes for each button set. The last test follows boxes from a
 * worker thread, where they are kept in a vector, to the recorder, where ShowKeptBoxes() delivers
 * them after the thread has ended.
 */
#include "platform/message_ui.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/testing/recording_message_ui.h"

namespace platform {
namespace {

TEST(MessageUiTest, UnattendedAnswerChangesNothing) {
    EXPECT_EQ(UnattendedAnswer(MessageButtons::Ok), MessageAnswer::Ok);
    EXPECT_EQ(UnattendedAnswer(MessageButtons::OkCancel), MessageAnswer::Cancel);
    EXPECT_EQ(UnattendedAnswer(MessageButtons::YesNo), MessageAnswer::No);
    EXPECT_EQ(UnattendedAnswer(MessageButtons::YesNoCancel), MessageAnswer::Cancel);
}

TEST(MessageUiTest, BuiltInLayerHasNoMainWindowAndAnswersUnattended) {
    MessageUi& ui = GetMessageUi();
    EXPECT_FALSE(ui.HasMainWindow());
    EXPECT_FALSE(ui.SetStatusText("x"));
    testing::internal::CaptureStderr();
    // The text is Shift-JIS (83 74 is フ, 83 40 is ァ) while stderr is expected in UTF-8, so this
    // covers the conversion as well as the "caption: text" form.
    EXPECT_EQ(
        ui.ShowMessageBox("\x83\x74\x83\x40", "cap", MessageIcon::Question, MessageButtons::YesNo),
        MessageAnswer::No);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "cap: ファ\n");
}

TEST(MessageUiTest, ScopedLayerIsUsedAndRemoved) {
    MessageUi* builtIn = &GetMessageUi();
    {
        // The recorder lives only in this block, so the check after it can expect the built-in
        // layer's address again.
        tq_testing::ScopedRecordingMessageUi recording;
        EXPECT_EQ(&GetMessageUi(), &*recording);
        // Two answers for three boxes: "a" takes Yes, "b" takes Cancel, and "d" finds the script
        // empty.
        recording->ScriptAnswers({MessageAnswer::Yes, MessageAnswer::Cancel});
        EXPECT_EQ(
            GetMessageUi().ShowMessageBox("a", "", MessageIcon::Question, MessageButtons::YesNo),
            MessageAnswer::Yes);
        EXPECT_EQ(GetMessageUi().ShowMessageBox("b", "c", MessageIcon::Warning,
                                                MessageButtons::YesNoCancel),
                  MessageAnswer::Cancel);
        // Script used up: the unattended answer.
        EXPECT_EQ(GetMessageUi().ShowMessageBox("d", "", MessageIcon::Error, MessageButtons::Ok),
                  MessageAnswer::Ok);
        ASSERT_EQ(recording->boxes.size(), 3u);
        EXPECT_EQ(recording->boxes[1].text, "b");
        EXPECT_EQ(recording->boxes[1].caption, "c");
        EXPECT_EQ(recording->boxes[1].icon, MessageIcon::Warning);
        EXPECT_EQ(recording->boxes[2].icon, MessageIcon::Error);

        // Text refused for want of a main window is not recorded either: only "kept" is in the
        // list below.
        EXPECT_FALSE(GetMessageUi().SetStatusText("lost"));
        recording->SetHasMainWindow(true);
        EXPECT_TRUE(GetMessageUi().SetStatusText("kept"));
        EXPECT_EQ(recording->statusTexts, std::vector<std::string>{"kept"});

        // OK boxes take nothing from the script.
        recording->ScriptAnswers({MessageAnswer::No});
        EXPECT_EQ(GetMessageUi().ShowMessageBox("e", "", MessageIcon::None, MessageButtons::Ok),
                  MessageAnswer::Ok);
        // The No is still queued after box "e", so "f" takes it and leaves the script empty for
        // the strict check.
        EXPECT_EQ(recording->PendingAnswers(), 1u);
        EXPECT_EQ(GetMessageUi().ShowMessageBox("f", "", MessageIcon::None, MessageButtons::YesNo),
                  MessageAnswer::No);
        // In strict mode a box that needs an answer throws when the script is empty, where it
        // would otherwise get the unattended answer.
        recording->SetStrict(true);
        EXPECT_THROW(
            GetMessageUi().ShowMessageBox("g", "", MessageIcon::None, MessageButtons::OkCancel),
            std::logic_error);
    }
    EXPECT_EQ(&GetMessageUi(), builtIn);
}

// Boxes asked for on a thread that keeps them reach nobody there: they wait for the
// window's thread, which shows them in their order; that thread's own boxes are shown
// at once all along.
TEST(MessageUiTest, KeptBoxesOfAnotherThreadAreShownLaterByTheWindowsThread) {
    tq_testing::ScopedRecordingMessageUi recording;
    std::vector<KeptBox> kept;
    std::thread worker([&kept] {
        ScopedKeptBoxes keep(kept);
        EXPECT_FALSE(GetMessageUi().HasMainWindow());
        // The worker gets its answers at once, Ok here and No below, long before the boxes are
        // shown.
        EXPECT_EQ(GetMessageUi().ShowMessageBox("first", "", MessageIcon::Warning, MessageButtons::Ok),
                  MessageAnswer::Ok);
        EXPECT_EQ(GetMessageUi().ShowMessageBox("second", "cap", MessageIcon::Question, MessageButtons::YesNo),
                  MessageAnswer::No);
    });
    // The join comes before any use of `kept` here, because the worker fills that vector without a
    // lock.
    worker.join();
    EXPECT_TRUE(recording->boxes.empty());
    GetMessageUi().ShowMessageBox("own", "", MessageIcon::None, MessageButtons::Ok);
    ASSERT_EQ(recording->boxes.size(), 1u);
    ShowKeptBoxes(kept);
    // The window thread's own box is at index 0, so the kept ones follow at 1 and 2.
    ASSERT_EQ(recording->boxes.size(), 3u);
    EXPECT_EQ(recording->boxes[1].text, "first");
    EXPECT_EQ(recording->boxes[1].icon, MessageIcon::Warning);
    EXPECT_EQ(recording->boxes[2].text, "second");
    EXPECT_EQ(recording->boxes[2].caption, "cap");
    EXPECT_EQ(recording->boxes[2].buttons, MessageButtons::YesNo);
}

}  // namespace
}  // namespace platform
