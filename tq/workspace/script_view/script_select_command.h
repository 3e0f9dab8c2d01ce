// The workspace's script command (32867 "ｽｸﾘﾌﾟﾄ"): the selection dialog, then the chosen
// script run on the view, with an input file when the script reads one.
#pragma once

#include <cstdint>

#include "tq/workspace/script_view/script_dialog_files.h"

#include "tq/workspace/base/workspace_ids.h"

class wxWindow;

namespace tq {

class ScriptManager;
class ScriptView;

// The run's result; 0 when nothing was run: the user cancelled, or there is no script
// engine (a null manager; the user is told).
int16_t RunScriptSelection(wxWindow* parent, ScriptManager* manager, ScriptView* view,
                           ScriptFilePrompt prompt = DesktopScriptFilePrompt());

}  // namespace tq
