/*
 * Lets the user choose what to print, the sentence range, the margins and the font, and hands the
 * choice back in the dialog's public fields. The caller fills the input fields after construction
 * and calls DoModal, which moves them into the controls before the window shows. While it is open,
 * the handlers keep the two radio groups and the two range edits in step, with the rules taken
 * from CPrintSelectModel. OnOK reads the controls back and closes only when the margins fit the
 * paper. The print data is the caller's own object, so a printer set-up reaches it at once.
 */
#include "tq/workspace/print/print_select_dlg.h"

#include <wx/button.h>
#include <wx/cmndata.h>
#include <wx/paper.h>
#include <wx/printdlg.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include "platform/codepage.h"
#include "platform/wx/help_book.h"
#include "platform/wx/wx_text.h"
#include "tq/core/message_display.h"
#include "tq/core/settings_host.h"
#include "tq/document/editor/wx/settings_font_dialog.h"
#include "tq/workspace/print/output_messages.h"

namespace tq {

namespace {

wxString U(const char* utf8) {
    return wxString::FromUTF8(utf8);
}

// These ids differ from wxID_OK and wxID_CANCEL, so wx's stock handling of those two does not
// close the dialog. The constructor binds both buttons itself, and DoModal's result comes from
// EndModal.
constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;
// Ten digits are enough for the largest int, 2147483647; a larger ten-digit number reads as 0 in
// ReadNumber.
constexpr int kRangeDigits = 10;
// Bounds the spin controls only; whether the margins fit the paper is decided in OnOK.
constexpr int kMarginMax = 9999;

}  // namespace

wxSize PaperSizeMm(const wxPrintData& data) {
    // A4 upright stands when neither the paper database nor the print data gives a size.
    wxSize size(210, 297);
    if (const wxPrintPaperType* paper = wxThePrintPaperDatabase->FindPaperType(data.GetPaperId())) {
        size = paper->GetSizeMM();
    } else if (data.GetPaperSize().x > 0) {
        size = data.GetPaperSize();
    }
    // The size so far is that of the upright sheet, so 210 x 297 becomes 297 x 210 here.
    // CheckMargins relies on this to measure left and right against the side that really lies
    // across.
    if (data.GetOrientation() == wxLANDSCAPE) size = wxSize(size.y, size.x);
    return size;
}

// Only creates, arranges and binds the controls. Their values wait for OnInitDialog, because the
// caller sets the public fields after this constructor has run.
CPrintSelectDlg::CPrintSelectDlg(wxWindow* parent, wxPrintData& printData, SettingsHost& profile, int direction)
    : wxDialog(parent, IDD, U("印刷選択")), printData_(printData), profile_(profile), direction_(direction) {
    auto* what = new wxStaticBoxSizer(wxVERTICAL, this, U("印刷内容"));
    auto* kinds = new wxBoxSizer(wxVERTICAL);
    kinds->Add(new wxRadioButton(what->GetStaticBox(), kIdcSourceOnly, U("原文のみ(&O)"), wxDefaultPosition,
                                 wxDefaultSize, wxRB_GROUP));
    kinds->Add(new wxRadioButton(what->GetStaticBox(), kIdcTranslationOnly, U("訳文のみ(&D)")), 0, wxTOP, 4);
    kinds->Add(new wxRadioButton(what->GetStaticBox(), kIdcJapaneseOutputOnly, U("日訳文のみ(&J)")), 0, wxTOP, 4);
    kinds->Add(new wxRadioButton(what->GetStaticBox(), kIdcBilingual, U("対訳(&T)")), 0, wxTOP, 4);
    // Belongs to the first radio group but is hidden and disabled, and SelectedKindButton does not
    // ask it.
    auto* edit = new wxRadioButton(what->GetStaticBox(), kIdcEditKind, U("編集"));
    kinds->Add(edit);
    edit->Hide();
    edit->Disable();
    auto* columns = new wxBoxSizer(wxVERTICAL);
    // wxRB_GROUP starts a second group here, so wx does not clear a side when a column is picked;
    // OnKindButton ties the two groups together.
    columns->Add(new wxRadioButton(what->GetStaticBox(), kIdcColumnsJE, U("日英(&1)"), wxDefaultPosition,
                                   wxDefaultSize, wxRB_GROUP));
    columns->Add(new wxRadioButton(what->GetStaticBox(), kIdcColumnsEJ, U("英日(&2)")), 0, wxTOP, 4);
    columns->Add(new wxRadioButton(what->GetStaticBox(), kIdcColumnsJEJ, U("日英日(&3)")), 0, wxTOP, 4);
    auto* whatRow = new wxBoxSizer(wxHORIZONTAL);
    whatRow->Add(kinds, 0, wxALL, 4);
    whatRow->Add(columns, 0, wxALL | wxALIGN_BOTTOM, 4);
    what->Add(whatRow);

    auto* range = new wxStaticBoxSizer(wxVERTICAL, this, U("印刷範囲"));
    wxWindow* rangeBox = range->GetStaticBox();
    range->Add(new wxRadioButton(rangeBox, kIdcRangeAll, U("全ての文(&A)"), wxDefaultPosition, wxDefaultSize,
                                 wxRB_GROUP), 0, wxALL, 4);
    range->Add(new wxRadioButton(rangeBox, kIdcRangeNumbers, U("対訳文番号指定(&S)")), 0, wxALL, 4);
    auto* numbers = new wxFlexGridSizer(2, 4, 6);
    // The validator lets only digits be typed. An empty edit is still possible and reads as 0,
    // which the clamping raises to 1.
    firstEdit_ = new wxTextCtrl(rangeBox, kIdcFirstSentence, wxString(), wxDefaultPosition, wxSize(90, -1), 0,
                                wxTextValidator(wxFILTER_DIGITS));
    lastEdit_ = new wxTextCtrl(rangeBox, kIdcLastSentence, wxString(), wxDefaultPosition, wxSize(90, -1), 0,
                               wxTextValidator(wxFILTER_DIGITS));
    numbers->Add(new wxStaticText(rangeBox, wxID_ANY, U("開始対訳文番号")), 0, wxALIGN_CENTER_VERTICAL);
    numbers->Add(firstEdit_);
    numbers->Add(new wxStaticText(rangeBox, wxID_ANY, U("終了対訳文番号")), 0, wxALIGN_CENTER_VERTICAL);
    numbers->Add(lastEdit_);
    range->Add(numbers, 0, wxALL, 4);

    auto* margin = new wxStaticBoxSizer(wxVERTICAL, this, U("余白(mm)"));
    wxWindow* marginBox = margin->GetStaticBox();
    // The lower limit of 0 keeps negative margins out, so the sums in CheckMargins cannot be
    // lowered by one side.
    auto spin = [&](int id) {
        auto* s = new wxSpinCtrl(marginBox, id, wxString(), wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 0,
                                 kMarginMax, 10);
        return s;
    };
    // Creation order sets the tab order: top, bottom, left, right, as the grid shows them.
    top_ = spin(kIdcMarginTop);
    bottom_ = spin(kIdcMarginBottom);
    left_ = spin(kIdcMarginLeft);
    right_ = spin(kIdcMarginRight);
    auto* grid = new wxFlexGridSizer(4, 4, 6);
    grid->Add(new wxStaticText(marginBox, wxID_ANY, U("上")), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(top_);
    grid->Add(new wxStaticText(marginBox, wxID_ANY, U("下")), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(bottom_);
    grid->Add(new wxStaticText(marginBox, wxID_ANY, U("左")), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(left_);
    grid->Add(new wxStaticText(marginBox, wxID_ANY, U("右")), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(right_);
    margin->Add(grid, 0, wxALL, 4);

    auto* printer = new wxStaticBoxSizer(wxVERTICAL, this, U("プリンタ"));
    printerName_ = new wxStaticText(printer->GetStaticBox(), kIdcPrinterName, wxString());
    paperSize_ = new wxStaticText(printer->GetStaticBox(), kIdcPaperSize, U("用紙ｻｲｽﾞ："));
    printer->Add(printerName_, 0, wxALL, 4);
    printer->Add(paperSize_, 0, wxALL, 4);
    auto* printerButtons = new wxBoxSizer(wxHORIZONTAL);
    printerButtons->Add(new wxButton(printer->GetStaticBox(), kIdcPrintFont, U("ﾌｫﾝﾄ(&F)")), 0, wxRIGHT, 6);
    printerButtons->Add(new wxButton(printer->GetStaticBox(), kIdcPrinterSetup, U("ﾌﾟﾘﾝﾀ設定(&P)")));
    printer->Add(printerButtons, 0, wxALL, 4);

    auto* ok = new wxButton(this, kIdOk, "OK");
    // Enter presses OK even while a range edit has the focus, which is why OnOK clamps the range
    // again.
    ok->SetDefault();
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(ok, 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, kIdCancel, U("ｷｬﾝｾﾙ")));

    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(what, 0, wxEXPAND | wxBOTTOM, 8);
    left->Add(range, 0, wxEXPAND);
    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(margin, 0, wxEXPAND | wxBOTTOM, 8);
    right->Add(printer, 0, wxEXPAND);
    auto* body = new wxBoxSizer(wxHORIZONTAL);
    body->Add(left, 0, wxALL, 8);
    body->Add(right, 0, wxTOP | wxRIGHT | wxBOTTOM, 8);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(body);
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 8);
    SetSizer(top);

    // Escape acts as the Cancel button; the id must be named because it is not wxID_CANCEL.
    SetEscapeId(kIdCancel);
    // The button events rise from the static box to the dialog, so they can be bound here by id.
    // Each lambda copies its id, since the loop variable changes.
    for (int id : {kIdcSourceOnly, kIdcTranslationOnly, kIdcJapaneseOutputOnly, kIdcEditKind, kIdcBilingual,
                   kIdcColumnsJE, kIdcColumnsEJ, kIdcColumnsJEJ})
        Bind(wxEVT_RADIOBUTTON, [this, id](wxCommandEvent&) { OnKindButton(id); }, id);
    Bind(wxEVT_TEXT, &CPrintSelectDlg::OnRangeEdit, this, kIdcFirstSentence);
    Bind(wxEVT_TEXT, &CPrintSelectDlg::OnRangeEdit, this, kIdcLastSentence);
    // Focus events do not rise to the parent, so they are bound on the edit itself. Skip lets the
    // native control finish its own focus handling.
    firstEdit_->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
        OnRangeFocusLost(kIdcFirstSentence);
        e.Skip();
    });
    lastEdit_->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
        OnRangeFocusLost(kIdcLastSentence);
        e.Skip();
    });
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnFont(); }, kIdcPrintFont);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnPrinterSetup(); }, kIdcPrinterSetup);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, kIdOk);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_CANCEL); }, kIdCancel);
    // Printing is told on the main window's page, with the File menu.
    platform::BindHelpKey(*this, "main_window.htm");
}

