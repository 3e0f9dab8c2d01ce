#include "tq/workspace/script_view/wx_script_workspace.h"
#include "tq/workspace/app/translator_app.h"

#include <unistd.h>
#include <wx/clipbrd.h>
#include <wx/evtloop.h>
#include <wx/filehistory.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/timer.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "platform/automation/automation_bus.h"
#include "platform/automation/class_registry.h"
#include "platform/clipboard.h"
#include "platform/codepage.h"
#include "platform/message_ui.h"
#include "platform/named_mutex.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/profile.h"
#include "platform/registry_notices.h"
#include "platform/wx/font_start.h"
#include "platform/wx/input_method.h"
#include "platform/wx/wx_clipboard.h"
#include "platform/wx/wx_locale.h"
#include "platform/wx/wx_message_ui.h"
#include "platform/wx/wx_text.h"
#include "tq/core/app_settings.h"
#include "platform/automation/engine_servers.h"
#include "tq/core/message_display.h"
#include "tq/core/profile_settings_host.h"
#include "tq/core/sjis_text.h"
#include "tq/core/transrv.h"
#include "tq/core/transrv_settings_engine.h"
#include "tq/dictionary/entry_syntax.h"
#include "tq/dictionary/rules_table.h"
#include "tq/dictionary_ui/wx/dictionary_name_services.h"
#include "tq/dictionary_ui/name_pool.h"
#include "tq/dictionary_ui/registration_engines.h"
#include "tq/script/pattern_filter.h"
#include "tq/script/script_errors.h"
#include "tq/script/script_manager.h"
#include "tq/workspace/app/automation_windows_wx.h"
#include "tq/workspace/requests/document_automation.h"
#include "tq/workspace/app/request_windows_wx.h"
#include "tq/workspace/base/file_names.h"
#include "tq/workspace/requests/instance_channel.h"
#include "tq/workspace/app/main_frame.h"
#include "tq/workspace/base/modal_dialogs.h"
#include "tq/workspace/base/posted_command_router.h"
#include "tq/workspace/base/script_job.h"
#include "tq/workspace/requests/session_end.h"
#include "tq/workspace/base/sibling_programs.h"
#include "tq/workspace/requests/startup_requests.h"
#include "tq/workspace/run/translation_engine.h"
#include "tq/workspace/run/transrv_busy_wait.h"
#include "tq/workspace/run/transrv_engine.h"
#include "tq/workspace/base/view_pane.h"
#include "tq/workspace/view/wemble_doc.h"
#include "tq/workspace/view/wemble_view.h"
#include "tq/workspace/app/about_dlg.h"
#include "tq/workspace/app/engine_start.h"
#include "tq/workspace/base/workspace_ids.h"
#include "tq/workspace/base/workspace_messages.h"
#include "tq/workspace/base/workspace_state.h"
#include "tq/workspace/base/wx_menu_ids.h"
#include "tq/workspace/app/workspace_scripts.h"

namespace tq {

namespace {

constexpr int kRecentFiles = 10;
constexpr const char* kRecentSection = "Recent File List";
constexpr int kFailedStartExitCode = 20000;
// How long a job waits for another tq's start-up (profile System/JobStartWait, seconds).
constexpr int kJobStartWaitSeconds = 60;

std::vector<std::string> Arguments(int argc, wxChar** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        // Parameters reach the program as the desktop's UTF-8; tq holds Shift-JIS. A
        // parameter may be a file name Shift-JIS cannot write: it is kept as a path.
        args.push_back(platform::FromWxPath(wxString(argv[i])));
    }
    return args;
}

}  // namespace

int PumpWaitingMessages(const int16_t& stopRequested) {
    WaitForWindowMessage(0);
    return stopRequested ? 0 : 1;
}

CTranslatorApp::CTranslatorApp() {
    SetAppName(wxString::FromUTF8("トヴァル V6"));
}

CTranslatorApp::~CTranslatorApp() {
    // A start that ended early (a hand-over to the running program, a failure) never
    // reaches ExitInstance: the program-wide settings must not keep pointers to what
    // goes with this object.
    CAppSettings& settings = TheSettings();
    if (settings.Application() == profileHost_.get()) settings.SetApplication(nullptr);
    if (dictNames_) settings.SetDictNameServices(nullptr);
    platform::AwaitFontConfiguration();
}

