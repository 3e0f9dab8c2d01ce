// The script manager: folders, list files, script headers, running one script at a time,
// the clipboard copy and the scrambled reader.
#include "tq/script/script_manager.h"

#include <gtest/gtest.h>

#include "platform/clipboard.h"
#include "tq/script/script_errors.h"
#include "tq/script/script_text_file.h"
#include "tq/script/tests/script_test_support.h"

namespace tq {
namespace {

using tq_testing::ReadBytes;
using tq_testing::Sjis;
using tq_testing::WriteBytes;

using ManagerTest = tq_testing::ScriptTest;

// One header line and what reading it must give. `display` and `type` count only when `result` is
// 0; rows that expect an error fill them with an empty string and 0.
struct HeaderCase {
    const char* name;
    std::string header;
    int16_t result;
    std::string display;
    int type;
};

class ReadScriptHeaderTest : public tq_testing::ScriptTest,
                             public ::testing::WithParamInterface<HeaderCase> {};

// Each row's header becomes the first line of h.usc, followed by a CR LF and one statement, so the
// reader has to stop at the end of the tag and not at the end of the file.
TEST_P(ReadScriptHeaderTest, Reads) {
    const HeaderCase& c = GetParam();
    WriteBytes(ScriptsFolder() + "h.usc", c.header + "\r\n$a=1\r\n");
    ScriptListEntry entry;
    ASSERT_EQ(ReadScriptHeader(-1, "h.usc", &entry, ScriptsFolder()), c.result);
    // After an error the entry's fields are not part of what is checked, so the test ends here for
    // rows that expect one.
    if (c.result != 0) return;
    EXPECT_EQ(entry.name, c.display);
    EXPECT_EQ(entry.type, c.type);
    // Rows without a VERS attribute, such as ExtraBlanks, expect 1 too, so 1 is also the value for
    // a header that gives no version.
    EXPECT_EQ(entry.version, 1);
    EXPECT_EQ(entry.file, "h.usc");
}

// Rows without a NAME expect the file name h.usc as display name. In UnknownAttributeEndsParsing
// the NAME comes after the unknown KIND, so it is not reached and the file name stands in. In the
// long name each 表 takes two Shift-JIS bytes, so the cut has to fall between characters, or the
// display name would end in half of one. The last rows show that tag and language are compared
// with case and that a file without the tag is a syntax error.
INSTANTIATE_TEST_SUITE_P(
    Headers, ReadScriptHeaderTest,
    ::testing::Values(
        HeaderCase{"AsTheEditorWritesIt",
                   "<SCRIPT LANGUAGE=\"UlmaScript\" NAME=\"Tidy up\" TYPE=\"B\" VERS=\"1\">", 0, "Tidy up",
                   kScriptTypeBoth},
        HeaderCase{"ExtraBlanks", "<SCRIPT  LANGUAGE = \"UlmaScript\"   TYPE = \"I\"  NAME = \"a  b\" >", 0,
                   "a  b", kScriptTypeInput},
        HeaderCase{"OnlyTheFirstTypeLetterCounts", "<SCRIPT LANGUAGE=\"UlmaScript\" TYPE=\"Both\">", 0, "h.usc",
                   kScriptTypeBoth},
        HeaderCase{"UnknownTypeLetter", "<SCRIPT LANGUAGE=\"UlmaScript\" TYPE=\"E\">", 0, "h.usc",
                   kScriptTypeNone},
        HeaderCase{"OutputType", "<SCRIPT LANGUAGE=\"UlmaScript\" NAME=\"o\" TYPE=\"O\">", 0, "o",
                   kScriptTypeOutput},
        HeaderCase{"JapaneseName", Sjis("<SCRIPT LANGUAGE=\"UlmaScript\" NAME=\"表示の整理\">"), 0,
                   Sjis("表示の整理"), kScriptTypeNone},
        HeaderCase{"LongNameCutBeforeACharacter",
                   Sjis("<SCRIPT LANGUAGE=\"UlmaScript\" NAME=\"a表表表表表表表表表表表表表表表表\">"), 0,
                   Sjis("a表表表表表表表表表表表表表表表"), kScriptTypeNone},
        HeaderCase{"UnknownAttributeEndsParsing", "<SCRIPT LANGUAGE=\"UlmaScript\" KIND=\"x\" NAME=\"n\">", 0,
                   "h.usc", kScriptTypeNone},
        HeaderCase{"TagInSmallLetters", "<script LANGUAGE=\"UlmaScript\">", kScriptErrSyntax, "", 0},
        HeaderCase{"LanguageInSmallLetters", "<SCRIPT LANGUAGE=\"ulmascript\">", kScriptErrSyntax, "", 0},
        HeaderCase{"NoHeader", "$a=1", kScriptErrSyntax, "", 0},
        HeaderCase{"OnlyAComment", "# nothing", kScriptErrSyntax, "", 0}),
    [](const auto& info) { return info.param.name; });

// The script lies outside the scripts folder and its header has no NAME, so the fallback name must
// be the last part of the path and not the whole path.
TEST_F(ManagerTest, HeaderOfAFullPathShowsItsFileName) {
    WriteBytes(Path("full.usc"), "<SCRIPT LANGUAGE=\"UlmaScript\">\n");
    ScriptListEntry entry;
    EXPECT_EQ(manager.ReadHeader(Path("full.usc").c_str(), &entry), 0);
    EXPECT_EQ(entry.name, "full.usc");
    EXPECT_EQ(manager.ReadHeader("missing.usc", &entry), kScriptErrFileNotFound);
    // Neither call has a script to read: x.usc was not written, and the second call has no file
    // name. Both answer -1.
    EXPECT_EQ(ReadScriptHeader(0, "x.usc", &entry, ScriptsFolder()), -1);
    EXPECT_EQ(ReadScriptHeader(-1, nullptr, &entry, ScriptsFolder()), -1);
}

class ScriptListTest : public tq_testing::ScriptTest {
  protected:
    // The list that lies beside the scripts. ScriptsFolder() already ends in a slash, so the name
    // is simply appended.
    std::string SystemList() const { return ScriptsFolder() + "usclist.tbl"; }
};

TEST_F(ScriptListTest, UsersListIsCopiedFromTheSystemListWithAcceptedLinesOnly) {
    // The fixture has registered its own manager, and a second one is refused while that lasts, so
    // it has to step aside before `fresh` can be set up.
    manager.Unregister();
    WriteScript("a.usc", "");
    WriteScript("b.usc", "");
    WriteBytes(Path("other.usc"), "<SCRIPT LANGUAGE=\"UlmaScript\" NAME=\"Other\">\n");
    // Six lines, of which three survive: the comment, the blank line and the name without a file
    // are dropped. The last entry is a full path outside the scripts folder, and line ends are
    // mixed on purpose.
    WriteBytes(SystemList(), "# system scripts\r\na.usc\r\n\r\nmissing.usc\r\nb.usc\r\n" + Path("other.usc") + "\n");
    ScriptManager fresh;
    ASSERT_EQ(fresh.Init(Folder("install/script").c_str(), nullptr, nullptr, Folder("user").c_str(), nullptr, 0), 0);
    EXPECT_EQ(fresh.GetListFile(), Folder("user") + "/je/usclist.tbl");
    // The copy exists as soon as Init returns, before LoadList is called. Entries keep their
    // order, and CR LF has become a lone LF.
    EXPECT_EQ(ReadBytes(fresh.GetListFile()), "a.usc\nb.usc\n" + Path("other.usc") + "\n");
    ASSERT_EQ(fresh.LoadList(), 0);
    ASSERT_EQ(fresh.GetCount(), 3);
    EXPECT_EQ(fresh.GetEntry(2)->name, "Other");
    // The index is the zero-based position in the list, so with three entries 2 is the last and 3
    // answers null.
    EXPECT_EQ(fresh.GetEntry(2)->index, 2);
    EXPECT_EQ(fresh.GetEntry(3), nullptr);
    // A temporary folder is set although several of the folders given to Init were null. Its
    // closing slash lets a file name be appended directly.
    EXPECT_FALSE(fresh.GetTempDir().empty());
    EXPECT_EQ(fresh.GetTempDir().back(), '/');
}

// The last argument of Init picks the list: 0 gives usclist.tbl in the other tests, 1 gives
// patlist.tbl in the same user folder.
TEST_F(ScriptListTest, PatternListForListKindOne) {
    manager.Unregister();
    ScriptManager fresh;
    ASSERT_EQ(fresh.Init(Folder("install/script").c_str(), nullptr, nullptr, Folder("user").c_str(), nullptr, 1), 0);
    EXPECT_EQ(fresh.GetListFile(), Folder("user") + "/je/patlist.tbl");
}

// With no user folder there is no place for a copy of the list, so the manager points at the list
// in the scripts folder itself. Folders that were not given read as empty strings, not as null.
TEST_F(ScriptListTest, WithoutAUserFolderTheSystemListIsInUse) {
    manager.Unregister();
    ScriptManager fresh;
    ASSERT_EQ(fresh.Init(Folder("install/script").c_str(), nullptr, nullptr, nullptr, nullptr, 0), 0);
    EXPECT_EQ(fresh.GetListFile(), SystemList());
    EXPECT_EQ(fresh.GetUserDir(), "");
    EXPECT_EQ(fresh.GetWorkDir(), "");
}

TEST_F(ScriptListTest, RegistrationAndMissingScriptsFolder) {
    const std::string scripts = Folder("install/script");
    ScriptManager second;
    // The fixture's manager still holds the registration, so even a valid scripts folder does not
    // help.
    EXPECT_EQ(second.Init(scripts.c_str(), nullptr, nullptr, nullptr, nullptr, 0), -1);
    manager.Unregister();
    {
        // Refused for want of a scripts folder, it stays registered until it goes.
        ScriptManager noFolder;
        EXPECT_EQ(noFolder.Init(nullptr, nullptr, nullptr, nullptr, nullptr, 0), kScriptErrInit);
        ScriptManager third;
        EXPECT_EQ(third.Init(scripts.c_str(), nullptr, nullptr, nullptr, nullptr, 0), -1);
    }
    // The inner managers are gone by now, which frees the registration. `second` is still alive,
    // so this also shows that a manager refused with -1 does not hold it.
    ScriptManager fourth;
    EXPECT_EQ(fourth.Init(scripts.c_str(), nullptr, nullptr, nullptr, nullptr, 0), 0);
}

// Count and capacity are separate figures: the 25 entries in use sit in room for 30. The scripts
// s0.usc to s24.usc are really written, since a list line needs its file to be accepted.
TEST_F(ScriptListTest, TwentyFiveEntriesNeedCapacityThirty) {
    std::string list;
    for (int i = 0; i < 25; ++i) {
        std::string file = "s" + std::to_string(i) + ".usc";
        WriteScript(file, "");
        list += file + "\n";
    }
    WriteBytes(manager.GetListFile(), list);
    ASSERT_EQ(manager.LoadList(), 0);
    EXPECT_EQ(manager.GetCount(), 25);
    EXPECT_EQ(manager.GetCapacity(), 30);
}

// The list names a.usc by its full path. Writing the list back shortens that to the bare name
// because it lies in the scripts folder, while other.usc lies elsewhere and keeps its full path,
// without which it could not be found again.
TEST_F(ScriptListTest, WriteListNamesScriptsOfTheScriptsFolderBare) {
    WriteScript("a.usc", "");
    WriteBytes(Path("other.usc"), "<SCRIPT LANGUAGE=\"UlmaScript\">\n");
    WriteBytes(manager.GetListFile(), ScriptsFolder() + "a.usc\n" + Path("other.usc") + "\n");
    ASSERT_EQ(manager.LoadList(), 0);
    ASSERT_EQ(manager.WriteList(), 0);
    EXPECT_EQ(ReadBytes(manager.GetListFile()), "a.usc\n" + Path("other.usc") + "\n");
}

TEST_F(ScriptListTest, AListThatCannotBeWrittenIsReportedAndNothingIsLeftBehind) {
    WriteScript("a.usc", "");
    WriteBytes(SystemList(), "a.usc\n");
    // A folder where the list should be: the new list cannot be put in its place.
    std::filesystem::create_directory(manager.GetListFile());
    // Loading a list given by name also stores it as the user's list, and that step fails here.
    // The entries are taken over all the same, which is why the count is 1 despite the error.
    EXPECT_EQ(manager.LoadList(SystemList().c_str()), kScriptErrWrite);
    EXPECT_EQ(manager.GetCount(), 1);
    EXPECT_EQ(manager.WriteList(), kScriptErrWrite);
    EXPECT_TRUE(std::filesystem::is_directory(manager.GetListFile()));
    // Counts what lies in the list's folder. The blocking folder is the one entry expected, so a
    // leftover of either failed write would raise the number to 2.
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(Folder("user/je"))) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 1u);  // no temporary file stays
    EXPECT_EQ(manager.LoadList("/nonexistent/list.tbl"), kScriptErrFileNotFound);
}