// The controls are filled on every call, so fields set by the caller just before it are the ones
// shown.
int CPrintSelectDlg::DoModal() {
    OnInitDialog();
    return ShowModal();
}

void CPrintSelectDlg::OnInitDialog() {
    // Direction 2 is the one with three columns, and only there do the column buttons and the
    // separate button for kind 12 have a meaning. In the other directions they are hidden and
    // PrintKindFor ignores the column choice.
    const bool jej = direction_ == 2;
    for (int id : {kIdcColumnsJE, kIdcColumnsEJ, kIdcColumnsJEJ, kIdcJapaneseOutputOnly}) FindWindow(id)->Show(jej);
    if (jej) FindWindow(kIdcTranslationOnly)->SetLabel(U("英訳文のみ(&D)"));
    const PrintMargins read = CPrintSelectModel::ReadMargins(profile_);
    // The profile's font replaces whatever printFont held; viewFont, set by the caller, steps in
    // when the profile has no complete one.
    printFont = CPrintSelectModel::ReadFont(profile_, viewFont);
    top_->SetValue(read.top);
    bottom_->SetValue(read.bottom);
    left_->SetValue(read.left);
    right_->SetValue(read.right);
    // The range edits take their values without counting as typing.
    firstEdit_->ChangeValue(wxString::Format("%d", first));
    lastEdit_->ChangeValue(wxString::Format("%d", last));
    // Setting a radio button from code sends no event, so OnKindButton does not run for the
    // choices made here.
    static_cast<wxRadioButton*>(FindWindow(rangeChoice == 0 ? kIdcRangeAll : kIdcRangeNumbers))->SetValue(true);
    ShowPrinter();
    if (preview) SetTitle(U("印刷ﾌﾟﾚﾋﾞｭｰ選択"));
    firstEdit_->SetMaxLength(kRangeDigits);
    lastEdit_->SetMaxLength(kRangeDigits);
    static_cast<wxRadioButton*>(FindWindow(kIdcBilingual))->SetValue(true);
    if (jej) static_cast<wxRadioButton*>(FindWindow(kIdcColumnsJEJ))->SetValue(true);
    // Comes after the hiding and the new label and title, so that hidden buttons take no room and
    // the longer label fits.
    GetSizer()->Fit(this);
    Layout();
}

