// The dictionary page's list operations, the selection dialog's marks and the new
// dictionary's checks, without windows, on a settings object of the test's own.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/testing/private_hive.h"
#include "tq/core/app_settings.h"
#include "tq/core/sjis_text.h"
#include "tq/dictionary_ui/dic_page_model.h"
#include "tq/dictionary_ui/name_pool.h"
#include "tq/dictionary_ui/new_dic_model.h"
#include "tq/dictionary_ui/user_dic_select_model.h"

namespace tq {
namespace {

// Sets use to 1, so an entry counts as in use unless a test clears the flag afterwards.
DictListEntry Entry(const char* path, int kind, const char* name = "") {
    DictListEntry e{CString(path), kind, CString(name), -1, 0};
    e.use = 1;
    return e;
}

// Flattens a list to "path:kind" strings, so one comparison checks membership, order and kind
// together. The kind appears as its number: 1 is the basic dictionary, 2 the write dictionary, 3 a
// user dictionary, 4 technical terms and 0 an unknown kind.
std::vector<std::string> Paths(const DictListArray& list) {
    std::vector<std::string> out;
    for (const auto& e : list) out.push_back(e.path.str() + ":" + std::to_string(e.kind));
    return out;
}

// Runs the page model on direction 0 with five dictionaries in use and a sixth that is only in the
// full list. The page is constructed from settings, so settings has to stay declared before it.
class DicPageModelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        used() = {Entry("basic", kDictBasic), Entry("/d/a", kDictWritable, "A"), Entry("/d/b", kDictUser, "B"),
                  Entry("/d/t", kDictTechnical, "T"), Entry("/d/c", kDictUser, "C")};
        // The full list starts as a copy, so indexes 0 to 4 mean the same dictionary in both lists
        // until a test changes one of them. The spare then takes index 5 with its use flag off.
        full() = used();
        full().push_back(Entry("/d/spare", kDictUser, "S"));
        full().back().use = 0;
        NamePoolReset();
        // Fill comes after the lists are set, because the page was constructed while they did not
        // yet hold these entries. Several tests change used() afterwards without a second Fill,
        // and the operations still act on the changed list.
        page.Fill();
    }
    // Both accessors return references, so a test edits the very lists the page works on.
    DictListArray& used() { return settings.UsedList(0); }
    DictListArray& full() { return settings.FullList(0); }

    CAppSettings settings;
    DicPageModel page{settings, 0};
};

TEST_F(DicPageModelTest, ButtonsFollowTheSelectedKindAndPlace) {
    struct Case {
        int row;
        bool remove, write, rename, up, down;
    };
    // The write dictionary cannot be made the writer again, so its write button is off. Technical
    // terms can be removed and moved but neither renamed nor made the writer. Up is off on the
    // first row and down on the last.
    const Case cases[] = {
        {0, false, false, false, false, true},  // the basic dictionary
        {1, true, false, true, true, true},     // the write dictionary
        {2, true, true, true, true, true},      // a user dictionary
        {3, true, false, false, true, true},    // technical terms
        {4, true, true, true, true, false},     // the last row
    };
    for (const Case& c : cases) {
        DicPageButtons b;
        page.selected = c.row;
        page.UpdateButtons(b);
        // The sixth flag, colour, is expected to be on for every selected row, so the table has no
        // column for it.
        EXPECT_EQ((std::vector<bool>{b.remove, b.write, b.rename, b.up, b.down, b.colour}),
                  (std::vector<bool>{c.remove, c.write, c.rename, c.up, c.down, true}))
            << c.row;
    }
    DicPageButtons none;
    // Preset to true so that the check below fails if a call without a selection clears the flag.
    none.remove = true;
    page.selected = -1;
    page.UpdateButtons(none);
    // Without a selection the buttons that act on a row go off, while add and newDic stay on
    // because they depend on the number of rows, here five.
    EXPECT_FALSE(none.up || none.down || none.write || none.rename || none.colour);
    EXPECT_TRUE(none.remove && none.add && none.newDic);
}

