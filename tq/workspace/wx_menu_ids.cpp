#include "tq/workspace/wx_menu_ids.h"

namespace tq {

namespace {
constexpr int kHighIds = 0x8000;
// Ids a menu or tool carries below 0x8000 come from this band: the workspace's
// commands lie in 32768-33279 and 57344-58367.
bool IsCarried(int id) {
    return (id >= 0 && id < 0x200) || (id >= 57344 - kHighIds && id < 58368 - kHighIds);
}
}  // namespace

int MenuItemId(int command) {
    return command >= kHighIds ? command - kHighIds : command;
}

int CommandOfMenuId(int id) {
    return IsCarried(id) ? id + kHighIds : id;
}

}  // namespace tq
