/*
 * Shows a DlgFileEx on wxFileDialog and carries the user's choices back into it. RunFileDialogEx
 * builds the chooser from the model, PurposeHook adds the extra controls, and on OK the hook hands
 * their values to the model before ShowModal returns. The path and the filter entry are read after
 * that, and OnFileNameOK either accepts them or sends the loop round with a new chooser. The
 * model's OnInitDialog has to run beforehand, as it settles the purpose and the two-file layout.
 */
#include "tq/workspace/base/file_dialog_wx.h"

#include <wx/filedlg.h>
#include <wx/filedlgcustomize.h>
#include <wx/utils.h>

#include <vector>

#include "platform/wx/file_dialog.h"
#include "platform/wx/wx_text.h"
#include "tq/workspace/base/dlg_file_ex.h"

namespace tq {

namespace {

// The control pointers are set in AddCustomControls and belong to the chooser. Those of the boxes
// and the EDR name stay null outside the two-file save, hence the same test in both methods.
class PurposeHook : public wxFileDialogCustomizeHook {
  public:
    explicit PurposeHook(DlgFileEx& model) : model_(model) {}

    void AddCustomControls(wxFileDialogCustomize& customizer) override {
        std::vector<CString> purposes = model_.Purposes();
        std::vector<wxString> names;
        for (const CString& p : purposes) names.push_back(platform::ToWxText(p.str()));
        customizer.AddStaticText(FileDialogPurposeLabel());
        purpose_ = customizer.AddChoice(names.size(), names.data());
        if (model_.purposeIndex >= 0 && model_.purposeIndex < static_cast<int>(names.size()))
            purpose_->SetSelection(model_.purposeIndex);
        purpose_->Enable(model_.PurposeListEnabled());
        if (model_.IsBothFilesSave()) {
            jdr_ = customizer.AddCheckBox("JDR");
            edr_ = customizer.AddCheckBox("EDR");
            edrName_ = customizer.AddTextCtrl("EDR");
            jdr_->SetValue(model_.jdrBox != 0);
            edr_->SetValue(model_.edrBox != 0);
            edrName_->SetValue(platform::ToWxPath(model_.edrName.str()));
        }
    }
    void TransferDataFromCustomControls() override {
        if (purpose_) model_.OnPurposeChange(purpose_->GetSelection());
        if (model_.IsBothFilesSave()) {
            model_.OnJdrBoxClicked(jdr_->GetValue());
            model_.OnEdrBoxClicked(edr_->GetValue());
            model_.edrName = platform::FromWxPath(edrName_->GetValue());
        }
    }

  private:
    DlgFileEx& model_;
    wxFileDialogChoice* purpose_ = nullptr;
    wxFileDialogCheckBox* jdr_ = nullptr;
    wxFileDialogCheckBox* edr_ = nullptr;
    wxFileDialogTextCtrl* edrName_ = nullptr;
};

wxString Wildcard(const DlgFile& dialog) {
    wxString wildcard;
    for (const auto& [description, pattern] : dialog.FilterEntries()) {
        if (!wildcard.empty()) wildcard += "|";
        wildcard += platform::ToWxText(description.str()) + "|" + platform::ToWxText(pattern.str());
    }
    return wildcard;
}

}  // namespace

wxString FileDialogPurposeLabel() {
    return wxStripMenuCodes(platform::Utf8ToWxText("用途(&A):"), wxStrip_Mnemonics);
}

bool RunFileDialogEx(wxWindow* parent, DlgFileEx& model) {
    for (;;) {
        long style = model.openDialog ? wxFD_OPEN : wxFD_SAVE;
        if (model.flags & kDlgFileMustExist) style |= wxFD_FILE_MUST_EXIST;
        if (model.flags & kDlgOverwritePrompt && !model.openDialog) style |= wxFD_OVERWRITE_PROMPT;
        CString folder = model.startFolder;
        CString name = model.fileName;
        int slash = name.ReverseFind('/');
        if (slash >= 0) {
            // A remembered folder wins over the one in the file name, which is cut off the name
            // either way.
            if (folder.IsEmpty()) folder = name.Left(slash);
            name = name.Mid(slash + 1);
        }
        wxFileDialog dialog(parent, platform::ToWxText(model.title.str()),
                            platform::ToWxPath(folder.str()), platform::ToWxPath(name.str()),
                            platform::MatchExtensionsInAnyCase(Wildcard(model)), style);
        int entries = static_cast<int>(model.FilterEntries().size());
        // The model counts filter entries from 1, the chooser from 0. A remembered index beyond
        // the present filter is ignored.
        if (model.filterIndex >= 1 && model.filterIndex <= entries)
            dialog.SetFilterIndex(model.filterIndex - 1);
        PurposeHook hook(model);
        dialog.SetCustomizeHook(hook);
        if (dialog.ShowModal() != wxID_OK) {
            // Clears what a refused earlier round may have left, so that the model's destructor
            // remembers no folder after a cancel.
            model.chosenPath.Empty();
            return false;
        }
        model.filterIndex = dialog.GetFilterIndex() + 1;
        wxString path = dialog.GetPath();
        // A name to save that has no dot gets the default extension, which is held without its
        // dot: "a" with "txt" becomes "a.txt".
        if (!model.defaultExtension.IsEmpty() && !model.openDialog &&
            !path.AfterLast('/').Contains('.'))
            path += "." + platform::ToWxText(model.defaultExtension.str());
        model.chosenPath = platform::FromWxPath(path);
        if (model.IsBothFilesSave()) {
            // The chooser's own name field is the JDR name; an EDR name the user left
            // as proposed follows it, so the pair keeps one base name.
            CString edrTyped = model.edrName;
            bool proposed = edrTyped == model.baseName + ".EDR";
            // This call rewrites edrName, so the typed name is saved before it and put back after.
            // With baseName "a" and the JDR named "b.JDR", an untouched "a.EDR" becomes "b.EDR",
            // while a typed "c.EDR" stays.
            model.OnJdrNameChanged(platform::FromWxPath(path.AfterLast('/')));
            if (!proposed) model.edrName = edrTyped;
        }
        if (model.OnFileNameOK()) return true;
        model.fileName = model.chosenPath;
    }
}

}  // namespace tq
