// The script commands that do not edit the document: messages and input dialogs, the
// processing window, files, the clipboard, text functions, profile settings and starting
// programs. The script view hands every command it is given to RunScriptToolCommand
// first; what the program offers these handlers comes through ScriptToolHost.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/cstring.h"

namespace platform {
class ClipboardStore;
}

namespace tq {

class ScriptCommandCall;

class ScriptToolHost {
  public:
    virtual ~ScriptToolHost() = default;

    // The processing window (one at a time). Start is false while one is up already.
    virtual bool StartProgress(const CString& text, bool prefilter) = 0;
    // Without a window nothing happens.
    virtual void SetProgress(const CString& text, int percent) = 0;
    virtual void EndProgress() = 0;
    virtual bool IsProgressShown() const = 0;

    // The script input dialog over the main window: true on OK, with the typed text.
    virtual bool AskScriptInput(const std::string& prompt, std::string* answer) = 0;
    // The open (mode kPromptOpen) or save (kPromptSave) dialog of tq/core/file_utils.h:
    // 1 with the chosen path in *path, 0 when the user cancels.
    virtual int PromptFile(CString* path, int mode, const char* title, const char* filter) = 0;
    // The editor of the script's pane is drawn again (after a file dialog).
    virtual void RedrawEditor() = 0;

    // Text exchanged through the clipboard is Shift-JIS.
    virtual platform::ClipboardStore& Clipboard() = 0;
    // Handles the window messages that wait (a program started with wait runs).
    virtual void PumpMessages() = 0;
};

// The command's result (-1 and above, or an error below -1 that stops the script), or
// nothing when the command is not one of these.
std::optional<int32_t> RunScriptToolCommand(ScriptCommandCall& call, ScriptToolHost& host);

// The families, each answering nothing for a command not its own.
std::optional<int32_t> RunScriptUiCommand(ScriptCommandCall& call, ScriptToolHost& host);
std::optional<int32_t> RunScriptFileCommand(ScriptCommandCall& call, ScriptToolHost& host);
std::optional<int32_t> RunScriptTextCommand(ScriptCommandCall& call);
std::optional<int32_t> RunScriptProfileCommand(ScriptCommandCall& call);
std::optional<int32_t> RunScriptProgramCommand(ScriptCommandCall& call, ScriptToolHost& host);

}  // namespace tq
