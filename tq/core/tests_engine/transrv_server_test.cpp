/*
 * Runs Transrv against engine servers in processes of their own, from start-up and attaching
 * through locking, translating and storing entries to the death of a server. Most tests register
 * the servers first and then make clients with Connected. An asynchronous translation ends in a
 * posted command, which the tests await in PumpNotices before they fetch the text with GetResult
 * and the analysis with GetInfo. The final test needs no server and checks only how the server's
 * path is formed.
 */
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

#include "testing/engine_fixture.h"
#include "platform/automation/automation_bus.h"
#include "platform/automation/class_registry.h"
#include "platform/automation/dispatch_driver.h"
#include "platform/automation/testing/test_server_process.h"
#include "tq/core/analysis_record.h"
#include "tq/core/transrv.h"

namespace tq {
namespace {

namespace pa = platform::automation;
using namespace std::chrono_literals;
using tq_testing::Sjis;
using tq_testing::Utf8;

class TransrvServerTest : public tq_testing::EngineFixture {
  protected:
    // Direction 1 leads to the EJ server and 0 to the JE server, each with its own home folder.
    // The checks are EXPECT because the ASSERT macros cannot be used in a function that returns a
    // value, so the client is returned even if one of them fails.
    std::unique_ptr<Transrv> Connected(int direction) {
        auto client = std::make_unique<Transrv>(direction);
        EXPECT_TRUE(client->IsConnected());
        EXPECT_EQ(client->Init(Home(direction ? "ej" : "je").c_str(), 60000), 0);
        EXPECT_GT(client->GetClientId(), 0);
        return client;
    }
    // The final argument 0 makes the call synchronous, so the buffer is filled when it returns.
    // The string is built from the returned length and does not depend on a terminating NUL.
    std::string TranslateNow(Transrv& client, const std::string& source) {
        char buffer[2048] = {};
        int32_t length = sizeof buffer;
        CorrespondenceArray phrases, results;
        EXPECT_EQ(client.TranslateSimple(0, source.c_str(), nullptr, &length, buffer, &phrases,
                                         &results, 0),
                  0);
        return std::string(buffer, static_cast<size_t>(length));
    }
    // Tests compare this id before and after a step to tell whether the same process still holds
    // the name.
    uint32_t ServerPid(const char* progId) {
        return pa::AutomationBus::Instance().OwnerPid(progId);
    }
};

TEST_F(TransrvServerTest, StartsBothServersFromTheirRegisteredPathsAndTranslates) {
    RegisterServers();
    auto ej = Connected(1);
    auto je = Connected(0);
    // Straight to the servers, not through the bus daemon.
    EXPECT_TRUE(ej->GetDriver()->CallsDirectly());
    EXPECT_TRUE(je->GetDriver()->CallsDirectly());
    EXPECT_EQ(Utf8(TranslateNow(*ej, "This is a pen.")), "これですペン.");
    EXPECT_EQ(TranslateNow(*je, Sjis("私はペンを持つ。")), "I pen hold.");
    // The two directions are served by separate processes, so one can end without the other.
    EXPECT_NE(ServerPid("TrnSrvEJ.Document.tq6"), ServerPid("TrnSrvJE.Document.tq6"));
    char version[256] = {};
    int32_t length = sizeof version;
    EXPECT_EQ(ej->GetVersion(&length, version), 0);
    EXPECT_GT(length, 0);
    EXPECT_TRUE(messages_->boxes.empty());
}

TEST_F(TransrvServerTest, AttachesToARunningServerWithoutStartingAnother) {
    RegisterServers();
    auto first = Connected(1);
    uint32_t pid = ServerPid("TrnSrvEJ.Document.tq6");
    ASSERT_NE(pid, 0u);
    auto second = Connected(1);
    EXPECT_EQ(ServerPid("TrnSrvEJ.Document.tq6"), pid);
    // Both clients share one server process, which tells them apart by these ids.
    EXPECT_NE(first->GetClientId(), second->GetClientId());
}

TEST_F(TransrvServerTest, ALockOfOneClientMakesAnothersLockFailUntilUnlocked) {
    RegisterServers();
    auto a = Connected(0);
    auto b = Connected(0);
    EXPECT_GE(a->Lock(), 0);
    EXPECT_EQ(b->Lock(), -104);
    // A client that does not hold the lock cannot release it. The attempt fails with the same -104
    // and leaves the lock with a, whose own Unlock then succeeds.
    EXPECT_EQ(b->Unlock(), -104);
    EXPECT_GE(a->Unlock(), 0);
    EXPECT_GE(b->Lock(), 0);
    // A client that ends gives its reservation up.
    b.reset();
    EXPECT_GE(a->Lock(), 0);
}

// A source word and the text its leaf must cover in the translation. The translation is empty for
// a word that gets no text of its own, such as the particle は.
struct Word {
    std::string source;
    std::string translation;
};

// Checks that the tree's leaves name exactly the words and their translations.
void ExpectSpansMatch(const AnalysisTreeView& view, const std::vector<Word>& words) {
    // ASSERT returns from this helper only, so the calling test goes on after a failure here.
    ASSERT_FALSE(view.nodes.empty());
    const AnalysisNode& root = view.nodes[0];
    // The root is node 0 and its children must follow the order of the source, one for each
    // expected word.
    ASSERT_EQ(root.children.size(), words.size());
    for (size_t k = 0; k < words.size(); ++k) {
        // The index comes from decoded data and is checked before it is used. A negative one would
        // become a huge size_t and fail as well.
        ASSERT_LT(static_cast<size_t>(root.children[k]), view.nodes.size());
        const AnalysisNode& leaf = view.nodes[root.children[k]];
        ASSERT_EQ(leaf.sourceSpans.size(), 1u);
        ASSERT_EQ(leaf.translationSpans.size(), 1u);
        auto s = leaf.sourceSpans[0], t = leaf.translationSpans[0];
        // Start and length count bytes: 読む is two characters but covers four bytes in Shift-JIS.
        EXPECT_EQ(view.sourceText.substr(s.start, s.length), words[k].source) << k;
        EXPECT_EQ(view.translation.substr(t.start, t.length), words[k].translation) << k;
    }
}

TEST_F(TransrvServerTest, AsynchronousTranslationPostsTheCommandAndLeavesResultAndRecord) {
    RegisterServers();
    std::vector<pa::PostedMessage> notices;
    pa::AutomationBus::Instance().SetNoticeHandler(
        [&](const pa::PostedMessage& m) { notices.push_back(m); });
    auto ej = Connected(1);
    auto je = Connected(0);
    // The number only has to come back in the notice's window field, which shows that the command
    // was addressed to the window set here.
    ASSERT_EQ(je->SetClientWindow(4711), 0);
    ASSERT_EQ(ej->SetClientWindow(4711), 0);

    char untouched[2048];
    std::memset(untouched, 'x', sizeof untouched);
    int32_t length = 2048;
    CorrespondenceArray phrases, results;
    // The command number 32788 is not 0, so the call returns without the text and the number comes
    // back as wparam of the completion notice. The buffer of x characters must stay as it is.
    ASSERT_EQ(ej->TranslateSimple(0, "Big red cat.", nullptr, &length, untouched, &phrases,
                                  &results, 32788),
              0);
    EXPECT_EQ(untouched[0], 'x');
    ASSERT_TRUE(
        pa::AutomationBus::Instance().PumpNotices(10s, [&] { return notices.size() == 1; }));
    EXPECT_EQ(notices[0].window, 4711);
    EXPECT_EQ(notices[0].message, pa::kWmCommand);
    EXPECT_EQ(notices[0].wparam, 32788);

    char text[2048] = {};
    // length is the capacity on entry and the received size on return, so it has to be set again
    // before each fetch.
    length = sizeof text;
    ASSERT_EQ(ej->GetResult(&length, text), 0);
    EXPECT_EQ(Utf8(std::string(text, length)), "大きい赤い猫.");
    std::vector<uint8_t> record(64000);
    length = 64000;
    CorrespondenceArray first, second;
    ASSERT_EQ(ej->GetInfo(&length, record.data(), &first, &second), 0);
    // The decoder takes the whole vector as the record, so the unused part of the 64000 bytes is
    // cut off first.
    record.resize(length);
    std::vector<uint8_t> tree;
    ASSERT_EQ(DecodeTranResNodes(record, tree), 0);
    AnalysisTreeView view;
    ASSERT_TRUE(ReadAnalysisTree(tree, view));
    ExpectSpansMatch(
        view, {{"Big", Sjis("大きい")}, {"red", Sjis("赤い")}, {"cat", Sjis("猫")}, {".", "."}});

    std::string source = Sjis("大きい犬は本を読む。");
    ASSERT_EQ(
        je->TranslateSimple(0, source.c_str(), nullptr, &length, text, &phrases, &results, 32788),
        0);
    ASSERT_TRUE(
        pa::AutomationBus::Instance().PumpNotices(10s, [&] { return notices.size() == 2; }));
    length = sizeof text;
    ASSERT_EQ(je->GetResult(&length, text), 0);
    EXPECT_EQ(std::string(text, length), "big dog book read.");
    record.assign(10240, 0);
    length = 10240;
    ASSERT_EQ(je->GetInfo(&length, record.data(), &first, &second), 0);
    // The JE record goes through the other decoder, which works on pointers and sizes and writes
    // into a buffer of fixed capacity. ReadAnalysisTree then gets that whole buffer, including the
    // bytes after the tree.
    std::vector<uint8_t> packed(kAnalysisTreeCapacity);
    ASSERT_EQ(TranResDecoder(record.data(), static_cast<size_t>(length), packed.data(),
                             kAnalysisTreeCapacity),
              0);
    ASSERT_TRUE(ReadAnalysisTree(packed, view));
    // The particles は and を have leaves of their own with empty translation spans, so seven source
    // words stand against four translated words and the full stop.
    ExpectSpansMatch(view, {{Sjis("大きい"), "big"},
                            {Sjis("犬"), "dog"},
                            {Sjis("は"), ""},
                            {Sjis("本"), "book"},
                            {Sjis("を"), ""},
                            {Sjis("読む"), "read"},
                            {Sjis("。"), "."}});
}

TEST_F(TransrvServerTest, InterruptMakesThePendingResultInterrupted) {
    RegisterServers();
    int posted = 0;
    pa::AutomationBus::Instance().SetNoticeHandler([&](const pa::PostedMessage&) { ++posted; });
    auto ej = Connected(1);
    ASSERT_EQ(ej->SetClientWindow(1), 0);
    char text[2048];
    int32_t length = sizeof text;
    CorrespondenceArray phrases, results;
    ASSERT_EQ(
        ej->TranslateSimple(0, "This is a pen.", nullptr, &length, text, &phrases, &results, 32788),
        0);
    // Interrupting does not suppress the completion command: exactly one is still awaited below,
    // and afterwards the text and the record both report -3001.
    EXPECT_EQ(ej->Interrupt(), 0);
    ASSERT_TRUE(pa::AutomationBus::Instance().PumpNotices(10s, [&] { return posted == 1; }));
    length = sizeof text;
    EXPECT_EQ(ej->GetResult(&length, text), -3001);
    std::vector<uint8_t> record(64000);
    length = 64000;
    EXPECT_EQ(ej->GetInfo(&length, record.data(), nullptr, nullptr), -3001);
    // The next sentence translates again.
    EXPECT_EQ(Utf8(TranslateNow(*ej, "cat")), "猫");
}

TEST_F(TransrvServerTest, PhraseArraysOfMoreThan32EntriesTravelEmpty) {
    RegisterServers();
    auto ej = Connected(1);
    // 32 is the number of entries the array holds, so these two counts lie on either side of the
    // limit.
    for (int count : {32, 33}) {
        CorrespondenceArray phrases;
        // 33 entries do not fit the array type; the count alone says how many there are.
        phrases.count = static_cast<int16_t>(count);
        // std::min keeps the loop inside the 32 entries when the count says 33.
        for (int i = 0; i < std::min(count, 32); ++i)
            phrases.entries[i] = {static_cast<int16_t>(i), 1, 2};
        CorrespondenceArray results;
        // Neither expected answer is 5, so the count must have been written by the call: 32 marks
        // come back, or 0 when the phrases travelled empty.
        results.count = 5;
        char text[2048];
        int32_t length = sizeof text;
        ASSERT_EQ(ej->TranslateSimple(0, "cat", nullptr, &length, text, &phrases, &results, 0), 0);
        // The stand-in hands the phrase marks it received back as result marks.
        EXPECT_EQ(results.count, count == 32 ? 32 : 0) << count;
        if (count == 32) {
            EXPECT_EQ(results.entries[31].first, 31);
        }
    }
}

TEST_F(TransrvServerTest, CorrespondencesAlternativesAndLearning) {
    RegisterServers();
    auto ej = Connected(1);
    ASSERT_EQ(Utf8(TranslateNow(*ej, "This is a pen.")), "これですペン.");
    uint8_t record[44];
    int32_t length = 44;
    // "pen" starts at byte 10 of the source.
    int32_t word = ej->GetEquiv(0, 11, &length, record);
    // Offset 11 is the middle byte of "pen", which covers bytes 10 to 12, so a position inside a
    // word finds it too. Counted from 0, "pen" is word 3, after "This", "is" and "a".
    ASSERT_EQ(word, 3);
    // The 16-bit words are read in order: after the two ones come start 10 and length 3 in the
    // source, then start 8 and length 4 in the translation. In Shift-JIS これです takes 4 * 2 = 8
    // bytes and ペン takes 4.
    platform::ByteReader r(record, sizeof record);
    EXPECT_EQ(r.I16(), 1);
    EXPECT_EQ(r.I16(), 1);
    EXPECT_EQ(r.I16(), 10);
    EXPECT_EQ(r.I16(), 3);
    EXPECT_EQ(r.I16(), 8);  // after これ です and the article
    EXPECT_EQ(r.I16(), 4);
    length = 44;
    // Filled with another value so that the 44 zeros counted below must come from the call, which
    // clears the record even when it finds no word.
    std::memset(record, 0x55, sizeof record);
    EXPECT_EQ(ej->GetEquiv(0, 4, &length, record), -1012);  // the blank after "This"
    EXPECT_EQ(std::count(record, record + 44, 0), 44);

    char list[10240];
    length = sizeof list;
    ASSERT_EQ(ej->GetWordAlternatives(3, &length, list, 0), 2);
    // Each candidate after the id of its dictionary (no list was sent: "00").
    EXPECT_EQ(std::string(list, length), "00" + Sjis("ペン") + '\0' + "00" + Sjis("筆") + '\0');
    // Learning is switched on before the translation is changed. The choice then affects not only
    // the current sentence but also the later "a pen", until ResetLearning takes it back.
    ASSERT_EQ(ej->SetLearn(1), 0);
    EXPECT_EQ(ej->GetLearnState(), 1);
    // Word 3 is "pen", and candidate 1 is the second of the list above, 筆, as candidates also
    // count from 0.
    ASSERT_EQ(ej->ChangeWordTranslation(3, 1), 0);
    length = 2048;
    char text[2048];
    ASSERT_EQ(ej->GetTranInfo(&length, text), 0);
    EXPECT_EQ(Utf8(std::string(text, length)), "これです筆.");
    EXPECT_EQ(Utf8(TranslateNow(*ej, "a pen")), "筆");
    ASSERT_EQ(ej->ResetLearning("pen"), 0);
    EXPECT_EQ(Utf8(TranslateNow(*ej, "a pen")), "ペン");
}

TEST_F(TransrvServerTest, EntriesOutliveTheServer) {
    RegisterServers();
    // Entries go into the writable user dictionary of the client's list.
    const std::string dictionary = (dir_.path() / "mine").string();
    // The list ends in the dictionary's path. Both clients send the same list, so the second one
    // works on the file the first one wrote.
    const std::string list = "\tS01\tW0A" + dictionary;
    auto ej = Connected(1);
    // Naming the dictionary makes its file, so this has to come before the list that refers to it.
    ASSERT_EQ(ej->WriteDictName(dictionary.c_str(), "mine"), 0);
    ASSERT_EQ(ej->SetDictName(list.c_str(), 0), 0);
    const std::string lines = "cat (n,0) :" + Sjis("ねこちゃん") + "\r\n";
    // Starts at -1 so that the 0 expected below has to be written by the call.
    int32_t status = -1;
    ASSERT_EQ(ej->RegisterEntry("cat", reinterpret_cast<const uint8_t*>(lines.data()),
                                static_cast<int32_t>(lines.size()), &status),
              0);
    EXPECT_EQ(status, 0);
    uint32_t pid = ServerPid("TrnSrvEJ.Document.tq6");
    ej->Shutdown();
    ej.reset();
    // The name must be free before the next client is made. Otherwise that client could attach to
    // the old process, and the test would not show that the entry was read from disk.
    ASSERT_TRUE(pa::AutomationBus::Instance().PumpNotices(
        10s, [&] { return !pa::AutomationBus::Instance().NameHasOwner("TrnSrvEJ.Document.tq6"); }));
    auto again = Connected(1);
    EXPECT_NE(ServerPid("TrnSrvEJ.Document.tq6"), pid);
    ASSERT_EQ(again->SetDictName(list.c_str(), 0), 0);
    std::vector<uint8_t> entry(48000, 0);
    int32_t length = 48000;
    ASSERT_EQ(again->GetEntry("cat", &length, entry.data()), 0);
    // The entry comes back in the server's own form: the blank before the colon and the carriage
    // return that were sent are gone.
    EXPECT_EQ(Utf8(std::string(reinterpret_cast<char*>(entry.data()), static_cast<size_t>(length))),
              "cat (n,0):ねこちゃん\n");
    EXPECT_EQ(again->DeleteEntry("cat"), 0);
    length = 48000;
    EXPECT_EQ(again->GetEntry("cat", &length, entry.data()), -4016);
    EXPECT_EQ(length, 0);
    // Look-ups in all dictionaries still find the system dictionary's entry.
    length = 48000;
    EXPECT_EQ(again->BrowseDict("cat", &length, entry.data()), 0);
    EXPECT_NE(std::string(reinterpret_cast<char*>(entry.data()), length).find("/cat/"),
              std::string::npos);
}

TEST_F(TransrvServerTest, AKilledServerRaisesOnTheNextCallAndItsClientEndsQuietly) {
    RegisterServers();
    auto ej = Connected(1);
    uint32_t pid = ServerPid("TrnSrvEJ.Document.tq6");
    ASSERT_NE(pid, 0u);
    // SIGKILL cannot be caught, so the server ends without any chance to sign off.
    ASSERT_EQ(kill(static_cast<pid_t>(pid), SIGKILL), 0);
    ASSERT_TRUE(pa::AutomationBus::Instance().PumpNotices(
        10s, [&] { return !pa::AutomationBus::Instance().NameHasOwner("TrnSrvEJ.Document.tq6"); }));
    // The call raises an exception instead of returning a status. Ending the client must not raise
    // one, though its server is gone.
    EXPECT_THROW(ej->Lock(), pa::DispatchException);
    EXPECT_NO_THROW(ej.reset());
}

// Another program holds the engine's name before the engine: tq sends it nothing and
// says the engine could not be started.
TEST_F(TransrvServerTest, AProgramHoldingTheEnginesNameGetsNothing) {
    RegisterServers();
    // Takes the name before the client exists and logs the calls it receives to a file.
    tq_testing::TestServerProcess impostor("TrnSrvEJ.Document.tq6", dir_ / "calls.log");
    ASSERT_TRUE(impostor.started());
    Transrv client(1);
    EXPECT_FALSE(client.IsConnected());
    ASSERT_EQ(messages_->boxes.size(), 1u);
    EXPECT_EQ(Utf8(messages_->boxes[0].text), "翻訳エンジンの起動に失敗しました。");
    // Without a connection Init returns -1000 and, as the empty log below shows, nothing reaches
    // the process that holds the name.
    EXPECT_EQ(client.Init(Home("ej").c_str(), 60000), -1000);
    EXPECT_EQ(impostor.Calls(), "");
}

// A server that dies while a sentence is being translated: the completion command comes
// at once, and the outcome is the engine error -112 instead of a wait to the time-out.
TEST_F(TransrvServerTest, AServerDyingDuringATranslationEndsTheWaitWithTheEngineError) {
    // Here the helper program is registered for the prog id before it runs, unlike the impostor in
    // the test above, and the client does connect to it.
    ASSERT_TRUE(pa::RegisterLocalServer("Test.Silent.Engine", "{silent}",
                                        tq_testing::TestServerProcess::Program()));
    tq_testing::TestServerProcess server("Test.Silent.Engine", dir_ / "calls.log");
    ASSERT_TRUE(server.started());
    std::vector<pa::PostedMessage> notices;
    pa::AutomationBus::Instance().SetNoticeHandler(
        [&](const pa::PostedMessage& m) { notices.push_back(m); });
    Transrv client(1, 0, u"Test.Silent.Engine", "silent.srv");
    ASSERT_TRUE(client.IsConnected());
    ASSERT_EQ(client.Init(Home("ej").c_str(), 60000), 0);
    ASSERT_EQ(client.SetClientWindow(4711), 0);
    char text[2048];
    int32_t length = sizeof text;
    CorrespondenceArray phrases, results;
    ASSERT_EQ(client.TranslateSimple(0, "This is a pen.", nullptr, &length, text, &phrases,
                                     &results, 32788),
              0);
    // It never says the sentence is done.
    EXPECT_FALSE(
        pa::AutomationBus::Instance().PumpNotices(100ms, [&] { return !notices.empty(); }));

    server.Kill();
    // The server is dead and cannot post anything, so this command is raised on the client's side.
    // It carries the same window and command number as a normal completion, and the outcome is
    // known only from the result codes.
    ASSERT_TRUE(pa::AutomationBus::Instance().PumpNotices(10s, [&] { return !notices.empty(); }));
    EXPECT_EQ(notices[0].window, 4711);
    EXPECT_EQ(notices[0].wparam, 32788);
    length = sizeof text;
    // The text and the record both have to report the error, since a caller may ask for either one
    // after the command.
    EXPECT_EQ(client.GetResult(&length, text), -112);
    std::vector<uint8_t> record(64000);
    length = 64000;
    EXPECT_EQ(client.GetInfo(&length, record.data(), nullptr, nullptr), -112);
    // The handler refers to the local vector notices, so it is removed before that vector is
    // destroyed.
    pa::AutomationBus::Instance().SetNoticeHandler({});
}

TEST_F(TransrvServerTest, AnUnregisteredProgIdStartsTheProgramBelowTheInstallation) {
    // Nothing registered: the client starts the program itself, which registers.
    auto je = std::make_unique<Transrv>(0);
    EXPECT_TRUE(je->IsConnected());
    // The fixture sets the installation folder to the build tree, so the path starts at BinaryDir.
    // Direction 0 adds je/bin and the default file name for that direction.
    EXPECT_EQ(je->GetServerFile(), (tq_testing::BinaryDir() / "je/bin/tqje6.srv").string());
    EXPECT_TRUE(messages_->boxes.empty());
}

TEST_F(TransrvServerTest, AMissingProgramShowsTheModuleTextAndLeavesNoInterface) {
    // Neither the prog id nor the file exists, so the client finds no running server and no
    // program to start.
    Transrv client(1, 0, u"TrnSrvXX.Document.tq6", "nosuch.srv");
    EXPECT_FALSE(client.IsConnected());
    ASSERT_EQ(messages_->boxes.size(), 1u);
    EXPECT_EQ(Utf8(messages_->boxes[0].text), "翻訳エンジンモジュールが見つかりません。");
    std::string first = client.GetServerFile();
    EXPECT_EQ(first, (tq_testing::BinaryDir() / "ej/bin/nosuch.srv").string());
    // A second start uses the same path.
    EXPECT_EQ(client.StartServer(1), Transrv::kModuleMissing);
    // The path must not gain another ej/bin when the start is tried again on the same client.
    EXPECT_EQ(client.GetServerFile(), first);
}

// The module's file name is dropped, and its folder too if that is called bin in upper or lower
// case; then the direction's folder, bin and the server file are added. /opt/tq/BIN/tq with
// direction 0 gives /opt/tq/je/bin/tqej6.srv. The folder cabin merely ends in the same letters and
// has to stay, so the whole folder name must be compared.
TEST(TransrvPaths, TheServerLivesBelowTheInstallationFolder) {
    struct Case {
        const char* module;
        int direction;
        const char* expected;
    } cases[] = {
        {"/opt/tq/bin/tq", 1, "/opt/tq/ej/bin/tqej6.srv"},
        {"/opt/tq/BIN/tq", 0, "/opt/tq/je/bin/tqej6.srv"},
        {"/opt/tq/tools/tq", 1, "/opt/tq/tools/ej/bin/tqej6.srv"},
        {"/opt/tq/cabin/tq", 0, "/opt/tq/cabin/je/bin/tqej6.srv"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Transrv::ServerPathFor(c.module, c.direction, "tqej6.srv"),
                  std::filesystem::path(c.expected))
            << c.module;
}

}  // namespace
}  // namespace tq
