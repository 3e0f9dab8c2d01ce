// The server driver with the real stand-in engine servers on a session bus of the test's own.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "parlink2wemble/tests/plk_fixture.h"
#include "platform/automation/automation_bus.h"
#include "platform/automation/testing/private_bus.h"

namespace plk_testing {
namespace {

// Drives plk::Transvr, and in the last test the exported client functions, against engine server
// processes reached over a bus private to the fixture. The constructor makes the bus and registers
// the servers; BusDriver then takes a driver through Init and Start, after which a test may
// translate or look words up. The tests check sentence offsets, correspondence ranges and page
// tags in the results. The last one counts the servers' open descriptors before and after many
// client sessions.
class EngineBusTest : public PlkFixture {
  protected:
    EngineBusTest() {
        bus_ = std::make_unique<tq_testing::PrivateBus>();
        tq_testing::PrivateSettings::RegisterEngineServers();
    }
    // Drivers are locals of the test bodies, so they are gone before the fixture and its bus are.
    ~EngineBusTest() override { bus_.reset(); }

    // An empty config stands for StandardConfig(). The EXPECTs report a failed Init or Start
    // without stopping, so the caller still gets the driver and goes on.
    std::unique_ptr<plk::Transvr> BusDriver(const char* engine, const std::string& config = "") {
        auto driver = std::make_unique<plk::Transvr>(DataFolder().c_str());
        EXPECT_EQ(driver->Init("ja", config.empty() ? StandardConfig() : config), S_OK);
        EXPECT_EQ(driver->Start(engine), S_OK);
        return driver;
    }

