/*
 * Runs the dialog that registers words in a user dictionary, for one direction at a time. The
 * constructor builds the controls, and SetUp then makes the command object and the detail pages
 * for the current direction, so it has to run before the handlers have anything to work on. All
 * state passes through model_: ReadControls copies the controls into it, commands and pages change
 * it, and ShowModel writes it back. A 100 ms timer calls RefreshState, which reacts to a newly
 * selected list row, enables the buttons and rewrites the content box. model_.editMode decides who
 * owns that box: while it is off the forms generate the text, and while it is on the typed line is
 * the entry.
 */
#include "tq/dictionary_ui/wx/dic_reg_dlg.h"

#include <wx/button.h>
#include <algorithm>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "platform/codepage.h"
#include "platform/wx/help_book.h"
#include "tq/core/app_settings.h"
#include "tq/core/dialog_text_utils.h"
#include "tq/core/dialog_window_utils.h"
#include "tq/core/message_display.h"
#include "tq/dictionary/entry_syntax.h"
#include "tq/dictionary_ui/case_feature_page.h"
#include "tq/dictionary_ui/detail/page_text.h"
#include "tq/dictionary_ui/detail/registration_messages.h"
#include "tq/dictionary_ui/detail/sjis_literal.h"
#include "tq/dictionary_ui/dic_reg_form.h"
#include "tq/dictionary_ui/reg_line_buffer.h"
#include "tq/dictionary_ui/registration_engines.h"
#include "tq/dictionary_ui/wx/detail/wx_sjis.h"
#include "tq/dictionary_ui/wx/feature_list_dlg.h"
#include "tq/dictionary_ui/wx/reg_panel_window.h"

namespace tq {

namespace {

using detail::FromSjis;
using detail::ToSjis;

// The feature list dialog adds to the case page it was opened from.
class CaseFeatureOwner : public FeatureListOwner {
  public:
    explicit CaseFeatureOwner(CCaseFeaturePage& page) : page_(page) {}
    int AddFeature(const std::string& sjis) override { return page_.AddFeature(sjis); }
    int FeatureCount() const override { return page_.FeatureCount(); }