bool CTranslatorApp::Initialize(int& argc, wxChar** argv) {
    {
        // The toolkit's own complaint would be a second line.
        wxLogNull quiet;
        if (wxApp::Initialize(argc, argv)) {
            platform::AvoidFallbackXim();
            return true;
        }
    }
    std::fprintf(stderr, "tq: tq could not start: no display (DISPLAY)\n");
    std::fflush(stderr);
    std::_Exit(kJobNotStarted);
}

bool CTranslatorApp::OnExceptionInMainLoop() {
    try {
        throw;
    } catch (const std::exception& e) {
        ShowErrorText("%s", e.what());
    } catch (...) {
    }
    return true;
}

bool CTranslatorApp::InitInstance() {
    bool started = false;
    startingUp_ = true;
    try {
        started = StartUp();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tq: %s\n", e.what());
        started = false;
    }
    startingUp_ = false;
    // A start that ended before its window leaves no reading behind.
    platform::AwaitLocale();
    // The start-up mutex is held only during start-up, on every way out.
    startupMutex_.reset();
    if (!started && !exitedEarly_ && TheWorkspace().requests.kill) std::_Exit(kFailedStartExitCode);
    if (!started && job_) {
        // The job's status tells its caller what went wrong; the framework's would not.
        if (!job_->scriptEnded()) job_->StartFailed();
        jobEndsWithoutLoop_ = true;
        return true;
    }
    // A session that ended during start-up (a job's script ran in it) closes now.
    if (started && (sessionEnding_ || (job_ && job_->mustEnd()))) CallAfter([this] { CloseWhenSafe(); });
    return started;
}

void CTranslatorApp::StartJobIfAsked() {
    const CommandLineRequests& requests = TheWorkspace().requests;
    if (requests.scriptToRun.IsEmpty() || requests.browser || requests.clsid || commandLine_->runEmbedded ||
        commandLine_->runAutomated)
        return;
    job_ = std::make_unique<ScriptJob>(requests.scriptToRun.str(), requests.direction);
    // The directions a job works in are its own: the user's stays in the profile.
    TheSettings().forcedDirection =
        requests.direction >= 0 ? requests.direction : TheSettings().g_TranslationDirection;
}

bool CTranslatorApp::FailStartUp() {
    startupMutex_.reset();
    if (TheWorkspace().requests.kill) std::_Exit(kFailedStartExitCode);
    return false;
}

