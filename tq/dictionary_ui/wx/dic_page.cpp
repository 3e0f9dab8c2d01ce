/*
 * Shows the used dictionaries of one direction and lets the user add, create, remove, rename and
 * reorder them. The handlers take the selected row from the list control, hand it to the model and
 * redraw the control from the model through Refresh_, so the model's list is the one that counts.
 * OnInitDialog has to run first: until then filling, applying, cancelling and the check on leaving
 * the page do nothing. Edits reach the model at once, and OnCancel has it restore its snapshot.
 */
#include "tq/dictionary_ui/wx/dic_page.h"

#include <wx/button.h>
#include <wx/colordlg.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include <algorithm>

#include "platform/codepage.h"
#include "platform/wx/wx_colour.h"
#include "platform/wx/wx_text.h"
#include "tq/core/app_settings.h"
#include "tq/core/message_display.h"
#include "tq/dictionary_ui/dictionary_ui_messages.h"
#include "tq/dictionary_ui/wx/dic_name_dlg.h"
#include "tq/dictionary_ui/wx/new_dic_dlg.h"
#include "tq/dictionary_ui/wx/user_dic_list_ctrl.h"
#include "tq/dictionary_ui/wx/user_dic_select_dlg.h"

namespace tq {

namespace {

wxString T(const char* utf8) { return wxString::FromUTF8(utf8); }

COLORREF WindowTextColour() { return platform::ToColorRef(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT)); }

}  // namespace

CDicPage::CDicPage(wxWindow* parent, CAppSettings& settings, int directionIndex)
    : wxPanel(parent, IDD), settings_(settings), model_(settings, directionIndex) {
    EnsureDictionaryUiMessages();
    list_ = new CUserDicListCtrl(this, kIdList, wxLC_SINGLE_SEL);
    list_->SetMinSize(wxSize(560, 220));
    auto* buttons = new wxGridSizer(4, wxSize(6, 6));
    struct Button {
        int id;
        const char* text;
        void (CDicPage::*handler)();
    };
    const Button rows[] = {
        {kIdAdd, "追加(&A)", &CDicPage::OnAdd},
        {kIdNew, "新規(&N)", &CDicPage::OnNew},
        {kIdRemove, "解除(&D)", &CDicPage::OnRemove},
        {kIdWrite, "書込辞書(&W)", &CDicPage::OnWrite},
        {kIdRename, "名称変更(&H)", &CDicPage::OnRename},
        {kIdColour, "表示色", &CDicPage::OnColour},
    };
    for (const Button& b : rows) {
        auto* button = new wxButton(this, b.id, T(b.text));
        buttons->Add(button, 0, wxEXPAND);
        // The member pointer is copied because b refers to an array that is gone once the
        // constructor returns, while the lambda lives on.
        auto handler = b.handler;
        Bind(wxEVT_BUTTON, [this, handler](wxCommandEvent&) { (this->*handler)(); }, b.id);
    }
    // The colour of a dictionary's words is not offered.
    FindWindow(kIdColour)->Hide();
    auto* arrows = new wxBoxSizer(wxVERTICAL);
    arrows->Add(new wxButton(this, kIdUp, T("↑"), wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT), 0, wxBOTTOM, 6);
    arrows->Add(new wxButton(this, kIdDown, T("↓"), wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT));
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { MoveSelected(-1); }, kIdUp);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { MoveSelected(1); }, kIdDown);

    auto* listRow = new wxBoxSizer(wxHORIZONTAL);
    listRow->Add(list_, 1, wxEXPAND | wxRIGHT, 6);
    listRow->Add(arrows, 0, wxALIGN_CENTER_VERTICAL);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(listRow, 1, wxEXPAND | wxALL, 8);
    column->Add(buttons, 0, wxLEFT | wxRIGHT | wxBOTTOM, 8);
    SetSizer(column);

    list_->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent& e) {
        model_.selected = static_cast<int>(e.GetIndex());
        UpdateButtons();
    });
    list_->Bind(wxEVT_LIST_ITEM_DESELECTED, [this](wxListEvent&) {
        // The event names the row that lost the selection, so the list is asked which row, if any,
        // is selected now.
        model_.selected = static_cast<int>(list_->SelectedRow());
        UpdateButtons();
    });
    list_->Bind(wxEVT_LIST_END_LABEL_EDIT, &CDicPage::OnEndLabelEdit, this);
    // A row dragged onto another moves there; below the last row it becomes the last.
    list_->Bind(wxEVT_LIST_BEGIN_DRAG, [this](wxListEvent& e) {
        dragSource_ = static_cast<int>(e.GetIndex());
        // Capturing the mouse brings the button release here even when it happens outside the
        // list.
        list_->CaptureMouse();
    });
    list_->Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& e) {
        e.Skip();
        if (dragSource_ < 0) return;
        if (list_->HasCapture()) list_->ReleaseMouse();
        int flags = 0;
        long row = list_->HitTest(e.GetPosition(), flags);
        // HitTest gives -1 for a point on no row, which becomes the last row.
        if (row < 0 || row >= list_->GetItemCount()) row = list_->GetItemCount() - 1;
        const int source = dragSource_;
        dragSource_ = -1;
        if (row == source) return;
        model_.selected = source;
        // The model moves by a distance: a row dragged from 1 to 3 moves by 2, one dragged from 3
        // to 1 by -2.
        MoveSelected(static_cast<int>(row) - source);
    });
    // wx requires a window that captures the mouse to handle losing it. Forgetting the source row
    // keeps a later release from being taken for a drop.
    list_->Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { dragSource_ = -1; });
}

