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
    kIdHelp = 11,
    kIdGetEngineList = 12,
    kIdExplanationWindow = 14,
    kIdExplanationFont = 16,
    kIdLabelSize = 17,
    kIdLabelStyle = 18,
    kIdLabelColour = 19,
    kIdColour = 10,
    kIdBold = 21,
    kIdItalic = 22,
    kIdNewWindow = 23,
    kIdMainWindow = 24,
    kIdFontSize = 25,
    kIdGroupWindow = 26,
    kIdGroupFont = 27,
    kIdGroupProduct = 202,
    kIdProducts = 203,
    kIdProductChosen = 204,
    kIdGroupVersion = 205,
    kIdVersion = 206,
};

class CIEOConfigDlg : public wxDialog {
  public:
    CIEOConfigDlg(wxWindow* owner, std::function<void()> reload);

    // Saves in the order of the settings; a failing write stops there and throws.
    void OnOK();
    void OnBnClickedGetEnginelist(bool ask);
    void OnProductSelChange();
    // The add-in's help page (string kStrHelpPage in the add-in's folder) in the desktop's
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
