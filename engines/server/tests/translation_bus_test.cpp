// Translations by the stand-in servers of the build tree, on a bus of the test's own,
// through tq's client: the pieces of long sentences, and the server's own words.
#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <string>
#include <vector>

#include "tq/core/analysis_record.h"
#include "testing/engine_fixture.h"
#include "tq/core/transrv.h"

namespace engines {
namespace {

using tq_testing::Sjis;
using tq_testing::Utf8;

class TranslationBusTest : public tq_testing::EngineFixture {
  protected:
    void SetUp() override { RegisterServers(); }
    std::unique_ptr<tq::Transrv> Connect(int direction) {
        auto client = std::make_unique<tq::Transrv>(direction);
        EXPECT_TRUE(client->IsConnected());
        EXPECT_EQ(client->Init(Home(direction ? "ej" : "je").c_str(), 60000), 0);
        return client;
    }
    // The translation, or the server's error as "error N".
    static std::string Translate(tq::Transrv& client, const std::string& sentence) {
        char text[2048] = {};
        int32_t length = sizeof text;
        tq::CorrespondenceArray phrases, results;
        const int32_t rc = client.TranslateSimple(0, sentence.c_str(), nullptr, &length, text, &phrases, &results, 0);
        if (rc < 0) return "error " + std::to_string(rc);
        EXPECT_LE(length, 2048);
        return std::string(text, static_cast<size_t>(length));
    }
};

// The run breaks a sentence at 1,024 characters; each piece comes back whole in the
// 2,048-byte buffer, with a record the client decodes.
TEST_F(TranslationBusTest, EveryPieceOfALongSentenceFitsTheClientsBuffer) {
    std::string english;
    while (english.size() < 1024) english += "the big cat reads a red book, ";
    english.resize(1024);
    std::string japanese;
    while (japanese.size() < 2048) japanese += Sjis("大きい犬は本を読む");
    japanese.resize(2048);
    struct Case {
        int direction;
        std::string sentence;
    } cases[] = {{1, english}, {0, japanese}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        auto client = Connect(c.direction);
        const std::string text = Translate(*client, c.sentence);
        ASSERT_EQ(text.rfind("error", 0), std::string::npos) << text;
        EXPECT_FALSE(text.empty());
        // Record buffers of the clients: 64,000 bytes English to Japanese, 10,240 the other way.
        std::vector<uint8_t> record(c.direction == 1 ? 64000 : 10240);
        int32_t length = static_cast<int32_t>(record.size());
        tq::CorrespondenceArray first, second;
        ASSERT_EQ(client->GetInfo(&length, record.data(), &first, &second), 0);
        record.resize(static_cast<size_t>(length));
        if (c.direction == 1) {
            std::vector<uint8_t> tree;
            EXPECT_EQ(tq::DecodeTranResNodes(record, tree), 0);
        }
    }
}

// Pronouns, auxiliaries and function words come from the server's own table, numbers
// stay as written, and words are read in the part of speech their place shows.
TEST_F(TranslationBusTest, FunctionWordsAndNumbersAreTheServersOwn) {
    auto client = Connect(1);
    EXPECT_EQ(Utf8(Translate(*client, "He can read his 20 red books.")), "彼できる読む彼の20赤い本.");
    EXPECT_EQ(Utf8(Translate(*client, "It will hold seven pens.")), "それだろう持つ七ペン.");
}

// Clients translating at once over their direct connections, where the server serves
// the translations on the connection's thread: each gets its own sentence's translation,
// and what it asks about it next is about that translation.
TEST_F(TranslationBusTest, ClientsTranslatingAtOnceEachGetTheirOwnTranslation) {
    const std::vector<std::string> sentences = {"The big cat reads a red book.", "He can read his 20 red books.",
                                                "It will hold seven pens.", "A dog is on the table."};
    std::vector<std::string> expected;
    {
        auto client = Connect(1);
        for (const auto& s : sentences) expected.push_back(Translate(*client, s));
    }
    std::vector<std::future<std::string>> clients;
    for (size_t c = 0; c < sentences.size(); ++c) {
        clients.push_back(std::async(std::launch::async, [&, c]() -> std::string {
            auto client = Connect(1);
            if (!client->GetDriver()->CallsDirectly()) return "not direct";
            for (int round = 0; round < 60; ++round) {
                if (Translate(*client, sentences[c]) != expected[c]) return "translation of " + sentences[c];
                char text[2048];
                int32_t length = sizeof text;
                if (client->GetTranInfo(&length, text) != 0 || std::string(text, static_cast<size_t>(length)) != expected[c])
                    return "what was asked after " + sentences[c];
            }
            return "";
        }));
    }
    for (auto& client : clients) EXPECT_EQ(client.get(), "");
}

}  // namespace
}  // namespace engines