  private:
    // Only a reference is kept, so the page has to outlive this object; SetUp's chooser makes the
    // owner on the stack for the length of one modal dialog.
    CCaseFeaturePage& page_;
};

// The first registration dialog of the session opens in the middle of the desktop.
bool firstOpen = true;

// Comparing first matters because the timer calls this ten times a second: rewriting an equal text
// would disturb the caret and selection while the user types. ChangeValue, unlike SetValue, sends
// no text event, so OnNameText and OnContentChanged see the user's changes and not these.
void SetIfDifferent(wxTextCtrl* control, const std::string& sjis) {
    const wxString text = FromSjis(sjis);
    if (control->GetValue() != text) control->ChangeValue(text);
}

}  // namespace

// Builds the controls and binds the events, but fills in nothing: commands_ and detail_ are made
// in SetUp. Events can arrive before that, which is why several handlers test those two pointers
// first.
CDicRegDlg::CDicRegDlg(wxWindow* parent, int direction)
    : wxDialog(parent, IDD, wxString::FromUTF8("辞書登録"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      timer_(this, kRefreshTimer) {
    // Any non-zero argument becomes 1, because the value is also used as the tab index: 0 is
    // English headwords (英日), 1 is Japanese headwords (日英).
    model_.direction = direction ? 1 : 0;
    SetRegDirection(model_.direction);

    tabs_ = new wxNotebook(this, kIdTab);
    const auto& writable = TheSettings().hasWritableUserDict;
    // The tab panels stay empty. The notebook serves as the direction switch, and the fields below
    // it are children of the dialog that both directions share.
    tabs_->AddPage(new wxPanel(tabs_), wxString::FromUTF8(writable[0] ? "英日" : "英日辞書なし"));
    tabs_->AddPage(new wxPanel(tabs_), wxString::FromUTF8(writable[1] ? "日英" : "日英辞書なし"));

    const wxSize edit = ConvertDialogToPixels(wxSize(150, -1));
    auto* fields = new wxFlexGridSizer(2, ConvertDialogToPixels(wxSize(4, 3)));
    fields->AddGrowableCol(1);
    fields->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8("見出し語(&J)")), 0, wxALIGN_CENTER_VERTICAL);
    headword_ = new wxTextCtrl(this, kIdHeadword, wxString(), wxDefaultPosition, edit);
    fields->Add(headword_, 1, wxEXPAND);
    fields->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8("訳語(&E)")), 0, wxALIGN_CENTER_VERTICAL);
    translation_ = new wxTextCtrl(this, kIdTranslation, wxString(), wxDefaultPosition, edit);
    fields->Add(translation_, 1, wxEXPAND);
    fields->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8("品詞(&P)")), 0, wxALIGN_CENTER_VERTICAL);
    pos_ = new wxChoice(this, kIdPos);
    fields->Add(pos_, 1, wxEXPAND);
    // The conjugation type of a Japanese verb or adjective sits under its part of speech.
    fields->AddSpacer(0);
    // An empty place holder; CreatePageWindows puts the conjugation windows in it and enlarges it
    // to fit them.
    conjugationPlace_ = new wxPanel(this, kIdConjugationPlace, wxDefaultPosition,
                                    ConvertDialogToPixels(wxSize(105, 12)));
    fields->Add(conjugationPlace_, 0);

    auto* buttons = new wxBoxSizer(wxVERTICAL);
    const wxSize button = ConvertDialogToPixels(wxSize(50, 14));
    auto addButton = [&](int id, const char* text) {
        auto* b = new wxButton(this, id, wxString::FromUTF8(text), wxDefaultPosition, button);
        buttons->Add(b, 0, wxEXPAND | wxBOTTOM, 4);
        return b;
    };
    // The default button, so Enter looks the headword up and does not register anything.
    addButton(kIdLookUp, "参照(&R)")->SetDefault();
    addButton(kIdRegister, "登録(&W)");
    addButton(kIdDelete, "削除(&D)");
    addButton(kIdClose, "閉じる");
    mode_ = addButton(kIdMode, "詳細登録(&S)");

    auto* upper = new wxBoxSizer(wxHORIZONTAL);
    upper->Add(fields, 1, wxEXPAND | wxRIGHT, 8);
    upper->Add(buttons, 0);

    // The inflected forms of the English word, two to a row; a part of speech with
    // fewer forms hides the rest.
    auto* inflections = new wxFlexGridSizer(4, ConvertDialogToPixels(wxSize(4, 3)));
    inflections->AddGrowableCol(1);
    inflections->AddGrowableCol(3);
    const wxSize form = ConvertDialogToPixels(wxSize(70, -1));
    // Index i ties together a label, its edit and model_.inflections[i]. The lambda captures i by
    // value, since it runs long after the loop has ended.
    for (size_t i = 0; i < inflectionEdits_.size(); ++i) {
        inflectionLabels_[i] = new wxStaticText(this, kIdInflectionLabels[i], wxString());
        inflectionEdits_[i] = new wxTextCtrl(this, kIdInflections[i], wxString(), wxDefaultPosition, form);
        inflections->Add(inflectionLabels_[i], 0, wxALIGN_CENTER_VERTICAL);
        inflections->Add(inflectionEdits_[i], 1, wxEXPAND);
        inflectionEdits_[i]->Bind(wxEVT_TEXT, [this, i](wxCommandEvent&) { OnInflectionText(i); });
    }

    list_ = new wxListBox(this, kIdList, wxDefaultPosition, ConvertDialogToPixels(wxSize(240, 70)), 0, nullptr,
                          wxLB_SINGLE | wxLB_HSCROLL);
    auto* listButtons = new wxBoxSizer(wxVERTICAL);
    listButtons->Add(new wxButton(this, kIdDeleteTranslation, wxString::FromUTF8("訳削除(&T)"), wxDefaultPosition,
                                  button),
                     0, wxEXPAND | wxBOTTOM, 4);
    listButtons->Add(new wxButton(this, kIdReplaceTranslation, wxString::FromUTF8("訳置換(&L)"),
                                  wxDefaultPosition, button),
                     0, wxEXPAND | wxBOTTOM, 4);
    addInFront_ = new wxCheckBox(this, kIdAddInFront, wxString::FromUTF8("先頭に追加"));
    addInFront_->SetValue(true);
    listButtons->Add(addInFront_, 0);
    auto* middle = new wxBoxSizer(wxHORIZONTAL);
    middle->Add(list_, 1, wxEXPAND | wxRIGHT, 8);
    middle->Add(listButtons, 0);

    content_ = new wxTextCtrl(this, kIdContent, wxString(), wxDefaultPosition, ConvertDialogToPixels(wxSize(240, 30)),
                              wxTE_MULTILINE);

    // The detail pages all share this one place; SyncPages decides which of them shows.
    pagePlace_ = new wxPanel(this, kIdPagePlace, wxDefaultPosition, ConvertDialogToPixels(wxSize(315, 92)));

    // "リセット" takes back a hand edit of the content; the simple form has no pages
    // to give the content back to, so it shows the button in the detailed form only.
    reset_ = new wxButton(this, kIdReset, wxString::FromUTF8("リセット"), wxDefaultPosition, button);
    // Stays disabled until there is a hand edit to take back; OnContentChanged and RefreshState
    // enable it.
    reset_->Disable();
    auto* contentTitle = new wxBoxSizer(wxHORIZONTAL);
    contentTitle->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8("登録内容")), 1, wxALIGN_BOTTOM);
    contentTitle->Add(reset_, 0);

    auto* body = new wxBoxSizer(wxVERTICAL);
    body->Add(upper, 0, wxEXPAND | wxBOTTOM, 8);
    body->Add(inflections, 0, wxEXPAND | wxBOTTOM, 8);
    body->Add(middle, 1, wxEXPAND | wxBOTTOM, 8);
    body->Add(pagePlace_, 0, wxBOTTOM, 4);
    body->Add(contentTitle, 0, wxEXPAND | wxBOTTOM, 2);
    body->Add(content_, 0, wxEXPAND);
    // A Japanese entry's pattern and translation lines, as the content gives them; they
    // take no typing (the content is where a line is written by hand).
    patternLine_ = new wxTextCtrl(this, kIdPatternLine, wxString());
    translationLine_ = new wxTextCtrl(this, kIdTranslationLine, wxString());
    patternLine_->Disable();
    translationLine_->Disable();
    body->Add(patternLine_, 0, wxEXPAND | wxTOP, 2);
    body->Add(translationLine_, 0, wxEXPAND | wxTOP, 2);

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(tabs_, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 6);
    top->Add(body, 1, wxEXPAND | wxALL, 10);
    SetSizerAndFit(top);

    Bind(wxEVT_BUTTON, &CDicRegDlg::OnLookUp, this, kIdLookUp);
    Bind(wxEVT_BUTTON, &CDicRegDlg::OnRegister, this, kIdRegister);
    Bind(wxEVT_BUTTON, &CDicRegDlg::OnReplace, this, kIdReplaceTranslation);
    Bind(wxEVT_BUTTON, &CDicRegDlg::OnDelete, this, kIdDelete);
    Bind(wxEVT_BUTTON, &CDicRegDlg::OnDeleteTranslation, this, kIdDeleteTranslation);
    Bind(wxEVT_BUTTON, &CDicRegDlg::OnClose, this, kIdClose);
    Bind(wxEVT_CHOICE, &CDicRegDlg::OnPos, this, kIdPos);
    Bind(wxEVT_TIMER, &CDicRegDlg::OnTimer, this, kRefreshTimer);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ToggleMode(); }, kIdMode);
    Bind(wxEVT_CHAR_HOOK, &CDicRegDlg::OnCharHook, this);
    platform::BindHelpKey(*this, "dlg_register.htm");
    tabs_->Bind(wxEVT_NOTEBOOK_PAGE_CHANGING, &CDicRegDlg::OnTabChanging, this);
    tabs_->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, &CDicRegDlg::OnTabChanged, this);
    headword_->Bind(wxEVT_KILL_FOCUS, &CDicRegDlg::OnHeadwordLeft, this);
    headword_->Bind(wxEVT_TEXT, &CDicRegDlg::OnNameText, this);
    translation_->Bind(wxEVT_TEXT, &CDicRegDlg::OnNameText, this);
    translation_->Bind(wxEVT_KILL_FOCUS, &CDicRegDlg::OnTranslationLeft, this);
    // Every route into the content (keys, paste, the primary selection, dropped text)
    // ends in its change event: that is where a change of the headword part is refused.
    content_->Bind(wxEVT_TEXT, &CDicRegDlg::OnContentChanged, this);
    content_->Bind(wxEVT_SET_FOCUS, &CDicRegDlg::OnContentFocus, this);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ResetContent(); }, kIdReset);
    Bind(wxEVT_LEFT_UP, &CDicRegDlg::OnBackgroundClick, this);
    list_->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent& event) {
        event.Skip();
        // 999 stands for a row that is not the selected one, so the next RefreshState takes the
        // row as newly selected and loads it again. With row 3 selected and handled, 3 != 3 does
        // nothing, but 3 != 999 calls ShowListItem(3).
        handledIndex_ = 999;
    });
    // A release below the list's items tells the dialog, which drops the selection.
    list_->Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& event) {
        event.Skip();
        // A release on an item is left to the list box's own handling.
        if (list_->HitTest(event.GetPosition()) != wxNOT_FOUND) return;
        wxCommandEvent below(wxEVT_MENU, kIdListBelowItems);
        below.SetEventObject(list_);
        ProcessWindowEvent(below);
    });
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { CancelSelection(); }, kIdListBelowItems);
    // Closing from the window frame takes the same path as the button, so that the placement is
    // saved and pending work committed. The event is not skipped, so the default close handling
    // does not run as well.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) {
        wxCommandEvent close(wxEVT_BUTTON, kIdClose);
        OnClose(close);
    });
    SetEscapeId(kIdClose);
}

