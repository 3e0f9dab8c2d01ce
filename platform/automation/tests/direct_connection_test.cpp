// Calls that go straight to the server over its private address, on a real bus.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "platform/automation/automation_bus.h"
#include "platform/automation/class_registry.h"
#include "platform/automation/dispatch_driver.h"
#include "platform/automation/dispatch_server.h"
#include "platform/automation/peer_socket.h"
#include "platform/automation/testing/private_bus.h"
#include "platform/automation/testing/registered_here.h"
#include "platform/automation/testing/test_server_process.h"
#include "platform/testing/private_hive.h"

namespace pa = platform::automation;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// DISPID 1 doubles its argument; DISPID 2 posts WM_COMMAND to the caller's bus name and
// answers how many calls that bus name has made; DISPID 5 waits until released; DISPID 6
// answers 4 MiB of counted bytes in its argument. Every call notes the thread it ran on
// and how many calls ran at once.
class DirectConnectionTest : public ::testing::Test {
  protected:
    DirectConnectionTest()
        : registered_(tq_testing::RegisterThisProgram("Test.Direct.Object")),
          server_("Test.Direct.Object",
                  [this](const pa::CallInfo& call, int32_t dispid, std::vector<pa::DispArg>& args) {
                      const int inside = ++inside_;
                      mostAtOnce_ = std::max(mostAtOnce_.load(), inside);
                      struct Out {
                          std::atomic<int>& inside;
                          ~Out() { --inside; }
                      } out{inside_};
                      senders_.push_back(call.sender);
                      threads_.push_back(std::this_thread::get_id());
                      if (dispid == 1) {
                          // Long enough for a call beside it to show.
                          for (int i = 0; i < 20; ++i) std::this_thread::yield();
                          return std::get<int32_t>(args[0]) * 2;
                      }
                      if (dispid == 2) {
                          server_.PostMessage(call.sender, {5, pa::kWmCommand, 77, 0});
                          return 0;
                      }
                      if (dispid == 5) release_.get_future().wait();
                      if (dispid == 6) {
                          pa::BstrBytes big(4u << 20);
                          for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<uint8_t>(i * 7 + i / 251);
                          args[0] = pa::Bstr(std::move(big));
                      }
                      return 0;
                  },
                  [this](const std::string& sender) { gone_.push_back(sender); }) {}

    std::string SocketPath() { return pa::PeerSocketPath(server_.DirectAddress()).value_or(""); }

    tq_testing::PrivateHive dir_;
    bool registered_;
    tq_testing::PrivateBus bus_;
    std::vector<std::string> senders_;
    std::vector<std::thread::id> threads_;
    std::atomic<int> inside_{0};
    std::atomic<int> mostAtOnce_{0};
    std::vector<std::string> gone_;
    std::promise<void> release_;
    pa::DispatchServer server_;
};

