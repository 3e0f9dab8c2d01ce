// Escape closes a window of the dictionaries that has no cancel button for the
// dialog's own handling to press.
#pragma once

#include <wx/event.h>
#include <wx/window.h>

#include <utility>

namespace tq::detail {

template <class Close>
void BindEscapeToClose(wxWindow& window, Close close) {
    window.Bind(wxEVT_CHAR_HOOK, [close = std::move(close)](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_ESCAPE && event.GetModifiers() == wxMOD_NONE) {
            close();
            return;
        }
        event.Skip();
    });
}

}  // namespace tq::detail
