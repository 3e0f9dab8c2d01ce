// Opening a file that must be a regular file, without waiting on one that is not: the
// open of a FIFO without a writer, or the first read of a device, would wait for good.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <vector>

namespace platform {

// Opens `path` with the open(2) access and creation `flags` (O_NONBLOCK, O_CLOEXEC and
// O_NOCTTY are added) and, for a created file, `mode`. The descriptor, blocking again,
// when it names a regular file; else -1 with nothing left open. `empty` cuts the file
// to length 0 once it is known to be a regular file (O_TRUNC would cut first).
int OpenRegularFile(const std::filesystem::path& path, int flags, bool empty = false,
                    mode_t mode = 0666);

// The whole content of a regular file, sized once and read in as few reads as the
// kernel allows; false (bytes untouched) when it is no regular file or a read fails.
bool ReadRegularFile(const std::filesystem::path& path, std::vector<uint8_t>* bytes);

}  // namespace platform
