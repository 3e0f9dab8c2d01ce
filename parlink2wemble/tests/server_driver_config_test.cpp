// Reading the XML configuration into engine records.
#include "parlink2wemble/text_functions.h"
#include "parlink2wemble/tests/plk_fixture.h"
#include "parlink2wemble/server_driver_config.h"

namespace plk_testing {
namespace {

using plk::EngineMap;
using plk::EngineRecord;
using plk::TransvrConfig;

// The tests write a configuration, usually the standard one with one piece exchanged by With, and
// read it into an EngineMap through Load. Load opens the file and reads the sections one after
// another; the engines come last because they refer to texts, products and sets defined before
// them. The checks then look at the finished records: names, flags, options, dictionary slots and
// their order of use. The map is keyed by engine id in small letters.
class ConfigTest : public PlkFixture {
  protected:
    // Loads a configuration as the driver does; false when a step fails.
    bool Load(const std::string& text, EngineMap& map, const std::string& language = "ja") {
        TransvrConfig config(map, language);
        if (!config.Init(WriteConfig(text))) return false;
        for (const char* section :
             {"localization", "products", "capabilitysets", "dictionarysets", "optionsets", "engines"})
            if (!config.Read(section)) return false;
        config.Close();
        return true;
    }
    // The standard configuration with one piece replaced.
    static std::string With(const std::string& from, const std::string& to) {
        // The placeholders are filled first, so the text to be replaced must be given as it stands
        // after that, with "phrase" as the capability set.
        std::string text = Replace(kStandardConfig, "{EJ_ATTRS}", "");
        text = Replace(text, "{EXTRA_ENGINES}", "");
        text = Replace(text, "{EJ_CAPS}", "phrase");
        return Replace(text, from, to);
    }
    static const EngineRecord& Ej(const EngineMap& map) { return *map.at("trnsrvej.document.tq6"); }
    // The ids come in slot order, which can differ from inUseOrder.
    static std::vector<std::string> InUse(const EngineRecord& r) {
        std::vector<std::string> ids;
        for (const auto& slot : r.dictionaries.slots)
            if (slot.inUse) ids.push_back(slot.id);
        return ids;
    }
};

TEST_F(ConfigTest, StandardConfigurationGivesEngineRecords) {
    EngineMap map;
    ASSERT_TRUE(Load(With("", ""), map));
    // Two direct engines and their two aliases.
    ASSERT_EQ(map.size(), 4u);
    const EngineRecord& ej = Ej(map);
    EXPECT_EQ(std::string(ej.detail.FromLang), "en");
    // 0x401 is what an engine has without a defined capability set, as the CapabilitySets test
    // shows; the three capabilities of "phrase" add 0x00E.
    EXPECT_EQ(ej.detail.Flags, 0x40Fu);
    EXPECT_EQ(ej.timeout, 9000);
    EXPECT_EQ(ej.serverFile, "tqej6.srv");
    EXPECT_EQ(ej.serverFolder, (installRoot_ / "ej").string());
    // No rkey: the install folder is two levels above the server's folder.
    EXPECT_EQ(fs::path(ej.product.installFolder), fs::path(installRoot_.string() + "/"));
    EXPECT_EQ(plk::FieldText(ej.detail.DisplayName, 128), u"英日");
    EXPECT_EQ(ej.product.shortName, u"トヴァル");
    EXPECT_EQ(ej.options.GetString("Up", ""), "1");
    // Nakaguro is not in the configuration's option set, so it comes from the built-in defaults
    // under it.
    EXPECT_EQ(ej.options.GetString("Nakaguro", ""), "1");
    // The set lists five dictionaries, but the learning dictionary is held apart in its own
    // members and takes no slot.
    ASSERT_EQ(ej.dictionaries.slots.size(), 4u);
    EXPECT_TRUE(ej.dictionaries.learningPresent);
    EXPECT_EQ(ej.dictionaries.learningPath, (dir_ / "home/dict/learn").string());
    // Without a "usedic" value user dictionaries come first, then the system one.
    EXPECT_EQ(ej.dictionaries.inUseOrder, (std::vector<std::string>{"03", "04", "01"}));
    const EngineRecord& alias = *map.at("tq6ej");
    EXPECT_EQ(alias.detail.Flags, 0x1001u);
    EXPECT_EQ(alias.aliasTarget, "TrnSrvEJ.Document.tq6");
    // An alias has a record of its own and does not take over the 9000 of its target.
    EXPECT_EQ(alias.timeout, 0);
}

TEST_F(ConfigTest, TextsFollowTheDisplayLanguageWithJapaneseBehind) {
    EngineMap map;
    ASSERT_TRUE(Load(With("", ""), map, "en"));
    EXPECT_EQ(plk::FieldText(Ej(map).detail.DisplayName, 128), u"English-Japanese");
    // An entry without an English text keeps its Japanese one, and its dictionary id.
    EXPECT_EQ(plk::FieldText(Ej(map).dictionaries.slots[0].record.Name, 128), u"基本語辞書");
}

TEST_F(ConfigTest, TextsOnlyInAnotherLanguageLeaveNoNamesOrDictionaries) {
    EngineMap map;
    // The English texts remain, yet they do not help: only the display language and Japanese are
    // looked at.
    std::string text = Replace(With("", ""), "lang=\"ja\"", "lang=\"fr\"");
    ASSERT_TRUE(Load(text, map, "ja"));
    EXPECT_EQ(plk::FieldText(Ej(map).detail.DisplayName, 128), u"");
    // A dictionary gets its id through its text entry, so without a usable text it is left out.
    EXPECT_TRUE(Ej(map).dictionaries.slots.empty());
    EXPECT_FALSE(Ej(map).dictionaries.learningPresent);
}

TEST_F(ConfigTest, BrokenSectionsFailTheLoad) {
    // Each pair breaks one rule: an id of three characters, an entry without href, a text without
    // a language, a product without oid, and a root element that is never closed.
    for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
             {"did=\"01\"", "did=\"001\""},
             {"<textentry href=\"tq6\">", "<textentry>"},
             {"<text lang=\"ja\">トヴァル</text>", "<text>トヴァル</text>"},
             {"<product pid=\"tq6\" oid=\"tq6.full\"/>", "<product pid=\"tq6\"/>"},
             {"</config>", ""},
         }) {
        EngineMap map;
        EXPECT_FALSE(Load(With(from, to), map)) << from;
    }
}

