// The main frame as the automation document sees it (automation_windows.h).
#pragma once

#include <memory>

#include "tq/workspace/requests/automation_windows.h"

namespace tq {

class CMainFrame;

std::unique_ptr<AutomationWindows> MakeFrameAutomationWindows(CMainFrame& frame);

}  // namespace tq
