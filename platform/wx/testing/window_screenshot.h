// A window of a test as the screen shows it: its pixels to check, or a PNG to look at.
#pragma once

#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/window.h>

#include <chrono>
#include <functional>
#include <string>

#include "platform/wx/testing/wx_test_app.h"

namespace tq_testing {

// What the display shows in `rect` (screen coordinates) now, read from the X server
// itself; parts off the screen are black. Invalid when the display cannot be read.
wxImage CaptureScreen(const wxRect& rect);

// How many pixels of two images of one size differ in colour, apart from those
// `leftOut` names; `where` (when given) gets the rectangle they lie in.
int DifferingPixels(const wxImage& a, const wxImage& b,
                    const std::function<bool(int x, int y)>& leftOut = nullptr, wxRect* where = nullptr);

// The window as the screen shows it now, without handling events first.
wxImage CaptureWindowAsShown(wxWindow* window);

// Without handling events first (for code that runs inside a dialog's own loop).
void SaveWindowAsShown(wxWindow* window, const std::string& file);

// Brings the window up and waits until it has painted and the screen has settled;
// false when that did not happen in time.
bool WaitUntilShownAndPainted(wxWindow& window);

// Once the window shows and has painted.
void SaveScreenshot(wxWindow& window, const std::string& file);

}  // namespace tq_testing
