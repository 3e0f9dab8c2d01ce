#include "platform/automation/dispatch_driver.h"

#include <gio/gio.h>
#include <unistd.h>

#include <thread>
#include <utility>

#include "platform/automation/automation_bus.h"
#include "platform/automation/call_waiter.h"
#include "platform/automation/class_registry.h"
#include "platform/automation/direct_channel.h"
#include "platform/automation/peer_socket.h"
#include "platform/automation/server_identity.h"
#include "platform/automation/server_process.h"
#include "platform/automation/variant_args.h"

namespace platform::automation {

namespace {

// Takes or gives back this client's hold on the attached object. Nothing waits for the
// answer: D-Bus keeps the order of one connection's messages, so the hold is there
// before the next call, and a server that knows no holds refuses it unheard.
void SendHold(const std::string& target, const char* method) {
    try {
        g_dbus_connection_call(AutomationBus::Instance().Connection(), target.c_str(), kObjectPath,
                               kInterface, method, nullptr, nullptr, G_DBUS_CALL_FLAGS_NONE, -1,
                               nullptr, nullptr, nullptr);
    } catch (...) {
    }
}

GVariant* PackArgs(int32_t dispid, const std::vector<DispArg>& args) {
    return g_variant_new("(i@av)", dispid, ArgsToVariantArray(args));
}

// Copies the server's final values back; false when their shape does not match.
bool UnpackArgs(GVariant* out, std::vector<DispArg>& args) {
    if (g_variant_n_children(out) != args.size()) return false;
    for (size_t i = 0; i < args.size(); ++i) {
        GVariant* boxed = g_variant_get_child_value(out, i);
        GVariant* value = g_variant_get_variant(boxed);
        g_variant_unref(boxed);
        bool ok = true;
        if (std::holds_alternative<int32_t>(args[i]) &&
            g_variant_is_of_type(value, G_VARIANT_TYPE_INT32)) {
            args[i] = g_variant_get_int32(value);
        } else if (std::holds_alternative<BstrBytes>(args[i]) &&
                   g_variant_is_of_type(value, G_VARIANT_TYPE_BYTESTRING)) {
            gsize n = 0;
            const auto* data = static_cast<const uint8_t*>(g_variant_get_fixed_array(value, &n, 1));
            args[i] = BstrBytes(data, data + n);
        } else {
            ok = false;
        }
        g_variant_unref(value);
        if (!ok) return false;
    }
    return true;
}

}  // namespace

DispatchDriver::CallOutcome DispatchDriver::Outcome(GVariant* reply, GError* error) {
    if (reply) return {reply, {}, {}};
    CallOutcome outcome;
    if (gchar* remote = g_dbus_error_get_remote_error(error)) {
        outcome.errorName = remote;
        g_free(remote);
    }
    outcome.message = error->message;
    g_error_free(error);
    return outcome;
}

// One call whose answer comes to a main context of its own, so that waiting for it runs
// nothing else of the thread's unless the waiter chooses to.
class DispatchDriver::PendingCall {
  public:
    PendingCall(GDBusConnection* connection, const char* destination, GVariant* parameters)
        : context_(g_main_context_new()), cancel_(g_cancellable_new()) {
        g_main_context_push_thread_default(context_);
        g_dbus_connection_call(connection, destination, kObjectPath, kInterface, "Invoke",
                               parameters, G_VARIANT_TYPE("(iav)"), G_DBUS_CALL_FLAGS_NO_AUTO_START,
                               G_MAXINT, cancel_, &PendingCall::Finished, this);
        g_main_context_pop_thread_default(context_);
    }
    ~PendingCall() {
        // A call given up is cancelled; its callback still comes, and must find us.
        if (!done_) g_cancellable_cancel(cancel_);
        while (!done_) g_main_context_iteration(context_, TRUE);
        if (reply_) g_variant_unref(reply_);
        if (error_) g_error_free(error_);
        g_object_unref(cancel_);
        g_main_context_unref(context_);
    }
    PendingCall(const PendingCall&) = delete;
    PendingCall& operator=(const PendingCall&) = delete;

