// The standard open and save dialogs over a plain request, and the filter text every
// file dialog of the program gets.
#pragma once

#include <wx/string.h>

#include <optional>
#include <string>

#include "platform/file_dialog_request.h"

namespace platform {

// Shows the dialog modally over the main window; the chosen full path (UTF-8), or
// nothing when the user cancels or ends it without naming a file.
std::optional<std::string> RunFileDialog(const FileDialogRequest& request);

// A dialog's filter text ("description|pattern;pattern|...") whose patterns match in any
// case: GTK matches a pattern case by case, and the program's own files end in capitals
// ("job1.EDR" under "*.edr"). Each pattern with letters keeps its place and is followed by
// its twin with a class for each letter ("*.edr;*.[eE][dD][rR]"): the toolkit takes a save
// dialog's extension from a filter's first pattern. A pattern alone ("*.udc") becomes its
// own description.
wxString MatchExtensionsInAnyCase(const wxString& wildcard);

}  // namespace platform
