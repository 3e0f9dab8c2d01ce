// GUIDs as the registry writes them: "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper case.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/oleaut.h"

namespace platform::com {

std::string GuidToString(const GUID& guid);
// Accepts either letter case; nullopt for anything but the braced form.
std::optional<GUID> GuidFromString(std::string_view text);

}  // namespace platform::com
