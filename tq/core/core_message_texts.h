// The message texts that tq's core owns in the string table.
#pragma once

#include "platform/string_table.h"

namespace tq {

// Message ids the core shows itself.
constexpr unsigned kMsgIdNotFound = 41199;  // "... ID = %d" for a missing id
constexpr unsigned kMsgDeleteHeadwordQuestion = 40820;

// Registers the core's texts into `table`.
void RegisterCoreMessageTexts(platform::StringTable& table);

// Registers them into the process's table the first time it is called.
void EnsureCoreMessageTexts();

}  // namespace tq
