/*
 * A modal window over ThesaurusModel: handlers pass the user's action to the model, then copy the
 * model's state back into the controls. A search or a chosen meaning refreshes everything through
 * Sync, while taking a related word refreshes only the combo box. Callers start with RunModal,
 * which opens the data and fills the controls before showing. The combo text is converted to
 * Shift-JIS on its way to the model.
 */
#include "tq/writing/wx/thesaurus_dialog.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "platform/codepage.h"
#include "platform/wx/help_book.h"
#include "platform/message_ui.h"
#include "platform/wx/wx_text.h"

namespace tq {

namespace {

wxString Ui(const char* utf8) {
    return wxString::FromUTF8(utf8);
}

}  // namespace

CThesaurusDlg::CThesaurusDlg(wxWindow* parent, const std::string& searchWord, const std::string& programFolder)
    : wxDialog(parent, kThesaurusDialogId, Ui("ｼｿｰﾗｽ")), programFolder_(programFolder) {
    model_.searchWord = searchWord;
    auto* grid = new wxFlexGridSizer(2, 6, 8);
    grid->AddGrowableCol(1);
    // The dialog is the parent of these controls and destroys them with itself, so the raw
    // pointers are never deleted here.
    combo_ = new wxComboBox(this, 1036, "", wxDefaultPosition, wxSize(300, -1));
    meanings_ = new wxListBox(this, 1040, wxDefaultPosition, wxSize(300, 110));
    related_ = new wxListBox(this, 1018, wxDefaultPosition, wxSize(300, 130));
    message_ = new wxTextCtrl(this, 1019, "", wxDefaultPosition, wxSize(300, 48), wxTE_MULTILINE | wxTE_READONLY);
    grid->Add(new wxStaticText(this, wxID_ANY, Ui("検索語(&E)")), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(combo_, 1, wxEXPAND);
    grid->Add(new wxStaticText(this, wxID_ANY, Ui("検索語の意味(&M)")), 0);
    grid->Add(meanings_, 1, wxEXPAND);
    grid->Add(new wxStaticText(this, wxID_ANY, Ui("同義語、反意語など(&T)")), 0);
    grid->Add(related_, 1, wxEXPAND);
    grid->Add(new wxStaticText(this, wxID_ANY, Ui("意味の全文またはﾒｯｾｰｼﾞ(&F)")), 0);
    grid->Add(message_, 1, wxEXPAND);
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    auto* search = new wxButton(this, 1095, Ui("検索(&L)"));
    // Enter therefore starts a search instead of closing the dialog with OK.
    search->SetDefault();
    buttons->Add(search, 0, wxEXPAND | wxBOTTOM, 4);
    buttons->Add(new wxButton(this, wxID_OK, "OK"), 0, wxEXPAND | wxBOTTOM, 4);
    buttons->Add(new wxButton(this, wxID_CANCEL, Ui("ｷｬﾝｾﾙ")), 0, wxEXPAND | wxBOTTOM, 4);
    // Help 57670 lies outside the ids wx allows: the stock help id stands in for it.
    auto* help = new wxButton(this, wxID_HELP, Ui("ﾍﾙﾌﾟ(&H)"));
    buttons->Add(help, 0, wxEXPAND);
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(grid, 1, wxEXPAND | wxALL, 8);
    sizer->Add(buttons, 0, wxALL, 8);
    SetSizerAndFit(sizer);
    CentreOnParent();

    platform::BindHelpPage(*this, "dlg_thesaurus.htm", wxID_HELP);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSearch(); }, 1095);
    Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) {
        model_.ShowMeaning(meanings_->GetSelection());
        Sync();
    }, 1040);
    auto take = [this](wxCommandEvent&) {
        int index = related_->GetSelection();
        if (index == wxNOT_FOUND) return;
        // The combo text is read here, before Clear below wipes it along with the list. The list
        // is then rebuilt from KeptEntries, and the text is set last so that it survives.
        model_.TakeRelated(index, ComboText());
        combo_->Clear();
        for (const std::string& e : ThesaurusModel::KeptEntries()) combo_->Append(platform::ToWxText(e));
        combo_->SetValue(platform::ToWxText(model_.comboText));
        combo_->SetFocus();
    };
    Bind(wxEVT_LISTBOX, take, 1018);
    Bind(wxEVT_LISTBOX_DCLICK, take, 1018);
    // This handler does not call Skip, so the stock OK handling does not run and EndModal is
    // needed. Cancel has no handler here: wx closes the dialog and model_.Ok is not called.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        model_.Ok(ComboText());
        EndModal(wxID_OK);
    }, wxID_OK);
}

std::string CThesaurusDlg::ComboText() const {
    return platform::Utf8ToSjis(combo_->GetValue().ToStdString(wxConvUTF8));
}

int CThesaurusDlg::RunModal() {
    // When the data does not open, the window is never shown and the caller gets the same code as
    // for a user's cancel.
    if (!model_.Open(programFolder_)) {
        wxBell();
        platform::GetMessageUi().ShowMessageBox(ThesaurusMessage(kMsgThesaurusOpenFailed), "",
                                                platform::MessageIcon::Warning, platform::MessageButtons::Ok);
        return wxID_CANCEL;
    }
    for (const std::string& e : ThesaurusModel::KeptEntries()) combo_->Append(platform::ToWxText(e));
    Sync();
    return ShowModal();
}

void CThesaurusDlg::OnSearch() {
    model_.Search(ComboText());
    if (model_.beeped) wxBell();
    // The flag is cleared once it has rung, so a later search beeps only if the model sets it
    // again.
    model_.beeped = false;
    Sync();
}

// Rebuilds the controls from the model, overwriting what they held. The meanings are refilled
// before the selection is set, because Clear drops it and the index needs its row to exist. A
// negative selectedMeaning leaves no row selected. SetSelection sends no wxEVT_LISTBOX, so the
// meaning handler that calls Sync is not entered again.
void CThesaurusDlg::Sync() {
    combo_->SetValue(platform::ToWxText(model_.comboText));
    meanings_->Clear();
    for (const std::string& m : model_.meanings) meanings_->Append(platform::ToWxText(m));
    if (model_.selectedMeaning >= 0) meanings_->SetSelection(model_.selectedMeaning);
    related_->Clear();
    for (const std::string& r : model_.related) related_->Append(platform::ToWxText(r));
    message_->SetValue(platform::ToWxText(model_.message));
    if (model_.focusCombo) combo_->SetFocus(); else meanings_->SetFocus();
}

}  // namespace tq
