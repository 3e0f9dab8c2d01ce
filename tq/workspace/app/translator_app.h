// CTranslatorApp: the application object of tq. Start-up makes tq a single-instance
// program (a second start hands its request to the running one and ends), serialises
// concurrent start-ups, starts or attaches both engine servers, creates the main frame
// with its view and document, applies the settings, starts the script engine and turns
// the command line's requests into posted messages. The end releases it all in a fixed
// order.
#pragma once

#include <wx/app.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "platform/cstring.h"
#include "tq/workspace/app/command_line.h"
#include "tq/workspace/app/main_frame.h"

class wxFileHistory;
class wxTimer;

namespace platform {
class NamedMutex;
class AppProfile;
}

namespace tq {

class CMainFrame;
class CWembleDoc;
class InstanceChannel;
class AutomationWindows;
class DocumentAutomationServer;
class RequestWindows;
class ProfileSettingsHost;
class WorkspaceScripts;
class SessionEndWatch;
class ScriptJob;
class ModalDialogWatch;
class Transrv;
class TransrvEngine;
class TransrvSettingsEngine;
class DictionaryNameServices;
class EngineStart;

// The message-pump callback of the pattern filter (and of long work in general): at
// most one waiting message is dispatched; false once the run's stop was asked for.
int PumpWaitingMessages(const int16_t& stopRequested);

class ScopedTransrvBusyWait;

class CTranslatorApp : public wxApp, public FrameApplication {
  public:
    CTranslatorApp();
    ~CTranslatorApp() override;

    bool OnInit() override { return InitInstance(); }
    int OnExit() override { return ExitInstance(); }
    // A start that handed its request to the running tq ends here with status 0; a job
    // with the job's status.
    // The window system's start; without a display tq ends at once (status 3).
    bool Initialize(int& argc, wxChar** argv) override;
    int OnRun() override;
    // Exceptions never leave an event handler; one that got here is reported.
    bool OnExceptionInMainLoop() override;
    // Notes the user's own hand on tq's windows: a key, a click or an opened menu.
    int FilterEvent(wxEvent& event) override;

    bool InitInstance();
    int ExitInstance();
    // 0 on success, non-zero on failure (isEJ non-zero for the EJ client).
    int CreateEngineClient(int isEJ);
    bool OpenDocumentFile(const CString& path) override;
    void OnOpenRecentFile(int command) override;
    void AddToRecentFileList(const CString& path) override;
    void OnAppAbout() override;

    CMainFrame* frame() const { return frame_; }
    CWembleDoc* document() const override { return document_.get(); }
    TransrvEngine* ejEngine() const override { return ejEngine_.get(); }
    TransrvEngine* jeEngine() const { return jeEngine_.get(); }
    const CommandLineInfo& commandLine() const { return *commandLine_; }
    wxFileHistory* recentFiles() const override { return recent_.get(); }

  private:
    bool StartUp();
    // A script named on the command line makes this start a job (nobody watches it).
    void StartJobIfAsked();
    // The job's script, its direction switch first; false when start-up is to fail.
    bool RunJobOrShellCommand();
    bool HandOverToRunningInstance();
    // The direction's modes, dictionaries and (EJ) spelling level to its engine, as at
    // start-up and after the engine was started again.
    static void SendSettingsToEngine(int isEJ);
    void RunEngineLaunchers();
    void PostStartupRequest();
    void LoadRecentFileList();
    void SaveRecentFileList();
    bool FailStartUp();
    // Logout, SIGTERM or SIGHUP: unsaved work goes to the backup file, then tq closes.
    void WatchSessionEnd();
    // Closes the main window once nothing up the stack holds it (a modal dialog, a
    // script, an engine call); until then it looks again.
    void CloseWhenSafe();
    // Serves the document to other programs as TrnsTQ.Document.
    void ServeDocumentAutomation();
    // A tq started for automation ends once no caller holds its document any more,
    // unless there is work in it or the user has taken it over.
    void OnCallersGone();
    void EndSession(int signal);

    // While an engine call waits, windows paint and the busy dialog may offer to give
    // up; for the application's life.
    std::unique_ptr<ScopedTransrvBusyWait> busyWait_;
    std::unique_ptr<ProfileSettingsHost> profileHost_;
    std::unique_ptr<DictionaryNameServices> dictNames_;
    std::unique_ptr<CTranslatorCommandLineInfo> commandLine_;
    std::unique_ptr<platform::NamedMutex> startupMutex_;
    std::unique_ptr<InstanceChannel> instance_;
    // TrnsTQ.Document on the bus, and the windows it drives.
    std::unique_ptr<AutomationWindows> automationWindows_;
    std::unique_ptr<DocumentAutomationServer> automationServer_;
    std::unique_ptr<RequestWindows> requestWindows_;
    std::unique_ptr<EngineStart> engineStart_;
    std::unique_ptr<Transrv> ejClient_;
    std::unique_ptr<Transrv> jeClient_;
    std::unique_ptr<TransrvEngine> ejEngine_;
    std::unique_ptr<TransrvEngine> jeEngine_;
    std::unique_ptr<TransrvSettingsEngine> ejSettings_;
    std::unique_ptr<TransrvSettingsEngine> jeSettings_;
    std::unique_ptr<CWembleDoc> document_;
    std::unique_ptr<WorkspaceScripts> scripts_;
    std::unique_ptr<wxFileHistory> recent_;
    std::unique_ptr<SessionEndWatch> sessionEnd_;
    std::unique_ptr<ScriptJob> job_;
    std::unique_ptr<ModalDialogWatch> modalDialogs_;
    std::unique_ptr<wxTimer> closeTimer_;
    CMainFrame* frame_ = nullptr;
    int grammarCheckerStarted_ = 0;
    bool exitedEarly_ = false;
    bool handedOver_ = false;
    bool startingUp_ = false;
    bool sessionEnding_ = false;
    // A job that ended before the program's loop: OnRun only answers its status.
    bool jobEndsWithoutLoop_ = false;
    bool userControl_ = false;
};


}  // namespace tq
