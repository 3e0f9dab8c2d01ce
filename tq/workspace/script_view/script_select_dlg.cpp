/*
 * Connects a list control and its buttons to a ScriptSelectModel, which holds the rows. The button
 * handlers that work on the list first copy the selected row number into the model, then act on
 * the model, and ShowRows rebuilds the control from it. Changes to the list stay in memory until
 * the dialog closes: running a script saves them without asking, cancelling asks first. After OK
 * the caller takes the chosen script from current().
 */
#include "tq/workspace/script_view/script_select_dlg.h"

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/utils.h>

#include "platform/codepage.h"
#include "platform/wx/help_book.h"
#include "platform/profile.h"
#include "platform/wx/wx_placed_window.h"
#include "platform/wx/wx_text.h"
#include "tq/core/app_settings.h"
#include "tq/core/file_utils.h"
#include "tq/core/message_display.h"
#include "tq/workspace/script_view/script_edit_dlg.h"

namespace tq {

namespace {

constexpr const char* kPlacement = "USCSEL";
// One profile key for each column, by column index; the constructor and SavePlacement both go by
// this order.
constexpr const char* kColumnKeys[] = {"USCSEL_SIZ0", "USCSEL_SIZ1", "USCSEL_SIZ2"};

}  // namespace

CScriptSelectDlg::CScriptSelectDlg(wxWindow* parent, ScriptManager& manager, ScriptView* view,
                                   ScriptFilePrompt prompt)
    : wxDialog(parent, IDD, wxString::FromUTF8("ｽｸﾘﾌﾟﾄ"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      manager_(manager),
      view_(view),
      prompt_(std::move(prompt)),
      model_(manager) {
    EnsureScriptDialogMessages();
    list_ = new wxListCtrl(this, kIdList, wxDefaultPosition, ConvertDialogToPixels(wxSize(260, 110)),
                           wxLC_REPORT | wxLC_SINGLE_SEL);
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    struct Button {
        int id;
        const char* text;
    };
    for (Button b : {Button{kIdOpen, "開く(&O)..."}, Button{kIdRemove, "解除(&D)"}, Button{kIdNew, "新規(&N)..."},
                     Button{kIdEdit, "編集(&E)..."}, Button{wxID_OK, "実行(&R)"}, Button{wxID_CANCEL, "ｷｬﾝｾﾙ"},
                     Button{wxID_HELP, "ﾍﾙﾌﾟ(&H)"}}) {
        buttons->Add(new wxButton(this, b.id, wxString::FromUTF8(b.text)), 0, wxEXPAND | wxBOTTOM, 4);
    }
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(list_, 1, wxEXPAND | wxALL, 8);
    top->Add(buttons, 0, wxTOP | wxRIGHT | wxBOTTOM, 8);
    SetSizerAndFit(top);

    // Placed after SetSizerAndFit, whose fitting would otherwise override the stored size.
    platform::WxPlacedWindow placed(this);
    if (!TheSettings().LoadWindowRect(kPlacement, &placed)) CentreOnParent();
    platform::AppProfile& profile = platform::AppProfile::Current();
    const int width = list_->GetClientSize().x;
    // Widths for columns with no stored value. The last takes what the divisions leave, so no
    // pixel is lost: a client width of 403 gives 100, 50 and 253.
    const int defaults[] = {width / 4, width / 8, width - width / 4 - width / 8};
    const char* const titles[] = {"名称", "ﾀｲﾌﾟ", "ﾌｧｲﾙ"};
    for (int i = 0; i < 3; ++i) {
        list_->AppendColumn(wxString::FromUTF8(titles[i]), wxLIST_FORMAT_LEFT,
                            static_cast<int>(profile.GetProfileInt("CORDINATE", kColumnKeys[i], defaults[i])));
    }
    model_.Load();
    ShowRows();

    platform::BindHelpPage(*this, "dlg_script_select.htm", wxID_HELP);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOpen(); }, kIdOpen);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnRemove(); }, kIdRemove);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnNew(); }, kIdNew);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnEdit(); }, kIdEdit);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnRun(); }, wxID_OK);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCancel(); }, wxID_CANCEL);
    // The close box takes the same path as the cancel button, so it also asks about unsaved
    // changes.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { OnCancel(); });
    // Activating a row, as by a double click, edits the script and does not run it.
    list_->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) { OnEdit(); });
}

