/*
 * Checks the engine list through its whole life: fetched from the client library, kept in memory,
 * written to a CSV file whose path is stored in the registry, and read from that file at a later
 * start. The tests change the fake's engines or the cache file and then call GetList, telling a
 * read from a fetch by the entries returned or by the fake's record of list requests. Cancelling
 * is played by a progress view that drives the dialog task by hand.
 */
#include "ieoltrex/engine_list.h"

#include <fstream>
#include <sstream>
#include <thread>

#include "addin_fixture.h"
#include "ieoltrex/ieo_exception.h"
#include "ieoltrex/progress_dialogs.h"

namespace ieoltrex {
namespace {

using ieoltrex_testing::Engine;

class EngineListTest : public ieoltrex_testing::AddinFixture {
  protected:
    static std::string ReadFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // A later start of the add-in: the list in memory is gone, the file and the hive stay.
    static std::vector<CIEOEngineEntry> ListOfANewStart() {
        CIEOEngineListCache::Instance().ClearForTesting();
        return CIEOEngineListCache::Instance().GetList();
    }
    // Plays a file left by an earlier start; the registry value must name it for the list to be
    // read from it.
    void WriteCache(const std::string& text) {
        const std::string path = (hive_ / "cache.csv").string();
        std::ofstream(path, std::ios::binary) << text;
        CIEORegistrySettings().SetString("EngineListCache", path);
    }
};

TEST_F(EngineListTest, FetchedListIsCachedAndReadAtTheNextStart) {
    control_->engines = {Engine("EJ", u"English, to Japanese", u"tq", 0xC01, "en"),
                         Engine("JE", u"日英", u"tq", 0x30C01, "ja")};
    std::vector<CIEOEngineEntry> list = CIEOEngineListCache::Instance().GetList();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].displayName, "English, to Japanese");
    EXPECT_EQ(control_->lastRequest.Flags, kEngineListRequestFlags);
    const std::string path = EngineListCachePath();
    EXPECT_EQ(CIEORegistrySettings().GetString("EngineListCache", ""), path);
    // Just the name holding a comma is quoted, and flags are written as eight hex digits, 0x30C01
    // becoming 0x00030C01.
    EXPECT_EQ(ReadFile(path), "EJ,\"English, to Japanese\",tq,0x00000C01,en\nJE,日英,tq,0x00030C01,ja\n");

    control_->engines.clear();  // a fetch now would find nothing
    list = ListOfANewStart();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].displayName, "English, to Japanese");
    EXPECT_EQ(list[1].flags, 0x30C01u);
    EXPECT_EQ(list[1].fromLang, "ja");
    EXPECT_EQ(CIEOEngineListCache::Instance().GetEngineFlags("JE"), 0x30C01u);
    EXPECT_EQ(CIEOEngineListCache::Instance().GetEngineFlags("XX"), 0u);
    // The fake library offers no settings dialog.
    EXPECT_FALSE(CIEOEngineListCache::Instance().IsSettingsAvailable());
}

TEST_F(EngineListTest, FailedFetchIsNeverCached) {
    control_->engineListResult = E_FAIL;
    // The empty list must not stay in memory either, since the later call comes without
    // ClearForTesting.
    EXPECT_TRUE(CIEOEngineListCache::Instance().GetList().empty());
    EXPECT_FALSE(std::filesystem::exists(EngineListCachePath()));
    EXPECT_EQ(CIEORegistrySettings().GetString("EngineListCache", "none"), "none");
    // The servers are back: the next call fetches again.
    control_->engineListResult = S_OK;
    EXPECT_EQ(CIEOEngineListCache::Instance().GetList().size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(EngineListCachePath()));
}

TEST_F(EngineListTest, CacheLinesOfTwoThreeAndFourFields) {
    // Flags need a fourth field, so B with three loses its third: it yields neither a product nor
    // flags. The language is read from a fifth.
    WriteCache("A,Alpha\nB,Beta,ignored\nC,Gamma,p,0x30000\nD,Delta,p,010\nE,Epsilon,p,1,ja\n");
    std::vector<CIEOEngineEntry> list = ListOfANewStart();
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list[3].fromLang, "");
    EXPECT_EQ(list[4].fromLang, "ja");
    EXPECT_EQ(list[0].productShort, "");
    EXPECT_EQ(list[0].flags, 0u);
    EXPECT_EQ(list[1].productShort, "");
    EXPECT_EQ(list[1].flags, 0u);
    EXPECT_EQ(list[2].productShort, "p");
    EXPECT_EQ(list[2].flags, 0x30000u);
    EXPECT_EQ(list[3].flags, 8u);  // strtoul base 0: octal
    // No list was requested from the library: the file alone gave the entries.
    EXPECT_EQ(control_->engineListClients.size(), 0u);
    // The empty product of A and B counts as one beside "p".
    EXPECT_TRUE(CIEOEngineListCache::Instance().HasSeveralProducts());
}

