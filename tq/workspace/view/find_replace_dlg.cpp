/*
 * Builds the Find and Replace windows around two model objects, WxFindDlg and WxReplaceDlg, which
 * hold the pattern and options. Create makes a window whose constructor fills its controls from
 * the model. Edits to the text fields and button presses copy the controls back, and a button does
 * so before it posts its command, so the owner finds current values in the model. Closing hides
 * the window and posts a command too; the window object itself lasts until the model's Destroy,
 * which the model's destructor also calls.
 */
#include "tq/workspace/view/find_replace_dlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

#include "platform/codepage.h"
#include "platform/wx/help_book.h"
#include "platform/wx/wx_text.h"
#include "tq/document/bilingual_document.h"
#include "tq/document/editor/nedit2.h"
#include "tq/document/sentence_tables.h"

namespace tq {

namespace {

wxString Text(const char* utf8) {
    return wxString::FromUTF8(utf8);
}

// Without an owner, or with an owner that has no window, the command is dropped silently.
void PostToOwner(NEdit2* owner, int32_t command) {
    if (owner && owner->window()) owner->window()->PostCommand(command);
}

// A modeless dialog that is closed (its cancel button, Esc or the close box) only tells
// its owner, which destroys it.
class ModelessDialog : public wxDialog {
  public:
    ModelessDialog(wxWindow* parent, int id, const char* title)
        : wxDialog(parent, id, Text(title), wxDefaultPosition, wxDefaultSize,
                   wxDEFAULT_DIALOG_STYLE | wxFRAME_FLOAT_ON_PARENT) {
        // Turns off wxDialog's own handling of Esc, so that the key hook below is the one way it
        // closes the dialog.
        SetEscapeId(wxID_NONE);
        // The Edit menu's commands are told on the main window's page.
        platform::BindHelpKey(*this, "main_window.htm");
        // The event is not skipped, so wxDialog's default close handling does not run as well.
        // OnCancel is pure virtual here; the lambdas reach it through events, once the derived
        // window has been built.
        Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { OnCancel(); });
        Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
            if (event.GetKeyCode() == WXK_ESCAPE) {
                OnCancel();
                return;
            }
            // The hook sees keys before the focused control does. Without Skip, nothing typed
            // would reach the text fields.
            event.Skip();
        });
    }
    virtual void OnCancel() = 0;
};

// Used both to measure the label and to fill it, so the measured width always belongs to the text
// shown.
wxString SearchedSideLine(int16_t direction, int16_t addressMode, int16_t caretSide) {
    return Text(("検索する側: " + SearchedSideText(direction, addressMode, caretSide)).c_str());
}

// The line under the options that names the side the search looks at, kept to the side
// of the owner's caret.
wxStaticText* SearchedSideLabel(wxWindow* parent, NEdit2* owner) {
    auto* label = new wxStaticText(parent, kIdSearchedSide, wxString());
    // As wide as its longest text, so that no side's name is ever cut.
    int widest = 0;
    // Two directions, three sides and two modes give 12 combinations, all measured with the
    // label's own font.
    for (int16_t direction : {kDirectionEJ, kDirectionJEJ})
        for (int16_t side : {kKindJapanese, kKindEnglish, kKindOutput})
            for (int16_t mode : {0, 1})
                widest = std::max(widest, label->GetTextExtent(SearchedSideLine(direction, mode, side)).x);
    label->SetMinSize(wxSize(widest, -1));
    // wxWidgets sends update events in idle time, so the line follows the caret and the addressing
    // mode while the modeless dialog stays open. The label is set only when its text differs,
    // which spares a redraw on every event. Without a document the last text stays.
    auto refresh = [label, owner](wxUpdateUIEvent&) {
        BilingualDocument* document = owner ? owner->document() : nullptr;
        if (!document) return;
        const wxString text = SearchedSideLine(document->direction(), owner->GetAddressMode(), owner->GetCaretSide());
        if (label->GetLabel() != text) label->SetLabel(text);
    };
    label->Bind(wxEVT_UPDATE_UI, refresh);
    // Runs the handler once by hand, so the line is filled before the first idle event.
    wxUpdateUIEvent first(label->GetId());
    refresh(first);
    return label;
}

wxSizer* Buttons(std::initializer_list<wxButton*> buttons) {
    auto* column = new wxBoxSizer(wxVERTICAL);
    // In a vertical sizer wxEXPAND stretches sideways, so the buttons all get the width of the
    // widest one.
    for (wxButton* button : buttons) column->Add(button, 0, wxEXPAND | wxBOTTOM, 5);
    return column;
}

}  // namespace

