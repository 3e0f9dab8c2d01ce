// The host as the browser drives it: over pipes, with the shipped client library and the
// stand-in engine servers on a session bus of the test's own. The test plays the
// extension: it answers the host's questions about the page and reads what the host
// writes back.
#include <gtest/gtest.h>

#include <signal.h>

#include <fstream>
#include <sstream>
#include <functional>
#include <thread>

#include "host_process.h"
#include "ieoltrex/registry_settings.h"
#include "ieoltrex/satellite_strings.h"
#include "platform/automation/automation_bus.h"
#include "platform/automation/testing/private_bus.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "platform/testing/temp_dir.h"
#include "testing/engine_registration.h"
#include "testing/private_settings.h"

namespace {

using nlohmann::json;
using platform::RegRoot;

constexpr char kEnglishToJapanese[] = "TrnSrvEJ.Document.tq6";
constexpr char kJapaneseToEnglish[] = "TrnSrvJE.Document.tq6";

// The host program on a hive of the test's own, spoken to as the extension speaks.
class HostFixture : public ::testing::Test {
  protected:
    ~HostFixture() override { host_.reset(); }

    // The client library and its front as the add-in's registration leaves them.
    static void RegisterAddin() {
        auto& hive = platform::Registry::Default();
        const auto bin = tq_testing::BinaryDir() / "bin";
        hive.SetString(RegRoot::ClassesRoot, "TypeLib\\{89572223-B652-46DD-AD80-2843463D6A7E}\\1.0\\0\\win32", "",
                       (bin / "libParlink2.so").string());
        hive.CreateKey(RegRoot::LocalMachine, "Software\\Orvanta\\Parlink2\\Wemble");
    }
    void StartHost() {
        host_ = std::make_unique<ieoltrex_testing::HostProcess>((tq_testing::BinaryDir() / "bin/ieoltrex-host").string());
        ASSERT_TRUE(host_->started());
    }
    static std::string Text(uint32_t id) {
        return ieoltrex::CIEOSatellite(tq_testing::SourceDir() / "ieoltrex" / "data", 1041).Find(id).value_or("?");
    }

    // Answers the host's questions about the page until it sends a message of `type`;
    // `served` runs once the page's document has gone out.
    std::optional<json> ServePageUntil(const std::string& type, const json& page,
                                       const std::function<void()>& served = {}) {
        while (std::optional<json> m = host_->Receive()) {
            const std::string t = m->value("type", "");
            if (t == type) return m;
            if (t == "request") {
                json reply = {{"type", "reply"}, {"re", (*m)["id"]}};
                if ((*m)["what"] == "document") reply["document"] = page;
                if ((*m)["what"] == "location") reply["url"] = page["url"];
                if ((*m)["what"] == "language") reply["language"] = pageLanguage_;
                if (replyText_) {
                    host_->SendInParts(replyText_(reply.dump()), 4096);
                } else {
                    host_->Send(reply);
                }
                if ((*m)["what"] == "document" && served) served();
                continue;
            }
            host_->seen.push_back(*m);
        }
        return std::nullopt;
    }
    std::vector<json> Seen(const std::string& type) const {
        std::vector<json> out;
        for (const json& m : host_->seen) {
            if (m.value("type", "") == type) out.push_back(m);
        }
        return out;
    }
    // The texts of the message boxes the host sent.
    std::vector<std::string> Messages() const {
        std::vector<std::string> out;
        for (const json& m : Seen("message")) out.push_back(m["text"]);
        return out;
    }
    static std::string ButtonState(const json& bar, int id) {
        for (const json& b : bar["buttons"]) {
            if (b["id"] == id) return b["state"];
        }
        return "";
    }
    static std::string EngineText(const json& bar, const std::string& engineId) {
        for (const json& item : bar["engine"]["items"]) {
            if (item["value"] == engineId) return item["text"];
        }
        return "";
    }

