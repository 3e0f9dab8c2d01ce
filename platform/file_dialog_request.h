// What the standard open and save dialogs are asked for, as plain data, so that
// callers can build and check a request without a window (platform/wx/file_dialog.h
// shows it).
#pragma once

#include <string>

namespace platform {

struct FileDialogRequest {
    bool save = false;
    std::string title;     // UTF-8
    std::string wildcard;  // UTF-8, "description|pattern|description|pattern"
    std::string folder;    // UTF-8; empty: the dialog's own choice
    std::string fileName;  // UTF-8; the proposed name, may be empty
    bool confirmOverwrite = false;
    bool fileMustExist = false;
};

}  // namespace platform