// The timer stops first so that no refresh meets half-destroyed state. The feature list chooser is
// cleared because the function SetUp installed captures this dialog and would otherwise outlive
// it.
CDicRegDlg::~CDicRegDlg() {
    timer_.Stop();
    SetFeatureListChooser({});
    // The page windows show models the pages own: they go first.
    for (RegPanelWindow* window : pageWindows_) window->Destroy();
    for (RegPanelWindow* window : conjugationWindows_) window->Destroy();
}

// The engines are only stored here; SetUp passes them on to the commands and pages. Call this
// before DoModal, as engines set later are not picked up until the next SetUp.
void CDicRegDlg::SetEngines(Transrv* japaneseToEnglish, Transrv* englishToJapanese) {
    je_ = japaneseToEnglish;
    ej_ = englishToJapanese;
}

// Returns 2 when the dialog ended through OnClose, which ends it with kIdClose, and 1 for any
// other result.
int CDicRegDlg::DoModal() {
    SetUp();
    if (firstOpen) {
        CentreOnScreen();
        firstOpen = false;
    } else {
        // The record starts zeroed and SavePlacement writes 1 in its first slot, so a zero there
        // means there is no position to restore. Negative coordinates are raised to 0: a saved
        // (-30, 120) opens at (0, 120).
        PlacementRecord record{};
        LoadWindowPlacement(record, "DICREG_DLG");
        if (record[0]) Move(std::max(record[1], 0), std::max(record[2], 0));
    }
    return ShowModal() == kIdClose ? 2 : 1;
}

void CDicRegDlg::SavePlacement() {
    const wxPoint at = GetPosition();
    // Slot 0 marks the record as filled, slots 1 and 2 hold the position and slot 6 is 1 for the
    // detailed form. DoModal uses the first three.
    const PlacementRecord record{1, at.x, at.y, 0, 0, 0, simpleMode_ ? 0 : 1, 0};
    SaveWindowPlacement(record, "DICREG_DLG");
}

// Rebuilds the windows for the pages detail_ now owns. Each window refers to a page model inside
// detail_, so this has to follow every replacement of detail_, as it does in SetUp.
void CDicRegDlg::CreatePageWindows() {
    for (RegPanelWindow* window : pageWindows_) window->Destroy();
    for (RegPanelWindow* window : conjugationWindows_) window->Destroy();
    pageWindows_.clear();
    conjugationWindows_.clear();
    // Runs when a page reports a change: the model and content are refreshed first, then the page
    // windows are brought in line with the result.
    auto changed = [this] {
        RefreshState();
        SyncPages();
    };
    // Page positions count from 1, as model_.currentPos does.
    for (int position = 1; position <= detail_->PageCount(); ++position)
        pageWindows_.push_back(new RegPanelWindow(pagePlace_, *detail_->Page(position), changed));
    for (const auto& page : detail_->ConjugationPages())
        conjugationWindows_.push_back(new RegPanelWindow(conjugationPlace_, *page, changed));
    // Starts from the present size and only grows, so the place fits its largest window and the
    // layout does not jump when another part of speech brings up another page.
    auto fit = [](wxWindow* place, const std::vector<RegPanelWindow*>& windows) {
        wxSize size = place->GetSize();
        for (RegPanelWindow* window : windows) size.IncTo(window->GetSize());
        place->SetMinSize(size);
    };
    fit(pagePlace_, pageWindows_);
    fit(conjugationPlace_, conjugationWindows_);
    conjugationPlace_->Show(model_.direction == 1);
}

// Brings the page windows in line with their models. Conjugation windows take their enabled state
// from pos_ instead, so a caller that enables or disables pos_ has to do that before calling this.
void CDicRegDlg::SyncPages() {
    for (RegPanelWindow* window : pageWindows_) {
        window->Sync();
        window->Show(window->model().visible);
        window->Enable(window->model().enabled);
    }
    for (RegPanelWindow* window : conjugationWindows_) {
        window->Sync();
        window->Show(window->model().visible);
        window->Enable(pos_->IsEnabled());
    }
}

void CDicRegDlg::ShowPosPage() {
    detail_->ShowPosPage();
    // Conjunctions, prepositions and units are not in the list: it then shows none.
    const int index = model_.currentPos - 1;
    pos_->SetSelection(index < static_cast<int>(pos_->GetCount()) ? index : wxNOT_FOUND);
    // Only Japanese headwords at positions 2 and 3 have a conjugation type to estimate, and only
    // after a look-up has supplied the word. The estimate comes before SyncPages so that its
    // result is what gets shown.
    if (model_.direction == 1 && (model_.currentPos == 2 || model_.currentPos == 3) && !model_.lookedUp.empty())
        detail_->ConjugationPage(model_.currentPos)->Estimate();
    SyncPages();
    ShowInflections();
}

