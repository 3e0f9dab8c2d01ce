#include <fcntl.h>
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/automation/automation_bus.h"
#include "platform/automation/call_waiter.h"
#include "platform/automation/class_registry.h"
#include "platform/automation/dispatch_driver.h"
#include "platform/automation/dispatch_server.h"
#include "platform/automation/server_process.h"
#include "platform/automation/testing/other_connection.h"
#include "platform/automation/testing/private_bus.h"
#include "platform/automation/testing/registered_here.h"
#include "platform/automation/testing/test_server_process.h"
#include "platform/registry.h"
#include "platform/testing/private_hive.h"

namespace pa = platform::automation;
using namespace std::chrono_literals;

namespace {

// A server in the test process: DISPID 1 doubles its I4 argument by reference and
// reverses its BSTR; DISPID 2 posts WM_COMMAND with its argument to the caller.
class DispatchTest : public ::testing::Test {
  protected:
    DispatchTest()
        : registered_(Register()),
          server_(
              "Test.Echo.Object",
              [this](const pa::CallInfo& call, int32_t dispid, std::vector<pa::DispArg>& args) {
                  return Serve(call, dispid, args);
              },
              [this](const std::string&) { ++peersGone_; }) {}

    int32_t Serve(const pa::CallInfo& call, int32_t dispid, std::vector<pa::DispArg>& args) {
        if (dispid == 1) {
            if (args.size() != 2) throw pa::DispatchFault(pa::kErrorBadParamCount, "two arguments");
            std::get<int32_t>(args[0]) *= 2;
            auto& bytes = std::get<pa::BstrBytes>(args[1]);
            std::reverse(bytes.begin(), bytes.end());
            return 7;
        }
        if (dispid == 2) {
            for (int i = 0; i < 3; ++i)
                server_.PostMessage(call.sender,
                                    {5, pa::kWmCommand, std::get<int32_t>(args[0]) + i, 0});
            return 0;
        }
        if (dispid == 3) throw std::runtime_error("fault");
        if (dispid == 4) {
            if (rejections_-- > 0) throw pa::DispatchFault(pa::kErrorRejected, "busy");
            return 11;
        }
        if (dispid == 5) {
            release_.get_future().wait();
            return 0;
        }
        throw pa::DispatchFault(pa::kErrorUnknownMember, "unknown");
    }

    // The object is served by this very program, registered as its local server.
    bool Register() {
        return tq_testing::RegisterThisProgram("Test.Echo.Object");
    }

    tq_testing::PrivateHive dir_;
    bool registered_;
    tq_testing::PrivateBus bus_;
    std::atomic<int> peersGone_{0};
    std::atomic<int> rejections_{0};
    std::promise<void> release_;
    pa::DispatchServer server_;
};

TEST_F(DispatchTest, InvokeUpdatesByReferenceArgumentsAndAnswersTheResult) {
    ASSERT_TRUE(server_.Publish()) << server_.error();
    server_.Start();
    pa::DispatchDriver driver;
    ASSERT_TRUE(driver.AttachRunning("Test.Echo.Object"));
    std::vector<pa::DispArg> args = {pa::I4(21), pa::Bstr({1, 2, 3})};
    EXPECT_EQ(driver.Invoke(1, args), 7);
    EXPECT_EQ(std::get<int32_t>(args[0]), 42);
    EXPECT_EQ(std::get<pa::BstrBytes>(args[1]), (pa::BstrBytes{3, 2, 1}));
    // A null BSTR travels as an empty one.
    args = {pa::I4(0), pa::Bstr({})};
    EXPECT_EQ(driver.Invoke(1, args), 7);
    EXPECT_TRUE(std::get<pa::BstrBytes>(args[1]).empty());
}

TEST_F(DispatchTest, FailuresRaiseTheDispatchException) {
    ASSERT_TRUE(server_.Publish());
    server_.Start();
    pa::DispatchDriver driver;
    ASSERT_TRUE(driver.AttachRunning("Test.Echo.Object"));
    struct Case {
        int32_t dispid;
        std::vector<pa::DispArg> args;
        const char* error;
    } cases[] = {
        {99, {}, pa::kErrorUnknownMember},
        {1, {pa::I4(1)}, pa::kErrorBadParamCount},
        {3, {}, pa::kErrorFault},
    };
    for (auto& c : cases) {
        try {
            driver.Invoke(c.dispid, c.args);
            ADD_FAILURE() << "no exception for DISPID " << c.dispid;
        } catch (const pa::DispatchException& e) {
            EXPECT_EQ(e.errorName(), c.error);
        }
    }
    pa::DispatchDriver unattached;
    std::vector<pa::DispArg> none;
    EXPECT_THROW(unattached.Invoke(1, none), pa::DispatchException);
}

TEST_F(DispatchTest, RejectedCallsAreRetriedAndSlowOnesTimeOut) {
    ASSERT_TRUE(server_.Publish());
    server_.Start();
    pa::DispatchDriver driver;
    ASSERT_TRUE(driver.AttachRunning("Test.Echo.Object"));
    rejections_ = 1;
    std::vector<pa::DispArg> none;
    EXPECT_EQ(driver.Invoke(4, none), 11);
    auto calls = server_.CallLog();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), 4), 2);
    // A server that keeps rejecting gives up within the call's bound.
    rejections_ = 1000;
    driver.SetCallTimeout(std::chrono::milliseconds(1200));
    try {
        driver.Invoke(4, none);
        ADD_FAILURE() << "no exception";
    } catch (const pa::DispatchException& e) {
        EXPECT_EQ(e.errorName(), pa::kErrorRejected);
    }
    driver.SetCallTimeout(std::chrono::milliseconds(200));
    EXPECT_THROW(driver.Invoke(5, none), pa::DispatchException);
    release_.set_value();
}

