// The view's pane: the bilingual editor in the view's window, and the view's access to
// it. Made by the start-up once the main frame exists.
#pragma once

namespace tq {

class CMainFrame;

// Creates the pane's window in the frame's view window and hands the pane to the view.
void AttachEditorPane(CMainFrame& frame);

}  // namespace tq
