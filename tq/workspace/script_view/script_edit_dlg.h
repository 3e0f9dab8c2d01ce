// CScriptEditDlg (2165 "ｽｸﾘﾌﾟﾄ編集"): a small editor of one script, whose statements can
// be saved only once a check has passed.
#pragma once

#include <wx/dialog.h>

#include <memory>

#include "tq/workspace/script_view/script_dialog_files.h"
#include "tq/workspace/script_view/script_edit_model.h"

class wxButton;
class wxTextCtrl;

namespace tq {

class CScriptEditDlg : public wxDialog {
  public:
    static constexpr int IDD = 2165;
    static constexpr int kIdStatements = 1036;
    static constexpr int kIdName = 1158;
    static constexpr int kIdCheck = 1096;
    static constexpr int kIdSave = 1097;

    // Edits a copy of `entry` (type -1: a new script without a file).
    CScriptEditDlg(wxWindow* parent, ScriptManager& manager, ScriptView* view, const ScriptListEntry& entry,
                   int32_t clientId, ScriptFilePrompt prompt = DesktopScriptFilePrompt());

    // The entry after OK.
    const ScriptListEntry& entry() const { return model_->entry(); }
    bool modified() const { return modified_; }

    void OnCheck();
    void OnSave();

  private:
    void OnChange();
    // OK and Cancel: with changes, only after the user agrees.
    void OnClose(int id);
    std::string Statements() const;
    std::string Name() const;

    std::unique_ptr<ScriptEditModel> model_;
    ScriptFilePrompt prompt_;
    wxTextCtrl* statements_ = nullptr;
    wxTextCtrl* name_ = nullptr;
    wxButton* save_ = nullptr;
    bool modified_ = false;
};

}  // namespace tq
