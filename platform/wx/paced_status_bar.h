// The main window's status bar. wx paints each new text at once, and painting at once
// paints all the window's pending updates with it: in a script's loop of translations,
// the editor after every one. Texts that follow one another quickly are painted with
// the window's next frame instead; a text after a quiet spell is still painted at once,
// so that it shows before a long task that keeps the window from painting.
#pragma once

#include <wx/statusbr.h>

#include <chrono>

namespace platform {

class PacedStatusBar : public wxStatusBar {
  public:
    using wxStatusBar::wxStatusBar;

  protected:
    void DoUpdateStatusText(int number) override;

  private:
    std::chrono::steady_clock::time_point lastPaintedAtOnce_;
};

}  // namespace platform
