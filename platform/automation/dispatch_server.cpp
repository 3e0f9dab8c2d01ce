#include "platform/automation/dispatch_server.h"

#include <gio/gio.h>

#include <functional>
#include <map>
#include <mutex>
#include <set>

#include "platform/automation/bus_name.h"
#include "platform/automation/variant_args.h"

namespace platform::automation {

namespace {

const char kIntrospection[] =
    "<node><interface name='Orvanta.Dispatch'>"
    "<method name='Invoke'><arg type='i' name='dispid' direction='in'/>"
    "<arg type='av' name='args' direction='in'/><arg type='i' name='result' direction='out'/>"
    "<arg type='av' name='args_out' direction='out'/></method>"
    "<method name='Hold'/><method name='Release'/>"
    "<signal name='PostMessage'><arg type='i' name='window'/><arg type='u' name='message'/>"
    "<arg type='i' name='wparam'/><arg type='i' name='lparam'/></signal>"
    "</interface></node>";

}  // namespace

struct DispatchServer::Impl {
    std::string progId;
    Handler handler;
    PeerGoneHandler peerGone;
    GMainContext* context = nullptr;
    GMainLoop* loop = nullptr;
    GDBusConnection* connection = nullptr;
    GDBusNodeInfo* node = nullptr;
    unsigned registration = 0;
    unsigned ownerWatch = 0;
    std::thread thread;
    mutable std::mutex mutex;
    std::set<std::string> peers;
    // Clients that hold the object, by bus name, with the number of their holds.
    std::map<std::string, int> holders;
    std::function<void()> holdersGone;
    std::vector<int32_t> calls;
    size_t maxCallBytes = 0;
    std::function<bool(int32_t, const std::vector<DispArg>&)> inlineCall;
    // Held while a call is served at once; closing takes it, so that once the server
    // has stopped no such call runs or starts.
    std::mutex inlineMutex;
    bool inlineOpen = true;
    unsigned filter = 0;
    OwnedBusName name;
    // The context belongs to the publishing thread's loop, which this server never runs.
    bool borrowedContext = false;

    static void OnMethodCall(GDBusConnection*, const char* sender, const char*, const char*,
                             const char* method, GVariant* parameters,
                             GDBusMethodInvocation* invocation, gpointer data) {
        static_cast<Impl*>(data)->Serve(sender ? sender : "", method, parameters, invocation);
    }

    static void OnNameOwnerChanged(GDBusConnection*, const char*, const char*, const char*,
                                   const char*, GVariant* parameters, gpointer data) {
        const char *name = nullptr, *oldOwner = nullptr, *newOwner = nullptr;
        g_variant_get(parameters, "(&s&s&s)", &name, &oldOwner, &newOwner);
        if (newOwner && *newOwner) return;
        auto* self = static_cast<Impl*>(data);
        bool peer = false;
        bool lastHolder = false;
        {
            std::lock_guard lock(self->mutex);
            peer = self->peers.erase(name) > 0;
            lastHolder = self->holders.erase(name) > 0 && self->holders.empty();
        }
        try {
            if (peer && self->peerGone) self->peerGone(name);
        } catch (...) {
        }
        try {
            if (lastHolder && self->holdersGone) self->holdersGone();
        } catch (...) {
        }
    }

    // The answer to one call: the reply's body, or a D-Bus error.
    struct Answer {
        GVariant* body = nullptr;  // floating
        const char* errorName = nullptr;
        std::string message;
    };
    static Answer Error(const char* name, std::string message) {
        return {nullptr, name, std::move(message)};
    }

    // A client takes or gives back one hold on the object; a release by a client that
    // holds nothing changes nothing.
    Answer HoldOrRelease(const std::string& sender, bool hold) {
        bool lastHolder = false;
        {
            std::lock_guard lock(mutex);
            if (hold) {
                ++holders[sender];
            } else if (auto it = holders.find(sender); it != holders.end() && --it->second == 0) {
                holders.erase(it);
                lastHolder = holders.empty();
            }
        }
        try {
            if (lastHolder && holdersGone) holdersGone();
        } catch (...) {
        }
        return {g_variant_new("()"), nullptr, {}};
    }

