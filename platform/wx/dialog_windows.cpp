/*
 * Sizes, enables and places dialog windows through the general wxWindow interface, finding out a
 * combo box's abilities by dynamic_cast.
 */
#include "platform/wx/dialog_windows.h"

#include <wx/combo.h>
#include <wx/ctrlsub.h>
#include <wx/window.h>

namespace platform {

void FitComboDropHeight(wxWindow* combo) {
    auto* items = dynamic_cast<wxItemContainer*>(combo);
    if (!items || items->IsEmpty()) return;
    // The limit is in pixels and follows the control's current height: a box 25 high gets a list
    // of at most 150.
    if (auto* owned = dynamic_cast<wxComboCtrl*>(combo))
        owned->SetPopupMaxHeight(combo->GetSize().GetHeight() * 6);
}

int EnableWindowTree(wxWindow* window, bool enable) {
    if (!window) return 1;
    window->Enable(enable);
    for (wxWindow* child : window->GetChildren()) EnableWindowTree(child, enable);
    return 1;
}

void AlignWindowTo(wxWindow* reference, wxWindow* window) {
    if (!reference || !window) return;
    wxRect rect = reference->GetRect();
    // GetRect is relative to the parent, so the position goes through screen coordinates when the
    // two parents differ; siblings use it directly.
    if (window->GetParent() != reference->GetParent() && reference->GetParent() &&
        window->GetParent()) {
        wxPoint screen = reference->GetParent()->ClientToScreen(rect.GetPosition());
        rect.SetPosition(window->GetParent()->ScreenToClient(screen));
    }
    window->SetSize(rect);
    window->Refresh();
}

}  // namespace platform
