// The open and save dialogs of tq's commands, over the request tq/core/file_utils.h
// builds. Paths are Shift-JIS.
#pragma once

#include "platform/cstring.h"
#include "tq/core/file_utils.h"

namespace tq {

// Shows the dialog; on OK writes the chosen full path into *path and answers 1.
// Cancel answers 0, and so does a null path (at once) or a chosen name that
// Shift-JIS cannot hold. Mode 1 saves, mode 2 opens a catalogue, others open.
int PromptFileName(CString* path, int mode, const char* title, const char* filter);

}  // namespace tq
