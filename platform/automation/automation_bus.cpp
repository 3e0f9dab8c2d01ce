/*
 * Passes window messages between processes as signals on a session-bus connection of its own.
 * Incoming ones take two paths, bus signals through OnSignal and direct channels through arrived_
 * and an idle source; both end in Came, which strikes a matching expected notice, and then in
 * Deliver, which calls the handler. When a watched server leaves the bus, ServerLeft reads its
 * channels first and then delivers the notices still expected. The handler is called with mutex_
 * released, so it may call back into the bus. SetNoticeHandler has to come before ListenDirect and
 * ExpectNotice, which keep nothing without a handler.
 */
#include "platform/automation/automation_bus.h"

#include <gio/gio.h>
#include <glib-unix.h>

#include <algorithm>
#include <thread>
#include <utility>

#include "platform/automation/direct_channel.h"

namespace platform::automation {

namespace {

// Built on first use, so it does not depend on the order of static initialisation. Touched only
// with SlotMutex held.
std::unique_ptr<AutomationBus>& Slot() {
    static std::unique_ptr<AutomationBus> bus;
    return bus;
}
std::mutex& SlotMutex() {
    static std::mutex m;
    return m;
}

// Takes over the error and frees it, so the caller must not use it afterwards. Null gives "unknown
// error".
std::string TakeError(GError* error) {
    std::string text = error ? error->message : "unknown error";
    if (error) g_error_free(error);
    return text;
}

}  // namespace

// Each turn of the loop blocks until some source in the context is ready, so a change of `done`
// that wakes nothing there is seen only at the next event or when the timer fires. If `done` holds
// at the start, the context is not run at all.
bool RunContextUntil(GMainContext* context, std::chrono::milliseconds limit, const std::function<bool()>& done) {
    if (done()) return true;
    bool late = false;
    // A negative limit counts as 0; cast as it is, -1 ms would become a wait of 4294967295 ms.
    GSource* timer = g_timeout_source_new(static_cast<guint>(std::max<int64_t>(limit.count(), 0)));
    g_source_set_callback(
        timer,
        [](gpointer flag) -> gboolean {
            *static_cast<bool*>(flag) = true;
            return G_SOURCE_REMOVE;
        },
        &late, nullptr);
    g_source_attach(timer, context);
    while (!done() && !late) g_main_context_iteration(context, TRUE);
    // The timer points at `late` on this stack, so it must be gone before the function returns.
    // Destroying it after it has fired does no harm, since the reference from its creation is
    // still held.
    g_source_destroy(timer);
    g_source_unref(timer);
    // Asked once more, so a condition that came true together with the time-out still counts.
    return done();
}

// Low byte first whatever the host's byte order: 0x20AC becomes AC 20. No length and no terminator
// are added.
BstrBytes BstrFromUtf16(std::u16string_view text) {
    BstrBytes bytes;
    bytes.reserve(text.size() * 2);
    for (char16_t c : text) {
        bytes.push_back(static_cast<uint8_t>(c & 0xFF));
        bytes.push_back(static_cast<uint8_t>(c >> 8));
    }
    return bytes;
}

// The reverse of BstrFromUtf16: AC 20 becomes 0x20AC. An odd last byte is dropped, so five bytes
// give two units.
std::u16string Utf16FromBstr(const BstrBytes& bytes) {
    std::u16string text;
    text.reserve(bytes.size() / 2);
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        text.push_back(static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8)));
    return text;
}

// The lock covers both the test and the creation, so threads that arrive together get the same
// object. The reference holds until Reset() destroys it.
AutomationBus& AutomationBus::Instance() {
    std::lock_guard lock(SlotMutex());
    auto& slot = Slot();
    // The constructor is private, out of reach of std::make_unique.
    if (!slot) slot.reset(new AutomationBus());
    return *slot;
}

// The old bus is destroyed under the slot's lock, so an Instance() on another thread waits until
// the old connection is closed before it makes a new object.
void AutomationBus::Reset() {
    std::lock_guard lock(SlotMutex());
    Slot().reset();
}

AutomationBus::AutomationBus() = default;

