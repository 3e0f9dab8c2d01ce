// Error codes of tq and the message each one shows. Failures travel as negative
// integers by family; the message pane and boxes show them by string-table id.
#pragma once

#include <cstdint>

#include "platform/error_codes.h"

namespace tq {

// Message severities.
constexpr int16_t kSeverityInfo = 0;
constexpr int16_t kSeverityNotice = 1;
constexpr int16_t kSeverityWarning = 2;
constexpr int16_t kSeverityError = 3;  // a translation run stops on it

// Codes of the families that callers name.
using namespace platform::error_codes;

// The message id of a code (0 when the code is not in the table) and, when
// `severity` is given, its severity (2 for a code not in the table). Only the low
// 16 bits of the code count, taken as a signed value.
uint16_t ErrorCodeToMessage(int32_t code, int16_t* severity = nullptr);

// Number of codes the table knows.
int ErrorCodeTableSize();

}  // namespace tq
