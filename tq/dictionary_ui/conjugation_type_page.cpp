/*
 * Narrows a drop-down of conjugation types to those the headword's ending allows and reports the
 * chosen type's code through the dialog's subCode. SetRole must come first: role 2 loads the verb
 * table, role 3 the adjective table, and other roles hide the list and leave no binder. Estimate
 * then refills the list, deletes the types that no ending rule supports and selects the best
 * match. Row numbers, type numbers and code entries are tied by fixed offsets, so the tables and
 * the code array must keep the same order.
 */
#include "tq/dictionary_ui/conjugation_type_page.h"

#include <cstring>

#include "tq/core/message_display.h"
#include "tq/dictionary/attribute_vocabulary.h"
#include "tq/dictionary/ending_rules.h"
#include "tq/dictionary_ui/detail/registration_messages.h"
#include "tq/dictionary_ui/detail/sjis_literal.h"
#include "tq/dictionary_ui/reg_page_host.h"

namespace tq {

using detail::Sj;

// Row i is conjugation type i + 1, so the rows must follow entries 7 to 21 of
// RegistrationCodeNumbers.
const ComboItemRow g_VerbConjugationTable[] = {
    {"一段", "UL/"},     {"カ行五段", "K5/"}, {"ガ行五段", "G5/"}, {"サ行五段", "S5/"}, {"タ行五段", "T5/"},
    {"ナ行五段", "N5/"}, {"バ行五段", "B5/"}, {"マ行五段", "M5/"}, {"ラ行五段", "R5/"}, {"ワ行五段", "W5/"},
    {"行く型", "K1/"},   {"来る型", "K2/"},   {"くる型", "K3/"},   {"サ変", "S1/"},     {"ザ変", "Z1/"},
    {"", ""}};
// Row i is conjugation type i + 16, matching entries 22 to 26 of RegistrationCodeNumbers.
const ComboItemRow g_AdjectiveConjugationTable[] = {
    {"形容詞", "A1/"}, {"形動な", "D1/"}, {"形動の", "DN/"}, {"形動たる", "D3/"}, {"無活用", "OO/"}, {"", ""}};

std::array<int, 27> RegistrationCodeNumbers() {
    using namespace attr;
    return {kN,  kV,  kA,  kD,  kJSKAK, kJSTAI, kNoSpec, kUL, kK5, kG5, kS5, kT5, kN5, kB5,
            kM5, kR5, kW5, kK1, kK2,    kK3,    kS1, kZ1, kA1, kD1, kDN, kD3, kOO};
}

namespace {

// Set while an estimate runs and shared by all pages; a nested Estimate returns 0 at once.
bool estimating = false;

// Tests whether an ending rule fits the word. A conj of 0 leaves the class open, and found then
// receives the class of the first rule that fits.
bool RuleMatches(const std::string& word, int16_t pos, int16_t conj, int16_t* found) {
    EndingRuleIter iter;
    EndingRuleIterInit(iter);
    EndingRuleIterSetPos(iter, pos);
    if (conj) EndingRuleIterSetClass(iter, conj);
    if (!EndingRuleIterNext(word.c_str(), static_cast<int>(word.size()), iter)) return false;
    if (found) *found = EndingRuleIterGetClass(iter);
    return true;
}

}  // namespace

CConjugationTypePage::CConjugationTypePage(RegPageHost* host, const std::array<int, 27>& codeNumbers, int* subCode)
    : RegPanelModel(IDD, 105, 12), codes_(codeNumbers), host_(host), subCode_(subCode) {
    PageControl list;
    list.id = kIdList;
    list.kind = PageControlKind::DropDown;
    list.x = 41;
    list.w = 64;
    list.h = 50;
    Add(list);
    PageControl label;
    label.id = kIdLabel;
    label.kind = PageControlKind::Label;
    label.text = Sj("活用型(&I)");
    label.x = 2;
    label.y = 2;
    label.w = 34;
    label.h = 10;
    label.rightAligned = true;
    Add(label);
}

void CConjugationTypePage::SetRole(int role) {
    role_ = role;
    if (role == 2 || role == 3) {
        binder_ = std::make_unique<CIndexedComboBinder>(this);
        binder_->Bind(role == 2 ? g_VerbConjugationTable : g_AdjectiveConjugationTable, kIdList);
        binder_->Fill();
    } else {
        Show(kIdList, false);
        Show(kIdLabel, false);
        binder_.reset();
    }
}

int CConjugationTypePage::IndexOfCode(int code) const {
    for (int n = 0; n <= 20; ++n)
        if (codes_[static_cast<size_t>(6 + n)] == code) return n;
    return -1;
}

int CConjugationTypePage::Estimate() {
    if (role_ != 2 && role_ != 3) {
        if (subCode_) *subCode_ = attr::kOO;
        return 1;
    }
    if (estimating) return 0;
    estimating = true;
    binder_->Fill();
    std::string word = host_->GetJapaneseText();
    if (word.empty()) {
        ShowBuiltinMessage(0, detail::kTableHeadword, detail::HeadwordText(5));
        estimating = false;
        return 0;
    }
    if (word.size() > 255) word.resize(255);
    const bool verb = role_ == 2;
    const int16_t pos = static_cast<int16_t>(codes_[verb ? 1 : 2]);
    const int first = verb ? 1 : 16;
    const int last = verb ? 15 : 20;
    // Going from the last type to the first keeps n - first a valid position, because only rows
    // further down have been deleted. If adjective type 18 fails, row 2 goes, while types 16 and
    // 17 still sit at rows 0 and 1.
    for (int n = last; n >= first; --n) {
        if (RuleMatches(word, pos, static_cast<int16_t>(codes_[static_cast<size_t>(6 + n)]), nullptr)) {
            if (verb) {
                binder_->SelectByNumber(n - 1);
                lastSelection_ = n - 1;
            } else {
                Select(kIdList, n - 16);
                lastSelection_ = binder_->GetItemNumber();
            }
        } else {
            binder_->DeleteItem(n - first);
        }
    }
    // The search without a class decides the final type. IndexOfCode gives -1 for an unknown
    // class, which is below first and so fails like a type of the other part of speech.
    int16_t found = 0;
    if (RuleMatches(word, pos, 0, &found)) {
        const int n = IndexOfCode(found);
        if (n < first || n > last) {
            estimateOk_ = false;
        } else {
            if (verb) binder_->SelectByNumber(n - 1);
            else Select(kIdList, 0);
            lastSelection_ = binder_->GetItemNumber();
            if (subCode_) *subCode_ = codes_[static_cast<size_t>(6 + n)];
            estimateOk_ = true;
        }
    } else {
        ShowBuiltinMessage(0, detail::kTableHeadword, detail::HeadwordText(10));
        estimateOk_ = false;
    }
    if (!estimateOk_ && subCode_) *subCode_ = -1;
    estimating = false;
    return estimateOk_ ? 1 : 0;
}

int CConjugationTypePage::LoadText(const std::string& text) {
    return binder_ ? binder_->SelectByCode(text) : 1;
}

int CConjugationTypePage::GetCode(std::string& out) {
    out.clear();
    if (!binder_) return 1;
    if (!binder_->GetCode(out)) return 0;
    const int number = binder_->GetItemNumber();
    // Undoes the table offset: verb row 4 is type 5, whose code is entry 11; adjective row 2 is
    // type 18, entry 24.
    const int n = role_ == 2 ? number + 1 : number + 16;
    if (subCode_ && n >= 0 && n <= 20) *subCode_ = codes_[static_cast<size_t>(6 + n)];
    hasCode_ = true;
    return 1;
}

// The list stays disabled until GetCode has succeeded once with a binder.
void CConjugationTypePage::EnableList(bool enable) {
    if (binder_) binder_->Enable(hasCode_ ? enable : false);
}

void CConjugationTypePage::OnNotify(int id, PageNotify notify) {
    if (id != kIdList || notify != PageNotify::SelEndOk) return;
    // Closing the list on a blank choice brings back the row of the last estimate.
    if (SelectedText(kIdList).empty() && binder_) binder_->SelectByNumber(lastSelection_);
}

}  // namespace tq