// Sources go first and the connection last: the callbacks of both sources and subscriptions carry
// a bare pointer to this object, so none may stay attached once it is gone.
AutomationBus::~AutomationBus() {
    for (Listener& listener : listeners_) {
        if (!listener.source) continue;
        g_source_destroy(listener.source);
        g_source_unref(listener.source);
    }
    if (arrivedIdle_) {
        g_source_destroy(arrivedIdle_);
        g_source_unref(arrivedIdle_);
    }
    // Idles that have run are still listed. Destroying them again does nothing, and the unref
    // drops the reference ExpectNotice kept.
    for (GSource* idle : idles_) {
        g_source_destroy(idle);
        g_source_unref(idle);
    }
    if (connection_) {
        for (auto& [name, watch] : watches_)
            if (watch.subscription)
                g_dbus_connection_signal_unsubscribe(connection_, watch.subscription);
        if (subscription_) g_dbus_connection_signal_unsubscribe(connection_, subscription_);
        // Closing is allowed because the connection was made for this object alone; the shared one
        // that g_bus_get gives must not be closed by its users.
        g_dbus_connection_close_sync(connection_, nullptr, nullptr);
        g_object_unref(connection_);
    }
}

// Connects under mutex_, so first callers on several threads share one connection. Never call it
// with mutex_ held, which is not recursive: the methods here call it before they lock. After a
// failure connection_ stays null and the next call tries again.
GDBusConnection* AutomationBus::Connection() {
    std::lock_guard lock(mutex_);
    if (connection_) return connection_;
    GError* error = nullptr;
    gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!address) throw DispatchException("", "no session bus: " + TakeError(error));
    // The message-bus flag makes GIO say Hello to the bus, which is what gives the connection its
    // unique name.
    auto flags = static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                   G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION);
    connection_ = g_dbus_connection_new_for_address_sync(address, flags, nullptr, nullptr, &error);
    g_free(address);
    if (!connection_)
        throw DispatchException("", "cannot connect to the session bus: " + TakeError(error));
    // Otherwise GIO would end the process when the bus goes away.
    g_dbus_connection_set_exit_on_close(connection_, FALSE);
    return connection_;
}

std::string AutomationBus::UniqueName() {
    const char* name = g_dbus_connection_get_unique_name(Connection());
    return name ? name : "";
}

