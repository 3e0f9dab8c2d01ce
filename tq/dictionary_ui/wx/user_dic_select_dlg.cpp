/*
 * Shows the dictionaries of one direction in a checkable list backed by a model, with list row i
 * standing for model row i. Changes go to the model first, and FillRows then rebuilds the list
 * from it. Because that rebuild discards the boxes on screen, handlers call TakeChecks beforehand
 * to carry the marks into the model. Column widths are stored on both OK and Cancel.
 */
#include "tq/dictionary_ui/wx/user_dic_select_dlg.h"

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/utils.h>

#include <algorithm>
#include <array>

#include "platform/codepage.h"
#include "platform/wx/file_dialog.h"
#include "platform/wx/wx_colour.h"
#include "platform/wx/wx_text.h"
#include "tq/core/app_settings.h"
#include "tq/core/message_display.h"
#include "tq/core/sjis_text.h"
#include "tq/dictionary_ui/dic_page_model.h"
#include "tq/dictionary_ui/dictionary_ui_messages.h"
#include "tq/dictionary_ui/wx/dic_name_dlg.h"
#include "tq/dictionary_ui/wx/user_dic_list_ctrl.h"

namespace tq {

namespace {

// A static inside a function is built on first use, so the handler can be installed at any point
// of start-up.
DictionaryInfoHandler& InfoHandler() {
    static DictionaryInfoHandler handler;
    return handler;
}

COLORREF WindowTextColour() { return platform::ToColorRef(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT)); }

}  // namespace

// Replaces the earlier handler; an empty one makes the information button do nothing.
void SetDictionaryInfoHandler(DictionaryInfoHandler handler) { InfoHandler() = std::move(handler); }

// Index 0 has its own folder and any other index shares the second. The reference is writable,
// which is how OnChooseFile stores the new folder.
CString& LastDictionaryFolder(int directionIndex) {
    static std::array<CString, 2> folders;
    return folders[directionIndex == 0 ? 0 : 1];
}

namespace {
wxString T(const char* utf8) { return wxString::FromUTF8(utf8); }
}  // namespace

