// A server's log is its standard error, a file that outlives the server
// (ServerLogPath): what is written there is bounded. A message the same as the one
// before it is counted rather than written again, and the count written once another
// message comes (or the server ends); past a limit of bytes, nothing more is written but
// one line that says so. A fault repeated without end then costs a line, not the disk.
#pragma once

#include <cstddef>
#include <string_view>

namespace platform::automation {

inline constexpr size_t kServerLogLimit = 512 * 1024;

// Sends GLib's messages of this process through the bounded log; once per process,
// before the server starts.
void BoundServerLog(size_t limit = kServerLogLimit);
// One line of the server's own (without its newline), through the same bound.
void ServerLogLine(std::string_view line);
// Writes the count of repeats not yet written (as the server ends).
void FlushServerLog();

}  // namespace platform::automation
