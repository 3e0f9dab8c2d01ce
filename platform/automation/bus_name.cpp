/*
 * Claims a well-known bus name with RequestName and gives it back with ReleaseName. Request
 * records the connection, the name and held_ only once the bus has granted the name. Release
 * clears held_ first, so a single caller sends ReleaseName and drops the connection reference; the
 * destructor goes the same way.
 */
#include "platform/automation/bus_name.h"

#include <gio/gio.h>

namespace platform::automation {

namespace {

constexpr gint kCallTimeoutMs = 5000;
// org.freedesktop.DBus RequestName: the flag and the answers that mean the name is ours.
constexpr guint32 kDoNotQueue = 4;
constexpr guint32 kPrimaryOwner = 1;
constexpr guint32 kAlreadyOwner = 4;

// Both methods used here answer with one "(u)" code. The caller owns the reply; on failure it is
// null and `error`, if given, is set.
GVariant* CallBus(GDBusConnection* connection, const char* method, GVariant* parameters,
                  GError** error) {
    return g_dbus_connection_call_sync(
        connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", method,
        parameters, G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr, error);
}

}  // namespace

bool IsValidBusName(const std::string& name) {
    return g_dbus_is_name(name.c_str());
}

OwnedBusName::~OwnedBusName() {
    Release();
}

bool OwnedBusName::Request(GDBusConnection* connection, const std::string& name) {
    // Asking again for the same name on the same connection succeeds without a bus call; anything
    // else is refused and the first name stays held.
    if (held_) {
        if (connection == connection_ && name == name_) return true;
        error_ = "already holding the bus name " + name_;
        return false;
    }
    error_.clear();
    if (!connection) {
        error_ = "cannot request the bus name: no session bus";
        return false;
    }
    GError* error = nullptr;
    GVariant* reply = CallBus(connection, "RequestName",
                              g_variant_new("(su)", name.c_str(), kDoNotQueue), &error);
    if (!reply) {
        error_ = std::string("cannot request the bus name") +
                 (error ? std::string(": ") + error->message : "");
        if (error) g_error_free(error);
        return false;
    }
    guint32 answer = 0;
    g_variant_get(reply, "(u)", &answer);
    g_variant_unref(reply);
    // Answers 1 and 4 pass; 3, the bus's word that the name is taken, is refused.
    if (answer != kPrimaryOwner && answer != kAlreadyOwner) {
        error_ = "the bus name " + name + " already has an owner";
        return false;
    }
    // A reference of its own keeps the connection usable for ReleaseName later.
    connection_ = G_DBUS_CONNECTION(g_object_ref(connection));
    name_ = name;
    held_ = true;
    return true;
}

void OwnedBusName::Release() {
    if (!held_.exchange(false)) return;
    // No error is asked for: a failed release is ignored and the reference is dropped all the
    // same.
    GVariant* reply =
        CallBus(connection_, "ReleaseName", g_variant_new("(s)", name_.c_str()), nullptr);
    if (reply) g_variant_unref(reply);
    g_object_unref(connection_);
    connection_ = nullptr;
}

}  // namespace platform::automation