// Mode 0 decides alone, whatever the direction and side. Otherwise the direction tells what a side
// means: output is a retranslation under kDirectionJEJ and a translation elsewhere, while English
// is the original under kDirectionEJ and a translation elsewhere. So (kDirectionEJ, 1,
// kKindEnglish) gives "原文（英語）". Any side other than output and English ends at the Japanese
// original.
std::string SearchedSideText(int16_t direction, int16_t addressMode, int16_t caretSide) {
    if (addressMode == 0) return "各文の表示されている側";
    if (caretSide == kKindOutput) return direction == kDirectionJEJ ? "再翻訳（日本語）" : "訳文（日本語）";
    if (caretSide == kKindEnglish) return direction == kDirectionEJ ? "原文（英語）" : "訳文（英語）";
    return "原文（日本語）";
}

// ---- find ---------------------------------------------------------------------------

class FindDialogWindow : public ModelessDialog {
  public:
    explicit FindDialogWindow(WxFindDlg& model)
        : ModelessDialog(model.parent_, WxFindDlg::IDD, "検索"), model_(model) {
        // A label is made just before its field: GTK gives a label's mnemonic to the
        // window made next.
        auto* patternLabel = new wxStaticText(this, wxID_ANY, Text("検索する文字列(&N)"));
        pattern_ = new wxTextCtrl(this, WxFindDlg::kIdPattern, wxEmptyString, wxDefaultPosition,
                                  wxSize(220, -1));
        matchCase_ = new wxCheckBox(this, WxFindDlg::kIdMatchCase, Text("大文字と小文字を区別する(&C)"));
        regex_ = new wxCheckBox(this, WxFindDlg::kIdRegex, Text("正規表現を使用する"));
        // Hidden and disabled, yet still needed: OnInitDialog puts m_regex into the box and
        // TakeFields reads it back, so the model's value survives the dialog.
        regex_->Hide();
        regex_->Disable();
        auto* direction = new wxStaticBoxSizer(wxHORIZONTAL, this, Text("方向"));
        // wxRB_GROUP starts a new group and the next radio button joins it, which makes the two
        // exclude each other. Creation order matters here.
        up_ = new wxRadioButton(direction->GetStaticBox(), WxFindDlg::kIdUp, Text("上へ(&U)"),
                                wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
        down_ = new wxRadioButton(direction->GetStaticBox(), WxFindDlg::kIdDown, Text("下へ(&D)"));
        direction->Add(up_, 0, wxALL, 4);
        direction->Add(down_, 0, wxALL, 4);
        findNext_ = new wxButton(this, WxFindDlg::kIdFindNext, Text("次を検索(&F)"));
        findNext_->SetDefault();
        auto* cancel = new wxButton(this, WxFindDlg::kIdCancel, Text("ｷｬﾝｾﾙ"));

        auto* patternRow = new wxBoxSizer(wxHORIZONTAL);
        patternRow->Add(patternLabel, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
        patternRow->Add(pattern_, 1, wxALIGN_CENTER_VERTICAL);
        auto* lower = new wxBoxSizer(wxHORIZONTAL);
        lower->Add(matchCase_, 1, wxALIGN_BOTTOM | wxRIGHT, 10);
        lower->Add(direction, 0);
        auto* left = new wxBoxSizer(wxVERTICAL);
        left->Add(patternRow, 0, wxEXPAND | wxBOTTOM, 8);
        left->Add(lower, 0, wxEXPAND);
        left->Add(regex_, 0);
        left->Add(SearchedSideLabel(this, model.owner_), 0, wxTOP, 8);
        auto* top = new wxBoxSizer(wxHORIZONTAL);
        top->Add(left, 1, wxALL, 10);
        top->Add(Buttons({findNext_, cancel}), 0, wxTOP | wxRIGHT, 10);
        SetSizerAndFit(top);

        pattern_->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnPatternChanged(); });
        findNext_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnFindNext(); });
        cancel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCancel(); });
        OnInitDialog();
    }

    void OnInitDialog() {
        // ChangeValue sends no text event, unlike SetValue. The handlers are already bound, so an
        // event here would run TakeFields while the check boxes are still unset and wipe
        // m_matchCase and m_regex in the model.
        pattern_->ChangeValue(platform::ToWxText(model_.m_text.str()));
        matchCase_->SetValue(model_.m_matchCase != 0);
        regex_->SetValue(model_.m_regex != 0);
        findNext_->Enable(!model_.m_text.IsEmpty());
        // A regex search is fixed to run downwards with m_matchCase at 0. The model is changed as
        // well as the controls, and the controls are locked so that a later TakeFields reads the
        // same values. This has to come before the radio buttons are set from m_down.
        if (model_.m_regex) {
            model_.m_down = 1;
            model_.m_matchCase = 0;
            matchCase_->SetValue(false);
            matchCase_->Disable();
            up_->Disable();
            down_->Disable();
        }
        (model_.m_down ? down_ : up_)->SetValue(true);
        pattern_->SetFocus();
        pattern_->SelectAll();
    }

  private:
    // Leaves out the direction, which OnFindNext stores. A changed check box alone reaches the
    // model at the next edit of the pattern or press of the button.
    void TakeFields() {
        model_.m_text = CString(platform::FromWxText(pattern_->GetValue()));
        model_.m_matchCase = matchCase_->GetValue() ? 1 : 0;
        model_.m_regex = regex_->GetValue() ? 1 : 0;
    }
    void OnPatternChanged() {
        TakeFields();
        findNext_->Enable(!model_.m_text.IsEmpty());
    }
    void OnFindNext() {
        TakeFields();
        // The button is disabled for an empty pattern; this keeps the same rule on the text just
        // read.
        if (model_.m_text.IsEmpty()) return;
        model_.m_down = down_->GetValue() ? 1 : 0;
        PostToOwner(model_.owner_, kCmdFindDialogNext);
    }
    // The window is only hidden here. It still exists, and window_ in the model still points to
    // it, until Destroy is called.
    void OnCancel() override {
        PostToOwner(model_.owner_, kCmdCloseFindDialogs);
        Hide();
    }

    // The model holds this window's pointer and the window holds a reference back, so model values
    // are read and written in place, without copies to keep in step.
    WxFindDlg& model_;
    wxTextCtrl* pattern_ = nullptr;
    wxCheckBox* matchCase_ = nullptr;
    wxCheckBox* regex_ = nullptr;
    wxRadioButton* up_ = nullptr;
    wxRadioButton* down_ = nullptr;
    wxButton* findNext_ = nullptr;
};