TEST_F(EngineListTest, MalformedCacheLeadsToAFetch) {
    // The second line has a single field, which spoils the whole file: Alpha is dropped too, and
    // the one entry is the fake's EJ.
    WriteCache("A,Alpha\nsingle\n");
    std::vector<CIEOEngineEntry> list = ListOfANewStart();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].engineId, "EJ");
    EXPECT_EQ(control_->engineListClients.size(), 1u);
}

TEST_F(EngineListTest, ComboItemsNameTheProductOnlyWhenThereAreSeveral) {
    const std::vector<CIEOEngineEntry> entries = {{"A", "Alpha", "p", 0}, {"B", "Beta", "q", 0}};
    std::vector<ComboItem> items = EngineComboItems(entries, true);
    EXPECT_EQ(items[0].text, "Alpha  [p]");
    EXPECT_EQ(items[1].value, "B");
    EXPECT_EQ(EngineComboItems(entries, false)[1].text, "Beta");
}

TEST_F(EngineListTest, ResetDropsListAndFile) {
    CIEOEngineListCache::Instance().GetList();
    ASSERT_TRUE(std::filesystem::exists(EngineListCachePath()));
    CIEOEngineListCache::Instance().Reset();
    EXPECT_FALSE(std::filesystem::exists(EngineListCachePath()));
}

// Presses Cancel as soon as the fetch is held in the client library.
class CancellingView : public ProgressView {
  public:
    explicit CancellingView(FakePlkControl* control) : control_(control) {}
    // WaitForHeld returns once the fetch is inside the library, so Cancel meets a fetch in
    // progress. Open comes after Cancel; the other way round the fetch could finish first.
    void RunModal(CIEODialogTask& dialog) override {
        dialog.WindowCreated();
        control_->WaitForHeld(1);
        dialog.CancelPressed();
        control_->Open();
    }
    void WakeUp(CIEODialogTask&) override {}

  private:
    FakePlkControl* control_;
};

TEST_F(EngineListTest, CancelledFetchWritesNoFile) {
    CancellingView view(control_);
    SetProgressView(&view);
    // Set before GetList, so that the fetch stops in the library until the view opens it.
    control_->hold = true;
    CIEOEngineListCache::Instance().GetList();
    SetProgressView(nullptr);
    EXPECT_TRUE(CIEOEngineListCache::Instance().Cancelled());
    EXPECT_FALSE(std::filesystem::exists(EngineListCachePath()));
}

TEST_F(EngineListTest, EnsureEngineListConfiguresTheFirstImplementation) {
    // With no value configured, the implementation registered under the machine key is taken and
    // its name is written to the settings.
    platform::Registry::Default().DeleteValue(platform::RegRoot::CurrentUser, kSettingsKey, "Implementation");
    UnloadImplementationLibrary();
    EnsureEngineList();
    EXPECT_EQ(CIEORegistrySettings().GetString("Implementation", ""), "Fake");
    EXPECT_EQ(CIEOEngineListCache::Instance().GetList().size(), 1u);
}

TEST_F(EngineListTest, EnsureEngineListWithoutImplementationsFails) {
    platform::Registry::Default().DeleteValue(platform::RegRoot::CurrentUser, kSettingsKey, "Implementation");
    // With the registered implementations gone too there is nothing to choose, and the code is the
    // same as for a library that cannot be loaded.
    platform::Registry::Default().DeleteTree(platform::RegRoot::LocalMachine, "Software\\Orvanta\\Parlink2");
    UnloadImplementationLibrary();
    try {
        EnsureEngineList();
        FAIL();
    } catch (const CIEOException& e) {
        EXPECT_EQ(e.GetCode(), IEO_SYSTEM_LDLIB);
    }
}

}  // namespace
}  // namespace ieoltrex
