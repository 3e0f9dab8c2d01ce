// The host as the browser drives it: over pipes, with the shipped client library and the
// stand-in engine servers on a session bus of the test's own. The test plays the
// extension: it answers the host's questions about the page and reads what the host
// writes back.
#include <gtest/gtest.h>

#include "host_process.h"
#include "ieoltrex/registry_settings.h"
#include "platform/automation/testing/private_bus.h"
#include "platform/registry.h"
#include "tq/core/testing/private_settings.h"

namespace {

using nlohmann::json;
using platform::RegRoot;

constexpr char kEnglishToJapanese[] = "TrnSrvEJ.Document.tq6";

class HostProgramTest : public ::testing::Test {
  protected:
    HostProgramTest() {
        tq_testing::PrivateSettings::RegisterEngineServers();
        auto& hive = platform::Registry::Default();
        const auto bin = tq_testing::BinaryDir() / "bin";
        hive.SetString(RegRoot::ClassesRoot, "TypeLib\\{89572223-B652-46DD-AD80-2843463D6A7E}\\1.0\\0\\win32", "",
                       (bin / "libParlink2.so").string());
        hive.CreateKey(RegRoot::LocalMachine, "Software\\Orvanta\\Parlink2\\Wemble");
        ieoltrex::CIEORegistrySettings().SetString("DisplayWindow", "main");
        ieoltrex::CIEORegistrySettings().SetString("EngineId", kEnglishToJapanese);
        host_ = std::make_unique<ieoltrex_testing::HostProcess>((bin / "ieoltrex-host").string());
    }
    ~HostProgramTest() override { host_.reset(); }

    // Answers the host's questions about the page until it sends a message of `type`.
    std::optional<json> ServePageUntil(const std::string& type, const json& page) {
        while (std::optional<json> m = host_->Receive()) {
            const std::string t = m->value("type", "");
            if (t == type) return m;
            if (t == "request") {
                json reply = {{"type", "reply"}, {"re", (*m)["id"]}};
                if ((*m)["what"] == "document") reply["document"] = page;
                if ((*m)["what"] == "location") reply["url"] = page["url"];
                host_->Send(reply);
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

    tq_testing::PrivateSettings settings_;
    tq_testing::PrivateBus bus_;
    std::unique_ptr<ieoltrex_testing::HostProcess> host_;
};

json Page(const std::string& body) {
    return {{"url", "http://127.0.0.1/page.html"},
            {"title", "A pen"},
            {"bodyTag", "BODY"},
            {"html", "<body>" + body + "</body>"},
            {"frames", json::array()}};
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
    // passes English through quickly.
    ieoltrex::CIEORegistrySettings().SetString("EngineId", "TrnSrvJE.Document.tq6");
    host_ = std::make_unique<ieoltrex_testing::HostProcess>((tq_testing::BinaryDir() / "bin/ieoltrex-host").string());
    std::string body;
    while (body.size() < 700 * 1024) body += "<p>This is a pen. The big cat reads a book.</p>\n";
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
    std::optional<json> body = ServePageUntil("set-body", Page("<p>This is a pen.</p>"));
    ASSERT_TRUE(body);
    EXPECT_NE((*body)["html"].get<std::string>().find("ペン"), std::string::npos) << body->dump();
    EXPECT_TRUE(Seen("navigate").empty());  // the javascript: one led nowhere
}

}  // namespace