WxFindDlg::~WxFindDlg() {
    Destroy();
}

// owner_ is set first because the window's constructor reads it for the searched-side line. The
// window pointer is simply replaced, so an existing window has to go through Destroy before
// another Create.
bool WxFindDlg::Create(NEdit2* owner) {
    owner_ = owner;
    window_ = new FindDialogWindow(*this);
    return true;
}

// Does nothing before Create or after Destroy. Raise matters when the dialog is already open
// behind another window.
void WxFindDlg::Show() {
    if (!window_) return;
    window_->Show();
    window_->Raise();
}

// wxWidgets deletes a top-level window later, in idle time, so it is hidden at once and the
// pointer dropped. A second call stops at the null test, which lets the destructor follow an
// explicit Destroy.
void WxFindDlg::Destroy() {
    if (!window_) return;
    window_->Hide();
    window_->Destroy();
    window_ = nullptr;
}

wxWindow* WxFindDlg::window() const {
    return window_;
}

// ---- replace ------------------------------------------------------------------------

class ReplaceDialogWindow : public ModelessDialog {
  public:
    explicit ReplaceDialogWindow(WxReplaceDlg& model)
        : ModelessDialog(model.parent_, WxReplaceDlg::IDD, "置換"), model_(model) {
        // A label is made just before its field: GTK gives a label's mnemonic to the
        // window made next.
        auto* patternLabel = new wxStaticText(this, wxID_ANY, Text("検索する文字列(&N)"));
        pattern_ = new wxTextCtrl(this, WxReplaceDlg::kIdPattern, wxEmptyString, wxDefaultPosition,
                                  wxSize(220, -1));
        auto* replacementLabel = new wxStaticText(this, wxID_ANY, Text("置換する文字列(&P)"));
        replacement_ = new wxTextCtrl(this, WxReplaceDlg::kIdReplacement, wxEmptyString,
                                      wxDefaultPosition, wxSize(220, -1));
        matchCase_ = new wxCheckBox(this, WxReplaceDlg::kIdMatchCase, Text("大文字と小文字を区別する(&C)"));
        regex_ = new wxCheckBox(this, WxReplaceDlg::kIdRegex, Text("正規表現を使用する"));
        regex_->Hide();
        regex_->Disable();
        findNext_ = new wxButton(this, WxReplaceDlg::kIdFindNext, Text("次を検索(&F)"));
        findNext_->SetDefault();
        replace_ = new wxButton(this, WxReplaceDlg::kIdReplace, Text("置換して次に(&R)"));
        replaceAll_ = new wxButton(this, WxReplaceDlg::kIdReplaceAll, Text("全て置換(&A)"));
        auto* cancel = new wxButton(this, WxReplaceDlg::kIdCancel, Text("ｷｬﾝｾﾙ"));

        // The grid has two columns filled row by row, so labels and fields must be added
        // alternately; column 1, the fields, takes any extra width.
        auto* fields = new wxFlexGridSizer(2, 6, 6);
        fields->AddGrowableCol(1);
        fields->Add(patternLabel, 0, wxALIGN_CENTER_VERTICAL);
        fields->Add(pattern_, 1, wxEXPAND);
        fields->Add(replacementLabel, 0, wxALIGN_CENTER_VERTICAL);
        fields->Add(replacement_, 1, wxEXPAND);
        auto* left = new wxBoxSizer(wxVERTICAL);
        left->Add(fields, 0, wxEXPAND | wxBOTTOM, 10);
        left->Add(matchCase_, 0);
        left->Add(regex_, 0);
        left->Add(SearchedSideLabel(this, model.owner_), 0, wxTOP, 8);
        auto* top = new wxBoxSizer(wxHORIZONTAL);
        top->Add(left, 1, wxALL, 10);
        top->Add(Buttons({findNext_, replace_, replaceAll_, cancel}), 0, wxTOP | wxRIGHT, 10);
        SetSizerAndFit(top);

        pattern_->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnPatternChanged(); });
        // An empty replacement is allowed, so this handler stores the text and leaves the buttons
        // alone.
        replacement_->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { TakeFields(); });
        findNext_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Ask(1, 0, 0); });
        replace_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Ask(0, 1, 0); });
        replaceAll_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Ask(0, 0, 1); });
        cancel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCancel(); });
        OnInitDialog();
    }

    void OnInitDialog() {
        // As in the find dialog, ChangeValue keeps the bound handlers quiet. A text event from the
        // pattern would run TakeFields while the replacement field is still empty and blank
        // m_replacement before the next line reads it.
        pattern_->ChangeValue(platform::ToWxText(model_.m_text.str()));
        replacement_->ChangeValue(platform::ToWxText(model_.m_replacement.str()));
        matchCase_->SetValue(model_.m_matchCase != 0);
        regex_->SetValue(model_.m_regex != 0);
        EnableButtons(!model_.m_text.IsEmpty());
        // Only case matching is fixed for a regex here, as this dialog has no direction to choose.
        if (model_.m_regex) {
            model_.m_matchCase = 0;
            matchCase_->SetValue(false);
            matchCase_->Disable();
        }
        pattern_->SetFocus();
        pattern_->SelectAll();
    }

  private:
    // All three actions need a pattern, so they are switched together.
    void EnableButtons(bool enable) {
        findNext_->Enable(enable);
        replace_->Enable(enable);
        replaceAll_->Enable(enable);
    }
    void TakeFields() {
        model_.m_text = CString(platform::FromWxText(pattern_->GetValue()));
        model_.m_replacement = CString(platform::FromWxText(replacement_->GetValue()));
        model_.m_matchCase = matchCase_->GetValue() ? 1 : 0;
        model_.m_regex = regex_->GetValue() ? 1 : 0;
    }
    void OnPatternChanged() {
        TakeFields();
        EnableButtons(!model_.m_text.IsEmpty());
    }
    // Exactly one argument is 1 in the calls above. All three flags are written each time, so a
    // request never carries one over from the press before: replace all after find next leaves
    // m_findNext 0 and m_replaceAll 1. The flags must be in the model before the command is
    // posted, as the command does not say which button it was.
    void Ask(int findNext, int replace, int replaceAll) {
        TakeFields();
        if (model_.m_text.IsEmpty()) return;
        model_.m_findNext = findNext;
        model_.m_replace = replace;
        model_.m_replaceAll = replaceAll;
        PostToOwner(model_.owner_, kCmdReplaceDialogCommand);
    }
    void OnCancel() override {
        PostToOwner(model_.owner_, kCmdCloseFindDialogs);
        Hide();
    }

    WxReplaceDlg& model_;
    wxTextCtrl* pattern_ = nullptr;
    wxTextCtrl* replacement_ = nullptr;
    wxCheckBox* matchCase_ = nullptr;
    wxCheckBox* regex_ = nullptr;
    wxButton* findNext_ = nullptr;
    wxButton* replace_ = nullptr;
    wxButton* replaceAll_ = nullptr;
};

WxReplaceDlg::~WxReplaceDlg() {
    Destroy();
}

// The owner is stored before the window is built, for the same reason as in WxFindDlg::Create.
bool WxReplaceDlg::Create(NEdit2* owner) {
    owner_ = owner;
    window_ = new ReplaceDialogWindow(*this);
    return true;
}

void WxReplaceDlg::Show() {
    if (!window_) return;
    window_->Show();
    window_->Raise();
}

// Can be called repeatedly, and before Create, thanks to the null test.
void WxReplaceDlg::Destroy() {
    if (!window_) return;
    window_->Hide();
    window_->Destroy();
    window_ = nullptr;
}

wxWindow* WxReplaceDlg::window() const {
    return window_;
}

}  // namespace tq
