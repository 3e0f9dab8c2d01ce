#include "tq/workspace/base/wx_menu_ids.h"

#include "tq/workspace/base/workspace_ids.h"

namespace tq {

namespace {
constexpr int kHighIds = 0x8000;
// Ids a menu or tool carries below 0x8000 come from this band: the workspace's
// commands lie in 32768-33279 and 57344-58367, and the tools menu's thesaurus and
// reference window have two of their own past them.
bool IsCarried(int id) {
    return (id >= 0 && id < 0x200) || (id >= 57344 - kHighIds && id < 58368 - kHighIds) ||
           (id >= kCmdThesaurus - kHighIds && id <= kCmdReferenceWindow - kHighIds);
}
}  // namespace

int MenuItemId(int command) {
    return command >= kHighIds ? command - kHighIds : command;
}

int CommandOfMenuId(int id) {
    return IsCarried(id) ? id + kHighIds : id;
}

}  // namespace tq