    // Waits at most `slice` for the answer; true once it has come.
    bool Wait(std::chrono::milliseconds slice) {
        return RunContextUntil(context_, slice, [this] { return done_; });
    }
    // Whether the answer has come, without waiting.
    bool Poll() {
        while (!done_ && g_main_context_iteration(context_, FALSE)) {
        }
        return done_;
    }
    CallOutcome Take() {
        GVariant* reply = std::exchange(reply_, nullptr);
        GError* error = std::exchange(error_, nullptr);
        return Outcome(reply, error);
    }

  private:
    static void Finished(GObject* source, GAsyncResult* result, gpointer data) {
        auto* self = static_cast<PendingCall*>(data);
        self->reply_ =
            g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &self->error_);
        self->done_ = true;
    }

    GMainContext* context_;
    GCancellable* cancel_;
    GVariant* reply_ = nullptr;
    GError* error_ = nullptr;
    bool done_ = false;
};

DispatchDriver::Attach DispatchDriver::TryAttach(const std::string& progId) {
    auto& bus = AutomationBus::Instance();
    std::string owner;
    try {
        owner = bus.NameOwner(progId);
    } catch (const DispatchException&) {
        return Attach::NoOwner;
    }
    if (owner.empty()) return Attach::NoOwner;
    if (!IsRegisteredServer(progId, owner)) return Attach::Untrusted;
    Release();
    progId_ = progId;
    target_ = owner;
    bus.WatchServer(target_);
    SendHold(target_, "Hold");
    ConnectDirect();
    return Attach::Attached;
}

void DispatchDriver::ConnectDirect() {
    if (!useDirect_ || target_.empty()) return;
    AutomationBus& bus = AutomationBus::Instance();
    GDBusConnection* connection = nullptr;
    try {
        connection = bus.Connection();
    } catch (const DispatchException&) {
        return;
    }
    GVariant* reply = g_dbus_connection_call_sync(
        connection, target_.c_str(), kObjectPath, kInterface, "PeerAddress", nullptr,
        G_VARIANT_TYPE("(ss)"), G_DBUS_CALL_FLAGS_NO_AUTO_START, 5000, nullptr, nullptr);
    // A server that offers no address is called through the bus.
    if (!reply) return;
    const char *offered = nullptr, *granted = nullptr;
    g_variant_get(reply, "(&s&s)", &offered, &granted);
    const std::string address = offered ? offered : "";
    // What shows the server that the direct connection speaks for this bus name.
    const std::string ticket = granted ? granted : "";
    g_variant_unref(reply);
    // Only a socket of this user's is spoken to: another user's, a link or a file would
    // hand the calls to someone else.
    auto path = PeerSocketPath(address);
    if (!path || !IsPeerSocketOf(*path, getuid())) return;
    std::unique_ptr<DirectChannel> channel = DirectChannel::Open(*path);
    // The process at the other end must be the one the bus name leads to.
    if (!channel || channel->PeerUid() != getuid() || channel->PeerPid() <= 0 ||
        static_cast<uint32_t>(channel->PeerPid()) != bus.OwnerPid(target_))
        return;
    const uint32_t serial = channel->Send("Introduce", g_variant_new("(s)", ticket.c_str()));
    if (!channel->Wait(serial, std::chrono::seconds(5))) return;
    GError* error = nullptr;
    GVariant* introduced = channel->Take("()", &error);
    if (!introduced) {
        if (error) g_error_free(error);
        return;
    }
    g_variant_unref(introduced);
    direct_ = std::move(channel);
    // The server's notices come on the connection too, when this process reads it in
    // the context its notices go to: a notice then costs one wake-up instead of four
    // (the server's connection thread, the bus daemon, ours, then the notice context).
    if (!bus.ListenDirect(target_, direct_)) return;
    // Claimed while the server is asked, so that the reading waits for the answer.
    direct_->Claim();
    const uint32_t asked = direct_->Send("NoticesHere", g_variant_new("()"));
    GVariant* agreed = nullptr;
    if (direct_->Wait(asked, std::chrono::seconds(5))) {
        agreed = direct_->Take("()", &error);
        if (error) g_error_free(error);
    }
    direct_->Unclaim();
    // A server that keeps posting over the bus is not read here.
    if (!agreed) {
        bus.StopListening(direct_.get());
        return;
    }
    g_variant_unref(agreed);
    bus.ResumeListening(direct_.get());
}

