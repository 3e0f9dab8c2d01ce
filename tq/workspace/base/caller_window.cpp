/*
 * Splits the text at its first comma into a bus name and an optional window number, and yields an
 * empty CallerWindow when either part is malformed.
 */
#include "tq/workspace/base/caller_window.h"

#include <charconv>

#include "platform/automation/bus_name.h"

namespace tq {

CallerWindow ParseCallerWindow(std::string_view text) {
    CallerWindow caller;
    const size_t comma = text.find(',');
    const std::string name(text.substr(0, comma));
    if (!platform::automation::IsValidBusName(name)) return {};
    if (comma != std::string_view::npos) {
        const std::string_view number = text.substr(comma + 1);
        const char* end = number.data() + number.size();
        auto [stop, error] = std::from_chars(number.data(), end, caller.window);
        // Everything after the comma must be the number: "name," and "name,12x" both name no
        // caller.
        if (number.empty() || error != std::errc() || stop != end) return {};
    }
    caller.busName = name;
    return caller;
}

}  // namespace tq