TEST_F(ManagerTest, RunScriptReportsUsageAndTheLineOfALoadError) {
    WriteScript("io.usc", "$a=$INFILE\n");
    EXPECT_EQ(manager.RunScript("io.usc", &view, nullptr, nullptr, nullptr, 0), 0);
    EXPECT_EQ(manager.GetUsage(), kScriptUsesInfile);
    WriteScript("bad.usc", "$a=1\n$b=(\n");
    EXPECT_EQ(manager.RunScript("bad.usc", &view, nullptr, nullptr, nullptr, 1), kScriptErrSyntax);
    EXPECT_EQ(manager.GetLastErrorLine(), 3);
    EXPECT_EQ(manager.RunScript("io.usc", nullptr, nullptr, nullptr, nullptr, 1), -1);
}

// The callback starts the second run from inside the first one's alert, the moment at which the
// manager is surely busy. The refusal must not disturb the outer run, which still ends with 1, and
// the view sees one call because the inner script never gets to its own alert.
TEST_F(ManagerTest, ASecondRunWhileOneRunsIsRefused) {
    WriteScript("outer.usc", "alert(\"x\")\n");
    int16_t inner = 0;
    view.During("alert", [&] {
        inner = manager.RunScript("outer.usc", &view, nullptr, nullptr, nullptr, 1);
    });
    EXPECT_EQ(Run("outer.usc"), 1);
    EXPECT_EQ(inner, kScriptErrRunning);
    EXPECT_EQ(view.calls.size(), 1u);
}