// The count covers all rows, the basic dictionary included. With ten rows both buttons are still
// on, so one more can be added; with eleven they go off.
TEST_F(DicPageModelTest, AddingStopsAboveTenDictionariesInUse) {
    while (used().size() < 10) used().push_back(Entry("/d/x", kDictUser));
    DicPageButtons b;
    page.UpdateButtons(b);
    EXPECT_TRUE(b.add && b.newDic);
    used().push_back(Entry("/d/y", kDictUser));
    page.UpdateButtons(b);
    EXPECT_FALSE(b.add || b.newDic);
}

// Removing row 1, the writer "/d/a", promotes the next user dictionary, so "/d/b" changes from
// kind 3 to 2 while "/d/c" stays 3. Exactly one writer remains as long as a user dictionary is
// left.
TEST_F(DicPageModelTest, RemovingTheWriterMakesTheNextUserDictionaryTheWriter) {
    page.selected = 1;
    ASSERT_TRUE(page.RemoveSelected());
    EXPECT_EQ(Paths(used()), (std::vector<std::string>{"basic:1", "/d/b:2", "/d/t:4", "/d/c:3"}));
    // Removal only clears the use flag in the full list; the entry stays there and can be chosen
    // again.
    EXPECT_EQ(full()[1].use, 0);
    // The selection keeps its row number, which now belongs to "/d/b".
    EXPECT_EQ(page.selected, 1);
    EXPECT_EQ(page.listChanged, 1);
    // The basic dictionary cannot be removed; the call answers false.
    page.selected = 0;
    EXPECT_FALSE(page.RemoveSelected());
    // Four rows are left, so row 3 is the last one. Once it is gone the selection has to step back
    // to row 2, or it would point past the end.
    page.selected = 3;
    ASSERT_TRUE(page.RemoveSelected());
    EXPECT_EQ(page.selected, 2);
}

// With no user dictionary left to promote, the removal still succeeds and the list simply has no
// writer.
TEST_F(DicPageModelTest, RemovingTheOnlyUserDictionaryLeavesNoWriter) {
    used() = {Entry("basic", kDictBasic), Entry("/d/a", kDictWritable)};
    page.selected = 1;
    ASSERT_TRUE(page.RemoveSelected());
    EXPECT_EQ(Paths(used()), (std::vector<std::string>{"basic:1"}));
}

// The odd entry goes in at index 2, which moves "/d/t" to row 4. If the page skipped entries of
// unknown kind when counting rows, row 4 would be "/d/c" and the wrong dictionary would be
// removed.
TEST_F(DicPageModelTest, AnEntryOfUnknownKindKeepsRowsAndEntriesPaired) {
    used().insert(used().begin() + 2, Entry("/d/odd", kDictNone));
    page.selected = 4;  // "/d/t"
    ASSERT_TRUE(page.RemoveSelected());
    EXPECT_EQ(Paths(used()), (std::vector<std::string>{"basic:1", "/d/a:2", "/d/odd:0", "/d/b:3", "/d/c:3"}));
    EXPECT_EQ(page.RowKind(2), SjisText("【種類不明】 "));
}

// The argument is a distance in rows. Moving row 2 by -1 puts it on row 1; moving it from there by
// +10 is cut to the last row, 4; a distance of 0 changes nothing and answers false. Kinds stay as
// they were, so "/d/b" is still 3 when it stands above the writer.
TEST_F(DicPageModelTest, MovingAndDroppingKeepTheSelectionOnTheMovedRow) {
    page.selected = 2;
    ASSERT_TRUE(page.MoveSelected(-1));
    EXPECT_EQ(Paths(used())[1], "/d/b:3");
    EXPECT_EQ(page.selected, 1);
    ASSERT_TRUE(page.MoveSelected(+10));  // dropped below the last row
    EXPECT_EQ(Paths(used()).back(), "/d/b:3");
    EXPECT_EQ(page.selected, 4);
    EXPECT_FALSE(page.MoveSelected(0));
}

// Making "/d/c" the writer turns the former writer "/d/a" into an ordinary user dictionary, from 2
// to 3, in the used list. The full list's entry for "/d/a" keeps its writable kind, so the two
// lists may differ in kind.
TEST_F(DicPageModelTest, WriteDictionaryIsUniqueInTheUsedListOnly) {
    page.SetWriteDictionary(4);
    EXPECT_EQ(Paths(used()), (std::vector<std::string>{"basic:1", "/d/a:3", "/d/b:3", "/d/t:4", "/d/c:2"}));
    EXPECT_EQ(full()[1].kind, kDictWritable);
}

