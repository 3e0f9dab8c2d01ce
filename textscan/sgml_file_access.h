// How the SGML reader opens the files a document names (external entities, DTDs): only
// regular files, never waiting on a FIFO or device, and, for documents from outside,
// only below the folders the owner allows.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace textscan {

struct SgmlFileAccess {
    // Empty: any regular file. Otherwise the resolved path must lie below one of these.
    std::vector<std::string> allowedFolders;

    // Opens path for binary reading, or null (not a regular file, outside the allowed
    // folders, or not readable).
    std::FILE* OpenRegularFile(const char* path) const;
};

}  // namespace textscan