TEST_F(DispatchTest, CallsLargerThanTheServersBoundAreRefusedUnread) {
    server_.SetMaxCallBytes(4096);
    ASSERT_TRUE(server_.Publish());
    server_.Start();
    pa::DispatchDriver driver;
    ASSERT_TRUE(driver.AttachRunning("Test.Echo.Object"));
    std::vector<pa::DispArg> big = {pa::I4(1), pa::Bstr(pa::BstrBytes(8192, 7))};
    try {
        driver.Invoke(1, big);
        ADD_FAILURE() << "no exception";
    } catch (const pa::DispatchException& e) {
        EXPECT_EQ(e.errorName(), pa::kErrorTooLarge);
    }
    EXPECT_TRUE(server_.CallLog().empty());
    std::vector<pa::DispArg> small = {pa::I4(1), pa::Bstr(pa::BstrBytes(1024, 7))};
    EXPECT_EQ(driver.Invoke(1, small), 7);
}

// A waiter that records what a waiting call asks of it and answers from a script.
class ScriptedWaiter : public pa::CallWaiter {
  public:
    std::function<bool(const std::function<bool()>&)> keepWaiting;
    int whileWaiting = 0;
    int asked = 0;
    void WhileWaiting() override { ++whileWaiting; }
    bool KeepWaiting(const std::string& progId, const std::function<bool()>& answered) override {
        EXPECT_EQ(progId, "Test.Echo.Object");
        ++asked;
        return keepWaiting(answered);
    }
};

// On a thread with a waiter, a call that gets no answer hands the thread to the waiter
// while it waits, and the user decides at each bound whether to wait on.
TEST_F(DispatchTest, AWaitingCallKeepsItsThreadAndAsksWhetherToWaitOn) {
    ASSERT_TRUE(server_.Publish());
    server_.Start();
    pa::DispatchDriver driver;
    ASSERT_TRUE(driver.AttachRunning("Test.Echo.Object"));
    driver.SetCallTimeout(100ms);
    ScriptedWaiter waiter;
    pa::ScopedCallWaiter scope(&waiter);
    // Wait on once, then give up.
    waiter.keepWaiting = [&waiter](const std::function<bool()>&) { return waiter.asked < 2; };
    std::vector<pa::DispArg> none;
    try {
        driver.Invoke(5, none);
        ADD_FAILURE() << "no exception";
    } catch (const pa::DispatchException& e) {
        EXPECT_EQ(e.errorName(), pa::kErrorGivenUp);
    }
    EXPECT_EQ(waiter.asked, 2);
    EXPECT_GE(waiter.whileWaiting, 2);
    // The server answers while the user is asked: the question ends by itself and the
    // call returns its answer.
    waiter.asked = 0;
    waiter.keepWaiting = [this](const std::function<bool()>& answered) {
        release_.set_value();
        while (!answered()) std::this_thread::sleep_for(1ms);
        return true;
    };
    std::vector<pa::DispArg> args = {pa::I4(21), pa::Bstr({1, 2})};
    EXPECT_EQ(driver.Invoke(1, args), 7);  // answered once the blocked call is through
    EXPECT_EQ(std::get<int32_t>(args[0]), 42);
    // A rejected call waits its turn through the waiter too.
    waiter.keepWaiting = [](const std::function<bool()>&) { return true; };
    rejections_ = 1;
    EXPECT_EQ(driver.Invoke(4, none), 11);
}

