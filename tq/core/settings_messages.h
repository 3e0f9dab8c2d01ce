// Texts of the messages the settings show, registered in the string table by id.
#pragma once

#include "platform/message_ui.h"
#include "platform/string_table.h"

namespace tq {

void RegisterSettingsMessages(platform::StringTable& table);
// Registers them into the process's table the first time it is called.
void EnsureSettingsMessages();
// Warning for the messages that stop something, information for the others.
platform::MessageIcon SettingsMessageIcon(int messageId);

}  // namespace tq