    tq_testing::PrivateSettings settings_;
    tq_testing::PrivateBus bus_;
    std::unique_ptr<ieoltrex_testing::HostProcess> host_;
    json pageLanguage_ = {{"lang", "en"}, {"japanese", 0}, {"latin", 40}};
    // When set, replies go as the extension's script sends long ones: this text in parts.
    std::function<std::string(std::string)> replyText_;
};

// Everything registered, the add-in set to translate in place with the English-to-Japanese
// engine.
class HostProgramTest : public HostFixture {
  protected:
    HostProgramTest() {
        tq_testing::PrivateSettings::RegisterEngineServers();
        RegisterAddin();
        ieoltrex::CIEORegistrySettings().SetString("DisplayWindow", "main");
        ieoltrex::CIEORegistrySettings().SetString("EngineId", kEnglishToJapanese);
        StartHost();
    }
};

// A fresh hive: neither the add-in nor the engines registered.
class UnregisteredHostTest : public HostFixture {
  protected:
    UnregisteredHostTest() {
        ieoltrex::CIEORegistrySettings().SetString("DisplayWindow", "main");
        StartHost();
    }
    // The engines registered too: the same host's bar asks for nothing and offers 訳.
    void RegisterTheEnginesAndSeeTheBarOfferTranslation();
};

json Page(const std::string& body) {
    return {{"url", "http://127.0.0.1/page.html"},
            {"title", "A pen"},
            {"bodyTag", "BODY"},
            {"html", "<body>" + body + "</body>"},
            {"frames", json::array()}};
}

void UnregisteredHostTest::RegisterTheEnginesAndSeeTheBarOfferTranslation() {
    tq_testing::PrivateSettings::RegisterEngineServers();
    host_->Send({{"type", "bar"}});
    std::optional<json> bar = ServePageUntil("bar", Page(""));
    ASSERT_TRUE(bar);
    EXPECT_EQ((*bar)["notice"], "");
    EXPECT_EQ(ButtonState(*bar, 10001), "enabled");
}

TEST_F(HostProgramTest, BarListsTheEnginesAndTranslateWritesThePageBack) {
    ASSERT_TRUE(host_->started());
    host_->Send({{"type", "bar"}});
    std::optional<json> bar = host_->ReceiveUntil("bar");
    ASSERT_TRUE(bar);
    EXPECT_FALSE((*bar)["engine"]["items"].empty()) << bar->dump();
    EXPECT_EQ((*bar)["style"]["items"].size(), 2u);
    EXPECT_EQ(platform::Registry::Default().QueryString(RegRoot::CurrentUser, ieoltrex::kSettingsKey, "Implementation"),
              "Wemble");

    // Cleared here: choosing the engine by its shown text below stores it again.
    ieoltrex::CIEORegistrySettings().SetString("EngineId", "");
    std::string ej;
    for (const json& item : (*bar)["engine"]["items"]) {
        if (item["value"] == kEnglishToJapanese) ej = item["text"];
    }
    ASSERT_FALSE(ej.empty()) << bar->dump();
    host_->Send({{"type", "select"}, {"combo", "engine"}, {"text", ej}});
    ASSERT_TRUE(host_->ReceiveUntil("bar"));
    EXPECT_EQ(platform::Registry::Default().QueryString(RegRoot::CurrentUser, ieoltrex::kSettingsKey, "EngineId"),
              kEnglishToJapanese);

    host_->Send({{"type", "command"}, {"id", 10001}});
    ASSERT_TRUE(ServePageUntil("bar", Page("<p>This is a pen.</p>")));
    const std::vector<json> bodies = Seen("set-body");
    ASSERT_EQ(bodies.size(), 1u) << (host_->seen.empty() ? "" : host_->seen.back().dump());
    EXPECT_NE(bodies[0]["html"].get<std::string>().find("ペン"), std::string::npos) << bodies[0].dump();
    EXPECT_NE(bodies[0]["html"].get<std::string>().find("OVHTML_TXN"), std::string::npos);
    ASSERT_EQ(Seen("set-title").size(), 1u);
    EXPECT_NE(Seen("set-title")[0]["title"].get<std::string>().find("ペン"), std::string::npos);
    ASSERT_EQ(Seen("set-css").size(), 1u);
    EXPECT_EQ(Seen("set-css")[0]["css"], ieoltrex::CIEORegistrySettings().BuildTranslationCss());
    EXPECT_TRUE(Seen("message").empty()) << Seen("message")[0].dump();

    host_->Close();
    EXPECT_EQ(host_->WaitExit(std::chrono::seconds(30)), 0);
}

TEST_F(HostProgramTest, PageOverTheBrowsersLimitComesBackInParts) {
    // What is tested is the way back, not the engine: the Japanese-to-English engine
    // passes English through quickly. Its one Japanese sentence makes the page one it
    // translates.
    ieoltrex::CIEORegistrySettings().SetString("EngineId", kJapaneseToEnglish);
    host_ = std::make_unique<ieoltrex_testing::HostProcess>((tq_testing::BinaryDir() / "bin/ieoltrex-host").string());
    std::string body;
    while (body.size() < 700 * 1024) body += "<p>This is a pen. The big cat reads a book.</p>\n";
    body += "<p>猫は本を読む。</p>";
    host_->Send({{"type", "command"}, {"id", 10001}});
    ASSERT_TRUE(ServePageUntil("bar", Page(body)));
    const std::vector<json> bodies = Seen("set-body");
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_GT(bodies[0]["html"].get<std::string>().size(), ieoltrex::kMaxOutgoingMessage);
    EXPECT_GT(host_->partsSeen, 1);
    EXPECT_LE(host_->lastFrameSize, ieoltrex::kMaxOutgoingMessage);
}

TEST_F(HostProgramTest, TranslateUrlLoadsTheWebPageAndRefusesOthers) {
    host_->Send({{"type", "event"}, {"event", "before-navigate"}, {"frameId", 0},
                 {"url", "http://eid=EJ,style=both/?javascript:alert(1)"}});
    host_->Send({{"type", "event"}, {"event", "before-navigate"}, {"frameId", 0},
                 {"url", "http://eid=TrnSrvEJ.Document.tq6,style=xlatn/?http://127.0.0.1/page.html"}});
    std::optional<json> navigate = host_->ReceiveUntil("navigate");
    ASSERT_TRUE(navigate);
    EXPECT_EQ((*navigate)["url"], "http://127.0.0.1/page.html");
    EXPECT_EQ((*navigate)["newWindow"], false);
    host_->Send({{"type", "event"}, {"event", "navigate-complete"}, {"frameId", 0}});
    host_->Send({{"type", "event"}, {"event", "document-complete"}, {"frameId", 0}});
    std::optional<json> body = ServePageUntil("set-body", Page("<p>This is a pen. See <a href=\"next.html\">it</a>.</p>"));
    ASSERT_TRUE(body);
    const std::string html = (*body)["html"];
    EXPECT_NE(html.find("ペン"), std::string::npos) << html;
    // Following a link translates the next page too.
    EXPECT_NE(html.find("href=\"http://eid=TrnSrvEJ.Document.tq6,style=xlatn/?http://127.0.0.1/next.html\""),
              std::string::npos) << html;
    EXPECT_TRUE(Seen("navigate").empty());  // the javascript: one led nowhere, and said why
    EXPECT_EQ(Messages(), std::vector<std::string>{Text(20034)});
}

TEST_F(UnregisteredHostTest, BarSaysWhatIsMissingAndOffersOnlyWhatItCanDo) {
    host_->Send({{"type", "bar"}});
    std::optional<json> bar = host_->ReceiveUntil("bar");
    ASSERT_TRUE(bar) << "the host ended";
    EXPECT_EQ((*bar)["notice"], Text(20032));
    EXPECT_EQ(ButtonState(*bar, 10001), "disabled");
    EXPECT_EQ(ButtonState(*bar, 10005), "hidden");
    EXPECT_TRUE((*bar)["engine"]["items"].empty());
    host_->Send({{"type", "command"}, {"id", 10001}});
    ASSERT_TRUE(host_->ReceiveUntil("bar"));
    EXPECT_EQ(Messages(), std::vector<std::string>{Text(20032)});
    // The client library registered, its engines not.
    RegisterAddin();
    host_->Send({{"type", "bar"}});
    bar = host_->ReceiveUntil("bar");
    ASSERT_TRUE(bar);
    EXPECT_EQ((*bar)["notice"], Text(20033));
    EXPECT_EQ(ButtonState(*bar, 10001), "disabled");
    // Everything registered: the same host translates.
    ASSERT_NO_FATAL_FAILURE(RegisterTheEnginesAndSeeTheBarOfferTranslation());
    host_->Send({{"type", "command"}, {"id", 10001}});
    ASSERT_TRUE(ServePageUntil("bar", Page("<p>This is a pen.</p>")));
    ASSERT_EQ(Seen("set-body").size(), 1u);
    EXPECT_NE(Seen("set-body")[0]["html"].get<std::string>().find("ペン"), std::string::npos);
}

// The host program's own registration, as the install script runs it: afterwards the bar
// finds the client library and asks only for the engines; unregistering takes the
// add-in's keys back out.
TEST_F(UnregisteredHostTest, RegisterSwitchLeavesWhatTheBarNeeds) {
    const std::string program = (tq_testing::BinaryDir() / "bin/ieoltrex-host").string();
    auto run = [&](const char* option) {
        platform::SpawnResult started = platform::SpawnProcess({program, option});
        EXPECT_TRUE(started.ok()) << started.error;
        platform::WaitResult end = platform::WaitProcess(started.pid, std::chrono::seconds(30));
        return end.status == platform::WaitStatus::Exited ? end.code : -1;
    };
    ASSERT_EQ(run("--register"), 0);
    auto& hive = platform::Registry::Default();
    const std::string clsid = "CLSID\\{36FFE651-5910-4AE4-B25D-29F17EC00BA9}";
    const std::string server = hive.QueryString(RegRoot::ClassesRoot, clsid + "\\InprocServer32", "").value_or("");
    std::error_code noFile;
    EXPECT_TRUE(std::filesystem::equivalent(server, program, noFile)) << server;
    EXPECT_EQ(hive.QueryString(RegRoot::ClassesRoot, "IEOltrex.IEOBand\\CurVer", "").value_or(""),
              "IEOltrex.IEOBand.1");
    EXPECT_TRUE(hive.KeyExists(RegRoot::LocalMachine, "Software\\Orvanta\\Parlink2\\Wemble"));

    host_->Send({{"type", "bar"}});
    std::optional<json> bar = host_->ReceiveUntil("bar");
    ASSERT_TRUE(bar) << "the host ended";
    EXPECT_EQ((*bar)["notice"], Text(20033)) << "the client library was not found";
    ASSERT_NO_FATAL_FAILURE(RegisterTheEnginesAndSeeTheBarOfferTranslation());

    ASSERT_EQ(run("--unregister"), 0);
    EXPECT_FALSE(hive.KeyExists(RegRoot::ClassesRoot, clsid));
    EXPECT_FALSE(hive.KeyExists(RegRoot::ClassesRoot, "IEOltrex.IEOBand"));
}

// Until the user chooses an engine, the bar offers the one for the page's language.
TEST_F(HostProgramTest, EngineOfThePagesLanguageUntilOneIsChosen) {
    platform::Registry::Default().DeleteValue(RegRoot::CurrentUser, ieoltrex::kSettingsKey, "EngineId");
    struct Case {
        json language;
        const char* engine;
    };
    const Case cases[] = {
        {{{"lang", ""}, {"japanese", 0}, {"latin", 300}}, kEnglishToJapanese},
        {{{"lang", "en-US"}, {"japanese", 500}, {"latin", 0}}, kEnglishToJapanese},
        {{{"lang", ""}, {"japanese", 120}, {"latin", 30}}, kJapaneseToEnglish},
        {{{"lang", "ja"}, {"japanese", 0}, {"latin", 300}}, kJapaneseToEnglish},
        {{{"lang", "de"}, {"japanese", 0}, {"latin", 300}}, kEnglishToJapanese},  // no such engine
        {json::object(), kEnglishToJapanese},                                      // nothing known
    };
    std::optional<json> bar;
    for (const Case& c : cases) {
        pageLanguage_ = c.language;
        host_->Send({{"type", "bar"}});
        bar = ServePageUntil("bar", Page(""));
        ASSERT_TRUE(bar);
        EXPECT_EQ((*bar)["engine"]["selected"], EngineText(*bar, c.engine)) << c.language.dump();
    }
    // A choice of the user's stands, whatever the page.
    host_->Send({{"type", "select"}, {"combo", "engine"}, {"text", EngineText(*bar, kJapaneseToEnglish)}});
    ASSERT_TRUE(ServePageUntil("bar", Page("")));
    pageLanguage_ = {{"lang", "en"}};
    host_->Send({{"type", "bar"}});
    bar = ServePageUntil("bar", Page(""));
    ASSERT_TRUE(bar);
    EXPECT_EQ((*bar)["engine"]["selected"], EngineText(*bar, kJapaneseToEnglish));
}

// The Japanese-to-English engine on an English page gives it back as it was: the page is
// not written over with its own text, and the user is told.
TEST_F(HostProgramTest, EngineThatGivesThePageBackAsItWasSaysSo) {
    ieoltrex::CIEORegistrySettings().SetString("EngineId", kJapaneseToEnglish);
    host_->Send({{"type", "command"}, {"id", 10001}});
    ASSERT_TRUE(ServePageUntil("bar", Page("<p>This is a pen. The big cat reads a book.</p>")));
    EXPECT_TRUE(Seen("set-body").empty()) << Seen("set-body")[0].dump();
    EXPECT_EQ(Messages(), std::vector<std::string>{Text(20031)});
}

// The CPU time a process has used, in clock ticks; -1 when it cannot be read.
long CpuTicks(uint32_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), {});
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    long utime = -1, stime = -1;
    for (int i = 3; fields >> field; ++i) {
        if (i == 14) utime = std::stol(field);
        if (i == 15) {
            stime = std::stol(field);
            break;
        }
    }
    return utime < 0 || stime < 0 ? -1 : utime + stime;
}

