// Folder helpers of the cache file, on '/'-separated UTF-8 paths (no byte of a UTF-8
// character can be taken for a separator).
#pragma once

#include <string>

namespace ieoltrex {

// 0 when the folder was created or exists, 1 when its parent is missing, -1 otherwise.
int MakeDir(const std::string& path);
// Creates the missing parents first; false on other errors, and when the parent to make
// is empty, the path itself or the root.
bool MakeDirRecursive(const std::string& path);
// The path `levels` components up (at least 1) after one trailing separator is dropped;
// the root keeps its "/"; a path without a separator gives "".
std::string ParentPath(const std::string& path, int levels);
// Drops one trailing "/" unless the path is the root.
std::string RemoveTrailingSeparator(const std::string& path);
bool IsRoot(const std::string& path);
// The folder part of a file path, with its trailing "/" ("" without one).
std::string SplitFolder(const std::string& path);

}  // namespace ieoltrex
