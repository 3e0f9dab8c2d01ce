/*
 * Tests the choice of a save file: the name, folder and title proposed to the chooser, the refusal
 * of a wrong extension, the filter string, and the check of a name before it is written.
 * ScriptedChooser takes the dialog's place, answering with a preset path and recording what it was
 * asked. The name checks work on real files in a temporary folder.
 */
#include "tq/writing/file_kinds.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "platform/codepage.h"
#include "platform/testing/temp_dir.h"

namespace tq {
namespace {

class ScriptedChooser : public SaveFileChooser {
  public:
    bool ChooseSavePath(const std::string& filter, const std::string& defaultName,
                        const std::string& title, const std::string& folder, std::string* path) override {
        lastFilter = filter;
        lastName = defaultName;
        lastTitle = title;
        lastFolder = folder;
        *path = answer;
        // An empty answer plays a cancelled dialog.
        return !answer.empty();
    }
    void ShowMessage(int id) override { messages.push_back(id); }
    std::string answer;
    std::string lastFilter, lastName, lastTitle, lastFolder;
    std::vector<int> messages;
};

TEST(ChooseFileByKindTest, ErrExtensionIsRefusedForEveryKindButErrorInfo) {
    ScriptedChooser chooser;
    chooser.answer = "/tmp/out.ERR";
    CString path("/home/u/old.dic");
    // The answer ends in ".ERR" in capitals, so the extension test has to ignore case to refuse
    // it.
    EXPECT_EQ(ChooseFileByKind(chooser, kFilterDic | kFilterAll, kFileKindJeSource, "", &path), "");
    EXPECT_EQ(chooser.messages, std::vector<int>{kMsgBadExtension});
    // With no name given, "default" takes the extension of the filter. The old path lends its
    // folder, not its name.
    EXPECT_EQ(chooser.lastName, "default.dic");
    EXPECT_EQ(chooser.lastFolder, "/home/u/");
    EXPECT_EQ(chooser.lastTitle, platform::Utf8ToSjis("日英辞書ソースファイルの選択"));
    chooser.messages.clear();
    chooser.answer = "/tmp/out.err";
    EXPECT_EQ(ChooseFileByKind(chooser, kFilterErr | kFilterAll, kFileKindErrorInfo, "log", &path), "/tmp/out.err");
    EXPECT_EQ(path, "/tmp/out.err");
    EXPECT_EQ(chooser.lastName, "log.err");
    EXPECT_TRUE(chooser.messages.empty());
    chooser.answer = "";
    EXPECT_EQ(ChooseFileByKind(chooser, kFilterAll, kFileKindJeData, "", &path), "");
    // The all-files filter has no extension to add, so the name stays bare even though path now
    // ends in ".err".
    EXPECT_EQ(chooser.lastName, "default");
}

TEST(BuildFileFilterTest, EntriesFollowTheirFixedOrder) {
    // The flags carry no order of their own; the error entry comes before the all-files entry
    // whichever is written first. One more bar closes the string, and with no flags that bar is
    // what remains.
    EXPECT_EQ(BuildFileFilter(kFilterAll | kFilterErr),
              platform::Utf8ToSjis("ｴﾗｰ情報 ﾌｧｲﾙ (*.ERR) |*.err|全てのﾌｧｲﾙ (*.*) |*.*||"));
    EXPECT_EQ(BuildFileFilter(0), "|");
}

TEST(CheckSaveFileNameTest, ReadOnlyFileKeepsTheDialogOpenNewNameIsAccepted) {
    if (geteuid() == 0) GTEST_SKIP() << "root writes read-only files";
    tq_testing::TempDir dir;
    std::string locked = (dir / "locked.err").string();
    std::ofstream(locked) << "x";
    // The mode is changed after the write: the temporary stream has closed by then, and the file
    // could not have been filled once read-only.
    chmod(locked.c_str(), 0444);
    EXPECT_EQ(CheckSaveFileName(locked), kMsgWriteProtected);
    EXPECT_EQ(CheckSaveFileName((dir / "new.err").string()), 0);
}

// Checking a name never waits: a FIFO nobody reads is a file that cannot be opened.
TEST(CheckSaveFileNameTest, FifoIsRefusedAtOnce) {
    // Opening a FIFO for writing normally blocks until a reader comes, so a blocking open in the
    // check would hang this test instead of failing it.
    tq_testing::TempDir dir;
    const std::string fifo = (dir / "pipe.err").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(CheckSaveFileName(fifo), kMsgCannotOpenFile);
}

}  // namespace
}  // namespace tq
