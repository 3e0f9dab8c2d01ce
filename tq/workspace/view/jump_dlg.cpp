/*
 * Asks for a whole number in a small modal dialog, with the number member carrying the value in
 * and out. DoModal writes it into the field, and OnOk stores the parsed text only when it is
 * valid, so a cancel leaves the number unchanged.
 */
#include "tq/workspace/view/jump_dlg.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include <charconv>

#include "platform/wx/help_book.h"
#include "tq/core/message_display.h"
#include "tq/core/sjis_text.h"

namespace tq {

// Outer spaces are ignored, so " 12 " gives 12, while "1 2" fails because parsing stops before the
// end. Blank text fails too, and *number is untouched on failure.
bool CJumpDlg::ParseNumber(const std::string& text, int32_t* number) {
    size_t start = text.find_first_not_of(' ');
    size_t end = text.find_last_not_of(' ');
    if (start == std::string::npos) return false;
    const char* first = text.data() + start;
    const char* last = text.data() + end + 1;
    // Sixty-four bits let 2147483648 parse and then fail the range test; still longer numbers fail
    // through ec.
    int64_t value = 0;
    auto [ptr, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || ptr != last || value < 0 || value > INT32_MAX) return false;
    *number = static_cast<int32_t>(value);
    return true;
}

CJumpDlg::CJumpDlg(wxWindow* parent) : wxDialog(parent, IDD, wxString::FromUTF8("ｼﾞｬﾝﾌﾟ")) {
    // The validator filters typed keys; ParseNumber still has to catch empty text and values out
    // of range.
    edit_ = new wxTextCtrl(this, kIdNumber, wxString(), wxDefaultPosition, wxSize(90, -1), 0,
                           wxTextValidator(wxFILTER_DIGITS));
    auto* ok = new wxButton(this, kIdOk, "OK");
    ok->SetDefault();
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(ok, 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, kIdCancel, wxString::FromUTF8("ｷｬﾝｾﾙ")));
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(edit_, 0, wxALIGN_CENTER | wxALL, 10);
    top->Add(buttons, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(top);
    SetEscapeId(kIdCancel);
    // The Edit menu's commands are told on the main window's page.
    platform::BindHelpKey(*this, "main_window.htm");
    // The buttons use ids 1 and 2, not wxID_OK and wxID_CANCEL, so wxDialog does not end the
    // dialog by itself and these handlers must.
    Bind(wxEVT_BUTTON, &CJumpDlg::OnOk, this, kIdOk);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_CANCEL); }, kIdCancel);
}

int CJumpDlg::DoModal() {
    edit_->ChangeValue(wxString::Format("%d", number));
    edit_->SelectAll();
    return ShowModal() == wxID_OK ? kIdOk : kIdCancel;
}

void CJumpDlg::OnOk(wxCommandEvent&) {
    int32_t value = 0;
    if (!ParseNumber(edit_->GetValue().utf8_string(), &value)) {
        ShowInfoText("%s", SjisText("0 から 2147483647 までの整数を入力してください。").GetString());
        edit_->SetFocus();
        return;
    }
    number = value;
    EndModal(wxID_OK);
}

}  // namespace tq