// Switches between the simple and detailed forms. A hand edit in progress is given up, and the
// current page starts afresh. The final Layout and Fit are needed because hiding the page place
// changes the height of the dialog.
void CDicRegDlg::ToggleMode() {
    simpleMode_ = !simpleMode_;
    // The button names the form a press switches to.
    mode_->SetLabel(wxString::FromUTF8(simpleMode_ ? "詳細登録(&S)" : "簡易登録(&S)"));
    pagePlace_->Show(!simpleMode_);
    reset_->Show(!simpleMode_);
    reset_->Disable();
    if (detail_)
        if (CRegPosPage* page = detail_->Current()) page->ResetPage();
    SetEditMode(false);
    Layout();
    Fit();
}

// Makes the entry from the forms before it is registered; during a hand edit the callers skip it,
// as the content box then holds the entry. False means no entry could be made: OnRegister reports
// that with a message, OnReplace just stops.
bool CDicRegDlg::BuildEntry() {
    if (simpleMode_) {
        if (!BuildSimpleEntry(model_, &detail_->InflectionsOf(model_.currentPos))) return false;
    } else {
        // The detailed builder gives no result to test, so a blank translation is turned away
        // before it is called.
        if (IsBlankText(model_.translation)) return false;
        detail_->BuildEntry();
    }
    // For an English headword ContentOf returns model_.content unchanged, so the headword line
    // matters only in the Japanese direction.
    std::string headwordLine;
    BuildHeadwordLine(headwordLine);
    model_.content = ContentOf(model_, headwordLine);
    return true;
}

void CDicRegDlg::OnCharHook(wxKeyEvent& event) {
    const auto& writable = TheSettings().hasWritableUserDict;
    const bool shift = event.ShiftDown();
    const int tab = tabs_->GetSelection();
    // Only two moves are taken over while the notebook has the focus: Tab on the first tab goes to
    // the second, Shift+Tab on the second goes back. Everything else is skipped to normal keyboard
    // navigation, as is every key when one direction has no writable dictionary.
    if (event.GetKeyCode() != WXK_TAB || FindFocus() != tabs_ || !writable[0] || !writable[1] ||
        (tab == 0 && shift) || (tab == 1 && !shift)) {
        event.Skip();
        return;
    }
    // ChangeSelection sends no page events, so the work of a tab change has to be started by hand.
    tabs_->ChangeSelection(tab == 0 ? 1 : 0);
    wxCommandEvent changed;
    OnTabChanged(changed);
}

// Prepares the dialog for model_.direction; DoModal runs it on opening and OnTabChanged after each
// switch with a fresh model. The order matters: the commands and pages exist before the windows
// that show them, a headword already given is looked up next, and the timer starts last.
void CDicRegDlg::SetUp() {
    SetRegDirection(model_.direction);
    // ChangeSelection rather than SetSelection: a page-changed event here would lead through
    // OnTabChanged straight back into SetUp.
    tabs_->ChangeSelection(static_cast<size_t>(model_.direction));
    commands_ = std::make_unique<DicRegCommands>(model_, ej_, je_);
    commands_->SetOptionsFolder(std::string(TheSettings().userFolder.GetString()));
    CString path, file;
    SetTitle(wxString::FromUTF8("辞書登録"));
    // Dictionaries are asked for by 1 for English headwords and 2 for Japanese ones, one more than
    // the direction. Without a writable dictionary the title stays plain.
    if (TheSettings().GetWritableUserDict(path, file, nullptr, model_.direction ? 2 : 1))
        SetTitle(GetTitle() + " - " + FromSjis(path.GetString()) + " (" + FromSjis(file.GetString()) + ")");
    pos_->Clear();
    for (const std::string& name : RegPosNames(model_.direction)) pos_->Append(FromSjis(name));
    model_.selIndex = -1;
    model_.listEnabled = false;
    model_.currentPos = 1;
    SetFeatureListChooser([this](CCaseFeaturePage& page) {
        CaseFeatureOwner owner(page);
        CFeatureListDlg chooser(this, owner);
        chooser.ShowModal();
    });
    detail_ = std::make_unique<DicRegPages>(model_);
    detail_->SetInflectionSources({}, je_);
    detail_->SetUp();
    commands_->SetInflections(detail_.get());
    // ChangeValue keeps OnInflectionText from running, which would mark the emptied forms as typed
    // by the user.
    for (wxTextCtrl* edit : inflectionEdits_) edit->ChangeValue(wxString());
    CreatePageWindows();
    patternLine_->ChangeValue(wxString());
    translationLine_->ChangeValue(wxString());
    patternLine_->Show(model_.direction == 1);
    translationLine_->Show(model_.direction == 1);
    if (!model_.headword.empty()) {
        commands_->LookUp();
        // posIndex_ counts from 0 and overrides the part of speech the look-up chose: 2 makes
        // currentPos 3. A value of 0 or one beyond the list leaves the look-up's choice alone.
        if (posIndex_ > 0 && posIndex_ < static_cast<int>(pos_->GetCount())) model_.currentPos = posIndex_ + 1;
    }
    detail_->ShowPosPage();
    // English headwords open in the simple form, Japanese ones with their pages.
    simpleMode_ = model_.direction != 0;
    // simpleMode_ was set to the opposite of the form wanted because this call flips it: direction
    // 0 sets false and ends up simple. Going through ToggleMode also sets the button text, the
    // visible parts and the size.
    ToggleMode();
    ShowModel();
    timer_.Start(100);
}

// Copies the controls into the model, turning the controls' 0-based selections into 1-based ones.
// The commands work on the model, so the button handlers call this first.
void CDicRegDlg::ReadControls() {
    model_.headword = ToSjis(headword_->GetValue());
    model_.translation = ToSjis(translation_->GetValue());
    model_.addInFront = addInFront_->GetValue();
    // With nothing selected the model keeps its value: conjunctions, prepositions and units have
    // no row in this list and would otherwise be lost.
    if (pos_->GetSelection() >= 0) model_.currentPos = pos_->GetSelection() + 1;
    // The third row gives GetSelection() 2 and selIndex 3. A disabled list counts as having no
    // selection, which is -1 and not 0.
    model_.selIndex = list_->IsEnabled() ? (list_->GetSelection() >= 0 ? list_->GetSelection() + 1 : -1) : -1;
    // Outside a hand edit the box only mirrors generated text, so it is not read back.
    if (model_.editMode) model_.content = ToSjis(content_->GetValue());
}