// A CR LF pair must count as one line end; taken as two it would put an empty line between "one"
// and "two". The last line comes out although nothing ends it.
TEST(SplitClipboardLine, EndsLinesAtCrLfLfAndLoneCr) {
    const std::string text = "one\r\ntwo\rthree\nfour";
    std::vector<std::string> lines;
    // The position is the only state carried from call to call: it starts at 0, and each call
    // moves it past the line it hands out.
    size_t position = 0;
    std::string_view line;
    while (SplitClipboardLine(text, &position, &line)) lines.emplace_back(line);
    EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "three", "four"}));
}

TEST_F(ManagerTest, ClipboardTextGoesToAFileLineByLine) {
    platform::MemoryClipboard clipboard;
    clipboard.content = platform::ClipboardContent{"one\r\ntwo\rthree\nfour", std::nullopt};
    EXPECT_EQ(manager.CopyClipboardToFile(clipboard, Path("clip.txt").c_str()), 0);
    // Each line end becomes a single LF, and the last line gets one although the clipboard text
    // had none.
    EXPECT_EQ(ReadBytes(Path("clip.txt")), "one\ntwo\nthree\nfour\n");

    // A line over the 32,000-byte buffer is written in pieces, never splitting a character.
    const std::string kanji = Sjis("表");
    // The single byte in front puts the two-byte characters at odd offsets. Without it 16,000 of
    // them would fill 32,000 bytes exactly and no character would lie across the limit.
    std::string longLine = "a";
    for (int i = 0; i < 20000; ++i) longLine += kanji;
    clipboard.content = platform::ClipboardContent{longLine, std::nullopt};
    EXPECT_EQ(manager.CopyClipboardToFile(clipboard, Path("long.txt").c_str()), 0);
    std::string expected = "a";
    // 1 + 15,999 * 2 = 31,999 bytes; one more character would reach 32,001. It therefore opens the
    // next piece, which holds the remaining 20,000 - 15,999 = 4,001. Each piece ends in its own
    // LF.
    for (int i = 0; i < 15999; ++i) expected += kanji;
    expected += "\n";
    for (int i = 0; i < 4001; ++i) expected += kanji;
    expected += "\n";
    EXPECT_EQ(ReadBytes(Path("long.txt")), expected);
}

