#include "tq/workspace/editor_pane.h"

#include "tq/workspace/main_frame.h"

namespace tq {

void AttachEditorPane(CMainFrame& /*frame*/) {
    // The bilingual editor is not part of the tree yet: the view has no pane, and the
    // commands that need one stay disabled.
}

}  // namespace tq