void CDicRegDlg::ShowList(bool always) {
    // The refresh rewrites the list only when its rows change, so that a selection stays.
    std::vector<std::string> rows = ShownListRows(model_);
    // Having rows is not enough: the model has to allow the list too. ReadControls relies on this
    // state, since it ignores the selection of a disabled list.
    const bool enabled = model_.listEnabled && !rows.empty();
    if (always || rows != shownRows_) {
        list_->Clear();
        for (const std::string& row : rows) list_->Append(FromSjis(row));
        shownRows_ = std::move(rows);
    }
    if (list_->IsEnabled() != enabled) list_->Enable(enabled);
}

// The way back from ReadControls, used after a command has changed the model. The list is refilled
// even when its rows are the same, which drops the selection.
void CDicRegDlg::ShowModel() {
    SetIfDifferent(headword_, model_.headword);
    SetIfDifferent(translation_, model_.translation);
    const int index = model_.currentPos - 1;
    pos_->SetSelection(index < static_cast<int>(pos_->GetCount()) ? index : wxNOT_FOUND);
    ShowList(true);
    ShowInflections();
}

// The timer's work, also run when a page changes. Controls go into the model, a newly selected row
// is loaded, then the buttons and content follow from the result. The row comes first because
// loading it changes the fields the later steps look at.
void CDicRegDlg::RefreshState() {
    if (refreshing_) return;
    // Keeps a page callback or a timer tick that arrives during the work from starting a second
    // pass. Any return added below has to clear the flag first, or the dialog stops refreshing.
    refreshing_ = true;
    ReadControls();
    // Another headword typed in: the list no longer shows the entries of the last one.
    ShowList(false);
    if (!list_->IsEnabled()) model_.selIndex = -1;
    // A row is loaded once, when it becomes the selection. Loading it on every tick would
    // overwrite what the user types into the fields afterwards.
    if (model_.selIndex > 0 && model_.selIndex != handledIndex_) {
        commands_->ShowListItem(model_.selIndex);
        SetEditMode(false);
        // A registered entry the page cannot show is edited by hand, from the line as
        // registered; that is also what a refused hand edit comes back to.
        if (!ParseContent()) {
            SetEditMode(true);
            reset_->Enable();
        }
        SetIfDifferent(translation_, model_.translation);
        SyncPages();
    }
    handledIndex_ = model_.selIndex;
    EnableTranslationButtons(model_.selIndex);
    const DicRegEnables e = ComputeEnables(model_);
    FindWindow(kIdLookUp)->Enable(e.lookUp);
    // Once the headword can be looked up, the selected row is no longer what the form is about, so
    // the selection goes.
    if (e.lookUp) ClearListSelection();
    content_->Enable(e.content);
    FindWindow(kIdDelete)->Enable(e.deleteWord);
    FindWindow(kIdRegister)->Enable(e.registerWord);
    ForgetStaleMarker(model_);
    RefreshContent();
    // What "リセット" brings back; a registered conjunction, preposition or unit line
    // keeps its part of speech, which the list cannot show.
    bool posList = e.posList;
    // The text is recorded only while the forms own the box and nobody has typed in it, so the
    // last generated line survives the whole of a hand edit. SetContent clears the modified mark
    // that is tested here.
    if (!model_.editMode && !content_->IsModified()) {
        resetContent_ = ToSjis(content_->GetValue());
        if (model_.direction == 0) {
            // One code found is enough to lock the list. The search skips escaped text, so a
            // headword that merely contains such characters does not count.
            for (const char* code : {"(conj):", "(prep):", "(unit):"})
                if (detail::FindUnescapedIn(resetContent_, code) >= 0) posList = false;
        } else {
            patternSnapshot_ = ToSjis(patternLine_->GetValue());
            translationSnapshot_ = ToSjis(translationLine_->GetValue());
        }
    }
    pos_->Enable(posList);
    for (RegPanelWindow* window : conjugationWindows_) window->Enable(posList);
    ShowInflections();
    refreshing_ = false;
}

// Rewrites the content box from the forms. During a hand edit it returns at once, as the box then
// belongs to the user.
void CDicRegDlg::RefreshContent() {
    if (model_.editMode) return;
    // The entry the form makes, or else the registered line shown from the list.
    DicRegModel shown = model_;
    // The simple builder works on the copy, so the periodic refresh leaves model_ as it was. The
    // detailed builder writes into model_ itself, so the copy is taken again after it.
    bool built = true;
    if (!simpleMode_) {
        detail_->BuildEntry();
        shown = model_;
    } else {
        built = BuildSimpleEntry(shown, &detail_->InflectionsOf(model_.currentPos));
    }
    // Nothing to show: the form makes no entry and no row is selected. With a row selected, a
    // failed build goes on and shows the registered line instead.
    if (!built && model_.selIndex <= 0) {
        SetContent("");
        SetIfDifferent(patternLine_, "");
        SetIfDifferent(translationLine_, "");
        return;
    }
    std::string headwordLine;
    if (model_.direction == 1) {
        // A built entry gets a headword line made from the looked-up word and its codes; a
        // registered one keeps the line it was stored with.
        if (built) headwordLine = JapaneseHeadwordLine(shown.lookedUp, shown.posCode, shown.subCode);
        else headwordLine = model_.headwordLine;
        SetIfDifferent(patternLine_, shown.patternLine);
        SetIfDifferent(translationLine_, shown.translationLine);
    }
    SetContent(ContentOf(shown, headwordLine));
}

// A Japanese entry is its three lines joined by single spaces, so H, P and T give "H P T". When
// both pattern and translation are empty the result is empty, so a headword line does not stand
// alone in the box.
std::string CDicRegDlg::ContentOf(const DicRegModel& model, const std::string& headwordLine) const {
    if (model.direction == 0) return model.content;
    if (model.patternLine.empty() && model.translationLine.empty()) return {};
    return headwordLine + " " + model.patternLine + " " + model.translationLine;
}

void CDicRegDlg::BuildHeadwordLine(std::string& out) const {
    out = model_.editMode ? std::string() : JapaneseHeadwordLine(model_.lookedUp, model_.posCode, model_.subCode);
}

