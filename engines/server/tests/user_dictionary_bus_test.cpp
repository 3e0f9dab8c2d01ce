// Words registered through the client library in the stand-in servers of the build tree,
// on a bus of the test's own: they go into the user dictionary files, change what both
// servers translate and are still there when the servers have ended and started again.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/automation/automation_bus.h"
#include "tq/core/tests_engine/engine_fixture.h"
#include "tq/core/transrv.h"
#include "tq/dictionary/entry_image.h"
#include "tq/dictionary/tests/jdc_test_support.h"

namespace engines {
namespace {

namespace pa = platform::automation;
using namespace std::chrono_literals;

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
    static std::string Translate(tq::Transrv& client, const std::string& sentence) {
        char text[2048] = {};
        int32_t length = sizeof text;
        tq::CorrespondenceArray phrases, results;
        EXPECT_EQ(client.TranslateSimple(0, sentence.c_str(), nullptr, &length, text, &phrases, &results, 0), 0);
        return std::string(text, static_cast<size_t>(std::max(length, 0)));
    }
    static std::string List(const Side& side) { return "\tS01\tW0A" + side.dictionary; }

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

}  // namespace
}  // namespace engines
