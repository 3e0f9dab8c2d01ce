/*
 * Fills the main toolbar from the shared settings. ApplySettings runs the whole path: the style
 * number and the button layout are read into members, the old tools removed, new ones added and
 * the frame laid out again. StoreButtonStyle goes the other way and folds the two style flags back
 * into one number.
 */
#include "tq/workspace/app/main_toolbar.h"

#include <wx/frame.h>

#include "tq/workspace/settings/toolbar_buttons.h"
#include "tq/workspace/base/workspace_bitmaps.h"
#include "tq/workspace/base/wx_menu_ids.h"

namespace tq {

CMainToolBar::CMainToolBar(wxWindow* parent, wxWindowID id)
    : wxToolBar(parent, id, wxDefaultPosition, wxDefaultSize, wxTB_FLAT | wxTB_HORIZONTAL) {
    Bind(wxEVT_CONTEXT_MENU, &CMainToolBar::OnContextMenu, this);
    Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent&) { OnCustomize(); });
}

void CMainToolBar::LoadButtonStyle() {
    const CAppSettings& settings = TheSettings();
    inUse_ = settings.toolbarButtons;
    layout_ = settings.toolbarSequence;
    switch (settings.toolbarStyle) {
        case 0:
            largeIcons_ = false;
            labels_ = false;
            break;
        case 1:
            largeIcons_ = true;
            labels_ = false;
            break;
        case 2:
            largeIcons_ = false;
            labels_ = true;
            break;
        case 3:
            largeIcons_ = true;
            labels_ = true;
            break;
        // An unknown style number leaves the size and label flags as they were.
        default:
            break;
    }
}

void CMainToolBar::StoreButtonStyle() {
    CAppSettings& settings = TheSettings();
    settings.toolbarButtons = inUse_;
    settings.toolbarSequence = layout_;
    settings.toolbarStyle = StyleValue(largeIcons_, labels_);
}

void CMainToolBar::ApplySettings() {
    LoadButtonStyle();
    ClearButtons();
    RebuildButtons();
    FitBand();
}

void CMainToolBar::ClearButtons() {
    ClearTools();
}

// Only adds tools, so ClearButtons has to run first or the buttons would appear twice.
void CMainToolBar::RebuildButtons() {
    const int style = StyleValue(largeIcons_, labels_);
    const ToolbarStyle s = StyleOf(style);
    long flags = GetWindowStyleFlag() & ~(wxTB_TEXT | wxTB_NOICONS);
    if (s.labels) flags |= wxTB_TEXT;
    SetWindowStyleFlag(flags);
    SetToolBitmapSize(wxSize(s.imageSize, s.imageSize));
    for (const ToolbarRecord& record : BuildToolbarRecords(style, layout_)) {
        if (record.separator) {
            AddSeparator();
            continue;
        }
        // Record numbers count from 1: button 1 is entry 0 of the table, and a 0 would index out
        // of range.
        const ToolbarButton& button = ToolbarButtons()[static_cast<size_t>(record.button - 1)];
        wxString label = record.hasLabel ? wxString::FromUTF8(button.label) : wxString();
        wxBitmap bitmap = ToolbarBitmap(s.largeIcons ? button.largeBitmap : button.smallBitmap, s.imageSize);
        // The wx id is the one the menu item has, so a click arrives as the same command. The
        // button's name is also its tooltip, which it keeps when the record has no label.
        AddTool(MenuItemId(button.command), label, bitmap, wxString::FromUTF8(button.label),
                wxITEM_NORMAL);
    }
    Realize();
}

void CMainToolBar::FitBand() {
    if (auto* frame = dynamic_cast<wxFrame*>(GetParent())) frame->Layout();
    Refresh();
}

}  // namespace tq