namespace {

// Takes over the floating `params`. The caller owns the reply, which is null on any failure, a 5
// second time-out or a reply of another type included; the error is dropped, so callers cannot
// tell these apart.
GVariant* CallBus(GDBusConnection* connection, const char* method, GVariant* params,
                  const char* replyType) {
    return g_dbus_connection_call_sync(
        connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", method,
        params, G_VARIANT_TYPE(replyType), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
}

}  // namespace

// A call that fails reads as "no owner".
bool AutomationBus::NameHasOwner(const std::string& name) {
    GVariant* reply =
        CallBus(Connection(), "NameHasOwner", g_variant_new("(s)", name.c_str()), "(b)");
    if (!reply) return false;
    gboolean has = FALSE;
    g_variant_get(reply, "(b)", &has);
    g_variant_unref(reply);
    return has;
}

// The bus answers a name without an owner with an error, so that case arrives here as a null reply
// and gives "".
std::string AutomationBus::NameOwner(const std::string& name) {
    GVariant* reply =
        CallBus(Connection(), "GetNameOwner", g_variant_new("(s)", name.c_str()), "(s)");
    if (!reply) return "";
    const char* owner = nullptr;
    // "&s" lends a pointer into the reply, so the text is copied before the reply is released.
    g_variant_get(reply, "(&s)", &owner);
    std::string result = owner ? owner : "";
    g_variant_unref(reply);
    return result;
}

uint32_t AutomationBus::OwnerPid(const std::string& name) {
    GVariant* reply = CallBus(Connection(), "GetConnectionUnixProcessID",
                              g_variant_new("(s)", name.c_str()), "(u)");
    if (!reply) return 0;
    guint32 pid = 0;
    g_variant_get(reply, "(u)", &pid);
    g_variant_unref(reply);
    return pid;
}

uint32_t AutomationBus::OwnerUid(const std::string& name) {
    GVariant* reply =
        CallBus(Connection(), "GetConnectionUnixUser", g_variant_new("(s)", name.c_str()), "(u)");
    // Not 0, which is root's user id and a real answer.
    if (!reply) return static_cast<uint32_t>(-1);
    guint32 uid = 0;
    g_variant_get(reply, "(u)", &uid);
    g_variant_unref(reply);
    return uid;
}

// Throws DispatchException when there is no session bus. `timeout` limits only the wait itself;
// each NameHasOwner around it may take up to 5 seconds more.
bool AutomationBus::WaitForName(const std::string& name, std::chrono::milliseconds timeout) {
    // The bus's word that the name changed owner wakes the wait at once (a poll would see
    // a server up to its step late). The word is delivered to a context of this call's
    // own, so this works on any thread and while the GUI thread's loop is not running.
    // Subscribed before the first ask, so an owner that comes in between is not missed.
    struct Seen {
        bool owned = false;
    };
    GDBusConnection* connection = Connection();
    GMainContext* context = g_main_context_new();
    // GIO delivers a signal to the context that is the thread's default when the subscription is
    // made, so the push has to come before the subscribe.
    g_main_context_push_thread_default(context);
    // On the heap because the subscription owns it and frees it through its destroy callback,
    // which runs from the context after the unsubscribe.
    auto* seen = new Seen;
    const guint subscription = g_dbus_connection_signal_subscribe(
        connection, "org.freedesktop.DBus", "org.freedesktop.DBus", "NameOwnerChanged",
        "/org/freedesktop/DBus", name.c_str(), G_DBUS_SIGNAL_FLAGS_NONE,
        [](GDBusConnection*, const char*, const char*, const char*, const char*,
           GVariant* parameters, gpointer data) {
            const char *owned = nullptr, *oldOwner = nullptr, *newOwner = nullptr;
            // The signal carries the name, the old owner and the new one. An empty new owner means
            // the name was given up, which does not end the wait.
            g_variant_get(parameters, "(&s&s&s)", &owned, &oldOwner, &newOwner);
            if (newOwner && *newOwner) static_cast<Seen*>(data)->owned = true;
        },
        seen, [](gpointer data) { delete static_cast<Seen*>(data); });
    bool owned = NameHasOwner(name);
    if (!owned) {
        owned = RunContextUntil(context, timeout, [seen] { return seen->owned; });
        // A word may have come just as the time ran out.
        if (!owned) owned = NameHasOwner(name);
    }
    g_dbus_connection_signal_unsubscribe(connection, subscription);
    // The subscription lets go of `seen` in this context: run it before the context goes.
    while (g_main_context_iteration(context, FALSE)) {
    }
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);
    return owned;
}

void AutomationBus::OnSignal(GDBusConnection*, const char* sender, const char*, const char*,
                             const char*, GVariant* parameters, void* self) {
    // The subscription takes signals from any sender, so the shape is checked before
    // g_variant_get, which requires the format to match.
    if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(iuii)"))) return;
    PostedMessage message;
    g_variant_get(parameters, "(iuii)", &message.window, &message.message, &message.wparam,
                  &message.lparam);
    static_cast<AutomationBus*>(self)->Came(sender ? sender : "", message);
}

// Common end of both paths, bus and direct. Runs in the notice context and passes the message on
// whether or not it was expected.
void AutomationBus::Came(const std::string& sender, const PostedMessage& message) {
    {
        // The awaited notice came: no stand-in is needed for it any more.
        std::lock_guard lock(mutex_);
        if (auto it = watches_.find(sender); it != watches_.end()) {
            auto& expected = it->second.expected;
            // lparam is left out of the comparison: a notice expected with lparam 0 is met by one
            // that carries 7.
            auto same = [&message](const PostedMessage& m) {
                return m.window == message.window && m.message == message.message &&
                       m.wparam == message.wparam;
            };
            // One arrival strikes one expectation, so two equal ones need two notices.
            if (auto e = std::find_if(expected.begin(), expected.end(), same); e != expected.end())
                expected.erase(e);
        }
    }
    Deliver(message);
}

void AutomationBus::OnOwnerChanged(GDBusConnection*, const char*, const char*, const char*,
                                   const char*, GVariant* parameters, void* self) {
    const char *name = nullptr, *oldOwner = nullptr, *newOwner = nullptr;
    g_variant_get(parameters, "(&s&s&s)", &name, &oldOwner, &newOwner);
    // An empty new owner means the connection has left the bus.
    if (name && newOwner && !*newOwner) static_cast<AutomationBus*>(self)->ServerLeft(name);
}

