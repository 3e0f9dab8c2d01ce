// CUserDicSelectDlg (247 "辞書選択"): every known dictionary of one direction with a
// check mark for those to use. OK writes the marks into the full list's use flags; the
// dictionary page then brings its used list in line with them.
#pragma once

#include <wx/dialog.h>

#include <functional>
#include <vector>

#include "platform/cstring.h"

namespace tq {

class CAppSettings;
class CUserDicListCtrl;
struct DictListEntry;

struct UserDicSelectRow {
    CString name;
    CString kind;
    CString location;  // the dictionary's path without extension
    bool inUse = false;
    bool checked = false;
};

class UserDicSelectModel {
  public:
    static constexpr int kMaxChecked = 10;

    UserDicSelectModel(CAppSettings& settings, int directionIndex);

    int direction() const { return direction_; }
    std::vector<UserDicSelectRow> rows;

    // The rows of the full list, in name order.
    void Build();
    // The first row not in use, else row 0; -1 without rows.
    int InitialRow() const;
    bool RenameEnabled(int row) const;
    bool InfoEnabled(int row) const;

    // OK: false (nothing written) with more than 10 checked rows.
    bool Accept();
    // A dictionary file brought in with "ﾌｧｲﾙ指定": the system dictionaries are refused.
    static bool IsSystemDictionary(const CString& path, int directionIndex);
    // 0 with `row` the new or already listed row; a message id above 0 to show
    // followed by 40759; -1 for nothing more.
    int AddFile(const CString& path, int* row);
    // As the dictionary page: 0 accepted, 40752, another message id, or -1.
    int Rename(int row, CString& name);
    // The file the information box opens: the location with ".UDC" or ".JDC".
    CString InfoPath(int row) const;

  private:
    int InsertRow(const UserDicSelectRow& row);
    UserDicSelectRow RowOf(const DictListEntry& entry) const;

    CAppSettings& settings_;
    int direction_;
};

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
