// Engine list, dictionaries and look-up of the server driver.
#include <cstring>

#include "parlink2wemble/tests/plk_fixture.h"
#include "parlink2wemble/text_functions.h"

namespace plk_testing {
namespace {

// Checks how the driver filters the configured engines, resolves aliases, names products, and
// reports, stores and sends the choice of dictionaries. A test describes the engines it wants in a
// PLK_EngineDetail, where empty texts and zero flags leave a field open, and List asks for the
// count and then for that many records. Codes does the same for the dictionaries of one kind. The
// scripted engine_ records its calls, so a test can compare what the engine was sent with what the
// driver reports and what the registry holds.
PLK_EngineDetail Request(const char* eid, const char* from, const char* to, uint32_t flags) {
    PLK_EngineDetail r{};
    std::strcpy(r.Eid, eid);
    std::strcpy(r.FromLang, from);
    std::strcpy(r.ToLang, to);
    r.Flags = flags;
    return r;
}

class EngineListTest : public PlkFixture {
  protected:
    // Both calls get the same request, because the first one's count sizes the buffer of the
    // second.
    std::vector<PLK_EngineDetail> List(plk::Transvr& driver, const PLK_EngineDetail& request) {
        uint32_t n = 0;
        EXPECT_EQ(driver.GetEngineCount(request, &n), S_OK);
        std::vector<PLK_EngineDetail> out(n);
        EXPECT_EQ(driver.GetEngineDetails(request, n, out.data()), S_OK);
        return out;
    }
    // The tests use kind 0 for the available dictionaries and 1 for those in use. GetDictLists
    // gets n by pointer as well, and the loop runs to the value it leaves there.
    std::vector<std::string> Codes(plk::Transvr& driver, int32_t kind) {
        int32_t n = 0;
        EXPECT_EQ(driver.GetDictListCount(kind, &n), S_OK);
        std::vector<PLK_Dictionary> records(static_cast<size_t>(n));
        EXPECT_EQ(driver.GetDictLists(kind, &n, records.data()), S_OK);
        std::vector<std::string> codes;
        for (int32_t i = 0; i < n; ++i) codes.push_back(records[i].Code);
        return codes;
    }
};

TEST_F(EngineListTest, RequestsMatchByLanguageFlagsAndKind) {
    auto driver = Driver(StandardConfig("", "", "plain"));
    // Two direct engines and two aliases.
    EXPECT_EQ(List(*driver, Request("", "", "", 0)).size(), 4u);
    // A capability without a kind bit matches nothing; with the direct kind, every direct engine.
    EXPECT_EQ(List(*driver, Request("", "", "", 0x1)).size(), 0u);
    // 0x401 is the kind bit 0x400 with the capability 0x001.
    EXPECT_EQ(List(*driver, Request("", "", "", 0x401)).size(), 2u);
    EXPECT_EQ(List(*driver, Request("", "", "", 0x402)).size(), 1u);  // only JE can carry phrases
    // A language never matches an alias, which holds only its own id.
    auto english = List(*driver, Request("", "EN", "", 0));
    ASSERT_EQ(english.size(), 1u);
    EXPECT_STREQ(english[0].Eid, "TrnSrvEJ.Document.tq6");
}

TEST_F(EngineListTest, AliasesShowTheirTargetsLanguagesAndNames) {
    auto driver = Driver(StandardConfig());
    std::vector<PLK_EngineDetail> all = List(*driver, Request("", "", "", 0));
    const PLK_EngineDetail* alias = nullptr;
    // The pointer leads into all, which has to stay alive and unchanged while alias is used.
    for (const auto& e : all)
        if (std::string(e.Eid) == "tq6ej") alias = &e;
    ASSERT_NE(alias, nullptr);
    EXPECT_STREQ(alias->FromLang, "en");
    EXPECT_STREQ(alias->ToLang, "ja");
    // The two values join to 0x140F, and clearing 0x400 leaves 0x100F: an alias does not show the
    // direct kind bit.
    EXPECT_EQ(alias->Flags, (0x1001u | 0x40Fu) & ~0x400u);
    EXPECT_EQ(plk::FieldText(alias->DisplayName, 128), u"英日");
    // An alias whose target is missing lists as a zeroed record.
    auto broken = Driver(StandardConfig("", R"(<engine eid="lost" type="alias" use="nowhere"/>)"));
    int zeroed = 0;
    // The broken alias still counts as a record, so its empty Eid is the only mark to find it by.
    for (const auto& e : List(*broken, Request("", "", "", 0))) zeroed += e.Eid[0] == '\0';
    EXPECT_EQ(zeroed, 1);
}

TEST_F(EngineListTest, ProductNameRequestsAnswerInTheDisplayName) {
    auto driver = Driver(StandardConfig());
    PLK_EngineDetail out{};
    // The language field carries the name of the wanted property here. The second request is all
    // in lower case, so case does not matter in it.
    ASSERT_EQ(driver->GetEngineDetails(Request("TrnSrvEJ.Document.tq6", "ProductName", "", 0), 1, &out), S_OK);
    EXPECT_EQ(plk::FieldText(out.DisplayName, 128), u"トヴァル");
    ASSERT_EQ(driver->GetEngineDetails(Request("TrnSrvEJ.Document.tq6", "officialproductname", "", 0), 1, &out),
              S_OK);
    EXPECT_EQ(plk::FieldText(out.DisplayName, 128), u"トヴァル V6 翻訳");
}

TEST_F(EngineListTest, EmptyConfigurationAnswersTheConfigurationCode) {
    // The XML is well formed but has no engines. The code comes from the list calls themselves,
    // with no engine started.
    auto driver = Driver(WriteConfig("<config/>"));
    uint32_t n = 9;
    EXPECT_EQ(driver->GetEngineCount(Request("", "", "", 0), &n), PLK_E_CONFIGURATION);
    int32_t count = 0;
    EXPECT_EQ(driver->GetDictListCount(0, &count), PLK_E_CONFIGURATION);
}

TEST_F(EngineListTest, DictionariesAvailableAndInUse) {
    // The value holds two digits for each dictionary: 03 is user1 and 05 is tech. 01 is absent, so
    // sys is not in use.
    platform::Registry::Default().SetString(platform::RegRoot::CurrentUser,
                                            "Software\\Orvanta\\Parlink2\\Wemble\\tq6\\TrnSrvEJ.Document.tq6",
                                            "usedic", "0305");
    auto driver = StartedDriver();
    EXPECT_EQ(Codes(*driver, 0), (std::vector<std::string>{"sys", "user1", "user2", "tech"}));
    // The second and fourth are in use: exactly those two, first and second.
    EXPECT_EQ(Codes(*driver, 1), (std::vector<std::string>{"user1", "tech"}));
    int32_t n = 0;
    EXPECT_EQ(driver->GetDictListCount(3, &n), PLK_E_DICTIONARY_KIND);
}

TEST_F(EngineListTest, ChoosingDictionariesRebuildsWhatTheEngineIsSent) {
    // One extension is in capitals and one is not, and both files are found. The engine gets the
    // paths without the extension.
    Touch(dir_ / "home/dict/user1.UDC");
    Touch(dir_ / "home/dict/user2.udc");
    auto driver = StartedDriver();
    PLK_Dictionary chosen[2] = {};
    // Codes are matched without regard to case, so this is user2.
    std::strcpy(chosen[0].Code, "USER2");
    std::strcpy(chosen[1].Code, "user1");
    ASSERT_EQ(driver->SetDictLists(1, 2, chosen), S_OK);
    // Reported in the order of the configuration, not of the choice, and with sys although it was
    // not chosen.
    EXPECT_EQ(Codes(*driver, 1), (std::vector<std::string>{"sys", "user1", "user2"}));
    auto lists = engine_.CallsOf(kSetDictName);
    // One list went out at the start and one from SetDictLists, so lists[1] is the rebuilt one.
    ASSERT_EQ(lists.size(), 2u);
    const std::string folder = (dir_ / "home/dict/").string();
    // System first, then the new choice in its order; the learning file is missing.
    EXPECT_EQ(FakeEngine::Text(*lists[1], 1), "\tS01\tU04" + folder + "user2\tU03" + folder + "user1");
    auto stored = platform::Registry::Default().QueryString(
        platform::RegRoot::CurrentUser, "Software\\Orvanta\\Parlink2\\Wemble\\tq6\\TrnSrvEJ.Document.tq6", "usedic");
    // The same order as sent to the engine: 01 sys, 04 user2, 03 user1.
    EXPECT_EQ(stored, "010403");
    // An empty choice leaves the system dictionaries in use.
    ASSERT_EQ(driver->SetDictLists(1, 0, nullptr), S_OK);
    EXPECT_EQ(Codes(*driver, 1), (std::vector<std::string>{"sys"}));
    EXPECT_EQ(FakeEngine::Text(*engine_.CallsOf(kSetDictName).back(), 1), "\tS01");
    // A later client reads the choice back as it is.
    auto later = StartedDriver();
    EXPECT_EQ(Codes(*later, 1), (std::vector<std::string>{"sys"}));
}

TEST_F(EngineListTest, LearningDictionaryGoesFirstWhenItsFileExists) {
    // The file has to be there before the start, which sends the only list this test looks at.
    Touch(dir_ / "home/dict/learn.ldc");
    auto driver = StartedDriver();
    auto lists = engine_.CallsOf(kSetDictName);
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(FakeEngine::Text(*lists[0], 1), "\tM02" + (dir_ / "home/dict/learn").string() + "\tS01");
}

TEST_F(EngineListTest, LookUpAsksTheDictionaryOfTheSourceLanguage) {
    auto driver = StartedDriver("tq6ej");
    // The scripted engine holds its entries in Shift-JIS bytes; the driver returns them as UTF-16.
    engine_.entries["cat"] = Sjis("猫 /(n) cat/");
    std::u16string entry;
    ASSERT_EQ(driver->GetDictReference("cat", entry), S_OK);
    EXPECT_EQ(entry, u"猫 /(n) cat/");
    EXPECT_EQ(engine_.CallsOf(kReferDict).size(), 1u);
    EXPECT_EQ(engine_.CallsOf(kApplySettings).size(), 1u);
    // A length beyond what came is bounded by it.
    engine_.reportedLengthExtra = 100000;
    ASSERT_EQ(driver->GetDictReference("cat", entry), S_OK);
    EXPECT_EQ(entry, u"猫 /(n) cat/");
    engine_.reportedLengthExtra = 0;
    // Not found is an empty entry; an automation error a failure.
    ASSERT_EQ(driver->GetDictReference("dog", entry), S_OK);
    EXPECT_TRUE(entry.empty());
    // This stays set to the end of the test. The Japanese look-up below still succeeds, as it goes
    // through kBrowseDict.
    engine_.throwing.insert(kReferDict);
    EXPECT_EQ(driver->GetDictReference("cat", entry), E_FAIL);

    // A second Start on the same driver changes the engine.
    ASSERT_EQ(driver->Start("tq6je"), S_OK);
    engine_.entries[Sjis("猫")] = "cat";
    ASSERT_EQ(driver->GetDictReference(Sjis("猫"), entry), S_OK);
    EXPECT_EQ(entry, u"cat");
    EXPECT_EQ(engine_.CallsOf(kBrowseDict).size(), 1u);
}

}  // namespace
}  // namespace plk_testing