// Quick calls are answered on the connection's own thread, even while the server's loop
// is busy with a slow call of another client.
TEST_F(DispatchTest, QuickCallsAreAnsweredWhileTheLoopIsBusy) {
    server_.ServeAtOnce(
        [](int32_t dispid, const std::vector<pa::DispArg>&) { return dispid == 1; });
    ASSERT_TRUE(server_.Publish());
    server_.Start();
    pa::DispatchDriver driver;
    ASSERT_TRUE(driver.AttachRunning("Test.Echo.Object"));
    auto slow = std::async(std::launch::async, [] {
        pa::DispatchDriver other;
        if (!other.AttachRunning("Test.Echo.Object")) return -1;
        std::vector<pa::DispArg> none;
        return other.Invoke(5, none);  // holds the loop until released
    });
    ASSERT_TRUE(pa::AutomationBus::Instance().PumpNotices(10s, [this] {
        auto calls = server_.CallLog();
        return std::count(calls.begin(), calls.end(), 5) == 1;
    }));
    std::vector<pa::DispArg> args = {pa::I4(21), pa::Bstr({1, 2, 3})};
    EXPECT_EQ(driver.Invoke(1, args), 7);
    EXPECT_EQ(std::get<int32_t>(args[0]), 42);
    EXPECT_EQ(std::get<pa::BstrBytes>(args[1]), (pa::BstrBytes{3, 2, 1}));
    // A quick call of the wrong shape is refused as such, there too.
    std::vector<pa::DispArg> wrong = {pa::I4(1)};
    try {
        driver.Invoke(1, wrong);
        ADD_FAILURE() << "no exception";
    } catch (const pa::DispatchException& e) {
        EXPECT_EQ(e.errorName(), pa::kErrorBadParamCount);
    }
    release_.set_value();
    EXPECT_EQ(slow.get(), 0);
}

TEST_F(DispatchTest, PostedMessagesArriveInOrderOnTheHandlersThread) {
    ASSERT_TRUE(server_.Publish());
    server_.Start();
    std::vector<pa::PostedMessage> got;
    auto& bus = pa::AutomationBus::Instance();
    bus.SetNoticeHandler([&](const pa::PostedMessage& m) { got.push_back(m); });
    pa::DispatchDriver driver;
    ASSERT_TRUE(driver.AttachRunning("Test.Echo.Object"));
    std::vector<pa::DispArg> args = {pa::I4(32788)};
    driver.Invoke(2, args);
    ASSERT_TRUE(bus.PumpNotices(5s, [&] { return got.size() == 3; }));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(got[i].window, 5);
        EXPECT_EQ(got[i].message, pa::kWmCommand);
        EXPECT_EQ(got[i].wparam, 32788 + i);
    }
}

TEST_F(DispatchTest, ASecondServerCannotTakeAnOwnedNameAndQuitReleasesIt) {
    ASSERT_TRUE(server_.Publish());
    pa::DispatchServer second("Test.Echo.Object", [](const pa::CallInfo&, int32_t,
                                                     std::vector<pa::DispArg>&) { return 0; });
    EXPECT_FALSE(second.Publish());
    auto& bus = pa::AutomationBus::Instance();
    EXPECT_TRUE(bus.NameHasOwner("Test.Echo.Object"));
    server_.Quit();
    EXPECT_FALSE(bus.NameHasOwner("Test.Echo.Object"));
    pa::DispatchDriver driver;
    EXPECT_FALSE(driver.AttachRunning("Test.Echo.Object"));
}

TEST_F(DispatchTest, AServerNobodyCallsEndsAfterItsGraceTime) {
    ASSERT_TRUE(server_.Publish());
    server_.QuitIfUnusedAfter(std::chrono::milliseconds(50));
    server_.Run();  // returns once the grace time is over
    EXPECT_FALSE(pa::AutomationBus::Instance().NameHasOwner("Test.Echo.Object"));
}