void AutomationBus::ServerLeft(const std::string& server) {
    // What the server posted on a direct connection before it went is in that socket
    // already: it comes first, and its stand-in never.
    std::vector<std::shared_ptr<DirectChannel>> channels;
    {
        // Only copies are taken under the lock: ReadChannel reaches DirectNotices, which locks
        // mutex_ itself. The shared pointers keep the channels alive if StopListening runs
        // meanwhile.
        std::lock_guard lock(mutex_);
        for (const Listener& listener : listeners_)
            if (listener.server == server) channels.push_back(listener.channel);
    }
    for (const auto& channel : channels) ReadChannel(server, *channel);
    DeliverArrived();
    std::vector<PostedMessage> notices;
    {
        std::lock_guard lock(mutex_);
        auto it = watches_.find(server);
        if (it == watches_.end()) return;
        // Setting `gone` and emptying `expected` under one lock leaves no gap for ExpectNotice: it
        // either adds its notice before the swap, to be delivered below, or sees `gone` and sends
        // it through an idle.
        it->second.gone = true;
        notices.swap(it->second.expected);
    }
    for (const auto& notice : notices) Deliver(notice);
}

void AutomationBus::WatchServer(const std::string& server) {
    GDBusConnection* connection = Connection();
    std::lock_guard lock(mutex_);
    Watch& watch = watches_[server];
    // Only the first watch subscribes; later ones just raise the count.
    if (watch.count++ > 0) return;
    // In the caller's context, the one where the notices arrive: the bus's word that the
    // server left then comes after every notice the server posted before it went.
    watch.subscription = g_dbus_connection_signal_subscribe(
        connection, "org.freedesktop.DBus", "org.freedesktop.DBus", "NameOwnerChanged",
        "/org/freedesktop/DBus", server.c_str(), G_DBUS_SIGNAL_FLAGS_NONE,
        &AutomationBus::OnOwnerChanged, this, nullptr);
}

// The last unwatch erases the entry, and with it the expected notices and the memory that the
// server has left. With a count of 2 the first call only lowers it to 1.
void AutomationBus::UnwatchServer(const std::string& server) {
    std::lock_guard lock(mutex_);
    auto it = watches_.find(server);
    if (it == watches_.end() || --it->second.count > 0) return;
    if (connection_ && it->second.subscription)
        g_dbus_connection_signal_unsubscribe(connection_, it->second.subscription);
    watches_.erase(it);
}

// False also for a server nobody watches, so it does not prove that the server is still there.
bool AutomationBus::ServerGone(const std::string& server) {
    std::lock_guard lock(mutex_);
    auto it = watches_.find(server);
    return it != watches_.end() && it->second.gone;
}

// While the server is there, the notice waits in its watch until Came strikes it or ServerLeft
// delivers it. Once the server is gone no such event will follow, so it is sent from an idle
// source instead.
void AutomationBus::ExpectNotice(const std::string& server, const PostedMessage& notice) {
    {
        std::lock_guard lock(mutex_);
        auto it = watches_.find(server);
        // Nobody watches that server, or nobody would be told: nothing to keep.
        if (it == watches_.end() || !handler_) return;
        if (!it->second.gone) {
            it->second.expected.push_back(notice);
            return;
        }
    }
    // Already gone: the notice comes from the loop, as a posted one would.
    GMainContext* context =
        subscribedContext_ ? subscribedContext_ : g_main_context_get_thread_default();
    struct Later {
        AutomationBus* bus;
        PostedMessage notice;
    };
    // The idle carries a bare pointer to the bus, so its reference is kept in idles_ for the
    // destructor to cancel it.
    GSource* idle = g_idle_source_new();
    g_source_set_callback(
        idle,
        [](gpointer data) -> gboolean {
            auto* later = static_cast<Later*>(data);
            later->bus->Deliver(later->notice);
            return G_SOURCE_REMOVE;
        },
        new Later{this, notice}, [](gpointer data) { delete static_cast<Later*>(data); });
    g_source_attach(idle, context);
    std::lock_guard lock(mutex_);
    idles_.push_back(idle);
}

