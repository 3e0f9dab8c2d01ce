// The main window's bar layout in the profile and text dropped on the window.
#include <gtest/gtest.h>

#include "tq/core/app_settings.h"
#include "tq/workspace/bar_layout.h"
#include "tq/workspace/file_drop_target.h"
#include "tq/workspace/tests_gui/window_fixture.h"

namespace tq_testing {
namespace {

class FrameBarsTest : public WindowTest {
  protected:
    int Rebar(const char* key) { return tq::TheSettings().Application()->GetProfileInt("REBAR", key, -99); }
};

TEST_F(FrameBarsTest, ClosingKeepsTheBandsAndTheDialogBarChoiceAndTheyComeBack) {
    EXPECT_EQ(Rebar("TOOLSIZE"), -99) << "a first start has no keys";
    ASSERT_NE(frame_->dialogBar(), nullptr);
    EXPECT_FALSE(frame_->dialogBar()->IsShown());
    frame_->SaveBarLayout();
    EXPECT_EQ(Rebar("TOOLSIZE"), frame_->bands()[0].width);
    EXPECT_GT(Rebar("TOOLSIZE"), 0);
    EXPECT_EQ(Rebar("TOOLSTYLE"), tq::kBandStyle);
    EXPECT_EQ(Rebar("DLGSIZE"), frame_->bands()[1].width);
    EXPECT_EQ(Rebar("DLGSTYLE"), tq::kBandStyle);
    EXPECT_EQ(Rebar("DLGCHOICE"), -1) << "the list is empty";

    auto* profile = tq::TheSettings().Application();
    profile->WriteProfileInt("REBAR", "DLGSIZE", 321);
    profile->WriteProfileInt("REBAR", "TOOLSTYLE", 0xA4);
    frame_->LoadBarLayout();
    EXPECT_EQ(frame_->bands()[1].width, 321);
    EXPECT_EQ(frame_->bands()[1].id, tq::kDialogBarId);
    EXPECT_EQ(frame_->bands()[0].style, 0xA4);
    EXPECT_EQ(frame_->bands()[0].id, tq::kToolbarControlId);
}

// As a paste does in the sentence table: the text comes in as a sentence after the
// caret's.
TEST_F(FrameBarsTest, DroppedTextGoesInAtTheCaret) {
    std::string path = Write("a.txt", "First one.\nSecond one.\n");
    ASSERT_TRUE(view().OpenFileOfKind(path.c_str(), 0));
    view().pane()->PutCaret(2, 0, 1);
    auto* target = dynamic_cast<tq::CFileDropTarget*>(frame_->GetDropTarget());
    ASSERT_NE(target, nullptr);
    const std::string text = tq::CFileDropTarget::PrepareDroppedText("dropped ");
    EXPECT_EQ(frame_->InsertDroppedText(text.c_str()), 0);
    EXPECT_EQ(Side(1), (std::vector<std::string>{"First one.", "Second one.", "dropped "}));
    EXPECT_TRUE(document().IsModified());
}

}  // namespace
}  // namespace tq_testing
