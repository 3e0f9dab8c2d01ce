/*
 * Lets one process own a session-bus name and take two kinds of traffic under it. Acquire and
 * Release hold and drop the name; the static methods work from the sender's side and find the
 * owner by that same name, so a sender needs no InstanceChannel of its own. A posted message goes
 * out without waiting for an answer, while copy data is a synchronous call that waits for the
 * handler's integer. ServeCopyData registers the object that answers those calls, and the
 * destructor takes it off the bus.
 */
#include "tq/workspace/requests/instance_channel.h"

#include <gio/gio.h>

#include "platform/automation/automation_bus.h"
#include "platform/automation/dispatch_types.h"
#include "tq/workspace/base/workspace_ids.h"

namespace tq {

namespace pa = platform::automation;

namespace {

constexpr const char* kWindowPath = "/Window";
// Must equal the interface name in the XML below: the sender calls by this constant, the server
// registers what the XML declares.
constexpr const char* kWindowInterface = "Orvanta.Window";
const char kWindowIntrospection[] =
    "<node><interface name='Orvanta.Window'><method name='CopyData'>"
    "<arg type='u' name='code' direction='in'/><arg type='ay' name='data' direction='in'/>"
    "<arg type='i' name='result' direction='out'/></method></interface></node>";

// Turns an exception from the bus into null, so the callers below test one pointer.
GDBusConnection* Bus() {
    try {
        return pa::AutomationBus::Instance().Connection();
    } catch (...) {
        return nullptr;
    }
}

}  // namespace

std::string MainWindowBusName() {
    return std::string("Orvanta.Window.") + kMainWindowClass;
}

bool InstanceChannel::Acquire() {
    // Asking again while the name is held succeeds without a second request.
    return name_.held() || name_.Request(Bus(), MainWindowBusName());
}

void InstanceChannel::Release() {
    name_.Release();
}

bool InstanceChannel::IsRunning() {
    try {
        return pa::AutomationBus::Instance().NameHasOwner(MainWindowBusName());
    } catch (...) {
        return false;
    }
}

bool InstanceChannel::PostToRunning(uint32_t message, int32_t wparam, int32_t lparam) {
    std::string owner;
    try {
        // An exception from the lookup counts as no running program.
        owner = pa::AutomationBus::Instance().NameOwner(MainWindowBusName());
    } catch (...) {
        return false;
    }
    // Window 0: the main window of the process that owns the name.
    return pa::AutomationBus::Instance().PostMessage(owner, {0, message, wparam, lparam});
}

InstanceChannel::~InstanceChannel() {
    // The registration carries a raw pointer to this object, so it must end before the object
    // does.
    if (registration_ != 0) {
        if (GDBusConnection* bus = Bus()) g_dbus_connection_unregister_object(bus, registration_);
    }
}

bool InstanceChannel::ServeCopyData(CopyDataHandler handler) {
    GDBusConnection* bus = Bus();
    // A second call is refused and leaves the first handler in place.
    if (!bus || registration_ != 0) return false;
    copyData_ = std::move(handler);
    static GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kWindowIntrospection, nullptr);
    static const GDBusInterfaceVTable vtable = {
        [](GDBusConnection*, const char*, const char*, const char*, const char* method,
           GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
            auto* self = static_cast<InstanceChannel*>(data);
            if (g_strcmp0(method, "CopyData") != 0 || !self->copyData_) {
                g_dbus_method_invocation_return_dbus_error(invocation, pa::kErrorUnknownMember, "no such method");
                return;
            }
            guint32 code = 0;
            GVariant* bytes = nullptr;
            // "@ay" hands out a reference of its own, released below once the bytes are copied;
            // raw points into it and is dead after that.
            g_variant_get(parameters, "(u@ay)", &code, &bytes);
            gsize size = 0;
            const auto* raw = static_cast<const uint8_t*>(g_variant_get_fixed_array(bytes, &size, 1));
            std::vector<uint8_t> copy(raw, raw + size);
            g_variant_unref(bytes);
            int32_t result = 0;
            try {
                // An exception becomes an error reply, so the sender's call fails at once instead
                // of running into its timeout.
                result = self->copyData_(code, copy);
            } catch (const std::exception& e) {
                g_dbus_method_invocation_return_dbus_error(invocation, pa::kErrorFault, e.what());
                return;
            }
            g_dbus_method_invocation_return_value(invocation, g_variant_new("(i)", result));
        },
        nullptr, nullptr, {}};
    registration_ = g_dbus_connection_register_object(bus, kWindowPath, node->interfaces[0], &vtable, this,
                                                      nullptr, nullptr);
    return registration_ != 0;
}

std::optional<int32_t> InstanceChannel::SendCopyDataToRunning(uint32_t code, const std::vector<uint8_t>& data) {
    GDBusConnection* bus = Bus();
    if (!bus) return std::nullopt;
    // The new variant is floating: g_variant_new takes it over and the call consumes the tuple, so
    // neither is unreferenced here.
    GVariant* bytes = g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, data.data(), data.size(), 1);
    GError* error = nullptr;
    // With no owner of the name the call fails rather than starting a service; otherwise it blocks
    // this thread for up to 30000 ms.
    GVariant* reply = g_dbus_connection_call_sync(
        bus, MainWindowBusName().c_str(), kWindowPath, kWindowInterface, "CopyData",
        g_variant_new("(u@ay)", code, bytes), G_VARIANT_TYPE("(i)"), G_DBUS_CALL_FLAGS_NO_AUTO_START, 30000,
        nullptr, &error);
    if (!reply) {
        if (error) g_error_free(error);
        return std::nullopt;
    }
    int32_t result = 0;
    g_variant_get(reply, "(i)", &result);
    g_variant_unref(reply);
    return result;
}

}  // namespace tq
