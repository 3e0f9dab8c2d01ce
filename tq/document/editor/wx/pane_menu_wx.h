// The bilingual pane's context menu on wxWidgets: the menu model as a wxMenu with the
// menu's own ids and texts, the direction's image on its correspondence command and the
// stock images of the clipboard commands; and the mail recipients appended to a menu.
#pragma once

#include <wx/menu.h>

#include <memory>

#include "tq/document/editor/pane_menu.h"

namespace tq {

// wx takes menu ids below 0x7FFF only: a command from 0x8000 on is carried as
// id - 0x8000 in the wxMenu; the chosen id is looked up in the menu it came from, so
// the command that answers is the menu's own.
int WxMenuId(int32_t command);
int32_t CommandOfWxMenuId(const PaneMenu& menu, int wxId);

std::unique_ptr<wxMenu> MakeWxMenu(const PaneMenu& menu);

// Appends one item per mail recipient (command 10000 + index, the recipient's name,
// image 365 when the recipient comes from the history, else 366). Nothing for a null
// menu; the settings' recipient list is made and loaded from the history first.
void AppendRecipientMenuItems(wxMenu* menu);

inline constexpr int kRecipientCommandBase = 10000;
inline constexpr int32_t kBitmapRecipientUsed = 365;
inline constexpr int32_t kBitmapRecipient = 366;

}  // namespace tq
