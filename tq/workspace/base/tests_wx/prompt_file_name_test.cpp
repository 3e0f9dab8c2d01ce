/*
 * Drives the file prompt through real wxFileDialog objects whose answers are prepared in advance.
 * Each test that expects a dialog first queues a button and, if wanted, a path to choose, then
 * calls PromptFileName, which meets that answer when its dialog opens. What the dialog showed is
 * copied out while it is open, and the tests compare it with the return value and the path left in
 * the caller's string.
 */
#include "tq/workspace/base/prompt_file_name.h"

#include <gtest/gtest.h>
#include <wx/filedlg.h>

#include <string>

#include "platform/codepage.h"
#include "platform/testing/temp_dir.h"
#include "platform/wx/testing/wx_test_app.h"

namespace tq {
namespace {

struct SeenDialog {
    std::string folder, name, wildcard, title;
    long style = 0;
};

// Must be called before the prompt it answers. `seen` is held by reference and has to outlive the
// dialog, while `choose` is copied into the callback. An empty `choose` leaves the dialog's own
// selection alone.
void AnswerFileDialog(int button, SeenDialog& seen, std::string choose = {}) {
    tq_testing::AnswerNextModalDialog(button, [&seen, choose](wxDialog& dialog) {
        auto* fd = dynamic_cast<wxFileDialog*>(&dialog);
        // A dialog of another kind fails here and ends the callback, so the null pointer is not
        // used.
        ASSERT_NE(fd, nullptr);
        seen.folder = fd->GetDirectory().utf8_string();
        seen.name = fd->GetFilename().utf8_string();
        seen.wildcard = fd->GetWildcard().utf8_string();
        seen.title = fd->GetMessage().utf8_string();
        seen.style = fd->GetWindowStyle();
        if (!choose.empty()) fd->SetPath(wxString::FromUTF8(choose));
    });
}

class PromptFileNameTest : public testing::Test {
  protected:
    void TearDown() override {
        // An answer still pending means that an expected dialog did not open. It is dropped
        // afterwards so that it cannot answer a dialog of the next test.
        EXPECT_EQ(tq_testing::PendingModalAnswers(), 0);
        tq_testing::ForgetModalAnswers();
    }
    tq_testing::TempDir dir;
};

// No answer is queued, as a null path has to return before a dialog is made.
TEST_F(PromptFileNameTest, NullPathAnswersZeroAtOnce) {
    EXPECT_EQ(PromptFileName(nullptr, kPromptOpen, nullptr, nullptr), 0);
}

TEST_F(PromptFileNameTest, CancelAnswersZeroAndKeepsThePath) {
    const std::string start = dir.path().string() + "/";
    CString path(start);
    SeenDialog seen;
    AnswerFileDialog(wxID_CANCEL, seen);
    EXPECT_EQ(PromptFileName(&path, kPromptOpen, nullptr, nullptr), 0);
    EXPECT_EQ(tq_testing::AnsweredModalDialogs(), 1);
    EXPECT_EQ(path.str(), start);
    // A path ending in a separator starts the dialog there and proposes no name.
    EXPECT_EQ(seen.folder, dir.path().string());
    // The start path has a slash at its end, but the folder compared above has none.
    EXPECT_EQ(seen.name, "");
    EXPECT_EQ(seen.title, "ファイル読み込み");
    EXPECT_EQ(seen.wildcard, "全てのﾌｧｲﾙ (*.*)|*.*|ﾃｷｽﾄﾌｧｲﾙ (*.txt)|*.txt;*.[tT][xX][tT]");
    EXPECT_TRUE(seen.style & wxFD_OPEN);
    EXPECT_TRUE(seen.style & wxFD_FILE_MUST_EXIST);
}

TEST_F(PromptFileNameTest, SaveDialogProposesTheNameAndAsksBeforeOverwriting) {
    CString path((dir.path() / "out.txt").string());
    SeenDialog seen;
    AnswerFileDialog(wxID_CANCEL, seen);
    EXPECT_EQ(PromptFileName(&path, kPromptSave, nullptr, nullptr), 0);
    EXPECT_EQ(seen.name, "out.txt");
    EXPECT_EQ(seen.title, "ファイル保存");
    EXPECT_TRUE(seen.style & wxFD_SAVE);
    EXPECT_TRUE(seen.style & wxFD_OVERWRITE_PROMPT);
}

// The dialog is given UTF-8 and the caller's string comes back in Shift-JIS: the two kanji of this
// name take six bytes in the first and four in the second.
TEST_F(PromptFileNameTest, OkWritesTheChosenPathInShiftJis) {
    const auto file = dir / "翻訳.txt";
    CString path(dir.path().string() + "/");
    SeenDialog seen;
    AnswerFileDialog(wxID_OK, seen, file.string());
    ASSERT_EQ(PromptFileName(&path, kPromptSave, nullptr, nullptr), 1);
    EXPECT_EQ(path.str(), platform::Utf8ToSjis(file.string()));
}

// The start path names only a folder, so OK leaves no file to return; the result is that of a
// cancel and the path stays as it was.
TEST_F(PromptFileNameTest, OkWithoutAChosenFileIsNoChoice) {
    CString path(dir.path().string() + "/");
    SeenDialog seen;
    AnswerFileDialog(wxID_OK, seen);
    EXPECT_EQ(PromptFileName(&path, kPromptOpen, nullptr, nullptr), 0);
    EXPECT_EQ(path.str(), dir.path().string() + "/");
}

}  // namespace
}  // namespace tq
