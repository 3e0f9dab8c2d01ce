// The process-wide state of the translation workspace: the requests of the command
// line, the one-shot open request, the folders the file commands remember, and the
// flags that start-up, the frame and the view share. One object, reachable from one
// place, so tests reset it.
#pragma once

#include <cstdint>

#include "platform/cstring.h"
#include "tq/workspace/base/caller_window.h"

namespace tq {

// What the switches of the command line asked for (all clear at program start).
struct CommandLineRequests {
    int fileKind = 0;         // a FILE_ switch; 0 none
    CString requestFile;      // FI
    CString requestOutput;    // FO
    CallerWindow callerWindow; // FH; none when not given
    CString scriptToRun;      // S=
    int direction = -1;       // EJ 0, JE 1; -1 none
    int browser = 0;
    int clsid = 0;
    int clip = 0;       // C
    int dictionary = 0; // D
    int translate = 0;  // T
    int reference = 0;  // R
    int settings = 0;   // P
    int kill = 0;       // K
    int direct = 0;     // X
    int noLauncher = 0; // NO
    int clipOption = 0; // MC
};

struct WorkspaceState {
    CommandLineRequests requests;

    // The one-shot kind of the next open (0: by extension); cleared by every open.
    int requestedFileKind = 0;
    // The kind the last open used (0 when a script took the file over).
    int lastOpenKind = 0;
    // An outside request asked for an automatic translation; the end of a run clears it.
    int automaticTranslation = 0;

    // Folders of the file commands (Shift-JIS, with a trailing "/" where they came
    // from a path); EJ uses index 0, JE and JEJ index 1.
    CString openFolder[2];
    CString saveFolder[2];
    int saveFolderSetApart = 0;
    CString textOutputFolder;

    int ocrAvailable = 0;
    // Set once the main window is shown and both servers know it.
    int startupComplete = 0;
    // Set while the view waits for the OCR program; the frame will not close meanwhile.
    int ocrRunning = 0;
    // The sentence number the jump went to last; the jump dialog opens with it.
    int32_t jumpTarget = 1;
    // The partial-result count of a run (Part of the clipboard request's end).
    int32_t partialResultCount = 0;
    // An automation caller that added no return item is returned to when the run ends.
    int automaticReturn = 0;
};

WorkspaceState& TheWorkspace();
// Tests: back to the state of a program start.
void ResetWorkspaceState();

// Index of the folders of a direction: 0 for EJ, 1 for JE and JEJ.
inline int FolderIndexOf(int direction) {
    return direction == 0 ? 0 : 1;
}

}  // namespace tq