TEST_F(DirectConnectionTest, CallsGoDirectlyAndCountAsTheClientsBusName) {
    ASSERT_TRUE(registered_);
    ASSERT_TRUE(server_.Publish()) << server_.error();
    server_.Start();
    const std::string path = SocketPath();
    ASSERT_FALSE(path.empty()) << server_.DirectAddress();
    struct stat st {};
    ASSERT_EQ(lstat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    EXPECT_EQ(st.st_mode & 077, 0u);
    EXPECT_EQ(lstat(path.c_str(), &st) == 0 ? st.st_uid : 0u, getuid());

    auto& bus = pa::AutomationBus::Instance();
    std::vector<pa::PostedMessage> got;
    bus.SetNoticeHandler([&](const pa::PostedMessage& m) { got.push_back(m); });
    pa::DispatchDriver driver;
    ASSERT_TRUE(driver.AttachRunning("Test.Direct.Object"));
    EXPECT_TRUE(driver.CallsDirectly());
    std::vector<pa::DispArg> args = {pa::I4(21)};
    EXPECT_EQ(driver.Invoke(1, args), 42);
    // The server sees the client's bus name, and its notices reach the client.
    std::vector<pa::DispArg> none;
    EXPECT_EQ(driver.Invoke(2, none), 0);
    ASSERT_TRUE(bus.PumpNotices(5s, [&] { return !got.empty(); }));
    EXPECT_EQ(got[0].wparam, 77);
    EXPECT_EQ(senders_, (std::vector<std::string>{bus.UniqueName(), bus.UniqueName()}));
    bus.SetNoticeHandler({});

    // A client that asks for the bus alone gets the same answers there.
    pa::DispatchDriver overBus;
    overBus.UseDirectConnection(false);
    ASSERT_TRUE(overBus.AttachRunning("Test.Direct.Object"));
    EXPECT_FALSE(overBus.CallsDirectly());
    EXPECT_EQ(overBus.Invoke(1, args), 42);
}

// Direct calls the server names are served on the connection's thread, yet never beside
// a call of the loop: one that comes while the loop serves waits for it.
TEST_F(DirectConnectionTest, BriefDirectCallsAreServedOnTheConnectionsThreadInTurn) {
    server_.ServeDirectOnConnection([](int32_t dispid, const std::vector<pa::DispArg>&) { return dispid == 1; });
    ASSERT_TRUE(server_.Publish()) << server_.error();
    server_.Start();
    pa::DispatchDriver overBus;
    overBus.UseDirectConnection(false);
    ASSERT_TRUE(overBus.AttachRunning("Test.Direct.Object"));
    pa::DispatchDriver driver;
    ASSERT_TRUE(driver.AttachRunning("Test.Direct.Object"));
    ASSERT_TRUE(driver.CallsDirectly());
    std::vector<pa::DispArg> args = {pa::I4(3)};
    EXPECT_EQ(overBus.Invoke(1, args), 6);
    EXPECT_EQ(driver.Invoke(1, args), 6);
    std::vector<pa::DispArg> none;
    EXPECT_EQ(driver.Invoke(7, none), 0);  // not named: the loop's
    ASSERT_EQ(threads_.size(), 3u);
    const std::thread::id loop = threads_[0];
    EXPECT_NE(threads_[1], loop);
    EXPECT_EQ(threads_[2], loop);
    EXPECT_EQ(senders_[1], pa::AutomationBus::Instance().UniqueName());

    // The loop busy with a call over the bus, then with one of another direct client
    // (which the connection's thread handed to the loop).
    for (bool direct : {false, true}) {
        auto slow = std::async(std::launch::async, [direct] {
            pa::DispatchDriver other;
            other.UseDirectConnection(direct);
            if (!other.AttachRunning("Test.Direct.Object") || other.CallsDirectly() != direct) return -1;
            std::vector<pa::DispArg> none;
            return other.Invoke(5, none);
        });
        ASSERT_TRUE(pa::AutomationBus::Instance().PumpNotices(10s, [this, direct] {
            auto calls = server_.CallLog();
            return std::count(calls.begin(), calls.end(), 5) == (direct ? 2 : 1);
        }));
        auto brief = std::async(std::launch::async, [&driver] {
            std::vector<pa::DispArg> args = {pa::I4(8)};
            return driver.Invoke(1, args);
        });
        EXPECT_EQ(brief.wait_for(300ms), std::future_status::timeout) << direct;
        release_.set_value();
        EXPECT_EQ(slow.get(), 0);
        EXPECT_EQ(brief.get(), 16);
        release_ = std::promise<void>();
    }
    EXPECT_EQ(server_.CallLog(), (std::vector<int32_t>{1, 1, 7, 5, 1, 5, 1}));
    EXPECT_TRUE(driver.CallsDirectly());
    EXPECT_EQ(mostAtOnce_, 1);
}

// Clients calling at once, directly and over the bus, are served one call at a time and
// each gets its own answers.
TEST_F(DirectConnectionTest, CallsOfManyClientsAtOnceStayOneAtATime) {
    server_.ServeDirectOnConnection([](int32_t dispid, const std::vector<pa::DispArg>&) { return dispid == 1; });
    ASSERT_TRUE(server_.Publish()) << server_.error();
    server_.Start();
    constexpr int kClients = 4, kCalls = 150;
    std::vector<std::future<int>> clients;
    for (int c = 0; c < kClients; ++c) {
        clients.push_back(std::async(std::launch::async, [c] {
            pa::DispatchDriver driver;
            driver.UseDirectConnection(c % 2 == 0);
            if (!driver.AttachRunning("Test.Direct.Object") || driver.CallsDirectly() != (c % 2 == 0))
                return -1;
            int wrong = 0;
            for (int i = 0; i < kCalls; ++i) {
                std::vector<pa::DispArg> args = {pa::I4(c * 1000 + i)};
                wrong += driver.Invoke(1, args) != 2 * (c * 1000 + i);
            }
            return driver.CallsDirectly() == (c % 2 == 0) ? wrong : -1;
        }));
    }
    for (auto& client : clients) EXPECT_EQ(client.get(), 0);
    EXPECT_EQ(server_.CallLog().size(), static_cast<size_t>(kClients * kCalls));
    EXPECT_EQ(mostAtOnce_, 1);
}

// An answer many times what the socket holds at once reaches the client whole, and the
// connection stays direct.
TEST_F(DirectConnectionTest, AnAnswerLargerThanTheSocketHoldsArrivesWhole) {
    ASSERT_TRUE(server_.Publish()) << server_.error();
    server_.Start();
    pa::DispatchDriver driver;
    ASSERT_TRUE(driver.AttachRunning("Test.Direct.Object"));
    ASSERT_TRUE(driver.CallsDirectly());
    for (int round = 0; round < 2; ++round) {
        std::vector<pa::DispArg> args = {pa::Bstr({})};
        EXPECT_EQ(driver.Invoke(6, args), 0);
        const auto& bytes = std::get<pa::BstrBytes>(args[0]);
        ASSERT_EQ(bytes.size(), 4u << 20);
        size_t wrong = 0;
        for (size_t i = 0; i < bytes.size(); ++i) wrong += bytes[i] != static_cast<uint8_t>(i * 7 + i / 251);
        EXPECT_EQ(wrong, 0u);
        EXPECT_TRUE(driver.CallsDirectly());
    }
    std::vector<pa::DispArg> small = {pa::I4(4)};
    EXPECT_EQ(driver.Invoke(1, small), 8);
}

// A client connects and attaches while the server's loop is busy with a long call.
TEST_F(DirectConnectionTest, AClientAttachesDirectlyWhileTheLoopIsBusy) {
    ASSERT_TRUE(server_.Publish()) << server_.error();
    server_.Start();
    auto slow = std::async(std::launch::async, [] {
        pa::DispatchDriver other;
        if (!other.AttachRunning("Test.Direct.Object")) return -1;
        std::vector<pa::DispArg> none;
        return other.Invoke(5, none);
    });
    ASSERT_TRUE(pa::AutomationBus::Instance().PumpNotices(10s, [this] {
        auto calls = server_.CallLog();
        return !calls.empty();
    }));
    const auto started = std::chrono::steady_clock::now();
    pa::DispatchDriver driver;
    ASSERT_TRUE(driver.AttachRunning("Test.Direct.Object"));
    EXPECT_TRUE(driver.CallsDirectly());
    EXPECT_LT(std::chrono::steady_clock::now() - started, 2s);
    release_.set_value();
    EXPECT_EQ(slow.get(), 0);
}

// A direct connection that drops while the server lives: the call goes through the bus.
TEST_F(DirectConnectionTest, ADroppedDirectConnectionLeavesTheCallsToTheBus) {
    ASSERT_TRUE(server_.Publish()) << server_.error();
    server_.Start();
    pa::DispatchDriver driver;
    ASSERT_TRUE(driver.AttachRunning("Test.Direct.Object"));
    ASSERT_TRUE(driver.CallsDirectly());
    server_.CloseDirectConnections();
    std::vector<pa::DispArg> args = {pa::I4(5)};
    EXPECT_EQ(driver.Invoke(1, args), 10);
    EXPECT_FALSE(driver.CallsDirectly());
    EXPECT_EQ(driver.Invoke(1, args), 10);
    EXPECT_EQ(senders_.size(), 2u);
}

// A stale address, a file that is no socket or a socket of another user: the client
// stays on the bus and its calls are answered there.
TEST_F(DirectConnectionTest, AnAddressThatIsNotTheUsersSocketLeavesTheCallsOnTheBus) {
    ASSERT_TRUE(server_.Publish()) << server_.error();
    server_.Start();
    const std::string path = SocketPath();
    ASSERT_FALSE(path.empty());
    const std::string kept = path + ".kept";
    ASSERT_EQ(rename(path.c_str(), kept.c_str()), 0);
    struct Case {
        const char* what;
        std::function<void()> prepare;
    } cases[] = {
        {"gone", [] {}},
        {"stale: a socket nobody listens on",
         [&] {
             int fd = socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
             ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
             close(fd);
         }},
        {"a plain file", [&] { std::ofstream(path) << "x"; }},
        {"a link to the socket", [&] { fs::create_symlink(kept, path); }},
        {"another user's socket",
         [&] {
             fs::rename(kept, path);
             ASSERT_EQ(getuid(), 0u) << "needs root to give the socket away";
             ASSERT_EQ(lchown(path.c_str(), 65534, 65534), 0);
         }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::error_code ec;
        if (fs::is_symlink(path) || fs::is_regular_file(path) || fs::is_socket(path)) fs::remove(path, ec);
        if (getuid() != 0 && std::string(c.what) == "another user's socket") continue;
        c.prepare();
        pa::DispatchDriver driver;
        ASSERT_TRUE(driver.AttachRunning("Test.Direct.Object"));
        EXPECT_FALSE(driver.CallsDirectly());
        std::vector<pa::DispArg> args = {pa::I4(4)};
        EXPECT_EQ(driver.Invoke(1, args), 8);
    }
}

// The server refuses a connection from another user even when it can reach the socket.
TEST_F(DirectConnectionTest, TheServerRefusesAnotherUsersConnection) {
    if (getuid() != 0) GTEST_SKIP() << "needs root to act as another user";
    // A runtime folder of the test's own: the folders are opened to others below, and the
    // user's real one serves every other test running beside this one.
    const fs::path runtime = dir_ / "runtime";
    ASSERT_EQ(mkdir(runtime.c_str(), 0700), 0);
    tq_testing::ScopedEnv runtimeEnv("XDG_RUNTIME_DIR", runtime.string());
    ASSERT_EQ(chmod(dir_.path().c_str(), 0711), 0);
    ASSERT_TRUE(server_.Publish()) << server_.error();
    server_.Start();
    const std::string path = SocketPath();
    ASSERT_FALSE(path.empty());
    // Open to everyone for the test alone (the socket, its folder and the folder that
    // holds that), so that only the server's own check is left.
    const fs::path folder = fs::path(path).parent_path();
    ASSERT_EQ(chmod(folder.parent_path().c_str(), 0711), 0);
    ASSERT_EQ(chmod(folder.c_str(), 0711), 0);
    ASSERT_EQ(chmod(path.c_str(), 0666), 0);
    // The first reply of the server to "AUTH EXTERNAL <uid>" from a process of `uid`.
    auto handshake = [&path](uid_t uid) {
        int pipes[2];
        if (pipe(pipes) != 0) return std::string("no pipe");
        pid_t child = fork();
        if (child == 0) {
            close(pipes[0]);
            std::string answer = "no connection";
            if (setuid(uid) == 0) {
                int fd = socket(AF_UNIX, SOCK_STREAM, 0);
                sockaddr_un address{};
                address.sun_family = AF_UNIX;
                std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
                if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
                    std::string hex;
                    for (char c : std::to_string(uid)) {
                        char two[3];
                        std::snprintf(two, sizeof two, "%02x", static_cast<unsigned char>(c));
                        hex += two;
                    }
                    const std::string hello = std::string(1, '\0') + "AUTH EXTERNAL " + hex + "\r\n";
                    if (write(fd, hello.data(), hello.size()) == static_cast<ssize_t>(hello.size())) {
                        char buffer[256] = {};
                        ssize_t n = read(fd, buffer, sizeof buffer - 1);
                        answer = n > 0 ? std::string(buffer, static_cast<size_t>(n)) : "closed";
                    }
                }
            }
            if (write(pipes[1], answer.data(), answer.size()) < 0) _exit(1);
            _exit(0);
        }
        close(pipes[1]);
        std::string answer;
        char buffer[256];
        for (ssize_t n; (n = read(pipes[0], buffer, sizeof buffer)) > 0;) answer.append(buffer, static_cast<size_t>(n));
        close(pipes[0]);
        waitpid(child, nullptr, 0);
        return answer;
    };
    EXPECT_EQ(handshake(0).rfind("OK ", 0), 0u) << handshake(0);
    const std::string other = handshake(65534);
    // It reached the server, which refused it.
    EXPECT_NE(other, "no connection");
    EXPECT_NE(other.rfind("OK ", 0), 0u) << other;
    ASSERT_EQ(folder.parent_path(), runtime);
}

// The socket goes with the server; one a killed server left goes when the next starts.
TEST_F(DirectConnectionTest, TheSocketGoesWithTheServer) {
    auto folder = pa::PeerSocketFolder();
    ASSERT_TRUE(folder);
    // A process that has ended: a child reaped at once.
    pid_t dead = fork();
    if (dead == 0) _exit(0);
    waitpid(dead, nullptr, 0);
    const std::string left = (*folder / ("Test.Left.Object." + std::to_string(dead) + ".1")).string();
    {
        int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, left.c_str(), sizeof address.sun_path - 1);
        ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        close(fd);
    }
    std::string path;
    {
        pa::DispatchServer server("Test.Short.Object", [](const pa::CallInfo&, int32_t,
                                                          std::vector<pa::DispArg>&) { return 0; });
        ASSERT_TRUE(server.Publish()) << server.error();
        server.Start();
        path = pa::PeerSocketPath(server.DirectAddress()).value_or("");
        ASSERT_FALSE(path.empty());
        EXPECT_TRUE(fs::exists(path));
        EXPECT_FALSE(fs::exists(left));
        server.Quit();
    }
    EXPECT_FALSE(fs::exists(path));
}

