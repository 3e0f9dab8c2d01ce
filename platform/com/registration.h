// Self-registration of an in-process server in the registry hive: what its registration
// scripts would write under HKEY_CLASSES_ROOT for its AppID, its classes and its type
// library, and their removal. Keys that other servers share (AppID, CLSID, TypeLib,
// Interface) are never removed; a class's CLSID key and its Programmable key are removed
// and written again whole.
#pragma once

#include <span>
#include <string>

#include "platform/com/type_table.h"

namespace platform::com {

struct ClassRegistration {
    CLSID clsid;
    const char* progId;                    // "Server.Class.1"
    const char* versionIndependentProgId;  // "Server.Class"
    const char* description;               // "Class Class"
    const char* threadingModel;            // "Apartment"
};

struct ServerRegistration {
    std::string modulePath;  // full path of the server's library
    GUID appId;
    const char* appName;
    std::span<const ClassRegistration> classes;
    const TypeLibraryInfo* typeLibrary;  // may be null
};

// S_OK, or E_ACCESSDENIED when the hive cannot be written.
HRESULT RegisterServer(const ServerRegistration& server);
HRESULT UnregisterServer(const ServerRegistration& server);

// The full path of the shared library (or program) that holds address; empty when unknown.
std::string ModulePathOf(const void* address);

}  // namespace platform::com