void DispatchDriver::DropDirect() {
    if (!direct_) return;
    try {
        AutomationBus::Instance().StopListening(direct_.get());
    } catch (...) {
    }
    direct_.reset();
}

DispatchDriver::DispatchDriver() = default;

DispatchDriver::~DispatchDriver() {
    Release();
}

bool DispatchDriver::CallsDirectly() const {
    return direct_ && !direct_->closed();
}

bool DispatchDriver::AttachRunning(const std::string& progId) {
    return TryAttach(progId) == Attach::Attached;
}

CreateStatus DispatchDriver::Create(const std::string& progId, std::chrono::milliseconds wait) {
    // A name held by another program: the registered one could not take it anyway.
    auto statusOf = [](Attach attach) {
        return attach == Attach::Attached ? CreateStatus::Ok : CreateStatus::Untrusted;
    };
    if (Attach first = TryAttach(progId); first != Attach::NoOwner) return statusOf(first);
    auto clsid = ClsidFromProgId(progId);
    if (!clsid) return CreateStatus::NotRegistered;
    auto program = LocalServerPath(*clsid);
    if (!program) return CreateStatus::NotRegistered;
    if (StartServerProgram(*program, {"-Embedding"}) < 0) return CreateStatus::CannotStart;
    try {
        if (!AutomationBus::Instance().WaitForName(progId, wait)) return CreateStatus::NoObject;
    } catch (const DispatchException&) {
        return CreateStatus::NoObject;
    }
    Attach started = TryAttach(progId);
    return started == Attach::NoOwner ? CreateStatus::NoObject : statusOf(started);
}

void DispatchDriver::Release() {
    if (target_.empty()) return;
    SendHold(target_, "Release");
    DropDirect();
    try {
        AutomationBus::Instance().UnwatchServer(target_);
    } catch (...) {
    }
    target_.clear();
}

bool DispatchDriver::ServerGone() const {
    return !target_.empty() && AutomationBus::Instance().ServerGone(target_);
}

bool DispatchDriver::ServerAlive() const {
    if (target_.empty()) return false;
    try {
        return AutomationBus::Instance().NameHasOwner(target_);
    } catch (const DispatchException&) {
        return false;
    }
}

void DispatchDriver::ExpectNotice(const PostedMessage& notice) {
    if (!target_.empty()) AutomationBus::Instance().ExpectNotice(target_, notice);
}

int32_t DispatchDriver::Invoke(int32_t dispid, std::vector<DispArg>& args) {
    if (target_.empty()) throw DispatchException("", "no server object attached");
    GDBusConnection* connection = AutomationBus::Instance().Connection();
    CallWaiter* waiter = CurrentCallWaiter();
    const auto retry = std::chrono::milliseconds(500);
    // The call's bound; with a waiter, the user may grant it another each time it passes.
    auto deadline = Clock::now() + callTimeout_;
    for (;;) {
        CallOutcome outcome;
        // The channel serves one call at a time; another call meanwhile takes the bus.
        DirectChannel* channel = direct_ && !direct_->closed() && direct_->Claim() ? direct_.get() : nullptr;
        if (channel) {
            outcome = CallDirect(dispid, args, waiter, deadline);
            channel->Unclaim();
            AutomationBus::Instance().ResumeListening(channel);
            if (!outcome.reply && channel->closed()) {
                // A server that has ended fails the call as the bus fails it for a
                // server that leaves without answering; one that lives on takes it
                // through the bus.
                GVariant* pong = g_dbus_connection_call_sync(
                    connection, target_.c_str(), "/", "org.freedesktop.DBus.Peer", "Ping",
                    nullptr, nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START, 5000, nullptr, nullptr);
                if (!pong)
                    throw DispatchException(
                        "org.freedesktop.DBus.Error.NoReply",
                        "GDBus.Error:org.freedesktop.DBus.Error.NoReply: Message recipient "
                        "disconnected from message bus without replying");
                g_variant_unref(pong);
                outcome = Call(connection, dispid, args, waiter, deadline);
            }
        } else {
            outcome = Call(connection, dispid, args, waiter, deadline);
        }
        if (outcome.reply) {
            gint32 result = 0;
            GVariant* out = nullptr;
            g_variant_get(outcome.reply, "(i@av)", &result, &out);
            bool ok = UnpackArgs(out, args);
            g_variant_unref(out);
            g_variant_unref(outcome.reply);
            if (!ok) throw DispatchException(kErrorTypeMismatch, "server answered other arguments");
            return result;
        }
        // A server that rejects the call now is called again after a while.
        if (outcome.errorName == kErrorRejected) {
            if (waiter && PauseWaiting(*waiter, retry, deadline)) continue;
            if (!waiter && Clock::now() + retry < deadline) {
                std::this_thread::sleep_for(retry);
                continue;
            }
            if (waiter) throw DispatchException(kErrorGivenUp, "the call was given up");
        }
        throw DispatchException(outcome.errorName, outcome.message);
    }
}

