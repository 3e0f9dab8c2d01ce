/*
 * Checks the file and text helpers: guessing a text's language, reading a whole file, preparing a
 * file dialog, filling the clipboard, handling extensions and telling binary files from text.
 * Inputs are partly Shift-JIS byte strings, while file names on disk and the dialog request's
 * strings are UTF-8, so several tests are about that conversion. Real files are made in a
 * temporary folder where contents matter; the dialog tests work on path text alone.
 */
#include "tq/core/file_utils.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/testing/sjis.h"
#include "platform/testing/temp_dir.h"

namespace tq {
namespace {

using tq_testing::Sjis;

// The result is 1 above 70 % single-byte characters, 2 below 30 % and 0 between, with both limits
// themselves giving 0. A double-byte character counts once: seven letters and three kanji are 7 of
// 10, so 0. Empty and null text have nothing to count and also give 0.
TEST(GuessTextLanguageTest, ByShareOfSingleByteCharacters) {
    const std::string kanji = Sjis("翻");
    struct Case {
        std::string text;
        int expected;
    };
    const Case cases[] = {
        {"", 0},
        {"\t\r\t", 0},        // tab and CR are not counted
        {"\xB1\xB2\xB3", 2},  // half-width kana only
        {kanji + kanji, 2},
        {"Hello, world.\n", 1},
        {"abcdefg" + kanji + kanji + kanji, 0},                              // 70 % is not above 70
        {"abcdefgh" + kanji + kanji, 1},                                     // 80 %
        {"abc" + kanji + kanji + kanji + kanji + kanji + kanji + kanji, 0},  // 30 %
        {"ab" + kanji + kanji + kanji + kanji + kanji + kanji + kanji + kanji, 2},  // 20 %
        {"a\t\t\t\r" + kanji, 0},  // 1 of 2 counted characters
        {"a\n\n\n" + kanji, 1},    // LF counts as single-byte: 75 %
        {"ab\xB1" + kanji, 0},     // kana counts, but not as single
        {"abc\x83", 1},            // dangling lead byte at the end
    };
    for (const Case& c : cases) EXPECT_EQ(GuessTextLanguage(c.text.c_str()), c.expected) << c.text;
    EXPECT_EQ(GuessTextLanguage(nullptr), 0);
}

TEST(ReadWholeFileTest, ReadsUnconvertedAndStopsAtNul) {
    tq_testing::TempDir dir;
    const std::string bytes = Sjis("日本語\r\nEnglish");
    { std::ofstream(dir / "a.txt", std::ios::binary) << bytes; }
    CString text("old");
    EXPECT_EQ(ReadWholeFile((dir / "a.txt").c_str(), text), 1);
    // The bytes stay as they are in the file: no conversion from Shift-JIS and no change to the CR
    // LF pair.
    EXPECT_EQ(text.str(), bytes);

    { std::ofstream(dir / "nul.bin", std::ios::binary) << std::string("ab\0cd", 5); }
    // A NUL is not an error: the call returns 1 and the text just ends there, so success does not
    // mean that the whole file was taken.
    EXPECT_EQ(ReadWholeFile((dir / "nul.bin").c_str(), text), 1);
    EXPECT_EQ(text.str(), "ab");
}

// An empty file counts as a failure like a missing one, so a caller cannot tell them apart by the
// result. One string goes through all four calls and is compared at the end, so any call that
// cleared it would show.
TEST(ReadWholeFileTest, FailuresLeaveTheStringUnchanged) {
    tq_testing::TempDir dir;
    { std::ofstream(dir / "empty.txt"); }
    CString text("unchanged");
    EXPECT_EQ(ReadWholeFile((dir / "empty.txt").c_str(), text), 0);
    EXPECT_EQ(ReadWholeFile((dir / "missing.txt").c_str(), text), 0);
    EXPECT_EQ(ReadWholeFile(dir.path().c_str(), text), 0);  // a folder
    EXPECT_EQ(ReadWholeFile(nullptr, text), 0);
    EXPECT_EQ(text, "unchanged");
}

TEST(ReadWholeFileTest, ShiftJisPathNamesTheUtf8File) {
    tq_testing::TempDir dir;
    { std::ofstream(dir / "翻訳.txt") << "x"; }
    CString text;
    // The path is passed in Shift-JIS although the file was created under its UTF-8 name; without
    // conversion inside the call it would not be found.
    EXPECT_EQ(ReadWholeFile(Sjis((dir / "翻訳.txt").c_str()).c_str(), text), 1);
    EXPECT_EQ(text, "x");
}

// The text after the last separator is the proposed name and the part before it the folder, with
// the separator dropped. A path ending in a separator is therefore a folder without a name, and
// text without any separator is just a name. Slash and backslash both count, and a Windows path
// keeps its backslashes.
TEST(FileDialogRequestTest, FolderOrProposedName) {
    const std::filesystem::path install = "/opt/tq";
    auto r = MakeFileDialogRequest("/home/u/docs/", kPromptOpen, nullptr, nullptr, install);
    EXPECT_EQ(r.folder, "/home/u/docs");
    EXPECT_EQ(r.fileName, "");
    r = MakeFileDialogRequest("C:\\work\\", kPromptOpen, nullptr, nullptr, install);
    EXPECT_EQ(r.folder, "C:\\work");
    EXPECT_EQ(r.fileName, "");
    r = MakeFileDialogRequest("/home/u/a.txt", kPromptSave, nullptr, nullptr, install);
    EXPECT_EQ(r.folder, "/home/u");
    EXPECT_EQ(r.fileName, "a.txt");
    r = MakeFileDialogRequest("a.txt", kPromptSave, nullptr, nullptr, install);
    EXPECT_EQ(r.folder, "");
    EXPECT_EQ(r.fileName, "a.txt");
    r = MakeFileDialogRequest("", kPromptOpen, nullptr, nullptr, install);
    EXPECT_EQ(r.folder, "");
    EXPECT_EQ(r.fileName, "");
}

TEST(FileDialogRequestTest, TrailByte5CIsNotAFolderSeparator) {
    // 表 is 0x95 0x5C: its trail byte is the backslash's code.
    const std::string name = Sjis("/tmp/表");
    // Makes sure the test has its premise: the last byte really is a backslash. A search by bytes
    // would split there and give an empty file name.
    ASSERT_EQ(name.back(), '\\');
    auto r = MakeFileDialogRequest(name.c_str(), kPromptOpen, nullptr, nullptr, "/opt/tq");
    EXPECT_EQ(r.folder, "/tmp");
    EXPECT_EQ(r.fileName, "表");
}

TEST(FileDialogRequestTest, TitlesFiltersAndOptionsByMode) {
    const std::filesystem::path install = "/opt/tq";
    // Empty title and filter strings are treated like null and give the defaults for the mode.
    auto open = MakeFileDialogRequest(nullptr, kPromptOpen, "", "", install);
    EXPECT_FALSE(open.save);
    EXPECT_EQ(open.title, "ファイル読み込み");
    EXPECT_EQ(open.wildcard, "全てのﾌｧｲﾙ (*.*)|*.*|ﾃｷｽﾄﾌｧｲﾙ (*.txt)|*.txt");
    EXPECT_TRUE(open.fileMustExist);
    EXPECT_FALSE(open.confirmOverwrite);

    auto save = MakeFileDialogRequest(nullptr, kPromptSave, nullptr, nullptr, install);
    EXPECT_TRUE(save.save);
    EXPECT_EQ(save.title, "ファイル保存");
    EXPECT_TRUE(save.confirmOverwrite);
    EXPECT_FALSE(save.fileMustExist);

    const std::string title = Sjis("辞書を開く");
    const std::string filter = Sjis("辞書 (*.udc)|*.udc||");
    // Mode 7 is none of the named modes used here: it opens rather than saves and takes the
    // caller's title and filter. The closing "||" of the filter is removed, as the wildcard must
    // not end with separators.
    auto own = MakeFileDialogRequest(nullptr, 7, title.c_str(), filter.c_str(), install);
    EXPECT_FALSE(own.save);
    EXPECT_EQ(own.title, "辞書を開く");
    EXPECT_EQ(own.wildcard, "辞書 (*.udc)|*.udc");

    // This mode ignores the caller's title, filter and path; the folder is dtd below the install
    // folder, and no file name is proposed.
    auto cat = MakeFileDialogRequest("/home/u/x.cat", kPromptCatalogue, title.c_str(),
                                     filter.c_str(), install);
    EXPECT_FALSE(cat.save);
    EXPECT_EQ(cat.title, "SGML用カタログファイルの指定");
    EXPECT_EQ(cat.wildcard, "ｶﾀﾛｸﾞﾌｧｲﾙ (*.cat)|*.cat|全てのﾌｧｲﾙ (*.*)|*.*");
    EXPECT_EQ(cat.folder, "/opt/tq/dtd");
    EXPECT_EQ(cat.fileName, "");
    EXPECT_TRUE(cat.fileMustExist);
}

TEST(SetClipboardTextsTest, EmptyTextDoesNothingAndWithoutAnApplicationItFails) {
    EXPECT_EQ(SetClipboardTexts(932, "", nullptr), 1);
    // Wide text alone does not count: with no narrow text the call returns 1 before it needs the
    // clipboard.
    EXPECT_EQ(SetClipboardTexts(932, nullptr, u"wide"), 1);
    // No wx application in this program: the clipboard cannot take the text.
    EXPECT_EQ(SetClipboardTexts(932, "text", nullptr), 0);
}

// The comparison ignores case. A dot in a folder name is not an extension, so "/a.d/b" has none,
// and replacing its extension appends one to the file name.
TEST(FileUtilsTest, ExtensionHelpers) {
    EXPECT_TRUE(HasExtension("/a/b.Err", ".ERR"));
    EXPECT_FALSE(HasExtension("/a.d/b", ".d"));
    EXPECT_EQ(ReplaceExtension("/a/b.txt", ".EDR"), "/a/b.EDR");
    EXPECT_EQ(ReplaceExtension("/a.d/b", ".EDR"), "/a.d/b.EDR");
}

TEST(FileUtilsTest, BinaryFilesAreThoseWithControlBytes) {
    tq_testing::TempDir dir;
    // Tab, CR, LF, form feed and 0x1A are allowed in text. The unnamed stream closes at the end of
    // the statement, so the bytes are on disk before the file is checked.
    std::ofstream(dir / "text.txt") << "line\r\n\ttab\f\x1a";
    std::ofstream(dir / "bin.dat") << std::string("ab\0cd", 5);
    EXPECT_EQ(IsBinaryFile((dir / "text.txt").c_str()), 0);
    EXPECT_EQ(IsBinaryFile((dir / "bin.dat").c_str()), 1);
    // A missing file gives 0 as well, so 0 does not prove that there is a text file.
    EXPECT_EQ(IsBinaryFile((dir / "none").c_str()), 0);
}

}  // namespace
}  // namespace tq
