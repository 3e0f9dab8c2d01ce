#include "platform/registry_notices.h"

#include <string>
#include <string_view>

#include "platform/codepage.h"
#include "platform/message_ui.h"

namespace platform {
namespace {

// The message layer takes Shift-JIS; a character of a path that has none shows as '?'.
std::string ToSjis(std::string_view utf8) {
    std::string sjis;
    if (TryUtf8ToSjis(utf8, sjis)) return sjis;
    sjis.clear();
    size_t i = 0;
    while (i < utf8.size()) {
        auto lead = static_cast<unsigned char>(utf8[i]);
        size_t length = lead < 0x80    ? 1
                        : lead >= 0xF0 ? 4
                        : lead >= 0xE0 ? 3
                        : lead >= 0xC0 ? 2
                                       : 1;
        std::string one;
        if (TryUtf8ToSjis(utf8.substr(i, length), one)) {
            sjis += one;
        } else {
            sjis += '?';
        }
        i += length;
    }
    return sjis;
}

}  // namespace

int ShowRegistryNotices(Registry& hive) {
    int shown = 0;
    for (const std::string& notice : hive.TakeNotices()) {
        GetMessageUi().ShowMessageBox(ToSjis(notice), "", MessageIcon::Warning, MessageButtons::Ok);
        ++shown;
    }
    return shown;
}

}  // namespace platform
