/*
 * Turns what is entered on the English part-of-speech pages into dictionary source lines, and
 * fills the pages again from such lines. On initialisation a page makes its numbered slot pages
 * and, where it offers patterns, takes a table whose rows say which slots stand in positions 1 to
 * 3. Building joins the host's English and Japanese texts with inflection codes, marks and slot
 * texts; loading checks the marks, hands the bracketed pieces to the slots and works back to the
 * pattern choice. Slots must exist before a pattern is applied, so MakeEnglishPage initialises a
 * page before handing it out.
 */
#include "tq/dictionary_ui/reg_english_pages.h"

#include <algorithm>
#include <cstring>

#include "tq/dictionary_ui/detail/page_text.h"
#include "tq/dictionary_ui/detail/sjis_literal.h"
#include "tq/dictionary_ui/reg_page_host.h"

namespace tq {

using detail::EscapeEntryField;
using detail::FindUnescapedIn;
using detail::SjFind;
using detail::Sj;

namespace {

// Each row names the slots for positions 1 to 3, with 0 for an empty position. Choice n stands for
// row n counted from 1, so rows and combo texts must keep the same order.
constexpr PatternItemRow kNounItems[] = {{{1, 0, 0}}, {{1, 2, 0}}, {{1, 3, 0}}, {{99, 99, 99}}, {{-1, 0, 0}}};
// The first 19 rows match the 19 combo texts. Rows 21 to 24, after the 99 row, have no text: they
// are slot combinations found on loading, which CRegVerbPage::LoadFromSource maps to choices 8,
// 11, 14 and 15. Moving a row upsets those numbers and the ranges in RefreshControls.
constexpr PatternItemRow kVerbItems[] = {
    {{0, 0, 0}},  {{1, 0, 0}},   {{9, 0, 0}},  {{15, 0, 0}}, {{15, 9, 0}},  {{4, 0, 0}},   {{7, 0, 0}},
    {{3, 2, 0}},  {{1, 9, 0}},   {{15, 1, 0}}, {{1, 5, 0}},  {{1, 8, 0}},   {{1, 7, 0}},   {{16, 13, 0}},
    {{17, 12, 0}}, {{13, 0, 0}}, {{11, 0, 0}}, {{6, 0, 0}},  {{14, 0, 0}},  {{99, 99, 99}}, {{3, 1, 0}},
    {{1, 4, 0}},  {{3, 13, 0}},  {{1, 12, 0}}, {{-1, 0, 0}}};
constexpr PatternItemRow kAdjectiveItems[] = {{{0, 0, 0}}, {{1, 0, 0}}, {{2, 0, 0}}, {{3, 0, 0}},  {{4, 0, 0}},
                                              {{5, 0, 0}}, {{6, 0, 0}}, {{99, 99, 99}}, {{-1, 0, 0}}};
constexpr PatternItemRow kPrepositionItems[] = {{{0, 0, 0}}, {{1, 2, 0}}, {{2, 0, 0}}, {{99, 99, 99}}, {{-1, 0, 0}}};

const char* const kNounChoices[] = {"単純登録", "名詞＋前置詞句", "名詞＋to不定詞句"};
const char* const kVerbChoices[] = {
    "単純登録", "動詞＋目的語", "動詞＋前置詞句", "動詞＋副詞", "動詞＋副詞＋前置詞句", "動詞＋名詞補語",
    "動詞＋形容詞補語", "動詞＋間接目的語＋直接目的語", "動詞＋目的語＋前置詞句", "動詞＋副詞＋目的語",
    "動詞＋目的語＋名詞補語", "動詞＋目的語＋分詞補語", "動詞＋目的語＋形容詞補語", "動詞＋目的語＋that節",
    "動詞＋目的語＋to不定詞句", "動詞＋that節", "動詞＋to不定詞句", "動詞＋動名詞", "動詞＋疑問節"};
const char* const kAdjectiveChoices[] = {"単純登録",       "形容詞＋前置詞句", "形容詞＋to不定詞句", "形容詞＋名詞",
                                         "形容詞＋動名詞", "形容詞＋that節",   "形容詞＋疑問節"};
const char* const kPrepositionChoices[] = {"単純登録", "名詞を修飾", "動詞を修飾"};

// Joins the slot texts of positions 1-3 up to the first empty position.
std::string SlotTexts(CRegPosPage& page) {
    std::string out;
    for (int k = 1; k <= 3 && page.ShownPage(k); ++k) {
        std::string text;
        page.ShownPage(k)->BuildText(text);
        out += text;
    }
    return out;
}

// Takes back closing colons that turned out to have nothing after them; a text shorter than n
// becomes empty.
void DropLast(std::string& text, size_t n) {
    text.resize(text.size() > n ? text.size() - n : 0);
}

void EraseFirst(std::string& text, const char* what) {
    const int at = SjFind(text, what);
    if (at >= 0) text.erase(static_cast<size_t>(at), std::strlen(what));
}

}  // namespace

// Positions without patterns (4, 5 and 7) give an empty list, which makes MakeEnglishPage disable
// the combo where it fills one.
std::vector<std::string> EnglishPatternChoices(int position) {
    std::vector<std::string> out;
    auto add = [&](const auto& table) {
        for (const char* text : table) out.push_back(Sj(text));
    };
    switch (position) {
        case 1: add(kNounChoices); break;
        case 2: add(kVerbChoices); break;
        case 3: add(kAdjectiveChoices); break;
        case 6: add(kPrepositionChoices); break;
    }
    return out;
}

// The same check box means a negative word for nouns, adjectives and adverbs, but a passive
// translation for verbs; other positions get an empty caption.
std::string EnglishSpecialCaption(int position) {
    switch (position) {
        case 1:
        case 3:
        case 4: return Sj("否定語");
        case 2: return Sj("英文が受け身の時の訳を指定");
    }
    return {};
}

CRegEnglishPage::CRegEnglishPage(RegPageHost* host, int position)
    : CRegPosPage(kEnglishTemplate, host, 315, 92), position_(position) {}

// The codes go straight after the part of speech, inside the same parentheses, as in "(n" + codes
// + ")".
std::string CRegEnglishPage::InflectionCodes() {
    std::string codes;
    host_->InflectionsOf(position_).BuildInflectionCodes(codes);
    return codes;
}

// Call this after the slots are made, because it applies the current choice at once.
void CRegEnglishPage::UsePatternItems(const PatternItemRow* items) {
    patternCombo = kIdPatternCombo;
    patternItems = items;
    markCheck = kIdSpecialCheck;
    ApplyPatternChoice();
}

void CRegEnglishPage::ResetPatternAndMark() {
    SetCheck(markCheck, false);
    choice = 1;
    ApplyPatternChoice();
}

// Fetches the entry text and has the inflection codes parsed from it. On false the loaders give up
// with 0 before changing the choice or the mark.
bool CRegEnglishPage::StartLoad(std::string& line) {
    line = host_->ContentText();
    return host_->InflectionsOf(position_).ParseDictEntryCodes(line) != 0;
}

// Noun.

void CRegNounPage::OnInitDialog() {
    CRegPosPage::OnInitDialog();
    CSlotNounPage* headword = MakeSlot<CSlotNounPage>(1, 8);
    headword->SetText(CPatternSlotPage::kIdGroup, Sj("名詞（見出し語）"));
    if (PageControl* combo = headword->Find(CPatternSlotPage::kIdFeatureCombo)) {
        const int at = headword->FindItemExact(CPatternSlotPage::kIdFeatureCombo, "oneself");
        if (at >= 0) {
            // Takes out "oneself" and the item after it; the limit covers the case where "oneself"
            // is the last item. Both lists lose the same range, since an item and its data share
            // an index.
            const size_t end = std::min(combo->items.size(), static_cast<size_t>(at) + 2);
            combo->items.erase(combo->items.begin() + at, combo->items.begin() + static_cast<long>(end));
            combo->itemData.erase(combo->itemData.begin() + at, combo->itemData.begin() + static_cast<long>(end));
        }
    }
    MakeSlot<CSlotPrepPhrasePage>(2, 0);
    MakeSlot<CSlotToInfinitivePage>(3, 0);
    UsePatternItems(kNounItems);
}

void CRegNounPage::ResetPage() {
    ResetPatternAndMark();
}

// The headword slot's text goes before the Japanese text, the phrase slot's after the colons. A
// plain noun first gets "::" and then loses it, which leaves English text, "(n):" and Japanese
// text. With the mark, the ":N:" part stays even when no phrase follows.
int CRegNounPage::BuildSource(std::string& line1, std::string&) {
    std::string t1;
    if (ShownPage(1)) ShownPage(1)->BuildText(t1);
    const bool check = Checked(markCheck);
    line1 = EscapeEntryField(host_->GetEnglishText()) + "(n" + InflectionCodes() + "):" + t1 +
            EscapeEntryField(host_->GetJapaneseText()) + (check ? Sj(":N:[=N]{も}") : "::");
    if (ShownPage(2)) {
        std::string t2;
        ShownPage(2)->BuildText(t2);
        line1 += t2;
    } else if (!check) {
        DropLast(line1, 2);
    }
    return 1;
}

int CRegNounPage::LoadFromSource() {
    loadOk = true;
    HideSlotPages();
    std::string s;
    if (!StartLoad(s)) return 0;
    const int n = CountColonCodes(s);
    if (n > 0) {
        // The one mark accepted is the exact text BuildSource writes; another code, or a second
        // one, refuses the entry.
        if (SjFind(s, Sj(":N:[=N]{も}")) < 0 || n != 1) return 0;
        SetCheck(markCheck, true);
        // The leading colon stays, so that a phrase after the mark now follows a colon directly
        // and the ":[" search below finds it.
        EraseFirst(s, Sj("N:[=N]{も}"));
    }
    const int p = SjFind(s, "):[");
    if (p >= 0) {
        const int q = SjFind(s, "]", p);
        if (q < 0) return 0;
        // Takes the group from "[" at p + 2 up to and including "]" at q, which is q - p - 1
        // bytes: in "(n):[ab]", p is 2 and q is 7, giving the 4 bytes "[ab]". It is removed from
        // the line so that the later ":[" search can't mistake it for a phrase, and its brackets
        // become "<" and ">" for the headword slot.
        std::string group = s.substr(static_cast<size_t>(p) + 2, static_cast<size_t>(q - p - 1));
        s.erase(static_cast<size_t>(p) + 2, group.size());
        group.front() = '<';
        group.back() = '>';
        if (!SlotPage(1)->LoadText(group)) return 0;
    }
    // Position 1 holds the headword slot in every noun pattern, whether or not the entry had a
    // group for it.
    shownPages[1] = SlotPage(1);
    shownSlots[1] = 1;
    shownPages[2] = nullptr;
    shownSlots[2] = 0;
    const int colon = SjFind(s, ":[");
    if (colon >= 0) {
        s.erase(0, static_cast<size_t>(colon) + 1);
        for (int number : {2, 3}) {
            // The slots themselves decide: the prepositional phrase is tried first, then the
            // infinitive, and the first to accept the text takes position 2. If neither does, the
            // load fails.
            if (SlotPage(number)->LoadText(s)) {
                shownPages[2] = SlotPage(number);
                shownSlots[2] = static_cast<int16_t>(number);
                break;
            }
        }
        if (!shownPages[2]) return 0;
    }
    shownPages[3] = nullptr;
    shownSlots[3] = 0;
    LayoutSlotPages();
    ChooseFoundItem(true);
    return loadOk ? 1 : 0;
}

// Verb.

void CRegVerbPage::OnInitDialog() {
    CRegPosPage::OnInitDialog();
    MakeSlot<CSlotObjectPage3>(1, 0);
    MakeSlot<CSlotDirectObjectPage>(2, 4);
    MakeSlot<CSlotObjectPage>(3, 5);
    MakeSlot<CSlotObjectPage2>(4, 6);
    MakeSlot<CSlotObjectPage2>(5, 7);
    MakeSlot<CSlotGerundPage>(6, 4);
    MakeSlot<CSlotAdjectiveComplementPage>(7, 6);
    MakeSlot<CSlotParticipleComplementPage>(8, 7);
    MakeSlot<CSlotPrepPhrasePage>(9, 0);
    MakeSlot<CSlotToInfinitivePage>(11, 1);
    MakeSlot<CSlotToInfinitivePage>(12, 2);
    MakeSlot<CSlotThatClausePage>(13, 8);
    MakeSlot<CSlotQuestionClausePage>(14, 1);
    MakeSlot<CSlotAdverbPage>(15, 0);
    MakeSlot<CSlotObjectPage3>(16, 1);
    MakeSlot<CSlotObjectPage3>(17, 2);
    UsePatternItems(kVerbItems);
}

void CRegVerbPage::ResetPage() {
    ResetPatternAndMark();
}

// The pattern decides whether the passive mark can be used, so the check box is refreshed with
// each change.
void CRegVerbPage::ApplyPatternChoice() {
    CRegPosPage::ApplyPatternChoice();
    RefreshControls();
}

void CRegVerbPage::RefreshControls() {
    // These are the simple form and the patterns with an object. Choices 3 to 7 and 16 to 19 have
    // none, so the passive mark is disabled there, though its check is not cleared.
    const bool withObject = choice == 1 || choice == 2 || (choice >= 8 && choice <= 15);
    Enable(markCheck, withObject);
}

int CRegVerbPage::BuildSource(std::string& line1, std::string&) {
    const bool check = Checked(markCheck);
    line1 = EscapeEntryField(host_->GetEnglishText()) + "(v" + InflectionCodes() + "):" +
            EscapeEntryField(host_->GetJapaneseText()) + host_->TranslationMarker() + (check ? ":P:" : "::");
    line1 += SlotTexts(*this);
    // Without a slot in position 1 nothing follows the colons: "::" is dropped whole and ":P:"
    // becomes ":P". The passive form of choice 2 has a slot, but its object writes no text, so its
    // last colon goes as well.
    if (!ShownPage(1) || (choice == 2 && check)) DropLast(line1, check ? 1 : 2);
    return 1;
}

// The slots are loaded first and the pattern is derived from them. Returns 0 on failure, by which
// time some controls may already have been changed.
int CRegVerbPage::LoadFromSource() {
    loadOk = true;
    std::string s;
    if (!StartLoad(s)) return 0;
    const int n = CountColonCodes(s);
    if (n == 0) {
        SetCheck(markCheck, false);
    } else {
        // The passive mark is the single colon code a verb entry may have.
        if (SjFind(s, ":P") < 0 || n != 1) return 0;
        SetCheck(markCheck, true);
    }
    const int colon = SjFind(s, ":[");
    if (colon > 0) {
        // Cuts up to and including the colon, so the pieces begin at "[".
        s.erase(0, static_cast<size_t>(colon) + 1);
        // The passive object writes nothing; it is put back for the slot pages to find.
        if (Checked(markCheck)) s += SjFind(s, "[OC]") >= 0 ? Sj("[QN]{に}") : Sj("[ON]{を}");
        loadOk = LoadPatternPieces(s) != 0;
        if (!loadOk) return 0;
    } else {
        ClearPositions();
    }
    choice = static_cast<int16_t>(FindPatternItem());
    // FindPatternItem can return a row without a combo text; such a row is replaced by the choice
    // with the closest slots. Row 22 is {1, 4} and becomes choice 11, {1, 5}; row 24 is {1, 12}
    // and becomes 15, {17, 12}.
    switch (choice) {
        case 21: choice = 8; break;
        case 22: choice = 11; break;
        case 24: choice = 15; break;
        case -1:
            choice = 1;
            loadOk = false;
            break;
        // Row 23 is {3, 13} and choice 14 is {16, 13}, so the object in position 1 has to move to
        // another slot. The old slot is hidden and reset, and slot 16 is loaded from the text
        // between "[QN" and "[OC]", or from "[QN" to the end when no "[OC]" follows.
        case 23: {
            choice = 14;
            if (shownPages[1]) {
                shownPages[1]->visible = false;
                shownPages[1]->Reset();
            }
            shownPages[1] = SlotPage(16);
            const int from = SjFind(s, "[QN");
            const int to = SjFind(s, "[OC]");
            if (from >= 0)
                shownPages[1]->LoadText(s.substr(static_cast<size_t>(from),
                                                 to > from ? static_cast<size_t>(to - from) : std::string::npos));
            shownPages[1]->visible = true;
            LayoutSlotPages();
            break;
        }
    }
    // The combo counts from 0, choices from 1.
    Select(patternCombo, choice - 1);
    RefreshControls();
    // A passive mark on a pattern without an object is refused here, after RefreshControls has
    // settled whether the box is enabled.
    if (!IsEnabled(markCheck) && Checked(markCheck)) loadOk = false;
    return loadOk ? 1 : 0;
}

// Adjective.

void CRegAdjectivePage::OnInitDialog() {
    // Each pattern beyond the simple one uses a single slot, so slot n belongs to choice n + 1.
    CRegPosPage::OnInitDialog();
    MakeSlot<CSlotPrepPhrasePage>(1, 2);
    MakeSlot<CSlotToInfinitivePage>(2, 3);
    MakeSlot<CSlotNounPage>(3, 8);
    MakeSlot<CSlotGerundPage>(4, 5);
    MakeSlot<CSlotThatClausePage>(5, 9);
    MakeSlot<CSlotQuestionClausePage>(6, 1);
    UsePatternItems(kAdjectiveItems);
}

void CRegAdjectivePage::ResetPage() {
    ResetPatternAndMark();
}

int CRegAdjectivePage::BuildSource(std::string& line1, std::string&) {
    const bool check = Checked(markCheck);
    line1 = EscapeEntryField(host_->GetEnglishText()) + "(a" + InflectionCodes() + "):" +
            EscapeEntryField(host_->GetJapaneseText()) + host_->TranslationMarker() + (check ? ":N:" : "::");
    line1 += SlotTexts(*this);
    // With no slot the separator has nothing to introduce: ":N:" is cut to ":N", and "::"
    // disappears.
    if (!ShownPage(1)) DropLast(line1, check ? 1 : 2);
    return 1;
}

int CRegAdjectivePage::LoadFromSource() {
    loadOk = true;
    std::string s;
    if (!StartLoad(s)) return 0;
    const int n = CountColonCodes(s);
    if (n > 0) {
        // Just one colon code is allowed, and it must be the negative mark.
        if (SjFind(s, ":N") < 0 || n != 1) return 0;
        SetCheck(markCheck, true);
    }
    const int colon = SjFind(s, ":[");
    if (colon > 0) {
        s.erase(0, static_cast<size_t>(colon) + 1);
        loadOk = LoadPatternPieces(s) != 0;
        if (!loadOk) return 0;
    } else {
        ClearPositions();
    }
    ChooseFoundItem(true);
    return loadOk ? 1 : 0;
}

// Adverb.

void CRegAdverbPage::OnInitDialog() {
    // Adverbs have no patterns, so no slots are made and the mark is the one special control left.
    CRegPosPage::OnInitDialog();
    Show(kIdPatternCombo, false);
    Show(kIdPatternLabel, false);
    markCheck = kIdSpecialCheck;
}

void CRegAdverbPage::ResetPage() {
    SetCheck(markCheck, false);
}

int CRegAdverbPage::BuildSource(std::string& line1, std::string&) {
    line1 = EscapeEntryField(host_->GetEnglishText()) + "(adv" + InflectionCodes() + "):" +
            EscapeEntryField(host_->GetJapaneseText()) + host_->TranslationMarker() +
            (Checked(markCheck) ? ":N" : "");
    return 1;
}

int CRegAdverbPage::LoadFromSource() {
    loadOk = true;
    std::string s;
    if (!StartLoad(s)) return 0;
    // An adverb entry with a pattern piece can't be shown on this page. The search passes over
    // escaped text, so a ":[" that belongs to the words themselves doesn't count.
    if (FindUnescapedIn(s, ":[") >= 0) return 0;
    const int n = CountColonCodes(s);
    if (n > 0) {
        if (SjFind(s, ":N") < 0 || n != 1) return 0;
        SetCheck(markCheck, true);
    }
    return 1;
}

// Conjunction and unit: fixed forms.

namespace {

void HideAllButPlaces(CRegPosPage& page) {
    page.Show(CRegPosPage::kIdSpecialCheck, false);
    page.Show(CRegPosPage::kIdPatternCombo, false);
    page.Show(CRegPosPage::kIdPatternLabel, false);
}

// Conjunctions and units have controls for neither patterns nor marks, so an entry with either is
// refused instead of losing it on the next build.
int LoadFixedForm(CRegPosPage& page, const std::string& s) {
    if (FindUnescapedIn(s, ":[") >= 0) return 0;
    return page.CountColonCodes(s) > 0 ? 0 : 1;
}

}  // namespace

void CRegConjunctionPage::OnInitDialog() {
    CRegPosPage::OnInitDialog();
    HideAllButPlaces(*this);
}

// The part of speech is written without inflection codes, and no translation marker is added.
int CRegConjunctionPage::BuildSource(std::string& line1, std::string&) {
    line1 = EscapeEntryField(host_->GetEnglishText()) + "(conj):" + EscapeEntryField(host_->GetJapaneseText());
    return 1;
}

int CRegConjunctionPage::LoadFromSource() {
    std::string s;
    if (!StartLoad(s)) return 0;
    return LoadFixedForm(*this, s);
}

void CRegUnitPage::OnInitDialog() {
    CRegPosPage::OnInitDialog();
    HideAllButPlaces(*this);
}

int CRegUnitPage::BuildSource(std::string& line1, std::string&) {
    line1 = EscapeEntryField(host_->GetEnglishText()) + "(unit):" + EscapeEntryField(host_->GetJapaneseText());
    return 1;
}

int CRegUnitPage::LoadFromSource() {
    loadOk = true;
    std::string s;
    if (!StartLoad(s)) return 0;
    return LoadFixedForm(*this, s);
}

// Preposition.

void CRegPrepositionPage::OnInitDialog() {
    CRegPosPage::OnInitDialog();
    MakeSlot<CSlotModifiedNounPage>(1, 9);
    MakeSlot<CSlotPrepObjectPage>(2, 10);
    Show(kIdSpecialCheck, false);
    patternCombo = kIdPatternCombo;
    patternItems = kPrepositionItems;
    ApplyPatternChoice();
}

void CRegPrepositionPage::ResetPage() {
    choice = 1;
    ApplyPatternChoice();
}

// Reads the slots by number, not by position, because the object slot 2 stands in position 2 for
// choice 2 but in position 1 for choice 3. For choice 3 a fixed "[-V]" takes the place of the
// modified noun's text; choice 1 ignores both slots.
int CRegPrepositionPage::BuildSource(std::string& line1, std::string&) {
    line1 = EscapeEntryField(host_->GetEnglishText()) + "(prep):" + EscapeEntryField(host_->GetJapaneseText());
    std::string t1, t2;
    SlotPage(1)->BuildText(t1);
    SlotPage(2)->BuildText(t2);
    if (choice == 2) line1 += "::" + t1 + t2;
    else if (choice == 3) line1 += "::[-V]" + t2;
    return 1;
}

int CRegPrepositionPage::LoadFromSource() {
    loadOk = true;
    std::string s;
    if (!StartLoad(s)) return 0;
    if (CountColonCodes(s) > 0) return 0;
    // The order matters: the general ":[" test would also match the two known forms, so it comes
    // after them and refuses what is left.
    if (SjFind(s, "::[-V]") >= 0) choice = 3;
    else if (SjFind(s, "::[-N") >= 0) choice = 2;
    else if (SjFind(s, ":[") >= 0) return 0;
    else choice = 1;
    ApplyPatternChoice();
    if (choice == 2) {
        const int at = FindUnescapedIn(s, "[-N");
        if (at < 1) return 0;
        // Keeps one byte before the bracket, so the text starts like ":[-N". The index must be at
        // least 1 for that.
        s.erase(0, static_cast<size_t>(at) - 1);
        const int end = SjFind(s, "][");
        // The noun's piece ends before the "][" that joins it to the object, so its closing
        // bracket is not passed on; without a second piece the whole rest is.
        if (!SlotPage(1)->LoadText(end < 0 ? s : s.substr(0, static_cast<size_t>(end)))) return 0;
    }
    if (choice == 2 || choice == 3) {
        const int at = FindUnescapedIn(s, "[ON");
        if (at < 1) return 0;
        s.erase(0, static_cast<size_t>(at) - 1);
        // The object's bracket is now at index 1, so a search from 2 finds a further piece, which
        // this page has no slot for.
        if (FindUnescapedIn(s, "[", 2) >= 0) return 0;
        loadOk = SlotPage(2)->LoadText(s) != 0;
    }
    return loadOk ? 1 : 0;
}

// Returns a hidden page owned by the caller, or null for a position outside 1 to 7. Initialising
// comes before the combo is filled, and the first text is then selected to agree with choice 1. A
// unit page skips this part, having its pattern controls hidden.
std::unique_ptr<CRegEnglishPage> MakeEnglishPage(RegPageHost* host, int position) {
    std::unique_ptr<CRegEnglishPage> page;
    switch (position) {
        case 1: page = std::make_unique<CRegNounPage>(host); break;
        case 2: page = std::make_unique<CRegVerbPage>(host); break;
        case 3: page = std::make_unique<CRegAdjectivePage>(host); break;
        case 4: page = std::make_unique<CRegAdverbPage>(host); break;
        case 5: page = std::make_unique<CRegConjunctionPage>(host); break;
        case 6: page = std::make_unique<CRegPrepositionPage>(host); break;
        case 7: page = std::make_unique<CRegUnitPage>(host); break;
        default: return nullptr;
    }
    page->OnInitDialog();
    page->visible = false;
    if (position <= 6) {
        const std::vector<std::string> choices = EnglishPatternChoices(position);
        page->ClearItems(CRegPosPage::kIdPatternCombo);
        for (const std::string& text : choices) page->AddItem(CRegPosPage::kIdPatternCombo, text);
        page->Enable(CRegPosPage::kIdPatternCombo, !choices.empty());
        page->Select(CRegPosPage::kIdPatternCombo, 0);
        page->SetText(CRegPosPage::kIdSpecialCheck, EnglishSpecialCaption(position));
    }
    return page;
}

}  // namespace tq
