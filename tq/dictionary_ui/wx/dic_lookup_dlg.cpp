/*
 * Looks words up in the dictionaries and shows the answer, moving text between the controls as wx
 * strings and the engines as Shift-JIS. LookUp is the centre: a word handed over by the view, a
 * command on the selected result text and a finished registration all end there, and the shown tab
 * picks the engine. The word list is read from the view's string in Open and written back in
 * OnClose, so that string must outlive the window.
 */
#include "tq/dictionary_ui/wx/dic_lookup_dlg.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "platform/codepage.h"
#include "platform/wx/help_book.h"
#include "platform/wx/menu_edit.h"
#include "platform/wx/wx_placed_window.h"
#include "platform/wx/wx_text.h"
#include "tq/core/app_settings.h"
#include "tq/core/error_codes.h"
#include "tq/core/message_display.h"
#include "tq/dictionary_ui/detail/sjis_literal.h"
#include "tq/dictionary_ui/dict_lookup_result.h"
#include "tq/dictionary_ui/registration_engines.h"
#include "tq/dictionary_ui/wx/detail/escape_closes.h"
#include "tq/dictionary_ui/wx/detail/wx_sjis.h"
#include "tq/dictionary_ui/wx/word_result_controls.h"

namespace tq {

namespace {

constexpr const char* kRectKey = "DVIEW";

using detail::FromSjis;
using detail::ToSjis;

// One look-up result object serves every Japanese look-up of the program.
DictLookupResult& JapaneseLookup() {
    // Built on the first Japanese look-up and shared from then on, which is why LookUp sets the
    // engine again before each use.
    static DictLookupResult result;
    return result;
}

void ShowEngineError(int32_t code) {
    int16_t severity = 0;
    const uint16_t id = ErrorCodeToMessage(code, &severity);
    ShowMessageBySeverity(id, severity);
}

}  // namespace

CDicLookupDlg::CDicLookupDlg(wxWindow* parent, int direction, std::string* viewWords, Hooks hooks)
    : wxDialog(parent, IDD, wxString::FromUTF8("辞書参照"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxMINIMIZE_BOX),
      viewWords_(viewWords),
      hooks_(std::move(hooks)) {
    tabs_.tab = direction ? 1 : 0;
    tabBar_ = new wxNotebook(this, kIdTab);
    // Both pages stay empty: the notebook serves as a tab strip, and the one set of controls below
    // it is shared by the two directions.
    auto* page = new wxPanel(tabBar_);
    tabBar_->AddPage(page, wxString::FromUTF8("英日"));
    tabBar_->AddPage(new wxPanel(tabBar_), wxString::FromUTF8("日英"));

    // The word row: label, combo and the four buttons, 40 dialog units wide so that
    // they grow with the font.
    // The field counts characters; the look-up cuts the bytes to the same limit.
    const WordResultControls controls = MakeWordResultControls(
        *this, kIdWord, static_cast<unsigned long>(kLookupWordBytes), 40,
        {{kIdLookUp, "参照(&R)"}, {kIdRegister, "登録(&W)"}, {kIdSettings, "辞書設定(&S)"}, {kIdHelp, "ヘルプ(&H)"}},
        kIdResult);
    word_ = controls.word;
    result_ = controls.result;
    result_->SetMenu({{kIdCopy, "ｺﾋﾟｰ(&C)"}, {kIdLookUpSelection, "参照(&R)"}, {kIdRegisterSelection, "登録(&W)"}},
                     [this](int id) {
                         // Copy depends on the selection through CopyEnabled; the other two
                         // commands are always offered.
                         long from = 0, to = 0;
                         result_->GetSelection(&from, &to);
                         return id != kIdCopy || CopyEnabled(from, to);
                     });

    auto* body = new wxBoxSizer(wxVERTICAL);
    body->Add(controls.row, 0, wxEXPAND | wxBOTTOM, 4);
    body->Add(controls.buttons, 0, wxALIGN_RIGHT | wxBOTTOM, 4);
    body->Add(result_, 1, wxEXPAND);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(tabBar_, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 4);
    top->Add(body, 1, wxEXPAND | wxALL, 6);
    SetSizerAndFit(top);
    // The fitted size becomes the smallest one, so resizing cannot squeeze the controls below
    // their layout.
    SetMinSize(GetSize());

    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { LookUp(); }, kIdLookUp);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Register(ToSjis(word_->GetValue())); }, kIdRegister);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (hooks_.openSettings) hooks_.openSettings(tabs_.tab);
        word_->SetFocus();
    }, kIdSettings);
    platform::BindHelpPage(*this, "dlg_lookup.htm", kIdHelp);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { result_->Copy(); }, kIdCopy);
    Bind(wxEVT_MENU, [this](wxCommandEvent& e) { OnSelectionCommand(e.GetId()); }, kIdLookUpSelection);
    Bind(wxEVT_MENU, [this](wxCommandEvent& e) { OnSelectionCommand(e.GetId()); }, kIdRegisterSelection);
    tabBar_->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, &CDicLookupDlg::OnTabChanged, this);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnClose(); }, wxID_CANCEL);
    // Escape closes the window as it closes every dialog.
    detail::BindEscapeToClose(*this, [this] { OnClose(); });
    // wxDialog's own close handling would merely hide a modeless dialog; OnClose also saves its
    // state and destroys it.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { OnClose(); });
}