void CDicPage::OnInitDialog() {
    // Must be set before FillList, which returns at once without it.
    model_.initialised = 1;
    FillList(0);
    UpdateButtons();
}

// Refills the model and redraws the list. The columns are made once, on a first call with reload
// 0, because a later call finds them already there.
void CDicPage::FillList(int reload) {
    if (!model_.initialised) return;
    model_.Fill();
    CAppSettings::ColumnWidths& widths = settings_.columnWidths[static_cast<size_t>(model_.direction())];
    if (!reload && list_->GetColumnCount() == 0) {
        const char* titles[] = {"辞書名", "種別", "置き場所"};
        const int third = std::max(60, list_->GetClientSize().GetWidth() / 3);
        for (int c = 0; c < 3; ++c) {
            int width = widths.used[static_cast<size_t>(c)];
            // A negative stored width means none is set. The first two columns then get a third of
            // the list's width, at least 60, and the location column four times that: 600 pixels
            // give 200, 200 and 800, while 150 pixels give 60, 60 and 240.
            if (width < 0) width = c == 2 ? third * 4 : third;
            list_->AppendColumn(T(titles[c]), wxLIST_FORMAT_LEFT, width);
        }
    }
    Refresh_();
    list_->SetFocus();
}

// Rebuilds the rows from the model. Deleting them loses the control's selection, so it is set
// again from model_.selected; callers that want a certain row selected put it there first.
void CDicPage::Refresh_() {
    list_->DeleteAllItems();
    const int count = static_cast<int>(model_.used().size());
    for (int row = 0; row < count; ++row)
        list_->InsertRow(row, {model_.RowName(row), model_.RowKind(row), model_.RowLocation(row)},
                         model_.used()[static_cast<size_t>(row)].colour);
    if (model_.selected >= 0) list_->SelectRow(model_.selected);
    UpdateButtons();
}

void CDicPage::UpdateButtons() {
    model_.UpdateButtons(buttons_);
    const std::pair<int, bool> states[] = {
        {kIdAdd, buttons_.add},       {kIdNew, buttons_.newDic}, {kIdRemove, buttons_.remove},
        {kIdWrite, buttons_.write},   {kIdRename, buttons_.rename}, {kIdColour, buttons_.colour},
        {kIdUp, buttons_.up},         {kIdDown, buttons_.down},
    };
    // Buttons are found by id, so an id in the table without a window is passed over.
    for (const auto& [id, enabled] : states)
        if (wxWindow* w = FindWindow(id)) w->Enable(enabled);
}

void CDicPage::ResetToDefaults() {
    model_.ResetToDefaults(WindowTextColour());
    // The model is reset even if the page was never shown; the list control has columns to redraw
    // only after OnInitDialog.
    if (model_.initialised) Refresh_();
}

void CDicPage::OnCancel() {
    if (model_.initialised) model_.RestoreSnapshot();
}

// Stores just the column widths, because the edits to the list have already gone through the
// model. The bound on the column count covers a list whose columns were not made.
void CDicPage::OnApply() {
    if (!model_.initialised) return;
    auto& widths = settings_.columnWidths[static_cast<size_t>(model_.direction())];
    for (int c = 0; c < 3 && c < list_->GetColumnCount(); ++c)
        widths.used[static_cast<size_t>(c)] = list_->GetColumnWidth(c);
}

// Returning false keeps the user on this page. That happens while a row has no name, and the first
// such row is selected so that it can be named.
bool CDicPage::OnKillActive() {
    if (!model_.initialised) return true;
    const int row = model_.FirstUnnamedRow();
    if (row < 0) return true;
    EnsureDictionaryUiMessages();
    ShowInfoMessage(DicPageModel::kMsgNameMissing);
    list_->SelectRow(row);
    return false;
}

