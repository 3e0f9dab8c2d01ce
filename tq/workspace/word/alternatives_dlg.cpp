/*
 * Shows a modal list under a word and hands back the row the user settled on. The constructor
 * fills the list box from the model's rows, sizes it to the widest text, sets the check boxes and
 * places the window. Enter and a double click go through Accept, which has the model fill result_,
 * while Escape and closing reset it. List positions equal indexes into model_.rows(), so the rows
 * must be appended in order and the list box must stay unsorted.
 */
#include "tq/workspace/word/alternatives_dlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/display.h>
#include <wx/listbox.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/utils.h>

#include <algorithm>

#include "platform/wx/help_book.h"
#include "platform/wx/wx_text.h"
#include "tq/core/app_settings.h"

namespace tq {

namespace {

constexpr int kVisibleRows = 10;

wxString Ui(const std::string& sjis) {
    return platform::ToWxText(sjis);
}

// The width a window's caption takes for its title, in the bold face window managers
// give titles, with the close box (a square of the caption's height) and the margins.
int CaptionWidth(const wxWindow& window, const wxString& title) {
    const wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).Bold();
    int width = 0, height = 0;
    // The bold font is passed in because the call would otherwise measure in the window's own
    // font.
    window.GetTextExtent(title, &width, &height, nullptr, nullptr, &font);
    // A title 60 wide and 16 high needs 60 + 2 * (16 + 12) + 24 = 140.
    return width + 2 * (height + 12) + 24;
}

}  // namespace

CTranslationChoiceDlg::CTranslationChoiceDlg(wxWindow* parent, const ChoiceDialogInput& input,
                                             const DictListArray& dictionaries, const wxFont& listFont)
    : wxDialog(parent, kChoiceDialogId, Ui(input.title.str()), wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX),
      model_(input, dictionaries) {
    const int rows = static_cast<int>(model_.rows().size());
    // The scroll bar style and the extra width below use the same test on the row count, so the
    // two must change together.
    list_ = new wxListBox(this, kChoiceListId, wxDefaultPosition, wxDefaultSize, 0, nullptr,
                          wxLB_SINGLE | (rows > kVisibleRows ? wxLB_ALWAYS_SB : 0));
    // The font has to be set before measuring, because GetTextExtent and GetCharHeight answer for
    // the list's current font.
    if (listFont.IsOk()) list_->SetFont(listFont);
    int widest = 0;
    for (const ChoiceRow& row : model_.rows()) {
        const wxString text = Ui(row.text);
        list_->Append(text);
        widest = std::max(widest, list_->GetTextExtent(text).x + 4);
    }
    // The width that "((訳語変更))" takes counts in stage 0 whether or not it is shown.
    if (input.stage == 0) widest = std::max(widest, list_->GetTextExtent(platform::Utf8ToWxText("((訳語変更))")).x + 4);
    int width = widest + 8 + (rows > kVisibleRows ? wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, list_) : 0);
    const int rowHeight = list_->GetCharHeight() + 4;
    // With a rowHeight of 20, three rows give 66, twenty-five rows stop at 206, and an empty list
    // still gets one row's height, 26.
    const int height = rowHeight * std::clamp(rows, 1, kVisibleRows) + 6;
    list_->SetMinSize(wxSize(width, height));

    learn_ = new wxCheckBox(this, kChoiceLearnId, platform::Utf8ToWxText("学習"));
    retranslate_ = new wxCheckBox(this, kChoiceRetranslateId, platform::Utf8ToWxText("英日再翻訳"));
    auto* reference = new wxButton(this, kChoiceReferenceId, platform::Utf8ToWxText("英和"),
                                   wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    reference->Hide();  // part of the dialog, never offered
    auto* help = new wxButton(this, kChoiceHelpId, "?", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(learn_, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 4);
    buttons->Add(retranslate_, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    buttons->AddStretchSpacer();
    buttons->Add(reference, 0, wxALIGN_CENTER_VERTICAL);
    buttons->Add(help, 0, wxALIGN_CENTER_VERTICAL);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(list_, 1, wxEXPAND);
    sizer->Add(buttons, 0, wxEXPAND | wxTOP | wxBOTTOM, 2);
    SetSizerAndFit(sizer);

    // The tick needs both the caller's initial state and the usable flag, so a disabled box does
    // not start ticked.
    learn_->SetValue(input.learn != 0 && model_.LearnEnabled());
    learn_->Enable(model_.LearnEnabled());
    retranslate_->Show(model_.RetranslateShown());
    retranslate_->SetValue(model_.RetranslateChecked());
    retranslate_->Enable(model_.RetranslateEnabled());
    // Enter can accept at once because a row is already selected. SetSelection sends no
    // wxEVT_LISTBOX, so the box states set above stand until the user picks a row.
    if (rows > 0) list_->SetSelection(0);
    // The retranslate box may have been hidden since the first fit, so the layout and size are
    // worked out again.
    Layout();
    Fit();
    // The caption shows the whole word: no narrower than its title and close box.
    if (const int wide = CaptionWidth(*this, GetTitle()); GetSize().x < wide) {
        SetSize(wide, GetSize().y);
        Layout();
    }

    list_->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) {
        // For a locked sentence the box is already disabled and stays so; otherwise it follows the
        // row, on for candidates and off for special rows.
        if (model_.RetranslateEnabled()) retranslate_->Enable(model_.RetranslateEnabledFor(list_->GetSelection()));
    });
    list_->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) {
        if (Accept()) EndModal(wxID_OK);
    });
    platform::BindHelpPage(*this, "dlg_translation_choice.htm", kChoiceHelpId);
    // The hook sees keys before the focused control does, so Enter accepts even with the focus on
    // a check box or button. Keys not handled here must be skipped, or the controls would not get
    // them.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_RETURN || event.GetKeyCode() == WXK_NUMPAD_ENTER) {
            if (Accept()) EndModal(wxID_OK);
            return;
        }
        if (event.GetKeyCode() == WXK_ESCAPE) {
            // A default result carries kChoiceCancelled, the code RunTranslationChoiceDialog
            // tests.
            result_ = ChoiceDialogResult{};
            EndModal(wxID_CANCEL);
            return;
        }
        event.Skip();
    });
    // The dialog is a local of RunTranslationChoiceDialog, so closing only ends the modal loop and
    // leaves destruction to that scope.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) {
        result_ = ChoiceDialogResult{};
        EndModal(wxID_CANCEL);
    });
    // Placing comes last because it needs the final size.
    Place(parent, input);
}

