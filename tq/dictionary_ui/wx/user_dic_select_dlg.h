// CUserDicSelectDlg (247 "辞書選択"): every known dictionary of one direction with a
// check mark for those to use. OK writes the marks into the full list's use flags; the
// dictionary page then brings its used list in line with them.
#pragma once

#include <wx/dialog.h>

#include <functional>

#include "platform/cstring.h"
#include "tq/dictionary_ui/user_dic_select_model.h"

namespace tq {

class CAppSettings;
class CUserDicListCtrl;

// The dictionary information box the "辞書情報(&I)" button opens; the workspace
// installs it.
using DictionaryInfoHandler = std::function<void(const CString& path, wxWindow* parent)>;
void SetDictionaryInfoHandler(DictionaryInfoHandler handler);

class CUserDicSelectDlg : public wxDialog {
  public:
    static constexpr int IDD = 247;
    enum : int {
        kIdList = 1167,
        kIdOk = 1,
        kIdCancel = 2,
        kIdChooseFile = 3,
        kIdRename = 4,
        kIdInfo = 1065,
    };

    CUserDicSelectDlg(wxWindow* parent, CAppSettings& settings, int directionIndex);

    int DoModal();
    UserDicSelectModel& model() { return model_; }
    CUserDicListCtrl* list() const { return list_; }
    // The button handlers, with what a dialog would have asked already answered.
    void AddChosenFile(const CString& path);

  private:
    void FillRows(int select);
    void UpdateButtons(int row);
    void TakeChecks();
    void SaveColumnWidths();
    void OnOk(wxCommandEvent& event);
    void OnChooseFile(wxCommandEvent& event);
    void OnRename(wxCommandEvent& event);
    void OnInfo(wxCommandEvent& event);

    CAppSettings& settings_;
    UserDicSelectModel model_;
    CUserDicListCtrl* list_ = nullptr;
};

// The folder a dictionary file was last chosen from, per direction, for this run.
CString& LastDictionaryFolder(int directionIndex);

}  // namespace tq