    void Serve(const std::string& sender, const char* method, GVariant* parameters,
               GDBusMethodInvocation* invocation) {
        Answer answer = Handle(sender, method, parameters);
        if (answer.body) {
            g_dbus_method_invocation_return_value(invocation, answer.body);
        } else {
            g_dbus_method_invocation_return_dbus_error(invocation, answer.errorName,
                                                       answer.message.c_str());
        }
    }

    Answer Handle(const std::string& sender, const char* method, GVariant* parameters) {
        if (g_strcmp0(method, "Hold") == 0 || g_strcmp0(method, "Release") == 0) {
            if (sender.empty()) return Error(kErrorUnknownMember, "a hold needs a bus name");
            return HoldOrRelease(sender, g_strcmp0(method, "Hold") == 0);
        }
        if (g_strcmp0(method, "Invoke") != 0) return Error(kErrorUnknownMember, "no such method");
        if (maxCallBytes != 0 && g_variant_get_size(parameters) > maxCallBytes)
            return Error(kErrorTooLarge, "arguments too large");
        gint32 dispid = 0;
        std::vector<DispArg> args;
        bool typesOk = ReadCall(parameters, dispid, args);
        return Handle(sender, dispid, std::move(args), typesOk);
    }

    // The DISPID and arguments of an Invoke; false when an argument has another type.
    static bool ReadCall(GVariant* parameters, int32_t& dispid, std::vector<DispArg>& args) {
        GVariant* in = nullptr;
        g_variant_get(parameters, "(i@av)", &dispid, &in);
        bool typesOk = true;
        for (size_t i = 0, n = g_variant_n_children(in); i < n; ++i) {
            GVariant* boxed = g_variant_get_child_value(in, i);
            GVariant* value = g_variant_get_variant(boxed);
            g_variant_unref(boxed);
            if (g_variant_is_of_type(value, G_VARIANT_TYPE_INT32)) {
                args.emplace_back(g_variant_get_int32(value));
            } else if (g_variant_is_of_type(value, G_VARIANT_TYPE_BYTESTRING)) {
                gsize size = 0;
                const auto* data =
                    static_cast<const uint8_t*>(g_variant_get_fixed_array(value, &size, 1));
                args.emplace_back(BstrBytes(data, data + size));
            } else {
                typesOk = false;
            }
            g_variant_unref(value);
        }
        g_variant_unref(in);
        return typesOk;
    }

    Answer Handle(const std::string& sender, int32_t dispid, std::vector<DispArg> args,
                  bool typesOk) {
        {
            std::lock_guard lock(mutex);
            calls.push_back(dispid);
            if (!sender.empty()) peers.insert(sender);
        }
        if (!typesOk) return Error(kErrorTypeMismatch, "argument of an unknown type");
        int32_t result = 0;
        try {
            result = handler(CallInfo{sender}, dispid, args);
        } catch (const DispatchFault& fault) {
            return Error(fault.errorName(), fault.what());
        } catch (const std::exception& e) {
            return Error(kErrorFault, e.what());
        } catch (...) {
            return Error(kErrorFault, "server fault");
        }
        return {g_variant_new("(i@av)", result, ArgsToVariantArray(args)), nullptr, {}};
    }

    // Runs on the connection's own thread for every message that arrives: a call that
    // the server serves at once is answered there, without the trip to the loop.
    static GDBusMessage* OnMessage(GDBusConnection* connection, GDBusMessage* message,
                                   gboolean incoming, gpointer data) {
        auto* self = static_cast<Impl*>(data);
        if (!incoming || !self->inlineCall) return message;
        std::lock_guard open(self->inlineMutex);
        if (!self->inlineOpen ||
            g_dbus_message_get_message_type(message) != G_DBUS_MESSAGE_TYPE_METHOD_CALL ||
            g_strcmp0(g_dbus_message_get_path(message), kObjectPath) != 0 ||
            g_strcmp0(g_dbus_message_get_interface(message), kInterface) != 0 ||
            g_strcmp0(g_dbus_message_get_member(message), "Invoke") != 0)
            return message;
        GVariant* body = g_dbus_message_get_body(message);
        if (!body || !g_variant_is_of_type(body, G_VARIANT_TYPE("(iav)"))) return message;
        if (self->maxCallBytes != 0 && g_variant_get_size(body) > self->maxCallBytes)
            return message;  // the loop refuses it
        gint32 dispid = 0;
        std::vector<DispArg> args;
        bool typesOk = ReadCall(body, dispid, args);
        if (!typesOk || !self->inlineCall(dispid, args)) return message;
        const char* sender = g_dbus_message_get_sender(message);
        Answer answer = self->Handle(sender ? sender : "", dispid, std::move(args), true);
        GDBusMessage* reply;
        if (answer.body) {
            reply = g_dbus_message_new_method_reply(message);
            g_dbus_message_set_body(reply, answer.body);
        } else {
            reply = g_dbus_message_new_method_error_literal(message, answer.errorName,
                                                            answer.message.c_str());
        }
        g_dbus_connection_send_message(connection, reply, G_DBUS_SEND_MESSAGE_FLAGS_NONE, nullptr,
                                       nullptr);
        g_object_unref(reply);
        g_object_unref(message);
        return nullptr;
    }

