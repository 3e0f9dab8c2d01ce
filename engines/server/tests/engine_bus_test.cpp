// The stand-in servers of the build tree on a bus of the test's own, called by tq's
// client and by other programs on connections of their own.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/automation/automation_bus.h"
#include "platform/automation/testing/other_connection.h"
#include "platform/automation/wemblesvr_dispids.h"
#include "testing/engine_fixture.h"
#include "tq/core/transrv.h"

namespace engines {
namespace {

namespace pa = platform::automation;
using namespace std::chrono_literals;
using Args = std::vector<pa::DispArg>;
using enum pa::WemblesvrDispid;

constexpr const char* kEJ = "TrnSrvEJ.Document.tq6";

class EngineBusTest : public tq_testing::EngineFixture {
  protected:
    void SetUp() override {
        RegisterServers();
        client_ = std::make_unique<tq::Transrv>(1);
        ASSERT_TRUE(client_->IsConnected());
        ASSERT_EQ(client_->Init(Home("ej").c_str(), 60000), 0);
    }
    bool ServerRuns() { return pa::AutomationBus::Instance().NameHasOwner(kEJ); }

    std::unique_ptr<tq::Transrv> client_;
};

TEST_F(EngineBusTest, AnotherConnectionCannotUseOrEndAClientsContext) {
    const int32_t id = client_->GetClientId();
    ASSERT_GE(client_->Lock(), 0);
    tq_testing::OtherConnection other;
    for (int32_t dispid : {kUnlock, kEnd, kShutdown, kLock}) {
        Args args = {pa::I4(id)};
        EXPECT_EQ(other.Invoke(kEJ, dispid, args), -1011) << dispid;
    }
    Args entry = {pa::I4(id), pa::Bstr(pa::BstrFromUtf16(u"cat")), pa::Bstr({1, 2}), pa::I4(0)};
    EXPECT_EQ(other.Invoke(kEJ, kRegisterEntry, entry), -1011);
    ASSERT_TRUE(ServerRuns());

    // Its own context is served; its Shutdown ends only that one.
    Args init = {pa::Bstr(pa::BstrFromUtf16(u"/tmp/")), pa::I4(1000), pa::I4(0)};
    ASSERT_EQ(other.Invoke(kEJ, kInit, init), 0);
    const int32_t mine = std::get<int32_t>(init[2]);
    Args lock = {pa::I4(mine)};
    EXPECT_EQ(other.Invoke(kEJ, kLock, lock), -104);  // the client's reservation holds
    Args shutdown = {pa::I4(mine)};
    EXPECT_EQ(other.Invoke(kEJ, kShutdown, shutdown), 0);
    EXPECT_TRUE(ServerRuns());
    EXPECT_GE(client_->Unlock(), 0);
    char text[64];
    int32_t length = sizeof text;
    tq::CorrespondenceArray phrases, results;
    EXPECT_EQ(client_->TranslateSimple(0, "cat", nullptr, &length, text, &phrases, &results, 0), 0);

    // The last client's Shutdown ends the server.
    EXPECT_EQ(client_->Shutdown(), 0);
    EXPECT_TRUE(pa::AutomationBus::Instance().PumpNotices(10s, [&] { return !ServerRuns(); }));
}

}  // namespace
}  // namespace engines
