// The script engine of the main window: the manager over the script folders, the
// workspace's services to every run, and the tool commands' dialogs and processing
// window over the main window. Scripts of the view run only while it is started.
#pragma once

#include <wx/window.h>

// Needs the definitions that come with wx/window.h.
#include <wx/weakref.h>

#include <memory>

#include "platform/cstring.h"

namespace tq {

class CWembleView;
class ScriptManager;
class ScriptViewImpl;
class WxScriptToolHost;
class WxScriptWorkspace;

class WorkspaceScripts {
  public:
    WorkspaceScripts(wxWindow* frame, CWembleView& view);
    // Stops: the view's scripts lose the engine before the main window goes.
    ~WorkspaceScripts();
    WorkspaceScripts(const WorkspaceScripts&) = delete;
    WorkspaceScripts& operator=(const WorkspaceScripts&) = delete;

    // Over `install`script/ with `user`work/ for temporary and work files: false when
    // the engine does not start (another one is up, no script folder).
    bool Start(const CString& install, const CString& user);
    void Stop();
    bool started() const { return g_pScriptManager != nullptr; }
    // The script manager while started, else null.
    ScriptManager* manager() const { return g_pScriptManager.get(); }
    WxScriptToolHost* toolHost() const { return toolHost_.get(); }

  private:
    // The program ends after its main window is gone: its view is not touched then.
    wxWeakRef<wxWindow> frame_;
    CWembleView& view_;
    std::unique_ptr<WxScriptWorkspace> workspace_;
    std::unique_ptr<WxScriptToolHost> toolHost_;
    std::unique_ptr<ScriptViewImpl> viewScripts_;
    // The program's one script manager, owned here and lent to the view and the runs.
    std::unique_ptr<ScriptManager> g_pScriptManager;
};

}  // namespace tq
