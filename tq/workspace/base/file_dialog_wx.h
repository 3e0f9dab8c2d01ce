// The file dialogs of the view's file commands on the desktop's file chooser.
#pragma once

#include <wx/string.h>

class wxWindow;

namespace tq {

class DlgFileEx;

// Runs a file dialog of the view on the desktop's file chooser, with the purpose list
// and, for the JEJ save, the boxes and the name of the second file. True on OK.
bool RunFileDialogEx(wxWindow* parent, DlgFileEx& dialog);
// The label of the purpose list the file dialogs add. The chooser shows a label as it
// is, so the mnemonic marker of "用途(&A):" is taken out.
wxString FileDialogPurposeLabel();

}  // namespace tq
