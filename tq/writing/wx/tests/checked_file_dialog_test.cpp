// The save dialog of the choice by file kind in a real window: the kind's title, name,
// filter and folder; a name with the error extension is refused for other kinds.
#include "tq/writing/wx/save_file_chooser.h"

#include <gtest/gtest.h>
#include <wx/filedlg.h>

#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/testing/recording_message_ui.h"
#include "platform/testing/temp_dir.h"
#include "platform/wx/testing/wx_test_app.h"

namespace tq {
namespace {

struct Seen {
    std::string folder, name, wildcard, title;
    long style = 0;
};

class CheckedFileDialogTest : public testing::Test {
  protected:
    // An answer still queued here means that a dialog the test expected was not shown. Dropping
    // the leftovers keeps them from answering a dialog of the next test.
    void TearDown() override {
        EXPECT_EQ(tq_testing::PendingModalAnswers(), 0);
        tq_testing::ForgetModalAnswers();
    }
    // The next showing of the dialog: what it showed, and OK on `choose` (or Cancel).
    void Answer(Seen* seen, const std::string& choose) {
        // The handler runs later, when the dialog is shown, so `choose` is copied but `seen` must
        // outlive that showing.
        tq_testing::AnswerNextModalDialog(choose.empty() ? wxID_CANCEL : wxID_OK, [seen, choose](wxDialog& d) {
            auto* fd = dynamic_cast<wxFileDialog*>(&d);
            ASSERT_NE(fd, nullptr);
            // Read before SetPath below, which would replace the proposed folder and name.
            if (seen) {
                seen->folder = fd->GetDirectory().utf8_string();
                seen->name = fd->GetFilename().utf8_string();
                seen->wildcard = fd->GetWildcard().utf8_string();
                seen->title = fd->GetMessage().utf8_string();
                seen->style = fd->GetWindowStyle();
            }
            if (!choose.empty()) fd->SetPath(wxString::FromUTF8(choose));
        });
    }
    tq_testing::TempDir dir;
    tq_testing::ScopedRecordingMessageUi messages;
    CheckedFileDialog dialog{nullptr};
};

TEST_F(CheckedFileDialogTest, ErrorFileKindShowsItsTitleNameAndFilter) {
    // Only the folder of the old path is offered: the dialog opens in the temp folder with
    // default.err, not old.err.
    CString path((dir / "old.err").string());
    Seen seen;
    const std::string chosen = (dir / "report.err").string();
    Answer(&seen, chosen);
    EXPECT_EQ(ChooseFileByKind(dialog, kFilterErr | kFilterAll, kFileKindErrorInfo, "", &path).str(), chosen);
    EXPECT_EQ(path.str(), chosen);
    EXPECT_EQ(seen.title, "エラー情報出力ファイルの選択");
    EXPECT_EQ(seen.name, "default.err");
    EXPECT_EQ(seen.folder, dir.path().string() + "/");
    // The pattern *.err gains a second form that matches either case, while *.* has no letters to
    // widen and stays as it is.
    EXPECT_EQ(seen.wildcard, "ｴﾗｰ情報 ﾌｧｲﾙ (*.ERR)|*.err;*.[eE][rR][rR]|全てのﾌｧｲﾙ (*.*)|*.*");
    EXPECT_TRUE(seen.style & wxFD_SAVE);
    EXPECT_TRUE(messages->boxes.empty());
}

TEST_F(CheckedFileDialogTest, ErrorExtensionIsRefusedForOtherKindsAndCancelChoosesNothing) {
    CString path("/somewhere/kept.dic");
    // One OK is queued, but the refusal shows the dialog a second time. That showing has to end
    // without OK for the loop to return false.
    Answer(nullptr, (dir / "x.ERR").string());
    EXPECT_TRUE(ChooseFileByKind(dialog, kFilterDic | kFilterAll, kFileKindJeSource, "", &path).IsEmpty());
    // ChooseSavePath leaves its output alone on cancel, so it is ChooseFileByKind that empties the
    // earlier kept.dic path.
    EXPECT_TRUE(path.IsEmpty());
    ASSERT_EQ(messages->boxes.size(), 1u);
    EXPECT_EQ(platform::SjisToUtf8(messages->boxes[0].text), "不正な拡張子です。");

    Answer(nullptr, "");
    EXPECT_TRUE(ChooseFileByKind(dialog, kFilterDic, kFileKindJeSource, "", &path).IsEmpty());
    // Still the one box from the refusal above: a plain cancel adds no message.
    EXPECT_EQ(messages->boxes.size(), 1u);
}

}  // namespace
}  // namespace tq
