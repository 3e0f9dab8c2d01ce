/*
 * Fills page controls from a table of captions and codes, turns an entry line into a selection,
 * and turns a selection back into its code. The control state lives in the owner's panel model; a
 * binder keeps only ids and a pointer to the table, which must outlive it. Binding therefore comes
 * before filling, and filling before selecting. The indexed binder finds rows by a stored number,
 * the radio binder by button caption.
 */
#include "tq/dictionary_ui/combo_item_binder.h"

#include "tq/dictionary_ui/detail/page_text.h"
#include "tq/dictionary_ui/detail/sjis_literal.h"

namespace tq {

using detail::Sj;

void CComboItemBinder::Bind(const ComboItemRow* rows, int list, int check) {
    rows_ = rows;
    if (list) list_ = list;
    if (check) check_ = check;
}

// Old items go first, so a second fill doesn't double the list. Items are stored in Shift-JIS,
// which is why GetCode converts each row text before comparing.
void CComboItemBinder::Fill() {
    owner_->ClearItems(list_);
    for (const ComboItemRow* row = rows_; row && *row->text; ++row) owner_->AddItem(list_, Sj(row->text));
    owner_->Select(list_, 0);
}

int CComboItemBinder::Reset() {
    owner_->Select(list_, 0);
    if (check_) owner_->SetCheck(check_, false);
    return 1;
}

// The row index doubles as the list position, which holds only while the list has the table's rows
// in order. When the text carries several codes, the earliest table row wins.
int CComboItemBinder::SelectByCode(const std::string& text) {
    int index = 0;
    for (const ComboItemRow* row = rows_; row && *row->code; ++row, ++index) {
        if (detail::FindUnescapedIn(text, row->code) >= 0) {
            owner_->Select(list_, index);
            if (check_) owner_->SetCheck(check_, true);
            return 1;
        }
    }
    if (check_) owner_->SetCheck(check_, false);
    Reset();
    return 0;
}

int CComboItemBinder::GetCode(std::string& out) const {
    if (check_ && !owner_->Checked(check_)) return 0;
    if (owner_->Selection(list_) < 0) return 0;
    const std::string selected = owner_->SelectedText(list_);
    for (const ComboItemRow* row = rows_; row && *row->text; ++row) {
        if (selected == Sj(row->text)) {
            out = row->code;
            return 1;
        }
    }
    return 0;
}

int CComboItemBinder::Enable(bool enable) {
    owner_->Enable(list_, enable);
    if (check_) owner_->Enable(check_, enable);
    return 1;
}

void CIndexedComboBinder::Fill() {
    CComboItemBinder::Fill();
    if (PageControl* c = owner_->Find(list_))
        for (size_t i = 0; i < c->itemData.size(); ++i) c->itemData[i] = static_cast<int>(i);
}

// Gives the number set by Fill, not the position: with rows 0 and 1 deleted, the top item still
// answers 2.
int CIndexedComboBinder::GetItemNumber() const {
    const PageControl* c = owner_->Find(list_);
    if (!c || c->selection < 0) return -1;
    return c->itemData[static_cast<size_t>(c->selection)];
}

int CIndexedComboBinder::SelectByNumber(int number) {
    PageControl* c = owner_->Find(list_);
    if (!c) return 0;
    for (size_t i = 0; i < c->itemData.size(); ++i) {
        if (c->itemData[i] == number) {
            c->selection = static_cast<int>(i);
            return 1;
        }
    }
    return 0;
}

// items and itemData are both indexed by position, so they must shrink together. With selection 3,
// deleting 1 makes it 2 and deleting 3 makes it -1.
void CIndexedComboBinder::DeleteItem(int position) {
    PageControl* c = owner_->Find(list_);
    if (!c || position < 0 || position >= static_cast<int>(c->items.size())) return;
    c->items.erase(c->items.begin() + position);
    c->itemData.erase(c->itemData.begin() + position);
    if (c->selection == position) c->selection = -1;
    else if (c->selection > position) --c->selection;
}

int CIndexedComboBinder::SelectByCode(const std::string& text) {
    int number = 0;
    for (const ComboItemRow* row = rows_; row && *row->code; ++row, ++number) {
        if (text.find(row->code) != std::string::npos) {
            SelectByNumber(number);
            if (check_) owner_->SetCheck(check_, true);
            return 1;
        }
    }
    if (check_) owner_->SetCheck(check_, false);
    Reset();
    return 0;
}

int CIndexedComboBinder::GetCode(std::string& out) const {
    return CComboItemBinder::GetCode(out);
}

// Ids end at the first 0 or after five. The rest is zeroed because the other loops take 0 as the
// end of the group.
void CRadioItemBinder::SetButtons(std::initializer_list<int> ids) {
    int n = 0;
    for (int id : ids) {
        if (n == 5 || id == 0) break;
        ids_[n++] = id;
    }
    for (; n < 5; ++n) ids_[n] = 0;
}

int CRadioItemBinder::Reset() {
    Check(0);
    return 1;
}

void CRadioItemBinder::Check(int n) {
    for (int i = 0; i < 5 && ids_[i]; ++i) owner_->SetCheck(ids_[i], i == n);
}

// The result is -1 only when no button is bound; three buttons with none checked give 2.
int CRadioItemBinder::GetChecked() const {
    int last = -1;
    for (int i = 0; i < 5 && ids_[i]; ++i) {
        if (owner_->Checked(ids_[i])) return i;
        last = i;
    }
    return last;
}

// Only the first row whose code occurs in the text is tried; if no button carries its caption,
// button 0 is checked.
int CRadioItemBinder::SelectByCode(const std::string& text) {
    for (const ComboItemRow* row = rows_; row && *row->text; ++row) {
        if (text.find(row->code) == std::string::npos) continue;
        for (int i = 0; i < 5 && ids_[i]; ++i) {
            if (owner_->Text(ids_[i]) == Sj(row->text)) {
                Check(i);
                return 1;
            }
        }
        break;
    }
    Reset();
    return 0;
}

int CRadioItemBinder::GetCode(std::string& out) const {
    const int checked = GetChecked();
    if (checked < 0) return 0;
    const std::string caption = owner_->Text(ids_[checked]);
    for (const ComboItemRow* row = rows_; row && *row->text; ++row) {
        if (caption == Sj(row->text)) {
            out = row->code;
            return 1;
        }
    }
    return 0;
}

}  // namespace tq