// A server killed while a direct call waits fails the call as it fails one over the bus.
TEST(DirectConnection, AServerKilledMidCallFailsTheCallAsOverTheBus) {
    tq_testing::PrivateHive dir;
    tq_testing::PrivateBus bus;
    ASSERT_TRUE(pa::RegisterLocalServer("Test.Killed.Object", "{killed}",
                                        tq_testing::TestServerProcess::Program()));
    auto failure = [&dir](bool direct) {
        tq_testing::TestServerProcess server("Test.Killed.Object", dir / "calls.log");
        if (!server.started()) return std::string("not started");
        pa::DispatchDriver driver;
        driver.UseDirectConnection(direct);
        if (!driver.AttachRunning("Test.Killed.Object")) return std::string("not attached");
        if (driver.CallsDirectly() != direct) return std::string("wrong way");
        server.Stop();  // the call waits for good
        auto call = std::async(std::launch::async, [&driver] {
            std::vector<pa::DispArg> none;
            try {
                driver.Invoke(1, none);
                return std::string("answered");
            } catch (const pa::DispatchException& e) {
                return e.errorName() + " | " + e.what();
            }
        });
        if (call.wait_for(200ms) != std::future_status::timeout) return std::string("no wait");
        server.Kill();
        return call.get();
    };
    const std::string overBus = failure(false);
    EXPECT_NE(overBus.find("NoReply"), std::string::npos) << overBus;
    EXPECT_EQ(failure(true), overBus);
}

}  // namespace