    std::unique_ptr<tq_testing::PrivateBus> bus_;
};

// Every correspondence lies within its sentence or its translation.
void ExpectRangesInside(const PLK_Sentence& s) {
    // Without this, a sentence with no correspondences would pass, as the loop would check
    // nothing.
    EXPECT_GT(s.EquivCount, 0u);
    for (uint32_t i = 0; i < s.EquivCount; ++i) {
        const PLK_Equiv& e = s.Equivs[i];
        // IsTran tells which text the range counts in, so the two sides have different limits. A
        // range may end exactly at its limit: start 6 and length 2 fit a text of 8.
        uint32_t limit = e.IsTran ? s.TranslationLength : s.OriginalLength;
        EXPECT_LE(e.dwStart + e.dwLength, limit) << "group " << e.dwGroup << " side " << e.IsTran;
    }
}

TEST_F(EngineBusTest, EnglishSentencesWithCorrespondences) {
    auto driver = BusDriver("tq6ej");
    Sentences r;
    ASSERT_EQ(driver->Translate(u"This is a pen. The big cat reads a book.", 1, &r.count, &r.items), S_OK);
    ASSERT_EQ(r.count, 2);
    // The first sentence takes positions 0 to 13 and the space 14, so the second starts at 15 and
    // does not include the space.
    EXPECT_EQ(r.items[1].OriginalStart, 15u);
    EXPECT_EQ(r.items[1].OriginalLength, 25u);
    std::u16string first(r.items[0].Translation, r.items[0].TranslationLength);
    EXPECT_NE(first.find(u"ペン"), std::u16string::npos);
    for (int i = 0; i < r.count; ++i) ExpectRangesInside(r.items[i]);
    std::u16string entry;
    ASSERT_EQ(driver->GetDictReference("pen", entry), S_OK);
    EXPECT_NE(entry.find(u"ペン"), std::u16string::npos);
}

TEST_F(EngineBusTest, JapaneseSentencesCountCharacters) {
    auto driver = BusDriver("tq6je");
    Sentences r;
    ASSERT_EQ(driver->Translate(u"これはペンです。大きい猫は本を読む。", 2, &r.count, &r.items), S_OK);
    ASSERT_EQ(r.count, 2);
    // Eight characters with the full stop. Counted in bytes of a two-byte encoding it would be 16,
    // and the next start would be wrong as well.
    EXPECT_EQ(r.items[0].OriginalLength, 8u);
    EXPECT_EQ(r.items[1].OriginalStart, 8u);
    EXPECT_EQ(r.items[1].OriginalLength, 10u);
    for (int i = 0; i < r.count; ++i) ExpectRangesInside(r.items[i]);
    // ペン (characters 3-4 of the first sentence) corresponds to "pen" in the translation.
    std::u16string translation(r.items[0].Translation, r.items[0].TranslationLength);
    bool found = false;
    for (uint32_t i = 0; i < r.items[0].EquivCount; ++i) {
        const PLK_Equiv& e = r.items[0].Equivs[i];
        if (e.IsTran == 0 && e.dwStart == 3 && e.dwLength == 2) {
            // The ranges of a group are joined only by dwGroup, so the whole array is searched
            // again for translation ranges of the same group. One that reads "pen" is enough.
            for (uint32_t k = 0; k < r.items[0].EquivCount; ++k) {
                const PLK_Equiv& t = r.items[0].Equivs[k];
                if (t.IsTran == 1 && t.dwGroup == e.dwGroup)
                    found |= translation.substr(t.dwStart, t.dwLength) == u"pen";
            }
        }
    }
    EXPECT_TRUE(found) << platform::Utf16ToUtf8(translation);
}

TEST_F(EngineBusTest, PageThroughTheRealEngineKeepsItsTags) {
    // Binary mode keeps the line ends as they are in the file; the <pre> check below compares them
    // exactly.
    std::ifstream in(tq_testing::SourceDir() / "parlink2wemble/tests/data/page.html", std::ios::binary);
    std::string page((std::istreambuf_iterator<char>(in)), {});
    auto driver = BusDriver("tq6ej");
    // One started driver serves both passes, so the second also shows that the first left it
    // usable.
    for (bool both : {false, true}) {
        char* out = nullptr;
        int32_t length = 0;
        ASSERT_EQ(driver->TranslateHtml("utf-8", "", "", both, nullptr, 0, page.c_str(), 1, &out, &length), S_OK);
        // The result is copied and freed at once, so an ASSERT that leaves the test early does not
        // leak it.
        std::string text(out);
        std::free(out);
        // Every tag of the page comes in the result, in its order.
        size_t from = 0;
        // Each search begins after the previous match, so the order counts and a tag that occurs
        // twice in the page needs two places in the result. Tags added by the translation in
        // between are allowed.
        for (size_t at = page.find('<'); at != std::string::npos; at = page.find('<', at + 1)) {
            std::string tag = page.substr(at, page.find('>', at) + 1 - at);
            size_t found = text.find(tag, from);
            ASSERT_NE(found, std::string::npos) << tag << (both ? " (both)" : "");
            from = found + tag.size();
        }
        // Inside <pre> even runs of spaces and line breaks come back unchanged.
        EXPECT_NE(text.find("<pre>\n  raw   text   stays\n</pre>"), std::string::npos);
    }
}

TEST_F(EngineBusTest, StandInPatternManagerOnTheRealEngine) {
    auto driver = BusDriver("tq6ej", StandardConfig("pathPatMgr=\"" + DataFolder() + "patmgr.so\""));
    const std::string page = "<p>This is a pen.</p>";
    char* out = nullptr;
    int32_t length = 0;
    ASSERT_EQ(driver->TranslateHtml("", "", "", false, nullptr, 0, page.c_str(), 1, &out, &length), S_OK);
    std::string text(out);
    std::free(out);
    // Position 0 means the result begins this way: the span stands inside the paragraph, with
    // nothing before it.
    EXPECT_EQ(text.find("<p><span xml:lang=\"ja\" class=\"OVHTML_TXN\" lang=\"ja\">"), 0u) << text;
    EXPECT_EQ(text.find("OVHTML_TXN_DUMMY"), std::string::npos);
}

// Counts the entries of /proc/<pid>/fd. The error_code form makes a process that is gone or cannot
// be read count as 0 when the folder is opened, instead of throwing.
size_t OpenDescriptors(uint32_t pid) {
    std::error_code ec;
    const fs::directory_iterator fds("/proc/" + std::to_string(pid) + "/fd", ec);
    return ec ? 0 : static_cast<size_t>(std::distance(fds, fs::directory_iterator()));
}

// Short sessions of the client library one after another (create, select the engine,
// translate, destroy) leave both servers with the descriptors they had: each session's
// direct connection closes as its client goes.
TEST_F(EngineBusTest, ShortClientSessionsLeaveTheServersWithTheDescriptorsTheyHad) {
    // PLK_CreateClient takes no configuration path, so it is given through the registry, before
    // the first client.
    platform::Registry::Default().SetString(platform::RegRoot::CurrentUser, "Software\\Orvanta\\Parlink2\\Wemble",
                                            "ServerInfo", StandardConfig(), platform::REG_SZ);
    auto session = [](const char* engine, const char16_t* text) {
        PLK_CLIENT client = nullptr;
        if (PLK_CreateClient("ja", &client) != S_OK) return false;
        BSTR source = SysAllocString(text);
        int32_t count = 0;
        PLK_Sentence* sentences = nullptr;
        // The result is kept so that the clean-up below runs on failure too. If PLK_SetEngine
        // fails, count and sentences still hold 0 and null, which PLK_FreeSentences accepts.
        const bool ok = PLK_SetEngine(client, engine, 0) == S_OK &&
                        PLK_Translate(client, 0, source, 0, &count, &sentences) == S_OK && count == 1;
        PLK_FreeSentences(static_cast<uint32_t>(count), sentences);
        SysFreeString(source);
        PLK_DestroyClient(client);
        return ok;
    };
    // A client that stays keeps the servers from ending while they are counted.
    PLK_CLIENT ej = nullptr, je = nullptr;
    ASSERT_EQ(PLK_CreateClient("ja", &ej), S_OK);
    ASSERT_EQ(PLK_CreateClient("ja", &je), S_OK);
    ASSERT_EQ(PLK_SetEngine(ej, "tq6ej", 0), S_OK);
    ASSERT_EQ(PLK_SetEngine(je, "tq6je", 0), S_OK);
    // Each server goes through a whole session before it is counted, so descriptors it opens once
    // and keeps belong to the starting number.
    ASSERT_TRUE(session("tq6ej", u"This is a pen."));
    ASSERT_TRUE(session("tq6je", u"これはペンです。"));
    auto& bus = platform::automation::AutomationBus::Instance();
    // The sessions use the short aliases, but the owners are asked for by the full engine ids.
    const uint32_t servers[2] = {bus.OwnerPid("TrnSrvEJ.Document.tq6"), bus.OwnerPid("TrnSrvJE.Document.tq6")};
    ASSERT_GT(servers[0], 0u);
    ASSERT_GT(servers[1], 0u);
    const size_t before[2] = {OpenDescriptors(servers[0]), OpenDescriptors(servers[1])};

    constexpr int kSessions = 2000;
    int failed = 0;
    for (int i = 0; i < kSessions; ++i) {
        if (!session("tq6ej", u"This is a pen.")) ++failed;
        // The second engine gets every tenth round, i = 0, 10 up to 1990, which makes 200 sessions
        // beside the 2000 of the first. One descriptor left per session would stand out clearly in
        // both.
        if (i % 10 == 0 && !session("tq6je", u"これはペンです。")) ++failed;
    }
    EXPECT_EQ(failed, 0);
    // The last connections close as their clients' ends reach the servers.
    auto settled = [&] {
        return OpenDescriptors(servers[0]) <= before[0] && OpenDescriptors(servers[1]) <= before[1];
    };
    // Polls every 10 ms for at most 10 seconds. Running out of time is no failure here; the counts
    // taken after the loop decide.
    for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
         !settled() && std::chrono::steady_clock::now() < until;)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Fewer than before is fine, since connections of the two sessions run ahead of the count may
    // still have been open then.
    EXPECT_LE(OpenDescriptors(servers[0]), before[0]);
    EXPECT_LE(OpenDescriptors(servers[1]), before[1]);
    PLK_DestroyClient(ej);
    PLK_DestroyClient(je);
}

}  // namespace
}  // namespace plk_testing
