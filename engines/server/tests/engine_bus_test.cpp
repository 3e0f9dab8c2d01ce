// The stand-in servers of the build tree on a bus of the test's own, called by tq's
// client and by other programs on connections of their own.
#include <gio/gio.h>
#include <signal.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/automation/automation_bus.h"
#include "platform/automation/direct_channel.h"
#include "platform/automation/dispatch_types.h"
#include "platform/automation/peer_socket.h"
#include "platform/automation/server_process.h"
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

// A server with a runtime folder of the test's own: its log and its address are the
// test's alone.
class EngineLimitTest : public EngineBusTest {
  protected:
    EngineLimitTest() {
        std::filesystem::create_directories(runtime_);
        std::filesystem::permissions(runtime_, std::filesystem::perms::owner_all);
    }
    static size_t OpenDescriptors(pid_t pid) {
        std::error_code ec;
        const std::filesystem::directory_iterator fds("/proc/" + std::to_string(pid) + "/fd", ec);
        return ec ? 0 : static_cast<size_t>(std::distance(fds, std::filesystem::directory_iterator()));
    }
    // The socket of the server's direct address, as it offers it on the bus.
    static std::string DirectSocket(const char* progId) {
        GVariant* reply = g_dbus_connection_call_sync(pa::AutomationBus::Instance().Connection(), progId,
                                                      pa::kObjectPath, pa::kInterface, "PeerAddress", nullptr,
                                                      G_VARIANT_TYPE("(ss)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
        if (!reply) return {};
        const char *address = nullptr, *ticket = nullptr;
        g_variant_get(reply, "(&s&s)", &address, &ticket);
        const std::string path = pa::PeerSocketPath(address ? address : "").value_or("");
        g_variant_unref(reply);
        return path;
    }

    std::filesystem::path runtime_ = dir_.path() / "runtime";
    tq_testing::ScopedEnv runtimeEnv_{"XDG_RUNTIME_DIR", runtime_.string()};
};

// At its descriptor limit the server tells a new client at once that it cannot take it
// (a client's connect is bounded besides), notes the refusals in its log without
// writing each again, and takes clients again once others have gone.
TEST_F(EngineLimitTest, AtItsDescriptorLimitTheServerRefusesNewClientsAndKeepsItsLogSmall) {
    const pid_t pid = static_cast<pid_t>(pa::AutomationBus::Instance().OwnerPid(kEJ));
    ASSERT_GT(pid, 0);
    const std::string socket = DirectSocket(kEJ);
    ASSERT_FALSE(socket.empty());
    rlimit was{};
    ASSERT_EQ(prlimit(pid, RLIMIT_NOFILE, nullptr, &was), 0);
    const rlimit low{OpenDescriptors(pid) + 64, was.rlim_max};
    ASSERT_EQ(prlimit(pid, RLIMIT_NOFILE, &low, nullptr), 0);

    std::vector<std::unique_ptr<pa::DirectChannel>> held;
    std::string why;
    for (int i = 0; i < 100 && why.empty(); ++i) {
        if (auto channel = pa::DirectChannel::Open(socket, 5s, &why)) held.push_back(std::move(channel));
    }
    EXPECT_FALSE(held.empty());
    EXPECT_NE(why.find("cannot take another client"), std::string::npos) << why;
    const auto began = std::chrono::steady_clock::now();
    // A descriptor the server held for a moment when the limit was set (its start-up's
    // files, say) may come free and take one more client: it is held like the others.
    constexpr int kRefused = 300;
    int taken = 0;
    for (int i = 0; i < kRefused; ++i) {
        if (auto channel = pa::DirectChannel::Open(socket, 5s)) {
            held.push_back(std::move(channel));
            ++taken;
        }
    }
    EXPECT_LE(taken, 4);
    EXPECT_LT(std::chrono::steady_clock::now() - began, 60s);

    // The clients' descriptors come back as they go.
    held.clear();
    std::unique_ptr<pa::DirectChannel> again;
    for (const auto until = std::chrono::steady_clock::now() + 10s; !again && std::chrono::steady_clock::now() < until;) {
        again = pa::DirectChannel::Open(socket, 5s);
        if (!again) std::this_thread::sleep_for(10ms);
    }
    EXPECT_TRUE(again);
    again.reset();
    ASSERT_EQ(prlimit(pid, RLIMIT_NOFILE, &was, nullptr), 0);

    // The log holds each refusal once with its count, written as the server ends.
    EXPECT_EQ(client_->Shutdown(), 0);
    for (const auto until = std::chrono::steady_clock::now() + 10s; kill(pid, 0) == 0 && std::chrono::steady_clock::now() < until;)
        std::this_thread::sleep_for(10ms);
    ASSERT_NE(kill(pid, 0), 0);
    std::ifstream in(runtime_ / "tqej6.srv.log", std::ios::binary);
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_LT(log.size(), 1u << 20);
    EXPECT_NE(log.find("direct connection was refused: Too many open files"), std::string::npos) << log;
    EXPECT_NE(log.find("more times)"), std::string::npos) << log;
    EXPECT_LT(std::count(log.begin(), log.end(), '\n'), kRefused / 2) << log;
}

}  // namespace
}  // namespace engines
