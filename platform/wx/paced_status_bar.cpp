#include "platform/wx/paced_status_bar.h"

namespace platform {

namespace {
// Longer than a frame of the window, shorter than a user notices.
constexpr std::chrono::milliseconds kQuietSpell{100};
}  // namespace

void PacedStatusBar::DoUpdateStatusText(int number) {
    const auto now = std::chrono::steady_clock::now();
    if (now - lastPaintedAtOnce_ >= kQuietSpell) {
        lastPaintedAtOnce_ = now;
        wxStatusBar::DoUpdateStatusText(number);
        return;
    }
    wxRect field;
    if (GetFieldRect(number, field)) Refresh(true, &field);
}

}  // namespace platform
