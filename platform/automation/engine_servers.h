// The two engine servers as their clients and installations know them: ProgIDs, class
// ids, the program of each direction below an installation folder, and their
// registration in the hive. Inline, so that whatever registers them (the servers
// themselves, tests, installers) needs only the automation layer.
#pragma once

#include <filesystem>

#include "platform/automation/class_registry.h"

namespace tq {

inline constexpr const char* kProgIdEJ = "TrnSrvEJ.Document.tq6";
inline constexpr const char* kProgIdJE = "TrnSrvJE.Document.tq6";
inline constexpr const char* kClsidEJ = "{4E1A7C30-92B5-4D6E-A1F3-5B7C9D0E2A61}";
inline constexpr const char* kClsidJE = "{4E1A7C30-92B5-4D6E-A1F3-5B7C9D0E2A62}";

inline constexpr const char* kServerFileEJ = "tqej6.srv";
inline constexpr const char* kServerFileJE = "tqje6.srv";

// A server program of a direction below an installation folder: ej/bin/<file> or
// je/bin/<file>; by default the direction's own program.
inline std::filesystem::path EngineProgramPath(const std::filesystem::path& installRoot,
                                               bool englishToJapanese, const char* file = nullptr) {
    if (!file) file = englishToJapanese ? kServerFileEJ : kServerFileJE;
    return installRoot / (englishToJapanese ? "ej" : "je") / "bin" / file;
}

// Registers both servers of an installation; false when the hive cannot be written.
inline bool RegisterEngineServers(const std::filesystem::path& installRoot) {
    using platform::automation::RegisterLocalServer;
    return RegisterLocalServer(kProgIdEJ, kClsidEJ, EngineProgramPath(installRoot, true)) &&
           RegisterLocalServer(kProgIdJE, kClsidJE, EngineProgramPath(installRoot, false));
}

}  // namespace tq
