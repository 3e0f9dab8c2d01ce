/*
 * Shows the hierarchy of semantic features as a tree and passes the label of the selected item to
 * the owner, one per insert, until the owner holds more than four. Each run fills the tree before
 * it restores the saved placement. Both ways of closing save the window rectangle, the scroll
 * position and the selected text to the profile, from which the next run finds its place again.
 */
#include "tq/dictionary_ui/wx/feature_list_dlg.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/treectrl.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/codepage.h"
#include "platform/profile.h"
#include "tq/dictionary_ui/feature_hierarchy.h"
#include "tq/dictionary_ui/wx/detail/wx_sjis.h"

namespace tq {
namespace {

constexpr const char* kSection = "CORDINATE";
constexpr const char* kPlacementKey = "FEATLIST_DLG";
constexpr const char* kItemKey = "FEATITEMTEXT";

// Ties a tree item to its position in FeatureHierarchyItems(), because the label is stored apart
// from the text shown. The tree control owns these objects and deletes them with their items.
struct ItemIndex : wxTreeItemData {
    explicit ItemIndex(size_t i) : index(i) {}
    size_t index;
};

using detail::FromSjis;

}  // namespace

CFeatureListDlg::CFeatureListDlg(wxWindow* parent, FeatureListOwner& owner)
    : wxDialog(parent, IDD, wxString::FromUTF8("意味素性リスト"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      owner_(owner) {
    tree_ = new wxTreeCtrl(this, kIdTree, wxDefaultPosition, ConvertDialogToPixels(wxSize(158, 113)),
                           wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_SINGLE | wxTR_HIDE_ROOT);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    const wxSize size = ConvertDialogToPixels(wxSize(50, 14));
    auto* insert = new wxButton(this, kIdInsert, wxString::FromUTF8("挿入(&I)"), wxDefaultPosition, size);
    insert->SetDefault();
    buttons->Add(insert, 0, wxRIGHT, ConvertDialogToPixels(wxSize(2, 0)).x);
    buttons->Add(new wxButton(this, kIdClose, wxString::FromUTF8("閉じる"), wxDefaultPosition, size));
    auto* top = new wxBoxSizer(wxVERTICAL);
    // The tree takes what the window grows by; the buttons keep their size.
    top->Add(tree_, 1, wxEXPAND);
    top->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL | wxTOP | wxBOTTOM, ConvertDialogToPixels(wxSize(0, 5)).y);
    SetSizerAndFit(top);
    // It grows but never shrinks below its size at opening.
    SetMinSize(GetSize());

    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnInsert(); }, kIdInsert);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnClose(); }, kIdClose);
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { OnClose(); });
    tree_->Bind(wxEVT_TREE_ITEM_ACTIVATED, [this](wxTreeEvent&) { OnInsert(); });
}

void CFeatureListDlg::FillTree() {
    tree_->DeleteAllItems();
    const std::string saved =
        platform::AppProfile::Current().GetProfileString(kSection, kItemKey, "").GetString();
    const wxTreeItemId root = tree_->AddRoot(wxString());
    const std::vector<FeatureHierarchyItem>& items = FeatureHierarchyItems();
    std::vector<wxTreeItemId> ids(items.size());
    wxTreeItemId selected;
    for (size_t i = 0; i < items.size(); ++i) {
        // An item's parent must stand earlier in the list than the item itself, as ids is filled
        // in this same pass. A negative parent puts the item directly under the hidden root, so it
        // appears at the top level.
        const wxTreeItemId parent = items[i].parent < 0 ? root : ids[static_cast<size_t>(items[i].parent)];
        ids[i] = tree_->AppendItem(parent, FromSjis(items[i].text), -1, -1, new ItemIndex(i));
        // The last item of that text wins: "組織" selects the one under 場所.
        if (!saved.empty() && items[i].text == saved) selected = ids[i];
    }
    tree_->ExpandAll();
    if (selected.IsOk()) {
        tree_->SelectItem(selected);
        tree_->EnsureVisible(selected);
    }
}

void CFeatureListDlg::RestorePlacement() {
    const std::string text =
        platform::AppProfile::Current().GetProfileString(kSection, kPlacementKey, "").GetString();
    int v[8] = {};
    // All eight numbers must be present, and the first and fourth must not be 0; otherwise the
    // window keeps its present size and place. For example, 1,40,60,1,300,400,12,0 asks for a
    // window at 40,60 that is 300 wide and 400 high, with the tree scrolled to 12.
    if (std::sscanf(text.c_str(), "%d,%d,%d,%d,%d,%d,%d,%d", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6],
                    &v[7]) != 8 ||
        v[0] == 0 || v[3] == 0)
        return;
    const wxSize smallest = GetMinSize();
    // Negative coordinates are raised to 0, and a width or height below the minimum is raised to
    // it.
    SetSize(std::max(v[1], 0), std::max(v[2], 0), std::max(v[4], smallest.x), std::max(v[5], smallest.y));
    tree_->SetScrollPos(wxVERTICAL, v[6]);
}

void CFeatureListDlg::SavePlacement() {
    const wxRect r = GetRect();
    char text[128];
    // The two 1s pass the nonzero test in RestorePlacement; the last number is needed for the
    // count of eight but is not used.
    std::snprintf(text, sizeof text, "%d,%d,%d,%d,%d,%d,%d,%d", 1, r.x, r.y, 1, r.width, r.height,
                  tree_->GetScrollPos(wxVERTICAL), 0);
    platform::AppProfile& profile = platform::AppProfile::Current();
    profile.WriteProfileString(kSection, kPlacementKey, text);
    const std::string item = SelectedText();
    // With nothing selected, the text saved earlier stays in the profile.
    if (!item.empty()) profile.WriteProfileString(kSection, kItemKey, item.c_str());
}

int CFeatureListDlg::ShowModal() {
    // The tree needs its items before a scroll position can apply to them, and the restored
    // position comes after the scrolling that FillTree does for the selection.
    FillTree();
    RestorePlacement();
    return wxDialog::ShowModal();
}

std::string CFeatureListDlg::SelectedText() const {
    const wxTreeItemId item = tree_->GetSelection();
    if (!item.IsOk()) return {};
    std::string sjis;
    platform::TryUtf8ToSjis(tree_->GetItemText(item).utf8_string(), sjis);
    return sjis;
}

std::string CFeatureListDlg::SelectedLabel() const {
    const wxTreeItemId item = tree_->GetSelection();
    if (!item.IsOk()) return {};
    const auto* index = dynamic_cast<const ItemIndex*>(tree_->GetItemData(item));
    return index ? FeatureHierarchyItems()[index->index].label : SelectedText();
}

void CFeatureListDlg::OnInsert() {
    // Without a selection there is nothing to add.
    // The owner's list holds the feature tree's labels.
    if (const std::string label = SelectedLabel(); !label.empty()) owner_.AddFeature(label);
    // Tested even when nothing was added, so an insert for an owner that is already full closes
    // the dialog too.
    if (owner_.FeatureCount() > 4) {
        SavePlacement();
        if (IsModal()) EndModal(wxID_OK);
    }
}

void CFeatureListDlg::OnClose() {
    SavePlacement();
    // EndModal is valid only during a modal run; a window shown modelessly is just hidden.
    if (IsModal()) {
        EndModal(wxID_CANCEL);
    } else {
        Hide();
    }
}

}  // namespace tq