// Answers false instead of throwing when there is no bus, unlike the methods that let
// Connection()'s exception through.
bool AutomationBus::PostMessage(const std::string& destination, const PostedMessage& message) {
    if (destination.empty()) return false;
    GDBusConnection* connection = nullptr;
    try {
        connection = Connection();
    } catch (const DispatchException&) {
        return false;
    }
    const gboolean sent = g_dbus_connection_emit_signal(
        connection, destination.c_str(), kObjectPath, kInterface, "PostMessage",
        g_variant_new("(iuii)", message.window, message.message, message.wparam, message.lparam),
        nullptr);
    // Emitting only queues the signal for GIO's worker thread; the flush blocks until it has been
    // written.
    return sent && g_dbus_connection_flush_sync(connection, nullptr, nullptr);
}

void AutomationBus::Deliver(const PostedMessage& message) {
    // The handler is copied and then called without the lock, so it can call methods that take
    // mutex_, even SetNoticeHandler, without a deadlock or being destroyed while it runs.
    NoticeHandler handler;
    {
        std::lock_guard lock(mutex_);
        handler = handler_;
    }
    // Exceptions never leave a GLib callback.
    try {
        if (handler) handler(message);
    } catch (...) {
    }
}

// With the same context only the handler is swapped, so no signal is lost in between. An empty
// handler leaves that subscription in place and Deliver drops what comes. A call from a thread
// with another context moves the subscription there.
void AutomationBus::SetNoticeHandler(NoticeHandler handler) {
    GDBusConnection* connection = Connection();
    std::lock_guard lock(mutex_);
    handler_ = std::move(handler);
    GMainContext* context = g_main_context_ref_thread_default();
    if (subscription_ && context != subscribedContext_) {
        g_dbus_connection_signal_unsubscribe(connection, subscription_);
        subscription_ = 0;
    }
    if (!subscription_ && handler_) {
        // No sender is given, so posts from any connection are taken; Came sorts them by sender.
        subscription_ = g_dbus_connection_signal_subscribe(
            connection, nullptr, kInterface, "PostMessage", kObjectPath, nullptr,
            G_DBUS_SIGNAL_FLAGS_NONE, &AutomationBus::OnSignal, this, nullptr);
        subscribedContext_ = context;
    }
    g_main_context_unref(context);
}

bool AutomationBus::ListenDirect(const std::string& server, std::shared_ptr<DirectChannel> channel) {
    std::lock_guard lock(mutex_);
    // Without a handler's context there is no loop to read the channel in.
    if (!handler_ || !subscribedContext_ || !channel) return false;
    listeners_.push_back({server, std::move(channel), nullptr});
    ReadWhenReady(listeners_.back());
    return true;
}

// Under mutex_: the listener's channel is watched in the notice context.
void AutomationBus::ReadWhenReady(Listener& listener) {
    // Holds copies, not a pointer to the Listener, which moves when listeners_ grows or loses an
    // element.
    struct Reading {
        AutomationBus* bus;
        std::string server;
        std::shared_ptr<DirectChannel> channel;
    };
    // Hang-up and error wake the callback too, so that it can find the channel closed and end the
    // watch.
    GSource* source = g_unix_fd_source_new(listener.channel->descriptor(),
                                           static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR));
    // The source keeps the channel: it may be dispatching while the driver lets go.
    g_source_set_callback(
        source, G_SOURCE_FUNC(+[](int, GIOCondition, gpointer data) -> gboolean {
            auto* reading = static_cast<Reading*>(data);
            AutomationBus* bus = reading->bus;
            if (!bus->ReadChannel(reading->server, *reading->channel)) {
                // A call has the channel and reads it; a descriptor left unread would keep
                // the loop spinning (a waiting call's own loop among them) until then.
                std::lock_guard lock(bus->mutex_);
                for (Listener& l : bus->listeners_) {
                    // Found by the running source, not by position, since the list may have
                    // changed. The null source tells ResumeListening that a new watch is needed.
                    if (l.source != g_main_current_source()) continue;
                    g_source_unref(l.source);
                    l.source = nullptr;
                }
                return G_SOURCE_REMOVE;
            }
            // This is already the notice context, so the notices go out now; DeliverArrived
            // cancels the idle that DirectNotices has just attached for them.
            bus->DeliverArrived();
            // A closed descriptor would stay ready for ever. The listener keeps its source pointer
            // here, so ResumeListening does not watch the closed channel again.
            return reading->channel->closed() ? G_SOURCE_REMOVE : G_SOURCE_CONTINUE;
        }),
        new Reading{this, listener.server, listener.channel},
        [](gpointer data) { delete static_cast<Reading*>(data); });
    g_source_attach(source, subscribedContext_);
    listener.source = source;
}

