// The standard open and save dialogs, described by a plain request so that callers
// can check what they ask for without a window.
#pragma once

#include <optional>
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

// Shows the dialog modally over the main window; the chosen full path (UTF-8), or
// nothing when the user cancels or ends it without naming a file.
std::optional<std::string> RunFileDialog(const FileDialogRequest& request);

}  // namespace platform
