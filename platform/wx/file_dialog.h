// The standard open and save dialogs over a plain request.
#pragma once

#include <optional>
#include <string>

#include "platform/file_dialog_request.h"

namespace platform {

// Shows the dialog modally over the main window; the chosen full path (UTF-8), or
// nothing when the user cancels or ends it without naming a file.
std::optional<std::string> RunFileDialog(const FileDialogRequest& request);

}  // namespace platform
