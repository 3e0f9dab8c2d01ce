// Words registered through the client library in the stand-in servers of the build tree,
// on a bus of the test's own: they go into the user dictionary files, change what both
// servers translate and are still there when the servers have ended and started again.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/automation/automation_bus.h"
#include "platform/automation/testing/other_connection.h"
#include "platform/automation/wemblesvr_dispids.h"
#include "platform/codepage.h"
#include "testing/engine_fixture.h"
#include "tq/core/transrv.h"
#include "tq/dictionary/entry_image.h"
#include "tq/dictionary/tests/jdc_test_support.h"

namespace engines {
namespace {

namespace pa = platform::automation;
using namespace std::chrono_literals;
using tq_testing::Sjis;
using tq_testing::Utf8;

class UserDictionaryBusTest : public tq_testing::EngineFixture {
  protected:
    struct Side {
        int direction;     // of the client library: 1 English to Japanese
        const char* progId;
        std::string dictionary;  // list path, without extension
        std::string headword;
        std::vector<uint8_t> entry;
        std::string sentence;
        std::string translated;  // what the registered word makes of it
    };

    void SetUp() override {
        RegisterServers();
        const std::string lines = "zorp (n,0) :" + Sjis("謎") + "\r\n";
        sides_.push_back({1, "TrnSrvEJ.Document.tq6", (dir_.path() / "mine").string(), "zorp",
                          std::vector<uint8_t>(lines.begin(), lines.end()), "the zorp reads a book", Sjis("謎")});
        sides_.push_back({0, "TrnSrvJE.Document.tq6", (dir_.path() / "minej").string(), Sjis("ゾルプ"),
                          tq::DictEntrySaveImage(*tq::testing_support::EntryOf("*ゾルプ/N/\n+ \n= zorp/N\n")),
                          Sjis("ゾルプは本を読む"), "zorp"});
    }

    std::unique_ptr<tq::Transrv> Connect(const Side& side) {
        auto client = std::make_unique<tq::Transrv>(side.direction);
        EXPECT_TRUE(client->IsConnected());
        EXPECT_EQ(client->Init(Home("home").c_str(), 60000), 0);
        return client;
    }
    // A client whose list holds the side's dictionary, named "mine", as the one it writes to.
    std::unique_ptr<tq::Transrv> Listed(const Side& side) {
        auto client = Connect(side);
        EXPECT_EQ(client->WriteDictName(side.dictionary.c_str(), "mine"), 0);
        EXPECT_EQ(client->SetDictName(List(side).c_str(), 0), 0);
        return client;
    }
    static int32_t RegisterSideEntry(tq::Transrv& client, const Side& side) {
        int32_t status = -1;
        return client.RegisterEntry(side.headword.c_str(), side.entry.data(), static_cast<int32_t>(side.entry.size()),
                                    &status);
    }
    static std::string Translate(tq::Transrv& client, const std::string& sentence) {
        char text[2048] = {};
        int32_t length = sizeof text;
        tq::CorrespondenceArray phrases, results;
        EXPECT_EQ(client.TranslateSimple(0, sentence.c_str(), nullptr, &length, text, &phrases, &results, 0), 0);
        return std::string(text, static_cast<size_t>(std::max(length, 0)));
    }
    static std::string List(const Side& side) { return "\tS01\tW0A" + side.dictionary; }
    // Registers English entry lines written in UTF-8, each under the headword before its "(".
    void RegisterLines(tq::Transrv& client, std::initializer_list<const char*> lines) {
        for (const char* line : lines) {
            const std::string text = Sjis(line) + "\r\n";
            const std::string headword = text.substr(0, text.find('('));
            int32_t status = -1;
            ASSERT_EQ(client.RegisterEntry(headword.c_str(), reinterpret_cast<const uint8_t*>(text.data()),
                                           static_cast<int32_t>(text.size()), &status),
                      0)
                << line;
        }
    }