// The new row takes the selected index, 3, and pushes "/d/t" down. It arrives as kind 3 but
// becomes the writer, which demotes "/d/a" to 3.
TEST_F(DicPageModelTest, AddingAUserDictionaryPutsItAboveTheSelectionAsWriter) {
    page.selected = 3;
    const int row = page.AddEntry(Entry("/d/new", kDictUser, "N"));
    EXPECT_EQ(row, 3);
    EXPECT_EQ(Paths(used())[3], "/d/new:2");
    EXPECT_EQ(Paths(used())[1], "/d/a:3");
    // Entry() gives no id of its own; after AddEntry the row must hold one that is not negative.
    EXPECT_GE(used()[3].id, 0);
}

TEST_F(DicPageModelTest, CancelRestoresTheUsedListAndTheUseFlags) {
    page.selected = 2;
    page.RemoveSelected();
    page.AddEntry(full()[5]);  // "/d/spare"
    // This entry joins the full list after the page was filled and has its use flag on. Cancel
    // must leave it in the list but turn the flag off, which gives the seventh value, 0, below.
    full().push_back(Entry("/d/brought", kDictUser));
    page.RestoreSnapshot();
    EXPECT_EQ(Paths(used()), (std::vector<std::string>{"basic:1", "/d/a:2", "/d/b:3", "/d/t:4", "/d/c:3"}));
    std::vector<int> uses;
    for (const auto& e : full()) uses.push_back(e.use);
    EXPECT_EQ(uses, (std::vector<int>{1, 1, 1, 1, 1, 0, 0}));
}

// Clearing "/d/b" drops its row, and setting "/d/spare" inserts one at the selected row 0, even
// above the basic dictionary. The new row becomes the writer as with AddEntry, so "/d/a" falls
// back to 3.
TEST_F(DicPageModelTest, UseFlagsFromTheSelectionDialogAddAndRemoveRows) {
    full()[2].use = 0;  // "/d/b"
    full()[5].use = 1;  // "/d/spare"
    page.selected = 0;
    page.ApplyUseFlags();
    EXPECT_EQ(Paths(used()), (std::vector<std::string>{"/d/spare:2", "basic:1", "/d/a:3", "/d/t:4", "/d/c:3"}));
}

// The two calls copy in opposite directions: SyncNamesBefore takes names from the used rows to the
// full list, SyncNamesAfter brings them back. Swapping them would overwrite the newer names with
// the older ones.
TEST_F(DicPageModelTest, NamesPassBetweenRowsAndTheFullList) {
    used()[2].name = "renamed";
    page.SyncNamesBefore();
    EXPECT_EQ(full()[2].name, CString("renamed"));
    full()[4].name = "other";
    page.SyncNamesAfter();
    EXPECT_EQ(used()[4].name, CString("other"));
}

// The answer is the first row with no name to show, or -1 when there is none. "/d/t" still yields
// a file name, but "/d/" ends in a slash and yields nothing, so row 3 is reported.
TEST_F(DicPageModelTest, LeavingThePageNeedsEveryName) {
    // A row without a name of its own shows its file's name.
    used()[3].name = "";
    EXPECT_EQ(page.FirstUnnamedRow(), -1);
    used()[3].path = "/d/";
    EXPECT_EQ(page.FirstUnnamedRow(), 3);
}

// The other dictionaries leave the used list, and their use flags in the full list go to 0 along
// with it. The basic entry takes the colour passed in.
TEST_F(DicPageModelTest, ResetKeepsTheBasicDictionaryWithoutAnEngine) {
    page.ResetToDefaults(0x112233);
    EXPECT_EQ(Paths(used()), (std::vector<std::string>{"basic:1"}));
    EXPECT_EQ(used()[0].colour, 0x112233u);
    EXPECT_EQ(full()[0].use, 1);
    EXPECT_EQ(full()[1].use, 0);
}

