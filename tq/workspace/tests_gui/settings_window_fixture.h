// The main window with the settings wired to the engines as the program wires them:
// each direction's settings engine and the dictionary-name services.
#pragma once

#include <memory>

#include "tq/core/transrv_settings_engine.h"
#include "tq/dictionary_ui/wx/dictionary_name_services.h"
#include "tq/workspace/tests_gui/window_fixture.h"

namespace tq_testing {

// Clicks a button of `parent` as the user would.
inline void Press(wxWindow& parent, int id) {
    wxWindow* button = parent.FindWindow(id);
    ASSERT_NE(button, nullptr) << id;
    ASSERT_TRUE(button->IsEnabled()) << id;
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
}

class SettingsWindowTest : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        if (HasFatalFailure()) return;
        ejSettings_ = std::make_unique<tq::TransrvSettingsEngine>(*ej_);
        jeSettings_ = std::make_unique<tq::TransrvSettingsEngine>(*je_);
        profileHost_->SetEngineClient(0, ejSettings_.get());
        profileHost_->SetEngineClient(1, jeSettings_.get());
        names_.SetParent(frame_);
        tq::TheSettings().SetDictNameServices(&names_);
    }
    void TearDown() override {
        tq::TheSettings().SetDictNameServices(nullptr);
        profileHost_->SetEngineClient(0, nullptr);
        profileHost_->SetEngineClient(1, nullptr);
        WindowTest::TearDown();
        jeSettings_.reset();
        ejSettings_.reset();
    }

    std::unique_ptr<tq::TransrvSettingsEngine> ejSettings_;
    std::unique_ptr<tq::TransrvSettingsEngine> jeSettings_;
    tq::DictionaryNameServices names_;
};

}  // namespace tq_testing
