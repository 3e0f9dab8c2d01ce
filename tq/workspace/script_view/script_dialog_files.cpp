/*
 * Supplies the script dialogs with the desktop's file prompt and with the filter text it shows.
 */
#include "tq/workspace/script_view/script_dialog_files.h"

#include <string>

#include "platform/codepage.h"
#include "tq/workspace/base/prompt_file_name.h"

namespace tq {

ScriptFilePrompt DesktopScriptFilePrompt() {
    return [](CString* path, int mode, const char* title, const char* filter) {
        return PromptFileName(path, mode, title, filter);
    };
}

const char* ScriptFileFilter() {
    // Static, so the returned pointer stays valid after the call.
    static const std::string filter = platform::Utf8ToSjis("ｽｸﾘﾌﾟﾄﾌｧｲﾙ (*.usc)|*.usc|全てのﾌｧｲﾙ (*.*)|*.*||");
    return filter.c_str();
}

}  // namespace tq