// The hook sits in the destructor so that the view also hears of the end when the parent destroys
// the window without OnClose running.
CDicLookupDlg::~CDicLookupDlg() {
    if (hooks_.destroyed) hooks_.destroyed();
}

void CDicLookupDlg::Open(const wxFont* font) {
    platform::WxPlacedWindow placed(this);
    if (!TheSettings().LoadWindowRect(kRectKey, &placed)) CentreOnScreen();
    word_->Clear();
    words_ = viewWords_ ? WordsFromViewText(*viewWords_) : std::vector<std::string>{};
    ShowWords();
    if (font && font->IsOk()) result_->SetFont(*font);
    // ChangeSelection sends no page event, so OnTabChanged does not run and swap texts while the
    // window is opening.
    tabBar_->ChangeSelection(static_cast<size_t>(tabs_.tab));
    Show();
}

std::string CDicLookupDlg::word() const {
    return ToSjis(word_->GetValue());
}

std::string CDicLookupDlg::resultText() const {
    return ToSjis(result_->GetValue());
}

void CDicLookupDlg::FocusWord() {
    word_->SetFocus();
}

void CDicLookupDlg::ShowWords() {
    const wxString shown = word_->GetValue();
    // Clearing the combo box drops its text along with its items, so the typed word is saved
    // before and put back after.
    word_->Clear();
    for (const std::string& w : words_) word_->Append(FromSjis(w));
    word_->ChangeValue(shown);
}

void CDicLookupDlg::ShowResult(const std::string& sjis) {
    // The engines end lines with CR LF; the field breaks lines on LF alone.
    result_->ChangeValue(platform::ToWxText(sjis));
}

// The word passes through the field because LookUp takes its input from there, not from an
// argument.
void CDicLookupDlg::LookupWord(const std::string& sjis) {
    word_->ChangeValue(FromSjis(HandedOverWord(sjis)));
    LookUp();
}

// Works on a cut copy of the field's word in pending_. The list is updated whether or not the
// look-up reports an error. A negative message code shows the error and leaves the field and the
// previous result alone; otherwise the result is shown and the cut word goes back into the field,
// selected so that typing replaces it. A word with a character Shift-JIS lacks reaches the engine
// as an empty string.
void CDicLookupDlg::LookUp() {
    pending_ = CutSjis(ToSjis(word_->GetValue()), kLookupWordBytes);
    DicLookupOutcome outcome;
    if (tabs_.tab == 0) {
        outcome = LookUpEnglish(TheRegistrationEngines().englishToJapanese, pending_);
    } else {
        DictLookupResult& result = JapaneseLookup();
        result.SetEngine(TheRegistrationEngines().japaneseToEnglish);
        outcome = LookUpJapanese(result, pending_);
    }
    if (outcome.addedToList) {
        AddLookupWord(words_, pending_);
        ShowWords();
    }
    if (outcome.messageCode < 0) {
        ShowEngineError(outcome.messageCode);
    } else {
        ShowResult(outcome.text);
        word_->ChangeValue(FromSjis(pending_));
        word_->SelectAll();
    }
    pending_.clear();
}

// The argument goes to the registration hook, cut to 255 bytes, but the look-up that follows reads
// the word field again and overwrites pending_. Callers therefore pass the field's own text.
// Without a hook just the look-up runs.
void CDicLookupDlg::Register(const std::string& sjis) {
    pending_ = CutSjis(sjis, 255);
    registrationSlot_ = -1;
    if (hooks_.registerWord) hooks_.registerWord(tabs_.tab, pending_);
    // The look-up runs again so that what was registered shows.
    LookUp();
}

void CDicLookupDlg::OnSelectionCommand(int id) {
    long from = 0, to = 0;
    result_->GetSelection(&from, &to);
    const std::string word = SelectionWord(ToSjis(result_->GetValue().Mid(from, to - from)), id == kIdLookUpSelection);
    // With no usable word in the selection the field keeps its text, and the command then acts on
    // that.
    if (!word.empty()) {
        word_->ChangeValue(FromSjis(word));
        // The word joins the list here, before the look-up, so it stays there even if the look-up
        // fails.
        AddLookupWord(words_, word);
        ShowWords();
    }
    if (id == kIdRegisterSelection) {
        Register(ToSjis(word_->GetValue()));
    } else {
        LookUp();
    }
}

void CDicLookupDlg::OnTabChanged(wxBookCtrlEvent& event) {
    const int to = event.GetSelection() == 1 ? 1 : 0;
    std::string word = ToSjis(word_->GetValue());
    std::string result = resultText();
    // Switch takes both texts by reference, so what is shown next is whatever it left in them for
    // the new tab.
    tabs_.Switch(to, word, result);
    ShowResult(result);
    word_->ChangeValue(FromSjis(word));
    word_->SelectAll();
}

void CDicLookupDlg::OnClose() {
    platform::WxPlacedWindow placed(this);
    // The rectangle and the words are saved while the window still exists. Hide makes it vanish at
    // once, since Destroy may delete a dialog later.
    TheSettings().SaveWindowRect(kRectKey, &placed);
    if (viewWords_) *viewWords_ = WordsToViewText(words_);
    Hide();
    Destroy();
}

}  // namespace tq
