// Importing the settings of an installed translator from the registry.
#include "parlink2wemble/installed_settings.h"
#include "parlink2wemble/tests/plk_fixture.h"
#include "parlink2wemble/text_functions.h"

namespace plk_testing {
namespace {

using platform::RegRoot;

// Each test plants values in the current-user registry under kKey and then lets an importer read
// them into an option list or a dictionary part. Value and Number append a subkey to kKey, and the
// importers find their values in the mode and dictionary subkeys below it. The kind string, such
// as "tq6je" or "ox13ej", picks the layout that is read. Stored values have to be in place before
// the import or the engine start that reads them. The last test takes the same path through a
// started driver and looks at what reaches the engine.
class InstalledSettingsTest : public PlkFixture {
  protected:
    static constexpr const char* kKey = "Software\\Vendor\\Translator";
    void Value(const std::string& sub, const std::string& name, const std::string& text) {
        platform::Registry::Default().SetString(RegRoot::CurrentUser, std::string(kKey) + sub, name, text);
    }
    void Number(const std::string& sub, const std::string& name, uint32_t n) {
        platform::Registry::Default().SetDword(RegRoot::CurrentUser, std::string(kKey) + sub, name, n);
    }
    // The four search entries start at "0", so a "1" seen after an import must have come from the
    // stored values.
    static plk::OptionList EnglishOptions() {
        plk::OptionList options;
        options.LoadEJDefaults();
        for (const char* name : {"TMSrchOltrex", "TMSrchExact", "TMSrchNear", "TMSrchPattern"})
            options.Add(name, "0", "0", "number");
        return options;
    }
};

TEST_F(InstalledSettingsTest, ValueListReadsNumbersAndTextsWithinTheirSize) {
    Number("\\K", "n", 42);
    // The text is given in UTF-8 and comes back in Shift-JIS, the encoding the option values are
    // kept in.
    Value("\\K", "s", "テキスト");
    // The stored size is four bytes, but the text ends at the zero byte, so "ab" is read and the
    // "c" behind it is dropped.
    platform::Registry::Default().SetBinary(RegRoot::CurrentUser, std::string(kKey) + "\\K", "b", {'a', 'b', 0, 'c'});
    // With no zero byte the stored size is the limit: both bytes are taken as text and nothing
    // beyond them is read.
    platform::Registry::Default().SetBinary(RegRoot::CurrentUser, std::string(kKey) + "\\K", "short", {1, 2});
    auto values = plk::ReadRegistryValueList(std::string(kKey) + "\\K");
    EXPECT_EQ(values["n"], "42");
    EXPECT_EQ(values["s"], Sjis("テキスト"));
    EXPECT_EQ(values["b"], "ab");
    EXPECT_EQ(values["short"], std::string("\x01\x02"));
    // A key that does not exist gives an empty list, not an error.
    EXPECT_TRUE(plk::ReadRegistryValueList("Software\\Nothing").empty());
}

TEST_F(InstalledSettingsTest, EnglishSourceOptions) {
    // One stored number is spread over several options. 5 is binary 101, which fits the result
    // below: TMSrchExact and TMSrchPattern become "1" and TMSrchNear stays "0".
    Number("\\MODE_EJ", "TMSrch", 5);
    Number("\\MODE_EJ", "TranAuto", 1);
    Value("\\MODE_EJ", "CONJ04", "x");
    Number("\\MODE_EJ", "Up", 1);
    Number("\\MODE_EJ", "UseLearn", 1);
    plk::OptionList options = EnglishOptions();
    // The kind is in capitals here and in small letters in other tests; both are accepted.
    ASSERT_TRUE(plk::ImportOptions(kKey, "TQ6EJ", options));
    EXPECT_EQ(options.GetString("TMSrchExact", ""), "1");
    EXPECT_EQ(options.GetString("TMSrchNear", ""), "0");
    EXPECT_EQ(options.GetString("TMSrchPattern", ""), "1");
    EXPECT_EQ(options.GetString("TMSrchOltrex", ""), "1");
    // The stored CONJ04 is this list's CONJ05.
    EXPECT_EQ(options.GetString("CONJ05", ""), "x");
    // The value must land only under the shifted name, not under both.
    EXPECT_NE(options.GetString("CONJ04", ""), "x");
    EXPECT_EQ(options.GetString("Up", ""), "1");
    // The option list has no UseLearn entry and the import does not create one, so the caller's
    // fallback comes back.
    EXPECT_EQ(options.GetString("UseLearn", "absent"), "absent");
}

TEST_F(InstalledSettingsTest, JapaneseSourceSubjectChoice) {
    // One stored number is split into two options. In these rows a number above 2 gives Syugo "3"
    // and leaves the rest to ShugoRyaku: 5 becomes 3 and 2, 4 becomes 3 and 1. The number 2 goes
    // to Syugo as it is, with ShugoRyaku "0".
    for (const auto& [stored, syugo, ryaku] : std::vector<std::tuple<uint32_t, const char*, const char*>>{
             {5, "3", "2"}, {2, "2", "0"}, {4, "3", "1"}}) {
        Number("\\MODE_JE", "YakuSyugo", stored);
        Value("\\MODE_JE", "sSyugo", "<S>");
        // Each round starts from fresh defaults so that a result of the round before cannot
        // satisfy the checks.
        plk::OptionList options;
        options.LoadJEDefaults();
        ASSERT_TRUE(plk::ImportOptions(kKey, "tq6je", options));
        EXPECT_EQ(options.GetString("Syugo", ""), syugo) << stored;
        EXPECT_EQ(options.GetString("ShugoRyaku", ""), ryaku) << stored;
        EXPECT_EQ(options.GetString("SyugoStr", ""), "<S>");
    }
}

TEST_F(InstalledSettingsTest, UnknownKindImportsNothing) {
    plk::OptionList options = EnglishOptions();
    plk::DictionaryPart part;
    // The return value is how a caller learns that the kind was not recognised; both importers
    // must report it in the same way.
    EXPECT_FALSE(plk::ImportOptions(kKey, "other", options));
    EXPECT_FALSE(plk::ImportDictionaries(kKey, "other", part));
}

TEST_F(InstalledSettingsTest, ListKeyDictionaries) {
    for (int k = 0; k < 3; ++k) {
        Value("\\DICTLIST_EJ", "ID" + std::to_string(k), std::to_string(5 + k));
        Value("\\DICTLIST_EJ", "NAME" + std::to_string(k), "辞書" + std::to_string(k));
        Value("\\DICTLIST_EJ", "PATH" + std::to_string(k), "C:\\dic\\d" + std::to_string(k));
        // Entry 1 is left without a kind. Entry 2 has every value, yet gives no slot either, as
        // the count of slots below shows.
        if (k != 1) Number("\\DICTLIST_EJ", "KIND" + std::to_string(k), k == 0 ? 2 : 4);
    }
    Value("\\DICTUSED_EJ", "ID0", "5");
    Value("\\DICTUSED_EJ", "LearnDic", "/home/x/learn");
    // With UseLearn at 0 the learning dictionary keeps its id "02" but is marked as not present,
    // even though a LearnDic path is stored.
    Number("\\MODE_EJ", "UseLearn", 0);
    plk::DictionaryPart part;
    ASSERT_TRUE(plk::ImportDictionaries(kKey, "tq6ej", part));
    // No KIND1: the fixed system slot and one imported slot.
    ASSERT_EQ(part.slots.size(), 2u);
    EXPECT_EQ(part.slots[0].id, "01");
    EXPECT_EQ(std::string(part.slots[0].record.Code), "SYSTEM");
    // The stored id "5" is padded to the two characters that slot ids have.
    EXPECT_EQ(part.slots[1].id, "05");
    // The code is the last part of the path together with its backslash: "C:\dic\d0" gives "\d0".
    EXPECT_EQ(std::string(part.slots[1].record.Code), "\\d0");
    EXPECT_EQ(part.slots[1].record.Type, PLK_DICT_USER);
    EXPECT_EQ(plk::FieldText(part.slots[1].record.Name, 128), u"辞書0");
    EXPECT_EQ(part.inUseOrder, (std::vector<std::string>{"05"}));
    EXPECT_EQ(part.slots[1].inUse, 1);
    EXPECT_EQ(part.learningId, "02");
    EXPECT_FALSE(part.learningPresent);
}

TEST_F(InstalledSettingsTest, InUseListStartingWithZeroKeepsTheConfiguredDictionaries) {
    Value("\\DICT\\EJ\\P", "ID00", "3");
    Number("\\DICT\\EJ\\P", "KIND00", 2);
    Value("\\DICT\\EJ\\P", "NAME00", "a");
    Value("\\DICT\\EJ\\P", "PATH00", "/a");
    // An id of "0" in the first place of the in-use list stands for no choice, so the order
    // already in the part must survive the import.
    Value("\\DICT\\EJ\\A", "ID00", "0");
    plk::DictionaryPart part;
    // This stands for an order that came from the configuration before the import.
    part.inUseOrder = {"09"};
    ASSERT_TRUE(plk::ImportDictionaries(kKey, "ox13ej", part));
    EXPECT_EQ(part.inUseOrder, (std::vector<std::string>{"09"}));
    // With a real choice the two-digit names are read.
    Value("\\DICT\\EJ\\A", "ID00", "3");
    ASSERT_TRUE(plk::ImportDictionaries(kKey, "ox13ej", part));
    EXPECT_EQ(part.inUseOrder, (std::vector<std::string>{"03"}));
    EXPECT_EQ(part.slots[1].id, "03");
}

TEST_F(InstalledSettingsTest, EngineStartImportsSettingsIntoTheRecord) {
    // The value must be stored before the driver starts, because the import takes place on the way
    // to the started record.
    Number("\\MODE_EJ", "Long", 1);
    // The attributes sit on the direct engine, while the start names its alias; the import has to
    // follow the alias to find them.
    auto driver = StartedDriver("tq6ej", StandardConfig("importRegType=\"tq6ej\" importRegKey=\"Software\\Vendor\\Translator\""));
    EXPECT_EQ(driver->StartedRecord()->options.GetString("Long", ""), "1");
    auto mode = engine_.CallsOf(kSetMode);
    ASSERT_EQ(mode.size(), 1u);
    // The default mode strings in the option list tests have no O, so the letter shows that the
    // imported Long reached the engine.
    EXPECT_NE(FakeEngine::Text(*mode[0], 1).find('O'), std::string::npos);
}

}  // namespace
}  // namespace plk_testing
