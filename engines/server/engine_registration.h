// Names and class ids of the two engine servers, and their registration in the hive.
#pragma once

#include <filesystem>

namespace engines {

inline constexpr const char* kProgIdEJ = "TrnSrvEJ.Document.tq6";
inline constexpr const char* kProgIdJE = "TrnSrvJE.Document.tq6";
inline constexpr const char* kClsidEJ = "{4E1A7C30-92B5-4D6E-A1F3-5B7C9D0E2A61}";
inline constexpr const char* kClsidJE = "{4E1A7C30-92B5-4D6E-A1F3-5B7C9D0E2A62}";

// The program of a direction below an installation folder: ej/bin/tqej6.srv or je/bin/tqje6.srv.
std::filesystem::path EngineProgramPath(const std::filesystem::path& installRoot, bool englishToJapanese);
// Registers both servers of an installation; false when the hive cannot be written.
bool RegisterEngineServers(const std::filesystem::path& installRoot);

}  // namespace engines