// Loads the registered line into the page for its part of speech. True means the form can go on
// with it, and the simple form, which has no page to fill, accepts every line. False leaves the
// raw line in the box, and the caller then starts a hand edit.
bool CDicRegDlg::ParseContent() {
    // The part of speech the registered line names becomes the one shown.
    const int position = model_.direction == 0 ? EnglishPosOfLine(model_.content)
                                               : ReadJapaneseLineCodes(model_.headwordLine).position;
    if (position > 0 && position != model_.currentPos) {
        model_.currentPos = position;
        ShowPosPage();
    }
    if (simpleMode_ || detail_->LoadEntry()) return true;
    const std::string line = ContentOf(model_, model_.headwordLine);
    SetContent(line);
    if (model_.direction == 1) {
        SetIfDifferent(patternLine_, model_.patternLine);
        SetIfDifferent(translationLine_, model_.translationLine);
    }
    // Set here because the caller turns on edit mode next, and RefreshState records no reset text
    // during a hand edit.
    resetContent_ = line;
    return false;
}

// Copies model_.inflections into the labels and edits. The layout is redone only when an edit
// appears or disappears, since the timer reaches this on every tick.
void CDicRegDlg::ShowInflections() {
    bool relayout = false;
    for (size_t i = 0; i < inflectionEdits_.size(); ++i) {
        const InflectionEdit& edit = model_.inflections[i];
        const wxString label = FromSjis(edit.label);
        if (inflectionLabels_[i]->GetLabel() != label) inflectionLabels_[i]->SetLabel(label);
        SetIfDifferent(inflectionEdits_[i], edit.text);
        // Forms of a line edited by hand are in the line: the edits wait.
        inflectionEdits_[i]->Enable(edit.enabled && !model_.editMode);
        if (inflectionEdits_[i]->IsShown() != edit.shown) {
            inflectionLabels_[i]->Show(edit.shown);
            inflectionEdits_[i]->Show(edit.shown);
            relayout = true;
        }
    }
    if (relayout) Layout();
}

// Runs only for the user's typing, as the program fills these edits with ChangeValue. That is what
// lets modified tell a typed form from a filled-in one.
void CDicRegDlg::OnInflectionText(size_t index) {
    InflectionEdit& edit = model_.inflections[index];
    edit.text = ToSjis(inflectionEdits_[index]->GetValue());
    edit.modified = true;
    // When the length check turns the form down, the edit is rewritten from the model's text. This
    // again sends no event, so the handler does not call itself.
    if (!CheckInflectionLength(model_, static_cast<int>(index))) {
        inflectionEdits_[index]->ChangeValue(FromSjis(edit.text));
        inflectionEdits_[index]->SetInsertionPointEnd();
    }
}

void CDicRegDlg::OnNameText(wxCommandEvent& event) {
    event.Skip();
    wxTextCtrl* edit = event.GetId() == kIdHeadword ? headword_ : translation_;
    std::string& text = event.GetId() == kIdHeadword ? model_.headword : model_.translation;
    // The model follows each keystroke, without waiting for the next timer tick.
    text = ToSjis(edit->GetValue());
    // The edit holds the cut text before the message box takes the focus from it: the
    // look-up that leaving the headword runs then sees what is kept.
    if (const CutTexts cut = CutTextLengths(model_)) {
        headword_->ChangeValue(FromSjis(model_.headword));
        translation_->ChangeValue(FromSjis(model_.translation));
        edit->SetInsertionPointEnd();
        ShowCutMessages(cut);
    }
    // A hand edit belongs to the headword and translation it was made for.
    if (model_.editMode) {
        SetEditMode(false);
        // Changing the headword drops the selected row in both directions; changing the
        // translation drops it only for English headwords.
        if (event.GetId() == kIdHeadword || model_.direction == 0) ClearListSelection();
    }
}

// The last gate before registering or replacing, run once the model holds the entry. False stops
// the command. A failed length check on the texts also rewrites the controls, so that they agree
// with the model again.
bool CDicRegDlg::ValidateContent() {
    if (!CheckTextLengths(model_)) {
        ShowModel();
        return false;
    }
    for (int i = 0; i < static_cast<int>(model_.inflections.size()); ++i)
        if (!CheckInflectionLength(model_, i)) return false;
    if (commands_->ValidateContent() != 1) return false;
    // The lines the content gives are the ones registered.
    if (model_.direction == 1) {
        SetIfDifferent(patternLine_, model_.patternLine);
        SetIfDifferent(translationLine_, model_.translationLine);
    }
    return true;
}

void CDicRegDlg::ResetContent() {
    // SetEditMode comes before SetContent for two reasons: in the detailed form it clears
    // currentContent_, which SetContent then sets again, and SetContent works out the protected
    // headword part only while edit mode is off.
    const std::string line = resetContent_;
    SetEditMode(false);
    SetContent(line);
    model_.content = line;
    if (model_.direction == 1) {
        model_.patternLine = patternSnapshot_;
        model_.translationLine = translationSnapshot_;
        SetIfDifferent(patternLine_, patternSnapshot_);
        SetIfDifferent(translationLine_, translationSnapshot_);
    }
    // The line goes back into the page when the page can show it.
    if (!model_.translation.empty() && !simpleMode_ && !detail_->LoadEntry()) {
        // The page cannot show this line, so it stays in the box as a hand edit, just as
        // RefreshState does for a newly selected row.
        SetEditMode(true);
        SetIfDifferent(translation_, model_.translation);
        SyncPages();
    }
    content_->SetFocus();
    content_->SelectAll();
    if (currentContent_.empty()) currentContent_ = ToSjis(content_->GetValue());
}

// The program's own way to fill the content box. It sends no change event, clears the modified
// mark that RefreshState tests, and records the text as the one a refused change goes back to.
void CDicRegDlg::SetContent(const std::string& sjis) {
    SetIfDifferent(content_, sjis);
    content_->DiscardEdits();
    currentContent_ = sjis;
    // During a hand edit the protected part stays the one worked out when the edit began.
    if (model_.editMode) return;
    if (model_.direction == 0) {
        // The headword is escaped the way it stands in an entry line, because OnContentChanged
        // compares it with the start of the box's text character for character.
        CString english(detail::TrimCollapse(model_.headword).c_str());
        EscapeBackslashes(english, "\\:([{<,|");
        protectedPart_ = english.GetString();
    } else if (model_.lookedUp.empty()) {
        // With no word looked up there is nothing to protect, and OnContentChanged accepts any
        // change.
        protectedPart_.clear();
    } else {
        // "*", the headword in entry syntax and the "/" before its part of speech.
        std::string quoted;
        QuoteEntryText(model_.lookedUp.c_str(), quoted);
        protectedPart_ = "*" + quoted + "/";
    }
}