// Acts only on a listener whose watch was dropped because a call had the channel. One that is
// still watched is left alone, so a channel never gets two watches.
void AutomationBus::ResumeListening(const DirectChannel* channel) {
    std::lock_guard lock(mutex_);
    for (Listener& listener : listeners_)
        if (listener.channel.get() == channel && !listener.source && subscribedContext_) ReadWhenReady(listener);
}

void AutomationBus::StopListening(const DirectChannel* channel) {
    // Moved out of the list under the lock and finished without it, because the last ReadChannel
    // leads to DirectNotices, which locks mutex_.
    Listener stopped;
    {
        std::lock_guard lock(mutex_);
        auto it = std::find_if(listeners_.begin(), listeners_.end(),
                               [channel](const Listener& l) { return l.channel.get() == channel; });
        if (it == listeners_.end()) return;
        stopped = std::move(*it);
        listeners_.erase(it);
    }
    if (stopped.source) {
        g_source_destroy(stopped.source);
        g_source_unref(stopped.source);
    }
    // What is read here is queued for the loop. If a call has the channel, this reads nothing and
    // that call hands in its notices itself.
    ReadChannel(stopped.server, *stopped.channel);
}

bool AutomationBus::ReadChannel(const std::string& server, DirectChannel& channel) {
    // A call under way reads the channel itself and hands in what it finds.
    if (!channel.Claim()) return false;
    channel.ReadArrived();
    // Taken while the claim still holds; mutex_ is locked only after the claim is given back.
    std::vector<PostedMessage> notices = channel.TakeNotices();
    channel.Unclaim();
    DirectNotices(server, std::move(notices));
    return true;
}

void AutomationBus::DirectNotices(const std::string& server, std::vector<PostedMessage> notices) {
    if (notices.empty()) return;
    std::lock_guard lock(mutex_);
    for (const PostedMessage& notice : notices) arrived_.push_back({server, notice});
    // One idle serves all that is queued: three batches handed in before the loop runs go out
    // together, in order.
    if (arrivedIdle_ || !subscribedContext_) return;
    // Delivered from the loop, as the bus's notices are: never inside the call that read them.
    arrivedIdle_ = g_idle_source_new();
    g_source_set_callback(
        arrivedIdle_,
        [](gpointer self) -> gboolean {
            static_cast<AutomationBus*>(self)->DeliverArrived();
            return G_SOURCE_REMOVE;
        },
        this, nullptr);
    g_source_attach(arrivedIdle_, subscribedContext_);
}

void AutomationBus::DeliverArrived() {
    std::vector<Arrived> arrived;
    GSource* idle = nullptr;
    {
        std::lock_guard lock(mutex_);
        // Queue and idle are taken under one lock. A notice that comes during the delivery below
        // finds arrivedIdle_ null and gets an idle of its own.
        arrived.swap(arrived_);
        idle = std::exchange(arrivedIdle_, nullptr);
    }
    // Often this is the very idle now running; destroying it then is harmless, and the unref drops
    // the bus's reference.
    if (idle) {
        g_source_destroy(idle);
        g_source_unref(idle);
    }
    for (const Arrived& a : arrived) Came(a.server, a.message);
}

bool AutomationBus::PumpNotices(std::chrono::milliseconds timeout,
                                const std::function<bool()>& done) {
    GMainContext* context = g_main_context_ref_thread_default();
    // `done` may turn on another thread, which wakes no context: look at least every 10 ms.
    GSource* tick = g_timeout_source_new(10);
    // The callback does nothing: its firing is enough to end a blocking turn, after which
    // RunContextUntil asks `done` again.
    g_source_set_callback(
        tick, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr, nullptr);
    g_source_attach(tick, context);
    const bool finished = RunContextUntil(context, timeout, done);
    g_source_destroy(tick);
    g_source_unref(tick);
    g_main_context_unref(context);
    return finished;
}

}  // namespace platform::automation
