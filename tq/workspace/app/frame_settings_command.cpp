/*
 * Opens the settings sheet modally over the main window, with the translation direction reduced to
 * 0 or 1, and repaints the view's pane after it closes.
 */
#include "tq/workspace/app/frame_settings_command.h"

#include "tq/core/app_settings.h"
#include "tq/workspace/app/editor_pane.h"
#include "tq/workspace/app/main_frame.h"
#include "tq/workspace/settings/setup_sheet.h"
#include "tq/workspace/base/view_pane.h"
#include "tq/workspace/view/wemble_view.h"

namespace tq {

void RunSettingsSheet(CMainFrame& frame) {
    ViewPane* pane = frame.view().pane();
    {
        CSetupSheet sheet(&frame, TheSettings(), frame.view().TranslationDirection() == 0 ? 0 : 1,
                          PanePalette(pane));
        sheet.RunModal();
    }
    // The pane is asked for again after the modal loop, and may be null.
    if (ViewPane* shown = frame.view().pane()) shown->RedrawAll();
}

}  // namespace tq
