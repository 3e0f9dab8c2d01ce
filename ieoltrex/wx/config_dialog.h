// The add-in's settings dialog: where translations appear, the look of translated text,
// and the product (client-library implementation) whose engines are used. It reads and
// writes the add-in settings; a fresh engine list is asked of the bar through `reload`,
// which the bar handles on its own thread.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <wx/dialog.h>

class wxCheckBox;
class wxChoice;
class wxColourPickerCtrl;
class wxListBox;
class wxRadioButton;
class wxStaticText;

namespace ieoltrex {

enum ConfigControlId {
    IDC_HELP = 11,
    IDC_GET_ENGINE_LIST = 12,
    IDC_EXPLANATION_WINDOW = 14,
    IDC_EXPLANATION_FONT = 16,
    IDC_LABEL_SIZE = 17,
    IDC_LABEL_STYLE = 18,
    IDC_LABEL_COLOUR = 19,
    IDC_COLOUR = 10,
    IDC_BOLD = 21,
    IDC_ITALIC = 22,
    IDC_NEW_WINDOW = 23,
    IDC_MAIN_WINDOW = 24,
    IDC_FONT_SIZE = 25,
    IDC_GROUP_WINDOW = 26,
    IDC_GROUP_FONT = 27,
    IDC_GROUP_PRODUCT = 202,
    IDC_PRODUCTS = 203,
    IDC_PRODUCT_CHOSEN = 204,
    IDC_GROUP_VERSION = 205,
    IDC_VERSION = 206,
};

class CIEOConfigDlg : public wxDialog {
  public:
    CIEOConfigDlg(wxWindow* owner, std::function<void()> reload);

    // Saves in the order of the settings; a failing write stops there and throws.
    void OnOK();
    void OnBnClickedGetEnginelist(bool ask);
    void OnProductSelChange();
    // The add-in's help page (string 10006 in the add-in's folder) in the desktop's
    // browser; failures are reported here.
    void OnBnClickedHelp();

  private:
    void OnInitDialog();

    std::function<void()> reload_;
    bool productChanged_ = false;
    std::vector<std::string> implementations_;
    wxRadioButton* newWindow_;
    wxRadioButton* mainWindow_;
    wxChoice* size_;
    wxCheckBox* bold_;
    wxCheckBox* italic_;
    wxColourPickerCtrl* colour_;
    wxListBox* products_;
    wxStaticText* chosen_;
};

}  // namespace ieoltrex