// Runs for the user's clicks only. A click on a column implies the bilingual choice, since columns
// mean nothing for one side alone.
void CPrintSelectDlg::OnKindButton(int id) {
    // The sides and the columns are two groups that answer each other.
    if (id == kIdcColumnsJE || id == kIdcColumnsEJ || id == kIdcColumnsJEJ) {
        static_cast<wxRadioButton*>(FindWindow(kIdcBilingual))->SetValue(true);
        return;
    }
    if (id == kIdcBilingual) {
        // A column already chosen is kept; without one the three columns are taken.
        if (ColumnChoice() < 0) static_cast<wxRadioButton*>(FindWindow(kIdcColumnsJEJ))->SetValue(true);
        return;
    }
    for (int column : {kIdcColumnsJE, kIdcColumnsEJ, kIdcColumnsJEJ})
        static_cast<wxRadioButton*>(FindWindow(column))->SetValue(false);
}

// Typing a number selects the range by numbers. OnRangeFocusLost and OnOK write with ChangeValue,
// which sends no text event, so a corrected number does not switch the choice away from all
// sentences.
void CPrintSelectDlg::OnRangeEdit(wxCommandEvent&) {
    static_cast<wxRadioButton*>(FindWindow(kIdcRangeNumbers))->SetValue(true);
    rangeChoice = 1;
}

