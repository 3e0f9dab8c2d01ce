/*
 * Lets the user choose and order the toolbar's buttons, with a plain model holding the state and a
 * dialog showing it. Each action runs the same round: TakeSelections copies the controls into the
 * model, a model method changes its lists, and FillLists redraws both lists from the result. The
 * model keeps two views of one state: inUse flags decide what is available, and current holds the
 * bar's sequence, turned back into the order table by Accept. The caller sets the dialog's public
 * fields before DoModal, and OnOk writes them back once Accept has succeeded.
 */
#include "tq/workspace/settings/toolbar_customize_dlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/imaglist.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

#include "tq/core/display_settings.h"
#include "tq/core/message_display.h"
#include "tq/core/sjis_text.h"
#include "tq/workspace/settings/toolbar_button_list.h"
#include "tq/workspace/settings/toolbar_buttons.h"
#include "tq/workspace/base/workspace_bitmaps.h"

namespace tq {

// Fill indexes this table by button id, so entry n must stay the button with id n.
const std::array<ToolbarCustomizeModel::Button, kToolbarButtonCount + 1>& ToolbarCustomizeModel::Buttons() {
    static const std::array<Button, kToolbarButtonCount + 1> kButtons = {{
        {0, "区切り"},     {1, "新規"},      {2, "開く"},       {3, "保存"},      {4, "切り取り"},
        {5, "コピー"},     {6, "貼り付け"},  {7, "モード変更"}, {8, "印刷"},      {9, "翻訳"},
        {10, "中止"},      {11, "主語補"},   {12, "受け身"},    {13, "主語略"},   {14, "対訳DB"},
        {15, "フレーズ"},  {16, "解除"},     {17, "辞書"},      {18, "登録"},     {19, "ｼｰｿﾗｽ"},
        {20, "パレット"},  {21, "スクリプト"}, {22, "連翻"},    {23, "チェック"}, {24, "設定"},
        {25, "ﾒｰﾙ送信"},   {26, "バージョン"}, {27, "英日"},    {28, "日英"},     {29, "日英日"},
    }};
    return kButtons;
}

bool ToolbarCustomizeModel::Offered(int id) {
    // Exactly the buttons the bar can show: a button listed here but not on the bar
    // would be added to nothing, and one the bar shows but not listed here would leave
    // the bar at the next OK.
    if (id == kSeparator) return true;
    // The range test comes first because id - 1 indexes the array; -1 or 30 gives false without a
    // read.
    return id >= 1 && id <= kToolbarButtonCount && ToolbarButtons()[static_cast<size_t>(id - 1)].offered;
}

// The available list comes from the flags and the current list from the order, so the caller's two
// tables have to agree. An order of 1, 0, 2, -1 gives the current list {1, 0, 2}.
void ToolbarCustomizeModel::Init(const std::array<int, kToolbarButtonCount>& inUseTable,
                                 const std::array<int, kToolbarSequenceCount>& orderTable) {
    inUse = inUseTable;
    order = orderTable;
    FillAvailable();
    current.clear();
    for (int id : order) {
        // A full table has no -1; the loop then ends with the array.
        if (id == -1) break;
        if (id == kSeparator || (id > 0 && Offered(id))) current.push_back(id);
    }
    availableSelected = currentSelected = -1;
}

// Rebuilds the list from the inUse flags in id order, so a flag must be changed before the call.
void ToolbarCustomizeModel::FillAvailable() {
    available = {kSeparator};
    for (int id = 1; id <= kToolbarButtonCount; ++id)
        if (Offered(id) && !inUse[static_cast<size_t>(id - 1)]) available.push_back(id);
    // The selection is a row, not an id. With {0, 4, 7} and row 2 selected, adding 7 leaves {0, 4}
    // and the selection drops to row 1.
    if (availableSelected >= static_cast<int>(available.size()))
        availableSelected = static_cast<int>(available.size()) - 1;
}

bool ToolbarCustomizeModel::OnAdd() {
    if (availableSelected < 0 || availableSelected >= static_cast<int>(available.size())) return false;
    const int id = available[static_cast<size_t>(availableSelected)];
    // A separator has no flag and may be added repeatedly; id - 1 would also index before the
    // table.
    if (id != kSeparator) {
        inUse[static_cast<size_t>(id - 1)] = 1;
        FillAvailable();
    }
    int at = currentSelected >= 0 && currentSelected < static_cast<int>(current.size())
                 ? currentSelected
                 : static_cast<int>(current.size());
    current.insert(current.begin() + at, id);
    // The new button becomes the selected one, so the next add lands in front of it: with row 1 of
    // {1, 2, 3} selected, adding 5 and then 6 gives {1, 6, 5, 2, 3}.
    currentSelected = at;
    return true;
}

bool ToolbarCustomizeModel::OnRemove() {
    if (currentSelected < 0 || currentSelected >= static_cast<int>(current.size())) return false;
    const int id = current[static_cast<size_t>(currentSelected)];
    if (id != kSeparator) inUse[static_cast<size_t>(id - 1)] = 0;
    current.erase(current.begin() + currentSelected);
    // Selection stays on the same row, now the following button; after the last row it steps back,
    // and an emptied list gives -1.
    if (currentSelected >= static_cast<int>(current.size())) currentSelected = static_cast<int>(current.size()) - 1;
    FillAvailable();
    return true;
}

// The index counts rows after the button has been taken out: moving row 0 of {1, 2, 3, 4} to index
// 2 gives {2, 3, 1, 4}.
bool ToolbarCustomizeModel::MoveButton(int index) {
    if (currentSelected < 0 || currentSelected >= static_cast<int>(current.size())) return false;
    const int id = current[static_cast<size_t>(currentSelected)];
    current.erase(current.begin() + currentSelected);
    // Clamped after the erase, so an index past the end puts the button last.
    index = std::clamp(index, 0, static_cast<int>(current.size()));
    current.insert(current.begin() + index, id);
    currentSelected = index;
    return true;
}

// The arguments must point to full tables of kToolbarButtonCount and kToolbarSequenceCount
// entries. The copied order does not shape the current list, which follows the flags and has no
// separators; Accept later rewrites the order from that list.
void ToolbarCustomizeModel::Reset(const int* defaultInUse, const int* defaultOrder) {
    iconSize = 1;
    showText = 1;
    std::copy(defaultInUse, defaultInUse + kToolbarButtonCount, inUse.begin());
    std::copy(defaultOrder, defaultOrder + kToolbarSequenceCount, order.begin());
    available = {kSeparator};
    current.clear();
    for (int id = 1; id <= kToolbarButtonCount; ++id) {
        if (!Offered(id)) continue;
        (inUse[static_cast<size_t>(id - 1)] ? current : available).push_back(id);
    }
    availableSelected = currentSelected = -1;
}

bool ToolbarCustomizeModel::Accept() {
    if (current.size() > static_cast<size_t>(kToolbarSequenceCount)) return false;
    // Filling first leaves -1 behind the last button, which is where Init stops reading.
    order.fill(-1);
    std::copy(current.begin(), current.end(), order.begin());
    return true;
}

namespace {

wxString T(const char* utf8) { return wxString::FromUTF8(utf8); }

// Image n belongs to button id n, with the blank at 0, because Fill passes the id as the image
// index.
wxImageList* MakeImages() {
    auto* images = new wxImageList(16, 15, true, kToolbarButtonCount + 1);
    wxBitmap blank(16, 15);
    images->Add(blank);  // the separator
    for (const ToolbarButton& button : ToolbarButtons()) {
        wxImage image = ToolbarBitmap(button.smallBitmap, 16).ConvertToImage();
        // Size crops or pads from the top left instead of scaling, giving the 16 by 15 the list
        // was made for.
        images->Add(wxBitmap(image.Size(wxSize(16, 15), wxPoint(0, 0))));
    }
    return images;
}

void Fill(CToolbarButtonList* list, const std::vector<int>& ids, int selected) {
    list->DeleteAllItems();
    for (size_t i = 0; i < ids.size(); ++i) {
        const int id = ids[i];
        long row = list->InsertItem(static_cast<long>(i), T(ToolbarCustomizeModel::Buttons()[static_cast<size_t>(id)].text), id);
        // The id travels with the row, since row numbers and ids differ.
        list->SetItemData(row, id);
    }
    if (selected >= 0) list->SelectRow(selected);
}

}  // namespace

CToolbarCustomizeDlg::CToolbarCustomizeDlg(wxWindow* parent)
    : wxDialog(parent, IDD, T("ツールバーカスタマイズ")) {
    available_ = new CToolbarButtonList(this, kIdAvailable);
    current_ = new CToolbarButtonList(this, kIdCurrent);
    available_->SetOwnerDialog(this);
    current_->SetOwnerDialog(this);
    available_->SetToolbarList(0);
    current_->SetToolbarList(1);
    wxImageList* images = MakeImages();
    // Both lists share one image list: SetImageList leaves ownership alone, while AssignImageList
    // below makes current_ delete it. Assigning it to both would delete it twice.
    available_->SetImageList(images, wxIMAGE_LIST_SMALL);
    current_->AssignImageList(images, wxIMAGE_LIST_SMALL);
    for (CToolbarButtonList* list : {available_, current_}) {
        list->AppendColumn(wxString(), wxLIST_FORMAT_LEFT, list->GetClientSize().GetWidth());
    }
    // Each window owns its drop target; the arguments name the list itself first and the other
    // list second.
    available_->SetDropTarget(new CGridDropTarget(*available_, *current_));
    current_->SetDropTarget(new CGridDropTarget(*current_, *available_));

    // The full-width space holds room in the layout for the arrow that ShowDropMark puts in.
    dropMark_ = new wxStaticText(this, kIdDropMark, T("　"));
    auto* middle = new wxBoxSizer(wxVERTICAL);
    middle->Add(new wxButton(this, kIdAdd, T("追加(&A)")), 0, wxEXPAND | wxBOTTOM, 6);
    middle->Add(new wxButton(this, kIdRemove, T("削除(&D)")), 0, wxEXPAND | wxBOTTOM, 6);
    middle->Add(new wxButton(this, kIdReset, T("リセット(&R)")), 0, wxEXPAND);

    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(new wxStaticText(this, wxID_ANY, T("追加できるツールバーボタン(&F)")), 0, wxBOTTOM, 4);
    left->Add(available_, 1, wxEXPAND);
    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(new wxStaticText(this, wxID_ANY, T("現在のツールバーボタン(&T)")), 0, wxBOTTOM, 4);
    right->Add(current_, 1, wxEXPAND);
    auto* lists = new wxBoxSizer(wxHORIZONTAL);
    lists->Add(left, 1, wxEXPAND);
    lists->Add(middle, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 10);
    lists->Add(dropMark_, 0, wxALIGN_TOP | wxTOP, 24);
    lists->Add(right, 1, wxEXPAND);

    showText_ = new wxCheckBox(this, kIdShowText, T("文字を表示する(&S)"));
    iconSize_ = new wxChoice(this, kIdIconSize);
    iconSize_->Append(T("小さいアイコンを表示"));
    iconSize_->Append(T("大きいアイコンを表示"));
    auto* options = new wxBoxSizer(wxHORIZONTAL);
    options->Add(showText_, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 16);
    options->Add(iconSize_, 0, wxALIGN_CENTER_VERTICAL);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* ok = new wxButton(this, wxID_OK, "OK");
    ok->SetDefault();
    buttons->Add(ok, 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, wxID_CANCEL, T("ｷｬﾝｾﾙ")));

