// The semantic feature list dialog (2159 "意味素性リスト"): the feature trees, from which
// each "挿入(&I)" (or a double click) hands the chosen text to the owner's feature list.
// It closes by itself once the owner holds five features. Size, position, scroll
// position and the last chosen text are kept in the profile (CORDINATE, FEATLIST_DLG
// and FEATITEMTEXT).
#pragma once

#include <wx/dialog.h>

#include <string>

class wxTreeCtrl;

namespace tq {

// What the dialog asks of the page that owns it.
class FeatureListOwner {
  public:
    virtual ~FeatureListOwner() = default;
    // The feature text (Shift-JIS); duplicates and a sixth feature are refused.
    virtual int AddFeature(const std::string& sjis) = 0;
    virtual int FeatureCount() const = 0;
};

class CFeatureListDlg : public wxDialog {
  public:
    static constexpr int IDD = 2159;
    static constexpr int kIdTree = 1192;
    static constexpr int kIdInsert = wxID_OK;     // 1 "挿入(&I)"
    static constexpr int kIdClose = wxID_CANCEL;  // 2 "閉じる"

    // `parent` is the owner's window; the owner is kept for its lifetime.
    CFeatureListDlg(wxWindow* parent, FeatureListOwner& owner);

    // Builds the tree anew, restores placement and selection, and runs modally:
    // wxID_OK when it closed after the fifth feature, wxID_CANCEL otherwise.
    int ShowModal() override;
    // "挿入(&I)": the selected text to the owner; ends the dialog above four features.
    void OnInsert();
    std::string SelectedText() const;
    // The feature tree's label of the selected item, as the owner's list holds it.
    std::string SelectedLabel() const;
    wxTreeCtrl* tree() const { return tree_; }

  private:
    void FillTree();
    void RestorePlacement();
    void SavePlacement();
    void OnClose();

    FeatureListOwner& owner_;
    wxTreeCtrl* tree_ = nullptr;
};

}  // namespace tq
