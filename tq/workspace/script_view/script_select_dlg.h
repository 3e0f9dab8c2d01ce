// CScriptSelectDlg (156 "ｽｸﾘﾌﾟﾄ"): the installed scripts, where the user registers,
// creates, edits, removes and picks the script to run.
#pragma once

#include <wx/dialog.h>

#include "tq/workspace/script_view/script_dialog_files.h"
#include "tq/workspace/script_view/script_select_model.h"

class wxButton;
class wxListCtrl;

namespace tq {

class ScriptView;

class CScriptSelectDlg : public wxDialog {
  public:
    static constexpr int IDD = 156;
    static constexpr int kIdList = 112;
    static constexpr int kIdOpen = 1157;
    static constexpr int kIdRemove = 1000;
    static constexpr int kIdNew = 1001;
    static constexpr int kIdEdit = 1036;

    CScriptSelectDlg(wxWindow* parent, ScriptManager& manager, ScriptView* view,
                     ScriptFilePrompt prompt = DesktopScriptFilePrompt());

    // After OK: the script to run.
    const ScriptListEntry& current() const { return current_; }
    const ScriptSelectModel& model() const { return model_; }

    void OnOpen();
    void OnNew();
    void OnEdit();
    void OnRemove();

  private:
    void ShowRows();
    // The model follows the row the user selected in the list.
    void SyncSelection();
    void EditEntry(const ScriptListEntry& entry, bool isNew);
    void OnRun();
    void OnCancel();
    void SavePlacement();

    ScriptManager& manager_;
    ScriptView* view_;
    ScriptFilePrompt prompt_;
    ScriptSelectModel model_;
    ScriptListEntry current_;
    wxListCtrl* list_ = nullptr;
};

}  // namespace tq