// Empty text, text that is no number and values above the int range all give 0, which the clamping
// then treats as too small.
int CPrintSelectDlg::ReadNumber(wxTextCtrl* edit) const {
    unsigned long value = 0;
    if (!edit->GetValue().ToULong(&value) || value > 0x7FFFFFFF) return 0;
    return static_cast<int>(value);
}

// Corrects only the edit that was left, measured against the other as it stands. With 20
// sentences, a first of 5 and a last of 3, leaving the last edit makes it 5; leaving the first
// edit instead makes that one 3.
void CPrintSelectDlg::OnRangeFocusLost(int id) {
    const int firstValue = ReadNumber(firstEdit_);
    const int lastValue = ReadNumber(lastEdit_);
    if (id == kIdcLastSentence) {
        const int clamped = CPrintSelectModel::ClampLast(lastValue, sentenceCount, firstValue);
        lastEdit_->ChangeValue(wxString::Format("%d", clamped));
    } else {
        const int clamped = CPrintSelectModel::ClampFirst(firstValue, sentenceCount, lastValue);
        firstEdit_->ChangeValue(wxString::Format("%d", clamped));
    }
}

// Cancel in the font dialog leaves printFont alone. The chosen font reaches the profile only
// through OnOK.
void CPrintSelectDlg::OnFont() {
    LogFont chosen;
    if (!RunSettingsFontDialog(this, printFont, &chosen)) return;
    chosen.height = CPrintSelectModel::CapFontHeight(chosen.height);
    printFont = chosen;
}