TEST_F(ConfigTest, CapabilitySets) {
    // This is a second set of type "phrase", and the later one replaces the first as a whole.
    // Merged, they would give 0x40E; instead only 0x400 remains, with the lowest bit cleared by
    // Translate="false".
    std::string sets = R"(<capabilityset type="phrase"><capability name="Translate" value="false"/></capabilityset>)";
    EngineMap map;
    ASSERT_TRUE(Load(With("<capabilityset type=\"plain\"/>", sets), map));
    EXPECT_EQ(Ej(map).detail.Flags, 0x400u);
    EngineMap undefined;
    // The line break and the next element belong to the search text so that only the English
    // engine's reference matches and not the Japanese engine's. A set that is not defined does not
    // fail the load.
    ASSERT_TRUE(Load(With("<capabilityset type=\"phrase\"/>\n      <dictionaryset", "<capabilityset type=\"none\"/>\n      <dictionaryset"), undefined));
    EXPECT_EQ(Ej(undefined).detail.Flags, 0x401u);
}

TEST_F(ConfigTest, OptionSetScanStopsAtTheFirstMissingType) {
    std::string sets = R"(<optionset type="a"><option name="Long" type="number" default="1"/></optionset>
    <optionset type="c"><option name="Meirei" type="number" default="1"/></optionset>)";
    // The types are read as type, type2, type3 and so on. type2 is missing, so set "c" is never
    // reached and Meirei keeps its default "0".
    std::string text = With("<optionset type=\"ej\"/>", "<optionset type=\"a\" type3=\"c\"/>");
    EngineMap map;
    ASSERT_TRUE(Load(Replace(text, "<optionsets>", "<optionsets>" + sets), map));
    EXPECT_EQ(Ej(map).options.GetString("Long", ""), "1");
    EXPECT_EQ(Ej(map).options.GetString("Meirei", ""), "0");
}