    auto* top = new wxBoxSizer(wxVERTICAL);
    available_->SetMinSize(wxSize(180, 260));
    current_->SetMinSize(wxSize(180, 260));
    top->Add(lists, 1, wxEXPAND | wxALL, 10);
    top->Add(options, 0, wxLEFT | wxRIGHT, 10);
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 10);
    // The columns are sized again after this, as the lists get their final width only from the
    // sizers.
    SetSizerAndFit(top);
    for (CToolbarButtonList* list : {available_, current_})
        list->SetColumnWidth(0, list->GetClientSize().GetWidth());

    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnAdd(); }, kIdAdd);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnRemove(); }, kIdRemove);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnReset(); }, kIdReset);
    // This handler replaces the dialog's own closing on OK, so a refused list keeps the dialog
    // open.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); }, wxID_OK);
}

// Returns 1 for OK and 2 otherwise. The model is loaded from the tables only when both pointers
// are set.
int CToolbarCustomizeDlg::DoModal() {
    model_.showText = showText;
    model_.iconSize = iconSize;
    if (inUse && order) model_.Init(*inUse, *order);
    FillLists();
    return ShowModal() == wxID_OK ? 1 : 2;
}

void CToolbarCustomizeDlg::FillLists() {
    Fill(available_, model_.available, model_.availableSelected);
    Fill(current_, model_.current, model_.currentSelected);
    showText_->SetValue(model_.showText != 0);
    iconSize_->SetSelection(model_.iconSize);
}