bool CTranslatorApp::StartUp() {
    // wx's translations are read meanwhile, on a thread of their own; they are in place
    // before the first window (and before any box: the boxes wait for them).
    platform::StartLocaleFromEnvironment();
    // Loaded for the window's first text, which would otherwise wait for it; only now,
    // with the toolkit started and the locale set: both change what the load reads.
    platform::StartFontConfiguration();
    EnsureWorkspaceMessageTexts();
    const std::vector<std::string> args = Arguments(argc, argv);
    std::error_code noFolder;
    const std::filesystem::path startFolder = std::filesystem::current_path(noFolder);
    // The command line is read once, into the requests the whole program reads; a start
    // that hands its request over reads the same.
    auto& state = TheWorkspace();
    commandLine_ = std::make_unique<CTranslatorCommandLineInfo>(state.requests);
    ParseCommandLine(*commandLine_, args);
    ResolveCommandLinePaths(*commandLine_, state.requests, startFolder);
    StartJobIfAsked();
    if (job_) {
        platform::SetMessageUi(std::make_unique<JobMessageUi>(std::make_unique<platform::WxMessageUi>()));
    } else {
        platform::SetMessageUi(std::make_unique<platform::WxMessageUi>());
    }
    modalDialogs_ = std::make_unique<ModalDialogWatch>();
    platform::SetDesktopClipboardPort(std::make_unique<platform::WxClipboard>());
    InstallEntryQuoting();
    platform::AppProfile& profile = platform::AppProfile::Current();
    profile.SetRegistryKey(platform::kDefaultRegistryKey);
    profileHost_ = std::make_unique<ProfileSettingsHost>(profile);
    TheSettings().SetApplication(profileHost_.get());
    recent_ = std::make_unique<wxFileHistory>(kRecentFiles, MenuItemId(kCmdRecentFirst));
    LoadRecentFileList();

    // A running tq takes this start's request; this process ends, successfully when the
    // request reached it. A job runs in a tq of its own: the running one is the user's.
    if (!job_ && InstanceChannel::IsRunning()) {
        exitedEarly_ = true;
        handedOver_ = HandOverToRunningInstance();
        return handedOver_;
    }

    startupMutex_ = std::make_unique<platform::NamedMutex>("TarnelMutex");
    if (!startupMutex_->IsValid()) {
        platform::GetMessageUi().ShowMessageBox(SjisText("Oltrexの起動に失敗しました!").str(), "",
                                                platform::MessageIcon::Error,
                                                platform::MessageButtons::Ok);
        exitedEarly_ = true;
        return false;
    }
    // Other copies starting at the same time wait, in steps of 500 ms. A job waits a
    // bounded time and says at once what for: the other tq may sit on a question that
    // nobody answers.
    const int jobWaitSeconds =
        job_ ? std::max(1, profileHost_->GetProfileInt("System", "JobStartWait", kJobStartWaitSeconds)) : 0;
    const auto waitEnds = std::chrono::steady_clock::now() + std::chrono::seconds(jobWaitSeconds);
    bool locked = job_ && startupMutex_->TryLock();
    if (job_ && !locked) job_->WaitingForStart(jobWaitSeconds);
    while (!locked && !startupMutex_->TimedLock(std::chrono::milliseconds(500))) {
        if (!startupMutex_->IsValid()) {
            exitedEarly_ = true;
            return false;
        }
        if (job_ && std::chrono::steady_clock::now() >= waitEnds) {
            job_->StartWaitedOut(jobWaitSeconds);
            exitedEarly_ = true;
            return false;
        }
    }

    const std::filesystem::path programFolder = platform::ExecutablePath().parent_path();
    std::error_code ignored;
    std::filesystem::current_path(programFolder, ignored);

    if (job_) {
        const std::filesystem::path scriptsFolder = platform::InstallDir() / "script";
        state.requests.scriptToRun = ResolveScriptName(state.requests.scriptToRun, scriptsFolder, startFolder);
        if (!ScriptFileExists(state.requests.scriptToRun, scriptsFolder)) {
            job_->ReportScriptError(kScriptBoxNotFound, state.requests.scriptToRun.str(), kScriptErrFileNotFound, 0);
            job_->ScriptNotRun();
            exitedEarly_ = true;
            return false;
        }
    }

    // The session bus stands where OLE stood.
    try {
        platform::automation::AutomationBus::Instance().Connection();
    } catch (...) {
        // A job says it on its one line; the user gets the box.
        if (job_) {
            job_->StartFailed("no session bus (DBUS_SESSION_BUS_ADDRESS)");
        } else {
            ShowErrorMessage(kMsgOleInitFailed);
        }
        return FailStartUp();
    }
    PostedCommandRouter::Install();
    busyWait_ = std::make_unique<ScopedTransrvBusyWait>();

    if (NamePoolReset() < 0) return FailStartUp();
    dictNames_ = std::make_unique<DictionaryNameServices>();
    TheSettings().SetDictNameServices(dictNames_.get());

    if (!state.requests.clsid) RunEngineLaunchers();

    if (!TheSettings().LoadSystem(profileHost_.get())) return FailStartUp();
    TheSettings().ReadTranslationDirectionOnce();
    state.ocrAvailable = IsOcrInstalled() ? 1 : 0;

    if (commandLine_->shellCommand == CommandLineInfo::FileOpen) {
        CString folder = FolderOf(commandLine_->fileName);
        state.openFolder[1] = folder;
        state.saveFolder[1] = folder;
    }

    // Both engines start at once, off the window's thread, while the window is built
    // and shown; the window's thread waits for them only once it has nothing else to do.
    engineStart_ = std::make_unique<EngineStart>(
        TheSettings().programFolder.str(), profileHost_->GetProfileInt("System", "TrnsTimeOut", 60000));
    if (state.requests.clsid) {
        if (CreateEngineClient(1) != 0 || CreateEngineClient(0) != 0) return FailStartUp();
        startupMutex_.reset();
        exitedEarly_ = true;
        return false;
    }

    // The main window with a new, empty document.
    platform::AwaitLocale();
    frame_ = new CMainFrame(*this);
    SetTopWindow(frame_);
    document_ = std::make_unique<CWembleDoc>(*frame_, TheSettings());
    if (!frame_->Assemble(*document_)) return FailStartUp();

    // The settings: toolbar, fonts and colours, modes, dictionaries, spelling. What goes
    // to the engines goes once they have started.
    TheSettings().ApplyStartupSettings();
    grammarCheckerStarted_ = TheSettings().grammarCheckNotStarted ? 0 : 1;
    if (!state.requests.browser) {
        frame_->Show();
        // Painted before anything waits for the engines.
        frame_->Update();
    }
    // The engines: until they are through, the window paints and the user's input
    // waits, as during any engine call. A failed start is told over the window. Other
    // programs find this tq once its engines answer (ServeDocumentAutomation).
    TransrvBusyWaiter painting;
    engineStart_->Wait([&painting] { painting.WhileWaiting(); });
    if (CreateEngineClient(1) != 0 || CreateEngineClient(0) != 0) return FailStartUp();
    engineStart_.reset();
    frame_->SetEngines(jeEngine_.get(), ejEngine_.get());
    SendSettingsToEngine(1);
    SendSettingsToEngine(0);

    // The servers post their completion commands to the main window.
    jeClient_->SetClientWindow(frame_->handle());
    ejClient_->SetClientWindow(frame_->handle());
    // A session end is heard before other programs can find this tq: one that ends it
    // as soon as its window is up gets its work kept, not a killed process.
    WatchSessionEnd();
    ServeDocumentAutomation();
    frame_->Raise();
    state.startupComplete = 1;
    // A damaged settings hive that was moved aside is told once, over the window.
    platform::ShowRegistryNotices();

    if (commandLine_->runEmbedded || commandLine_->runAutomated) return true;
    if (!job_) RegisterDocumentAutomation(platform::ExecutablePath());

    LoadRulesTable(TheSettings().programFolder.str() + "ej/sys/rules");
    scripts_ = std::make_unique<WorkspaceScripts>(frame_, frame_->view());
    scripts_->Start(TheSettings().programFolder, TheSettings().userFolder);

    if (!RunJobOrShellCommand()) return FailStartUp();
    frame_->AcceptDroppedFiles();
    // A job that failed ends; one whose session ended too.
    if (sessionEnding_ || (job_ && job_->mustEnd())) return true;
    PostStartupRequest();
    return true;
}

