// CPrintSelectDlg (121 "印刷選択"): what to print (which sides, in which columns), the
// range of sentences, the margins in millimetres and the print font, with the printer's
// set-up and the check of the margins against the paper. Its rules are
// CPrintSelectModel's (print_select_model.h).
#pragma once

#include <wx/dialog.h>

#include "tq/core/display_types.h"
#include "tq/workspace/print/print_select_model.h"

class wxPrintData;
class wxRadioButton;
class wxSpinCtrl;
class wxStaticText;
class wxTextCtrl;

namespace tq {

class SettingsHost;

class CPrintSelectDlg : public wxDialog {
  public:
    static constexpr int IDD = 121;

    // The printer's data is shared with the print loop; the profile keeps section PRINT.
    CPrintSelectDlg(wxWindow* parent, wxPrintData& printData, SettingsHost& profile, int direction);

    // In before DoModal.
    int sentenceCount = 0;
    int preview = 0;
    LogFont viewFont;
    // In and out.
    int printKind = 15;
    int rangeChoice = 0;
    int first = 1;
    int last = 1;
    // Out after OK.
    LogFont printFont;
    PrintMargins margins;

    // wxID_OK or wxID_CANCEL.
    int DoModal();

  private:
    void OnInitDialog();
    void OnKindButton(int id);
    void OnRangeEdit(wxCommandEvent& event);
    void OnRangeFocusLost(int id);
    void OnFont();
    void OnPrinterSetup();
    void ShowPrinter();
    void OnOK();
    int SelectedKindButton() const;
    int ColumnChoice() const;
    int ReadNumber(wxTextCtrl* edit) const;

    wxPrintData& printData_;
    SettingsHost& profile_;
    int direction_;
    wxTextCtrl* firstEdit_ = nullptr;
    wxTextCtrl* lastEdit_ = nullptr;
    wxSpinCtrl* top_ = nullptr;
    wxSpinCtrl* bottom_ = nullptr;
    wxSpinCtrl* left_ = nullptr;
    wxSpinCtrl* right_ = nullptr;
    wxStaticText* printerName_ = nullptr;
    wxStaticText* paperSize_ = nullptr;
};

// The paper of the print data in millimetres, as it lies (landscape swaps the sides).
wxSize PaperSizeMm(const wxPrintData& data);

}  // namespace tq
