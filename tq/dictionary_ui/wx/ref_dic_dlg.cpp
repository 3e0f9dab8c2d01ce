/*
 * Looks words up in a reference dictionary set and shows the joined results below a word box with
 * a history. Buttons and context menu lead to a search or to a step to the previous or next word,
 * and ShowResults then draws what the set's output holds. The window keeps its own history list,
 * which Open fills from the set and OnClose writes back. It is modeless and destroys itself on
 * closing, so it must be created with new.
 */
#include "tq/dictionary_ui/wx/ref_dic_dlg.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include "platform/codepage.h"
#include "platform/wx/help_book.h"
#include "platform/wx/menu_edit.h"
#include "platform/wx/wx_placed_window.h"
#include "platform/wx/wx_text.h"
#include "tq/core/app_settings.h"
#include "tq/core/message_display.h"
#include "tq/dictionary_ui/detail/sjis_literal.h"
#include "tq/dictionary_ui/ref_dic_window_model.h"
#include "tq/dictionary_ui/ref_dictionary_set.h"
#include "tq/dictionary_ui/wx/detail/escape_closes.h"
#include "tq/dictionary_ui/wx/detail/wx_sjis.h"
#include "tq/dictionary_ui/wx/word_result_controls.h"

namespace tq {

namespace {

constexpr const char* kRectKey = "ZUVIR";
constexpr const char* kHelpPage = "dlg_reference.htm";

using detail::FromSjis;
using detail::ToSjis;

}  // namespace

CRefDicDlg::CRefDicDlg(wxWindow* parent, CRefDictionarySet& set, std::function<void()> destroyed)
    : wxDialog(parent, IDD, wxString::FromUTF8("英和/和英辞典"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxMINIMIZE_BOX),
      set_(set),
      destroyed_(std::move(destroyed)) {
    const WordResultControls controls = MakeWordResultControls(
        *this, kIdWord, 100, 44,
        {{kIdSearch, "検索(&S)"}, {kIdPrevWord, "←前単語(&P)"}, {kIdNextWord, "次単語(&N) →"}, {kIdHelp, "ヘルプ(&H)"}},
        kIdResult);
    word_ = controls.word;
    result_ = controls.result;
    // Menu 148.
    result_->SetMenu({{kIdCopy, "ｺﾋﾟｰ(&C)"}, {kIdSearch, "検索(&S)"}, {kIdPrevWord, "前単語(&P)"},
                      {kIdNextWord, "次単語(&N)"}},
                     [this](int id) {
                         // Copy needs selected text; the other commands do not.
                         long from = 0, to = 0;
                         result_->GetSelection(&from, &to);
                         return id != kIdCopy || from != to;
                     });

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(controls.row, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 6);
    top->Add(controls.buttons, 0, wxALIGN_RIGHT | wxALL, 6);
    top->Add(result_, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 6);
    SetSizerAndFit(top);
    SetMinSize(GetSize());

    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSearch(); }, kIdSearch);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnPrevWord(); }, kIdPrevWord);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnNextWord(); }, kIdNextWord);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnSearch(); }, kIdSearch);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnPrevWord(); }, kIdPrevWord);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnNextWord(); }, kIdNextWord);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { result_->Copy(); }, kIdCopy);
    platform::BindHelpPage(*this, kHelpPage, kIdHelp);
    // Opening the list puts the typed word on top.
    word_->Bind(wxEVT_COMBOBOX_DROPDOWN, [this](wxCommandEvent& e) {
        AddToRefHistory(history_, ToSjis(word_->GetValue()));
        ShowHistory();
        e.Skip();
    });
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnClose(); }, wxID_CANCEL);
    // Escape closes the window as it closes every dialog.
    detail::BindEscapeToClose(*this, [this] { OnClose(); });
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { OnClose(); });
}

CRefDicDlg::~CRefDicDlg() {
    // The callback may be empty. It runs while the window is being destroyed, so it must not use
    // the dialog any more.
    if (destroyed_) destroyed_();
}

