/*
 * Keeps an editable copy of the Japanese-to-English options and translates between the compact
 * numbers in the settings and the radio buttons, combos and check boxes on the page. Construct
 * decodes the settings and Store encodes them again, so the two must stay inverse to each other.
 * Controls are filled on the first OnInitDialog, and TransferDataFromWindow ignores them until
 * then. Some choices reach the model at once through event handlers, because they decide which
 * combos are enabled.
 */
#include "tq/workspace/settings/mode_page_je.h"

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

#include <algorithm>

#include "platform/codepage.h"
#include "platform/wx/wx_text.h"
#include "tq/core/app_settings.h"
#include "tq/core/sjis_text.h"

namespace tq {

// The order is part of the settings format: iSyugo holds a word's position plus one, so moving or
// inserting a word changes what a saved number means.
const std::vector<const char*>& ModePageJEModel::Subjects() {
    static const std::vector<const char*> kSubjects = {"I", "you", "it", "he", "she", "we", "they"};
    return kSubjects;
}

// Positions are saved in iMokuteki in the same way, so a new word can only go at the end without
// disturbing saved choices.
const std::vector<const char*>& ModePageJEModel::Objects() {
    static const std::vector<const char*> kObjects = {"it",  "you", "them", "us",
                                                      "me",  "him", "her",  "that"};
    return kObjects;
}

namespace {

// The custom text takes index 0 and shifts each list word up by one: "he", at 3 in Subjects,
// becomes entry 4, the number StoreChoice writes for it.
std::vector<CString> Entries(const CString& custom, const std::vector<const char*>& list) {
    std::vector<CString> entries{custom};
    for (const char* word : list) entries.emplace_back(word);
    return entries;
}

// An index out of range falls back to the custom text. front() needs a non-empty vector, which
// Entries ensures by placing the custom text first even when that text is empty.
CString EntryAt(const std::vector<CString>& entries, int index) {
    return index >= 0 && index < static_cast<int>(entries.size()) ? entries[static_cast<size_t>(index)]
                                                                   : entries.front();
}

// The list position (1 and up) of `text`, compared case-sensitively; 0 when it is
// not listed, and then it becomes the custom text.
void StoreChoice(const CString& text, const std::vector<const char*>& list, int& index,
                 CString& custom) {
    for (size_t i = 0; i < list.size(); ++i) {
        if (text == CString(list[i])) {
            // A listed word leaves custom untouched, so the user's earlier text stays available as
            // the first entry. "we", at i = 5, is stored as 6.
            index = static_cast<int>(i) + 1;
            return;
        }
    }
    index = 0;
    custom = text;
}

}  // namespace

std::vector<CString> ModePageJEModel::SubjectEntries() const { return Entries(sSyugo, Subjects()); }
std::vector<CString> ModePageJEModel::ObjectEntries() const { return Entries(sMokuteki, Objects()); }

void ModePageJEModel::Construct(const CAppSettings& s) {
    // YakuSyugo packs two values: 3 and up means the subject is omitted, with the person number
    // added. 5 gives person 2, and 9 is capped to person 3, the last entry of the combo.
    if (s.YakuSyugo >= 3) {
        subjectChoice = kOmitSubject;
        personNumber = std::min(s.YakuSyugo - 3, 3);
    } else {
        // Anything below 3 other than 2 counts as supplying the subject. The person number then
        // comes from its own setting, clamped to the four entries of the combo.
        subjectChoice = s.YakuSyugo == 2 ? kPassive : kSupplySubject;
        personNumber = std::clamp(s.yakuSyugoRemainder, 0, 3);
    }
    sSyugo = s.sSyugo;
    sMokuteki = s.sMokuteki;
    // The custom texts must already be copied, since SubjectEntries and ObjectEntries put them at
    // index 0, the entry chosen when the saved index is 0 or out of range.
    subjectText = EntryAt(SubjectEntries(), s.iSyugo);
    objectText = EntryAt(ObjectEntries(), s.iMokuteki);
    YakuMokuteki = s.YakuMokuteki;
    NotShort = s.NotShort ? 1 : 0;
    // The setting counts from 1 and the radio buttons from 0: 3 becomes 2, while a stray 0 is
    // clamped to 0 rather than giving index -1.
    tense = std::clamp(s.YakuSiteiru - 1, 0, 2);
    UseLearn = s.useLearn[1];
    JEJClipMode = s.JEJClipMode;
    EJRetran = s.EJRetran;
    romanise = s.jeSpare;
    learningDict = s.learningDict[1];
}

// The custom texts sSyugo and sMokuteki are not cleared, so they stay first in the combos. "I" and
// "it" head their lists, so Store saves both as index 1.
void ModePageJEModel::Reset(const CString& userFolder) {
    subjectChoice = kSupplySubject;
    personNumber = 0;
    subjectText = "I";
    YakuMokuteki = 1;
    objectText = "it";
    NotShort = 0;
    tense = 0;
    UseLearn = 1;
    JEJClipMode = 0;
    EJRetran = 1;
    romanise = 0;
    generation = {1, 0, 0, 1};
    learningDict = userFolder + SjisText("je/学習");
    // Makes WriteSetup apply the dictionary lists for this direction even when useLearn keeps its
    // value.
    learningDictChanged = 1;
}

void ModePageJEModel::Store(CAppSettings& s) const {
    s.YakuSiteiru = tense + 1;
    s.YakuMokuteki = YakuMokuteki;
    s.NotShort = NotShort;
    // Gives 1 for a supplied subject and 2 for the passive. For an omitted subject the next line
    // replaces the value with 3 plus the person number, so person 2 is saved as 5 and Construct
    // reads it back as 2.
    s.YakuSyugo = subjectChoice + 1;
    if (subjectChoice == kOmitSubject) s.YakuSyugo = 3 + personNumber;
    // Saved whatever the choice, because YakuSyugo carries the person number only while the
    // subject is omitted.
    s.yakuSyugoRemainder = personNumber;
    s.EJRetran = EJRetran;
    s.learningDict[1] = learningDict;
    s.useLearn[1] = UseLearn;
    s.JEJClipMode = JEJClipMode;
    s.jeSpare = romanise;
    // Runs on the text rather than on a combo index, so typing a listed word by hand is the same
    // as picking it.
    StoreChoice(subjectText, Subjects(), s.iSyugo, s.sSyugo);
    StoreChoice(objectText, Objects(), s.iMokuteki, s.sMokuteki);
}

namespace {

// T is for the UTF-8 literals in this source, W for CString values held in the program's own
// encoding; swapping them would garble Japanese text.
wxString T(const char* utf8) { return wxString::FromUTF8(utf8); }
wxString W(const CString& sjis) { return platform::ToWxText(sjis.str()); }

}  // namespace

CModePageJE::CModePageJE(wxWindow* parent, const CAppSettings& settings) : wxPanel(parent, IDD) {
    model_.Construct(settings);
    auto* column = new wxBoxSizer(wxVERTICAL);

    auto* subjectBox = new wxStaticBoxSizer(wxVERTICAL, this, wxString());
    wxWindow* sb = subjectBox->GetStaticBox();
    // wxRB_GROUP starts a new group; the passive and omit buttons that follow without the flag
    // join it, so only one of the three can be on.
    subject_[0] = new wxRadioButton(sb, kIdSupplySubject, T("主語を補う(入力可)"), wxDefaultPosition,
                                    wxDefaultSize, wxRB_GROUP);
    subjectCombo_ = new wxComboBox(sb, kIdSubject, wxString(), wxDefaultPosition, wxSize(140, -1));
    auto* supplyRow = new wxBoxSizer(wxHORIZONTAL);
    supplyRow->Add(subject_[0], 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    supplyRow->Add(subjectCombo_, 0, wxALIGN_CENTER_VERTICAL);
    subjectBox->Add(supplyRow, 0, wxALL, 4);
    subject_[1] = new wxRadioButton(sb, kIdPassive, T("受け身にする"));
    subjectBox->Add(subject_[1], 0, wxALL, 4);
    subject_[2] = new wxRadioButton(sb, kIdOmitSubject, T("主語を省略する"));
    personCombo_ = new wxComboBox(sb, kIdPersonNumber, wxString(), wxDefaultPosition, wxDefaultSize,
                                  0, nullptr, wxCB_READONLY);
    // The entry position is the person number itself, 0 to 3, so this order must match what
    // YakuSyugo stores.
    for (const char* text : {"Be …/Take …", "Am …/Take …", "Are …/Take …", "Is …/Takes …"})
        personCombo_->Append(T(text));
    auto* omitRow = new wxBoxSizer(wxHORIZONTAL);
    omitRow->Add(subject_[2], 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    omitRow->Add(personCombo_, 0, wxALIGN_CENTER_VERTICAL);
    personCombo_->Hide();
    subjectBox->Add(omitRow, 0, wxALL, 4);
    column->Add(subjectBox, 0, wxEXPAND | wxALL, 6);

    auto* objectRow = new wxBoxSizer(wxHORIZONTAL);
    supplyObject_ = new wxCheckBox(this, kIdSupplyObject, T("目的語を補う(入力可)"));
    objectCombo_ = new wxComboBox(this, kIdObject, wxString(), wxDefaultPosition, wxSize(140, -1));
    objectRow->Add(supplyObject_, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    objectRow->Add(objectCombo_, 0, wxALIGN_CENTER_VERTICAL);
    column->Add(objectRow, 0, wxALL, 10);

    auto* negationBox = new wxStaticBoxSizer(wxHORIZONTAL, this, wxString());
    negation_[0] = new wxRadioButton(negationBox->GetStaticBox(), kIdNotLong, "is not/cannot",
                                     wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    negation_[1] = new wxRadioButton(negationBox->GetStaticBox(), kIdNotShort, "isn't/can't");
    negationBox->Add(negation_[0], 0, wxALL, 4);
    negationBox->Add(negation_[1], 0, wxALL, 4);
    column->Add(negationBox, 0, wxEXPAND | wxALL, 6);

    auto* tenseBox = new wxStaticBoxSizer(wxVERTICAL, this, wxString());
    const int tenseIds[] = {kIdPresent, kIdProgressive, kIdPerfect};
    const char* tenseTexts[] = {"現在形で訳す", "現在進行形で訳す", "完了形で訳す"};
    for (size_t i = 0; i < 3; ++i) {
        // Only the first button opens a group; giving the flag to each would let all three tenses
        // be selected together.
        tense_[i] = new wxRadioButton(tenseBox->GetStaticBox(), tenseIds[i], T(tenseTexts[i]),
                                      wxDefaultPosition, wxDefaultSize, i == 0 ? wxRB_GROUP : 0);
        tenseBox->Add(tense_[i], 0, wxALL, 4);
    }
    column->Add(tenseBox, 0, wxEXPAND | wxALL, 6);

    useLearn_ = new wxCheckBox(this, kIdUseLearn, T("訳語を学習する"));
    column->Add(useLearn_, 0, wxALL, 8);
    // Kept for the settings they carry, not offered.
    clipMode_ = new wxCheckBox(this, kIdJEJClipMode, T("外部プログラムから呼ばれた時に日英日モードを使用"));
    retranslate_ = new wxCheckBox(this, kIdRetranslate, T("訳語変更と同時に再翻訳をする"));
    romanise_ = new wxCheckBox(this, kIdRomanise, T("未知語をローマ字にする"));
    for (wxWindow* hidden : std::initializer_list<wxWindow*>{clipMode_, retranslate_, romanise_}) {
        hidden->Hide();
        column->Add(hidden);
    }
    auto* path = new wxTextCtrl(this, kIdLearningDict, wxString());
    path->Hide();
    column->Add(path);
    SetSizer(column);

    for (int i = 0; i < 3; ++i)
        subject_[static_cast<size_t>(i)]->Bind(wxEVT_RADIOBUTTON, [this, i](wxCommandEvent&) {
            model_.subjectChoice = i;
            // GetSelection gives -1 when nothing is selected, and max turns that into person 0 so
            // that Store never writes 2, the passive, for an omitted subject.
            if (i == ModePageJEModel::kOmitSubject)
                model_.personNumber = std::max(0, personCombo_->GetSelection());
            ApplyEnabling();
        });
    personCombo_->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) {
        model_.personNumber = std::max(0, personCombo_->GetSelection());
    });
    supplyObject_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        model_.YakuMokuteki = supplyObject_->GetValue() ? 1 : 0;
        ApplyEnabling();
    });
    useLearn_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { model_.UseLearn = useLearn_->GetValue() ? 1 : 0; });
}

