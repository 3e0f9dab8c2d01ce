// The view's print commands: print (57607), print preview (57609), the printer's
// set-up (57606) and print without the selection (57608), with the selection dialog
// run before each job and the printer's data kept for the next one.
#pragma once

#include "tq/workspace/workspace_ids.h"

class wxPrintData;

namespace tq {

class CMainFrame;

inline constexpr int kCmdFilePrintDirect = 57608;

// The program's printer data (printer, paper, orientation).
wxPrintData& ThePrintData();

// 0 when the job may go on with the print state filled in, 1 when it stops.
int RunPrintSelectDialog(CMainFrame& frame, int preview);

// Handles a print command; false for other commands. *enabled (when given) gets
// whether the command is enabled instead of running it.
bool DispatchPrintCommand(CMainFrame& frame, int command, bool* enabled = nullptr);

}  // namespace tq