TEST_F(DispatchTest, AnIdleServerEndsOnlyWhenItsOwnerAgrees) {
    ASSERT_TRUE(server_.Publish());
    server_.Start();
    pa::DispatchDriver driver;
    ASSERT_TRUE(driver.AttachRunning("Test.Echo.Object"));
    std::atomic<bool> asked{false};
    server_.QuitIfIdleFor(std::chrono::milliseconds(1), [&asked] {
        asked = true;
        return false;  // a client is still there
    });
    auto& bus = pa::AutomationBus::Instance();
    ASSERT_TRUE(bus.PumpNotices(std::chrono::seconds(10), [&asked] { return asked.load(); }));
    std::vector<pa::DispArg> args = {pa::I4(1), pa::Bstr({})};
    EXPECT_EQ(driver.Invoke(1, args), 7);
    server_.QuitIfIdleFor(std::chrono::milliseconds(1), [] { return true; });
    EXPECT_TRUE(bus.PumpNotices(std::chrono::seconds(10),
                                [&bus] { return !bus.NameHasOwner("Test.Echo.Object"); }));
}

// Drivers hold the object while attached; the server hears when the last hold is given
// back, be it by a release or by a holder leaving the bus.
TEST_F(DispatchTest, TheServerHearsWhenItsLastHolderLetsGo) {
    std::atomic<int> gone{0};
    server_.SetHoldersGone([&gone] { ++gone; });
    ASSERT_TRUE(server_.Publish());
    server_.Start();
    // Another client on a connection of its own holds the object too.
    GError* error = nullptr;
    gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    ASSERT_NE(address, nullptr);
    GDBusConnection* other = g_dbus_connection_new_for_address_sync(
        address,
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    g_free(address);
    ASSERT_NE(other, nullptr);
    GVariant* held = g_dbus_connection_call_sync(other, "Test.Echo.Object", pa::kObjectPath, pa::kInterface,
                                                 "Hold", nullptr, nullptr, G_DBUS_CALL_FLAGS_NONE, -1,
                                                 nullptr, &error);
    ASSERT_NE(held, nullptr) << error->message;
    g_variant_unref(held);

    std::vector<pa::DispArg> args = {pa::I4(1), pa::Bstr({})};
    {
        pa::DispatchDriver first;
        ASSERT_TRUE(first.AttachRunning("Test.Echo.Object"));
        pa::DispatchDriver second;
        ASSERT_TRUE(second.AttachRunning("Test.Echo.Object"));
        first.Release();
        // Served after the release: the second driver of the same connection still holds.
        EXPECT_EQ(second.Invoke(1, args), 7);
        EXPECT_EQ(gone, 0);
    }
    {
        // Served after both releases: the other client still holds.
        pa::DispatchDriver after;
        ASSERT_TRUE(after.AttachRunning("Test.Echo.Object"));
        EXPECT_EQ(after.Invoke(1, args), 7);
        EXPECT_EQ(gone, 0);
    }
    // The last holder leaves the bus without a release.
    g_dbus_connection_close_sync(other, nullptr, nullptr);
    g_object_unref(other);
    EXPECT_TRUE(pa::AutomationBus::Instance().PumpNotices(std::chrono::seconds(10),
                                                          [&gone] { return gone.load() == 1; }));
}

// A program that took the name before the registered server: the client never calls it.
TEST_F(DispatchTest, ANameHeldByAnotherProgramThanTheRegisteredOneIsRefused) {
    ASSERT_TRUE(pa::RegisterLocalServer("Test.Held.Object", "{held}", "/usr/bin/true"));
    tq_testing::TestServerProcess impostor("Test.Held.Object", dir_ / "calls.log");
    ASSERT_TRUE(impostor.started());
    pa::DispatchDriver driver;
    EXPECT_FALSE(driver.AttachRunning("Test.Held.Object"));
    EXPECT_EQ(driver.Create("Test.Held.Object", 300ms), pa::CreateStatus::Untrusted);
    EXPECT_FALSE(driver.HasInterface());
    EXPECT_EQ(impostor.Calls(), "");
    // The same process is taken once it is the program registered for the name.
    ASSERT_TRUE(pa::RegisterLocalServer("Test.Held.Object", "{held}",
                                        tq_testing::TestServerProcess::Program()));
    ASSERT_TRUE(driver.AttachRunning("Test.Held.Object"));
    std::vector<pa::DispArg> none;
    EXPECT_EQ(driver.Invoke(1, none), 0);
    EXPECT_EQ(impostor.Calls(), "1\n");
    // A name served in this process is refused under a registration that names another
    // program, and taken under its own.
    ASSERT_TRUE(server_.Publish());
    server_.Start();
    ASSERT_TRUE(pa::RegisterLocalServer("Test.Echo.Object", "{Test.Echo.Object}", "/usr/bin/true"));
    EXPECT_FALSE(driver.AttachRunning("Test.Echo.Object"));
    pa::UnregisterLocalServer("Test.Echo.Object");
    EXPECT_FALSE(driver.AttachRunning("Test.Echo.Object"));
    ASSERT_TRUE(tq_testing::RegisterThisProgram("Test.Echo.Object"));
    EXPECT_TRUE(driver.AttachRunning("Test.Echo.Object"));
    EXPECT_TRUE(server_.CallLog().empty());
}

// A client waiting for a notice from a server that dies gets the notice at once, and
// learns that the server is gone.
TEST_F(DispatchTest, AServerLeavingTheBusEndsTheWaitForItsNoticeAtOnce) {
    ASSERT_TRUE(pa::RegisterLocalServer("Test.Silent.Object", "{silent}",
                                        tq_testing::TestServerProcess::Program()));
    tq_testing::TestServerProcess silent("Test.Silent.Object", dir_ / "calls.log");
    ASSERT_TRUE(silent.started());
    std::vector<pa::PostedMessage> got;
    auto& bus = pa::AutomationBus::Instance();
    bus.SetNoticeHandler([&](const pa::PostedMessage& m) { got.push_back(m); });
    pa::DispatchDriver driver;
    ASSERT_TRUE(driver.AttachRunning("Test.Silent.Object"));
    std::vector<pa::DispArg> none;
    ASSERT_EQ(driver.Invoke(6, none), 0);  // it takes the work and will never answer
    driver.ExpectNotice({4711, pa::kWmCommand, 32788, 0});
    EXPECT_FALSE(bus.PumpNotices(100ms, [&] { return !got.empty(); }));
    EXPECT_FALSE(driver.ServerGone());

    silent.Kill();
    ASSERT_TRUE(bus.PumpNotices(10s, [&] { return !got.empty(); }));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].window, 4711);
    EXPECT_EQ(got[0].message, pa::kWmCommand);
    EXPECT_EQ(got[0].wparam, 32788);
    EXPECT_TRUE(driver.ServerGone());
    EXPECT_FALSE(driver.ServerAlive());
    EXPECT_THROW(driver.Invoke(6, none), pa::DispatchException);
    // Waiting afterwards for a server known to be gone ends at once too.
    driver.ExpectNotice({4711, pa::kWmCommand, 32789, 0});
    ASSERT_TRUE(bus.PumpNotices(10s, [&] { return got.size() == 2; }));
    EXPECT_EQ(got[1].wparam, 32789);
    bus.SetNoticeHandler({});
}

