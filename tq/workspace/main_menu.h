// The main menu (resource 128) with tq's command ids and texts, as a wx menu
// bar. Submenu 3 holds the correspondence command of the direction at position 3.
#pragma once

class wxMenuBar;
class wxMenu;

namespace tq {

wxMenuBar* BuildMainMenu();
// The File menu, for the recent-file list.
wxMenu* FileMenuOf(wxMenuBar* bar);
// Checks the radio item of a direction command and puts the direction's
// correspondence command at position 3 of submenu 3.
void ApplyDirectionToMenu(wxMenuBar* bar, int directionCommand);

}  // namespace tq
