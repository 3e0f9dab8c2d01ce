// Script commands of the translation: a run of the view waited for, the engine's
// availability and its unknown words.
#include <string>

#include "tq/document/editor/nedit2_file.h"
#include "tq/script/script_commands.h"
#include "tq/script/script_context.h"
#include "tq/script/script_errors.h"
#include "tq/script/script_manager.h"
#include "tq/workspace/base/script_job.h"
#include "tq/workspace/base/workspace_ids.h"
#include "tq/workspace/script_view/script_view_impl.h"

namespace tq {

namespace {

using Id = ScriptCommandId;

// The script waits while the view runs: the window keeps handling its messages, so the
// engine's completions drive the run, the window paints and the stop keys work.
int32_t Translate(ScriptCommandCall& call, NEdit2File& pane, ScriptViewServices& view) {
    ScriptWorkspace& workspace = call.Context().Workspace();
    int16_t& stopFlag = workspace.RunStopFlag();
    stopFlag = 0;
    const int32_t first = call.Int(0);
    if (first > 0) {
        const int32_t last = call.Int(1);
        pane.SelectSentences(first, last < 0 ? pane.GetSentenceCount() : last, 1);
    }
    view.SendCommand(kCmdTranslate);
    for (;;) {
        workspace.PumpWaitingMessage();
        if (!view.RunActive()) break;
        view.WaitForMessage(1);
    }
    // A run an engine error cut short did not do what was asked, stopped or not.
    if (view.LastRunFailed()) {
        if (ScriptJob* job = ScriptJob::Answering()) job->SetDocumentFailed(true);
        return 0;
    }
    return stopFlag == 0 ? 1 : 0;
}

int32_t Unknown(ScriptCommandCall& call, ScriptViewServices& view) {
    const std::string& text = call.Text(0);
    if (text.empty() || !view.HasEngine()) return 0;
    if (view.LockEngine() < 0) return kScriptErrServer;
    int32_t position = call.Int(1);
    int32_t length = 0;
    std::string word;
    const int32_t answer = view.FindUnknownWord(text, &position, &length, &word);
    view.UnlockEngine();
    if (answer < 0) return 0;
    call.SetInt(1, position);
    call.SetInt(2, length);
    call.SetText(3, word);
    return answer == 1 ? 1 : 0;
}

}  // namespace

std::optional<int32_t> RunScriptTranslateCommand(ScriptCommandCall& call, ScriptViewServices& view) {
    switch (call.Id()) {
        case Id::translate: case Id::transchk: case Id::unknown:
            break;
        default:
            return std::nullopt;
    }
    NEdit2File* pane = view.Pane();
    if (pane == nullptr) return 0;
    switch (call.Id()) {
        case Id::translate:
            return Translate(call, *pane, view);
        case Id::transchk:
            return view.HasEngine() && view.LockEngine() >= 0 && view.UnlockEngine() >= 0 ? 1 : 0;
        case Id::unknown:
            return Unknown(call, view);
        default:
            return std::nullopt;
    }
}

}  // namespace tq