bool CTranslatorApp::RunJobOrShellCommand() {
    if (job_) {
        if (!scripts_->started()) {
            job_->StartFailed();
            return true;
        }
        // The job's loads open in the direction its switch names, before anything asks.
        if (job_->direction() == 0 || job_->direction() == 1) frame_->view().SetDirection(job_->direction());
    } else if (commandLine_->shellCommand == CommandLineInfo::FileOpen) {
        // The file opens in the direction its switch names: a switch that says the
        // text's language leaves nothing to ask about it.
        const int direction = frame_->view().RequestedDirection(TheWorkspace().requests.direction);
        if (direction >= 0 && direction <= 2) frame_->view().SetDirection(direction);
    }
    switch (commandLine_->shellCommand) {
        case CommandLineInfo::FileOpen:
            TheWorkspace().requestedFileKind = 0;
            // A session that ended meanwhile cancelled the open's questions: tq closes.
            if (!OpenDocumentFile(commandLine_->fileName) && !job_ && !sessionEnding_) return false;
            break;
        case CommandLineInfo::FileNew:
            // The window's first document came before the script engine: a script of
            // the command line (S=) runs on a new one.
            if (!TheWorkspace().requests.scriptToRun.IsEmpty() && scripts_->started() &&
                !document_->OpenNewDocument() && !job_ && !sessionEnding_)
                return false;
            break;
        default:
            break;
    }
    // A file that did not open never reached the script.
    if (job_ && !job_->scriptEnded()) job_->ScriptNotRun();
    return true;
}