// Clearing an editable combo also empties its text, so this has to run before TransferDataToWindow
// puts the chosen words in.
void CModePageJE::FillCombos() {
    subjectCombo_->Clear();
    for (const CString& entry : model_.SubjectEntries()) subjectCombo_->Append(W(entry));
    objectCombo_->Clear();
    for (const CString& entry : model_.ObjectEntries()) objectCombo_->Append(W(entry));
}

// Reads the model, not the controls, so handlers must update the model before calling it.
void CModePageJE::ApplyEnabling() {
    subjectCombo_->Enable(model_.SubjectComboEnabled());
    personCombo_->Enable(model_.PersonComboEnabled());
    objectCombo_->Enable(model_.ObjectComboEnabled());
}

void CModePageJE::OnInitDialog() {
    model_.initialised = 1;
    FillCombos();
    TransferDataToWindow();
}

void CModePageJE::ResetToDefaults(const CString& userFolder) {
    model_.Reset(userFolder);
    // The combos need no refilling here, because Reset keeps the custom texts that form their
    // first entry.
    if (model_.initialised) TransferDataToWindow();
}

bool CModePageJE::TransferDataToWindow() {
    // Turning one radio button on turns off the rest of its group. The index is used unchecked and
    // relies on Construct, Reset and the handlers keeping subjectChoice within 0 to 2.
    subject_[static_cast<size_t>(model_.subjectChoice)]->SetValue(true);
    subjectCombo_->SetValue(W(model_.subjectText));
    personCombo_->SetSelection(model_.personNumber);
    supplyObject_->SetValue(model_.YakuMokuteki != 0);
    objectCombo_->SetValue(W(model_.objectText));
    negation_[static_cast<size_t>(model_.NotShort ? 1 : 0)]->SetValue(true);
    tense_[static_cast<size_t>(model_.tense)]->SetValue(true);
    useLearn_->SetValue(model_.UseLearn != 0);
    clipMode_->SetValue(model_.JEJClipMode != 0);
    retranslate_->SetValue(model_.EJRetran != 0);
    romanise_->SetValue(model_.romanise != 0);
    if (auto* path = dynamic_cast<wxTextCtrl*>(FindWindow(kIdLearningDict)))
        path->ChangeValue(W(model_.learningDict));
    ApplyEnabling();
    return true;
}

