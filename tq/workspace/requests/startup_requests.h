// What start-up makes of the requests of the command line: the one message a second
// start hands to the running tq, and the request the first start posts to itself once
// its message loop runs. Decided here without windows, carried out by the application.
#pragma once

#include <cstdint>
#include <optional>

#include "tq/workspace/base/workspace_state.h"

namespace tq {

struct StartupRequest {
    enum class Target { View, MainWindow };
    Target target = Target::View;
    bool isCommand = false;  // a menu command (id) rather than a window message
    int id = 0;
    int32_t wparam = 0;
    int32_t lparam = 0;
    // Dossvane/OutFilePath gets the request file first.
    bool writeOutFilePath = false;
    // The pane pastes the clipboard into an emptied document first (C, T).
    bool pasteClipboardFirst = false;
    // " (辞書引き)" is appended to the main window's title and D cleared first.
    bool dictionaryTitle = false;
};

// The message a second start posts to the running program (1049 for a file or a
// direction, 1036 for the reference window); nothing when it only brings that window to
// the front.
std::optional<StartupRequest> HandOverRequest(const CommandLineRequests& requests);

// The first matching request of the start-up table; nothing when none matches.
std::optional<StartupRequest> FirstStartRequest(const CommandLineRequests& requests);

}  // namespace tq