// A notice that came is not delivered a second time when its server leaves afterwards.
TEST_F(DispatchTest, ANoticeThatCameIsNotRepeatedWhenItsServerLeaves) {
    ASSERT_TRUE(tq_testing::RegisterThisProgram("Test.Posting.Object"));
    std::unique_ptr<pa::DispatchServer> poster;
    poster = std::make_unique<pa::DispatchServer>(
        "Test.Posting.Object",
        [&poster](const pa::CallInfo& call, int32_t, std::vector<pa::DispArg>&) {
            poster->PostMessage(call.sender, {5, pa::kWmCommand, 32788, 0});
            return 0;
        });
    ASSERT_TRUE(poster->Publish());
    poster->Start();
    std::vector<pa::PostedMessage> got;
    auto& bus = pa::AutomationBus::Instance();
    bus.SetNoticeHandler([&](const pa::PostedMessage& m) { got.push_back(m); });
    pa::DispatchDriver driver;
    ASSERT_TRUE(driver.AttachRunning("Test.Posting.Object"));
    driver.ExpectNotice({5, pa::kWmCommand, 32788, 0});
    std::vector<pa::DispArg> none;
    driver.Invoke(1, none);
    ASSERT_TRUE(bus.PumpNotices(5s, [&] { return got.size() == 1; }));
    poster.reset();  // its connection closes
    ASSERT_TRUE(bus.PumpNotices(10s, [&] { return driver.ServerGone(); }));
    EXPECT_FALSE(bus.PumpNotices(100ms, [&] { return got.size() > 1; }));
    bus.SetNoticeHandler({});
}

