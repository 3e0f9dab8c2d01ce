// The shared block "Ulma TaskBar 1999." through which the task-bar program hands a
// request's input and output paths to tq (POSIX shared memory of the same name).
#pragma once

#include "platform/cstring.h"

namespace tq {

inline constexpr const char* kTaskBarBlockName = "/Ulma TaskBar 1999.";
inline constexpr int kTaskBarBlockBytes = 4096;
inline constexpr int kTaskBarInputOffset = 8;
inline constexpr int kTaskBarOutputOffset = 268;

// 0 with both paths read; -1 when there is no block (the paths are left as they are).
int ReadTaskBarBlock(CString* input, CString* output);

}  // namespace tq
