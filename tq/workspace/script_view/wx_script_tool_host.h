// The program's side of the script tool commands: dialogs over the main window, the
// processing window, the desktop clipboard and the window's event loop.
#pragma once

#include <functional>

#include "tq/workspace/script_view/script_progress_dlg.h"
#include "tq/workspace/script_view/script_tool_commands.h"

class wxWindow;

namespace tq {

class WxScriptToolHost : public ScriptToolHost {
  public:
    // `parent` (the main window) owns the dialogs and is disabled while the processing
    // window is up; the processing window's stop button sets `stopRequested`;
    // `redrawEditor` draws the script's pane again (none: the parent).
    WxScriptToolHost(wxWindow* parent, int16_t& stopRequested,
                     std::function<void()> redrawEditor = {});

    bool StartProgress(const CString& text, bool prefilter) override;
    void SetProgress(const CString& text, int percent) override;
    void EndProgress() override;
    bool IsProgressShown() const override;
    bool AskScriptInput(const std::string& prompt, std::string* answer) override;
    int PromptFile(CString* path, int mode, const char* title, const char* filter) override;
    void RedrawEditor() override;
    platform::ClipboardStore& Clipboard() override;
    void PumpMessages() override;

    ProcessingWindow& processing() { return processing_; }

  private:
    wxWindow* parent_;
    std::function<void()> redrawEditor_;
    ProcessingWindow processing_;
};

}  // namespace tq
