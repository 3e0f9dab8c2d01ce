#pragma once
// Dictionary names come from settings written where file names ignore letter case; the
// files they name keep whatever case they were given on disk.

#include <string>

namespace tq {

// The name `path` has on disk: `path` itself when something is there, else the entry of
// its folder whose name equals the last component but for ASCII letter case (other bytes
// compare exactly). Where several entries match only that way, the least in byte order is
// taken, so the choice never hangs on directory order and an existing file is never
// passed over for a new one. The folder part is used as given. Empty when nothing matches.
std::string FileInDiskCase(const std::string& path);

// `stem` plus `extension` (lower case, with its dot) in upper case when `upper`: the file
// found for that name in the case on disk, or the name itself when there is none.
std::string PartInDiskCase(const std::string& stem, const std::string& extension, bool upper);

// True when a path's extension holds no lower-case ASCII letter (".UDC", ".JDC").
bool ExtensionIsUpper(const std::string& path);

}  // namespace tq