int CTranslatorApp::CreateEngineClient(int isEJ) {
    // The client was made, connected and initialised by the engine start; the boxes of
    // its connection come now, on the window's thread.
    std::unique_ptr<Transrv> client;
    if (engineStart_) engineStart_->Wait({});
    const int32_t result = engineStart_ ? engineStart_->Take(isEJ, &client) : EngineStart::kNotConnected;
    if (!client || !client->IsConnected()) return kMsgEngineNotStarted;
    if (result != 0) {
        ShowErrorMessage(kMsgEngineNotStarted);
        return result;
    }
    auto engine = std::make_unique<TransrvEngine>(*client);
    // A server started again after it died gets the direction's modes and dictionaries,
    // as start-up sends them.
    engine->SetRestartHook([isEJ] { SendSettingsToEngine(isEJ); });
    auto settings = std::make_unique<TransrvSettingsEngine>(*client);
    profileHost_->SetEngineClient(isEJ ? 0 : 1, settings.get());
    // Registration and look-up reach the engines through the same clients.
    (isEJ ? TheRegistrationEngines().englishToJapanese : TheRegistrationEngines().japaneseToEnglish) = client.get();
    if (isEJ) {
        ejClient_ = std::move(client);
        ejEngine_ = std::move(engine);
        ejSettings_ = std::move(settings);
    } else {
        jeClient_ = std::move(client);
        jeEngine_ = std::move(engine);
        jeSettings_ = std::move(settings);
    }
    return 0;
}

void CTranslatorApp::SendSettingsToEngine(int isEJ) {
    CAppSettings& settings = TheSettings();
    if (isEJ) {
        settings.SaveModeEJ(0);
        settings.ApplyDictLists(0, 0, kSettingsDirectionEJ);
        settings.SaveSpellLevel(0);
    } else {
        settings.SaveModeJE(0);
        settings.ApplyDictLists(0, 0, kSettingsDirectionJE);
    }
}

void CTranslatorApp::RunEngineLaunchers() {
    auto& state = TheWorkspace();
    if (state.requests.noLauncher) return;
    // Each launcher is run when the other direction's server is not running; the
    // launchers are sibling programs, run when they are installed.
    struct Launcher {
        const char* progId;
        const char* program;
        const char* argument;
    } launchers[] = {{tq::kProgIdJE, "oxej2000.opn", "/EJ"},
                     {tq::kProgIdEJ, "oxje2000.opn", "/JE"}};
    auto& bus = platform::automation::AutomationBus::Instance();
    for (const Launcher& l : launchers) {
        if (!platform::automation::ClsidFromProgId(l.progId)) continue;
        if (bus.NameHasOwner(l.progId)) continue;
        if (!std::filesystem::exists(l.program)) continue;
        platform::SpawnDetached({(std::filesystem::current_path() / l.program).string(), l.argument});
    }
}

bool CTranslatorApp::HandOverToRunningInstance() {
    CommandLineRequests requests = TheWorkspace().requests;
    const CommandLineInfo& info = *commandLine_;
    // A file named on the command line goes to the running program as a file request
    // of its extension's kind, as a sibling program hands its output over.
    if (requests.fileKind == 0 && info.shellCommand == CommandLineInfo::FileOpen) {
        requests.requestFile = info.fileName;
        requests.fileKind = CAppSettings::FileKindByExtension(requests.requestFile);
    }
    auto request = HandOverRequest(requests);
    if (!request) {
        // Only the running window is brought to the front: a direction request with
        // no direction does exactly that.
        return InstanceChannel::PostToRunning(kMsgInstanceRequest, kRequestDirection, -1);
    }
    if (request->writeOutFilePath)
        profileHost_->WriteProfileString("Dossvane", "OutFilePath", requests.requestFile);
    return InstanceChannel::PostToRunning(static_cast<uint32_t>(request->id), request->wparam,
                                          request->lparam);
}