// The set-up dialog works on a copy, which is taken over only on its OK. The result goes straight
// into the caller's print data and stays there even if this dialog is then cancelled.
void CPrintSelectDlg::OnPrinterSetup() {
    wxPageSetupDialogData setup(printData_);
    wxPageSetupDialog dialog(this, &setup);
    if (dialog.ShowModal() == wxID_OK) printData_ = dialog.GetPageSetupDialogData().GetPrintData();
    ShowPrinter();
}

// Must run again after each change of printer or paper. An empty printer name leaves the label as
// it was.
void CPrintSelectDlg::ShowPrinter() {
    const wxSize paper = PaperSizeMm(printData_);
    paperSize_->SetLabel(U("用紙ｻｲｽﾞ:") + wxString::Format("%d * %d", paper.x, paper.y));
    if (!printData_.GetPrinterName().empty()) printerName_->SetLabel(printData_.GetPrinterName());
}

int CPrintSelectDlg::SelectedKindButton() const {
    for (int id : {kIdcSourceOnly, kIdcTranslationOnly, kIdcJapaneseOutputOnly, kIdcBilingual})
        if (static_cast<wxRadioButton*>(FindWindow(id))->GetValue()) return id;
    // 0 matches no case in PrintKindFor, so the current print kind stays.
    return 0;
}

// The positions carry meaning: PrintKindFor takes 0 and 1 for the two-column orders and anything
// else for three columns, so the order of this list must not change alone.
int CPrintSelectDlg::ColumnChoice() const {
    const int ids[] = {kIdcColumnsJE, kIdcColumnsEJ, kIdcColumnsJEJ};
    for (int i = 0; i < 3; ++i)
        if (static_cast<wxRadioButton*>(FindWindow(ids[i]))->GetValue()) return i;
    return -1;
}

void CPrintSelectDlg::OnOK() {
    if (!Validate() || !TransferDataFromWindow()) return;
    // Without a column choice, -1 is raised to 0. printKind goes in as the fallback and comes out
    // as the result.
    printKind = CPrintSelectModel::PrintKindFor(SelectedKindButton(), direction_, std::max(ColumnChoice(), 0), printKind);
    rangeChoice = static_cast<wxRadioButton*>(FindWindow(kIdcRangeNumbers))->GetValue() ? 1 : 0;
    // The range as typed is clamped here too: Enter gives OK without leaving the edit.
    last = CPrintSelectModel::ClampLast(ReadNumber(lastEdit_), sentenceCount, 1);
    // The last number is settled first, against 1 and the count only, and then limits the first.
    // With 20 sentences, 50 to 30 becomes 20 to 20.
    first = CPrintSelectModel::ClampFirst(ReadNumber(firstEdit_), sentenceCount, last);
    // The edits show the corrected range in case the margin check keeps the dialog open.
    firstEdit_->ChangeValue(wxString::Format("%d", first));
    lastEdit_->ChangeValue(wxString::Format("%d", last));
    // The order follows the struct: top, bottom, left, right. All four are ints, so a swap would
    // compile unnoticed.
    PrintMargins chosen{top_->GetValue(), bottom_->GetValue(), left_->GetValue(), right_->GetValue()};
    CPrintSelectModel::WriteProfile(profile_, chosen, printFont);
    const wxSize paper = PaperSizeMm(printData_);
    // A nonzero result is the id of the margin control to correct; it gets the focus and the
    // dialog stays open.
    if (const int field = CPrintSelectModel::CheckMargins(chosen, paper.x, paper.y)) {
        FindWindow(field)->SetFocus();
        EnsureOutputMessageTexts();
        ShowMessageId(kMsgMarginsTooWide);
        return;
    }
    margins = chosen;
    EndModal(wxID_OK);
}

}  // namespace tq
