// wx takes menu and tool ids below 0x7FFF only; tq's commands from 0x8000 on
// (32773 and up, 57600 and up) are carried as id - 0x8000 in menus and the toolbar and
// turned back into tq's id when they are chosen.
#pragma once

#include <cstdint>

namespace tq {

int MenuItemId(int command);
// tq's command of an id that came from a menu, a tool or a posted command.
int CommandOfMenuId(int id);

}  // namespace tq