// Clicks live only in the controls until this runs, so it must precede a model change; FillLists
// would otherwise restore stale selections and options.
void CToolbarCustomizeDlg::TakeSelections() {
    model_.availableSelected = static_cast<int>(available_->SelectedRow());
    model_.currentSelected = static_cast<int>(current_->SelectedRow());
    model_.showText = showText_->GetValue() ? 1 : 0;
    // GetSelection gives -1 with nothing chosen, which becomes 0, small icons.
    model_.iconSize = std::max(0, iconSize_->GetSelection());
}

void CToolbarCustomizeDlg::OnAdd() {
    TakeSelections();
    if (model_.OnAdd()) FillLists();
}

void CToolbarCustomizeDlg::OnRemove() {
    TakeSelections();
    if (model_.OnRemove()) FillLists();
}

void CToolbarCustomizeDlg::MoveButton(int index) {
    TakeSelections();
    if (model_.MoveButton(index)) FillLists();
}

void CToolbarCustomizeDlg::ShowDropMark() { dropMark_->SetLabel(T("→")); }
void CToolbarCustomizeDlg::HideDropMark() { dropMark_->SetLabel(T("　")); }

void CToolbarCustomizeDlg::MoveDropMark(int screenY) {
    wxPoint at = dropMark_->GetPosition();
    // Only the height follows the mouse; the mark keeps its column.
    at.y = ScreenToClient(wxPoint(0, screenY)).y;
    dropMark_->Move(at);
}

void CToolbarCustomizeDlg::OnReset() {
    TakeSelections();
    const CAppSettings& settings = TheSettings();
    // Defaults held by the settings take precedence over the built-in tables.
    model_.Reset(settings.defaultToolbarFlags ? settings.defaultToolbarFlags : kDefaultToolbarFlags,
                 settings.defaultToolbarSequence ? settings.defaultToolbarSequence : kDefaultToolbarSequence);
    FillLists();
}

void CToolbarCustomizeDlg::OnOk() {
    TakeSelections();
    // Checked before the caller's values are touched, so a refusal changes nothing outside the
    // dialog.
    if (!model_.Accept()) {
        ShowInfoText("%s", SjisText("ボタン数が多すぎます。60個以下にしてください").GetString());
        return;
    }
    showText = model_.showText;
    iconSize = model_.iconSize;
    if (inUse) *inUse = model_.inUse;
    if (order) *order = model_.order;
    EndModal(wxID_OK);
}

}  // namespace tq
