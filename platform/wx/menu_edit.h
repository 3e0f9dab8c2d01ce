// A text field with a menu of its own on the right button. The chosen item goes to the
// field's parent as a menu command with the item's id, so the dialog that owns the
// field handles it like any of its commands.
#pragma once

#include <wx/textctrl.h>

#include <functional>
#include <string>
#include <vector>

namespace platform {

class CMenuEdit : public wxTextCtrl {
  public:
    struct Item {
        int id;
        std::string utf8;  // the item's text with its hot key
    };
    CMenuEdit(wxWindow* parent, int id, long style);

    // `enabled` tells, when the menu opens, whether an item can be chosen.
    void SetMenu(std::vector<Item> items, std::function<bool(int id)> enabled);
    // The menu as it would open now (for tests; the caller owns it).
    wxMenu* BuildMenu() const;

  private:
    void OnContextMenu(wxContextMenuEvent&);

    std::vector<Item> items_;
    std::function<bool(int)> enabled_;
};

}  // namespace platform
