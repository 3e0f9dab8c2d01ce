// The shared block "Ulma TaskBar 1999." through which the task-bar program hands a
// request's input and output paths to tq: POSIX shared memory named after the block and
// the user, so that each user has a block of their own and no other user's is read.
#pragma once

#include <string>

#include "platform/cstring.h"

namespace tq {

inline constexpr const char* kTaskBarBlockBase = "Ulma TaskBar 1999.";
inline constexpr int kTaskBarBlockBytes = 4096;
inline constexpr int kTaskBarInputOffset = 8;
inline constexpr int kTaskBarOutputOffset = 268;

// The shared-memory name of this user's block: "/Ulma TaskBar 1999.-<uid>" (the file
// /dev/shm/Ulma TaskBar 1999.-<uid>).
std::string TaskBarBlockName();

// 0 with both paths read from this user's block; -1 when there is none, it is not to be
// trusted, or a path fills its field without an end (the paths are left as they are).
int ReadTaskBarBlock(CString* input, CString* output);
// The same for the block of that shared-memory name. A block is read only when it is a
// regular object of this user's, with no access for others, and not a link.
int ReadTaskBarBlock(const std::string& name, CString* input, CString* output);

}  // namespace tq
