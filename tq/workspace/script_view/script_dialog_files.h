// The file prompt the script dialogs ask through: PromptFileName's shape, so tests can
// answer it without the desktop's file dialog.
#pragma once

#include <functional>

#include "platform/cstring.h"

namespace tq {

using ScriptFilePrompt = std::function<int(CString* path, int mode, const char* title, const char* filter)>;

// PromptFileName (tq/workspace/base/prompt_file_name.h).
ScriptFilePrompt DesktopScriptFilePrompt();

// "ｽｸﾘﾌﾟﾄﾌｧｲﾙ (*.usc)|*.usc|全てのﾌｧｲﾙ (*.*)|*.*||" in Shift-JIS.
const char* ScriptFileFilter();

}  // namespace tq
