// Running a loaded script: the statement walk, the user's stop, and what the user is
// told at the end.
#include "platform/codepage.h"
#include "platform/profile.h"
#include "tq/core/message_display.h"
#include "tq/script/script_context.h"
#include "tq/script/script_errors.h"
#include "tq/script/script_manager.h"

namespace tq {

namespace {

// Statements between two looks at the window messages.
constexpr int kStatementsPerMessage = 200000;

}  // namespace

void ShowScriptStatus(const std::string& text) {
    ShowStatusText("%s", text);
}

// Gives 1 to stop the script and 0 to go on. The order matters: a quiet script only beeps, and the
// user sees the question only when the workspace has not taken the warning itself.
int AskStopScript(ScriptContext& context, const std::string& name, int code, int line) {
    if (context.flags & kScriptQuiet) {
        context.Workspace().Beep();
        return 0;
    }
    // Told by the workspace itself (a job nobody watches): the warning the script does
    // not handle stops it.
    if (context.Workspace().ReportScriptError(kScriptBoxWarning, name, code, line)) return 1;
    std::string message;
    std::string group;
    ScriptErrorText(&message, &group, code);
    const std::string format = platform::Utf8ToSjis(
        "UlmaScript警告 (%s.usc)\n%d 行目の%s操作時に警告がありました。\n%s\n処理を中断しますか？");
    return AskYesNoText(format.c_str(), name, line, group, message) ? 1 : 0;
}

// context.current is the index of the statement to run, and jumps are added to it. After an error
// it still points at the failing statement, which is why the error line can be read from it below;
// exit0 sets it to -1 instead.
int32_t ExecuteScript(ScriptContext& context) {
    context.current = 0;
    const int maxNesting =
        static_cast<int>(platform::AppProfile::Current().GetProfileInt("SCRIPT", "MAX_REC_NUM", 3));
    // A context without a manager loaded nothing that could nest: its run counts alone.
    int16_t alone = 0;
    // A reference, so that nested runs raise and lower the one counter of their shared manager. An
    // early return before the decrement at the end would leave the count raised.
    int16_t& depth = context.Manager() ? context.Manager()->g_ScriptDepth : alone;
    ++depth;
    ScriptWorkspace& workspace = context.Workspace();
    int32_t error = 0;
    bool ended = false;
    // With the default of 3, depths 1 to 4 run and the fifth is refused: the loop is skipped, but
    // the error is still shown and the depth lowered.
    if (depth > maxNesting + 1) error = kScriptErrDepth;

    const std::vector<ScriptStatement>& statements = context.Statements();
    const int count = static_cast<int>(statements.size());
    int counted = 0;
    while (error == 0 && !ended && context.stop == 0 && context.current >= 0 &&
           context.current < count) {
        const ScriptStatement& s = statements[context.current];
        switch (s.Type()) {
            case kStmtIf:
            case kStmtWhile: {
                int32_t r = context.EvaluateStatement(s.text);
                // Only values under -1 are errors. A condition of -1 counts as true like any other
                // non-zero value and enters the block; 0 takes the jump.
                if (r < -1) {
                    error = r;
                } else {
                    context.current += r != 0 ? 1 : s.jump;
                }
                break;
            }
            case kStmtElse:
            case kStmtClose:
            case kStmtBreak:
                context.current += s.jump;
                break;
            case kStmtExit:
            case kStmtEndScript:
                ended = true;
                break;
            case kStmtExit0:
                ended = true;
                context.current = -1;
                break;
            default: {
                int32_t r = s.hasText ? context.EvaluateStatement(s.text) : 0;
                if (r < -1) {
                    error = r;
                } else {
                    context.current += s.jump;
                }
                break;
            }
        }
        if (error != 0 || ended) break;
        // Pumps at the 200,001st statement, then counts anew. The stop key does not wait for this
        // count.
        if (++counted > kStatementsPerMessage) {
            workspace.PumpWaitingMessage();
            counted = 0;
        }
        if (workspace.IsStopKeyDown() && AskYesNoText("%s", ScriptStopQuestionText())) {
            context.stop = 1;
        }
    }

    const std::string& name = context.Name();
    if (error != 0) {
        ShowScriptStatus(ScriptStoppedText(name));
        ShowScriptError(workspace, kScriptBoxRun, name, error, context.CurrentLine());
    } else {
        ShowScriptStatus(context.stop ? ScriptStoppedText(name) : ScriptFinishedText(name));
    }
    --depth;
    return context.current;
}

}  // namespace tq