    void CloseInlineCalls() {
        std::lock_guard lock(inlineMutex);
        inlineOpen = false;
    }
};

DispatchServer::DispatchServer(std::string progId, Handler handler, PeerGoneHandler peerGone)
    : impl_(std::make_unique<Impl>()) {
    impl_->progId = std::move(progId);
    impl_->handler = std::move(handler);
    impl_->peerGone = std::move(peerGone);
    impl_->context = g_main_context_new();
    impl_->loop = g_main_loop_new(impl_->context, FALSE);
}

DispatchServer::~DispatchServer() {
    Quit();
    if (impl_->thread.joinable()) impl_->thread.join();
    if (impl_->connection) {
        if (impl_->ownerWatch)
            g_dbus_connection_signal_unsubscribe(impl_->connection, impl_->ownerWatch);
        if (impl_->filter) g_dbus_connection_remove_filter(impl_->connection, impl_->filter);
        if (impl_->registration)
            g_dbus_connection_unregister_object(impl_->connection, impl_->registration);
        // Replies already queued (a Shutdown's, say) must still reach their callers.
        g_dbus_connection_flush_sync(impl_->connection, nullptr, nullptr);
        g_dbus_connection_close_sync(impl_->connection, nullptr, nullptr);
        g_object_unref(impl_->connection);
    }
    // Let the context drop what the connection queued for it before it goes (a
    // borrowed context goes on with its own loop).
    if (!impl_->borrowedContext) {
        while (g_main_context_iteration(impl_->context, FALSE)) {
        }
    }
    if (impl_->node) g_dbus_node_info_unref(impl_->node);
    g_main_loop_unref(impl_->loop);
    g_main_context_unref(impl_->context);
}

bool DispatchServer::Publish() {
    GError* error = nullptr;
    auto fail = [&](const std::string& what) {
        error_ = what + (error ? std::string(": ") + error->message : "");
        if (error) g_error_free(error);
        return false;
    };
    gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!address) return fail("no session bus");
    g_main_context_push_thread_default(impl_->context);
    auto flags = static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                   G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION);
    impl_->connection =
        g_dbus_connection_new_for_address_sync(address, flags, nullptr, nullptr, &error);
    g_free(address);
    bool ok = impl_->connection != nullptr;
    if (ok) {
        g_dbus_connection_set_exit_on_close(impl_->connection, FALSE);
        impl_->node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
        static const GDBusInterfaceVTable vtable = {&Impl::OnMethodCall, nullptr, nullptr, {}};
        impl_->registration = g_dbus_connection_register_object(impl_->connection, kObjectPath,
                                                                impl_->node->interfaces[0], &vtable,
                                                                impl_.get(), nullptr, &error);
        ok = impl_->registration != 0;
    }
    if (ok) {
        impl_->filter =
            g_dbus_connection_add_filter(impl_->connection, &Impl::OnMessage, impl_.get(), nullptr);
        impl_->ownerWatch = g_dbus_connection_signal_subscribe(
            impl_->connection, "org.freedesktop.DBus", "org.freedesktop.DBus", "NameOwnerChanged",
            "/org/freedesktop/DBus", nullptr, G_DBUS_SIGNAL_FLAGS_NONE, &Impl::OnNameOwnerChanged,
            impl_.get(), nullptr);
        // A bus that goes away ends the server.
        g_signal_connect_swapped(impl_->connection, "closed", G_CALLBACK(g_main_loop_quit),
                                 impl_->loop);
    }
    g_main_context_pop_thread_default(impl_->context);
    if (!ok) return fail("cannot serve on the session bus");

    if (!impl_->name.Request(impl_->connection, impl_->progId)) {
        error_ = impl_->name.error();
        return false;
    }
    return true;
}

