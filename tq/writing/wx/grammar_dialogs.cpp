/*
 * Shows the modal dialog for one grammar error, along with the explanation, part-of-speech and
 * rule status dialogs opened from it. RunGrammarErrorDialog calls Build, which opens the model,
 * creates the controls and binds the events, and then runs the dialog. GrammarErrorModel holds the
 * state and makes the decisions: handlers pass it what the user did, and Sync copies the outcome
 * to the list and buttons. Actions that end the dialog yield a code, which Finish stores for the
 * caller.
 */
#include "tq/writing/wx/grammar_dialogs.h"

#include <wx/button.h>
#include <wx/display.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>

#include <vector>

#include "platform/codepage.h"
#include "platform/wx/help_book.h"
#include "platform/wx/wx_text.h"
#include "tq/writing/explanation_format.h"
#include "tq/writing/grammar_check.h"
#include "tq/writing/grammar_engine.h"
#include "tq/writing/grammar_error_model.h"
#include "tq/writing/rule_status.h"

namespace tq {

namespace {


// The labels here are UTF-8 literals, so they are converted as such and not by the user's locale.
wxString Ui(const char* utf8) {
    return wxString::FromUTF8(utf8);
}

wxFont EnglishFont(int weight = wxFONTWEIGHT_NORMAL) {
    return wxFont(9, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, static_cast<wxFontWeight>(weight),
                  false, "Arial");
}

// x centred and rounded down to a multiple of 8.
void CentreLikeTheCheck(wxDialog* dialog) {
    // The first display is used, whichever one the parent window is on.
    wxRect screen = wxDisplay(static_cast<unsigned>(0)).GetClientArea();
    wxSize size = dialog->GetSize();
    // Adding 4 before clearing the low three bits picks the nearest multiple of 8: a screen of
    // 1920 and a dialog of 561 give 679, then 683, then 680.
    int x = ((screen.width - size.x) / 2 + 4) & ~7;
    int y = (screen.height - size.y) / 2;
    // A dialog taller than the screen starts at the top edge, which keeps its title bar in view.
    dialog->Move(x, std::max(y, 0));
}

// Shows lines that FormatExplanation has already broken to a width counted in characters. The box
// therefore does not wrap and uses a fixed-pitch font; wrapping would break the lines a second
// time. The text is joined in the constructor, so the dialog keeps no reference to the lines.
class ExplanationDialog : public wxDialog {
  public:
    ExplanationDialog(wxWindow* parent, const std::vector<ExplanationLine>& lines)
        : wxDialog(parent, kExplanationDialogId, "Explain", wxDefaultPosition, wxDefaultSize,
                   wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
        wxString text;
        for (const ExplanationLine& line : lines) text += platform::ToWxText(line.text) + "\n";
        auto* box = new wxTextCtrl(this, 3000, text, wxDefaultPosition, wxSize(560, 220),
                                   wxTE_MULTILINE | wxTE_READONLY | wxTE_DONTWRAP);
        box->SetFont(wxFont(9, wxFONTFAMILY_TELETYPE, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(box, 1, wxEXPAND | wxALL, 8);
        sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
        SetSizerAndFit(sizer);
        CentreLikeTheCheck(this);
        box->SetFocus();
    }
};

// The text centres words over their tags with blanks, so the columns line up only in a fixed-pitch
// font and without wrapping.
class PartOfSpeechDialog : public wxDialog {
  public:
    PartOfSpeechDialog(wxWindow* parent, const std::string& text)
        : wxDialog(parent, kPartOfSpeechDialogId, "Part of Speech") {
        auto* box = new wxTextCtrl(this, wxID_ANY, platform::ToWxText(text), wxDefaultPosition,
                                   wxSize(620, 240), wxTE_MULTILINE | wxTE_READONLY | wxTE_DONTWRAP);
        box->SetFont(wxFont(9, wxFONTFAMILY_TELETYPE, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
        auto* buttons = new wxBoxSizer(wxHORIZONTAL);
        buttons->Add(new wxButton(this, wxID_OK, "OK"), 0, wxALL, 4);
        buttons->Add(new wxButton(this, wxID_CANCEL, Ui("ｷｬﾝｾﾙ")), 0, wxALL, 4);
        // The tags' page of the help book stands where the tag help file was.
        buttons->Add(new wxButton(this, 4014, "&Help"), 0, wxALL, 4);
        // The id has to equal that of the Help button above, or the button would not open the
        // page. OK and Cancel carry standard ids and are closed by wxDialog itself.
        platform::BindHelpPage(*this, "dlg_part_of_speech.htm", 4014);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(box, 1, wxEXPAND | wxALL, 8);
        sizer->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 4);
        SetSizerAndFit(sizer);
        CentreLikeTheCheck(this);
    }
};

// Shows the category, name and codes of an error's rule and lets the user switch its reporting.
// Build must return true before ShowModal is called, as the constructor creates no controls.
class RuleStatusDialog : public wxDialog {
  public:
    RuleStatusDialog(wxWindow* parent, const GcsError& error)
        : wxDialog(parent, kRuleStatusDialogId, "Rule Status"), error_(error) {}

    bool Build() {
        RuleDescriptionText info;
        // Both queries come before the first control is made, so a failure leaves an empty dialog
        // that the caller just drops.
        if (!RuleInfo(error_, &info)) return false;
        bool now = true, later = true;
        if (!ReadRuleState(error_, &now, &later)) return false;
        auto* grid = new wxFlexGridSizer(2, 4, 8);
        // Each call fills one row of the two-column grid. The empty label further down keeps the
        // second code under the first.
        auto add = [&](const char* label, wxWindow* control) {
            grid->Add(new wxStaticText(this, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
            grid->Add(control, 1, wxEXPAND);
        };
        auto* category = new wxStaticText(this, 902, wxString::FromUTF8(info.category.c_str()));
        auto* name = new wxStaticText(this, 1002, wxString::FromUTF8(info.name.c_str()));
        category->SetFont(EnglishFont());
        name->SetFont(EnglishFont());
        add("Category:", category);
        add("Rule:", name);
        add("Code:", new wxStaticText(this, 1007, wxString::Format("%d", info.code1)));
        add("", new wxStaticText(this, 1008, wxString::Format("%d", info.code2)));
        new wxStaticText(this, 1009, "");
        now_ = new wxCheckBox(this, 1003, "Report this rule now");
        later_ = new wxCheckBox(this, 1004, "Report this rule in later checks");
        now_->SetValue(true);
        later_->SetValue(later);
        // Set by the user's click on the box; the SetValue call above sends no checkbox event, so
        // filling in the stored state does not count as a change.
        later_->Bind(wxEVT_CHECKBOX, [](wxCommandEvent&) { TheGrammarEngine().lastingStatesChanged = true; });
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(grid, 0, wxEXPAND | wxALL, 8);
        sizer->Add(now_, 0, wxALL, 4);
        sizer->Add(later_, 0, wxALL, 4);
        sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
        SetSizerAndFit(sizer);
        CentreLikeTheCheck(this);
        // The states are stored before the dialog ends. The event is not skipped, so wxDialog's
        // own OK handling does not run as well. Cancel is left to wxDialog and stores nothing.
        Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
            StoreRuleState(error_, now_->GetValue(), later_->GetValue());
            EndModal(wxID_OK);
        }, wxID_OK);
        return true;
    }

  private:
    // Held by reference, so the error record must outlive the dialog.
    const GcsError& error_;
    wxCheckBox* now_ = nullptr;
    wxCheckBox* later_ = nullptr;
};

// The ids do not follow the order on screen: kOr1 is the text between the first and second
// reading, kOr2 the one between the second and third. Build puts the reading and radio button ids
// into arrays indexed by reading.
enum {
    kSentenceBox = 4000, kMessageBox = 4001, kReading1 = 4018, kReading2 = 4020, kReading3 = 4030,
    kChoose1 = 4021, kChoose2 = 4022, kChoose3 = 4031, kOr2 = 4019, kOr1 = 4027, kCandidates = 4015,
    kBottom = 4016, kSkip = 2, kReplace = 4003, kDelete = 4004, kIgnore = 4005, kStop = 4007,
    kExplain = 4002, kPartOfSpeech = 4012, kRuleStatus = 4008, kSkipSentence = 4006,
};

// Presents one error with its sentence, message or readings, candidates and buttons. The dialog
// and its model both work on the caller's context, which must outlive them. Build has to succeed
// before ShowModal, and the result is read from end, not from ShowModal's return value.
class GrammarErrorDialog : public wxDialog {
  public:
    GrammarErrorDialog(wxWindow* owner, GrammarErrorContext& context)
        : wxDialog(owner, TheGrammarEngine().dialogId, Ui("英文ﾁｪｯｸ")), context_(context), model_(context) {}

    bool Build() {
        // The model is opened first because the controls below take their texts and states from
        // it; on false nothing has been created.
        if (!model_.Open()) return false;
        SetFont(wxFont(10, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(new wxStaticText(this, wxID_ANY, Ui("原文(&S)")), 0, wxLEFT | wxTOP, 8);
        sentence_ = new wxTextCtrl(this, kSentenceBox, platform::ToWxText(model_.sentence), wxDefaultPosition,
                                   wxSize(520, 64), wxTE_MULTILINE);
        sentence_->SetFont(EnglishFont());
        sizer->Add(sentence_, 0, wxEXPAND | wxALL, 8);
        sizer->Add(new wxStaticText(this, 4025, Ui("ｴﾗｰ情報(&M)")), 0, wxLEFT, 8);
        bool readings = !model_.readings.empty();
        message_ = new wxTextCtrl(this, kMessageBox, platform::ToWxText(model_.message), wxDefaultPosition,
                                  wxSize(520, 72), wxTE_MULTILINE | wxTE_READONLY);
        message_->SetFont(EnglishFont());
        sizer->Add(message_, 0, wxEXPAND | wxALL, 8);
        const int readingIds[] = {kReading1, kReading2, kReading3};
        const int chooseIds[] = {kChoose1, kChoose2, kChoose3};
        // The three rows are created even when there are fewer readings, so the pointers in
        // reading_ and choose_ are valid for any index from 0 to 2. Rows without a reading are
        // hidden.
        for (int r = 0; r < 3; ++r) {
            auto* row = new wxBoxSizer(wxHORIZONTAL);
            // wxRB_GROUP on the first button alone makes the three one group, in which choosing
            // one clears the others.
            choose_[r] = new wxRadioButton(this, chooseIds[r], "", wxDefaultPosition, wxDefaultSize,
                                           r == 0 ? wxRB_GROUP : 0);
            reading_[r] = new wxTextCtrl(this, readingIds[r], "", wxDefaultPosition, wxSize(480, 40),
                                         wxTE_MULTILINE | wxTE_READONLY);
            reading_[r]->SetFont(EnglishFont());
            row->Add(choose_[r], 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
            row->Add(reading_[r], 1, wxEXPAND);
            sizer->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
            if (r < 2) {
                or_[r] = new wxStaticText(this, r == 0 ? kOr1 : kOr2, "OR", wxDefaultPosition, wxDefaultSize,
                                          wxALIGN_CENTRE_HORIZONTAL);
                or_[r]->SetFont(EnglishFont(wxFONTWEIGHT_BOLD));
                sizer->Add(or_[r], 0, wxEXPAND | wxALL, 2);
            }
            int count = static_cast<int>(model_.readings.size());
            bool shown = readings && r < count;
            // The sizer gives hidden windows no room, so this has to happen before SetSizerAndFit
            // works out the size.
            reading_[r]->Show(shown);
            choose_[r]->Show(shown);
            if (shown) reading_[r]->SetValue(platform::ToWxText(model_.readingMessages[r]));
            // An "OR" needs a reading on both sides: with two readings the first is shown (1 < 2)
            // and the second is not (2 < 2 fails).
            if (r < 2) or_[r]->Show(readings && r + 1 < count);
        }
        // The readings bring their own messages, so the single message box gives way to them.
        message_->Show(!readings);
        if (readings) choose_[0]->SetValue(true);
        sizer->Add(new wxStaticText(this, 4026, Ui("候補ﾘｽﾄ(&L)")), 0, wxLEFT, 8);
        list_ = new wxListBox(this, kCandidates, wxDefaultPosition, wxSize(520, 90));
        list_->SetFont(EnglishFont());
        sizer->Add(list_, 0, wxEXPAND | wxALL, 8);
        auto* buttons = new wxBoxSizer(wxHORIZONTAL);
        auto button = [&](int id, const char* label) {
            auto* b = new wxButton(this, id, Ui(label));
            buttons->Add(b, 0, wxALL, 4);
            return b;
        };
        skip_ = button(kSkip, "ｽｷｯﾌﾟ(&I)");
        replace_ = button(kReplace, "置換(&A)");
        delete_ = button(kDelete, "削除(&D)");
        ignore_ = button(kIgnore, "無視(&P)");
        button(kStop, "中止(&T)");
        skip_->SetDefault();
        sizer->Add(buttons, 0, wxALIGN_CENTER | wxALL, 4);
        new wxStaticText(this, kBottom, "");
        // Reached by their access keys only.
        const std::pair<int, const char*> hidden[] = {
            {kExplain, "&Explain"}, {kPartOfSpeech, "Part &of Speech"}, {kRuleStatus, "&Rule Status"},
            {kSkipSentence, "S&kip Sentence"}};
        // These buttons stay out of the sizer and take no room. Sync reaches them by index,
        // Explain as 0 and Part of Speech as 1, so the order of this table must be kept.
        for (const auto& [id, label] : hidden) {
            auto* b = new wxButton(this, id, label, wxDefaultPosition, wxSize(6, 6));
            b->Hide();
            hidden_.push_back(b);
        }
        wxAcceleratorEntry keys[] = {{wxACCEL_ALT, 'E', kExplain}, {wxACCEL_ALT, 'O', kPartOfSpeech},
                                     {wxACCEL_ALT, 'R', kRuleStatus}, {wxACCEL_ALT, 'K', kSkipSentence}};
        // The count must match the number of entries in keys.
        SetAcceleratorTable(wxAcceleratorTable(4, keys));
        SetSizerAndFit(sizer);
        Refresh(true);
        sentence_->SetSelection(model_.selectionStart, model_.selectionEnd);
        // Scrolls the marked part into view, which matters when the sentence is longer than the
        // box.
        sentence_->ShowPosition(model_.selectionStart);
        if (!model_.listEnabled || list_->IsEmpty() == false) sentence_->SetFocus();
        if (model_.listEnabled) list_->SetFocus();
        CentreLikeTheCheck(this);

        // Bound after the box has received its first text, so filling it is not taken for an edit
        // by the user.
        Bind(wxEVT_TEXT, &GrammarErrorDialog::OnSentenceText, this, kSentenceBox);
        Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Finish(model_.OnSkip()); }, kSkip);
        Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Replace(); }, kReplace);
        // A double click on a candidate does the same as the Replace button; the click has already
        // selected the entry that Replace reads.
        Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { Replace(); }, kCandidates);
        Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
            long from = 0, to = 0;
            sentence_->GetSelection(&from, &to);
            // Text and selection come from the box as the user left them, since either may have
            // changed after the model filled it in.
            Finish(model_.OnDelete(platform::FromWxText(sentence_->GetValue()), static_cast<int>(from), static_cast<int>(to)));
        }, kDelete);
        Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Finish(model_.OnIgnore()); }, kIgnore);
        Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Finish(model_.OnStop()); }, kStop);
        Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Finish(model_.OnSkipSentence()); }, kSkipSentence);
        Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Explain(); }, kExplain);
        Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
            PartOfSpeechDialog dialog(this, context_.partOfSpeech);
            dialog.ShowModal();
        }, kPartOfSpeech);
        Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
            // Without readings this is the dialog's own error. With readings it is the last error
            // of the chosen one, unless lastError is negative or its slot is empty; then the first
            // choice stands.
            GcsError* error = context_.error;
            if (!model_.readings.empty()) {
                int last = model_.readings[model_.chosenReading].lastError;
                if (last >= 0 && context_.user->errors[last]) error = context_.user->errors[last];
            }
            RuleStatusDialog dialog(this, *error);
            // When the rule's data cannot be read, no dialog appears and the error dialog stays
            // open.
            if (dialog.Build()) dialog.ShowModal();
        }, kRuleStatus);
        for (int r = 0; r < 3; ++r) {
            // r is captured by value because the handler runs long after the loop has ended. A
            // reading has its own span, so the selection is set anew, and Sync then shows the
            // model's candidates and buttons for that reading.
            Bind(wxEVT_RADIOBUTTON, [this, r](wxCommandEvent&) {
                model_.OnChooseReading(r);
                sentence_->SetSelection(model_.selectionStart, model_.selectionEnd);
                Sync();
            }, chooseIds[r]);
        }
        // Closing the window counts as Stop and goes through Finish too, so the caller gets a
        // proper code.
        Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Finish(model_.OnStop()); });
        // Fills the candidate list for the first time and sets the buttons to the model's state.
        Sync();
        return true;
    }

    // The dialog's result, read by RunGrammarErrorDialog after ShowModal returns. Finish replaces
    // this starting value.
    int end = kDialogEndContinue;

  private:
    // Copies the model's state to the list and buttons. Call it after a model change that affects
    // them; the sentence box and its selection are left to the caller.
    void Sync() {
        list_->Clear();
        for (const std::string& c : model_.candidates) list_->Append(platform::ToWxText(c));
        // The first candidate is selected in advance, so Replace works without a choice by the
        // user.
        if (!model_.candidates.empty() && model_.listEnabled) list_->SetSelection(0);
        list_->Enable(model_.listEnabled);
        replace_->Enable(model_.replaceEnabled);
        replace_->SetLabel(platform::ToWxText(model_.ReplaceLabel()));
        delete_->Enable(model_.deleteEnabled);
        ignore_->Enable(model_.ignoreEnabled);
        hidden_[0]->Enable(model_.explainEnabled);
        hidden_[1]->Enable(model_.partOfSpeechEnabled);
    }

    void OnSentenceText(wxCommandEvent&) {
        if (syncing_) return;
        bool wasEditing = model_.editMode;
        model_.OnSentenceChanged(platform::FromWxText(sentence_->GetValue()));
        // Typing refreshes the controls only when edit mode switches on or off. A refresh on each
        // keystroke would rebuild the list and lose the user's selection in it.
        if (model_.editMode != wasEditing) Sync();
    }

    void Replace() {
        int selected = list_->GetSelection();
        // With nothing selected the model gets index 0, so it must cope with that index when there
        // are no candidates.
        int code = model_.OnReplace(platform::FromWxText(sentence_->GetValue()), selected == wxNOT_FOUND ? 0 : selected);
        // The model already holds the new sentence, so writing it back must not be reported as an
        // edit. ChangeValue sends no text event, and the flag makes OnSentenceText ignore one in
        // any case.
        syncing_ = true;
        sentence_->ChangeValue(platform::ToWxText(model_.sentence));
        syncing_ = false;
        Finish(code);
    }

    // Fetches the explanation from the grammar engine, breaks it into lines and shows them. A
    // failed fetch shows a message and ends the whole error dialog with the code to continue.
    void Explain() {
        GrammarEngine& engine = TheGrammarEngine();
        GcsMessage message{GMSG_EXPLANATION, nullptr, nullptr, nullptr};
        if (engine.f.Gmessage(GMESSAGE_FETCH, context_.error, &message, engine.user.get()) != 0) {
            GrammarErrorBox("Gmessage() からエラーが返されました");
            Finish(kDialogEndContinue);
            return;
        }
        std::vector<ExplanationLine> lines;
        bool japanese = IsJapaneseDatabase(engine.databaseCode);
        // A null explanation is formatted as an empty text. The database's language decides both
        // the width and the break rules.
        FormatExplanation(message.explanation ? message.explanation : "",
                          japanese ? kExplanationWidthJapanese : kExplanationWidth, japanese, &lines);
        // Release has to follow the formatting, which reads message.explanation. From here on the
        // dialog works from the lines alone.
        engine.f.Gmessage(GMESSAGE_RELEASE, context_.error, &message, engine.user.get());
        ExplanationDialog dialog(this, lines);
        dialog.ShowModal();
        FreeExplanationLines(&lines);
    }

    // The code is stored before EndModal because the caller reads it from end; wxID_OK merely
    // closes the dialog. It may be called only while ShowModal is running, as is the case in the
    // event handlers.
    void Finish(int code) {
        end = code;
        EndModal(wxID_OK);
    }

    GrammarErrorContext& context_;
    GrammarErrorModel model_;
    wxTextCtrl* sentence_ = nullptr;
    wxTextCtrl* message_ = nullptr;
    wxTextCtrl* reading_[3] = {};
    wxRadioButton* choose_[3] = {};
    wxStaticText* or_[2] = {};
    wxListBox* list_ = nullptr;
    wxButton* skip_ = nullptr;
    wxButton* replace_ = nullptr;
    wxButton* delete_ = nullptr;
    wxButton* ignore_ = nullptr;
    // Filled in Build in the order of its table; Sync relies on the first two positions.
    std::vector<wxButton*> hidden_;
    bool syncing_ = false;
};

}  // namespace

// When the dialog cannot be built, the check goes on as if the user had moved past the error. The
// dialog lives on the stack, so its code must be read before the function returns.
int RunGrammarErrorDialog(wxWindow* owner, GrammarErrorContext& context) {
    GrammarErrorDialog dialog(owner, context);
    if (!dialog.Build()) return kDialogEndContinue;
    dialog.ShowModal();
    return dialog.end;
}



}  // namespace tq
