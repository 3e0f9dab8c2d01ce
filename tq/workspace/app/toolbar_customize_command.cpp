// The main toolbar's customising (command 33008, its context menu).
#include <wx/menu.h>

#include "tq/core/app_settings.h"
#include "tq/workspace/app/main_toolbar.h"
#include "tq/workspace/settings/toolbar_customize_dlg.h"
#include "tq/workspace/base/workspace_ids.h"
#include "tq/workspace/base/wx_menu_ids.h"

namespace tq {

void CMainToolBar::OnCustomize() {
    // Starts from the stored layout, dropping what a cancelled dialog left in the working copies.
    LoadButtonStyle();
    CToolbarCustomizeDlg dialog(GetParent());
    dialog.showText = labels_ ? 1 : 0;
    dialog.iconSize = largeIcons_ ? 1 : 0;
    // The dialog edits both arrays in place, whereas the two flags are copied back only after OK.
    dialog.inUse = &inUse_;
    dialog.order = &layout_;
    if (dialog.DoModal() != 1) return;
    labels_ = dialog.showText != 0;
    largeIcons_ = dialog.iconSize != 0;
    // Must come before the save, which works on the settings and not on these members.
    StoreButtonStyle();
    TheSettings().SaveToolbarButtons(1);
}

void CMainToolBar::OnContextMenu(wxContextMenuEvent&) {
    wxMenu menu;
    menu.Append(MenuItemId(kCmdToolbarCustomize), wxString::FromUTF8("カスタマイズ"));
    PopupMenu(&menu);
}

}  // namespace tq
