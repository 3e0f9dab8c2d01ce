// Test helper: a second connection to the session bus, as another program on the same
// bus would have, that calls a server object directly by its bus name. Its unique name
// differs from the process's own connection (AutomationBus).
#pragma once

#include <gio/gio.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/automation/dispatch_types.h"
#include "platform/automation/variant_args.h"

namespace tq_testing {

class OtherConnection {
  public:
    OtherConnection() {
        GError* error = nullptr;
        gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &error);
        if (!address) throw std::runtime_error("no session bus");
        auto flags =
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION);
        connection_ =
            g_dbus_connection_new_for_address_sync(address, flags, nullptr, nullptr, &error);
        g_free(address);
        if (!connection_) {
            std::string message = error ? error->message : "cannot connect";
            if (error) g_error_free(error);
            throw std::runtime_error(message);
        }
        g_dbus_connection_set_exit_on_close(connection_, FALSE);
    }
    ~OtherConnection() {
        g_dbus_connection_close_sync(connection_, nullptr, nullptr);
        g_object_unref(connection_);
    }
    OtherConnection(const OtherConnection&) = delete;
    OtherConnection& operator=(const OtherConnection&) = delete;

    std::string UniqueName() const { return g_dbus_connection_get_unique_name(connection_); }
    GDBusConnection* connection() const { return connection_; }

    // Invokes a method of the object that owns `busName`; answers its result and puts
    // the final argument values into `args`. Throws when the call fails or has no answer
    // within `timeoutMs`.
    int32_t Invoke(const std::string& busName, int32_t dispid,
                   std::vector<platform::automation::DispArg>& args, int timeoutMs = 10000) {
        GError* error = nullptr;
        GVariant* reply = g_dbus_connection_call_sync(
            connection_, busName.c_str(), platform::automation::kObjectPath,
            platform::automation::kInterface, "Invoke",
            g_variant_new("(i@av)", dispid, platform::automation::ArgsToVariantArray(args)),
            G_VARIANT_TYPE("(iav)"), G_DBUS_CALL_FLAGS_NO_AUTO_START, timeoutMs, nullptr, &error);
        if (!reply) {
            std::string message = error->message;
            g_error_free(error);
            throw std::runtime_error(message);
        }
        gint32 result = 0;
        GVariant* out = nullptr;
        g_variant_get(reply, "(i@av)", &result, &out);
        for (size_t i = 0; i < args.size() && i < g_variant_n_children(out); ++i) {
            GVariant* boxed = g_variant_get_child_value(out, i);
            GVariant* value = g_variant_get_variant(boxed);
            if (g_variant_is_of_type(value, G_VARIANT_TYPE_INT32)) {
                args[i] = g_variant_get_int32(value);
            } else {
                gsize n = 0;
                const auto* data =
                    static_cast<const uint8_t*>(g_variant_get_fixed_array(value, &n, 1));
                args[i] = platform::automation::BstrBytes(data, data + n);
            }
            g_variant_unref(value);
            g_variant_unref(boxed);
        }
        g_variant_unref(out);
        g_variant_unref(reply);
        return result;
    }

  private:
    GDBusConnection* connection_ = nullptr;
};

}  // namespace tq_testing
