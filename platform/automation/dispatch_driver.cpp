#include "platform/automation/dispatch_driver.h"

#include <gio/gio.h>

#include <thread>

#include "platform/automation/automation_bus.h"
#include "platform/automation/class_registry.h"
#include "platform/automation/server_identity.h"
#include "platform/automation/server_process.h"
#include "platform/automation/variant_args.h"

namespace platform::automation {

namespace {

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
    return Attach::Attached;
}

bool DispatchDriver::AttachRunning(const std::string& progId) {
    return TryAttach(progId) == Attach::Attached;
}

CreateStatus DispatchDriver::Create(const std::string& progId, std::chrono::milliseconds wait) {
    switch (TryAttach(progId)) {
        case Attach::Attached:
            return CreateStatus::Ok;
        case Attach::Untrusted:
            // The registered program could not take the name from it anyway.
            return CreateStatus::Untrusted;
        case Attach::NoOwner:
            break;
    }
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
    switch (TryAttach(progId)) {
        case Attach::Attached:
            return CreateStatus::Ok;
        case Attach::Untrusted:
            return CreateStatus::Untrusted;
        case Attach::NoOwner:
            break;
    }
    return CreateStatus::NoObject;
}

void DispatchDriver::Release() {
    if (target_.empty()) return;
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
    auto deadline = std::chrono::steady_clock::now() + callTimeout_;
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        int timeoutMs = static_cast<int>(std::max<int64_t>(left.count(), 1));
        GError* error = nullptr;
        GVariant* reply = g_dbus_connection_call_sync(
            connection, target_.c_str(), kObjectPath, kInterface, "Invoke", PackArgs(dispid, args),
            G_VARIANT_TYPE("(iav)"), G_DBUS_CALL_FLAGS_NO_AUTO_START, timeoutMs, nullptr, &error);
        if (reply) {
            gint32 result = 0;
            GVariant* out = nullptr;
            g_variant_get(reply, "(i@av)", &result, &out);
            bool ok = UnpackArgs(out, args);
            g_variant_unref(out);
            g_variant_unref(reply);
            if (!ok) throw DispatchException(kErrorTypeMismatch, "server answered other arguments");
            return result;
        }
        std::string name;
        if (gchar* remote = g_dbus_error_get_remote_error(error)) {
            name = remote;
            g_free(remote);
        }
        std::string message = error->message;
        g_error_free(error);
        if (name == kErrorRejected &&
            std::chrono::steady_clock::now() + std::chrono::milliseconds(500) < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            continue;
        }
        throw DispatchException(name, message);
    }
}

}  // namespace platform::automation
