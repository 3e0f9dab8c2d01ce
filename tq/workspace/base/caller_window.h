// The program that started tq and hears its notices (switch FH): the caller's bus name
// and the number of its window the notices are for, since a bus name is what reaches
// another program here; the notices travel as the PostMessage signal that every program
// of the system speaks.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tq {

struct CallerWindow {
    std::string busName;  // "" when no caller was named
    int32_t window = 0;   // 0: the caller's main window

    explicit operator bool() const { return !busName.empty(); }
    bool operator==(const CallerWindow&) const = default;
};

// The value of the switch FH: "<bus name>" or "<bus name>,<window>". Anything else (a
// bare window handle among them: no bus name says whose window it is) names no caller.
CallerWindow ParseCallerWindow(std::string_view text);

}  // namespace tq
