/*
 * Shows the beginning of a text read-only and asks whether to take the new mode, the current mode
 * or neither. The caller fills in the text, message and captions and calls DoModal, which copies
 * them into the controls on every run before showing the dialog. The buttons and the close box all
 * end in End, which records the answer DoModal returns.
 */
#include "tq/workspace/view/mode_preview_dlg.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "platform/wx/menu_edit.h"
#include "platform/wx/wx_text.h"
#include "tq/core/sjis_chars.h"
#include "tq/core/sjis_text.h"

namespace tq {

namespace {
constexpr const char* kMore = "\r\n\r\nMore...";
}

std::string CModePreviewDlg::PreviewText(const std::string& text) {
    if (text.size() <= kPreviewBytes) return text;
    // Walk the characters: a lead byte at byte 979 would leave half a character.
    size_t end = 0;
    while (end < kPreviewBytes) {
        const size_t width =
            IsSjisLeadByte(static_cast<unsigned char>(text[end])) && end + 1 < text.size() ? 2 : 1;
        // A two-byte character that starts at kPreviewBytes - 1 would end one byte past the limit,
        // so the cut falls before it and the kept part is one byte shorter.
        if (end + width > kPreviewBytes) break;
        end += width;
    }
    return text.substr(0, end) + kMore;
}

CModePreviewDlg::CModePreviewDlg(wxWindow* parent)
    : wxDialog(parent, IDD, wxString::FromUTF8("プレビュー"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      currentModeCaption(SjisText("現在モード")) {
    message_ = new wxStaticText(this, kIdMessage, wxEmptyString);
    preview_ = new platform::CMenuEdit(this, kIdPreview, wxTE_MULTILINE | wxTE_READONLY);
    preview_->SetBackgroundColour(*wxWHITE);
    preview_->SetMinSize(FromDIP(wxSize(420, 220)));
    newMode_ = new wxButton(this, kIdNewMode, wxString::FromUTF8("新しいモード"));
    newMode_->SetDefault();
    currentMode_ = new wxButton(this, kIdCurrentMode, wxString::FromUTF8("現在モード"));
    auto* cancel = new wxButton(this, kIdCancel, wxString::FromUTF8("キャンセル"));

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(newMode_, 0, wxRIGHT, 6);
    buttons->Add(currentMode_, 0, wxRIGHT, 6);
    buttons->Add(cancel);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(message_, 0, wxEXPAND | wxALL, 10);
    top->Add(preview_, 1, wxEXPAND | wxLEFT | wxRIGHT, 10);
    top->Add(buttons, 0, wxEXPAND | wxALL, 10);
    SetSizer(top);
    // Esc acts as a press of the cancel button and so takes the same path through End.
    SetEscapeId(kIdCancel);

    newMode_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { End(kAnswerNewMode, wxID_OK); });
    currentMode_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { End(kAnswerCurrentMode, wxID_OK); });
    cancel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { End(kAnswerCancel, wxID_CANCEL); });
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { End(kAnswerCancel, wxID_CANCEL); });
}

void CModePreviewDlg::OnInitDialog() {
    // A null text shows an empty preview.
    std::string shown = text ? PreviewText(text->str()) : std::string();
    preview_->ChangeValue(platform::ToWxText(shown));
    preview_->SetInsertionPoint(0);
    newMode_->SetLabel(platform::ToWxText(newModeCaption.str()));
    currentMode_->SetLabel(platform::ToWxText(currentModeCaption.str()));
    message_->SetLabel(platform::ToWxText(message.str()));
    // Wrap breaks the label's current text, so it must follow SetLabel. The size hints come after
    // it, once the message and captions have their final sizes.
    message_->Wrap(FromDIP(420));
    GetSizer()->SetSizeHints(this);
    Fit();
    CentreOnParent();
}

int CModePreviewDlg::DoModal() {
    OnInitDialog();
    ShowModal();
    // The return value of ShowModal cannot tell the two modes apart, since both end with wxID_OK;
    // answer can.
    return answer;
}

void CModePreviewDlg::End(int answerValue, int code) {
    // The answer is stored before the modal loop ends, as DoModal reads it right after. EndModal
    // is valid only for a dialog that is running modally, hence the test.
    answer = answerValue;
    if (IsModal()) EndModal(code);
}

}  // namespace tq
