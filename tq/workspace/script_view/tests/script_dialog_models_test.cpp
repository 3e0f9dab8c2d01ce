// The models of the script dialogs: the selection dialog's rows and list file, and the
// editor's check and save with its ".bak".
#include <filesystem>

#include "platform/profile.h"
#include "tq/script/script_errors.h"
#include "tq/workspace/script_view/script_edit_model.h"
#include "tq/workspace/script_view/script_select_model.h"
#include "tq/workspace/script_view/tests/script_tool_fixture.h"

namespace tq_testing {
namespace {

namespace fs = std::filesystem;

// Each test starts from the same disk state: the list file names a.usc and b.usc, while own.usc (a
// valid script) and junk.usc (no header) lie in the user folder unlisted, ready to be opened.
class ScriptSelectModelTest : public ScriptTest {
  protected:
    ScriptSelectModelTest() {
        WriteScript("a.usc", "showmsg(\"a\")\n</SCRIPT>", "E");
        WriteScript("b.usc", "$x = $INFILE\n$y = $OUTFILE\n</SCRIPT>", "B");
        WriteBytes(manager.GetListFile(), "a.usc\nb.usc\n");
        WriteBytes(Path("user/je/own.usc"),
                   "<SCRIPT LANGUAGE=\"UlmaScript\" NAME=\"own\" TYPE=\"O\" VERS=\"1\">\r\n</SCRIPT>");
        WriteBytes(Path("user/je/junk.usc"), "not a script\n");
        // The member model already exists when this body starts, so Load comes last: the rows are
        // read from the files written above.
        model.Load();
    }
    std::vector<std::string> Files() const {
        std::vector<std::string> files;
        for (const auto& row : model.rows()) files.push_back(row.file);
        return files;
    }
    tq::ScriptSelectModel model{manager};
};

TEST_F(ScriptSelectModelTest, LoadsTheListWithTheFirstRowSelected) {
    EXPECT_EQ(Files(), (std::vector<std::string>{"a.usc", "b.usc"}));
    EXPECT_EQ(model.selection(), 0);
    EXPECT_FALSE(model.modified());
    // The model's texts are Shift-JIS and this source is UTF-8, hence the conversion. Row 1 is
    // b.usc, whose header type "B" gives this text.
    EXPECT_EQ(platform::SjisToUtf8(tq::ScriptTypeText(model.rows()[1].type)), "入出力");
}

TEST_F(ScriptSelectModelTest, TypeTextsReadBack) {
    for (int16_t type : {0, 1, 2, 3}) EXPECT_EQ(tq::ScriptTypeFromText(tq::ScriptTypeText(type)), type);
    // An unknown text falls back to type 0, and type -1, which a new entry carries, still has a
    // text to show.
    EXPECT_EQ(tq::ScriptTypeFromText("?"), 0);
    EXPECT_EQ(platform::SjisToUtf8(tq::ScriptTypeText(-1)), "操作");
}

TEST_F(ScriptSelectModelTest, OpenedScriptGoesBeforeTheSelectionOnce) {
    // With b.usc selected at index 1, the opened script takes index 1 and the selection, and b.usc
    // moves to 2.
    model.Select(1);
    ASSERT_TRUE(model.AddOpened(Path("user/je/own.usc")));
    EXPECT_EQ(Files(), (std::vector<std::string>{"a.usc", Path("user/je/own.usc"), "b.usc"}));
    EXPECT_EQ(model.selection(), 1);
    EXPECT_TRUE(model.modified());
    // Registered already: the row is selected and the user told, by full path or by
    // its name in the scripts folder alike.
    model.Select(0);
    EXPECT_FALSE(model.AddOpened(Path("user/je/own.usc")));
    EXPECT_EQ(model.selection(), 1);
    EXPECT_FALSE(model.AddOpened(ScriptsFolder() + "b.usc"));
    EXPECT_EQ(model.selection(), 2);
    // One box for each of the two refused calls; the accepted one showed none.
    ASSERT_EQ(messages->boxes.size(), 2u);
    EXPECT_EQ(Box(0), "既に登録されています。");
    EXPECT_EQ(model.rows().size(), 3u);
}

// The header is checked before a row is added, so a bad file leaves the two rows as they were.
TEST_F(ScriptSelectModelTest, ATextThatIsNoScriptIsNotRegistered) {
    EXPECT_FALSE(model.AddOpened(Path("user/je/junk.usc")));
    EXPECT_EQ(model.rows().size(), 2u);
    ASSERT_EQ(messages->boxes.size(), 1u);
    EXPECT_NE(Box(0).find("ヘッダのチェック時にエラーがありました。"), std::string::npos) << Box(0);
}

// The selection index stays at 0 while the rows move up under it. It becomes -1 with the last row,
// and Remove then returns false.
TEST_F(ScriptSelectModelTest, RemovingSelectsTheNextRowAndEmptiesTheList) {
    ASSERT_TRUE(model.Remove());
    EXPECT_EQ(Files(), std::vector<std::string>{"b.usc"});
    EXPECT_EQ(model.selection(), 0);
    ASSERT_TRUE(model.Remove());
    EXPECT_FALSE(model.HasRows());
    EXPECT_EQ(model.selection(), -1);
    EXPECT_FALSE(model.Remove());
}

TEST_F(ScriptSelectModelTest, EditedEntriesReplaceTheRowOfTheirFile) {
    model.Select(1);
    tq::ScriptListEntry edited = model.Current();
    EXPECT_EQ(edited.type, tq::kScriptTypeBoth);
    edited.name = "renamed";
    // The row is found by the entry's file, so a changed name replaces row 1 instead of adding a
    // third row.
    model.PutEdited(edited, true);
    EXPECT_EQ(Files(), (std::vector<std::string>{"a.usc", "b.usc"}));
    EXPECT_EQ(model.rows()[1].name, "renamed");
    EXPECT_EQ(model.rows()[1].type, tq::kScriptTypeBoth);
    tq::ScriptListEntry fresh = model.NewEntry();
    // Type -1 marks an entry with no script behind it yet; the editor model reads no statements
    // for it.
    EXPECT_EQ(fresh.type, -1);
    EXPECT_EQ(fresh.file, Folder("user") + "/je/Untitled.usc");
    EXPECT_EQ(platform::SjisToUtf8(fresh.name), "無題");
    model.PutEdited(fresh, true);
    // No row has this file, so the entry is inserted before the selected row, as an opened script
    // is.
    EXPECT_EQ(Files(), (std::vector<std::string>{"a.usc", fresh.file, "b.usc"}));
}

TEST_F(ScriptSelectModelTest, SavedListReadsBackAndResetsTheIndex) {
    // An index left from an older list could point past or at the wrong row of the new one, so
    // saving must put it back to 0.
    platform::AppProfile::Current().WriteProfileInt("SCRIPT", "INDEX", 5);
    ASSERT_TRUE(model.AddOpened(Path("user/je/own.usc")));
    ASSERT_TRUE(model.SaveList());
    EXPECT_FALSE(model.modified());
    // The list holds file names only, one per line. Row 0 was selected when own.usc was added, so
    // it comes first.
    EXPECT_EQ(ReadBytes(manager.GetListFile()), Path("user/je/own.usc") + "\na.usc\nb.usc\n");
    EXPECT_EQ(platform::AppProfile::Current().GetProfileInt("SCRIPT", "INDEX", -1), 0u);
    tq::ScriptSelectModel again(manager);
    again.Load();
    EXPECT_EQ(again.rows().size(), 3u);
    // The name is not in the list file; Load takes it from the script's header.
    EXPECT_EQ(again.rows()[0].name, "own");
}

TEST_F(ScriptSelectModelTest, AListFileThatCannotBeWrittenIsReported) {
    ASSERT_TRUE(model.Remove());
    // A folder with something in it stands where the list file goes.
    fs::remove(manager.GetListFile());
    // A folder that is not empty can neither be opened for writing nor removed by a plain delete,
    // so the write must fail.
    fs::create_directories(manager.GetListFile() + "/inside");
    EXPECT_FALSE(model.SaveList());
    // The model stays modified after a failed save, so the change still counts as unsaved.
    EXPECT_TRUE(model.modified());
    EXPECT_TRUE(fs::is_directory(manager.GetListFile() + "/inside"));
    ASSERT_EQ(messages->boxes.size(), 1u);
    EXPECT_NE(Box(0).find("ファイル書き込み時にエラーがありました。"), std::string::npos) << Box(0);
    EXPECT_NE(Box(0).find(manager.GetListFile()), std::string::npos) << Box(0);
}

// The script on disk has CR LF lines and text after its end tag, so that reading has something to
// convert and to cut off.
class ScriptEditModelTest : public ScriptTest {
  protected:
    ScriptEditModelTest() {
        WriteScript("ed.usc", "$a = 1\r\nshowmsg($a)\r\n</SCRIPT>\r\ntrailing\r\n", "E");
        entry.file = "ed.usc";
        entry.name = "ed";
        entry.type = 0;
    }
    // Tests change this entry before they build a model from it.
    tq::ScriptListEntry entry;
};

TEST_F(ScriptEditModelTest, ReadsTheStatementsBetweenHeaderAndEnd) {
    tq::ScriptEditModel model(manager, &view, entry, 42);
    // Line ends become LF, and the header, the end tag and the trailing line are left out.
    EXPECT_EQ(model.ReadStatements(), "$a = 1\nshowmsg($a)\n");
    // The last constructor argument numbers the work file, padded to five digits: 42 gives 00042.
    EXPECT_EQ(model.workFile(), Folder("user") + "/work/#JUS00042.usc");
    entry.type = -1;
    EXPECT_EQ(tq::ScriptEditModel(manager, &view, entry, 42).ReadStatements(), "");
}

TEST_F(ScriptEditModelTest, FileTextHasHeaderCrLfLinesAndEnd) {
    EXPECT_EQ(tq::ScriptEditModel::FileText("n", 3, "a\nb\n"),
              "<SCRIPT LANGUAGE=\"UlmaScript\" NAME=\"n\" TYPE=\"B\" VERS=\"1\">\r\na\r\nb\r\n</SCRIPT>");
    EXPECT_EQ(tq::ScriptEditModel::FileText("n", 1, "a\n\nb"),
              "<SCRIPT LANGUAGE=\"UlmaScript\" NAME=\"n\" TYPE=\"I\" VERS=\"1\">\r\na\r\n\r\nb\r\n</SCRIPT>");
    EXPECT_EQ(tq::ScriptEditModel::FileText("n", 0, ""),
              "<SCRIPT LANGUAGE=\"UlmaScript\" NAME=\"n\" TYPE=\"E\" VERS=\"1\">\r\n</SCRIPT>");
}

TEST_F(ScriptEditModelTest, CheckFindsTheFailingStatementsLine) {
    tq::ScriptEditModel model(manager, &view, entry, 1);
    EXPECT_EQ(model.Check("ed", "if ($a)\nshowmsg(1)\n"), 0);
    EXPECT_EQ(model.Check("ed", "$a = 1\n\n$b = 2\nwhile(){\n}\n"), 3);
    // A failed check leaves no usage, so no type can be derived from a text that does not load.
    EXPECT_EQ(model.usage(), 0);
    EXPECT_EQ(model.Check("ed", "$a = $INFILE\n$b = $OUTFILE\n"), tq::ScriptEditModel::kCheckPassed);
    EXPECT_EQ(model.usage(), tq::kScriptUsesInfile | tq::kScriptUsesOutfile);
    // The check loads and never runs.
    EXPECT_TRUE(view.calls.empty());
}

TEST_F(ScriptEditModelTest, ChecksWithoutAViewLoadForNone) {
    tq::ScriptEditModel model(manager, nullptr, entry, 1);
    EXPECT_EQ(model.Check("ed", "showmsg(1)\n"), tq::ScriptEditModel::kCheckPassed);
}

TEST_F(ScriptEditModelTest, SaveKeepsTheOldFileAsBakAndReadsBack) {
    const std::string old = ReadBytes(ScriptsFolder() + "ed.usc");
    {
        // The inner scope ends this model before the next one is made with the same number, which
        // would name the same work file.
        tq::ScriptEditModel model(manager, &view, entry, 1);
        EXPECT_TRUE(model.InScriptsFolder());
        EXPECT_EQ(model.ProposedPath(true), Folder("user") + "/je/ed.usc");
        ASSERT_EQ(model.Check("ed2", "$a = $INFILE\n"), tq::ScriptEditModel::kCheckPassed);
        ASSERT_TRUE(model.Save("", "$a = $INFILE\n", ScriptsFolder() + "ed.usc"));
        // The type follows from what the checked text uses: $INFILE alone makes it an input
        // script, although the entry came in as type 0.
        EXPECT_EQ(model.entry().type, tq::kScriptTypeInput);
        // An empty name is replaced by the file's name; the "ed2" given to Check does not carry
        // over.
        EXPECT_EQ(model.entry().name, "ed.usc");
        EXPECT_EQ(model.entry().file, ScriptsFolder() + "ed.usc");
        EXPECT_FALSE(fs::exists(model.workFile()));
    }
    // The backup takes the script's name with ".bak" in place of its extension and holds the
    // former bytes unchanged.
    EXPECT_EQ(ReadBytes(ScriptsFolder() + "ed.bak"), old);
    tq::ScriptListEntry reread;
    ASSERT_EQ(manager.ReadHeader((ScriptsFolder() + "ed.usc").c_str(), &reread), 0);
    EXPECT_EQ(reread.type, tq::kScriptTypeInput);
    entry.file = ScriptsFolder() + "ed.usc";
    tq::ScriptEditModel again(manager, &view, entry, 1);
    EXPECT_EQ(again.ReadStatements(), "$a = $INFILE\n");
}

TEST_F(ScriptEditModelTest, ASaveThatCannotKeepTheOldFileChangesNothing) {
    WriteBytes(Path("t.usc"), "OLD");
    // A folder with something in it stands where the ".bak" goes.
    fs::create_directories(Path("t.bak/inside"));
    tq::ScriptEditModel model(manager, &view, entry, 1);
    ASSERT_EQ(model.Check("ed", "showmsg(2)\n"), tq::ScriptEditModel::kCheckPassed);
    EXPECT_FALSE(model.Save("ed", "showmsg(2)\n", Path("t.usc")));
    // The old file must be kept aside before the new one takes its place. When that step fails,
    // the target still has its old content and the entry still names its old file.
    EXPECT_EQ(ReadBytes(Path("t.usc")), "OLD");
    EXPECT_TRUE(fs::is_directory(Path("t.bak/inside")));
    ASSERT_EQ(messages->boxes.size(), 1u);
    EXPECT_NE(Box(0).find("ファイル書き込み時にエラーがありました。"), std::string::npos) << Box(0);
    EXPECT_EQ(model.entry().file, "ed.usc");
    // The checked text waits in the work file.
    EXPECT_NE(ReadBytes(model.workFile()).find("showmsg(2)"), std::string::npos);
}

}  // namespace
}  // namespace tq_testing
