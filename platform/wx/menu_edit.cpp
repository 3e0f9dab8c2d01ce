/*
 * Each context-menu event builds a fresh menu from the stored items, runs it as a popup and sends
 * the chosen id to the parent as a wxEVT_MENU command. Until SetMenu gives it items, the field
 * leaves the event to wx's default handling.
 */
#include "platform/wx/menu_edit.h"

#include <wx/menu.h>

#include <memory>

namespace platform {

CMenuEdit::CMenuEdit(wxWindow* parent, int id, long style)
    : wxTextCtrl(parent, id, wxString(), wxDefaultPosition, wxDefaultSize, style) {
    Bind(wxEVT_CONTEXT_MENU, &CMenuEdit::OnContextMenu, this);
}

void CMenuEdit::SetMenu(std::vector<Item> items, std::function<bool(int)> enabled) {
    items_ = std::move(items);
    enabled_ = std::move(enabled);
}

wxMenu* CMenuEdit::BuildMenu() const {
    auto* menu = new wxMenu;
    for (const Item& item : items_) {
        menu->Append(item.id, wxString::FromUTF8(item.utf8));
        // Without a predicate every item can be chosen.
        menu->Enable(item.id, !enabled_ || enabled_(item.id));
    }
    return menu;
}

void CMenuEdit::OnContextMenu(wxContextMenuEvent& event) {
    if (items_.empty()) {
        event.Skip();
        return;
    }
    std::unique_ptr<wxMenu> menu(BuildMenu());
    const int chosen = GetPopupMenuSelectionFromUser(*menu);
    if (chosen == wxID_NONE || !GetParent()) return;
    wxCommandEvent command(wxEVT_MENU, chosen);
    // Names this field as the sender, so a parent with several such fields can tell them apart.
    command.SetEventObject(this);
    GetParent()->GetEventHandler()->ProcessEvent(command);
}

}  // namespace platform