DispatchDriver::CallOutcome DispatchDriver::CallDirect(int32_t dispid, const std::vector<DispArg>& args,
                                                       CallWaiter* waiter, Clock::time_point& deadline) {
    const uint32_t serial = direct_->Send("Invoke", PackArgs(dispid, args));
    const bool answered = AwaitAnswer(
        waiter, deadline, [this, serial](std::chrono::milliseconds wait) { return direct_->Wait(serial, wait); });
    // Notices that came meanwhile go out from the loop, after this call, as over the bus.
    AutomationBus::Instance().DirectNotices(target_, direct_->TakeNotices());
    if (!answered) return NoAnswer(waiter);
    GError* error = nullptr;
    GVariant* reply = direct_->Take("(iav)", &error);
    return Outcome(reply, error);
}

DispatchDriver::CallOutcome DispatchDriver::Call(GDBusConnection* connection, int32_t dispid,
                                                 const std::vector<DispArg>& args, CallWaiter* waiter,
                                                 Clock::time_point& deadline) {
    PendingCall call(connection, target_.c_str(), PackArgs(dispid, args));
    if (!AwaitAnswer(waiter, deadline, [&call](std::chrono::milliseconds wait) {
            return wait.count() == 0 ? call.Poll() : call.Wait(wait);
        }))
        return NoAnswer(waiter);
    return call.Take();
}

DispatchDriver::CallOutcome DispatchDriver::NoAnswer(const CallWaiter* waiter) {
    if (waiter) return {nullptr, kErrorGivenUp, "the call was given up"};
    return {nullptr, "", "Timeout was reached"};
}

bool DispatchDriver::AwaitAnswer(CallWaiter* waiter, Clock::time_point& deadline,
                                 const std::function<bool(std::chrono::milliseconds)>& answered) {
    if (!waiter) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        return answered(std::max(left, std::chrono::milliseconds(1)));
    }
    const auto arrived = [&answered] { return answered(std::chrono::milliseconds(0)); };
    while (!answered(kCallWaitSlice)) {
        waiter->WhileWaiting();
        if (Clock::now() < deadline) continue;
        if (!waiter->KeepWaiting(progId_, arrived) && !arrived()) return false;
        deadline = Clock::now() + callTimeout_;
    }
    return true;
}

bool DispatchDriver::PauseWaiting(CallWaiter& waiter, std::chrono::milliseconds pause,
                                  Clock::time_point& deadline) {
    const auto until = Clock::now() + pause;
    while (Clock::now() < until) {
        waiter.WhileWaiting();
        std::this_thread::sleep_for(kCallWaitSlice);
        if (Clock::now() < deadline) continue;
        if (!waiter.KeepWaiting(progId_, [] { return false; })) return false;
        deadline = Clock::now() + callTimeout_;
    }
    return true;
}

}  // namespace platform::automation
