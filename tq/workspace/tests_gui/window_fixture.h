// The main window as tq builds it, in a real window: the frame with its menu, toolbar,
// status bar and the bilingual editor, the document class, and both stand-in engine
// servers started from their registered paths on a session bus of the test's own.
// Settings, registry hive, user folder and mode-sharing lock are the test's own.
#pragma once

#include <gtest/gtest.h>
#include <wx/dcclient.h>
#include <wx/dcscreen.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engines/server/engine_registration.h"
#include "platform/automation/testing/private_bus.h"
#include "platform/codepage.h"
#include "platform/profile.h"
#include "platform/registry.h"
#include "platform/testing/recording_message_ui.h"
#include "platform/testing/temp_dir.h"
#include "platform/wx/testing/wx_test_app.h"
#include "tq/core/app_settings.h"
#include "tq/core/posted_command_router.h"
#include "tq/core/profile_settings_host.h"
#include "tq/core/transrv.h"
#include "tq/document/bilingual_document.h"
#include "tq/workspace/main_frame.h"
#include "tq/workspace/tests_gui/private_settings.h"
#include "tq/workspace/main_toolbar.h"
#include "tq/workspace/translation_engine.h"
#include "tq/workspace/view_pane.h"
#include "tq/workspace/wemble_doc.h"
#include "tq/workspace/wemble_view.h"
#include "tq/workspace/workspace_ids.h"
#include "tq/workspace/workspace_messages.h"
#include "tq/workspace/workspace_state.h"

namespace tq_testing {

// The application around the frame: the document and the engines, no recent files.
class TestApplication : public tq::FrameApplication {
  public:
    tq::CWembleDoc* document() const override { return document_.get(); }
    tq::TransrvEngine* ejEngine() const override { return ej_; }
    wxFileHistory* recentFiles() const override { return nullptr; }
    bool OpenDocumentFile(const CString& path) override {
        return document_ && tq::OpenDocumentWithTranslationPath(*document_, path);
    }
    void OnOpenRecentFile(int) override {}
    void AddToRecentFileList(const CString&) override {}
    void OnAppAbout() override {}

    std::unique_ptr<tq::CWembleDoc> document_;
    tq::TransrvEngine* ej_ = nullptr;
};

class WindowTest : public ::testing::Test, protected PrivateSettings {
  protected:
    WindowTest() : profileHost_(FreshProfile()) {}

    void SetUp() override {
        tq::ResetWorkspaceState();
        tq::EnsureWorkspaceMessageTexts();
        messages->SetHasMainWindow(true);
        bus_ = std::make_unique<PrivateBus>();
        ASSERT_TRUE(engines::RegisterEngineServers(BinaryDir()));
        auto& settings = tq::TheSettings();
        ASSERT_EQ(settings.LoadSystem(&profileHost_), 1);
        tq::g_TranslationDirection = 0;
        tq::PostedCommandRouter::Install();
        ej_ = std::make_unique<tq::Transrv>(1);
        je_ = std::make_unique<tq::Transrv>(0);
        ASSERT_TRUE(ej_->IsConnected());
        ASSERT_TRUE(je_->IsConnected());
        ASSERT_EQ(ej_->Init((BinaryDir() / "ej/").c_str(), 60000), 0);
        ASSERT_EQ(je_->Init((BinaryDir() / "je/").c_str(), 60000), 0);
        ejEngine_ = std::make_unique<tq::TransrvEngine>(*ej_);
        jeEngine_ = std::make_unique<tq::TransrvEngine>(*je_);
        app_.ej_ = ejEngine_.get();

        frame_ = new tq::CMainFrame(app_);
        app_.document_ = std::make_unique<tq::CWembleDoc>(*frame_);
        ASSERT_TRUE(frame_->Assemble(*app_.document_, jeEngine_.get(), ejEngine_.get()));
        settings.ApplyStartupSettings();
        ej_->SetClientWindow(frame_->handle());
        je_->SetClientWindow(frame_->handle());
        frame_->SetSize(900, 640);
        frame_->Show();
        tq::TheWorkspace().startupComplete = 1;
        ASSERT_TRUE(PumpEventsUntil([this] { return frame_->IsShownOnScreen(); }));
    }

    void TearDown() override {
        if (frame_) {
            frame_->view().SetPane(nullptr);
            tq::TheSettings().SetUiHooks(nullptr);
            app_.document_.reset();
            frame_->Destroy();
            PumpEventsUntil([] { return false; }, std::chrono::milliseconds(50));
        }
        jeEngine_.reset();
        ejEngine_.reset();
        je_.reset();
        ej_.reset();
        tq::PostedCommandRouter::Uninstall();
        auto& settings = tq::TheSettings();
        settings.UnloadModeLibrary();
        settings.Shutdown();
        settings.SetApplication(nullptr);
        bus_.reset();
        tq::ResetWorkspaceState();
        platform::AppProfile::Reset();
        platform::Registry::ResetDefault();
    }

    static platform::AppProfile& FreshProfile() {
        platform::Registry::ResetDefault();
        platform::AppProfile::Reset();
        return platform::AppProfile::Current();
    }

    tq::CWembleView& view() { return frame_->view(); }
    tq::CWembleDoc& document() { return *app_.document_; }
    tq::BilingualDocument& doc() { return *view().pane()->GetDocument(); }

    std::string CopySample(const std::string& name) {
        std::filesystem::path target = dir / name;
        std::filesystem::copy_file(SourceDir() / "tq/workspace/data/sample-en.txt", target,
                                   std::filesystem::copy_options::overwrite_existing);
        return target.string();
    }
    std::string Write(const std::string& name, const std::string& bytes) {
        std::ofstream(dir / name, std::ios::binary) << bytes;
        return (dir / name).string();
    }
    // Runs a command of the main window and waits until the view is idle again.
    bool RunUntilIdle(int command, std::chrono::milliseconds timeout = std::chrono::seconds(60)) {
        frame_->DispatchCommand(command);
        return PumpEventsUntil([this] { return view().busyWord() == 0; }, timeout);
    }
    std::vector<std::string> Side(int16_t kind) {
        std::vector<std::string> texts;
        for (int32_t s = 1; s <= doc().GetSentenceCount(); ++s) {
            const char* t = doc().GetText(s, kind, 1);
            texts.push_back(t ? platform::SjisToUtf8Lossy(t) : "");
        }
        return texts;
    }
    // The main window as the screen shows it, saved as a PNG.
    void SaveScreenshot(const std::string& file) {
        frame_->Raise();
        frame_->Update();
        PumpEventsUntil([] { return false; }, std::chrono::milliseconds(200));
        wxScreenDC source;
        wxRect rect = frame_->GetScreenRect();
        wxBitmap bitmap(rect.GetSize());
        wxMemoryDC target(bitmap);
        target.Blit(0, 0, rect.width, rect.height, &source, rect.x, rect.y);
        target.SelectObject(wxNullBitmap);
        wxImage::AddHandler(new wxPNGHandler);
        bitmap.ConvertToImage().SaveFile(file, wxBITMAP_TYPE_PNG);
    }

    tq::ProfileSettingsHost profileHost_;
    ScopedRecordingMessageUi messages;
    std::unique_ptr<PrivateBus> bus_;
    std::unique_ptr<tq::Transrv> ej_;
    std::unique_ptr<tq::Transrv> je_;
    std::unique_ptr<tq::TransrvEngine> ejEngine_;
    std::unique_ptr<tq::TransrvEngine> jeEngine_;
    TestApplication app_;
    tq::CMainFrame* frame_ = nullptr;
};

}  // namespace tq_testing
