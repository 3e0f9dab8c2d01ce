// Failure codes of the families that callers name. They travel as negative integers
// between the program, its dictionary library, the engine servers and the add-ins, so
// they sit below all of them; tq/core/error_codes.h gives each its message.
#pragma once

#include <cstdint>

namespace platform::error_codes {

constexpr int32_t kErrBadArgument = -1;
constexpr int32_t kErrEngineBusy = -104;
// No engine server could be reached.
constexpr int32_t kErrNoEngine = -111;
// The engine server failed or went away during a call.
constexpr int32_t kErrEngineConnection = -112;
constexpr int32_t kErrNoMemory = -1000;
constexpr int32_t kErrInvalidArgument = -1001;
constexpr int32_t kErrTooSmall = -1002;
// Text with no end within the room it was given (a sentence past the engine's buffers).
constexpr int32_t kErrTooLong = -1003;
constexpr int32_t kErrOpen = -2000;
constexpr int32_t kErrClose = -2001;
constexpr int32_t kErrRead = -2002;
constexpr int32_t kErrSeek = -2003;
constexpr int32_t kErrWrite = -2004;
// A damaged record where the dictionary files answer it as a failed read: the same code.
constexpr int32_t kErrDamaged = kErrRead;
// A file of another kind, or one damaged past reading its header.
constexpr int32_t kErrBadFormat = -2017;
// The engine found no analysis of the sentence.
constexpr int32_t kErrNoParse = -3000;
constexpr int32_t kErrCancelled = -3001;
constexpr int32_t kErrBadRecord = -3002;
// A headword or line longer than a dictionary or the engine takes.
constexpr int32_t kErrWordTooLong = -4007;
constexpr int32_t kErrNotFound = -4016;
// A word the dictionary does not hold: the same code, named as dictionaries use it.
constexpr int32_t kErrNotRegistered = kErrNotFound;
constexpr int32_t kErrSentenceLimit = -5000;
constexpr int32_t kErrFatal = -9999;

}  // namespace platform::error_codes
