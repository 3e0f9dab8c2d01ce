// Calls that go straight to the server over its private address, on a real bus.
#include <gio/gio.h>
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
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "platform/automation/automation_bus.h"
#include "platform/automation/call_waiter.h"
#include "platform/automation/class_registry.h"
#include "platform/automation/direct_channel.h"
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

// DISPID 1 doubles its argument; DISPID 2 posts WM_COMMAND 77 to the caller's bus name,
// the number of calls served so far in its lParam; DISPID 5 waits until released; DISPID 6
// answers 4 MiB of counted bytes in its argument; DISPID 7 posts WM_COMMAND 78 and
// answers 60 ms later. Every call notes the thread it ran on and how many calls ran at once.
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
                          server_.PostMessage(call.sender, {5, pa::kWmCommand, 77, static_cast<int32_t>(senders_.size())});
                          return 0;
                      }
                      if (dispid == 5) release_.get_future().wait();
                      if (dispid == 7) {
                          server_.PostMessage(call.sender, {5, pa::kWmCommand, 78, 0});
                          std::this_thread::sleep_for(60ms);
                      }
                      if (dispid == 6) {
                          pa::BstrBytes big(4u << 20);
                          for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<uint8_t>(i * 7 + i / 251);
                          args[0] = pa::Bstr(std::move(big));
                      }
                      return 0;
                  },
                  [this](const std::string& sender) { gone_.push_back(sender); }) {}

    ~DirectConnectionTest() override { pa::AutomationBus::Instance().SetNoticeHandler({}); }

    // The server on the bus and serving, as every test here starts it.
    ::testing::AssertionResult Serve() {
        if (!server_.Publish()) return ::testing::AssertionFailure() << server_.error();
        server_.Start();
        return ::testing::AssertionSuccess();
    }

    std::string SocketPath() { return pa::PeerSocketPath(server_.DirectAddress()).value_or(""); }

    // The notices this process is told of, from now on (until the test ends).
    std::vector<pa::PostedMessage>& CollectNotices() {
        pa::AutomationBus::Instance().SetNoticeHandler([this](const pa::PostedMessage& m) { notices_.push_back(m); });
        return notices_;
    }

    tq_testing::PrivateHive dir_;
    bool registered_;
    std::vector<pa::PostedMessage> notices_;  // before the bus: it goes after the bus's handler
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
    ASSERT_TRUE(Serve());
    const std::string path = SocketPath();
    ASSERT_FALSE(path.empty()) << server_.DirectAddress();
    struct stat st {};
    ASSERT_EQ(lstat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    EXPECT_EQ(st.st_mode & 077, 0u);
    EXPECT_EQ(lstat(path.c_str(), &st) == 0 ? st.st_uid : 0u, getuid());

    auto& bus = pa::AutomationBus::Instance();
    std::vector<pa::PostedMessage>& got = CollectNotices();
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
    ASSERT_TRUE(Serve());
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
    ASSERT_TRUE(Serve());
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

// Counts the PostMessage signals that pass through the bus daemon.
class BusMonitor {
  public:
    explicit BusMonitor(const std::string& address) {
        connection_ = g_dbus_connection_new_for_address_sync(
            address.c_str(),
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, nullptr);
        if (!connection_) return;
        g_dbus_connection_add_filter(
            connection_,
            [](GDBusConnection*, GDBusMessage* message, gboolean incoming, gpointer seen) -> GDBusMessage* {
                if (incoming && g_dbus_message_get_message_type(message) == G_DBUS_MESSAGE_TYPE_SIGNAL &&
                    g_strcmp0(g_dbus_message_get_member(message), "PostMessage") == 0)
                    ++*static_cast<std::atomic<int>*>(seen);
                return message;
            },
            &seen_, nullptr);
        const char* rules[] = {"type='signal',member='PostMessage'", nullptr};
        GVariant* reply = g_dbus_connection_call_sync(
            connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus",
            "org.freedesktop.DBus.Monitoring", "BecomeMonitor",
            g_variant_new("(^asu)", rules, 0u), nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
        monitoring_ = reply != nullptr;
        if (reply) g_variant_unref(reply);
    }
    ~BusMonitor() {
        if (!connection_) return;
        g_dbus_connection_close_sync(connection_, nullptr, nullptr);
        g_object_unref(connection_);
    }
    bool monitoring() const { return monitoring_; }
    int seen() const { return seen_; }

  private:
    GDBusConnection* connection_ = nullptr;
    bool monitoring_ = false;
    std::atomic<int> seen_{0};
};

// A client that reads its notices in its loop gets them over the direct connection, past
// the bus daemon; once after the call that caused them, as over the bus. A client that
// calls over the bus gets them there.
TEST_F(DirectConnectionTest, NoticesComeOverTheDirectConnectionAndOnlyOnce) {
    ASSERT_TRUE(registered_);
    ASSERT_TRUE(Serve());
    BusMonitor monitor(bus_.address());
    ASSERT_TRUE(monitor.monitoring());
    auto& bus = pa::AutomationBus::Instance();
    std::vector<pa::PostedMessage>& got = CollectNotices();
    std::vector<pa::DispArg> none;
    {
        pa::DispatchDriver driver;
        ASSERT_TRUE(driver.AttachRunning("Test.Direct.Object"));
        ASSERT_TRUE(driver.CallsDirectly());
        EXPECT_EQ(driver.Invoke(2, none), 0);
        EXPECT_EQ(driver.Invoke(7, none), 0);  // its notice comes before its answer
        EXPECT_TRUE(got.empty());
        ASSERT_TRUE(bus.PumpNotices(5s, [&] { return got.size() == 2; }));
        EXPECT_FALSE(bus.PumpNotices(100ms, [&] { return got.size() > 2; }));
        EXPECT_EQ(got[0].wparam, 77);
        EXPECT_EQ(got[1].wparam, 78);
        EXPECT_EQ(got[1].window, 5);
        EXPECT_EQ(monitor.seen(), 0);
    }

    // Once nothing of the process reads them on a direct connection, they go by the bus.
    pa::DispatchDriver overBus;
    overBus.UseDirectConnection(false);
    ASSERT_TRUE(overBus.AttachRunning("Test.Direct.Object"));
    EXPECT_EQ(overBus.Invoke(2, none), 0);
    ASSERT_TRUE(bus.PumpNotices(5s, [&] { return got.size() == 3 && monitor.seen() == 1; }))
        << got.size() << " notices, " << monitor.seen() << " seen on the bus";
}

// A waiting call that keeps its thread's loop running while a notice comes on its
// connection neither spins that loop nor loses the notice.
TEST_F(DirectConnectionTest, ANoticeDuringAWaitingCallLeavesTheWaitersLoopFree) {
    ASSERT_TRUE(registered_);
    ASSERT_TRUE(Serve());
    auto& bus = pa::AutomationBus::Instance();
    std::vector<pa::PostedMessage>& got = CollectNotices();
    // As a GUI's waiter does: everything the loop has ready, until nothing is.
    struct Yielding : pa::CallWaiter {
        void WhileWaiting() override {
            // Bounded, so that a loop kept busy fails the test instead of hanging it.
            int i = 0;
            while (i < 1000 && g_main_context_iteration(nullptr, FALSE)) ++i;
            passes = std::max(passes, i);
        }
        bool KeepWaiting(const std::string&, const std::function<bool()>&) override { return true; }
        int passes = 0;
    } waiter;
    pa::ScopedCallWaiter scope(&waiter);
    pa::DispatchDriver driver;
    ASSERT_TRUE(driver.AttachRunning("Test.Direct.Object"));
    ASSERT_TRUE(driver.CallsDirectly());
    std::vector<pa::DispArg> none;
    EXPECT_EQ(driver.Invoke(7, none), 0);
    EXPECT_LT(waiter.passes, 100);
    ASSERT_TRUE(bus.PumpNotices(5s, [&] { return got.size() == 1; }));
    EXPECT_FALSE(bus.PumpNotices(100ms, [&] { return got.size() > 1; }));
    EXPECT_EQ(got[0].wparam, 78);
}

// Calls of another thread on the connection the notice context reads: every notice
// comes once, in the order it was posted, whichever side read it.
TEST_F(DirectConnectionTest, NoticesReadByCallsOfAnotherThreadComeOnceInOrder) {
    ASSERT_TRUE(registered_);
    ASSERT_TRUE(Serve());
    auto& bus = pa::AutomationBus::Instance();
    std::vector<pa::PostedMessage>& got = CollectNotices();
    pa::DispatchDriver driver;
    ASSERT_TRUE(driver.AttachRunning("Test.Direct.Object"));
    ASSERT_TRUE(driver.CallsDirectly());
    constexpr int kCalls = 200;
    auto calls = std::async(std::launch::async, [&driver] {
        std::vector<pa::DispArg> none;
        for (int i = 0; i < kCalls; ++i) driver.Invoke(2, none);
    });
    ASSERT_TRUE(bus.PumpNotices(30s, [&] { return got.size() >= static_cast<size_t>(kCalls); }));
    calls.get();
    EXPECT_FALSE(bus.PumpNotices(100ms, [&] { return got.size() > static_cast<size_t>(kCalls); }));
    EXPECT_EQ(got.size(), static_cast<size_t>(kCalls));
    // The server counts each call of the bus name in the notice's lParam.
    for (size_t i = 1; i < got.size(); ++i) EXPECT_LT(got[i - 1].lparam, got[i].lparam) << i;
}

// A notice the server posted on the direct connection just before it went comes once:
// never followed by the stand-in a client gets for a notice that never came.
TEST(DirectConnection, ANoticeLeftInTheSocketIsNotRepeatedWhenItsServerGoes) {
    tq_testing::PrivateHive dir;
    tq_testing::PrivateBus bus;
    ASSERT_TRUE(tq_testing::RegisterThisProgram("Test.Leaving.Object"));
    auto poster = std::make_unique<pa::DispatchServer>(
        "Test.Leaving.Object", [](const pa::CallInfo&, int32_t, std::vector<pa::DispArg>&) { return 0; });
    ASSERT_TRUE(poster->Publish());
    poster->Start();
    auto& automation = pa::AutomationBus::Instance();
    std::vector<pa::PostedMessage> got;
    automation.SetNoticeHandler([&](const pa::PostedMessage& m) { got.push_back(m); });
    pa::DispatchDriver driver;
    ASSERT_TRUE(driver.AttachRunning("Test.Leaving.Object"));
    ASSERT_TRUE(driver.CallsDirectly());
    std::vector<pa::DispArg> none;
    driver.Invoke(1, none);
    driver.ExpectNotice({5, pa::kWmCommand, 32788, 0});
    ASSERT_TRUE(poster->PostMessage(automation.UniqueName(), {5, pa::kWmCommand, 32788, 0}));
    poster.reset();
    ASSERT_TRUE(automation.PumpNotices(10s, [&] { return driver.ServerGone() && !got.empty(); }));
    EXPECT_FALSE(automation.PumpNotices(100ms, [&] { return got.size() > 1; }));
    EXPECT_EQ(got.size(), 1u);
    automation.SetNoticeHandler({});
}

// An answer many times what the socket holds at once reaches the client whole, and the
// connection stays direct.
TEST_F(DirectConnectionTest, AnAnswerLargerThanTheSocketHoldsArrivesWhole) {
    ASSERT_TRUE(Serve());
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
    ASSERT_TRUE(Serve());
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
    ASSERT_TRUE(Serve());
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
    ASSERT_TRUE(Serve());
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
    ASSERT_TRUE(Serve());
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

namespace {

// A socket listening at `path` (its address in `address`); -1 when it cannot be made.
int ListenAt(const std::string& path, int backlog, sockaddr_un& address) {
    const int listening = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listening < 0) return -1;
    address = sockaddr_un{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    if (bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listening, backlog) != 0) {
        close(listening);
        return -1;
    }
    return listening;
}

// A peer that speaks just enough of the protocol: it takes the client's authentication
// and one call, and writes the call's answer and a posted message in one piece.
void AnswerOnceWithANotice(int listening) {
    const int fd = accept(listening, nullptr, nullptr);
    if (fd < 0) return;
    std::string in;
    char buffer[4096];
    auto readUntil = [&](const std::function<bool()> done) {
        while (!done()) {
            const ssize_t n = read(fd, buffer, sizeof buffer);
            if (n <= 0) return false;
            in.append(buffer, static_cast<size_t>(n));
        }
        return true;
    };
    if (!readUntil([&] { return in.find("\r\n") != std::string::npos; })) return void(close(fd));
    in.erase(0, in.find("\r\n") + 2);
    const char ok[] = "OK 0123456789abcdef0123456789abcdef\r\n";
    if (write(fd, ok, sizeof ok - 1) < 0) return void(close(fd));
    if (!readUntil([&] { return in.find("BEGIN\r\n") != std::string::npos; })) return void(close(fd));
    in.erase(0, in.find("BEGIN\r\n") + 7);
    gssize needed = 0;
    if (!readUntil([&] {
            needed = in.size() >= 16 ? g_dbus_message_bytes_needed(reinterpret_cast<guchar*>(in.data()), 16, nullptr) : 0;
            return needed > 0 && in.size() >= static_cast<size_t>(needed);
        }))
        return void(close(fd));
    GDBusMessage* call = g_dbus_message_new_from_blob(reinterpret_cast<guchar*>(in.data()),
                                                      static_cast<gsize>(needed), G_DBUS_CAPABILITY_FLAGS_NONE, nullptr);
    GDBusMessage* reply = g_dbus_message_new_method_reply(call);
    g_dbus_message_set_body(reply, g_variant_new("(i@av)", 3, g_variant_new_array(G_VARIANT_TYPE_VARIANT, nullptr, 0)));
    g_dbus_message_set_serial(reply, 1);
    GDBusMessage* notice = g_dbus_message_new_signal(pa::kObjectPath, pa::kInterface, "PostMessage");
    g_dbus_message_set_body(notice, g_variant_new("(iuii)", 5, pa::kWmCommand, 32788, 0));
    g_dbus_message_set_serial(notice, 2);
    std::string out;
    for (GDBusMessage* m : {reply, notice}) {
        gsize size = 0;
        guchar* blob = g_dbus_message_to_blob(m, &size, G_DBUS_CAPABILITY_FLAGS_NONE, nullptr);
        out.append(reinterpret_cast<char*>(blob), size);
        g_free(blob);
        g_object_unref(m);
    }
    g_object_unref(call);
    if (write(fd, out.data(), out.size()) < 0) {
    }
    // Open until the client has read it all.
    while (read(fd, buffer, sizeof buffer) > 0) {
    }
    close(fd);
}

}  // namespace

// A notice that comes in the same read as a call's answer is kept: its bytes are off the
// socket, so nothing would ever wake a reader for it.
TEST(DirectChannel, ANoticeReadWithAnAnswerIsKept) {
    tq_testing::PrivateHive dir;
    const std::string path = (dir / "peer").string();
    sockaddr_un address{};
    const int listening = ListenAt(path, 1, address);
    ASSERT_GE(listening, 0);
    std::thread peer(AnswerOnceWithANotice, listening);
    {
        std::unique_ptr<pa::DirectChannel> channel = pa::DirectChannel::Open(path);
        ASSERT_TRUE(channel);
        const uint32_t serial = channel->Send("Invoke", g_variant_new("(i@av)", 1, g_variant_new_array(G_VARIANT_TYPE_VARIANT, nullptr, 0)));
        ASSERT_TRUE(channel->Wait(serial, 5s));
        GError* error = nullptr;
        GVariant* answer = channel->Take("(iav)", &error);
        ASSERT_TRUE(answer) << (error ? error->message : "");
        g_variant_unref(answer);
        const std::vector<pa::PostedMessage> notices = channel->TakeNotices();
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_EQ(notices[0].wparam, 32788);
        EXPECT_EQ(notices[0].window, 5);
    }
    peer.join();
    close(listening);
}

// A server that takes no one (its queue of clients full) holds a client no longer than
// the client's time limit: the connect ends with the reason.
TEST(DirectChannel, AConnectToAServerThatTakesNoOneEndsInItsTime) {
    tq_testing::PrivateHive dir;
    const std::string path = (dir / "full").string();
    sockaddr_un address{};
    const int listening = ListenAt(path, 0, address);
    ASSERT_GE(listening, 0);
    std::vector<int> waiting;
    for (int i = 0; i < 16; ++i) {
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            close(fd);
            break;
        }
        waiting.push_back(fd);
    }
    ASSERT_FALSE(waiting.empty());
    std::string why;
    auto opened = std::async(std::launch::async, [&] { return pa::DirectChannel::Open(path, 200ms, &why); });
    ASSERT_EQ(opened.wait_for(10s), std::future_status::ready);
    EXPECT_FALSE(opened.get());
    EXPECT_NE(why.find("in time"), std::string::npos) << why;
    for (int fd : waiting) close(fd);
    close(listening);
}