// Gives the piece of the content that must equal protectedPart_. An English entry's piece ends at
// the first unescaped "(": "abc(conj):x" gives "abc". If that bracket is deleted, the whole
// "abcconj):x" is compared and the change is refused. A Japanese entry's piece is as many bytes as
// the protected part has.
std::string CDicRegDlg::HeadwordPart(const std::string& content) const {
    if (model_.direction == 1) return content.substr(0, protectedPart_.size());
    const int open = detail::FindUnescapedIn(content, "(");
    return open < 0 ? content : content.substr(0, static_cast<size_t>(open));
}

// Decides on each change the user makes. An accepted change starts or continues the hand edit; one
// that touches the headword part is put back. While contentGuard_ is set a restoration is pending,
// and further changes are not looked at.
void CDicRegDlg::OnContentChanged(wxCommandEvent&) {
    if (contentGuard_) return;
    const std::string text = ToSjis(content_->GetValue());
    if (!protectedPart_.empty() && HeadwordPart(text) != protectedPart_ && text != currentContent_) {
        contentGuard_ = true;
        // The caret goes back to where the change began: behind text that was added,
        // one forward where text was taken away.
        const long caret = content_->GetInsertionPoint();
        // Both lengths are in characters: currentContent_ holds Shift-JIS, where a Japanese
        // character takes two bytes, so it is converted before being measured.
        const long grew = content_->GetLastPosition() - static_cast<long>(FromSjis(currentContent_).length());
        const int message = ToSjis(headword_->GetValue()).empty() ? 25 : 21;
        // The edit is still inside its change, whose iterators a new text would break:
        // the text is put back once the change is over.
        CallAfter([this, caret, grew, message] {
            content_->ChangeValue(FromSjis(currentContent_));
            // Three characters typed at 2 in a text of 10 leave the caret at 5 and grew at 3, so
            // it returns to 2. One backspace at 5 leaves it at 4 and grew at -1, so it returns to
            // 5. The clamp keeps the result inside the restored text.
            content_->SetInsertionPoint(std::clamp(grew > 0 ? caret - grew : caret + 1, 0L, content_->GetLastPosition()));
            content_->DiscardEdits();
            ShowBuiltinMessage(0, detail::kTableHeadword, detail::HeadwordText(message));
            contentGuard_ = false;
        });
        return;
    }
    // An accepted text becomes the one the next refused change goes back to. SetEditMode(true)
    // leaves it alone; only turning edit mode off clears it.
    currentContent_ = text;
    if (!model_.editMode) SetEditMode(true);
    reset_->Enable();
}

// Leaving a hand edit in the detailed form empties currentContent_. Taking it from the box here
// gives a refused first change something to go back to.
void CDicRegDlg::OnContentFocus(wxFocusEvent& event) {
    event.Skip();
    if (currentContent_.empty()) currentContent_ = ToSjis(content_->GetValue());
}

void CDicRegDlg::ProtectHeadwordPart() {
    bool protect = false;
    if (FindFocus() == content_) {
        const std::string text = ToSjis(content_->GetValue());
        const long caret = content_->GetInsertionPoint();
        if (model_.direction == 0) {
            protect = CaretInHeadwordPart(0, text, caret);
        } else {
            const long limit = static_cast<long>(FromSjis(protectedPart_).length()) - 1;
            protect = caret < limit;
        }
    }
    content_->SetEditable(!protect);
}

// The one place where the content box changes owner. Turning it on disables the fields that would
// compete with the typed line; turning it off in the detailed form also resets the page and
// forgets the edited text. The flag is set first because ShowInflections, called at the end, reads
// it.
void CDicRegDlg::SetEditMode(bool on) {
    model_.editMode = on;
    if (detail_) {
        CRegPosPage* page = detail_->Current();
        if (!on && !simpleMode_) {
            reset_->Disable();
            if (page) page->ResetPage();
            currentContent_.clear();
        }
        // The page with its special check box takes no input during a hand edit.
        detail_->SetEditMode(on);
    }
    translation_->Enable(!on);
    pos_->Enable(!on);
    conjugationPlace_->Enable(!on);
    // Has to follow pos_->Enable above, since the conjugation windows copy the enabled state of
    // pos_.
    SyncPages();
    ShowInflections();
}

// Works on a copy of the model so that the buttons can be judged for the given row without
// changing the real selection.
void CDicRegDlg::EnableTranslationButtons(int index) {
    DicRegModel shown = model_;
    shown.selIndex = index;
    const DicRegEnables e = ComputeEnables(shown);
    FindWindow(kIdDeleteTranslation)->Enable(e.deleteTranslation);
    FindWindow(kIdReplaceTranslation)->Enable(e.replaceTranslation);
}

// The list box, the model and handledIndex_ are cleared together. Were handledIndex_ left at 3,
// choosing row 3 again would look already handled and would not load.
void CDicRegDlg::ClearListSelection() {
    list_->SetSelection(wxNOT_FOUND);
    model_.selIndex = -1;
    handledIndex_ = -1;
    EnableTranslationButtons(-1);
}

void CDicRegDlg::CancelSelection() {
    ClearListSelection();
    SetEditMode(false);
}

// A click on the empty upper part of the dialog drops the selection, as a click below the list's
// items does.
void CDicRegDlg::OnBackgroundClick(wxMouseEvent& event) {
    event.Skip();
    const wxPoint at = event.GetPosition();
    const wxWindow* registerButton = FindWindow(kIdRegister);
    // Above the pages (or where they would be) and left of the command buttons.
    const int bottom = pagePlace_->IsShown() ? pagePlace_->GetPosition().y : content_->GetPosition().y;
    if (at.x < 0 || at.y < 0 || at.x >= registerButton->GetPosition().x || at.y >= bottom) return;
    if (model_.editMode) {
        // These controls are disabled during a hand edit, and a click on a disabled control can
        // reach the dialog as if it hit the background. Such a click must not throw the edit away,
        // so their rectangles are left out.
        std::vector<const wxWindow*> waiting{translation_, pos_};
        if (model_.direction == 1) waiting.push_back(conjugationPlace_);
        for (size_t i = 0; i < inflectionEdits_.size(); ++i)
            if (model_.inflections[i].shown) waiting.push_back(inflectionEdits_[i]);
        for (const wxWindow* window : waiting)
            if (window->GetRect().Contains(at)) return;
    }
    CancelSelection();
}