bool CModePageJE::TransferDataFromWindow() {
    // Before the first showing the combos are empty and the boxes unticked; reading them would
    // replace the values from the settings with blanks and zeros.
    if (!model_.initialised) return true;
    for (int i = 0; i < 3; ++i)
        if (subject_[static_cast<size_t>(i)]->GetValue()) model_.subjectChoice = i;
    // personNumber is not read here: the handlers of the omit button and the person combo keep it
    // current.
    model_.subjectText = CString(platform::FromWxText(subjectCombo_->GetValue()));
    model_.YakuMokuteki = supplyObject_->GetValue() ? 1 : 0;
    model_.objectText = CString(platform::FromWxText(objectCombo_->GetValue()));
    // One button is enough to ask, since the two form a group: if the short form is off, the long
    // form is meant.
    model_.NotShort = negation_[1]->GetValue() ? 1 : 0;
    for (int i = 0; i < 3; ++i)
        if (tense_[static_cast<size_t>(i)]->GetValue()) model_.tense = i;
    model_.UseLearn = useLearn_->GetValue() ? 1 : 0;
    model_.JEJClipMode = clipMode_->GetValue() ? 1 : 0;
    model_.EJRetran = retranslate_->GetValue() ? 1 : 0;
    model_.romanise = romanise_->GetValue() ? 1 : 0;
    return true;
}

}  // namespace tq
