// Class registration of local automation servers in the registry hive, laid out as on
// Windows under HKEY_CLASSES_ROOT:
//   <ProgID>\CLSID                      = {clsid}
//   CLSID\{clsid}                        = <ProgID> (ProgID value too)
//   CLSID\{clsid}\LocalServer32          = <program path>
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform::automation {

// The CLSID text ("{…}") registered for a ProgID, or nullopt when it is not registered.
std::optional<std::string> ClsidFromProgId(std::string_view progId);
// The LocalServer32 program of a CLSID, or nullopt.
std::optional<std::filesystem::path> LocalServerPath(std::string_view clsid);
// Writes the three keys above; false when the hive cannot be written.
bool RegisterLocalServer(std::string_view progId, std::string_view clsid,
                         const std::filesystem::path& program);
// Removes the ProgID key and the CLSID key with its subkeys.
bool UnregisterLocalServer(std::string_view progId);

}  // namespace platform::automation
