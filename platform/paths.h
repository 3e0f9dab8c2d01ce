// Folders and file names: the installation folder, joining, finding a file whose name
// differs in case from the one asked for, temporary files, and the passage between the
// Shift-JIS paths tq holds and the file system's UTF-8.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The running program (/proc/self/exe).
std::filesystem::path ExecutablePath();

// The installation folder: the folder above the one holding the running program
// (<root>/bin/tq gives <root>). The environment variable ORVANTA_INSTALL_DIR, when set
// and not empty, names it instead: tests and programs run from elsewhere use it.
std::filesystem::path InstallDir();

// Joins with '/', adding one only where neither side has it; an empty side gives the other.
std::string JoinPath(std::string_view folder, std::string_view name);

// The path as it is on disk, for callers that name files without regard to case: each
// component that does not exist as written is matched against its folder's entries with
// ASCII letters compared without case (an exact match always wins; among several others
// the first in byte order). nullopt when some component has no match. "." and ".." are
// kept as written.
std::optional<std::filesystem::path> FindPathNoCase(const std::filesystem::path& path);

// The folder for temporary files: $TMPDIR when it is set, else /tmp.
std::filesystem::path TempFolder();

// Creates a new, empty file in folder, named prefix + a unique part + suffix, and
// answers its path; nullopt when it cannot be created. The file is the caller's to remove.
std::optional<std::filesystem::path> CreateTempFile(const std::filesystem::path& folder,
                                                    std::string_view prefix,
                                                    std::string_view suffix = ".tmp");

// tq holds paths in Shift-JIS; the file system names them in UTF-8 (or in any bytes).
// Every native path has a Shift-JIS form that converts back to the same bytes: what
// Shift-JIS cannot write (é, an emoji, a character that would come back as another, a
// byte that is no UTF-8) is kept byte by byte, each byte as one character of the
// user-defined area (lead byte 0xF0). Such a name shows as the native one wherever it
// is shown through SjisPathForDisplay, and opens the same file.
std::filesystem::path SjisToNativePath(std::string_view sjis);
std::string NativeToSjisPath(const std::filesystem::path& path);
// A Shift-JIS path (or file name) as the user reads it: the native name in UTF-8, any
// byte that is no UTF-8 as U+FFFD.
std::string SjisPathForDisplay(std::string_view sjis);

}  // namespace platform