bool CTranslationChoiceDlg::Accept() {
    // With nothing selected GetSelection gives wxNOT_FOUND, which is negative and refused by the
    // model; result_ then keeps its value.
    if (!model_.Accept(list_->GetSelection(), learn_->GetValue(), retranslate_->GetValue(), &result_)) {
        wxBell();
        list_->SetFocus();
        return false;
    }
    return true;
}

void CTranslationChoiceDlg::Place(wxWindow* parent, const ChoiceDialogInput& input) {
    const int displayIndex = wxDisplay::GetFromWindow(parent ? parent : this);
    // A window that lies on no display falls back to display 0.
    const wxRect work = wxDisplay(displayIndex == wxNOT_FOUND ? 0u : static_cast<unsigned>(displayIndex)).GetClientArea();
    const wxSize size = GetSize();
    if (!parent) {
        CentreOnScreen();
        return;
    }
    wxPoint at = parent->ClientToScreen(wxPoint(input.x, input.y + 2));
    // Inside the work area, one pixel off its edge.
    if (at.x + size.x >= work.GetRight()) at.x = work.GetRight() - size.x - 1;
    // In a work area whose GetBottom is 1039, a dialog 200 high wanted at 900 would reach 1100, so
    // it moves up to 838.
    if (at.y + size.y >= work.GetBottom()) at.y = work.GetBottom() - size.y - 1;
    // The left and top limits are applied last, so a dialog larger than the work area keeps its
    // top left corner visible.
    at.x = std::max(at.x, work.GetLeft());
    at.y = std::max(at.y, work.GetTop());
    Move(at);
}

// Blocks until the modal loop ends and then overwrites *result, which must not be null. If OK
// arrives while the result still says cancelled, Accept reads the controls; should that fail too,
// the caller gets false and a default result.
bool RunTranslationChoiceDialog(wxWindow* parent, const ChoiceDialogInput& input,
                                const wxFont& listFont, ChoiceDialogResult* result) {
    // Any stage other than 0, the default -1 included, takes list 1.
    const DictListArray& dictionaries = TheSettings().UsedList(input.stage == 0 ? 0 : 1);
    CTranslationChoiceDlg dialog(parent, input, dictionaries, listFont);
    // OK may also come from outside the dialog's own handlers (the default button of
    // the window manager): the rows and boxes are read as they stand then.
    const bool accepted = dialog.ShowModal() == wxID_OK &&
                          (dialog.result().code != kChoiceCancelled || dialog.Accept());
    *result = accepted ? dialog.result() : ChoiceDialogResult{};
    return accepted;
}

}  // namespace tq