TEST_F(ConfigTest, DuplicateDictionaryIdsKeepTheFirst) {
    EngineMap map;
    ASSERT_TRUE(Load(With("<dictionary code=\"user2\" type=\"user\" path=\"%DocDir%/dict/user2\"/>",
                          "<dictionary code=\"user2\" type=\"user\" path=\"%DocDir%/dict/user2\"/>"
                          "<dictionary code=\"user2\" type=\"user\" path=\"/elsewhere\"/>"),
                     map));
    ASSERT_EQ(Ej(map).dictionaries.slots.size(), 4u);
    // Slot 2 is user2, after the system dictionary and user1. The second entry with the path
    // "/elsewhere" leaves no trace.
    EXPECT_EQ(Ej(map).dictionaries.slots[2].path, (dir_ / "home/dict/user2").string());
}

TEST_F(ConfigTest, OnlyTheFirstTokenIsReplaced) {
    EngineMap map;
    ASSERT_TRUE(Load(With("path=\"%DocDir%/dict/user1\"", "path=\"%DocDir%/%DocDir%/user1\""), map));
    // The second token stays in the path as plain text.
    EXPECT_EQ(Ej(map).dictionaries.slots[1].path, (dir_ / "home/%DocDir%/user1").string());
}

TEST_F(ConfigTest, EnginesThatCannotBeUsedAreSkipped) {
    const std::string bridge = R"(<engine eid="bridge1" type="bridge"/>)";
    const std::string unregistered =
        R"(<engine eid="Other.Server" type="direct" from="en" to="ja" pid="tq6" path="/"/>)";
    // An id of 32 characters is already too long, and its engine is left out.
    const std::string longId = "<engine eid=\"" + std::string(32, 'x') + "\" type=\"alias\" use=\"tq6ej\"/>";
    EngineMap map;
    ASSERT_TRUE(Load(With("</engines>", bridge + unregistered + longId + "</engines>"), map));
    ASSERT_TRUE(map.count("bridge1"));
    EXPECT_EQ(map.at("bridge1")->detail.Flags, 0u);
    // The server was never registered, so the engine is skipped while the load as a whole
    // succeeds.
    EXPECT_FALSE(map.count("other.server"));
    // Four standard engines plus the bridge, which needs no server.
    EXPECT_EQ(map.size(), 5u);
}

TEST_F(ConfigTest, EngineListedTwiceKeepsTheLaterRecord) {
    const std::string again =
        R"(<engine eid="TrnSrvJE.Document.tq6" type="direct" from="ja" to="en" pid="tq6" path="%InstallDir%" timeout="1"/>)";
    EngineMap map;
    ASSERT_TRUE(Load(With("</engines>", again + "</engines>"), map));
    // The standard entry for this engine names no timeout, so the 1 can only come from the later
    // one.
    EXPECT_EQ(map.at("trnsrvje.document.tq6")->timeout, 1);
}

TEST_F(ConfigTest, ElementOfAnotherNameEndsTheSection) {
    EngineMap map;
    // Reading stops at the foreign element without an error. The two direct engines before it are
    // kept, and both aliases behind it are lost.
    ASSERT_TRUE(Load(With("<engine eid=\"tq6ej\"", "<other/><engine eid=\"tq6ej\""), map));
    EXPECT_EQ(map.size(), 2u);
}