void CDicRegDlg::OnTimer(wxTimerEvent&) {
    RefreshState();
}

void CDicRegDlg::OnTranslationLeft(wxFocusEvent& event) {
    // The event is skipped because the native control needs to see the loss of focus itself.
    event.Skip();
    if (!detail_) return;
    detail_->FetchFormsUnlessModified();
    ShowInflections();
}

// Looks the word up even if it is the one already looked up, unlike OnHeadwordLeft. The pages
// handle the inflections before ShowModel copies them into the edits.
void CDicRegDlg::OnLookUp(wxCommandEvent&) {
    ReadControls();
    commands_->LookUp();
    detail_->ShowInflections();
    ShowModel();
    headword_->SetFocus();
}

void CDicRegDlg::OnHeadwordLeft(wxFocusEvent& event) {
    event.Skip();
    if (!commands_) return;
    ReadControls();
    // Only a headword that differs from the one last looked up is searched, so tabbing through an
    // unchanged field keeps the list and its selection.
    if (!model_.headword.empty() && model_.headword != model_.lookedUp) {
        commands_->LookUp();
        detail_->ShowInflections();
        ShowModel();
    }
    detail_->FetchFormsUnlessModified();
    ShowInflections();
}

// The order is read, build, validate, register. A hand edit skips the build, since ReadControls
// has already taken the typed line as the content and building would replace it.
void CDicRegDlg::OnRegister(wxCommandEvent&) {
    ReadControls();
    if (!model_.editMode && !BuildEntry()) {
        ShowBuiltinMessage(0, detail::kTableHeadword, detail::HeadwordText(7));
        return;
    }
    if (!ValidateContent()) return;
    // A line edited by hand may carry codes the forms never write; such a registered line
    // is changed only as a whole entry, not from here.
    if (model_.direction == 0 && model_.editMode && HasFixedEntryCodes(model_.content)) {
        ShowInfoText("%s", detail::Sj("選択された登録は変更できません\n"));
        ResetContent();
        return;
    }
    // The argument tells adding (1) from replacing (2, in OnReplace). Only a result of 1 ends the
    // hand edit; after any other the typed line stays for another try.
    if (commands_->RegisterTranslation(1) == 1) {
        SetEditMode(false);
        detail_->ShowInflections();
    }
    ShowModel();
    translation_->SetFocus();
}

// Works like OnRegister, but stops without a message when the form makes no entry.
void CDicRegDlg::OnReplace(wxCommandEvent&) {
    ReadControls();
    if (!model_.editMode && !BuildEntry()) return;
    if (!ValidateContent()) return;
    if (commands_->RegisterTranslation(2) == 1) {
        SetEditMode(false);
        detail_->ShowInflections();
    }
    ShowModel();
}

void CDicRegDlg::OnDelete(wxCommandEvent&) {
    ReadControls();
    // 4 is passed for the button that deletes the word, 3 for the one that deletes a single
    // translation.
    if (commands_->DeleteRegistered(4) == 1) {
        SetEditMode(false);
        detail_->ShowInflections();
    }
    ShowModel();
}

void CDicRegDlg::OnDeleteTranslation(wxCommandEvent&) {
    ReadControls();
    if (commands_->DeleteRegistered(3) == 1) {
        SetEditMode(false);
        detail_->ShowInflections();
    }
    ShowModel();
}

void CDicRegDlg::OnClose(wxCommandEvent&) {
    // The timer stops first so that no refresh runs while the dialog is being put away; the next
    // DoModal starts it again through SetUp.
    timer_.Stop();
    SavePlacement();
    if (commands_) commands_->CommitPending();
    // EndModal is valid only while the dialog is modal. Shown any other way it is just hidden, and
    // its owner still has to destroy it.
    if (IsModal()) EndModal(kIdClose);
    else Hide();
}

void CDicRegDlg::OnPos(wxCommandEvent&) {
    const int chosen = pos_->GetSelection() + 1;
    // Choosing the same part of speech again changes nothing, so the page keeps what has been
    // entered.
    if (chosen == model_.currentPos) return;
    model_.currentPos = chosen;
    SetEditMode(false);
    ShowPosPage();
}

// Refuses the switch unless both directions have a writable dictionary. The message names the
// missing ones, 英日 first and then 日英.
void CDicRegDlg::OnTabChanging(wxCommandEvent& event) {
    const auto& writable = TheSettings().hasWritableUserDict;
    if (!writable[0] || !writable[1]) {
        std::string missing;
        if (!writable[0]) missing = detail::Sj("英日");
        if (!writable[1]) missing += detail::Sj("日英");
        ShowInfoText(detail::Sj("書き込み可能な%sユーザ辞書が設定されていません。"), missing.c_str());
        // The handler takes a plain command event, but only the notebook's own event type can
        // veto; the veto keeps the present tab in front.
        if (auto* book = dynamic_cast<wxBookCtrlEvent*>(&event)) book->Veto();
        return;
    }
    headword_->ChangeValue(wxString());
    translation_->ChangeValue(wxString());
    content_->ChangeValue(wxString());
    patternLine_->ChangeValue(wxString());
    translationLine_->ChangeValue(wxString());
}

void CDicRegDlg::OnTabChanged(wxCommandEvent&) {
    if (!commands_) return;
    // Pending work of the old direction has to be committed before the model is replaced, because
    // SetUp then makes a new command object for the new direction. OnCharHook calls this with an
    // empty event, so the direction is read from tabs_ and not from the event.
    commands_->CommitPending();
    SavePlacement();
    model_ = DicRegModel();
    model_.direction = tabs_->GetSelection() == 1 ? 1 : 0;
    SetUp();
    headword_->SetFocus();
}

}  // namespace tq