// Rows are inserted in model order, so a list index is also a model index; SyncSelection relies on
// that.
void CScriptSelectDlg::ShowRows() {
    const int selection = model_.selection();
    list_->DeleteAllItems();
    const auto& rows = model_.rows();
    for (size_t i = 0; i < rows.size(); ++i) {
        const long item = list_->InsertItem(static_cast<long>(i), platform::ToWxText(rows[i].name));
        list_->SetItem(item, 1, platform::ToWxText(ScriptTypeText(rows[i].type)));
        list_->SetItem(item, 2, platform::ToWxText(rows[i].file));
    }
    if (selection >= 0) {
        list_->SetItemState(selection, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                            wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        list_->EnsureVisible(selection);
    }
    // Open and New stay enabled on an empty list, since they are the ways to add a row.
    for (int id : {kIdRemove, kIdEdit, static_cast<int>(wxID_OK)}) FindWindow(id)->Enable(model_.HasRows());
}

void CScriptSelectDlg::OnOpen() {
    SyncSelection();
    CString path(manager_.GetScriptDir());
    if (prompt_(&path, kPromptOpen, platform::Utf8ToSjis("ｽｸﾘﾌﾟﾄを開く").c_str(), ScriptFileFilter()) != 1) return;
    model_.AddOpened(path.str());
    // Redrawn even when AddOpened returns false, because a file already listed has had its row
    // selected in the model.
    ShowRows();
}

// Both callers pass a temporary copy and not a reference to a row, so PutEdited can change the
// rows without touching `entry`.
void CScriptSelectDlg::EditEntry(const ScriptListEntry& entry, bool isNew) {
    CScriptEditDlg editor(this, manager_, view_, entry, manager_.Workspace().GetClientId(),
                          prompt_);
    if (editor.ShowModal() != wxID_OK) return;
    const ScriptListEntry& edited = editor.entry();
    // A new entry counts as changed even when the user kept its defaults. An old one confirmed as
    // it was does not mark the list modified.
    const bool changed =
        isNew || edited.name != entry.name || edited.type != entry.type || edited.file != entry.file;
    model_.PutEdited(edited, changed);
    ShowRows();
}

void CScriptSelectDlg::SyncSelection() {
    // GetNextItem gives -1 when no row is selected, which the model keeps as no selection.
    model_.Select(static_cast<int>(list_->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)));
}

void CScriptSelectDlg::OnNew() {
    SyncSelection(); EditEntry(model_.NewEntry(), true); }

void CScriptSelectDlg::OnEdit() {
    SyncSelection();
    // The button is enabled whenever the list has rows, which does not mean that one is selected.
    if (model_.selection() < 0) return;
    EditEntry(model_.Current(), false);
}

void CScriptSelectDlg::OnRemove() {
    SyncSelection();
    if (!model_.Remove()) {
        wxBell();
        return;
    }
    ShowRows();
}

void CScriptSelectDlg::OnRun() {
    SyncSelection();
    if (model_.selection() < 0) return;
    current_ = model_.Current();
    // The dialog ends with OK whether or not the list could be written; SaveList itself reports a
    // failure.
    if (model_.modified()) model_.SaveList();
    SavePlacement();
    EndModal(wxID_OK);
}

void CScriptSelectDlg::OnCancel() {
    // Answering no drops the changes and still closes the dialog.
    if (model_.modified() && AskYesNoText(platform::Utf8ToSjis("スクリプトリストが修正されています。\n保存しますか？").c_str())) {
        model_.SaveList();
    }
    SavePlacement();
    EndModal(wxID_CANCEL);
}

// Called on running and on cancelling, so the layout is kept even when list changes are dropped.
void CScriptSelectDlg::SavePlacement() {
    platform::WxPlacedWindow placed(this);
    TheSettings().SaveWindowRect(kPlacement, &placed);
    platform::AppProfile& profile = platform::AppProfile::Current();
    for (int i = 0; i < 3; ++i) profile.WriteProfileInt("CORDINATE", kColumnKeys[i], list_->GetColumnWidth(i));
}

}  // namespace tq
