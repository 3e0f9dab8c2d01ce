// The object runtime a client calls: apartments of threads, creation of registered
// in-process classes (HKEY_CLASSES_ROOT\CLSID\{…}\InprocServer32 in the registry hive
// names the shared library, loaded with dlopen), ProgIDs and GUID texts, unloading of
// servers that no longer hold objects.
#pragma once

#include <cstdint>

#include "platform/com/interfaces.h"

// Class contexts; only in-process servers exist here.
inline constexpr uint32_t CLSCTX_INPROC_SERVER = 0x1;
inline constexpr uint32_t CLSCTX_INPROC_HANDLER = 0x2;
inline constexpr uint32_t CLSCTX_LOCAL_SERVER = 0x4;
inline constexpr uint32_t CLSCTX_REMOTE_SERVER = 0x10;
inline constexpr uint32_t CLSCTX_ALL = 0x17;

inline constexpr uint32_t COINIT_MULTITHREADED = 0x0;
inline constexpr uint32_t COINIT_APARTMENTTHREADED = 0x2;

extern "C" {

// Enters the calling thread into an apartment: S_OK the first time, S_FALSE when it is
// already in one of that kind, RPC_E_CHANGED_MODE when it is in the other kind. Every
// successful call is balanced by CoUninitialize.
HRESULT CoInitializeEx(void* reserved, uint32_t model);
HRESULT CoInitialize(void* reserved);
// Leaves the apartment; when the last thread of the process leaves, servers that hold no
// objects are unloaded.
void CoUninitialize();

// The class object of a registered in-process class, asked for iid. REGDB_E_CLASSNOTREG
// when the hive names no InprocServer32 for it (or context excludes in-process servers),
// CO_E_DLLNOTFOUND when the library does not load, CO_E_ERRORINDLL when it lacks
// DllGetClassObject; CO_E_NOTINITIALIZED on a thread outside any apartment.
HRESULT CoGetClassObject(REFCLSID clsid, uint32_t context, void* serverInfo, REFIID iid, void** object);
// Creates one object of the class through its class object.
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, uint32_t context, REFIID iid, void** object);
// Unloads every loaded server whose DllCanUnloadNow answers S_OK.
void CoFreeUnusedLibraries();

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", or a ProgID; CO_E_CLASSSTRING otherwise.
HRESULT CLSIDFromString(const OLECHAR* text, CLSID* clsid);
// The CLSID registered for a ProgID (HKEY_CLASSES_ROOT\<ProgID>\CLSID); a version-
// independent ProgID is followed through its CurVer. CO_E_CLASSSTRING when not registered.
HRESULT CLSIDFromProgID(const OLECHAR* progId, CLSID* clsid);
// Writes the braced text of a GUID with its terminator; answers the units written
// (39), or 0 when size is too small.
int StringFromGUID2(REFGUID guid, OLECHAR* buffer, int size);

}  // extern "C"
