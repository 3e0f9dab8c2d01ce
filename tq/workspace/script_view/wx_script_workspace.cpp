/*
 * Serves running scripts from the wx event loop: it pumps messages, polls the stop key, beeps, and
 * passes script errors to the job that is answering. State such as the engines and the stop flag
 * belongs to the view's run and is looked up on each call.
 */
#include "tq/workspace/script_view/wx_script_workspace.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/utils.h>

#include "tq/workspace/base/modal_dialogs.h"
#include "tq/workspace/base/script_job.h"
#include "tq/workspace/run/translation_engine.h"
#include "tq/workspace/view/wemble_view.h"

namespace tq {

void WaitForWindowMessage(int milliseconds) {
    ScopedNestedDispatch nested;
    if (wxTheApp) wxTheApp->ProcessPendingEvents();
    if (wxEventLoopBase* loop = wxEventLoopBase::GetActive()) {
        loop->DispatchTimeout(milliseconds);
    } else if (wxTheApp) {
        // Before the main loop runs (start-up): a loop of the moment handles them.
        wxTheApp->Yield(true);
        // Yield does not wait, so the sleep supplies the pause; unlike DispatchTimeout, it lasts
        // the full time even if events were handled.
        if (milliseconds > 0) wxMilliSleep(milliseconds);
    }
}

int32_t WxScriptWorkspace::GetClientId() {
    TranslationEngine* engine =
        view_.TranslationDirection() == 0 ? view_.run().ejEngine() : view_.run().jeEngine();
    // Without an engine for the view's direction the id is 0.
    return engine ? engine->GetClientId() : 0;
}

WxScriptWorkspace::WxScriptWorkspace(CWembleView& view)
    : view_(view), stopKey_([] { return wxGetKeyState(WXK_F4); }) {}

bool WxScriptWorkspace::IsStopKeyDown() {
    return stopKey_.Down();
}

void WxScriptWorkspace::PumpWaitingMessage() {
    WaitForWindowMessage(0);
}

void WxScriptWorkspace::Beep() {
    wxBell();
}

bool WxScriptWorkspace::ReportScriptError(int kind, const std::string& name, int code, int line) {
    ScriptJob* job = ScriptJob::Answering();
    // False tells the caller that no job took the error.
    if (!job) return false;
    job->ReportScriptError(kind, name, code, line);
    return true;
}

void WxScriptWorkspace::CloseScriptProgress() {
    if (closeProgress_) closeProgress_();
}

int16_t& WxScriptWorkspace::RunStopFlag() {
    return view_.run().g_StopRequested;
}

}  // namespace tq
