/*
 * Writes and removes the keys by which COM finds the add-in: the ProgIDs lead to the class id,
 * whose InprocServer32 key names the host, as does the type library's path. RegisterAddin writes
 * these first, then has the client library registered from the host's folder, and last adds the
 * key of an implementation found there. UnregisterAddin deletes only the add-in's own four trees,
 * so the client library's and the implementation's keys stay.
 */
#include "ieoltrex/registration.h"

#include <dlfcn.h>

#include "platform/registry.h"

namespace ieoltrex {
namespace {

using platform::RegRoot;

// Both registering and unregistering build their paths from these two ids; after a change,
// UnregisterAddin no longer finds keys written under the old ones.
constexpr char kClsid[] = "{36FFE651-5910-4AE4-B25D-29F17EC00BA9}";
constexpr char kTypeLib[] = "{67C48522-13D5-4199-93F9-2938B933E23A}";
constexpr char kParlinkTypeLibKey[] = "TypeLib\\{89572223-B652-46DD-AD80-2843463D6A7E}\\1.0\\0\\win32";
constexpr char kImplementationsKey[] = "Software\\Orvanta\\Parlink2";

// The COM front registers itself, which names the folder of the implementations.
bool RegisterParlink2(const std::filesystem::path& folder) {
    const std::filesystem::path front = folder / "libParlink2.so";
    // RTLD_NOW makes an unresolved function fail here rather than in the middle of the
    // registration call.
    if (void* library = dlopen(front.c_str(), RTLD_NOW | RTLD_LOCAL)) {
        // A library without this export, or a result other than 0, leads to the fallback below,
        // just as a failed load does.
        auto registerServer = reinterpret_cast<int32_t (*)()>(dlsym(library, "DllRegisterServer"));
        const bool ok = registerServer && registerServer() == 0;
        dlclose(library);
        if (ok) return true;
    }
    // The fallback writes just the type library path, which still tells where the folder is.
    return platform::Registry::Default().SetString(RegRoot::ClassesRoot, kParlinkTypeLibKey, "", front.string());
}

}  // namespace

bool RegisterAddin(const std::filesystem::path& hostPath) {
    platform::Registry& hive = platform::Registry::Default();
    const std::string host = hostPath.string();
    const std::string clsidKey = std::string("CLSID\\") + kClsid;
    // The chain stops at the first write that fails, and the keys written before it stay in the
    // hive.
    bool ok = hive.SetString(RegRoot::ClassesRoot, "IEOltrex.IEOBand.1", "", "Orvanta") &&
              hive.SetString(RegRoot::ClassesRoot, "IEOltrex.IEOBand.1\\CLSID", "", kClsid) &&
              hive.SetString(RegRoot::ClassesRoot, "IEOltrex.IEOBand", "", "Orvanta") &&
              hive.SetString(RegRoot::ClassesRoot, "IEOltrex.IEOBand\\CLSID", "", kClsid) &&
              hive.SetString(RegRoot::ClassesRoot, "IEOltrex.IEOBand\\CurVer", "", "IEOltrex.IEOBand.1") &&
              hive.SetString(RegRoot::ClassesRoot, clsidKey, "", "Orvanta") &&
              hive.SetString(RegRoot::ClassesRoot, clsidKey + "\\ProgID", "", "IEOltrex.IEOBand.1") &&
              hive.SetString(RegRoot::ClassesRoot, clsidKey + "\\VersionIndependentProgID", "", "IEOltrex.IEOBand") &&
              hive.CreateKey(RegRoot::ClassesRoot, clsidKey + "\\Programmable") &&
              hive.SetString(RegRoot::ClassesRoot, clsidKey + "\\InprocServer32", "", host) &&
              hive.SetString(RegRoot::ClassesRoot, clsidKey + "\\InprocServer32", "ThreadingModel", "Both") &&
              hive.SetString(RegRoot::ClassesRoot, clsidKey + "\\TypeLib", "", kTypeLib) &&
              hive.SetString(RegRoot::ClassesRoot, std::string("TypeLib\\") + kTypeLib + "\\1.0\\0\\win32", "", host);
    const std::filesystem::path folder = hostPath.parent_path();
    ok = ok && RegisterParlink2(folder);
    if (std::filesystem::exists(folder / "libParlink2Wemble.so")) {
        ok = ok && hive.CreateKey(RegRoot::LocalMachine, std::string(kImplementationsKey) + "\\Wemble");
    }
    return ok;
}

bool UnregisterAddin() {
    platform::Registry& hive = platform::Registry::Default();
    bool ok = true;
    for (const std::string key : {std::string("IEOltrex.IEOBand.1"), std::string("IEOltrex.IEOBand"),
                                  std::string("CLSID\\") + kClsid, std::string("TypeLib\\") + kTypeLib}) {
        // DeleteTree stands before ok so that it runs even after an earlier failure. A key that is
        // already gone counts as success, so unregistering twice still gives true.
        if (hive.KeyExists(RegRoot::ClassesRoot, key)) ok = hive.DeleteTree(RegRoot::ClassesRoot, key) && ok;
    }
    return ok;
}

}  // namespace ieoltrex
