// The view's pane: the bilingual editor in the view's window, and the view's access to
// it. Made by the start-up once the main frame exists.
#pragma once

#include <memory>

namespace tq {

class CMainFrame;
class SettingsPalette;
class ViewPane;

// Creates the pane with its document and window in the frame's view window and hands
// it to the view; null when the document or the editor cannot be made.
std::unique_ptr<ViewPane> AttachEditorPane(CMainFrame& frame);
// The editor's default colours and font, for the settings' resets; null for a pane
// that is not the editor.
SettingsPalette* PanePalette(ViewPane* pane);

}  // namespace tq
