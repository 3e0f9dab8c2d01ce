// How the SGML reader opens files: the files its caller names (the document, the DTDs, a
// catalogue) as they are, and the files a document or a DTD names (external entities)
// only below the folders allowed. Only regular files, never waiting on a FIFO or device.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace textscan {

struct SgmlFileAccess {
    // Folders below which a file a document names may be read; none allowed when empty.
    std::vector<std::string> allowedFolders;

    // Opens a file a document or DTD named, for binary reading, or null (not a regular
    // file, not below an allowed folder, or not readable). The file opened is judged,
    // whatever links its path went through.
    std::FILE* OpenRegularFile(const char* path) const;
    // Opens a file the caller named itself: any regular file.
    static std::FILE* OpenOwnFile(const char* path);
    // Allows the folder holding path, as written and where its links lead.
    void AllowFolderOf(const std::string& path);
};

}  // namespace textscan