void CRefDicDlg::Open(const wxFont* font) {
    platform::WxPlacedWindow placed(this);
    if (!TheSettings().LoadWindowRect(kRectKey, &placed)) CentreOnScreen();
    history_.clear();
    RefDicWordHistory& words = set_.history();
    // The set counts its words from 1, oldest first. Each one goes on top here, so A, B, C ends as
    // C, B, A with the newest first.
    for (int n = 1; n <= words.GetCount(); ++n) AddToRefHistory(history_, words.GetWord(n));
    ShowHistory();
    if (!history_.empty()) {
        word_->ChangeValue(FromSjis(history_.front()));
        word_->SelectAll();
    }
    if (font && font->IsOk()) result_->SetFont(*font);
    // Shows the results the set still holds from an earlier search, if there are any.
    ShowResults();
    Show();
}

std::string CRefDicDlg::word() const { return ToSjis(word_->GetValue()); }

std::string CRefDicDlg::resultText() const { return ToSjis(result_->GetValue()); }

void CRefDicDlg::ShowHistory() {
    // Clear empties the text field of the box together with its list, so the text is kept aside
    // and put back.
    const wxString shown = word_->GetValue();
    word_->Clear();
    for (const std::string& w : history_) word_->Append(FromSjis(w));
    word_->ChangeValue(shown);
}

void CRefDicDlg::SearchWord(const std::string& sjis) {
    if (sjis.empty()) return;
    word_->ChangeValue(FromSjis(sjis));
    OnSearch();
}

void CRefDicDlg::ShowMessageText(const std::string& sjis, bool beep) {
    result_->ChangeValue(platform::ToWxText(sjis));
    if (beep) wxBell();
}

void CRefDicDlg::OnSearch() {
    long from = 0, to = 0;
    result_->GetSelection(&from, &to);
    const bool focused = wxWindow::FindFocus() == result_;
    // The selection is a half-open range: 3 to 7 takes the four characters 3, 4, 5 and 6.
    const std::string selection = from != to ? ToSjis(result_->GetValue().Mid(from, to - from)) : std::string();
    const std::string boxText = ToSjis(word_->GetValue());
    // RefSearchWord settles the word from the box, the selected result text and the focus; the box
    // then shows its choice.
    const std::string word = RefSearchWord(boxText, selection, focused);
    if (word != boxText) word_->ChangeValue(FromSjis(word));
    if (!word.empty()) {
        AddToRefHistory(history_, word);
        ShowHistory();
    }
    // An empty word gets no place in the history but is still passed on, so the outcome decides
    // what is shown for it.
    const RefSearchOutcome outcome = RunRefSearch(set_, word);
    word_->ChangeValue(FromSjis(word));
    // With the whole word selected, typing replaces it.
    word_->SelectAll();
    if (!outcome.showResults) {
        ShowMessageText(outcome.message, outcome.beep);
        return;
    }
    ShowResults();
}

void CRefDicDlg::OnPrevWord() {
    // A negative return leaves the shown text as it is.
    if (set_.PrevWord() >= 0) ShowResults();
}

void CRefDicDlg::OnNextWord() {
    if (set_.NextWord() >= 0) ShowResults();
}

void CRefDicDlg::ShowResults() {
    std::string text;
    // With fewer than three output entries the text on show stays.
    if (set_.output().GetCount() < 3) return;
    const bool whole = JoinRefResults(set_.output(), text);
    result_->ChangeValue(platform::ToWxText(text));
    // Whatever was joined is already on show when the message about the full buffer appears.
    if (!whole) ShowInfoText(RefDicMessage(kMsgRefBufferFull));
}

void CRefDicDlg::OnClose() {
    platform::WxPlacedWindow placed(this);
    TheSettings().SaveWindowRect(kRectKey, &placed);
    RefDicWordHistory& words = set_.history();
    // Cleared first, so the set ends with this window's list alone rather than with both.
    words.Clear();
    // Oldest first, as Open puts them back on top one by one.
    for (auto w = history_.rbegin(); w != history_.rend(); ++w) words.AddWord(*w);
    Hide();
    // Destroy deletes a top-level window later, once pending events are handled, so this handler
    // can still return normally; Hide takes the window off the screen at once.
    Destroy();
}

}  // namespace tq