TEST(ClassRegistry, ProgIdLeadsToTheLocalServerProgram) {
    tq_testing::PrivateHive dir;
    EXPECT_FALSE(pa::ClsidFromProgId("Some.Server.1"));
    ASSERT_TRUE(pa::RegisterLocalServer("Some.Server.1", "{0000-1}", "/opt/x/bin/server"));
    EXPECT_EQ(pa::ClsidFromProgId("some.server.1"), "{0000-1}");
    EXPECT_EQ(pa::LocalServerPath("{0000-1}"), std::filesystem::path("/opt/x/bin/server"));
    EXPECT_TRUE(pa::UnregisterLocalServer("Some.Server.1"));
    EXPECT_FALSE(pa::ClsidFromProgId("Some.Server.1"));
    EXPECT_FALSE(pa::LocalServerPath("{0000-1}"));
}

TEST(ClassRegistry, CreatingAnUnregisteredOrMissingProgramFails) {
    tq_testing::PrivateHive dir;
    tq_testing::PrivateBus bus;
    pa::DispatchDriver driver;
    EXPECT_EQ(driver.Create("Not.Registered.1"), pa::CreateStatus::NotRegistered);
    pa::RegisterLocalServer("Missing.Program.1", "{0000-2}", dir / "no-such-program");
    EXPECT_EQ(driver.Create("Missing.Program.1"), pa::CreateStatus::CannotStart);
    EXPECT_FALSE(driver.HasInterface());
    // A program that starts but never serves its object.
    pa::RegisterLocalServer("Silent.Program.1", "{0000-3}", "/bin/true");
    EXPECT_EQ(driver.Create("Silent.Program.1", 300ms), pa::CreateStatus::NoObject);
}

TEST(ServerProcess, ArgumentsReachTheProgramUnchangedWithoutAShell) {
    tq_testing::TempDir dir;
    auto fifo = dir / "out.fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    int fd = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    // A shell would expand the quote and the $; posix_spawn hands them over as they are.
    pid_t pid = pa::StartServerProgram(
        "/usr/bin/env", {"sh", "-c", "printf '%s' \"$0\" > \"$1\"", "a'b $HOME", fifo.string()});
    ASSERT_GT(pid, 0);
    std::string text;
    bool writerSeen = false;
    auto deadline = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 10000) <= 0) break;
        char buffer[64];
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n > 0) {
            text.append(buffer, static_cast<size_t>(n));
            writerSeen = true;
        } else if (n == 0 && writerSeen) {
            break;  // the writer closed its end
        }
    }
    close(fd);
    EXPECT_EQ(text, "a'b $HOME");
    EXPECT_EQ(pa::StartServerProgram(dir / "missing", {}), -1);
}

}  // namespace

// The wait for a name wakes at the bus's word that it has an owner, on any thread and
// with no loop of the caller's running; the caller's own context stays its own.
TEST(AutomationBusTest, WaitForNameSeesANameTakenDuringTheWaitAndTimesOutOnOneNeverTaken) {
    tq_testing::PrivateBus privateBus;
    auto& bus = pa::AutomationBus::Instance();
    tq_testing::OtherConnection other;
    auto take = [&other](const char* name) {
        GVariant* reply = g_dbus_connection_call_sync(
            other.connection(), "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
            "RequestName", g_variant_new("(su)", name, 4u), G_VARIANT_TYPE("(u)"),
            G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
        if (reply) g_variant_unref(reply);
    };

    GMainContext* before = g_main_context_get_thread_default();
    EXPECT_FALSE(bus.WaitForName("Test.Never.Taken", 100ms));
    take("Test.Taken.Before");
    EXPECT_TRUE(bus.WaitForName("Test.Taken.Before", 0ms));
    std::thread later([&take] {
        std::this_thread::sleep_for(50ms);  // the wait is most likely under way by then
        take("Test.Taken.Later");
    });
    EXPECT_TRUE(bus.WaitForName("Test.Taken.Later", 30s));
    later.join();
    std::future<bool> elsewhere =
        std::async(std::launch::async, [&bus] { return bus.WaitForName("Test.Taken.Later", 5s); });
    EXPECT_TRUE(elsewhere.get());
    EXPECT_EQ(g_main_context_get_thread_default(), before);
}
