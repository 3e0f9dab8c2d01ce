#include "tq/workspace/instance_channel.h"

#include <gio/gio.h>

#include "platform/automation/automation_bus.h"
#include "platform/automation/dispatch_types.h"
#include "tq/workspace/workspace_ids.h"

namespace tq {

namespace pa = platform::automation;

namespace {

GDBusConnection* Bus() {
    try {
        return pa::AutomationBus::Instance().Connection();
    } catch (...) {
        return nullptr;
    }
}

// org.freedesktop.DBus RequestName answers and flags.
constexpr guint32 kDoNotQueue = 4;
constexpr guint32 kPrimaryOwner = 1;
constexpr guint32 kAlreadyOwner = 4;

}  // namespace

std::string MainWindowBusName() {
    return std::string("Orvanta.Window.") + kMainWindowClass;
}

InstanceChannel::~InstanceChannel() {
    Release();
}

bool InstanceChannel::Acquire() {
    if (held_) return true;
    GDBusConnection* bus = Bus();
    if (!bus) return false;
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
        g_variant_new("(su)", MainWindowBusName().c_str(), kDoNotQueue), G_VARIANT_TYPE("(u)"),
        G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
    if (!reply) return false;
    guint32 answer = 0;
    g_variant_get(reply, "(u)", &answer);
    g_variant_unref(reply);
    held_ = answer == kPrimaryOwner || answer == kAlreadyOwner;
    return held_;
}

void InstanceChannel::Release() {
    if (!held_) return;
    held_ = false;
    GDBusConnection* bus = Bus();
    if (!bus) return;
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "ReleaseName",
        g_variant_new("(s)", MainWindowBusName().c_str()), G_VARIANT_TYPE("(u)"),
        G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
    if (reply) g_variant_unref(reply);
}

bool InstanceChannel::IsRunning() {
    try {
        return pa::AutomationBus::Instance().NameHasOwner(MainWindowBusName());
    } catch (...) {
        return false;
    }
}

bool InstanceChannel::PostToRunning(uint32_t message, int32_t wparam, int32_t lparam) {
    GDBusConnection* bus = Bus();
    if (!bus) return false;
    std::string owner;
    try {
        owner = pa::AutomationBus::Instance().NameOwner(MainWindowBusName());
    } catch (...) {
        return false;
    }
    if (owner.empty()) return false;
    // Window 0: the main window of the process that owns the name.
    gboolean sent = g_dbus_connection_emit_signal(
        bus, owner.c_str(), pa::kObjectPath, pa::kInterface, "PostMessage",
        g_variant_new("(iuii)", 0, message, wparam, lparam), nullptr);
    return sent && g_dbus_connection_flush_sync(bus, nullptr, nullptr);
}

}  // namespace tq
