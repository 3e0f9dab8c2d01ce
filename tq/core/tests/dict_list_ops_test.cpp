/*
 * Exercises the dictionary lists that CAppSettings keeps per translation direction: adding,
 * renaming, labelling and deleting dictionaries. Files are touched in the user folder and the fake
 * engines are told how to answer; then a call is made and its code, the lists, the profile and the
 * recorded engine calls are compared. Index 0 of UsedList and FullList goes with the EJ direction
 * and index 1 with JE. Success is mostly 0, a refusal is -1 or a message number.
 */
#include "engines/server/testing/settings_fixture.h"

namespace tq_testing {
namespace {

using tq::DictListEntry;

class DictListOpsTest : public SettingsTest {
  protected:
    // LoadSystem creates the user folder and its ej and je subfolders, where the tests put their
    // files. A failed ASSERT here keeps the test body from running.
    void SetUp() override { ASSERT_EQ(settings->LoadSystem(&host), 1); }
    std::string User(const std::string& rest) const { return userFolder().string() + "/" + rest; }
};

TEST_F(DictListOpsTest, AddingFindsListedPathWithoutCaseOrExtension) {
    Touch(User("ej/Words.UDC"));
    ej.Name(User("ej/Words"), "Words dictionary");
    // Path, kind, name and id are filled in by the call: the extension is cut off, the kind is
    // determined from the file and the name comes from the engine.
    DictListEntry entry(User("ej/Words.UDC").c_str(), 0, "", -1, 0);
    ASSERT_EQ(settings->AddDictListEntry(entry, tq::kSettingsDirectionEJ), 0);
    EXPECT_EQ(entry.path.str(), User("ej/Words"));
    EXPECT_EQ(entry.kind, tq::kDictUser);
    EXPECT_EQ(entry.name.str(), "Words dictionary");
    EXPECT_EQ(entry.id, 10);

    // Neither the upper case nor the missing extension makes this a new dictionary. The caller
    // gets 40750 and the path in its listed spelling, and the list does not grow.
    DictListEntry again(User("EJ/WORDS").c_str(), 0, "", -1, 0);
    EXPECT_EQ(settings->AddDictListEntry(again, tq::kSettingsDirectionEJ), 40750);
    EXPECT_EQ(again.path.str(), User("ej/Words"));
    EXPECT_EQ(settings->FullList(0).size(), 1u);
}

// No file exists for these paths, so a name has to be written to make the dictionary. A name
// already in the entry is used without asking; an empty one opens the dialog, and declining it
// gives -1.
TEST_F(DictListOpsTest, AddingMissingFileNamesItThroughEngineOrDialog) {
    DictListEntry named(User("ej/new").c_str(), 0, "Given", -1, 0);
    ASSERT_EQ(settings->AddDictListEntry(named, tq::kSettingsDirectionEJ), 0);
    EXPECT_EQ(names.askCalls, 0);
    ASSERT_EQ(ej.writtenNames.size(), 1u);
    EXPECT_EQ(ej.writtenNames[0].second, "Given");
    EXPECT_EQ(named.kind, tq::kDictUser);

    DictListEntry unnamed(User("ej/other").c_str(), 0, "", -1, 0);
    names.askAnswer = false;
    EXPECT_EQ(settings->AddDictListEntry(unnamed, tq::kSettingsDirectionEJ), -1);
    names.askAnswer = true;
    names.askName = "Typed";
    EXPECT_EQ(settings->AddDictListEntry(unnamed, tq::kSettingsDirectionEJ), 0);
    EXPECT_EQ(unnamed.name.str(), "Typed");

    DictListEntry failing(User("ej/third").c_str(), 0, "x", -1, 0);
    // A code that has no text of its own ends up as the general message 40751.
    ej.writeNameResult = -7777;  // no message for it in the table
    EXPECT_EQ(settings->AddDictListEntry(failing, tq::kSettingsDirectionEJ), 40751);
}

TEST_F(DictListOpsTest, AddingRefusesBasicAndInvalidFiles) {
    Touch(User("ej/sys.UDC"));
    Touch(User("ej/junk.UDC"));
    // Answers are keyed by file name. A check result of 1 is refused with 40756 and 0 with 40412,
    // and in both cases nothing enters the list.
    ej.checkResults["sys.UDC"] = 1;
    ej.checkResults["junk.UDC"] = 0;
    DictListEntry sys(User("ej/sys").c_str(), 0, "", -1, 0);
    EXPECT_EQ(settings->AddDictListEntry(sys, tq::kSettingsDirectionEJ), 40756);
    DictListEntry junk(User("ej/junk").c_str(), 0, "", -1, 0);
    EXPECT_EQ(settings->AddDictListEntry(junk, tq::kSettingsDirectionEJ), 40412);
    EXPECT_TRUE(host.Shown(40756));
    EXPECT_TRUE(host.Shown(40412));
    EXPECT_TRUE(settings->FullList(0).empty());
}

// A bare name such as user has no folder part and yields 0. With a full path the file name comes
// back with the JE extension added, and the folder without a trailing slash.
TEST_F(DictListOpsTest, WritableUserDictionaryParts) {
    auto& used = settings->UsedList(1);
    used = {DictListEntry("user", tq::kDictWritable, "u", 10, 0)};
    CString path, file, folder;
    EXPECT_EQ(settings->GetWritableUserDict(path, file, &folder, tq::kSettingsDirectionJE), 0);
    used[0].path = "/data/dic/mine";
    ASSERT_EQ(settings->GetWritableUserDict(path, file, &folder, tq::kSettingsDirectionJE), 1);
    EXPECT_EQ(file.str(), "mine.JDC");
    EXPECT_EQ(folder.str(), "/data/dic");
}

// An unknown kind such as 9 gets its own label followed by the file name taken from the path. The
// writable entry gets its label alone, although it has a name. A path without a folder and a name
// gives an empty display name.
TEST_F(DictListOpsTest, LabelsAndDisplayNames) {
    DictListEntry odd("/x/odd", 9, "", 0, 0);
    EXPECT_EQ(tq::CAppSettings::DictKindLabel(odd, 1), tq::SjisText("【種類不明】 odd"));
    DictListEntry basic("", tq::kDictBasic, "", 1, 0);
    EXPECT_EQ(tq::CAppSettings::DictDisplayName(basic), tq::BasicDictText());
    DictListEntry bare("plain", tq::kDictUser, "", 0, 0);
    EXPECT_EQ(tq::CAppSettings::DictDisplayName(bare).str(), "");
    DictListEntry w("/x/w", tq::kDictWritable, "W", 0, 0);
    EXPECT_EQ(tq::CAppSettings::DictKindLabel(w, 0), tq::SjisText("【ユーザ(書込み)】 "));
}

// The last argument chooses the action: 1 asks whether any part of the dictionary exists, 0
// deletes the parts. The key file alone is enough for a yes, and the path may come with or without
// its extension.
TEST_F(DictListOpsTest, PartFilesCheckAndDelete) {
    Touch(User("ej/d.key"));
    EXPECT_EQ(settings->DictPartFiles(tq::kSettingsDirectionEJ, User("ej/d.UDC").c_str(), 1), 1);
    Touch(User("ej/d.UDC"));
    Touch(User("ej/d.dir"));
    EXPECT_EQ(settings->DictPartFiles(tq::kSettingsDirectionEJ, User("ej/d").c_str(), 0), 0);
    EXPECT_FALSE(std::filesystem::exists(User("ej/d.key")));
    EXPECT_FALSE(std::filesystem::exists(User("ej/d.UDC")));
    EXPECT_EQ(settings->DictPartFiles(tq::kSettingsDirectionEJ, User("ej/d").c_str(), 1), 0);
}

TEST_F(DictListOpsTest, RenamingChecksIndexAndKeepsNameOnFailure) {
    const std::string a = User("ej/a"), b = User("ej/b");
    Touch(a + ".UDC");
    Touch(b + ".UDC");
    auto& used = settings->UsedList(0);
    auto& full = settings->FullList(0);
    used = {DictListEntry(a.c_str(), tq::kDictUser, "a", 10, 0)};
    full = {DictListEntry(a.c_str(), tq::kDictUser, "a", 10, 0),
            DictListEntry(b.c_str(), tq::kDictUser, "b", 11, 0)};
    // An index must lie within the used list, which has one entry here, so 1 is refused. With -1
    // the entry is looked up by path, and a null path leaves nothing to look for.
    EXPECT_EQ(settings->UpdateDictListEntry(tq::kSettingsDirectionEJ, 1, "x", nullptr, 0), -1);
    EXPECT_EQ(settings->UpdateDictListEntry(tq::kSettingsDirectionEJ, -1, "x", nullptr, 0), -1);
    EXPECT_EQ(settings->UpdateDictListEntry(tq::kSettingsDirectionEJ, 5, "x", a.c_str(), 1), -1);

    // One rename has to reach three places: the used list, the entry with the same path in the
    // full list, and the name stored by the engine.
    ASSERT_EQ(settings->UpdateDictListEntry(tq::kSettingsDirectionEJ, 0, "renamed", nullptr, 0), 0);
    EXPECT_EQ(used[0].name.str(), "renamed");
    EXPECT_EQ(full[0].name.str(), "renamed");
    CString stored;
    ASSERT_EQ(ej.ReadDictName(a.c_str(), 1024, stored), 0);
    EXPECT_EQ(stored.str(), "renamed");

    ej.writeNameResult = -30005;
    // The upper-case path still finds entry b; without that the answer would be -1. The engine's
    // -30005 comes back as the positive message number, and the listed name stays.
    CString upper(b.c_str());
    upper.MakeUpper();
    EXPECT_EQ(settings->UpdateDictListEntry(tq::kSettingsDirectionEJ, -1, "nope", upper, 0), 30005);
    EXPECT_EQ(full[1].name.str(), "b");

    // The engine is still set to fail, so success shows that its answer does not matter when the
    // last argument is 1. The new name goes to the lists and to both profile sections.
    ASSERT_EQ(settings->UpdateDictListEntry(tq::kSettingsDirectionEJ, 0, "listed", a.c_str(), 1), 0);
    EXPECT_EQ(used[0].name.str(), "listed");
    EXPECT_EQ(Str("DICTUSED_EJ", "NAME0"), "listed");
    EXPECT_EQ(Str("DICTLIST_EJ", "NAME0"), "listed");
}

// The server refuses to name a dictionary in a folder that is not there; the lists keep
// the old name and the caller gets the message of the engine's code.
TEST_F(DictListOpsTest, RenamingADictionaryTheServerCannotWriteKeepsTheName) {
    const std::string gone = User("gone/dict");
    auto& used = settings->UsedList(0);
    used = {DictListEntry(gone.c_str(), tq::kDictUser, "old", 10, 0)};
    EXPECT_EQ(settings->UpdateDictListEntry(tq::kSettingsDirectionEJ, 0, "new", nullptr, 0), 2000);
    EXPECT_EQ(used[0].name.str(), "old");
}

}  // namespace
}  // namespace tq_testing
