// Error codes of tq and the message each one shows. Failures travel as negative
// integers by family; the message pane and boxes show them by string-table id.
#pragma once

#include <cstdint>

namespace tq {

// Message severities.
constexpr int16_t kSeverityInfo = 0;
constexpr int16_t kSeverityNotice = 1;
constexpr int16_t kSeverityWarning = 2;
constexpr int16_t kSeverityError = 3;  // a translation run stops on it

// Codes of the families that callers name.
constexpr int32_t kErrBadArgument = -1;
constexpr int32_t kErrEngineBusy = -104;
constexpr int32_t kErrNoMemory = -1000;
constexpr int32_t kErrInvalidArgument = -1001;
constexpr int32_t kErrTooSmall = -1002;
constexpr int32_t kErrOpen = -2000;
constexpr int32_t kErrClose = -2001;
constexpr int32_t kErrRead = -2002;
constexpr int32_t kErrSeek = -2003;
constexpr int32_t kErrWrite = -2004;
// A damaged record where the dictionary files answer it as a failed read: the same code.
constexpr int32_t kErrDamaged = kErrRead;
constexpr int32_t kErrCancelled = -3001;
constexpr int32_t kErrBadRecord = -3002;
constexpr int32_t kErrNotFound = -4016;
// A word the dictionary does not hold: the same code, named as dictionaries use it.
constexpr int32_t kErrNotRegistered = kErrNotFound;
constexpr int32_t kErrSentenceLimit = -5000;
constexpr int32_t kErrFatal = -9999;

// The message id of a code (0 when the code is not in the table) and, when
// `severity` is given, its severity (2 for a code not in the table). Only the low
// 16 bits of the code count, taken as a signed value.
uint16_t ErrorCodeToMessage(int32_t code, int16_t* severity = nullptr);

// Number of codes the table knows.
int ErrorCodeTableSize();

}  // namespace tq
