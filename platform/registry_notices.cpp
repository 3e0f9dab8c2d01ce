/*
 * Takes the notices the hive has pending and shows each in a warning box of its own, turned from
 * UTF-8 to Shift-JIS.
 */
#include "platform/registry_notices.h"

#include <string>
#include <string_view>

#include "platform/codepage.h"
#include "platform/message_ui.h"

namespace platform {

int ShowRegistryNotices(Registry& hive) {
    int shown = 0;
    for (const std::string& notice : hive.TakeNotices()) {
        GetMessageUi().ShowMessageBox(Utf8ToSjisReplacing(notice), "", MessageIcon::Warning, MessageButtons::Ok);
        ++shown;
    }
    return shown;
}

}  // namespace platform
