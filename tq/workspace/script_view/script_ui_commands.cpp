// Messages, the input dialog, the file dialog and the processing window of the scripts.
#include "platform/codepage.h"
#include "platform/message_ui.h"
#include "tq/core/file_utils.h"
#include "tq/core/message_display.h"
#include "tq/script/script_commands.h"
#include "tq/script/script_context.h"
#include "tq/script/script_language.h"
#include "tq/workspace/base/script_job.h"
#include "tq/workspace/script_view/script_tool_commands.h"

namespace tq {

namespace {

// The longest prompt the input dialog shows.
constexpr size_t kInputPromptBytes = 1024;

// A box over the processing window would sit behind a disabled main window.
void EndProgressForBox(ScriptToolHost& host) {
    // This runs before the check for an answering job, so alert, answer and dialog close the
    // processing window even when no box follows.
    if (host.IsProgressShown()) host.EndProgress();
}

// Answers 1 on both paths. An empty text is replaced by the word "alert", so neither the box nor
// the job's note is blank.
int32_t Alert(ScriptCommandCall& call, ScriptToolHost& host) {
    EndProgressForBox(host);
    const std::string& text = call.Text(0);
    // While a job answers for the user, the message is noted there and no box opens, so the script
    // does not wait for a click.
    if (ScriptJob* job = ScriptJob::Answering()) {
        job->NoteScriptMessage("alert", text.empty() ? "alert" : text);
        return 1;
    }
    platform::GetMessageUi().ShowMessageBox(text.empty() ? "alert" : text, "", platform::MessageIcon::Warning,
                                            platform::MessageButtons::Ok);
    return 1;
}

// Yes gives 1 and any other answer 0. An answering job takes the "No" side, so a script reaches
// its Yes branch only through a user.
int32_t Answer(ScriptCommandCall& call, ScriptToolHost& host) {
    EndProgressForBox(host);
    if (ScriptJob* job = ScriptJob::Answering()) {
        job->NoteScriptMessage("answer", call.Text(0), "No");
        return 0;
    }
    return platform::GetMessageUi().ShowMessageBox(call.Text(0), "", platform::MessageIcon::Warning,
                                                   platform::MessageButtons::YesNo) ==
                   platform::MessageAnswer::Yes
               ? 1
               : 0;
}

// Writes the typed text to argument 1 and answers 1 on OK. After a cancel, or under an answering
// job, the answer is 0 and argument 1 is left as it was.
int32_t Dialog(ScriptCommandCall& call, ScriptToolHost& host) {
    EndProgressForBox(host);
    if (ScriptJob* job = ScriptJob::Answering()) {
        job->NoteScriptMessage("dialog", call.Text(0), "Cancel");
        return 0;
    }
    std::string answer;
    if (!host.AskScriptInput(std::string(CutBeforeCharacter(call.Text(0), kInputPromptBytes)), &answer)) return 0;
    call.SetText(1, answer);
    return 1;
}

// Three answers: 0 without a pane, 1 for a chosen path and 2 for a cancel. The pane is checked
// first, so a refused call leaves the processing window up.
int32_t FileDialog(ScriptCommandCall& call, ScriptToolHost& host) {
    const ScriptDocLink& link = call.Context().DocLink();
    if (link.view == nullptr || !link.hasPane) return 0;
    EndProgressForBox(host);
    CString path(call.Text(0).c_str());
    if (ScriptJob* job = ScriptJob::Answering()) {
        // The script's own path is the answer; without one there is none to choose.
        const bool given = !path.IsEmpty() && path.Right(1) != "/";
        job->NoteScriptMessage("filedialog", call.Text(0), given ? "OK" : "Cancel");
        // A path that ends in "/" names only a folder and counts as no choice: "out/" gives 2,
        // "out/a.txt" gives 1. Argument 0 already holds the path, so nothing is written back.
        return given ? 1 : 2;
    }
    // The comparison is exact: only "OUT" in capitals asks for the save dialog, and any other
    // word, "out" included, opens a file.
    const int mode = call.Text(1) == "OUT" ? kPromptSave : kPromptOpen;
    const int chosen = host.PromptFile(&path, mode, call.Text(2).c_str(), call.Text(3).c_str());
    host.RedrawEditor();
    // The dialog works on path, a separate string, so after a cancel argument 0 is given its own
    // text again and not what the dialog left in path.
    call.SetText(0, chosen == 1 ? path.str() : call.Text(0));
    return chosen == 1 ? 1 : 2;
}

// A window that is already up is kept and the call answers 0. The script named "prefilter" is the
// one that passes true as the second argument.
int32_t ProgStart(ScriptCommandCall& call, ScriptToolHost& host) {
    if (host.IsProgressShown()) return 0;
    return host.StartProgress(CString(call.Text(0).c_str()), call.Context().Name() == "prefilter") ? 1 : 0;
}

}  // namespace

std::optional<int32_t> RunScriptUiCommand(ScriptCommandCall& call, ScriptToolHost& host) {
    using Id = ScriptCommandId;
    switch (call.Id()) {
        case Id::alert:
            return Alert(call, host);
        case Id::answer:
            return Answer(call, host);
        case Id::dialog:
            return Dialog(call, host);
        case Id::showmsg:
            ShowScriptStatus(call.Text(0));
            return 1;
        case Id::filedialog:
            return FileDialog(call, host);
        case Id::progstart:
            return ProgStart(call, host);
        // progset and progend answer 1 whether or not a window is up, so a script cannot learn
        // from them that its progstart was refused.
        case Id::progset:
            host.SetProgress(CString(call.Text(0).c_str()), call.Int(1));
            return 1;
        case Id::progend:
            host.EndProgress();
            return 1;
        default:
            return std::nullopt;
    }
}

}  // namespace tq
