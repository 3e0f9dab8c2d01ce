/*
 * Writes and removes the classes-root registry entries that describe an in-process server: its
 * application id, classes, type library and interfaces. RegisterServer stops at the first failure
 * and leaves what it has already written, while UnregisterServer tries every removal and reports a
 * failure at the end. Both derive key names from the ServerRegistration, so unregistering needs
 * the same identifiers, library version and module file name as registering did. Either one
 * answers a failed registry operation with E_ACCESSDENIED.
 */
#include "platform/com/registration.h"

#include <dlfcn.h>

#include <cstdio>
#include <filesystem>

#include "platform/com/guid_text.h"
#include "platform/registry.h"

namespace platform::com {
namespace {

constexpr auto kClasses = platform::RegRoot::ClassesRoot;

// Keeps the last path component, so the key under AppID does not depend on the install folder:
// "/opt/app/server.so" gives "server.so".
std::string FileName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

std::string VersionKey(const TypeLibraryInfo& library) {
    char text[32];
    // Both parts are written in hexadecimal, so version 10.1 becomes "a.1". Registration and
    // removal must share this form to reach the same key.
    std::snprintf(text, sizeof text, "%x.%x", library.majorVersion, library.minorVersion);
    return text;
}

bool RegisterClass(platform::Registry& hive, const ServerRegistration& server, const ClassRegistration& c) {
    const std::string clsid = GuidToString(c.clsid);
    const std::string appId = GuidToString(server.appId);
    const std::string progId = c.progId;
    const std::string independent = c.versionIndependentProgId;
    const std::string key = "CLSID\\" + clsid;
    // The && chain ends at the first failed write. Both program names lead to the same CLSID, and
    // the version-independent one also names the current versioned one in CurVer.
    bool ok = hive.SetString(kClasses, progId, "", c.description) &&
              hive.SetString(kClasses, progId + "\\CLSID", "", clsid) &&
              hive.SetString(kClasses, independent, "", c.description) &&
              hive.SetString(kClasses, independent + "\\CLSID", "", clsid) &&
              hive.SetString(kClasses, independent + "\\CurVer", "", progId);
    if (!ok) return false;
    // The class key is written again whole.
    if (hive.KeyExists(kClasses, key) && !hive.DeleteTree(kClasses, key)) return false;
    // The deletion above took every subkey with it, so whatever belongs under the class key has to
    // be written from here on, or registering again would lose it.
    ok = hive.SetString(kClasses, key, "", c.description) &&
         hive.SetString(kClasses, key + "\\ProgID", "", progId) &&
         hive.SetString(kClasses, key + "\\VersionIndependentProgID", "", independent) &&
         hive.CreateKey(kClasses, key + "\\Programmable") &&
         hive.SetString(kClasses, key + "\\InprocServer32", "", server.modulePath) &&
         hive.SetString(kClasses, key + "\\InprocServer32", "ThreadingModel", c.threadingModel) &&
         hive.SetString(kClasses, key, "AppID", appId);
    if (ok && server.typeLibrary) {
        ok = hive.SetString(kClasses, key + "\\TypeLib", "", GuidToString(server.typeLibrary->libid));
    }
    return ok;
}

// Dereferences server.typeLibrary unchecked; the caller must have tested it for null.
bool RegisterTypeLibrary(platform::Registry& hive, const ServerRegistration& server) {
    const TypeLibraryInfo& library = *server.typeLibrary;
    const std::string libid = GuidToString(library.libid);
    const std::string version = VersionKey(library);
    const std::string key = "TypeLib\\" + libid + "\\" + version;
    // HELPDIR gets the module's folder: "/opt/app/server.so" gives "/opt/app".
    const std::string folder = std::filesystem::path(server.modulePath).parent_path().string();
    bool ok = hive.SetString(kClasses, key, "", library.help) &&
              hive.SetString(kClasses, key + "\\FLAGS", "", "0") &&
              hive.SetString(kClasses, key + "\\HELPDIR", "", folder) &&
              hive.SetString(kClasses, key + "\\0\\win32", "", server.modulePath);
    // Each interface key points back to the library by libid and version. Existing keys are
    // overwritten in place rather than deleted first.
    for (const InterfaceInfo* i : library.interfaces) {
        if (!ok) break;
        const std::string interfaceKey = "Interface\\" + GuidToString(i->iid);
        ok = hive.SetString(kClasses, interfaceKey, "", i->name) &&
             hive.SetString(kClasses, interfaceKey + "\\TypeLib", "", libid) &&
             hive.SetString(kClasses, interfaceKey + "\\TypeLib", "Version", version);
    }
    return ok;
}

// Removes a key with everything below it; a key that is not there is no failure.
bool RemoveTree(platform::Registry& hive, const std::string& key) {
    // The existence test comes first so that an absent key counts as success and unregistering can
    // be repeated.
    return !hive.KeyExists(kClasses, key) || hive.DeleteTree(kClasses, key);
}

}  // namespace

HRESULT RegisterServer(const ServerRegistration& server) {
    auto& hive = platform::Registry::Default();
    const std::string appId = GuidToString(server.appId);
    // Two entries: the application id with its name, and the module's file name leading to that
    // id.
    bool ok = hive.SetString(kClasses, "AppID\\" + appId, "", server.appName) &&
              hive.SetString(kClasses, "AppID\\" + FileName(server.modulePath), "AppID", appId);
    for (const ClassRegistration& c : server.classes) {
        if (!ok) break;
        ok = RegisterClass(hive, server, c);
    }
    if (ok && server.typeLibrary) ok = RegisterTypeLibrary(hive, server);
    return ok ? S_OK : E_ACCESSDENIED;
}

HRESULT UnregisterServer(const ServerRegistration& server) {
    auto& hive = platform::Registry::Default();
    bool ok = true;
    for (const ClassRegistration& c : server.classes) {
        // The removal stands to the left of &&, so it runs even when ok is already false. With the
        // operands swapped, one failure would skip every later removal.
        ok = RemoveTree(hive, c.progId) && ok;
        ok = RemoveTree(hive, c.versionIndependentProgId) && ok;
        ok = RemoveTree(hive, "CLSID\\" + GuidToString(c.clsid)) && ok;
    }
    ok = RemoveTree(hive, "AppID\\" + GuidToString(server.appId)) && ok;
    ok = RemoveTree(hive, "AppID\\" + FileName(server.modulePath)) && ok;
    if (const TypeLibraryInfo* library = server.typeLibrary) {
        const std::string libKey = "TypeLib\\" + GuidToString(library->libid);
        // Removes just this version's subtree; other versions registered under the same libid
        // stay.
        ok = RemoveTree(hive, libKey + "\\" + VersionKey(*library)) && ok;
        // The library's own key goes when no other version is left in it.
        if (hive.KeyExists(kClasses, libKey) && hive.EnumKeys(kClasses, libKey).empty())
            ok = hive.DeleteKey(kClasses, libKey) && ok;
        for (const InterfaceInfo* i : library->interfaces)
            ok = RemoveTree(hive, "Interface\\" + GuidToString(i->iid)) && ok;
    }
    return ok ? S_OK : E_ACCESSDENIED;
}

// Finds the file of the loaded module that contains address, so a caller passes the address of
// something inside its own module. The answer is empty when dladdr finds no module or no file name
// for it.
std::string ModulePathOf(const void* address) {
    Dl_info info{};
    if (!dladdr(address, &info) || !info.dli_fname) return {};
    // With an error_code, canonical reports a path it cannot resolve instead of throwing, and the
    // loader's own name for the module is then returned as it stands.
    std::error_code ec;
    auto path = std::filesystem::canonical(info.dli_fname, ec);
    return ec ? std::string(info.dli_fname) : path.string();
}

}  // namespace platform::com