// The check edits its argument: leading blanks and trailing blanks and full stops are cut, and 1
// reports that this left a usable name. Cutting comes before the test for a leading full stop, so
// " . .." ends up empty and gives -2, not -3. Device names are matched in either case and with an
// extension, but only as a whole, so "prnx" passes.
TEST(DicFileNameCheckTest, Table) {
    struct Case {
        const char* in;
        int result;
        const char* out;
    };
    const Case cases[] = {
        {"", -2, ""},
        {" . ..", -2, ""},
        {"user", 0, "user"},
        {"  user. .", 1, "user"},
        {"us/er", -1, "us/er"},
        {"a\"b", -1, "a\"b"},
        {"a|b", -1, "a|b"},
        {".user", -3, ".user"},
        {"AUX", -4, "AUX"},
        {"con.udc", -4, "con.udc"},
        {"prnx", 0, "prnx"},
    };
    for (const Case& c : cases) {
        CString text(c.in);
        EXPECT_EQ(DicFileNameCheck(text), c.result) << c.in;
        EXPECT_EQ(text, CString(c.out)) << c.in;
    }
    // A double-byte character whose second byte is a backslash (0x5C) is a character.
    CString sjis = SjisText("表示");
    EXPECT_EQ(DicFileNameCheck(sjis), 0);
}

// The model works in a private directory, so files made by a test stay apart from real
// dictionaries. The settings must be complete before Initialise, since the starting folder is
// taken from them.
class NewDicModelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = dir.path().string() + "/";
        settings.userFolder = CString(folder);
        settings.learningDict[0] = CString(folder + "ej/learn");
        model.Initialise(settings, 0);
    }
    tq_testing::PrivateHive dir;
    std::string folder;
    CAppSettings settings;
    NewDicModel model;
};

// Direction 0 has no remembered folder and starts in "ej/" below the user folder. Direction 1 has
// one, which takes precedence and gains the closing slash that GetFullPath relies on.
TEST_F(NewDicModelTest, StartsInTheUserFoldersDirectionFolder) {
    EXPECT_EQ(model.folder, CString(folder + "ej/"));
    settings.newDictFolder[1] = "/somewhere";
    NewDicModel je;
    je.Initialise(settings, 1);
    EXPECT_EQ(je.folder, CString("/somewhere/"));
}

// An empty name is filled from the file name without its extension. Choosing a file later replaces
// folder and file but not a name that is already there, so "words" stays beside "terms".
TEST_F(NewDicModelTest, FileNameGivesTheNameAndLosesItsExtension) {
    model.file = "words.udc";
    model.OnFileKillFocus();
    EXPECT_EQ(model.file, CString("words"));
    EXPECT_EQ(model.name, CString("words"));
    model.TakeChosenFile(CString(folder + "other/terms.udc"));
    EXPECT_EQ(model.folder, CString(folder + "other/"));
    EXPECT_EQ(model.file, CString("terms"));
    EXPECT_EQ(model.name, CString("words"));
}

// Each refusal has its own message. "INUSE" is caught although the used list has "inuse", so case
// does not matter, and a lone "there.key" is enough for the name to count as existing.
TEST_F(NewDicModelTest, OkRefusesWhatCannotBecomeANewDictionary) {
    settings.UsedList(0).push_back(Entry((folder + "ej/inuse").c_str(), kDictUser));
    // An ofstream does not create folders, so without this the file below would not be written.
    std::filesystem::create_directories(folder + "ej");
    std::ofstream(folder + "ej/there.key") << "x";
    const std::pair<const char*, int> cases[] = {
        {"", NewDicModel::kMsgNoFileName},     {"a:b", NewDicModel::kMsgBadCharacter},
        {".x", NewDicModel::kMsgLeadingFullStop}, {"INUSE", NewDicModel::kMsgInUse},
        {"learn", NewDicModel::kMsgLearningInUse}, {"there", NewDicModel::kMsgExists},
    };
    for (const auto& [file, message] : cases) {
        model.file = file;
        // Validate can fill an empty name from the file name, so the name is cleared again for
        // each case.
        model.name = "";
        EXPECT_EQ(model.Validate(settings), message) << file;
    }
    // A refused name must not make the folder the remembered one; only the accepted call below
    // stores it.
    EXPECT_TRUE(settings.newDictFolder[0].IsEmpty());
    model.file = "Fresh.udc";
    model.name = "";
    EXPECT_EQ(model.Validate(settings), 0);
    EXPECT_EQ(model.GetFullPath(), CString(folder + "ej/Fresh"));
    EXPECT_EQ(model.name, CString("Fresh"));
    EXPECT_EQ(settings.newDictFolder[0], CString(folder + "ej/"));
}

