/*
 * Checks how the used and full dictionary lists are read from profile, folders and list file,
 * turned into the engine's item string, applied, stored and exchanged as binary blocks. SetUp
 * loads the system settings first, and the tests then call the settings object directly. Answers
 * queued in ej and host steer the engine and the yes/no questions, while the calls and messages
 * they record are compared afterwards. The used list is ordered and holds Basic; the full list is
 * expected without it. List index 0 goes with the EJ direction throughout.
 */
#include "tq/core/dict_lists.h"

#include "engines/server/testing/settings_fixture.h"
#include "tq/core/mode_settings.h"

namespace tq_testing {
namespace {

using tq::DictListEntry;

// The ASSERT in SetUp stops a test before its body if the system settings do not load. User and
// Root build expected paths in the form the lists hold them, without the .UDC extension; tests add
// it when they create the file itself.
class DictListTest : public SettingsTest {
  protected:
    void SetUp() override { ASSERT_EQ(settings->LoadSystem(&host), 1); }
    std::string User(const std::string& rest) const { return userFolder().string() + "/" + rest; }
    std::string Root(const std::string& rest) const { return install().string() + "/" + rest; }
    // The text is converted to Shift-JIS before it is written, because the name cut-offs and
    // separators are tested on those bytes.
    void WriteListFile(const std::string& text) {
        Touch(install() / "DIC" / "DicLstEJ.INI", tq::SjisText(text).str());
    }
};

TEST_F(DictListTest, EmptyProfileGivesWritableUserDictionaryAndBasic) {
    settings->LoadDictLists(tq::kSettingsDirectionEJ);
    const auto& used = settings->UsedList(0);
    // An ASSERT, since the next lines index both rows and a shorter list would be read past its
    // end.
    ASSERT_EQ(used.size(), 2u);
    EXPECT_EQ(used[0].kind, tq::kDictWritable);
    EXPECT_EQ(used[0].path.str(), User("ej/user"));
    EXPECT_EQ(used[0].name, tq::SjisText("ユーザ辞書"));
    EXPECT_EQ(used[1].kind, tq::kDictBasic);
    EXPECT_EQ(used[1].id, 1);
    // The new dictionary was named through the engine and joined the full list.
    ASSERT_EQ(ej.writtenNames.size(), 1u);
    EXPECT_EQ(ej.writtenNames[0].first, User("ej/user"));
    ASSERT_EQ(settings->FullList(0).size(), 1u);
    // The same dictionary is writable in the used list but a plain user dictionary here: being
    // writable is a role in the used list. Basic is missing from the full list, hence one entry
    // against two.
    EXPECT_EQ(settings->FullList(0)[0].kind, tq::kDictUser);
    EXPECT_EQ(settings->learningDict[0], CString(User("ej/").c_str()) + tq::SjisText("学習"));
}

// Thirteen rows are stored but twelve are read, so d12 is ignored even though its file exists. Row
// 4 has no file and is dropped, which leaves 12 - 1 = 11 entries with d11 last.
TEST_F(DictListTest, UsedSectionKeepsTwelveRowsAndDropsMissingFiles) {
    for (int i = 0; i < 13; ++i) {
        CString key;
        std::string path = User("ej/d" + std::to_string(i));
        if (i != 4) Touch(path + ".UDC");
        key.Format("KIND%d", i);
        profile_.WriteProfileInt("DICTUSED_EJ", key, i == 0 ? 1 : 3);
        key.Format("PATH%d", i);
        profile_.WriteProfileString("DICTUSED_EJ", key, path.c_str());
    }
    settings->ReadDictListSection(1, tq::kSettingsDirectionEJ);
    const auto& used = settings->UsedList(0);
    ASSERT_EQ(used.size(), 11u);  // rows 0-11, row 4's file missing
    // Row 0 was stored with the path ej/d0, yet the loaded entry carries the basic dictionary's
    // text: for that kind the stored path does not count.
    EXPECT_EQ(used[0].path, tq::BasicDictText());
    EXPECT_EQ(used.back().path.str(), User("ej/d11"));
    // No id was stored, so the first dictionary after Basic gets 10, the start of the numbering
    // for ordinary dictionaries.
    EXPECT_EQ(used[1].id, 10);
}

// A row is split at ';' or '='. The longer name ending is removed together with the space or
// underscore before it, the shorter one by itself, so "Law_..." gives "Law". Paths are trimmed,
// backslashes become slashes, and a leading backslash still means the install folder, while a full
// path stays as it is. Rows without a name, a separator or an existing file are skipped.
TEST_F(DictListTest, ListFileNamesPathsAndComments) {
    // One extension is in lower case and the other in upper case; the rows name neither, so the
    // lookup has to find both spellings.
    Touch(install() / "dic" / "med.udc");
    Touch(install() / "dic" / "law.UDC");
    Touch(dir_.path() / "abs" / "chem.udc");
    WriteListFile(
        "; comment\n"
        "# another\n"
        "Medical トヴァル専門語辞書;\\dic\\med\r\n"
        "Law_トヴァル専門語辞書=  dic\\law  \n"
        "Chemistry専門語辞書;" +
        (dir_.path() / "abs" / "chem").string() +
        "\n"
        "短い;dic\\med\n"
        ";starts with separator\n"
        "no separator\n"
        "Missing専門語辞書;dic\\none\n");
    std::vector<CString> paths, names;
    ASSERT_EQ(settings->ReadDictListFile(settings->dictionaryFolder + "DicLstEJ.INI", paths, names,
                                         tq::kSettingsDirectionEJ),
              0);
    // Medical, Law, Chemistry and the short name remain. The two vectors run in parallel, so a
    // skipped row must add to neither of them.
    ASSERT_EQ(paths.size(), 4u);
    EXPECT_EQ(names[0].str(), "Medical");
    EXPECT_EQ(paths[0].str(), Root("dic/med"));
    EXPECT_EQ(names[1].str(), "Law");
    EXPECT_EQ(paths[1].str(), Root("dic/law"));
    EXPECT_EQ(names[2].str(), "Chemistry");
    EXPECT_EQ(paths[2].str(), (dir_.path() / "abs" / "chem").string());
    EXPECT_EQ(names[3].str(), "");  // shorter than the cut-off

    // A file that cannot be read gives -1, not the 0 of a successful read. A folder passed as the
    // file counts as unreadable too.
    EXPECT_EQ(settings->ReadDictListFile(settings->dictionaryFolder + "none.INI", paths, names,
                                         tq::kSettingsDirectionEJ),
              -1);
    EXPECT_EQ(
        settings->ReadDictListFile(settings->dictionaryFolder, paths, names, tq::kSettingsDirectionEJ), -1);
}

TEST_F(DictListTest, FullListGathersSharedFolderAndListFile) {
    Touch(install() / "DIC" / "shared.UDC");
    Touch(install() / "DIC" / "tech.udc");
    Touch(install() / "dic" / "med.udc");
    // The engine's check result decides the kind: 3 makes tech.udc technical, whereas shared.UDC,
    // with no result set here, is expected as shared.
    ej.checkResults["tech.udc"] = 3;
    ej.Name(Root("DIC/shared"), "Shared words");
    WriteListFile("Medical トヴァル専門語辞書;\\dic\\med\n");
    settings->LoadDictLists(tq::kSettingsDirectionEJ);
    const auto& full = settings->FullList(0);
    // Returns a pointer into the list, valid while the list is unchanged. Null means not found, so
    // each lookup is asserted before it is dereferenced.
    auto find = [&](const std::string& path) -> const DictListEntry* {
        for (const auto& e : full) {
            if (e.path.str() == path) return &e;
        }
        return nullptr;
    };
    ASSERT_NE(find(Root("DIC/shared")), nullptr);
    EXPECT_EQ(find(Root("DIC/shared"))->kind, tq::kDictShared);
    EXPECT_EQ(find(Root("DIC/shared"))->name.str(), "Shared words");
    ASSERT_NE(find(Root("DIC/tech")), nullptr);
    EXPECT_EQ(find(Root("DIC/tech"))->kind, tq::kDictTechnical);
    // The engine was given no name for this file, so the file name without its extension is used.
    // The list file supplies "Medical" in the same way for med.
    EXPECT_EQ(find(Root("DIC/tech"))->name.str(), "tech");
    ASSERT_NE(find(Root("dic/med")), nullptr);
    EXPECT_EQ(find(Root("dic/med"))->name.str(), "Medical");
    for (const auto& e : full) EXPECT_NE(e.kind, tq::kDictBasic);
}

// Each item is a tab, a kind letter, the id as two hex digits and, except for Basic, the path. Ids
// of -1 are filled in from 10 upwards: w gets 10 (0A), the missing entry 11 and t 12 (0C). The
// missing entry still leaves an empty item, seen as two tabs in a row, so later items keep their
// positions.
TEST_F(DictListTest, EngineStringItemsAndIds) {
    auto& used = settings->UsedList(0);
    used.clear();
    used.push_back(DictListEntry(tq::BasicDictText(), tq::kDictBasic, tq::BasicDictText(), 1, 0));
    used.push_back(DictListEntry("/u/w", tq::kDictWritable, "w", -1, 0));
    used.push_back(DictListEntry("/u/missing", tq::kDictMissing, "m", -1, 0));
    used.push_back(DictListEntry("/u/t", tq::kDictTechnical, "t", -1, 0));
    CString text;
    host.yesNoAnswers = {true};  // keep the writable dictionary that is not there yet
    settings->BuildDictListString(text, 0, 0, tq::kSettingsDirectionEJ);
    EXPECT_EQ(text.str(), "\tS01\tW0A/u/w\t\tO0C/u/t");
    EXPECT_EQ(used[1].id, 10);
    EXPECT_TRUE(host.Shown(40413));

    settings->learningDict[0] = "/u/learn";
    host.yesNoAnswers = {false};
    // With 1 as the second argument the learning dictionary goes in front as L02. Answering no
    // removes the writable entry from the list itself, not just from the text, so three entries
    // remain; t keeps the id it got in the first call.
    settings->BuildDictListString(text, 1, 0, tq::kSettingsDirectionEJ);
    EXPECT_EQ(text.str(), "\tL02/u/learn\tS01\t\tO0C/u/t");
    EXPECT_EQ(used.size(), 3u);
}

// A code of -4020 - n names item n of the string just sent. Learning takes item 0 when it is on,
// so here a is 1, Basic 2 and b 3, and list positions are one lower than item numbers. Mapping
// -4023 without that shift would miss b.
TEST_F(DictListTest, ApplyDropsBrokenDictionaryAndRetries) {
    Touch(User("ej/a.UDC"));
    Touch(User("ej/b.UDC"));
    auto& used = settings->UsedList(0);
    used = {DictListEntry(User("ej/a").c_str(), tq::kDictWritable, "a", -1, 0),
            DictListEntry(tq::BasicDictText(), tq::kDictBasic, tq::BasicDictText(), 1, 0),
            DictListEntry(User("ej/b").c_str(), tq::kDictUser, "b", -1, 0)};
    settings->useLearn[0] = 1;
    settings->learningDict[0] = User("ej/learn").c_str();
    // Item 3 (b, after the learning dictionary) fails, then item 0 (learning).
    ej.dictNameResults = {-4023, -4020, 0};
    EXPECT_EQ(settings->ApplyDictLists(0, 0, tq::kSettingsDirectionEJ), 1);
    // Two failures and one success: each repair sends a newly built string, and the last one must
    // no longer hold the learning item.
    ASSERT_EQ(ej.dictNameCalls.size(), 3u);
    EXPECT_EQ(ej.dictNameCalls[2].first.find("\tL02"), std::string::npos);
    ASSERT_EQ(used.size(), 2u);
    EXPECT_EQ(used[0].path.str(), User("ej/a"));
    // A failing learning dictionary is switched off through its flag; it has no row in the used
    // list to erase.
    EXPECT_EQ(settings->useLearn[0], 0);
    EXPECT_EQ(settings->hasWritableUserDict[0], 1);
    EXPECT_TRUE(host.Shown(40401));
    EXPECT_TRUE(host.Shown(40402));
    // The repaired list was stored at once.
    EXPECT_EQ(Int("DICTUSED_EJ", "KIND0"), tq::kDictWritable);
    EXPECT_EQ(Int("DICTUSED_EJ", "KIND1"), tq::kDictBasic);
    EXPECT_FALSE(HasValue("DICTUSED_EJ", "KIND2"));
}

// An engine that had to set a dictionary's damaged commit log aside opened the list
// anyway and says so: the user is told once, the list goes to the engine again as it
// stands, and no dictionary is dropped from it.
TEST_F(DictListTest, ApplyTellsOfADictionaryNotRestoredAndKeepsTheList) {
    Touch(User("ej/a.UDC"));
    auto& used = settings->UsedList(0);
    used = {DictListEntry(User("ej/a").c_str(), tq::kDictWritable, "a", -1, 0),
            DictListEntry(tq::BasicDictText(), tq::kDictBasic, tq::BasicDictText(), 1, 0)};
    settings->useLearn[0] = 0;
    ej.dictNameResults = {-30011, 0};
    EXPECT_EQ(settings->ApplyDictLists(0, 0, tq::kSettingsDirectionEJ), 1);
    ASSERT_EQ(ej.dictNameCalls.size(), 2u);
    // Equal strings show that the retry sends the list unchanged, unlike the retry after a broken
    // item, which sends a shorter one.
    EXPECT_EQ(ej.dictNameCalls[0].first, ej.dictNameCalls[1].first);
    EXPECT_EQ(used.size(), 2u);
    EXPECT_TRUE(host.Shown(30011));
    EXPECT_FALSE(host.Shown(40401));
    EXPECT_FALSE(host.Shown(40402));
    EXPECT_EQ(settings->hasWritableUserDict[0], 1);
    // Told once: an engine that answers it again is not asked for ever.
    ej.dictNameCalls.clear();
    ej.dictNameResults = {-30011, -30011, 0};
    EXPECT_EQ(settings->ApplyDictLists(0, 0, tq::kSettingsDirectionEJ), 0);
    // The queued 0 is left unused: the second -30011 ends the attempt with result 0 instead of
    // leading to a third call.
    EXPECT_EQ(ej.dictNameCalls.size(), 2u);
}

// With learning off, Basic is item 0, so -4020 points at it. It is reported under its own message
// and kept, and the call returns 0 without a repair.
TEST_F(DictListTest, ApplyNeverDropsBasicAndChecksItemNumbers) {
    auto& used = settings->UsedList(0);
    used = {DictListEntry(tq::BasicDictText(), tq::kDictBasic, tq::BasicDictText(), 1, 0)};
    settings->useLearn[0] = 0;
    ej.dictNameResults = {-4020};
    EXPECT_EQ(settings->ApplyDictLists(0, 0, tq::kSettingsDirectionEJ), 0);
    EXPECT_TRUE(host.Shown(40400));
    EXPECT_EQ(used.size(), 1u);

    host.shown.clear();
    // This code would mean item 15 of a list with one entry. The number has to be checked against
    // the list before anything is erased; the user sees the bare code 4035 instead.
    ej.dictNameResults = {-4035};  // an item the list never had
    EXPECT_EQ(settings->ApplyDictLists(0, 0, tq::kSettingsDirectionEJ), 0);
    EXPECT_TRUE(host.Shown(4035));
    EXPECT_EQ(used.size(), 1u);

    ej.dictNameResults = {-30001};
    EXPECT_EQ(settings->ApplyDictLists(0, 1, tq::kSettingsDirectionEJ), 0);
    // The second argument of ApplyDictLists reaches the engine unchanged beside the string.
    EXPECT_EQ(ej.dictNameCalls.back().second, 1);
}

TEST_F(DictListTest, StoringShorterListClearsRowsButKeepsUse) {
    Touch(User("ej/a.UDC"));
    auto& used = settings->UsedList(0);
    // The same dictionary stands in both rows, and storing keeps both; duplicates are not merged
    // here.
    used = {DictListEntry(User("ej/a").c_str(), tq::kDictUser, "a", 10, 0),
            DictListEntry(User("ej/a").c_str(), tq::kDictUser, "a", 10, 0)};
    used[1].use = 1;
    settings->SaveDictLists(1, tq::kSettingsDirectionEJ);
    EXPECT_EQ(Int("DICTUSED_EJ", "KIND1"), tq::kDictUser);
    used.pop_back();
    settings->SaveDictLists(1, tq::kSettingsDirectionEJ);
    // Rows left over from a longer list are blanked, otherwise the next load would bring the
    // removed dictionary back. USE1 is left alone, so a reader must go by the kind, not by the use
    // value.
    EXPECT_EQ(Int("DICTUSED_EJ", "KIND1"), 0);
    EXPECT_EQ(Str("DICTUSED_EJ", "PATH1"), "");
    EXPECT_EQ(Int("DICTUSED_EJ", "USE1"), 1);
    EXPECT_FALSE(HasValue("DICTUSED_EJ", "KIND2"));

    // An empty full list is never stored.
    settings->FullList(0).clear();
    settings->SaveDictLists(0, tq::kSettingsDirectionEJ);
    EXPECT_FALSE(HasValue("DICTLIST_EJ", "NewDicPath"));
}

// The last argument of ReadDictConfigBlock picks the form; 0 is the one WriteDictConfigBlock
// produces. The block's length is a multiple of four.
TEST_F(DictListTest, DictionaryBlockRoundTripAndForeignHeader) {
    Touch(User("ej/a.UDC"));
    auto& used = settings->UsedList(0);
    used = {DictListEntry(User("ej/a").c_str(), tq::kDictWritable, "a", 12, 0x123456),
            DictListEntry(tq::BasicDictText(), tq::kDictBasic, tq::BasicDictText(), 1, 0)};
    auto block = settings->WriteDictConfigBlock(tq::kSettingsDirectionEJ);
    EXPECT_EQ(block.size() % 4, 0u);

    // Emptied first, so that the entries checked below can come from the block alone.
    used.clear();
    ASSERT_EQ(settings->ReadDictConfigBlock(tq::kSettingsDirectionEJ, block.size(), block.data(), 0), 1);
    ASSERT_EQ(used.size(), 2u);
    EXPECT_EQ(used[0].kind, tq::kDictWritable);
    EXPECT_EQ(used[0].use, 1);
    EXPECT_EQ(used[1].kind, tq::kDictBasic);
    // Reading also enters the user dictionary in the full list and marks it used there. Basic is
    // again left out.
    ASSERT_EQ(settings->FullList(0).size(), 1u);
    EXPECT_EQ(settings->FullList(0)[0].use, 1);

    // Another header text is accepted as long as the record is sound.
    platform::ByteWriter out;
    tq::WriteCountedString(out, "other");
    // The entry count follows the header. Each entry is then path, name, kind, id and one more
    // number; the constructor of DictListEntry takes kind before name, so the two orders are
    // easily mixed up.
    out.U32(1);
    tq::WriteCountedString(out, User("ej/a").c_str());
    tq::WriteCountedString(out, "a");
    out.U32(tq::kDictUser);
    out.U32(10);
    out.U32(0);
    EXPECT_EQ(settings->ReadDictConfigBlock(tq::kSettingsDirectionEJ, out.size(), out.bytes().data(), 0),
              1);
    // The block replaces the used list rather than adding to it: two entries before, one after.
    EXPECT_EQ(used.size(), 1u);
}

// An entry from a block is taken when its file exists and the engine's check accepts it, whatever
// kind the block claims. Of the three entries, victim exists but checks as 0 and nowhere has no
// file, so a alone remains. Refused entries do not fail the block: the result is still 1 and the
// user is told.
TEST_F(DictListTest, ForeignBlockCannotMakeAnyFileWritable) {
    Touch(dir_.path() / "victim.UDC", "important");
    Touch(User("ej/a.UDC"));
    ej.checkResults["victim.UDC"] = 0;  // not a dictionary at all
    auto& used = settings->UsedList(0);
    used = {DictListEntry(User("ej/a").c_str(), tq::kDictUser, "a", 10, 0)};

    platform::ByteWriter out;
    tq::WriteCountedString(out, tq::SjisText("辞書設定"));
    out.U32(3);
    tq::WriteCountedString(out, (dir_.path() / "victim").string().c_str());
    tq::WriteCountedString(out, "v");
    out.U32(tq::kDictWritable);
    out.U32(10);
    out.U32(0);
    tq::WriteCountedString(out, (dir_.path() / "nowhere").string().c_str());
    tq::WriteCountedString(out, "n");
    out.U32(tq::kDictUser);
    out.U32(11);
    out.U32(0);
    tq::WriteCountedString(out, User("ej/a").c_str());
    tq::WriteCountedString(out, "a");
    out.U32(tq::kDictUser);
    out.U32(12);
    out.U32(0);
    ASSERT_EQ(settings->ReadDictConfigBlock(tq::kSettingsDirectionEJ, out.size(), out.bytes().data(), 0),
              1);
    ASSERT_EQ(used.size(), 1u);
    EXPECT_EQ(used[0].path.str(), User("ej/a"));
    EXPECT_TRUE(host.Shown(40402));

    // A truncated block fails and leaves the list as it was.
    auto bytes = out.bytes();
    // Every shorter length is tried, from 0 to one byte less than the whole. The buffer stays
    // complete, so the length passed in is all that marks the end. The list may change after the
    // full block has parsed, not entry by entry, or an early cut would leave it half replaced.
    for (size_t n = 0; n < bytes.size(); ++n) {
        ASSERT_EQ(settings->ReadDictConfigBlock(tq::kSettingsDirectionEJ, n, bytes.data(), 0), 0) << n;
        ASSERT_EQ(used.size(), 1u);
    }
}

// The older form, chosen by the last argument 1, has no count, names or ids. It is a run of path
// and kind pairs closed by an empty path with kind 0.
TEST_F(DictListTest, OlderBlockFormChecksFiles) {
    Touch(User("ej/old.UDC"));
    platform::ByteWriter out;
    tq::WriteCountedString(out, tq::SjisText("辞書設定"));
    tq::WriteCountedString(out, tq::BasicDictText());
    out.U32(tq::kDictBasic);
    tq::WriteCountedString(out, (User("ej/old") + ".UDC").c_str());
    out.U32(tq::kDictUser);
    tq::WriteCountedString(out, User("ej/gone").c_str());
    out.U32(tq::kDictUser);
    tq::WriteCountedString(out, "");
    out.U32(0);
    ASSERT_EQ(settings->ReadDictConfigBlock(tq::kSettingsDirectionEJ, out.size(), out.bytes().data(), 1),
              1);
    const auto& used = settings->UsedList(0);
    ASSERT_EQ(used.size(), 2u);
    // The block's path carried .UDC; it is removed so the entry matches the form used elsewhere.
    // The name then comes from the file name and the id from the usual numbering, starting at 10.
    EXPECT_EQ(used[1].path.str(), User("ej/old"));
    EXPECT_EQ(used[1].name.str(), "old");
    EXPECT_EQ(used[1].id, 10);
    EXPECT_TRUE(host.Shown(40402));
}

}  // namespace
}  // namespace tq_testing
