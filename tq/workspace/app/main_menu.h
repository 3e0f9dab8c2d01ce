// The main menu (resource 128) with tq's command ids and texts: File, Edit, Mode,
// Translate (the direction's correspondence command at position 3), Phrase (the
// phrase-kind and phrase-change popups at positions 2 and 4), Tools (the mail popup)
// and Help. Items carry the images of their toolbar buttons; the lock items, the mail
// popup and the reply item images of their own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tq/workspace/base/workspace_ids.h"

class wxMenuBar;
class wxMenu;

namespace tq {

// Positions of the top-level popups the view and its commands look up.
inline constexpr size_t kTranslateMenuPosition = 3;
inline constexpr size_t kCorrespondenceItemPosition = 3;
inline constexpr size_t kPhraseMenuPosition = 4;
inline constexpr size_t kToolsMenuPosition = 5;

// One item of the menu resource: a command (id and text), a separator (id 0, no text)
// or a popup (id 0, its text and items). Texts are UTF-8; a letter after U+001E is the
// item's mnemonic, as "&" is.
struct MainMenuEntry {
    int id = 0;
    std::string text;
    bool radio = false;
    int image = 0;  // a bitmap resource of the item's image, 0 for the toolbar button's
    std::vector<MainMenuEntry> items;
    bool separator() const { return id == 0 && text.empty(); }
};

// The top-level popups in order.
const std::vector<MainMenuEntry>& MainMenuResource();

wxMenuBar* BuildMainMenu();
// The File menu, for the recent-file list.
wxMenu* FileMenuOf(wxMenuBar* bar);
// Checks the radio item of a direction command and puts the direction's
// correspondence command at position 3 of submenu 3.
void ApplyDirectionToMenu(wxMenuBar* bar, int directionCommand);

}  // namespace tq
