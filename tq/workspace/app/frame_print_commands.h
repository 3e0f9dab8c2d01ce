// The view's print commands: print (57607), print preview (57609), the printer's
// set-up (57606) and print without the selection (57608), with the selection dialog
// run before each job and the printer's data kept for the next one.
#pragma once

#include "tq/workspace/base/workspace_ids.h"

#include <filesystem>

class wxPrintData;

namespace tq {

class CMainFrame;
class CWembleDoc;

inline constexpr int kCmdFilePrintDirect = 57608;

// The program's printer data (printer, paper, orientation).
wxPrintData& ThePrintData();

// The file GTK's "Print to File" offers for the document: its folder (the user's
// documents folder for a document without a file) and its name with ".pdf".
std::filesystem::path PrintFileFor(const CWembleDoc* document);
// Makes `pdf` the file the print dialog offers (and a print without the dialog writes
// when the printer is the file printer). False where the print system is not GTK's.
bool OfferPrintFile(wxPrintData& data, const std::filesystem::path& pdf);

// 0 when the job may go on with the print state filled in, 1 when it stops.
int RunPrintSelectDialog(CMainFrame& frame, int preview);

// Handles a print command; false for other commands. *enabled (when given) gets
// whether the command is enabled instead of running it.
bool DispatchPrintCommand(CMainFrame& frame, int command, bool* enabled = nullptr);

}  // namespace tq
