// The main window of tq in a real window for the tests (see main_window_harness.h).
#pragma once

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/image.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/wx/testing/window_screenshot.h"
#include "platform/wx/testing/wx_test_app.h"
#include "tq/workspace/app/main_toolbar.h"
#include "tq/workspace/tests_gui/main_window_harness.h"
#include "tq/workspace/base/workspace_ids.h"

namespace tq_testing {

class WindowTest : public ::testing::Test, protected MainWindowHarness {
  protected:
    void SetUp() override {
        ASSERT_EQ(Start(), "");
        ASSERT_TRUE(PumpEventsUntil([this] { return frame_->IsShownOnScreen(); }));
    }
    void TearDown() override { Stop(); }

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
    // The main window as the screen shows it, saved as a PNG.
    void SaveScreenshot(const std::string& file) { SaveWindowScreenshot(frame_, file); }
    // Any top-level window as the screen shows it, saved as a PNG.
    static void SaveWindowScreenshot(wxWindow* window, const std::string& file) {
        tq_testing::SaveScreenshot(*window, file);
    }
    // The same without pumping events first (for code that runs inside a dialog's loop).
    static void SaveWindowAsShown(wxWindow* window, const std::string& file) {
        tq_testing::SaveWindowAsShown(window, file);
    }
};

}  // namespace tq_testing
