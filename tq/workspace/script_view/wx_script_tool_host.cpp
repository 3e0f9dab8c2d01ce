/*
 * Connects the script tool commands to the user interface: progress calls pass straight to the
 * processing window, prompts run as dialogs, and the clipboard handed out is the desktop's. The
 * stop flag given to the constructor is handed on to the processing window, whose stop button sets
 * it.
 */
#include "tq/workspace/script_view/wx_script_workspace.h"
#include "tq/workspace/script_view/wx_script_tool_host.h"

#include <wx/app.h>
#include <wx/window.h>

#include "platform/clipboard.h"
#include "tq/workspace/base/prompt_file_name.h"
#include "tq/workspace/script_view/script_input_dlg.h"

namespace tq {

WxScriptToolHost::WxScriptToolHost(wxWindow* parent, int16_t& stopRequested,
                                   std::function<void()> redrawEditor)
    : parent_(parent), redrawEditor_(std::move(redrawEditor)), processing_(parent, stopRequested) {}

bool WxScriptToolHost::StartProgress(const CString& text, bool prefilter) {
    return processing_.Start(text, prefilter);
}

void WxScriptToolHost::SetProgress(const CString& text, int percent) {
    processing_.Set(text, percent);
}

void WxScriptToolHost::EndProgress() { processing_.End(); }

bool WxScriptToolHost::IsProgressShown() const { return processing_.IsOpen(); }

bool WxScriptToolHost::AskScriptInput(const std::string& prompt, std::string* answer) {
    CScriptInputDlg dialog(parent_, prompt, "");
    // Any result but OK leaves *answer untouched, so the caller must go by the return value.
    if (dialog.ShowModal() != wxID_OK) return false;
    *answer = dialog.answer();
    return true;
}

int WxScriptToolHost::PromptFile(CString* path, int mode, const char* title, const char* filter) {
    return PromptFileName(path, mode, title, filter);
}

void WxScriptToolHost::RedrawEditor() {
    // Calling an empty std::function would throw, hence the test. With neither a callback nor a
    // parent, nothing is redrawn.
    if (redrawEditor_) {
        redrawEditor_();
    } else if (parent_) {
        parent_->Refresh();
    }
}

platform::ClipboardStore& WxScriptToolHost::Clipboard() { return platform::DesktopClipboard(); }

void WxScriptToolHost::PumpMessages() {
    WaitForWindowMessage(0);
}

}  // namespace tq
