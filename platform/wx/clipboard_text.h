// Plain text on the desktop clipboard, as other programs read it (UTF-8).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Puts the text on the clipboard; false when there is no application or the
// clipboard cannot be opened.
bool PutClipboardText(std::string_view utf8);

// The clipboard's plain text, if it holds any.
std::optional<std::string> GetClipboardText();

}  // namespace platform
