// The answering of modal dialogs in a test program that runs many tests: what one test
// answered or left waiting never reaches the next.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/sizer.h>

#include "platform/wx/testing/wx_test_app.h"

namespace {

// The same test twice: whichever runs second sees what the first left behind.
class ModalAnswersTest : public testing::TestWithParam<int> {};

TEST_P(ModalAnswersTest, EachTestStartsWithNothingAnsweredAndNothingWaiting) {
    EXPECT_EQ(tq_testing::AnsweredModalDialogs(), 0);
    EXPECT_EQ(tq_testing::PendingModalAnswers(), 0);

    wxDialog dialog(nullptr, wxID_ANY, "answered");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxButton(&dialog, wxID_OK, "OK"));
    sizer->Add(new wxButton(&dialog, wxID_CANCEL, "Cancel"));
    dialog.SetSizerAndFit(sizer);
    tq_testing::AnswerNextModalDialog(wxID_CANCEL);
    EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL);
    EXPECT_EQ(tq_testing::AnsweredModalDialogs(), 1);

    // Left for a dialog that never comes: the next test must not meet it.
    tq_testing::AnswerNextModalDialog(wxID_OK);
    EXPECT_EQ(tq_testing::PendingModalAnswers(), 1);
}

INSTANTIATE_TEST_SUITE_P(TwoRuns, ModalAnswersTest, testing::Values(1, 2));

}  // namespace
