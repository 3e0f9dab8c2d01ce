/*
 * Lets the user pick a script, asks for an input file if its type calls for one, and passes both
 * to the manager's RunScript.
 */
#include "tq/workspace/script_view/script_select_command.h"

#include "tq/core/file_utils.h"
#include "tq/core/message_display.h"
#include "tq/script/script_errors.h"
#include "tq/script/script_manager.h"
#include "tq/workspace/script_view/script_select_dlg.h"

namespace tq {

int16_t RunScriptSelection(wxWindow* parent, ScriptManager* manager, ScriptView* view,
                           ScriptFilePrompt prompt) {
    if (manager == nullptr) {
        std::string message;
        std::string group;
        ScriptErrorText(&message, &group, kScriptErrInit);
        ShowWarningText("%s", message);
        return 0;
    }
    ScriptListEntry entry;
    {
        CScriptSelectDlg dialog(parent, *manager, view, prompt);
        if (dialog.ShowModal() != wxID_OK) return 0;
        // Copied out because the dialog that holds the entry is destroyed at the end of this
        // block.
        entry = dialog.current();
    }
    CString input;
    // A negative type such as -1 has the input bit set too, so the sign is tested first.
    if (entry.type > 0 && (entry.type & kScriptTypeInput) && prompt(&input, kPromptOpen, nullptr, nullptr) != 1) return 0;
    return manager->RunScript(entry.file.c_str(), view, input.str().c_str(), nullptr, nullptr, 1);
}

}  // namespace tq
