/*
 * Runs the settings sheet modally over the main frame, then redraws the view's pane.
 */
#include "tq/workspace/settings_command.h"

#include "tq/core/app_settings.h"
#include "tq/workspace/editor_pane.h"
#include "tq/workspace/main_frame.h"
#include "tq/workspace/setup_sheet.h"
#include "tq/workspace/view_pane.h"
#include "tq/workspace/wemble_view.h"

namespace tq {

void RunSettingsSheet(CMainFrame& frame) {
    ViewPane* pane = frame.view().pane();
    {
        CSetupSheet sheet(&frame, TheSettings(), PanePalette(pane));
        sheet.RunModal();
    }
    // Asked for again, as the pane may have changed or gone meanwhile.
    if (ViewPane* shown = frame.view().pane()) shown->RedrawAll();
}

}  // namespace tq
