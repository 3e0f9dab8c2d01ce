/*
 * Claims a bus name for the main window and uses the same name to find and signal the process that
 * holds it. Acquire and Release work on this object's name_, while IsRunning and PostToRunning are
 * static and ask the bus afresh at each call. Exceptions from the bus lookups are turned into a
 * null connection or false here.
 */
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

}  // namespace

std::string MainWindowBusName() {
    return std::string("Orvanta.Window.") + kMainWindowClass;
}

bool InstanceChannel::Acquire() {
    // A name already held short-circuits, so calling again makes no second request.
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
    GDBusConnection* bus = Bus();
    if (!bus) return false;
    std::string owner;
    try {
        owner = pa::AutomationBus::Instance().NameOwner(MainWindowBusName());
    } catch (...) {
        return false;
    }
    // The owner becomes the signal's destination, so the signal goes to that one process and is
    // not broadcast.
    if (owner.empty()) return false;
    // Window 0: the main window of the process that owns the name.
    gboolean sent = g_dbus_connection_emit_signal(
        bus, owner.c_str(), pa::kObjectPath, pa::kInterface, "PostMessage",
        g_variant_new("(iuii)", 0, message, wparam, lparam), nullptr);
    // Emitting only queues the signal. The blocking flush writes it out, which matters to a
    // process that ends right after posting.
    return sent && g_dbus_connection_flush_sync(bus, nullptr, nullptr);
}

}  // namespace tq
