/*
 * Brings the script engine up and down for the main window. Start builds the manager, then the
 * workspace services, the tool host and the view's scripts, and lends them to one another and to
 * the view as raw pointers, while WorkspaceScripts keeps the ownership. Stop takes them apart
 * again; Start and the destructor both go through it.
 */
#include "tq/workspace/app/workspace_scripts.h"

#include "tq/script/pattern_filter.h"
#include "tq/script/script_manager.h"
#include "tq/workspace/app/translator_app.h"
#include "tq/workspace/view/wemble_view.h"
#include "tq/workspace/script_view/script_view_impl.h"
#include "tq/workspace/script_view/wx_script_tool_host.h"
#include "tq/workspace/script_view/wx_script_workspace.h"

namespace tq {

WorkspaceScripts::WorkspaceScripts(wxWindow* frame, CWembleView& view)
    : frame_(frame), view_(view) {}

WorkspaceScripts::~WorkspaceScripts() {
    Stop();
}

bool WorkspaceScripts::Start(const CString& install, const CString& user) {
    Stop();
    auto manager = std::make_unique<ScriptManager>();
    const CString work = user + "work/";
    // Until Init succeeds the manager is a local, so a failed start leaves the object stopped and
    // lends nothing to the view.
    if (manager->Init(install + "script/", install, work, user, work, 0) < 0) return false;
    g_pScriptManager = std::move(manager);
    SetPatternFilterCancelCallback([&stopRequested = view_.run().g_StopRequested] {
        return PumpWaitingMessages(stopRequested);
    });
    workspace_ = std::make_unique<WxScriptWorkspace>(view_);
    g_pScriptManager->SetWorkspace(workspace_.get());
    toolHost_ = std::make_unique<WxScriptToolHost>(frame_, view_.run().g_StopRequested);
    viewScripts_ = MakeWembleScriptView(view_);
    viewScripts_->SetToolHost(toolHost_.get());
    view_.SetScripts(viewScripts_.get(), g_pScriptManager.get());
    workspace_->SetProgressCloser([host = toolHost_.get()] { host->EndProgress(); });
    return true;
}

void WorkspaceScripts::Stop() {
    if (!g_pScriptManager) return;
    // The manager goes before the workspace, which it was given as a raw pointer.
    g_pScriptManager.reset();
    if (frame_) view_.SetScripts(nullptr, nullptr);
    viewScripts_.reset();
    toolHost_.reset();
    workspace_.reset();
    SetPatternFilterCancelCallback(nullptr);
}

}  // namespace tq
