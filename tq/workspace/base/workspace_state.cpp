/*
 * Holds one state object, built on first use; a reset assigns over it, so references stay valid.
 */
#include "tq/workspace/base/workspace_state.h"

namespace tq {

namespace {
WorkspaceState& Slot() {
    static WorkspaceState state;
    return state;
}
}  // namespace

WorkspaceState& TheWorkspace() {
    return Slot();
}

void ResetWorkspaceState() {
    Slot() = WorkspaceState();
}

}  // namespace tq