CUserDicSelectDlg::CUserDicSelectDlg(wxWindow* parent, CAppSettings& settings, int directionIndex)
    : wxDialog(parent, IDD, T("辞書選択"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      settings_(settings),
      model_(settings, directionIndex, WindowTextColour()) {
    EnsureDictionaryUiMessages();
    list_ = new CUserDicListCtrl(this, kIdList);
    list_->SetMinSize(wxSize(560, 240));
    // Must come before FillRows, whose CheckItem calls need the boxes enabled.
    list_->EnableCheckBoxes();
    const char* titles[] = {"辞書名", "種別", "使用状態", "置き場所"};
    const auto& widths = settings.columnWidths[static_cast<size_t>(model_.direction())].full;
    const int twelfth = 560 / 12;
    const int shares[] = {3, 3, 2, 20};
    for (int c = 0; c < 4; ++c) {
        int width = widths[static_cast<size_t>(c)];
        // A negative stored width means none was saved, so a share of the list is used: 560 / 12
        // gives 46, hence 138, 138, 92 and 920 pixels.
        list_->AppendColumn(T(titles[c]), wxLIST_FORMAT_LEFT, width >= 0 ? width : twelfth * shares[c]);
    }

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    const std::pair<int, const char*> rows[] = {{kIdOk, "追加(&A)"},
                                                {kIdChooseFile, "ﾌｧｲﾙ指定(&F)"},
                                                {kIdRename, "名称変更(&N)"},
                                                {kIdInfo, "辞書情報(&I)"},
                                                {kIdCancel, "ｷｬﾝｾﾙ"}};
    for (const auto& [id, text] : rows) buttons->Add(new wxButton(this, id, T(text)), 0, wxRIGHT, 6);
    static_cast<wxButton*>(FindWindow(kIdOk))->SetDefault();
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(list_, 1, wxEXPAND | wxALL, 10);
    top->Add(buttons, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(top);
    // Escape then acts as the cancel button, so its handler also saves the column widths.
    SetEscapeId(kIdCancel);

    Bind(wxEVT_BUTTON, &CUserDicSelectDlg::OnOk, this, kIdOk);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        SaveColumnWidths();
        EndModal(wxID_CANCEL);
    }, kIdCancel);
    Bind(wxEVT_BUTTON, &CUserDicSelectDlg::OnChooseFile, this, kIdChooseFile);
    Bind(wxEVT_BUTTON, &CUserDicSelectDlg::OnRename, this, kIdRename);
    Bind(wxEVT_BUTTON, &CUserDicSelectDlg::OnInfo, this, kIdInfo);
    list_->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent& e) { UpdateButtons(static_cast<int>(e.GetIndex())); });
    list_->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent& e) {
        const int row = static_cast<int>(e.GetIndex());
        // Activating a row already in use does nothing; otherwise the row is checked and the
        // dialog accepted in one step.
        if (row < 0 || model_.rows[static_cast<size_t>(row)].inUse) return;
        // The box must be set before OnOk, which reads the marks from the list.
        list_->CheckItem(row, true);
        wxCommandEvent ok(wxEVT_BUTTON, kIdOk);
        OnOk(ok);
    });
    list_->Bind(wxEVT_LIST_END_LABEL_EDIT, [this](wxListEvent& e) {
        if (e.IsEditCancelled()) return;
        // Refuses the control's own text change, since the name shown must come from the model.
        // FillRows puts in the new name, or the old one if the rename failed.
        e.Veto();
        std::string sjis;
        // A name that cannot be written in Shift-JIS is dropped, and the veto above leaves the old
        // one standing.
        if (!platform::TryUtf8ToSjis(e.GetLabel().utf8_string(), sjis)) return;
        CString name(sjis);
        TakeChecks();
        const int row = static_cast<int>(e.GetIndex());
        const int result = model_.Rename(row, name);
        if (result == DicPageModel::kMsgNameMissing) {
            ShowInfoMessage(DicPageModel::kMsgNameMissing);
        } else if (result > 0) {
            ShowMessagePair(result, DicPageModel::kMsgCannotRename);
        }
        FillRows(row);
    });

    // Shows the wait cursor until the constructor returns, covering the model's build and the
    // first fill.
    wxBusyCursor wait;
    model_.Build();
    FillRows(model_.InitialRow());
}

// Rebuilds the list from the model, marks included. A negative `select` leaves no row selected but
// still reaches UpdateButtons, so the model decides the button states for that case too.
void CUserDicSelectDlg::FillRows(int select) {
    list_->DeleteAllItems();
    for (size_t i = 0; i < model_.rows.size(); ++i) {
        const UserDicSelectRow& row = model_.rows[i];
        long index = list_->InsertRow(static_cast<long>(i),
                                      {row.name, row.kind, SjisText(row.inUse ? "使用中" : "未"), row.location},
                                      WindowTextColour());
        if (index >= 0) list_->CheckItem(index, row.checked);
    }
    if (select >= 0) list_->SelectRow(select);
    UpdateButtons(select);
}

void CUserDicSelectDlg::UpdateButtons(int row) {
    FindWindow(kIdRename)->Enable(model_.RenameEnabled(row));
    FindWindow(kIdInfo)->Enable(model_.InfoEnabled(row));
}

// Relies on the list and model having the same rows in the same order, so call it before the model
// gains or loses rows.
void CUserDicSelectDlg::TakeChecks() {
    for (size_t i = 0; i < model_.rows.size(); ++i)
        model_.rows[i].checked = list_->IsItemChecked(static_cast<long>(i));
}

// Writes the same slots the constructor reads, so the next dialog of this direction opens with
// these widths.
void CUserDicSelectDlg::SaveColumnWidths() {
    auto& widths = settings_.columnWidths[static_cast<size_t>(model_.direction())].full;
    for (int c = 0; c < 4; ++c) widths[static_cast<size_t>(c)] = list_->GetColumnWidth(c);
}

