/*
 * Turns a ProgID into a CLSID and a CLSID into a program path, and writes or deletes the registry
 * keys behind both. A server is found in two steps, the result of ClsidFromProgId being fed to
 * LocalServerPath; both lookups treat an absent and an empty value alike.
 */
#include "platform/automation/class_registry.h"

#include "platform/registry.h"

namespace platform::automation {

namespace {

std::string Join(std::string_view a, std::string_view b) {
    std::string path(a);
    path += '\\';
    path += b;
    return path;
}

}  // namespace

std::optional<std::string> ClsidFromProgId(std::string_view progId) {
    if (progId.empty()) return std::nullopt;
    auto clsid = Registry::Default().QueryString(RegRoot::ClassesRoot, Join(progId, "CLSID"), "");
    if (!clsid || clsid->empty()) return std::nullopt;
    return clsid;
}

std::optional<std::filesystem::path> LocalServerPath(std::string_view clsid) {
    if (clsid.empty()) return std::nullopt;
    auto path = Registry::Default().QueryString(
        RegRoot::ClassesRoot, Join(Join("CLSID", clsid), "LocalServer32"), "");
    if (!path || path->empty()) return std::nullopt;
    return std::filesystem::path(*path);
}

bool RegisterLocalServer(std::string_view progId, std::string_view clsid,
                         const std::filesystem::path& program) {
    auto& hive = Registry::Default();
    std::string clsidKey = Join("CLSID", clsid);
    // The writes stop at the first one that fails, and the keys written before it stay.
    return hive.SetString(RegRoot::ClassesRoot, progId, "", progId) &&
           hive.SetString(RegRoot::ClassesRoot, Join(progId, "CLSID"), "", clsid) &&
           hive.SetString(RegRoot::ClassesRoot, clsidKey, "", progId) &&
           hive.SetString(RegRoot::ClassesRoot, Join(clsidKey, "ProgID"), "", progId) &&
           hive.SetString(RegRoot::ClassesRoot, Join(clsidKey, "LocalServer32"), "",
                          program.string());
}

bool UnregisterLocalServer(std::string_view progId) {
    auto& hive = Registry::Default();
    // The CLSID has to be read before the ProgID key is deleted, because it is stored beneath that
    // key.
    auto clsid = ClsidFromProgId(progId);
    bool ok = true;
    if (clsid) ok = hive.DeleteTree(RegRoot::ClassesRoot, Join("CLSID", *clsid));
    // The delete stands left of && so that it runs even when the CLSID tree could not be deleted.
    if (hive.KeyExists(RegRoot::ClassesRoot, progId))
        ok = hive.DeleteTree(RegRoot::ClassesRoot, progId) && ok;
    return ok;
}

}  // namespace platform::automation
