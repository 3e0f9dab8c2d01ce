/*
 * Turns a PaneMenu description into a wxMenu and translates a chosen wx id back into the command
 * it stands for. MakeWxMenu builds the tree recursively, passing ids through WxMenuId; after a
 * choice, CommandOfWxMenuId needs the same PaneMenu to undo that mapping. Separately,
 * AppendRecipientMenuItems adds the mail recipients to an existing menu, with ids numbered by list
 * position that do not take part in the mapping.
 */
#include "tq/document/editor/wx/pane_menu_wx.h"

#include <wx/artprov.h>
#include <wx/dcmemory.h>

#include <functional>
#include <string>

#include "platform/codepage.h"
#include "platform/wx/wx_text.h"
#include "tq/core/app_settings.h"
#include "tq/core/mail_history.h"
#include "tq/document/editor/wx/editor_bitmaps.h"

namespace tq {

namespace {

constexpr int32_t kHighIds = 0x8000;

wxString MenuText(const std::string& sjis) {
    return platform::ToWxMenuText(sjis);
}

// The cut, copy and paste commands take the toolkit's stock art even when the item names a bitmap.
// Otherwise the leftmost 28 pixels of the item's bitmap are used, so it must be at least that
// wide. A null bitmap means no picture.
wxBitmap ItemBitmap(const PaneMenuItem& item) {
    switch (item.id) {
        case kCmdEditCut:
            return wxArtProvider::GetBitmap(wxART_CUT, wxART_MENU);
        case kCmdEditCopy:
            return wxArtProvider::GetBitmap(wxART_COPY, wxART_MENU);
        case kCmdEditPaste:
            return wxArtProvider::GetBitmap(wxART_PASTE, wxART_MENU);
        default:
            break;
    }
    if (item.bitmap != 0) {
        const wxBitmap& bitmap = EditorBitmap(item.bitmap);
        if (bitmap.IsOk()) return bitmap.GetSubBitmap(wxRect(0, 0, 28, bitmap.GetHeight()));
    }
    return wxNullBitmap;
}

// An item with a popup becomes a submenu, and its own id, bitmap and enabled flag are ignored.
// Appended entries and submenus belong to the target menu, hence the plain new.
void Fill(wxMenu* target, const std::vector<PaneMenuItem>& items) {
    for (const PaneMenuItem& item : items) {
        if (item.separator()) {
            target->AppendSeparator();
            continue;
        }
        if (!item.popup.empty()) {
            auto* popup = new wxMenu;
            Fill(popup, item.popup);
            target->AppendSubMenu(popup, MenuText(item.text));
            continue;
        }
        auto* entry = new wxMenuItem(target, WxMenuId(item.id), MenuText(item.text));
        wxBitmap bitmap = ItemBitmap(item);
        if (bitmap.IsOk()) entry->SetBitmap(bitmap);
        target->Append(entry);
        // Enabled only after Append, since some ports have no native item to change before that.
        entry->Enable(item.enabled);
    }
}

wxBitmap RecipientBitmap(bool used) {
    wxBitmap bitmap(16, 16, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(used ? wxBrush(wxColour(255, 200, 0)) : *wxWHITE_BRUSH);
    dc.DrawEllipse(4, 1, 8, 7);
    dc.DrawRoundedRectangle(2, 8, 12, 7, 3);
    // The bitmap must leave the DC before the mask is made from it. White then turns transparent,
    // so an unused recipient shows as an outline only.
    dc.SelectObject(wxNullBitmap);
    wxMask* mask = new wxMask(bitmap, *wxWHITE);
    bitmap.SetMask(mask);
    return bitmap;
}

}  // namespace

// Ids from 0x8000 up are lowered by 0x8000 to fit the range wx accepts: 0x8005 becomes 5, while 5
// stays 5.
int WxMenuId(int32_t command) {
    return command >= kHighIds ? command - kHighIds : command;
}

// Searches depth first and returns the first match, so two commands exactly 0x8000 apart in one
// menu would be confused. 0 means not found, which is why items with id 0 are skipped.
int32_t CommandOfWxMenuId(const PaneMenu& menu, int wxId) {
    std::function<int32_t(const std::vector<PaneMenuItem>&)> find =
        [&](const std::vector<PaneMenuItem>& items) -> int32_t {
        for (const PaneMenuItem& item : items) {
            if (item.id != 0 && WxMenuId(item.id) == wxId) return item.id;
            if (int32_t inner = find(item.popup)) return inner;
        }
        return 0;
    };
    return find(menu.items);
}

std::unique_ptr<wxMenu> MakeWxMenu(const PaneMenu& menu) {
    auto made = std::make_unique<wxMenu>();
    Fill(made.get(), menu.items);
    return made;
}

void AppendRecipientMenuItems(wxMenu* menu) {
    if (menu == nullptr) return;
    // The settings hold only a raw pointer, so this static keeps the list alive between calls.
    static std::unique_ptr<MailRecipientList> own;
    CAppSettings& settings = TheSettings();
    if (settings.mailRecipients == nullptr) {
        own = std::make_unique<MailRecipientList>();
        own->OpenAddressBook();
        settings.mailRecipients = own.get();
    }
    settings.LoadMailHistory();
    MailRecipientList& list = *settings.mailRecipients;
    for (int i = 0; i < list.GetCount(); ++i) {
        const MailRecipient* recipient = list.GetAt(i);
        auto* entry =
            new wxMenuItem(menu, kRecipientCommandBase + i,
                           wxString::FromUTF8(platform::SjisToUtf8Lossy(recipient->name.str())));
        entry->SetBitmap(RecipientBitmap(recipient->historyFlag != 0));
        menu->Append(entry);
    }
}

}  // namespace tq
