#include "tq/writing/file_kinds.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "platform/codepage.h"
#include "platform/testing/temp_dir.h"
#include "tq/writing/text_utilities.h"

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
    EXPECT_EQ(ChooseFileByKind(chooser, kFilterDic | kFilterAll, kFileKindJeSource, "", &path), "");
    EXPECT_EQ(chooser.messages, std::vector<int>{kMsgBadExtension});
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
    EXPECT_EQ(chooser.lastName, "default");
}

TEST(BuildFileFilterTest, EntriesFollowTheirFixedOrder) {
    EXPECT_EQ(BuildFileFilter(kFilterAll | kFilterErr),
              platform::Utf8ToSjis("ｴﾗｰ情報 ﾌｧｲﾙ (*.ERR) |*.err|全てのﾌｧｲﾙ (*.*) |*.*||"));
    EXPECT_EQ(BuildFileFilter(0), "|");
}

TEST(CheckSaveFileNameTest, ReadOnlyFileKeepsTheDialogOpenNewNameIsAccepted) {
    if (geteuid() == 0) GTEST_SKIP() << "root writes read-only files";
    tq_testing::TempDir dir;
    std::string locked = (dir / "locked.err").string();
    std::ofstream(locked) << "x";
    chmod(locked.c_str(), 0444);
    EXPECT_EQ(CheckSaveFileName(locked), kMsgWriteProtected);
    EXPECT_EQ(CheckSaveFileName((dir / "new.err").string()), 0);
}

// Checking a name never waits: a FIFO nobody reads is a file that cannot be opened.
TEST(CheckSaveFileNameTest, FifoIsRefusedAtOnce) {
    tq_testing::TempDir dir;
    const std::string fifo = (dir / "pipe.err").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(CheckSaveFileName(fifo), kMsgCannotOpenFile);
}

TEST(TextUtilitiesTest, ExtensionHelpers) {
    EXPECT_TRUE(HasExtension("/a/b.Err", ".ERR"));
    EXPECT_FALSE(HasExtension("/a.d/b", ".d"));
    EXPECT_EQ(ReplaceExtension("/a/b.txt", ".EDR"), "/a/b.EDR");
    EXPECT_EQ(ReplaceExtension("/a.d/b", ".EDR"), "/a.d/b.EDR");
}

TEST(TextUtilitiesTest, BinaryFilesAreThoseWithControlBytes) {
    tq_testing::TempDir dir;
    std::ofstream(dir / "text.txt") << "line\r\n\ttab\f\x1a";
    std::ofstream(dir / "bin.dat") << std::string("ab\0cd", 5);
    EXPECT_EQ(IsBinaryFile((dir / "text.txt").c_str()), 0);
    EXPECT_EQ(IsBinaryFile((dir / "bin.dat").c_str()), 1);
    EXPECT_EQ(IsBinaryFile((dir / "none").c_str()), 0);
}

TEST(TextUtilitiesTest, ClassifiesShiftJisCharacters) {
    struct Case { const char* utf8; int cls; int size; } cases[] = {
        {"a", kSjisLetterOrDigit, 1}, {"7", kSjisLetterOrDigit, 1}, {"-", kSjisOtherSingle, 1},
        {"ｶ", kSjisHalfKatakana, 1},  {"あ", kSjisHiragana, 2},     {"カ", kSjisKatakana, 2},
        {"ー", kSjisKanaMark, 2},     {"漢", kSjisKanji, 2},        {"、", kSjisOtherDouble, 2},
    };
    for (const Case& c : cases) {
        std::string s = platform::Utf8ToSjis(c.utf8);
        int size = 0;
        EXPECT_EQ(ClassifySjisChar(s.c_str(), 0, &size), c.cls) << c.utf8;
        EXPECT_EQ(size, c.size) << c.utf8;
    }
}

TEST(TextUtilitiesTest, WordBoundsFollowCharacterRuns) {
    struct Case { const char* utf8; const char* at; const char* word; } cases[] = {
        {"カード", "ー", "カード"},
        {"abcあい", "あ", "あい"},
        {"see the word here", "w", "word"},
        {"漢字かな", "字", "漢字"},
        {"ーあ", "ー", "ー"},
    };
    for (const Case& c : cases) {
        std::string text = platform::Utf8ToSjis(c.utf8);
        std::string at = platform::Utf8ToSjis(c.at);
        int position = static_cast<int>(text.find(at));
        int start = -1, end = -1;
        GetWordBounds(text.c_str(), position, &start, &end);
        EXPECT_EQ(text.substr(start, end - start), platform::Utf8ToSjis(c.word)) << c.utf8;
    }
}

}  // namespace
}  // namespace tq
