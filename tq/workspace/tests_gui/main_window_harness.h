// The main window as tq builds it, in a real window: the frame with its menu, toolbar,
// status bar and the bilingual editor, the document class, and both stand-in engine
// servers started from their registered paths on a session bus of the harness's own.
// Settings, registry hive, user folder and mode-sharing lock are its own too, and the
// script engine runs over the harness's folders install/script/ and user/ (its list in user/je/). Used by
// the window tests and the run's benchmark; wx must be running.
#pragma once

#include <wx/app.h>
#include <wx/evtloop.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/automation/testing/private_bus.h"
#include "platform/codepage.h"
#include "platform/profile.h"
#include "platform/registry.h"
#include "platform/testing/recording_message_ui.h"
#include "tq/core/app_settings.h"
#include "tq/core/profile_settings_host.h"
#include "testing/private_settings.h"
#include "tq/core/transrv.h"
#include "tq/document/bilingual_document.h"
#include "tq/workspace/app/main_frame.h"
#include "tq/workspace/base/posted_command_router.h"
#include "tq/workspace/run/translation_engine.h"
#include "tq/workspace/run/transrv_engine.h"
#include "tq/workspace/base/view_pane.h"
#include "tq/workspace/view/wemble_doc.h"
#include "tq/workspace/view/wemble_view.h"
#include "tq/workspace/base/workspace_messages.h"
#include "tq/workspace/app/workspace_scripts.h"
#include "tq/workspace/base/workspace_state.h"

namespace tq_testing {

// The application around the frame: the document and the engines, no recent files.
class TestApplication : public tq::FrameApplication {
  public:
    tq::CWembleDoc* document() const override { return document_.get(); }
    tq::TransrvEngine* ejEngine() const override { return ej_; }
    wxFileHistory* recentFiles() const override { return nullptr; }
    bool OpenDocumentFile(const CString& path) override {
        if (beforeOpen) beforeOpen(path);
        return document_ && tq::OpenDocumentWithTranslationPath(*document_, path);
    }
    void OnOpenRecentFile(int) override {}
    void AddToRecentFileList(const CString&) override {}
    void OnAppAbout() override {}

    std::unique_ptr<tq::CWembleDoc> document_;
    tq::TransrvEngine* ej_ = nullptr;
    // Called as every open begins, for a test that looks at the program's state then.
    std::function<void(const CString& path)> beforeOpen;
};

class MainWindowHarness : protected PrivateSettings {
  public:
    MainWindowHarness() : profileHost_(std::in_place, FreshProfile()) {}
    ~MainWindowHarness() { Stop(); }

    // Empty when the window is up with both engines; else what failed.
    std::string Start() {
        tq::ResetWorkspaceState();
        tq::EnsureWorkspaceMessageTexts();
        messages->SetHasMainWindow(true);
        bus_ = std::make_unique<PrivateBus>();
        if (!RegisterEngineServers()) return "engine registration";
        tq::CAppSettings& settings = this->settings();
        if (settings.LoadSystem(&*profileHost_) != 1) return "settings";
        settings.g_TranslationDirection = 0;
        tq::PostedCommandRouter::Install();
        ej_ = std::make_unique<tq::Transrv>(1);
        je_ = std::make_unique<tq::Transrv>(0);
        if (!ej_->IsConnected() || !je_->IsConnected()) return "engine servers";
        if (ej_->Init((BinaryDir() / "ej/").c_str(), 60000) != 0) return "EJ Init";
        if (je_->Init((BinaryDir() / "je/").c_str(), 60000) != 0) return "JE Init";
        ejEngine_ = std::make_unique<tq::TransrvEngine>(*ej_);
        jeEngine_ = std::make_unique<tq::TransrvEngine>(*je_);
        app_.ej_ = ejEngine_.get();

        frame_ = new tq::CMainFrame(app_);
        app_.document_ = std::make_unique<tq::CWembleDoc>(*frame_, settings);
        if (!frame_->Assemble(*app_.document_)) return "main window";
        frame_->SetEngines(jeEngine_.get(), ejEngine_.get());
        settings.ApplyStartupSettings();
        ej_->SetClientWindow(frame_->handle());
        je_->SetClientWindow(frame_->handle());
        for (const char* sub : {"install/script", "user/je", "user/work"}) std::filesystem::create_directories(dir / sub);
        scripts_ = std::make_unique<tq::WorkspaceScripts>(frame_, frame_->view());
        if (!scripts_->Start((dir / "install/").c_str(), (dir / "user/").c_str())) return "script engine";
        frame_->SetSize(900, 640);
        frame_->Show();
        tq::TheWorkspace().startupComplete = 1;
        return {};
    }

    void Stop() {
        scripts_.reset();
        if (frame_) {
            frame_->view().SetPane(nullptr);
            settings().SetUiHooks(nullptr);
            app_.document_.reset();
            frame_->Destroy();
            frame_ = nullptr;
            // The frame goes at the next idle time.
            const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(50);
            wxEventLoopBase* loop = wxEventLoopBase::GetActive();
            while (std::chrono::steady_clock::now() < end) {
                if (loop) loop->DispatchTimeout(10);
                wxTheApp->ProcessPendingEvents();
                wxTheApp->ProcessIdle();
            }
        }
        if (!bus_) return;
        jeEngine_.reset();
        ejEngine_.reset();
        je_.reset();
        ej_.reset();
        tq::PostedCommandRouter::Uninstall();
        tq::CAppSettings& settings = this->settings();
        settings.UnloadModeLibrary();
        settings.Shutdown();
        settings.SetApplication(nullptr);
        bus_.reset();
        tq::ResetWorkspaceState();
        platform::AppProfile::Reset();
        platform::Registry::ResetDefault();
    }

    // Ends the window as the program ends and starts it again on the same hive and
    // folders, as the next session does.
    std::string Restart() {
        Stop();
        profileHost_.emplace(FreshProfile());
        return Start();
    }

    static platform::AppProfile& FreshProfile() {
        platform::Registry::ResetDefault();
        platform::AppProfile::Reset();
        return platform::AppProfile::Current();
    }

    // The program's settings: the frame hands them to its view, the harness to the
    // document.
    static tq::CAppSettings& settings() { return tq::TheSettings(); }
    tq::CWembleView& view() { return frame_->view(); }
    tq::CWembleDoc& document() { return *app_.document_; }
    tq::BilingualDocument& doc() { return *view().pane()->GetDocument(); }
    // The texts of one kind of all sentences (1 the source, 12 the translation).
    std::vector<std::string> Side(int16_t kind) {
        std::vector<std::string> texts;
        for (int32_t s = 1; s <= doc().GetSentenceCount(); ++s) {
            const char* t = doc().GetText(s, kind, 1);
            texts.push_back(t ? platform::SjisToUtf8Lossy(t) : "");
        }
        return texts;
    }

    using PrivateSettings::dir;
    std::optional<tq::ProfileSettingsHost> profileHost_;
    ScopedRecordingMessageUi messages;
    std::unique_ptr<PrivateBus> bus_;
    std::unique_ptr<tq::Transrv> ej_;
    std::unique_ptr<tq::Transrv> je_;
    std::unique_ptr<tq::TransrvEngine> ejEngine_;
    std::unique_ptr<tq::TransrvEngine> jeEngine_;
    TestApplication app_;
    tq::CMainFrame* frame_ = nullptr;
    std::unique_ptr<tq::WorkspaceScripts> scripts_;
};

}  // namespace tq_testing