    std::vector<Side> sides_;
};

TEST_F(UserDictionaryBusTest, ARegisteredWordChangesTheTranslationAndOutlivesTheServers) {
    std::vector<std::string> before, after;
    {
        std::vector<std::unique_ptr<tq::Transrv>> clients;
        for (const Side& side : sides_) {
            SCOPED_TRACE(side.progId);
            clients.push_back(Connect(side));
            tq::Transrv& client = *clients.back();
            ASSERT_EQ(client.WriteDictName(side.dictionary.c_str(), Sjis("私の辞書").c_str()), 0);
            ASSERT_EQ(client.SetDictName(List(side).c_str(), 0), 0);
            before.push_back(Translate(client, side.sentence));
            EXPECT_EQ(before.back().find(side.translated), std::string::npos) << Utf8(before.back());
            int32_t status = -1;
            ASSERT_GE(client.RegisterEntry(side.headword.c_str(), side.entry.data(),
                                           static_cast<int32_t>(side.entry.size()), &status),
                      0);
            after.push_back(Translate(client, side.sentence));
            EXPECT_NE(after.back().find(side.translated), std::string::npos) << Utf8(after.back());
        }
        // Both servers end with their last client.
        for (auto& client : clients) EXPECT_EQ(client->Shutdown(), 0);
        clients.clear();
        for (const Side& side : sides_)
            EXPECT_TRUE(pa::AutomationBus::Instance().PumpNotices(
                10s, [&] { return !pa::AutomationBus::Instance().NameHasOwner(side.progId); }))
                << side.progId;
    }
    // New server processes read the word from the files.
    for (size_t k = 0; k < sides_.size(); ++k) {
        const Side& side = sides_[k];
        SCOPED_TRACE(side.progId);
        auto client = Connect(side);
        ASSERT_EQ(client->SetDictName(List(side).c_str(), 0), 0);
        EXPECT_EQ(Translate(*client, side.sentence), after[k]);
        std::vector<uint8_t> entry(48000);
        int32_t length = static_cast<int32_t>(entry.size());
        EXPECT_EQ(client->GetEntry(side.headword.c_str(), &length, entry.data()), 0);
        EXPECT_GT(length, 0);
        char name[1024] = {};
        EXPECT_EQ(client->ReadDictName(side.dictionary.c_str(), sizeof name, name), 0);
        EXPECT_EQ(Utf8(name), "私の辞書");
        EXPECT_EQ(client->DeleteEntry(side.headword.c_str()), 0);
        EXPECT_EQ(Translate(*client, side.sentence), before[k]);
    }
}

// A second program on the bus registers a line without a headword right after tq's
// client registered a word: it is refused, and tq's word does not reach the second
// program's dictionary.
TEST_F(UserDictionaryBusTest, ALineWithoutHeadwordFromAnotherClientIsRefused) {
    using enum pa::WemblesvrDispid;
    const Side& side = sides_[0];
    auto client = Listed(side);
    const std::string apple = "apple (n,0) :" + Sjis("りんご") + "\r\n";
    int32_t status = -1;
    ASSERT_EQ(client->RegisterEntry("apple", reinterpret_cast<const uint8_t*>(apple.data()),
                                    static_cast<int32_t>(apple.size()), &status),
              0);

    tq_testing::OtherConnection other;
    auto text = [](const std::string& sjis) { return pa::Bstr(pa::BstrFromUtf16(platform::SjisToUtf16(sjis))); };
    std::vector<pa::DispArg> init = {text(Home("other")), pa::I4(60000), pa::I4(0)};
    ASSERT_EQ(other.Invoke(side.progId, kInit, init), 0);
    const int32_t id = std::get<int32_t>(init[2]);
    const std::string theirs = (dir_.path() / "theirs").string();
    std::vector<pa::DispArg> name = {pa::I4(id), text(theirs), text("theirs")};
    ASSERT_EQ(other.Invoke(side.progId, kWriteDictName, name), 0);
    std::vector<pa::DispArg> list = {pa::I4(id), text("\tS01\tW0A" + theirs), pa::I4(0)};
    ASSERT_EQ(other.Invoke(side.progId, kSetDictName, list), 0);
    for (const std::string& line : {" :" + Sjis("林檎") + "\r\n", Sjis("　:林檎") + "\r\n"}) {
        std::vector<pa::DispArg> reg = {pa::I4(id), text("apple"), pa::Bstr(pa::BstrBytes(line.begin(), line.end())),
                                        pa::I4(0)};
        EXPECT_EQ(other.Invoke(side.progId, kRegisterEntry, reg), -10014);
    }
    std::vector<pa::DispArg> get = {pa::I4(id), text("apple"), pa::I4(48000), pa::Bstr({})};
    EXPECT_EQ(other.Invoke(side.progId, kGetEntry, get), -4016);
    std::vector<uint8_t> entry(48000);
    int32_t length = static_cast<int32_t>(entry.size());
    EXPECT_EQ(client->GetEntry("apple", &length, entry.data()), 0);
    std::vector<pa::DispArg> end = {pa::I4(id)};
    other.Invoke(side.progId, kEnd, end);
}

// Headwords are looked up, read and deleted by at most 100 bytes: a longer one is
// refused when it is registered or checked, and the longest is registered and deleted.
TEST_F(UserDictionaryBusTest, AHeadwordOverTheLimitIsRefusedAtRegistration) {
    const Side& side = sides_[0];
    auto client = Listed(side);
    auto reg = [&](const std::string& headword) {
        const std::string line = headword + " (n,0) :" + Sjis("語") + "\r\n";
        int32_t status = -1;
        return client->RegisterEntry(headword.substr(0, 100).c_str(), reinterpret_cast<const uint8_t*>(line.data()),
                                     static_cast<int32_t>(line.size()), &status);
    };
    const std::string longest(100, 'w');
    EXPECT_EQ(reg(longest + "w"), -4007);
    EXPECT_EQ(client->CheckEntry((longest + "w :" + Sjis("語")).c_str()), -4007);
    ASSERT_EQ(reg(longest), 0);
    std::vector<uint8_t> entry(48000);
    int32_t length = static_cast<int32_t>(entry.size());
    EXPECT_EQ(client->GetEntry(longest.c_str(), &length, entry.data()), 0);
    EXPECT_EQ(client->DeleteEntry(longest.c_str()), 0);
}

// Deleting a headword that is not registered (nor any, for a form of another entry)
// answers -4016 and leaves every file of the dictionary, its journal too, as it was.
TEST_F(UserDictionaryBusTest, DeletingAMissingHeadwordWritesNothing) {
    const std::vector<std::vector<std::string>> missing = {{"nosuch", "zorps"}, {Sjis("ないもの"), Sjis("ゾル")}};
    for (size_t k = 0; k < sides_.size(); ++k) {
        const Side& side = sides_[k];
        SCOPED_TRACE(side.progId);
        auto client = Listed(side);
        ASSERT_GE(RegisterSideEntry(*client, side), 0);
        auto files = [&] {
            std::map<std::string, std::string> contents;
            for (const auto& f : std::filesystem::directory_iterator(dir_.path())) {
                if (f.path().filename().string().rfind(std::filesystem::path(side.dictionary).filename().string() + ".",
                                                       0) != 0)
                    continue;
                std::ifstream in(f.path(), std::ios::binary);
                contents[f.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
            }
            return contents;
        };
        const auto before = files();
        ASSERT_FALSE(before.empty());
        for (const std::string& headword : missing[k]) {
            EXPECT_EQ(client->DeleteEntry(headword.c_str()), -4016) << Utf8(headword);
            EXPECT_EQ(files(), before) << Utf8(headword);
        }
        std::vector<uint8_t> entry(48000);
        int32_t length = static_cast<int32_t>(entry.size());
        EXPECT_EQ(client->GetEntry(side.headword.c_str(), &length, entry.data()), 0);
        EXPECT_EQ(client->Shutdown(), 0);
    }
}

// An irregular word is found in a sentence through the forms its registered line gives
// and, for a line that leaves them to the rules, through the installation's
// irregular-form files; a form of one part of speech does not take another's senses.
TEST_F(UserDictionaryBusTest, RegisteredIrregularWordsAreFoundThroughTheirForms) {
    const Side& side = sides_[0];
    auto client = Listed(side);
    ASSERT_NO_FATAL_FAILURE(
        RegisterLines(*client, {"go(v,9900,went,gone):進行する", "run(v):走行する", "child(n):幼子様", "lie(n):作り話"}));
    const struct {
        const char* sentence;
        const char* registered;
        bool found;
    } cases[] = {
        {"They went.", "進行する", true},     {"It has gone.", "進行する", true},
        {"They are going.", "進行する", true}, {"They ran.", "走行する", true},
        {"The children sing.", "幼子様", true}, {"The cat lay there.", "作り話", false},
    };
    for (const auto& c : cases) {
        const std::string translated = Utf8(Translate(*client, c.sentence));
        EXPECT_EQ(translated.find(c.registered) != std::string::npos, c.found) << c.sentence << " -> " << translated;
    }
}

// Dictionaries whose files were cut short are refused by both servers when tq's client
// lists them, and nothing is registered into them.
TEST_F(UserDictionaryBusTest, DictionariesCutShortAreRefusedWhenListed) {
    for (const Side& side : sides_) {
        SCOPED_TRACE(side.progId);
        {
            auto client = Listed(side);
            ASSERT_EQ(RegisterSideEntry(*client, side), 0);
            EXPECT_EQ(client->Shutdown(), 0);
        }
        ASSERT_TRUE(pa::AutomationBus::Instance().PumpNotices(
            10s, [&] { return !pa::AutomationBus::Instance().NameHasOwner(side.progId); }));
        const std::filesystem::path value = side.dictionary + (side.direction == 1 ? ".UDC" : ".JDC");
        std::filesystem::resize_file(value, std::filesystem::file_size(value) - 1);
        std::ifstream in(value, std::ios::binary);
        const std::string before(std::istreambuf_iterator<char>(in), {});

        auto client = Connect(side);
        EXPECT_EQ(client->SetDictName(List(side).c_str(), 0), -4021);
        int32_t status = -1;
        EXPECT_EQ(client->RegisterEntry(side.headword.c_str(), side.entry.data(),
                                        static_cast<int32_t>(side.entry.size()), &status),
                  -2000);
        std::ifstream again(value, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(again), {}), before);
    }
}

// The candidates of a word say where each comes from: the user dictionary's id for its
// own words, the system dictionary's for EDICT's senses, "02" for a learned choice;
// the parts of speech come by their Japanese names.
TEST_F(UserDictionaryBusTest, AlternativesCarryTheIdOfTheirDictionary) {
    const Side& side = sides_[0];
    auto client = Listed(side);
    const std::string pen = "pen (n,0) :" + Sjis("万年筆") + "\r\n";
    int32_t status = -1;
    ASSERT_GE(client->RegisterEntry("pen", reinterpret_cast<const uint8_t*>(pen.data()),
                                    static_cast<int32_t>(pen.size()), &status),
              0);
    ASSERT_EQ(Utf8(Translate(*client, "a pen")), "万年筆");
    auto entries = [](const char* list, int32_t length) {
        std::vector<std::pair<std::string, std::string>> out;
        for (size_t at = 0; at + 2 <= static_cast<size_t>(length);) {
            std::string text(list + at + 2);
            out.emplace_back(std::string(list + at, 2), Utf8(text));
            at += 2 + text.size() + 1;
        }
        return out;
    };
    char list[10240];
    int32_t length = sizeof list;
    const int32_t n = client->GetWordAlternatives(1, &length, list, 0);
    ASSERT_GE(n, 2);
    auto got = entries(list, length);
    ASSERT_EQ(static_cast<int32_t>(got.size()), n);
    EXPECT_EQ(got[0], std::make_pair(std::string("0A"), std::string("万年筆")));
    for (size_t k = 1; k < got.size(); ++k) EXPECT_EQ(got[k].first, "01") << got[k].second;

    // The second candidate chosen with learning: it comes back first, as learned.
    ASSERT_EQ(client->SetLearn(1), 0);
    ASSERT_EQ(client->ChangeWordTranslation(1, 1), 0);
    const std::string chosen = got[1].second;
    length = sizeof list;
    ASSERT_GE(client->GetWordAlternatives(1, &length, list, 0), 2);
    got = entries(list, length);
    EXPECT_EQ(got[0], std::make_pair(std::string("02"), chosen));

    length = sizeof list;
    ASSERT_GE(client->GetPosAlternatives(1, &length, list), 1);
    EXPECT_EQ(entries(list, length)[0], std::make_pair(std::string("00"), std::string("名詞")));
}

// A translation chosen with learning on goes into the learning dictionary of the list,
// for the user alone, and new server processes choose it again; a word unlearned is
// gone for them too.
TEST_F(UserDictionaryBusTest, ALearnedChoiceOutlivesTheServers) {
    const struct {
        const char* progId;
        int direction;
        const char* folder;
        std::string sentence;
        int32_t word;  // its number in the sentence
        std::string text;
    } cases[] = {{"TrnSrvEJ.Document.tq6", 1, "ej", "a pen", 1, "pen"},
                 {"TrnSrvJE.Document.tq6", 0, "je", Sjis("筆"), 0, Sjis("筆")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.progId);
        std::filesystem::create_directories(dir_.path() / c.folder);
        const std::string dictionaries = "\tL02" + (dir_.path() / c.folder).string() + "/" + Sjis("学習") + "\tS01";
        auto start = [&] {
            auto client = std::make_unique<tq::Transrv>(c.direction);
            EXPECT_EQ(client->Init(Home("home").c_str(), 60000), 0);
            EXPECT_EQ(client->SetDictName(dictionaries.c_str(), 0), 0);
            return client;
        };
        auto restart = [&](std::unique_ptr<tq::Transrv>& client) {
            EXPECT_EQ(client->Shutdown(), 0);
            client.reset();
            ASSERT_TRUE(pa::AutomationBus::Instance().PumpNotices(
                10s, [&] { return !pa::AutomationBus::Instance().NameHasOwner(c.progId); }));
            client = start();
        };
        auto client = start();
        const std::string first = Translate(*client, c.sentence);
        char list[10240];
        int32_t length = sizeof list;
        const int32_t n = client->GetWordAlternatives(c.word, &length, list, 0);
        ASSERT_GE(n, 2);
        // The second candidate: the entry's next sense.
        const std::string chosen = list + 2 + std::strlen(list + 2) + 1 + 2;
        ASSERT_EQ(first.find(chosen), std::string::npos) << Utf8(first);
        ASSERT_EQ(client->SetLearn(1), 0);
        ASSERT_EQ(client->ChangeWordTranslation(c.word, 1), 0);

        restart(client);
        EXPECT_NE(Translate(*client, c.sentence).find(chosen), std::string::npos) << Utf8(chosen);
        const std::filesystem::path file = dir_.path() / c.folder / "学習.ldc";
        ASSERT_TRUE(std::filesystem::is_regular_file(file));
        EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

        ASSERT_EQ(client->ResetLearning(c.text.c_str()), 0);
        EXPECT_EQ(Translate(*client, c.sentence), first);
        restart(client);
        EXPECT_EQ(Translate(*client, c.sentence), first);
        EXPECT_EQ(client->Shutdown(), 0);
    }
}

// A system dictionary of the test's own that knows the names: マリア, パリ and ロンドン.
class ProperNameBusTest : public UserDictionaryBusTest {
  protected:
    tq_testing::ScopedEnv edict_{"ORVANTA_EDICT", tq_testing::WriteEdict(dir_.path(),
                                                                       "　？？？ /names of the test/\n"
                                                                       "マリア /(n) Mary/(P)/\n"
                                                                       "パリ /(n) Paris/(P)/\n"
                                                                       "ロンドン /(n) London/(P)/\n")};
};

// Names registered with their capitals win over the system dictionary wherever a
// sentence writes them with capitals, with the mode "大文字を小文字にして訳す" (C) on or
// off. With it on (the default), a name written in small letters finds them too, as
// the system dictionary's glosses are found; a headword in capitals never takes a word
// in small letters ("us" is not "US").
TEST_F(ProperNameBusTest, RegisteredNamesWinInEveryCaseASentenceWritesThem) {
    const Side& side = sides_[0];
    auto client = Listed(side);
    ASSERT_NO_FATAL_FAILURE(RegisterLines(*client, {"Mary(n):メアリー", "Paris(n):巴里", "London(n):倫敦", "US(n):米国"}));
    const struct {
        const char* sentence;
        std::vector<const char*> registered;
        std::vector<const char*> system;
        bool smallLetters = false;  // holds with C on; with it off the registered names are not found
    } cases[] = {
        {"Mary lives in London.", {"メアリー", "倫敦"}, {"マリア", "ロンドン"}},
        {"MARY WENT TO PARIS.", {"メアリー", "巴里"}, {"マリア", "パリ"}},
        {"From London, Mary saw Paris.", {"倫敦", "メアリー", "巴里"}, {"ロンドン", "マリア", "パリ"}},
        {"They saw us.", {}, {"米国"}},
        {"mary went to paris.", {"メアリー", "巴里"}, {"マリア", "パリ"}, true},
        {"we saw mary in london and the us.", {"メアリー", "倫敦"}, {"米国"}, true},
    };
    // A client that never sent a mode has the default, C on.
    {
        auto fresh = Listed(side);
        const std::string translated = Utf8(Translate(*fresh, "mary went to paris."));
        EXPECT_NE(translated.find("メアリー"), std::string::npos) << translated;
    }
    for (const char* mode : {"WPCDK", "WPDK"}) {
        ASSERT_EQ(client->SetMode(mode), 0);
        for (const auto& c : cases) {
            if (c.smallLetters && std::string(mode).find('C') == std::string::npos) {
                const std::string translated = Utf8(Translate(*client, c.sentence));
                for (const char* word : c.registered)
                    EXPECT_EQ(translated.find(word), std::string::npos) << mode << ": " << c.sentence << " -> " << translated;
                continue;
            }
            const std::string translated = Utf8(Translate(*client, c.sentence));
            for (const char* word : c.registered)
                EXPECT_NE(translated.find(word), std::string::npos) << mode << ": " << c.sentence << " -> " << translated;
            for (const char* word : c.system)
                EXPECT_EQ(translated.find(word), std::string::npos) << mode << ": " << c.sentence << " -> " << translated;
        }
    }
}

}  // namespace
}  // namespace engines