void CTranslatorApp::PostStartupRequest() {
    auto& state = TheWorkspace();
    auto request = FirstStartRequest(state.requests);
    if (!request) return;
    // A task-bar request with a direction switch is served in that direction: the
    // hidden window can ask nothing about the file's language.
    if (state.requests.browser && (state.requests.direction == 0 || state.requests.direction == 1))
        frame_->view().SetDirection(state.requests.direction);
    if (request->writeOutFilePath)
        profileHost_->WriteProfileString("Dossvane", "OutFilePath", state.requests.requestFile);
    if (request->pasteClipboardFirst) {
        if (ViewPane* pane = frame_->view().pane()) pane->PasteAtEnd(1, state.requests.clipOption);
    }
    if (request->dictionaryTitle) {
        state.requests.dictionary = 0;
        frame_->SetTitle(frame_->GetTitle() + wxString::FromUTF8(" (辞書引き)"));
    }
    if (request->isCommand) {
        frame_->PostFrameCommand(request->id);
        return;
    }
    auto* event = new wxCommandEvent(EVT_POSTED_WINDOW_MESSAGE, request->id);
    event->SetInt(request->wparam);
    event->SetExtraLong(request->lparam);
    wxQueueEvent(frame_, event);
}

void CTranslatorApp::ServeDocumentAutomation() {
    requestWindows_ = MakeFrameRequestWindows(*frame_);
    frame_->view().SetRequestWindows(requestWindows_.get());
    automationWindows_ = MakeFrameAutomationWindows(*frame_);
    document_->SetAutomationWindows(automationWindows_.get());
    // A job's window is the job's: another start, another program's request and a
    // caller go to the user's tq (or start one).
    if (job_) return;
    instance_ = std::make_unique<InstanceChannel>();
    instance_->Acquire();
    // Copy data of other programs goes to the view, as WM_COPYDATA did.
    instance_->ServeCopyData([this](uint32_t code, const std::vector<uint8_t>& data) {
        return frame_->view().OnCopyData(code, data.data(), data.size());
    });
    automationServer_ = std::make_unique<DocumentAutomationServer>(*document_);
    if (commandLine_->runEmbedded || commandLine_->runAutomated)
        automationServer_->SetHoldersGone([this] { OnCallersGone(); });
    // Without the name (another tq of this user serves it) the program runs all the same.
    if (!automationServer_->Publish()) automationServer_.reset();
}

void CTranslatorApp::OnCallersGone() {
    if (!frame_) return;
    // Looked at after what the callers posted to the window, a translation among them.
    frame_->CallAfter([this] {
        if (userControl_ || !document_ || document_->IsModified() || frame_->view().busyWord() != 0)
            return;
        frame_->PostFrameCommand(kCmdAppExit);
    });
}

int CTranslatorApp::FilterEvent(wxEvent& event) {
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_KEY_DOWN || type == wxEVT_LEFT_DOWN || type == wxEVT_RIGHT_DOWN ||
        type == wxEVT_MIDDLE_DOWN || type == wxEVT_MENU_OPEN)
        userControl_ = true;
    return Event_Skip;
}

void CTranslatorApp::WatchSessionEnd() {
    sessionEnd_ = std::make_unique<SessionEndWatch>([this](int signal) { EndSession(signal); });
    // The desktop asks first: the work goes to its backup, and the session is not held
    // up by a question it cannot wait for.
    Bind(wxEVT_QUERY_END_SESSION, [this](wxCloseEvent& event) {
        if (document_) document_->WriteSessionEndBackup();
        event.Skip();
    });
    Bind(wxEVT_END_SESSION, [this](wxCloseEvent&) { sessionEnd_->End(); });
}

void CTranslatorApp::EndSession(int signal) {
    sessionEnding_ = true;
    if (job_) job_->SessionEnded(signal);
    CString backup;
    if (document_ && document_->WriteSessionEndBackup(&backup) && job_) job_->NoteUnsavedWork(backup);
    // Whatever waits is told to give up: the boxes and dialogs open now and later, the
    // script, the translation run.
    if (modalDialogs_) modalDialogs_->CancelAll();
    if (scripts_ && scripts_->manager()) scripts_->manager()->StopRunning();
    if (frame_ && frame_->view().busyWord() != 0) {
        try {
            frame_->view().OnTranslateStop();
        } catch (...) {
            // The close below ends the run all the same.
        }
    }
    CloseWhenSafe();
}