// Always on standard error: level 0 shows whatever PARLINK2WEMBLE_TRACE says.
TEST_F(ConfigTest, MoreThan128DictionariesAreCutWithAnErrorAlwaysShown) {
    const std::string alphabet = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string texts, entries;
    for (size_t i = 0; i < 130; ++i) {
        std::string code = "d" + std::to_string(i);
        // Ids have two characters, so i is written in base 36: 0 gives "aa" and 129 gives "dv".
        // The first character is always a letter here, which keeps these ids apart from the
        // standard "01" to "05".
        std::string id{alphabet[i / alphabet.size()], alphabet[i % alphabet.size()]};
        texts += "<textentry href=\"" + code + "\" did=\"" + id + "\"><text lang=\"ja\">n</text></textentry>";
        entries += "<dictionary code=\"" + code + "\" type=\"user\" path=\"/p\"/>";
    }
    std::string text = With("<localization>", "<localization>" + texts);
    // The search text ends in ">" without a slash, so it matches the definition of the set and not
    // the engine's reference to it.
    text = Replace(text, "<dictionaryset type=\"ej\">", "<dictionaryset type=\"ej\">" + entries);
    std::vector<std::pair<int, std::string>> traces;
    // The sink writes into a local variable; the fixture's destructor takes it out again.
    plk::CWembleApp::Instance().SetTraceSink(
        [&traces](int level, const std::string& t) { traces.emplace_back(level, t); });
    EngineMap map;
    ASSERT_TRUE(Load(text, map));
    EXPECT_EQ(Ej(map).dictionaries.slots.size(), 128u);
    bool traced = false;
    // Other messages may be traced as well, so one match at level 0 is enough.
    for (const auto& [level, t] : traces)
        traced |= level == 0 && t.find("more than 128 dictionaries") != std::string::npos;
    EXPECT_TRUE(traced);
}

TEST_F(ConfigTest, UsedDictionariesFromTheRegistryInTheirOrder) {
    // The value is a run of ids of two characters each: "0401" is 04 followed by 01.
    platform::Registry::Default().SetString(platform::RegRoot::CurrentUser,
                                            "Software\\Orvanta\\Parlink2\\Wemble\\tq6\\TrnSrvEJ.Document.tq6",
                                            "usedic", "0401");
    EngineMap map;
    ASSERT_TRUE(Load(With("", ""), map));
    EXPECT_EQ(Ej(map).dictionaries.inUseOrder, (std::vector<std::string>{"04", "01"}));
    // The same two dictionaries are marked in use, listed here by slot, which puts 01 first.
    EXPECT_EQ(InUse(Ej(map)), (std::vector<std::string>{"01", "04"}));
}

TEST_F(ConfigTest, TechnicalDictionaryListFile) {
    // Comments, a line without a name and a line without "=" are passed over, and blanks and the
    // carriage return around the path are cut off. Line A gives the code "tech" from the end of
    // its path. Line B ends in user1, whose id already has a slot, so it adds none.
    std::ofstream(dir_ / "home/tech.lst") << "# list\n;x\n=bad\nnovalue\nA = C:\\dicts\\tech \r\nB=/shared/user1\n";
    EngineMap map;
    ASSERT_TRUE(Load(With("<dictionary code=\"tech\" type=\"technical\" path=\"%DocDir%/dict/tech\"/>",
                          "<dictionary code=\"*\" type=\"technical\" path=\"%DocDir%/tech.lst\"/>"),
                     map));
    const auto& slots = Ej(map).dictionaries.slots;
    ASSERT_EQ(slots.size(), 4u);
    EXPECT_EQ(std::string(slots[3].record.Code), "tech");
    EXPECT_EQ(slots[3].record.Type, PLK_DICT_TECHNICAL);
    // The id comes from the text entry for "tech", found through the code taken from the path.
    EXPECT_EQ(slots[3].id, "05");
}

TEST_F(ConfigTest, UnreadableFileFailsInit) {
    EngineMap map;
    TransvrConfig config(map, "ja");
    EXPECT_FALSE(config.Init((dir_ / "missing.xml").string()));
    // This file can be opened but its elements are never closed, so the load has to fail all the
    // same.
    EXPECT_FALSE(Load("<config><engines>", map));
}

TEST(DictTypeFromLetter, KindsByFirstLetter) {
    // Only the first letter counts, in either case; an empty text falls to the user kind.
    EXPECT_EQ(plk::DictTypeFromLetter("System"), PLK_DICT_SYSTEM);
    EXPECT_EQ(plk::DictTypeFromLetter("tech"), PLK_DICT_TECHNICAL);
    EXPECT_EQ(plk::DictTypeFromLetter("Learning"), PLK_DICT_LEARNING);
    EXPECT_EQ(plk::DictTypeFromLetter("user"), PLK_DICT_USER);
    EXPECT_EQ(plk::DictTypeFromLetter(""), PLK_DICT_USER);
}

}  // namespace
}  // namespace plk_testing
