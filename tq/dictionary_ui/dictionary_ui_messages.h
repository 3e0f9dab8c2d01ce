// Texts of the messages the dictionary pages and dialogs show, by string-table id.
#pragma once

#include "platform/cstring.h"

namespace tq {

// Registers them (and the settings' own) into the process's table once.
void EnsureDictionaryUiMessages();
// The text of `id`, a line break and the text of `followingId`, in one box.
void ShowMessagePair(int id, int followingId);

}  // namespace tq
