// A window of a test as the screen shows it, saved as a PNG to look at.
#pragma once

#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/image.h>
#include <wx/window.h>

#include <chrono>
#include <string>

#include "platform/wx/testing/wx_test_app.h"

namespace tq_testing {

// Without handling events first (for code that runs inside a dialog's own loop).
inline void SaveWindowAsShown(wxWindow* window, const std::string& file) {
    window->Update();
    wxScreenDC source;
    const wxRect rect = window->GetScreenRect();
    wxBitmap bitmap(rect.GetSize());
    wxMemoryDC target(bitmap);
    target.Blit(0, 0, rect.width, rect.height, &source, rect.x, rect.y);
    target.SelectObject(wxNullBitmap);
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    bitmap.ConvertToImage().SaveFile(file, wxBITMAP_TYPE_PNG);
}

// Once the window shows and has painted.
inline void SaveScreenshot(wxWindow& window, const std::string& file) {
    window.Raise();
    window.Refresh();
    window.Update();
    PumpEventsUntil([&] { return window.IsShownOnScreen(); });
    PumpEventsUntil([] { return false; }, std::chrono::milliseconds(800));
    SaveWindowAsShown(&window, file);
}

}  // namespace tq_testing
