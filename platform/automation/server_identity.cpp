#include "platform/automation/server_identity.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "platform/automation/automation_bus.h"
#include "platform/automation/class_registry.h"
#include "platform/automation/dispatch_types.h"

namespace platform::automation {

namespace fs = std::filesystem;

namespace {

// The executable a process runs, as the kernel names it; a file replaced since the
// start reads "<path> (deleted)", which names the path it was started from.
fs::path ExecutableOf(uint32_t pid, bool* replaced) {
    std::error_code ec;
    fs::path link = fs::path("/proc") / std::to_string(pid) / "exe";
    std::string target = fs::read_symlink(link, ec).string();
    if (ec) return {};
    const std::string deleted = " (deleted)";
    *replaced = target.size() > deleted.size() &&
                target.compare(target.size() - deleted.size(), deleted.size(), deleted) == 0;
    if (*replaced) target.resize(target.size() - deleted.size());
    return target;
}

}  // namespace

bool IsRegisteredServer(const std::string& progId, const std::string& owner) {
    if (owner.empty()) return false;
    auto clsid = ClsidFromProgId(progId);
    if (!clsid) return false;
    auto program = LocalServerPath(*clsid);
    if (!program) return false;
    uint32_t pid = 0, uid = 0;
    try {
        auto& bus = AutomationBus::Instance();
        pid = bus.OwnerPid(owner);
        uid = bus.OwnerUid(owner);
    } catch (const DispatchException&) {
        return false;
    }
    if (pid == 0 || uid != static_cast<uint32_t>(getuid())) return false;
    bool replaced = false;
    fs::path running = ExecutableOf(pid, &replaced);
    if (running.empty()) return false;
    std::error_code ec;
    if (!replaced && fs::equivalent(fs::path("/proc") / std::to_string(pid) / "exe", *program, ec))
        return true;
    // The same path: a server started before its file was rebuilt or reinstalled.
    return fs::weakly_canonical(*program, ec) == running && !ec;
}

}  // namespace platform::automation
