// The settings commands of the main window: the settings sheet (33009).
#pragma once

namespace tq {

class CMainFrame;

// Runs the settings sheet over the main window, then redraws the view's pane.
void RunSettingsSheet(CMainFrame& frame);

}  // namespace tq
