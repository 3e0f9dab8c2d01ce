// CNewDicDlg (155 "新規辞書作成"): the name, file name and folder of a new user
// dictionary of one direction. It checks them and hands the full path and the name
// to the dictionary page, which has the engine create the dictionary.
#pragma once

#include <wx/dialog.h>

#include "platform/cstring.h"

class wxTextCtrl;

namespace tq {

class CAppSettings;

// Checks and tidies a file name in place: -2 empty, -1 a character a file name cannot
// hold, -3 a leading full stop, -4 a reserved device name (aux, con, prn); else 1 when
// leading blanks or trailing blanks and full stops were removed, 0 when nothing was.
int DicFileNameCheck(CString& text);

struct NewDicModel {
    static constexpr int kMsgBadCharacter = 40753;
    static constexpr int kMsgNoFileName = 40754;
    static constexpr int kMsgLeadingFullStop = 40755;
    static constexpr int kMsgInUse = 40758;
    static constexpr int kMsgExists = 40760;
    static constexpr int kMsgLearningInUse = 40765;

    int direction = 0;  // 0 English to Japanese, 1 Japanese to English
    CString folder;     // ends with '/'
    CString name;
    CString file;

    // The direction's new-dictionary folder, else the user folder's ej/ or je/.
    void Initialise(const CAppSettings& settings, int directionIndex);
    // The file loses its extension; an empty name becomes the file's last part.
    void OnFileKillFocus();
    // A file chosen with "参照...": its folder and name.
    void TakeChosenFile(const CString& path);
    // OK: 0 when the dictionary may be made (the direction's new-dictionary folder
    // then becomes this folder), else the id of the message that keeps the dialog open.
    int Validate(CAppSettings& settings);
    CString GetFullPath() const { return folder + file; }
};

class CNewDicDlg : public wxDialog {
  public:
    static constexpr int IDD = 155;
    static constexpr int kIdFolder = 1155;
    static constexpr int kIdName = 1156;
    static constexpr int kIdFile = 1157;
    static constexpr int kIdBrowse = 1067;
    static constexpr int kIdOk = 1;
    static constexpr int kIdCancel = 2;

    CNewDicDlg(wxWindow* parent, CAppSettings& settings, int directionIndex);

    // 1 (OK) or 2 (cancel).
    int DoModal();
    NewDicModel& model() { return model_; }
    CString GetFullPath() const { return model_.GetFullPath(); }

    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

  private:
    void OnOk(wxCommandEvent& event);
    void OnBrowse(wxCommandEvent& event);

    CAppSettings& settings_;
    NewDicModel model_;
    wxTextCtrl* name_ = nullptr;
    wxTextCtrl* file_ = nullptr;
    wxTextCtrl* folder_ = nullptr;
};

}  // namespace tq