// The English-to-Japanese server killed while it translates a long page: the page ends
// with the server's message, the sentences translated before stay, and none after is
// passed off as a translation.
TEST_F(HostProgramTest, KilledEngineEndsThePageWithTheServersMessage) {
    const int sentences = 4000;
    std::string body;
    for (int i = 0; i < sentences; ++i) body += "<p>The big cat reads a book number " + std::to_string(i) + ".</p>\n";
    host_->Send({{"type", "command"}, {"id", 10001}});
    ASSERT_TRUE(ServePageUntil("bar", Page(body), [] {
        auto& bus = platform::automation::AutomationBus::Instance();
        const uint32_t pid = bus.OwnerPid(kEnglishToJapanese);
        ASSERT_NE(pid, 0u);
        // Killed once it has worked a little on the page.
        const long start = CpuTicks(pid);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (CpuTicks(pid) < start + 20 && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ASSERT_EQ(kill(static_cast<pid_t>(pid), SIGKILL), 0);
    }));
    EXPECT_EQ(Messages(), std::vector<std::string>{Text(20010)});
    ASSERT_EQ(Seen("set-body").size(), 1u);
    const std::string html = Seen("set-body")[0]["html"];
    size_t spans = 0;
    for (size_t at = html.find("class=\"OVHTML_TXN\""); at != std::string::npos;
         at = html.find("class=\"OVHTML_TXN\"", at + 1)) {
        ++spans;
    }
    EXPECT_GT(spans, 0u);
    EXPECT_LT(spans, static_cast<size_t>(sentences));
    EXPECT_NE(html.find("猫"), std::string::npos);
    // The last sentence stands as the page has it, outside any translation.
    const std::string last = "<p>The big cat reads a book number " + std::to_string(sentences - 1) + ".</p>";
    EXPECT_NE(html.find(last), std::string::npos);
}

// The engine servers' programs missing: the user is told the server could not be reached,
// not to choose another engine. With the programs back, the same tab translates.
TEST_F(HostProgramTest, ServerProgramsMissingThenBack) {
    tq_testing::TempDir empty;
    std::filesystem::create_directories(empty.path() / "ej" / "bin");
    std::filesystem::create_directories(empty.path() / "je" / "bin");
    ASSERT_TRUE(tq_testing::RegisterEngineServers(empty.path()));
    host_->Send({{"type", "bar"}});
    std::optional<json> bar = ServePageUntil("bar", Page(""));
    ASSERT_TRUE(bar);
    ASSERT_FALSE(EngineText(*bar, kEnglishToJapanese).empty()) << bar->dump();
    host_->Send({{"type", "command"}, {"id", 10001}});
    ASSERT_TRUE(ServePageUntil("bar", Page("<p>This is a pen.</p>")));
    EXPECT_EQ(Messages(), std::vector<std::string>{Text(20010)});
    EXPECT_TRUE(Seen("set-body").empty());

    host_->seen.clear();
    tq_testing::PrivateSettings::RegisterEngineServers();
    host_->Send({{"type", "command"}, {"id", 10001}});
    ASSERT_TRUE(ServePageUntil("bar", Page("<p>This is a pen.</p>")));
    EXPECT_TRUE(Messages().empty()) << Messages()[0];
    ASSERT_EQ(Seen("set-body").size(), 1u);
    EXPECT_NE(Seen("set-body")[0]["html"].get<std::string>().find("ペン"), std::string::npos);
}

// A page whose script left half a surrogate pair in its text: the extension's script
// writes it as an escape no JSON reader takes. The page's document still arrives, joined
// from its parts, and is translated.
TEST_F(HostProgramTest, DocumentInPartsWithHalfASurrogatePairArrives) {
    replyText_ = [](std::string text) {
        const size_t at = text.find("@@");
        return at == std::string::npos ? text : text.replace(at, 2, "\\ud83d");
    };
    host_->Send({{"type", "command"}, {"id", 10001}});
    ASSERT_TRUE(ServePageUntil("bar", Page("<p>This is a pen.@@</p>")));
    ASSERT_EQ(Seen("set-body").size(), 1u) << (Messages().empty() ? "" : Messages()[0]);
    const std::string html = Seen("set-body")[0]["html"];
    EXPECT_NE(html.find("ペン"), std::string::npos) << html;
}

// A choice the bar never offered is no choice: nothing of it is stored or sent back.
TEST_F(HostProgramTest, ComboTextThatMatchesNoItemIsRefused) {
    host_->Send({{"type", "bar"}});
    std::optional<json> before = ServePageUntil("bar", Page(""));
    ASSERT_TRUE(before);
    host_->Send({{"type", "select"}, {"combo", "engine"}, {"text", std::string(4 << 20, 'x')}});
    host_->Send({{"type", "select"}, {"combo", "style"}, {"text", "nothing"}});
    std::optional<json> after = ServePageUntil("bar", Page(""));
    ASSERT_TRUE(after);
    after = ServePageUntil("bar", Page(""));
    ASSERT_TRUE(after);
    EXPECT_EQ((*after)["engine"]["selected"], (*before)["engine"]["selected"]);
    EXPECT_EQ((*after)["style"]["selected"], (*before)["style"]["selected"]);
    EXPECT_LT(host_->lastFrameSize, size_t{64} << 10);
    EXPECT_EQ(platform::Registry::Default().QueryString(RegRoot::CurrentUser, ieoltrex::kSettingsKey, "EngineId"),
              kEnglishToJapanese);
}

}  // namespace