void CTranslatorApp::CloseWhenSafe() {
    if (!frame_) {
        ExitMainLoop();
        return;
    }
    // A window destroyed under a dialog's loop, a script or an engine call would be used
    // (or freed again) when they return.
    if (startingUp_ || !NothingWaitsOnTheStack()) {
        if (!closeTimer_) {
            closeTimer_ = std::make_unique<wxTimer>(this);
            Bind(wxEVT_TIMER, [this](wxTimerEvent&) { CloseWhenSafe(); }, closeTimer_->GetId());
        }
        closeTimer_->StartOnce(50);
        return;
    }
    // A job that failed keeps what it had done in the backup file.
    CString backup;
    if (job_ && !sessionEnding_ && document_ && document_->WriteSessionEndBackup(&backup))
        job_->NoteUnsavedWork(backup);
    // Closed without the save question: the changes are in the backup file.
    CMainFrame* frame = frame_;
    frame_ = nullptr;
    frame->Close(true);
}

int CTranslatorApp::OnRun() {
    if (handedOver_) return 0;
    if (jobEndsWithoutLoop_) return job_->ExitStatus();
    const int code = wxApp::OnRun();
    return job_ ? job_->ExitStatus() : code;
}

int CTranslatorApp::ExitInstance() {
    // A start that only handed its request over has nothing of its own to release.
    if (handedOver_) return wxApp::OnExit();
    automationServer_.reset();
    instance_.reset();
    jeSettings_.reset();
    ejSettings_.reset();
    if (profileHost_) {
        profileHost_->SetEngineClient(0, nullptr);
        profileHost_->SetEngineClient(1, nullptr);
    }
    jeEngine_.reset();
    ejEngine_.reset();
    TheRegistrationEngines() = RegistrationEngines();
    jeClient_.reset();
    ejClient_.reset();
    FreeRulesTable();
    scripts_.reset();
    NamePoolFree();
    if (document_) document_->SetAutomationWindows(nullptr);
    automationWindows_.reset();
    requestWindows_.reset();
    document_.reset();
    SaveRecentFileList();
    TheSettings().Shutdown();
    busyWait_.reset();
    PostedCommandRouter::Uninstall();
    // Text copied from tq stays on the clipboard after the program ends.
    wxTheClipboard->Flush();
    return wxApp::OnExit();
}

// ---- documents and the recent-file list ---------------------------------------------

bool CTranslatorApp::OpenDocumentFile(const CString& path) {
    if (!frame_ || !document_ || !frame_->view().pane()) return false;
    return OpenDocumentWithTranslationPath(*document_, path);
}

void CTranslatorApp::OnOpenRecentFile(int command) {
    const size_t index = static_cast<size_t>(command - kCmdRecentFirst);
    if (!recent_ || index >= recent_->GetCount()) return;
    CString path(platform::FromWxPath(recent_->GetHistoryFile(index)));
    if (!FileExists(path)) {
        recent_->RemoveFileFromHistory(index);
        SaveRecentFileList();
    }
    // A missing file is reported by the open itself.
    frame_->view().OpenFileOfKind(path, 0);
}

void CTranslatorApp::AddToRecentFileList(const CString& path) {
    // The files of a job are not the user's recent files.
    if (!recent_ || job_) return;
    recent_->AddFileToHistory(platform::ToWxPath(path.str()));
    SaveRecentFileList();
}

void CTranslatorApp::LoadRecentFileList() {
    for (int i = kRecentFiles; i >= 1; --i) {
        CString key;
        key.Format("File%d", i);
        CString path = profileHost_->GetProfileString(kRecentSection, key, "");
        if (!path.IsEmpty()) recent_->AddFileToHistory(platform::ToWxPath(path.str()));
    }
}

void CTranslatorApp::SaveRecentFileList() {
    // A job writes nothing back: the user's tq may have changed the list meanwhile.
    if (!recent_ || !profileHost_ || job_) return;
    for (int i = 0; i < kRecentFiles; ++i) {
        CString key;
        key.Format("File%d", i + 1);
        CString path = i < static_cast<int>(recent_->GetCount())
                           ? CString(platform::FromWxPath(recent_->GetHistoryFile(i)))
                           : CString();
        profileHost_->WriteProfileString(kRecentSection, key, path);
    }
}

void CTranslatorApp::OnAppAbout() {
    RunAboutDialog(frame_, ejEngine_.get(), jeEngine_.get());
}

}  // namespace tq