// The full list has four entries and the used list two. "/d/m" carries a use flag of 1 without
// standing in the used list, which lets the tests tell the two sources apart.
class UserDicSelectModelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        settings.UsedList(0) = {Entry("basic", kDictBasic), Entry("/d/a", kDictWritable, "A")};
        settings.FullList(0) = {Entry("basic", kDictBasic), Entry("/d/a", kDictWritable, "A"),
                                Entry("/d/z", kDictShared, "Z"), Entry("/d/m", kDictUser, "M")};
        model.Build();
    }
    CAppSettings settings;
    UserDicSelectModel model{settings, 0};
};

TEST_F(UserDicSelectModelTest, RowsShowUseStateAndChecksOfTheUsedList) {
    ASSERT_EQ(model.rows.size(), 4u);
    std::vector<std::string> names;
    // Each row becomes its name, "+" or "-" for in use, and "x" or a blank for checked.
    for (const auto& r : model.rows) names.push_back(r.name.str() + (r.inUse ? "+" : "-") + (r.checked ? "x" : " "));
    // In name order; "/d/m" has use 1 but is missing from the used list.
    EXPECT_EQ(names, (std::vector<std::string>{"A+x", "M- ", "Z- ", SjisText("基本語辞書").str() + "+x"}));
    // Row 1 is "M", the first row that is not in use.
    EXPECT_EQ(model.InitialRow(), 1);
}

// Rows are in name order: 0 is the writer, 1 "M", 2 the shared dictionary and 3 the basic one. Row
// numbers outside 0 to 3 answer false instead of reading past the rows.
TEST_F(UserDicSelectModelTest, ButtonsFollowTheKindLabel) {
    EXPECT_TRUE(model.RenameEnabled(0) && model.InfoEnabled(0));   // user (write)
    EXPECT_FALSE(model.RenameEnabled(2));                           // shared
    EXPECT_TRUE(model.InfoEnabled(2));
    EXPECT_FALSE(model.RenameEnabled(3) || model.InfoEnabled(3));   // basic
    EXPECT_FALSE(model.RenameEnabled(-1) || model.InfoEnabled(4));
}

TEST_F(UserDicSelectModelTest, TenCheckedRowsAreAcceptedElevenAreNot) {
    // Seven more entries make eleven with the four of SetUp. Build has to run again because the
    // rows are made from the full list at that moment.
    for (int i = 0; i < 7; ++i) settings.FullList(0).push_back(Entry(("/d/n" + std::to_string(i)).c_str(), kDictUser));
    model.Build();
    for (auto& r : model.rows) r.checked = true;
    ASSERT_EQ(model.rows.size(), 11u);
    EXPECT_FALSE(model.Accept());
    EXPECT_EQ(settings.FullList(0)[2].use, 1);
    // Ten checked rows, the basic dictionary among them, are the most Accept takes. It then writes
    // the checks to the use flags, which therefore add up to 10.
    model.rows[1].checked = false;
    EXPECT_TRUE(model.Accept());
    int checkedUses = 0;
    for (const auto& e : settings.FullList(0)) checkedUses += e.use;
    EXPECT_EQ(checkedUses, 10);
}

// A system dictionary is known by its whole file name together with the direction, so "ejsysm.udc"
// counts only for direction 0 and "ejsysm2.udc" not at all.
TEST_F(UserDicSelectModelTest, SystemDictionariesAndListedFiles) {
    EXPECT_TRUE(UserDicSelectModel::IsSystemDictionary("/x/ejsysm.udc", 0));
    EXPECT_FALSE(UserDicSelectModel::IsSystemDictionary("/x/ejsysm.udc", 1));
    EXPECT_TRUE(UserDicSelectModel::IsSystemDictionary("/x/jesysm.jdc", 1));
    EXPECT_FALSE(UserDicSelectModel::IsSystemDictionary("/x/ejsysm2.udc", 0));
    int row = -1;
    // "/D/M.udc" differs from the listed "/d/m" only in case and extension, so it is taken as the
    // same dictionary: the answer is 0 and row receives the existing row, 1.
    EXPECT_EQ(model.AddFile("/D/M.udc", &row), 0);
    EXPECT_EQ(row, 1);
    EXPECT_EQ(model.InfoPath(0), CString("/d/a.UDC"));
}

}  // namespace
}  // namespace tq
