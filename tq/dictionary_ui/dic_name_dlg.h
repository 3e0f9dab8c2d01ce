// The dictionary-name dialog (2158 "辞書名入力"): asks for the display name of one
// dictionary and shows where it lies. The caller sets name and location before
// DoModal and reads name afterwards.
#pragma once

#include <wx/dialog.h>

#include <string>

#include "platform/cstring.h"

class wxTextCtrl;

namespace tq {

// What the dialog does, apart from its widgets.
struct DicNameModel {
    static constexpr int kMaxNameBytes = 63;
    static constexpr int kMsgNameMissing = 40752;

    CString name;      // Shift-JIS
    CString location;  // Shift-JIS, shown only

    // OK is accepted only with a name.
    static bool AcceptsName(const CString& entered) { return !entered.IsEmpty(); }
    // What the name field holds (UTF-8, as the window gives it) as Shift-JIS: false
    // when a character has no Shift-JIS form, which a dictionary name cannot hold.
    static bool ToName(const std::string& utf8, CString* name);
    // The message (Shift-JIS) for a name with such a character.
    static CString UnsupportedCharacterMessage();
    // The longest start of `text` that fits the name field, never ending inside a
    // double-byte character.
    static CString FitName(const CString& text);
};

class CDicNameDlg : public wxDialog {
  public:
    static constexpr int IDD = 2158;
    static constexpr int kIdName = 1156;
    static constexpr int kIdLocation = 1155;
    static constexpr int kIdOk = 1;
    static constexpr int kIdCancel = 2;

    explicit CDicNameDlg(wxWindow* parent);

    // Shows the dialog; 1 (OK) or 2 (cancel), as the callers expect.
    int DoModal();

    CString& name() { return model_.name; }
    CString& location() { return model_.location; }

  private:
    bool TransferDataToWindow() override;
    void OnOk(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnNameText(wxCommandEvent& event);

    DicNameModel model_;
    wxTextCtrl* nameCtrl_ = nullptr;
    wxTextCtrl* locationCtrl_ = nullptr;
    bool fitting_ = false;
};

}  // namespace tq
