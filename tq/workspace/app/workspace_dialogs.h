// The small windows of the view on wxWidgets: the translating progress dialog
// "翻訳中", the alternative-interpretation dialog "別解釈", the About dialog, and the
// file dialogs of the view's file commands.
#pragma once

#include <wx/string.h>

#include <memory>
#include <vector>

#include "platform/cstring.h"
#include "tq/workspace/base/view_host.h"

class wxWindow;

namespace tq {

class DlgFileEx;
class TranslationEngine;

// Template 246: "翻訳しています", a progress bar of 0-100 and "ｷｬﾝｾﾙ"; modeless.
std::unique_ptr<ProgressWindow> CreateTranslatingWindow(wxWindow* parent);

// Dialog 262: the interpretations in a list, "%d / %d" of the selected one, "採用"
// and "ｷｬﾝｾﾙ". The chosen index, or -1.
int RunAlternativeInterpretationDialog(wxWindow* parent, const std::vector<CString>& texts);

// Dialog 100: product, version, the engines' versions and the user folder.
void RunAboutDialog(wxWindow* parent, TranslationEngine* ej, TranslationEngine* je);
// The texts the About dialog shows, in control order (1136, 1137, 1139, 1134) and its
// caption.
struct AboutTexts {
    CString ejLine;
    CString jeLine;
    CString information;
    CString version;
    CString caption;
};
AboutTexts MakeAboutTexts(TranslationEngine* ej, TranslationEngine* je);

// Runs a file dialog of the view on the desktop's file chooser, with the purpose list
// and, for the JEJ save, the boxes and the name of the second file. True on OK.
bool RunFileDialogEx(wxWindow* parent, DlgFileEx& dialog);
// The label of the purpose list the file dialogs add. The chooser shows a label as it
// is, so the mnemonic marker of "用途(&A):" is taken out.
wxString FileDialogPurposeLabel();

}  // namespace tq
