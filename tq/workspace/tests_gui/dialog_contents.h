// What a dialog shows, as a user reads it: its labels, buttons and fields in child
// order, and the controls whose text is cut off or that lie outside the window.
#pragma once

#include <wx/button.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/window.h>

#include <string>
#include <vector>

namespace tq_testing {

inline std::string Utf8(const wxString& text) { return text.utf8_string(); }

// The labels, buttons and fields of a window, in child order, with any control whose
// text is cut off or that lies outside the window's client area named in `faults`.
struct Contents {
    std::vector<std::string> labels;
    std::vector<std::string> buttons;
    std::vector<std::string> fields;
    std::vector<std::string> faults;
};

inline void Collect(wxWindow* window, const wxRect& client, Contents& out) {
    for (wxWindow* child : window->GetChildren()) {
        if (!child->IsShown() || child->IsTopLevel()) continue;
        std::string text;
        if (auto* button = dynamic_cast<wxButton*>(child)) {
            text = Utf8(wxStripMenuCodes(button->GetLabel()));
            out.buttons.push_back(text);
        } else if (auto* label = dynamic_cast<wxStaticText*>(child)) {
            text = Utf8(label->GetLabel());
            out.labels.push_back(text);
        } else if (auto* field = dynamic_cast<wxTextCtrl*>(child)) {
            text = Utf8(field->GetValue());
            out.fields.push_back(text);
        }
        wxRect rect = child->GetRect();
        if (window != child->GetParent() || !client.Contains(rect))
            out.faults.push_back("outside the window: " + text);
        wxSize best = child->GetBestSize();
        if (!dynamic_cast<wxTextCtrl*>(child) &&
            (rect.width < best.x || rect.height < best.y))
            out.faults.push_back("cut off: " + text);
        Collect(child, wxRect(child->GetClientSize()), out);
    }
}

inline Contents ContentsOf(wxWindow& window) {
    Contents out;
    Collect(&window, wxRect(window.GetClientSize()), out);
    return out;
}

}  // namespace tq_testing