// Both cases answer -1 and differ in the beep: an empty clipboard is passed over silently, a busy
// one is signalled once. The output file must not be created in either case.
TEST_F(ManagerTest, BusyOrEmptyClipboardWritesNothing) {
    platform::MemoryClipboard clipboard;
    EXPECT_EQ(manager.CopyClipboardToFile(clipboard, Path("none.txt").c_str()), -1);
    EXPECT_EQ(workspace.beeps, 0);
    clipboard.busy = true;
    EXPECT_EQ(manager.CopyClipboardToFile(clipboard, Path("none.txt").c_str()), -1);
    EXPECT_EQ(workspace.beeps, 1);
    EXPECT_FALSE(std::filesystem::exists(Path("none.txt")));
}

TEST_F(ManagerTest, ScrambledAndPlainTextsReadTheSame) {
    const std::string plain = "line one\r\n" + Sjis("二行目") + "\n";
    // The stored form is a zero byte, which marks the text as scrambled, followed by each byte of
    // the text XORed with the key. The zero byte is not part of the text that is read back.
    std::string stored(1, '\0');
    for (char c : plain) stored += static_cast<char>(c ^ kScriptScrambleKey);
    WriteBytes(Path("s.txt"), stored);
    WriteBytes(Path("p.txt"), plain);
    WriteBytes(Path("e.txt"), "");

    auto scrambled = OpenScriptText(Path("s.txt"), "r");
    ASSERT_TRUE(scrambled && scrambled->scrambled());
    char buffer[64];
    ASSERT_NE(ReadScriptLine(buffer, sizeof(buffer), *scrambled), nullptr);
    EXPECT_STREQ(buffer, "line one\r\n");  // kept as stored
    // The character reader hands out one byte, not one Shift-JIS character, and as an unsigned
    // value, so a lead byte above 0x7F does not come out negative.
    EXPECT_EQ(ReadScriptChar(*scrambled), static_cast<unsigned char>(Sjis("二")[0]));
    // A size of 4 leaves room for three bytes and the closing zero. Reading goes on after the byte
    // just taken, so the buffer gets the second byte of 二 and both bytes of 行.
    ASSERT_NE(ReadScriptLine(buffer, 4, *scrambled), nullptr);
    EXPECT_EQ(std::string(buffer), Sjis("二行目").substr(1, 3));

    auto text = OpenScriptText(Path("p.txt"), "r");
    ASSERT_TRUE(text && !text->scrambled());
    ASSERT_NE(ReadScriptLine(buffer, sizeof(buffer), *text), nullptr);
    EXPECT_STREQ(buffer, "line one\n");  // as a text-mode read gives it

    // An empty file has no first byte to tell its kind, yet it opens; only reading a line from it
    // gives null. A missing file already fails at the open.
    auto empty = OpenScriptText(Path("e.txt"), "r");
    ASSERT_TRUE(empty);
    EXPECT_EQ(ReadScriptLine(buffer, sizeof(buffer), *empty), nullptr);
    EXPECT_EQ(OpenScriptText(Path("none.txt"), "r"), nullptr);
}

}  // namespace
}  // namespace tq
