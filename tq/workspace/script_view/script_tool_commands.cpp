/*
 * Offers a command to the interface, file, text, profile and program families in turn and returns
 * the first answer, where 0 counts as one.
 */
#include "tq/workspace/script_view/script_tool_commands.h"

namespace tq {

std::optional<int32_t> RunScriptToolCommand(ScriptCommandCall& call, ScriptToolHost& host) {
    if (auto r = RunScriptUiCommand(call, host)) return r;
    if (auto r = RunScriptFileCommand(call, host)) return r;
    if (auto r = RunScriptTextCommand(call)) return r;
    if (auto r = RunScriptProfileCommand(call)) return r;
    return RunScriptProgramCommand(call, host);
}

}  // namespace tq