int CUserDicSelectDlg::DoModal() {
    // Translates the wx result into the dialog's own ids, 1 for OK and 2 for anything else.
    return ShowModal() == wxID_OK ? kIdOk : kIdCancel;
}

void CUserDicSelectDlg::OnOk(wxCommandEvent&) {
    TakeChecks();
    // A refusal keeps the dialog open with its marks, so the user can clear some and press OK
    // again.
    if (!model_.Accept()) {
        ShowInfoText("%s", SjisText("辞書選択できるのは10個までです").GetString());
        return;
    }
    SaveColumnWidths();
    EndModal(wxID_OK);
}

void CUserDicSelectDlg::AddChosenFile(const CString& path) {
    TakeChecks();
    int row = -1;
    const int result = model_.AddFile(path, &row);
    if (result > 0) ShowMessagePair(result, DicPageModel::kMsgCannotCreate);
    // Only result 0 selects the added row. Otherwise the current selection is kept; it is read as
    // an argument, before FillRows empties the list.
    FillRows(result == 0 ? row : static_cast<int>(list_->SelectedRow()));
    list_->SetFocus();
}

void CUserDicSelectDlg::OnChooseFile(wxCommandEvent&) {
    const bool ej = model_.direction() == 0;
    CString& folder = LastDictionaryFolder(model_.direction());
    // Choosing a system dictionary shows a message and opens the file dialog again; cancelling or
    // a usable file ends the loop.
    for (;;) {
        wxFileDialog dialog(this, T("辞書を開く"), platform::ToWxText(folder.str()), ej ? "*.udc" : "*.jdc",
                            platform::MatchExtensionsInAnyCase(
                                T(ej ? "辞書ﾌｧｲﾙ (*.udc)|*.udc" : "辞書ﾌｧｲﾙ (*.jdc)|*.jdc")),
                            wxFD_OPEN);
        if (dialog.ShowModal() != wxID_OK) return;
        CString path(platform::Utf8ToSjis(dialog.GetPath().utf8_string()));
        if (UserDicSelectModel::IsSystemDictionary(path, model_.direction())) {
            ShowInfoText("%s", SjisText("この辞書は選択できません。").GetString());
            continue;
        }
        // Keeps the closing slash: "/a/b.udc" has its last slash at 2, so the first 3 characters,
        // "/a/", remain. It is stored before the file is added, so a failed addition still moves
        // the folder.
        folder = path.Left(path.ReverseFind('/') + 1);
        AddChosenFile(path);
        return;
    }
}

void CUserDicSelectDlg::OnRename(wxCommandEvent&) {
    const long row = list_->SelectedRow();
    if (row < 0) return;
    // Needed even if the name box is cancelled, because FillRows at the end redraws the marks from
    // the model.
    TakeChecks();
    CDicNameDlg dialog(this);
    dialog.location() = model_.rows[static_cast<size_t>(row)].location;
    dialog.name() = model_.rows[static_cast<size_t>(row)].name;
    if (dialog.DoModal() == CDicNameDlg::kIdOk) {
        CString name = dialog.name();
        const int result = model_.Rename(static_cast<int>(row), name);
        // A missing name passes without a message here, unlike in the list's in-place edit.
        if (result > 0 && result != DicPageModel::kMsgNameMissing)
            ShowMessagePair(result, DicPageModel::kMsgCannotRename);
    }
    FillRows(static_cast<int>(row));
}

void CUserDicSelectDlg::OnInfo(wxCommandEvent&) {
    const long row = list_->SelectedRow();
    if (row < 0) return;
    if (InfoHandler()) InfoHandler()(model_.InfoPath(static_cast<int>(row)), nullptr);
    // Selects the row again and scrolls it into view once the handler has returned.
    list_->SelectRow(row);
}

}  // namespace tq