void DispatchServer::ServeOnPublishingThread() {
    g_main_loop_unref(impl_->loop);
    g_main_context_unref(impl_->context);
    impl_->context = g_main_context_ref_thread_default();
    impl_->loop = g_main_loop_new(impl_->context, FALSE);
    impl_->borrowedContext = true;
}

void DispatchServer::Run() {
    g_main_context_push_thread_default(impl_->context);
    g_main_loop_run(impl_->loop);
    g_main_context_pop_thread_default(impl_->context);
    // A server that has stopped serves nothing more, at once or otherwise.
    impl_->CloseInlineCalls();
}

void DispatchServer::Start() {
    impl_->thread = std::thread([this] { Run(); });
}

void DispatchServer::Quit() {
    impl_->CloseInlineCalls();
    impl_->name.Release();
    g_main_loop_quit(impl_->loop);
    // Also from inside the loop, in case it has not started running yet.
    GSource* source = g_idle_source_new();
    g_source_set_callback(
        source,
        [](gpointer loop) -> gboolean {
            g_main_loop_quit(static_cast<GMainLoop*>(loop));
            return G_SOURCE_REMOVE;
        },
        g_main_loop_ref(impl_->loop), reinterpret_cast<GDestroyNotify>(g_main_loop_unref));
    g_source_attach(source, impl_->context);
    g_source_unref(source);
}

void DispatchServer::SetHoldersGone(std::function<void()> gone) {
    impl_->holdersGone = std::move(gone);
}

void DispatchServer::QuitIfUnusedAfter(std::chrono::milliseconds delay) {
    GSource* source = g_timeout_source_new(static_cast<guint>(delay.count()));
    g_source_set_callback(
        source,
        [](gpointer data) -> gboolean {
            auto* self = static_cast<DispatchServer*>(data);
            bool unused;
            {
                std::lock_guard lock(self->impl_->mutex);
                unused = self->impl_->calls.empty();
            }
            if (unused) self->Quit();
            return G_SOURCE_REMOVE;
        },
        this, nullptr);
    g_source_attach(source, impl_->context);
    g_source_unref(source);
}

void DispatchServer::QuitIfIdleFor(std::chrono::milliseconds delay,
                                   std::function<bool()> stillIdle) {
    struct Check {
        DispatchServer* server;
        size_t calls;
        std::function<bool()> stillIdle;
    };
    size_t calls;
    {
        std::lock_guard lock(impl_->mutex);
        calls = impl_->calls.size();
    }
    GSource* source = g_timeout_source_new(static_cast<guint>(delay.count()));
    g_source_set_callback(
        source,
        [](gpointer data) -> gboolean {
            auto* check = static_cast<Check*>(data);
            bool idle;
            {
                std::lock_guard lock(check->server->impl_->mutex);
                idle = check->server->impl_->calls.size() == check->calls;
            }
            if (idle && (!check->stillIdle || check->stillIdle())) check->server->Quit();
            return G_SOURCE_REMOVE;
        },
        new Check{this, calls, std::move(stillIdle)},
        [](gpointer data) { delete static_cast<Check*>(data); });
    g_source_attach(source, impl_->context);
    g_source_unref(source);
}

bool DispatchServer::PostMessage(const std::string& client, const PostedMessage& message) {
    if (!impl_->connection || client.empty()) return false;
    return g_dbus_connection_emit_signal(
        impl_->connection, client.c_str(), kObjectPath, kInterface, "PostMessage",
        g_variant_new("(iuii)", message.window, message.message, message.wparam, message.lparam),
        nullptr);
}

void DispatchServer::SetMaxCallBytes(size_t bytes) {
    impl_->maxCallBytes = bytes;
}

void DispatchServer::ServeAtOnce(QuickCall quick) {
    impl_->inlineCall = std::move(quick);
}

std::vector<int32_t> DispatchServer::CallLog() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->calls;
}

}  // namespace platform::automation