void CDicPage::ShowFailure(int messageId, int followingId) {
    ShowMessagePair(messageId, followingId);
}

void CDicPage::OnAdd() {
    CUserDicSelectDlg dialog(this, settings_, model_.direction());
    // Names are brought in line on both sides of the dialog, and after a cancel too, because a
    // rename inside it goes to the settings at once. The use flags are written by its OK alone, so
    // they are applied only for that answer.
    model_.SyncNamesBefore();
    const int answer = dialog.DoModal();
    model_.SyncNamesAfter();
    if (answer == CUserDicSelectDlg::kIdOk) model_.ApplyUseFlags();
    Refresh_();
}

void CDicPage::OnNew() {
    CNewDicDlg dialog(this, settings_, model_.direction());
    if (dialog.DoModal() != CNewDicDlg::kIdOk) return;
    const int result = model_.AddNewDictionary(dialog.GetFullPath(), dialog.model().name, WindowTextColour());
    // A positive result is a message to show; a negative one is passed over in silence. The list
    // is redrawn either way.
    if (result > 0) ShowFailure(result, DicPageModel::kMsgCannotCreate);
    Refresh_();
}

void CDicPage::OnRemove() {
    // The model removes the row in its own selected field, so that is taken from the control
    // first.
    model_.selected = static_cast<int>(list_->SelectedRow());
    if (model_.RemoveSelected()) Refresh_();
}

void CDicPage::OnWrite() {
    const long row = list_->SelectedRow();
    if (row < 0) return;
    model_.SetWriteDictionary(static_cast<int>(row));
    Refresh_();
}

void CDicPage::OnRename() {
    const long row = list_->SelectedRow();
    if (row < 0) return;
    CDicNameDlg dialog(this);
    dialog.location() = model_.used()[static_cast<size_t>(row)].path;
    dialog.name() = model_.RowName(static_cast<int>(row));
    if (dialog.DoModal() == CDicNameDlg::kIdOk) {
        // Rename takes the name by reference and may shorten it, so it gets a local copy.
        CString name = dialog.name();
        const int result = model_.Rename(static_cast<int>(row), name);
        if (result > 0) ShowFailure(result, DicPageModel::kMsgCannotRename);
    }
    // Puts the selection back on the renamed row when Refresh_ rebuilds the list.
    model_.selected = static_cast<int>(row);
    Refresh_();
    list_->SetFocus();
}

void CDicPage::OnColour() {
    const long row = list_->SelectedRow();
    if (row < 0) return;
    wxColourData data;
    data.SetColour(platform::ToWxColour(model_.used()[static_cast<size_t>(row)].colour));
    wxColourDialog dialog(this, &data);
    if (dialog.ShowModal() != wxID_OK) return;
    model_.SetColour(static_cast<int>(row), platform::ToColorRef(dialog.GetColourData().GetColour()));
    // A new colour alters one row's look and nothing else, so the list is not rebuilt.
    list_->SetRowColour(row, model_.used()[static_cast<size_t>(row)].colour);
}

void CDicPage::MoveSelected(int delta) {
    if (dragSource_ < 0) model_.selected = static_cast<int>(list_->SelectedRow());
    // Redraws only if the model reports a move.
    if (model_.MoveSelected(delta)) Refresh_();
}

// Handles a name typed straight into the list. Apart from a cancelled edit, the control's own
// update is vetoed on each path: on success the name as Rename left it is written by hand, and on
// failure the old text stays. Text that Shift-JIS cannot hold is dropped without a message, as is
// a result of -1.
void CDicPage::OnEndLabelEdit(wxListEvent& event) {
    if (event.IsEditCancelled()) return;
    const int row = static_cast<int>(event.GetIndex());
    std::string sjis;
    if (!platform::TryUtf8ToSjis(event.GetLabel().utf8_string(), sjis)) {
        event.Veto();
        return;
    }
    CString name(sjis);
    const int result = model_.Rename(row, name);
    if (result == 0) {
        // The cut name replaces what was typed.
        event.Veto();
        list_->SetItemText(row, platform::ToWxText(name.str()));
        return;
    }
    event.Veto();
    if (result == DicPageModel::kMsgNameMissing) {
        EnsureDictionaryUiMessages();
        ShowInfoMessage(DicPageModel::kMsgNameMissing);
    } else if (result > 0) {
        ShowFailure(result, DicPageModel::kMsgCannotRename);
    }
}

}  // namespace tq
