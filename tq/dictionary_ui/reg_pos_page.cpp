/*
 * Keeps a pattern drop-down, its slot pages and the places where they appear in step. A choice
 * goes from the drop-down through choice to a row of patternItems, then into shownPages, and
 * LayoutSlotPages moves those pages to their places. Loading runs the other way: LoadPatternPieces
 * cuts a text, notes in shownSlots which page took which piece, and FindPatternItem looks for the
 * row with the same slots. Positions run from 1 to 3. OnInitDialog gives slotPages its size, so it
 * must run before slot pages are made.
 */
#include "tq/dictionary_ui/reg_pos_page.h"

#include <cctype>
#include <string_view>

#include "tq/dictionary_ui/detail/page_text.h"
#include "tq/dictionary_ui/detail/sjis_literal.h"
#include "tq/dictionary_ui/reg_page_host.h"

namespace tq {

using detail::Sj;

CRegPosPage::CRegPosPage(int templateId, RegPageHost* host, int width, int height)
    : RegPanelModel(templateId, width, height), host_(host) {}

CRegPosPage::~CRegPosPage() = default;

void CRegPosPage::OnInitDialog() {
    const bool english = host_->Direction() == 0;
    slotPages.clear();
    // SlotPage refuses number 0, so 18 entries hold slots 1 to 17 and 5 entries hold slots 1 to 4.
    slotPages.resize(english ? 18 : 5);
    if (!english) return;
    AddControl(kIdPatternLabel, PageControlKind::Label, "パターン", 4, 2, 31, 8);
    AddControl(kIdPatternCombo, PageControlKind::DropDown, "", 38, 0, 138, 30);
    AddControl(kIdSpecialCheck, PageControlKind::Check, "否定語", 186, 2, 121, 10);
    // The place controls stay hidden because LayoutSlotPages only borrows their x and y. Position
    // 3 gets no place here, so a page there stays hidden unless places[3] is set elsewhere.
    AddControl(kIdPlace1, PageControlKind::Place, "Dlg1", 38, 18, 114, 74).visible = false;
    AddControl(kIdPlace2, PageControlKind::Place, "Dlg2", 163, 18, 114, 74).visible = false;
    specialCheck = kIdSpecialCheck;
    places[1] = kIdPlace1;
    places[2] = kIdPlace2;
}

int CRegPosPage::PatternItemCount() const {
    const PageControl* combo = patternCombo ? Find(patternCombo) : nullptr;
    return combo ? static_cast<int>(combo->items.size()) : 0;
}

CPatternSlotPage* CRegPosPage::SlotPage(int number) const {
    // Null means no page at that position, which is how a 0 in a pattern row leaves it empty.
    if (number <= 0 || number >= static_cast<int>(slotPages.size())) return nullptr;
    return slotPages[static_cast<size_t>(number)].get();
}

void CRegPosPage::ApplyPatternChoice() {
    if (!patternItems) return;
    // choice counts from 1, the drop-down and the rows from 0: choice 3 selects item 2 and reads
    // row 2.
    if (patternCombo) Select(patternCombo, choice - 1);
    // The old pages must be hidden while shownPages still points to them, before the loop below
    // overwrites it.
    HideSlotPages();
    const PatternItemRow& row = patternItems[choice - 1];
    for (int k = 1; k <= 3; ++k) shownPages[k] = SlotPage(row.slot[k - 1]);
    // Stops at the first empty position, so a row {4, 0, 0} resets page 4 alone.
    for (int k = 1; k <= 3 && shownPages[k]; ++k) shownPages[k]->Reset();
    LayoutSlotPages();
}

void CRegPosPage::HideSlotPages() {
    for (int k = 1; k <= 3; ++k)
        if (shownPages[k]) shownPages[k]->visible = false;
}

void CRegPosPage::LayoutSlotPages() {
    for (int k = 1; k <= 3; ++k) {
        const PageControl* place = places[k] ? Find(places[k]) : nullptr;
        if (shownPages[k] && place) {
            shownPages[k]->x = place->x;
            shownPages[k]->y = place->y;
            shownPages[k]->visible = true;
            // swapButtons[0] belongs to position 2 and swapButtons[1] to position 3, so a button
            // appears once the later page of its pair is placed.
            if (k > 1 && swapButtons[k - 2]) Show(swapButtons[k - 2], true);
        } else {
            // Positions 1 and 2 share the first button. With a page at position 1 alone, k = 2
            // hides the first button and k = 3 the second.
            const int button = k <= 2 ? swapButtons[0] : swapButtons[1];
            if (button) Show(button, false);
        }
    }
}

// Position 0 holds the page of i during the exchange and keeps pointing to it afterwards. Nothing
// moves on the screen until LayoutSlotPages runs, and shownSlots keeps its numbers.
void CRegPosPage::SwapSlotPages(int i, int j) {
    shownPages[0] = shownPages[i];
    shownPages[i] = shownPages[j];
    shownPages[j] = shownPages[0];
}

void CRegPosPage::EnableByCheck(int checkId, int controlId) {
    if (host_->Direction() != 1) return;
    if (Find(controlId)) Enable(controlId, Checked(checkId));
}

int CRegPosPage::ShowPage(bool show) {
    visible = show;
    return 1;
}

void CRegPosPage::RefreshControls() {
    if (host_->Direction() != 0) return;
    for (int k = 1; k <= 3; ++k)
        if (shownPages[k] && shownPages[k]->HasFeatureList()) shownPages[k]->UpdateFeatureButtons();
}

void CRegPosPage::OnNotify(int id, PageNotify notify) {
    if (id == kIdPatternCombo && notify == PageNotify::SelChange && host_->Direction() == 0) {
        choice = static_cast<int16_t>(Selection(kIdPatternCombo) + 1);
        ApplyPatternChoice();
    }
}

// Returns 1 when all pieces found a page or the text has no separator, and 0 for a fourth piece or
// one that no page accepts. After 0 the pages are hidden, the positions filled so far stay set and
// the later ones keep their earlier values.
int CRegPosPage::LoadPatternPieces(std::string text) {
    HideSlotPages();
    const bool english = host_->Direction() == 0;
    // A piece starts with its separator and what precedes the first one is skipped: "[A][B]" gives
    // "[A]" and "[B]", and "+ 1/が 2/を" gives " 1/が" and " 2/を".
    const char* separator = english ? "[" : " ";
    if (!english) text = detail::TrimCollapse(text);
    int start = detail::SjFind(text, separator);
    if (start < 0) {
        for (int k = 1; k <= 3; ++k) {
            shownPages[k] = nullptr;
            shownSlots[k] = 0;
        }
        LayoutSlotPages();
        return 1;
    }
    const int length = static_cast<int>(text.size());
    const int count = static_cast<int>(slotPages.size());
    int k = 1;
    int next = 0;
    do {
        if (k == 4) return 0;
        next = detail::SjFind(text, separator, start + 1);
        // One past the length makes substr take the rest of the text and ends the loop.
        if (next < 0) next = length + 1;
        const std::string piece = text.substr(static_cast<size_t>(start), static_cast<size_t>(next - start));
        int number = 1;
        // Pages are tried in rising number, so the lowest one that accepts the piece wins.
        for (; number < count; ++number) {
            CPatternSlotPage* page = SlotPage(number);
            if (page && page->LoadText(piece)) break;
        }
        if (number >= count) return 0;
        shownPages[k] = SlotPage(number);
        shownSlots[k] = static_cast<int16_t>(number);
        start = next;
        ++k;
    } while (next < length);
    for (; k <= 3; ++k) {
        shownPages[k] = nullptr;
        shownSlots[k] = 0;
    }
    LayoutSlotPages();
    return 1;
}

// The swap buttons keep their state here; LayoutSlotPages is what updates them.
void CRegPosPage::ClearPositions() {
    HideSlotPages();
    for (int k = 1; k <= 3; ++k) {
        shownPages[k] = nullptr;
        shownSlots[k] = 0;
    }
}

void CRegPosPage::ChooseFoundItem(bool failWhenNone) {
    // Relies on shownSlots, so the loaded slots must be in place first. The answer -1 and a row
    // beyond the items of the drop-down both fall back to item 1.
    choice = static_cast<int16_t>(FindPatternItem());
    if (choice < 1 || choice > PatternItemCount()) {
        choice = 1;
        if (failWhenNone) loadOk = false;
    }
    Select(patternCombo, choice - 1);
}

// Compares without regard to order: a loaded slot uses up one equal entry of the row, so slots 5,
// 2, 0 match {2, 5, 0} but 2, 2, 0 do not. A first slot of -1 ends the table, and the result
// counts from 1 like choice.
int CRegPosPage::FindPatternItem() const {
    if (!patternItems) return -1;
    for (int r = 0; patternItems[r].slot[0] != -1; ++r) {
        const PatternItemRow& row = patternItems[r];
        bool used[3] = {};
        bool match = true;
        for (int k = 1; k <= 3 && match; ++k) {
            match = false;
            for (int m = 0; m < 3; ++m) {
                if (!used[m] && row.slot[m] == shownSlots[k]) {
                    used[m] = true;
                    match = true;
                    break;
                }
            }
        }
        if (match) return r + 1;
    }
    return -1;
}

int CRegPosPage::CountColonCodes(const std::string& text) const {
    if (host_->Direction() != 0) return 0;
    // One walk over the line: after each unescaped colon (past the attribute part) count
    // the letters of its code; the character that ends them is passed over, and the
    // backslashes that escape the next colon are counted from after it.
    const std::string_view line(text.c_str());
    // Leaves p on the colon that closes the attribute part. In "run(v):走る:P:" the match is at 5, p
    // becomes 6 and the walk starts at 7, which counts 1 for the P.
    int p = detail::SjFind(text, "):");
    p = p < 0 ? 0 : p + 1;
    int count = 0;
    size_t backslashes = 0;
    for (size_t at = detail::SjBoundaryAtOrAfter(line, static_cast<size_t>(p) + 1); at < line.size();) {
        const size_t length = detail::SjCharLength(line, at);
        // One backslash escapes the colon; two are an escaped backslash and leave the colon
        // active.
        if (length == 1 && line[at] == ':' && backslashes % 2 == 0) {
            size_t after = at + 1;
            while (after < line.size() && std::isalpha(static_cast<unsigned char>(line[after])) &&
                   static_cast<unsigned char>(line[after]) < 0x80) {
                ++count;
                ++after;
            }
            if (after >= line.size()) break;
            at = after + detail::SjCharLength(line, after);
            backslashes = 0;
            continue;
        }
        // The length test matters because the second byte of a Shift_JIS character can have the
        // value of a backslash.
        backslashes = length == 1 && line[at] == '\\' ? backslashes + 1 : 0;
        at += length;
    }
    return count;
}

}  // namespace tq
