// The main frame's windows for other programs' requests (request_windows.h).
#pragma once

#include <memory>

#include "tq/workspace/view/request_windows.h"

namespace tq {

class CMainFrame;

std::unique_ptr<RequestWindows> MakeFrameRequestWindows(CMainFrame& frame);

}  // namespace tq
