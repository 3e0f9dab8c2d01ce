/*
 * Turns the controls of the Japanese part-of-speech pages into dictionary lines and reads such
 * lines back into the controls. A page is created by MakeJapanesePage, which runs OnInitDialog
 * before anything else, because the case pages and code binders used by the other methods are set
 * up there. On building, the headword line goes straight to the host, while the pattern line ("
 * +...") and the translation line (" =...") are returned through line1 and line2. On loading, the
 * same two lines are fetched from the host, cut apart and matched against the code tables below. A
 * load that returns 0 is not rolled back: controls and the host's translation text may already
 * have changed.
 */
#include "tq/dictionary_ui/reg_japanese_pages.h"

#include <algorithm>

#include "tq/dictionary_ui/detail/page_text.h"
#include "tq/dictionary_ui/detail/sjis_literal.h"
#include "tq/dictionary_ui/reg_page_host.h"

namespace tq {

using detail::FindUnescapedIn;
using detail::QuoteEntry;
using detail::SjFind;
using detail::Sj;
using detail::Unquote;

namespace {

using K = PageControlKind;

// The controls of the noun page (2151).
namespace noun {
constexpr int kCountabilityGroup = 1191;
constexpr int kCountable = 1160;
constexpr int kUncountable = 1161;
constexpr int kPlural = 1162;
constexpr int kNounTypeCheck = 1159;
constexpr int kNounTypeCombo = 1163;
constexpr int kPersonCheck = 1045;
constexpr int kPersonCombo = 1037;
constexpr int kGenderCheck = 1046;
constexpr int kGenderCombo = 1038;
constexpr int kArticleCheck = 1047;
constexpr int kArticleCombo = 1039;
constexpr int kDeCheck = 1164;
constexpr int kDeEdit = 1166;
constexpr int kNiCheck = 1165;
constexpr int kNiEdit = 1020;
}  // namespace noun

// The controls of the verb page (2152).
namespace verb {
constexpr int kPassive = 1167;
}  // namespace verb

// The controls of the adjective page (2155).
namespace adjective {
constexpr int kUsageCheck = 1180;
constexpr int kUsageCombo = 1181;
constexpr int kModifierPositionCheck = 1182;
constexpr int kModifierPositionCombo = 1183;
}  // namespace adjective

// The controls of the adverb page (2153).
namespace adverb {
constexpr int kTargetGroup = 1172;
constexpr int kTargetPredicate = 1173;
constexpr int kTargetVerb = 1174;
constexpr int kTargetAdjectiveAdverb = 1175;
// Lies outside the run 1173-1175 and equals noun::kDeCheck. Control ids need to be unique within
// one page only, so radio buttons are listed one by one in SetButtons instead of being derived
// from a range.
constexpr int kTargetNoun = 1164;
constexpr int kNegationCheck = 1176;
constexpr int kNegationCombo = 1178;
constexpr int kGenerationPositionCheck = 1177;
constexpr int kGenerationPositionCombo = 1179;
}  // namespace adverb

// Ids of the pattern area. 1159 is a slot place here but the noun type check box on the noun page,
// so an id means nothing without its page.
constexpr int kPlaceProp = 1171, kPlace2 = 1158, kPlace3 = 1159;
constexpr int kSwap12 = 1186, kSwap23 = 1170;
// Longest translation in bytes, counted after unquoting; exactly 240 still passes.
constexpr size_t kEnglishLimit = 240;

// Each table pairs a Shift-JIS caption with its dictionary code and ends with an empty row. Row
// order matters to a search that takes the first hit: "C/" is also contained in "C/PL/" and "UC/",
// so the longer codes stand before it.
const ComboItemRow kCountability[] = {{"複数扱い", "C/PL/"}, {"不可算", "UC/"}, {"可算", "C/"}, {"", ""}};
const ComboItemRow kNounType[] = {{"普通名詞", "COMMON/"}, {"固有名詞", "PROPER/"}, {"", ""}};
const ComboItemRow kPerson[] = {{"三人称", "THI/"}, {"二人称", "SEC/"}, {"一人称", "FIR/"}, {"", ""}};
const ComboItemRow kGender[] = {{"中性", "NEU/"}, {"男性", "MAS/"}, {"女性", "FEM/"}, {"", ""}};
// These codes carry a leading slash so that "/DEF/" is not found inside "/NODEF/". The combined
// "/NOINDEF/NODEF/" comes first because it contains "/NODEF/" as well. BuildSource of the noun
// page cuts the leading slash off again.
const ComboItemRow kArticle[] = {{"冠詞なし", "/NOINDEF/NODEF/"}, {"常に定冠詞生成", "/DEF/"},
                                 {"定冠詞禁止", "/NODEF/"},        {"常に不定冠詞生成", "/INDEF/"},
                                 {"不定冠詞禁止", "/NOINDEF/"},    {"", ""}};
const ComboItemRow kUsage[] = {{"限定用法のみ", "ATTR/"}, {"述語用法のみ", "PRED/"}, {"", ""}};
const ComboItemRow kModifierPosition[] = {{"前置修飾", "PREP/"}, {"後置修飾", "POST/"}, {"", ""}};
// The rows run in the same order as the radio buttons handed to target_.SetButtons; change both
// together.
const ComboItemRow kTarget[] = {{"述語", "M_S/"}, {"動詞", "M_V/"}, {"形容詞・副詞", "M_A/"}, {"名詞", "M_N/"}, {"", ""}};
const ComboItemRow kNegation[] = {{"否定含意", "REL_NEG/"}, {"否定含意なし", "DNOTNOT/"}, {"", ""}};
const ComboItemRow kGenerationPosition[] = {{"述部末", "predend/"}, {"修飾語の直前", "jprep/"},
                                            {"修飾語の直後", "jpost/"}, {"文頭", "sentbeg/"},
                                            {"文末", "sentend/"},       {"", ""}};

// One row per entry of kVerbChoices, in the same order, giving the case page number for slots 1 to
// 3, with 0 for an unused slot. The numbers are those passed first to MakeCasePage: 1 is が, 2 is
// に, 3 is と and 4 is を, so the third choice "～が～に～を" is {1, 2, 4}.
constexpr PatternItemRow kVerbItems[] = {{{1, 0, 0}}, {{1, 4, 0}}, {{1, 2, 4}},   {{1, 2, 0}},
                                         {{1, 3, 0}}, {{99, 99, 99}}, {{-1, 0, 0}}};
// Same scheme as kVerbItems, parallel to kAdjectiveChoices; no row fills a third slot, which is
// why the adjective page creates two places.
constexpr PatternItemRow kAdjectiveItems[] = {{{1, 0, 0}}, {{1, 2, 0}}, {{1, 3, 0}}, {{99, 99, 99}}, {{-1, 0, 0}}};

const char* const kVerbChoices[] = {"～が", "～が～を", "～が～に～を", "～が～に", "～が～と"};
const char* const kAdjectiveChoices[] = {"～が", "～が～に", "～が～と"};

// The array is taken by reference so that its length is deduced; the choice lists need no end
// marker, unlike the code tables.
template <size_t N>
std::vector<std::string> Choices(const char* const (&texts)[N]) {
    std::vector<std::string> out;
    for (const char* text : texts) out.push_back(Sj(text));
    return out;
}

// Gives an empty string when the binder has no code to offer, so callers can append the result
// without testing it.
std::string CodeOf(const CComboItemBinder& binder) {
    std::string code;
    return binder.GetCode(code) ? code : std::string();
}

void RemoveFirst(std::string& text, const std::string& what) {
    const int at = SjFind(text, what.c_str());
    if (at >= 0) text.erase(static_cast<size_t>(at), what.size());
}

// The text of `text` after the first `after` up to the first unescaped `until`.
bool Between(const std::string& text, const char* after, const char* until, std::string& out) {
    // Only the end mark is searched with regard to escapes. With " =1 give/V/", "1 " and "/V/",
    // the start is 2, the text begins at 4, the end is 8 and out becomes "give". When either mark
    // is absent, out stays untouched.
    const int start = SjFind(text, after);
    if (start < 0) return false;
    const int from = start + static_cast<int>(std::string(after).size());
    const int end = FindUnescapedIn(text, until, from);
    if (end < 0) return false;
    out = text.substr(static_cast<size_t>(from), static_cast<size_t>(end - from));
    return true;
}

}  // namespace

CRegJapanesePage::CRegJapanesePage(int templateId, RegPageHost* host, int position)
    : CRegPosPage(templateId, host, 303, 85), position_(position) {}

// Place controls only mark where a case page goes, so they stay invisible even when shown is true.
// Passing shown as false leaves a control both hidden and disabled.
void CRegJapanesePage::AddControl(int id, PageControlKind kind, const char* text, int x, int y, int w, int h,
                                  bool shown) {
    PageControl& c = RegPanelModel::AddControl(id, kind, text, x, y, w, h);
    c.visible = shown && kind != K::Place;
    c.enabled = shown;
}

// slotPages owns the new page while Children keeps a bare pointer to it. Use each number once per
// dialog: a second call would destroy the first page and leave its pointer in Children. The number
// is what the pattern tables refer to; the kind is a separate value and often differs from it.
CCaseFeaturePage* CRegJapanesePage::MakeCasePage(int number, int kind) {
    auto page = std::make_unique<CCaseFeaturePage>(host_);
    page->OnInitDialog();
    page->SetKind(kind);
    page->visible = false;
    CCaseFeaturePage* raw = page.get();
    slotPages[static_cast<size_t>(number)] = std::move(page);
    Children().push_back(raw);
    return raw;
}

// Lays out count places 105 units apart with a swap button in each gap: for three places they
// start at x 4, 109 and 214, and the buttons at 88 and 193. The places array is filled from index
// 1, as slots are numbered from 1, whereas swapButtons starts at 0.
void CRegJapanesePage::AddPatternArea(const std::vector<std::string>& choices, int count) {
    static constexpr int kPlaces[] = {kPlaceProp, kPlace2, kPlace3};
    static constexpr int kSwaps[] = {kSwap12, kSwap23};
    AddControl(-1, K::Label, "パターン", 4, 2, 31, 8);
    AddControl(kIdPatternCombo, K::DropDown, "", 38, 0, 110, 60);
    for (int k = 0; k < count; ++k) {
        AddControl(kPlaces[k], K::Place, "Prop", 4 + 105 * k, 16, 81, 60);
        places[k + 1] = kPlaces[k];
        if (k + 1 < count) {
            AddControl(kSwaps[k], K::Button, "←→", 88 + 105 * k, 40, 18, 12);
            swapButtons[k] = kSwaps[k];
        }
    }
    for (const std::string& text : choices) AddItem(kIdPatternCombo, text);
    patternCombo = kIdPatternCombo;
}

// Returns true only for the notifications it has dealt with, so that a page can go on to check its
// own controls.
bool CRegJapanesePage::OnPatternNotify(int id, PageNotify notify) {
    if (id == kIdPatternCombo && notify == PageNotify::SelChange) {
        // The list selection counts from 0, choice from 1.
        choice = static_cast<int16_t>(Selection(kIdPatternCombo) + 1);
        ApplyPatternChoice();
    } else if ((id == kSwap12 || id == kSwap23) && notify == PageNotify::Clicked) {
        const int first = id == kSwap12 ? 1 : 2;
        // Swapping changes only which page belongs to which slot; the layout call has to follow to
        // bring the screen into line.
        SwapSlotPages(first, first + 1);
        LayoutSlotPages();
    } else {
        return false;
    }
    return true;
}

// The length is tested before the host is touched, so a refused text leaves the host's translation
// as it was.
bool CRegJapanesePage::SetEnglish(const std::string& text) {
    const std::string english = Unquote(text);
    if (english.size() > kEnglishLimit) return false;
    host_->SetTranslationText(english);
    return true;
}

std::string CRegJapanesePage::InflectionCodes() {
    std::string codes;
    host_->InflectionsOf(position_).BuildInflectionCodes(codes);
    return codes;
}

// Writes the line to the host instead of returning it, so every BuildSource that calls this also
// changes host state.
void CRegJapanesePage::BuildHeadwordLine(bool withConjugation) {
    std::string line = "*" + host_->GetJapaneseText() + host_->PosCode();
    if (withConjugation) line += host_->ConjugationCode(position_);
    host_->SetHeadwordLine(line);
}

// Puts the slot number directly before each slot's text and stops at the first empty slot. Two
// slots with texts "x" and "y" are joined to "1x 2y " before TrimCollapse. The leading " +" marks
// the pattern line, which the load methods look for.
std::string CRegJapanesePage::NumberedPattern(int last) {
    std::string joined;
    for (int k = 1; k <= last && ShownPage(k); ++k) {
        std::string text;
        ShownPage(k)->BuildText(text);
        joined += std::to_string(k) + text + " ";
    }
    return " +" + detail::TrimCollapse(joined);
}

// Noun.

CRegNounDetailPage::CRegNounDetailPage(RegPageHost* host) : CRegJapanesePage(2151, host, 1) {}

void CRegNounDetailPage::OnInitDialog() {
    CRegPosPage::OnInitDialog();
    AddControl(kPlaceProp, K::Place, "Prop", 4, 4, 81, 60);
    AddControl(noun::kCountabilityGroup, K::Group, "可算情報", 96, 4, 80, 52);
    AddControl(noun::kCountable, K::Radio, "可算", 104, 16, 64, 10);
    AddControl(noun::kUncountable, K::Radio, "不可算", 104, 28, 64, 10);
    AddControl(noun::kPlural, K::Radio, "複数扱い", 104, 40, 64, 10);
    AddControl(noun::kNounTypeCheck, K::Check, "名詞タイプ", 186, 4, 50, 10, false);
    AddControl(noun::kNounTypeCombo, K::DropDown, "", 240, 2, 60, 40, false);
    AddControl(noun::kPersonCheck, K::Check, "人称", 186, 18, 50, 10, false);
    AddControl(noun::kPersonCombo, K::DropDown, "", 240, 16, 60, 40, false);
    AddControl(noun::kGenderCheck, K::Check, "性", 186, 32, 50, 10, false);
    AddControl(noun::kGenderCombo, K::DropDown, "", 240, 30, 60, 40, false);
    AddControl(noun::kArticleCheck, K::Check, "冠詞情報", 186, 46, 50, 10, false);
    AddControl(noun::kArticleCombo, K::DropDown, "", 240, 44, 60, 40, false);
    AddControl(noun::kDeCheck, K::Check, "「で」訳語 =", 96, 60, 60, 10, false);
    AddControl(noun::kDeEdit, K::Edit, "", 160, 58, 60, 12, false);
    AddControl(noun::kNiCheck, K::Check, "「に」訳語 =", 96, 72, 60, 10, false);
    AddControl(noun::kNiEdit, K::Edit, "", 160, 70, 60, 12, false);
    // Find needs the edit controls to exist already, so the limits are set after the AddControl
    // calls.
    Find(noun::kDeEdit)->limit = 32;
    Find(noun::kNiEdit)->limit = 32;
    places[1] = kPlaceProp;
    // This single case page is owned by attributes_ and not by slotPages. For that reason the page
    // resets, refreshes and shows it by itself. It sits on the spot of the place control, at 4, 4.
    attributes_ = std::make_unique<CCaseFeaturePage>(host_);
    attributes_->OnInitDialog();
    attributes_->SetKind(0);
    attributes_->x = 4;
    attributes_->y = 4;
    attributes_->visible = true;
    Children().push_back(attributes_.get());
    countability_.SetTable(kCountability);
    countability_.SetButtons({noun::kUncountable, noun::kCountable, noun::kPlural});
    // The binders are tied to controls by id, so binding and filling come after the controls have
    // been added.
    nounType_.Bind(kNounType, noun::kNounTypeCombo, noun::kNounTypeCheck);
    nounType_.Fill();
    person_.Bind(kPerson, noun::kPersonCombo, noun::kPersonCheck);
    person_.Fill();
    gender_.Bind(kGender, noun::kGenderCombo, noun::kGenderCheck);
    gender_.Fill();
    article_.Bind(kArticle, noun::kArticleCombo, noun::kArticleCheck);
    article_.Fill();
    countability_.Reset();
}

void CRegNounDetailPage::ResetPage() {
    attributes_->Reset();
    countability_.Reset();
    nounType_.Reset();
    person_.Reset();
    gender_.Reset();
    article_.Reset();
    SetText(noun::kDeEdit, "");
    SetText(noun::kNiEdit, "");
    // Comes last because the enabled state is derived from the check boxes, which the binder
    // resets above may have altered.
    RefreshControls();
}

void CRegNounDetailPage::RefreshControls() {
    EnableByCheck(noun::kNounTypeCheck, noun::kNounTypeCombo);
    EnableByCheck(noun::kPersonCheck, noun::kPersonCombo);
    EnableByCheck(noun::kGenderCheck, noun::kGenderCombo);
    EnableByCheck(noun::kArticleCheck, noun::kArticleCombo);
    EnableByCheck(noun::kDeCheck, noun::kDeEdit);
    EnableByCheck(noun::kNiCheck, noun::kNiEdit);
    attributes_->RefreshFeatures();
}

void CRegNounDetailPage::OnNotify(int id, PageNotify notify) {
    if (notify != PageNotify::Clicked) return;
    if (id == noun::kNounTypeCheck || id == noun::kPersonCheck || id == noun::kGenderCheck || id == noun::kArticleCheck || id == noun::kDeCheck || id == noun::kNiCheck) RefreshControls();
}

int CRegNounDetailPage::ShowPage(bool show) {
    visible = show;
    // The case page has its own visible flag and would not follow the page without this.
    attributes_->visible = show;
    return 1;
}

int CRegNounDetailPage::BuildSource(std::string& line1, std::string& line2) {
    BuildHeadwordLine(false);
    std::string added;
    std::string attributes;
    if (attributes_->BuildText(attributes)) added += attributes;
    added += CodeOf(nounType_) + CodeOf(person_) + CodeOf(gender_);
    // "$/" is written only when at least one attribute or code follows; an entry without any gets
    // the bare " +".
    line1 = added.empty() ? " +" : " +$/" + added;

    std::string countability;
    countability_.GetCode(countability);
    line2 = " =" + QuoteEntry(host_->GetEnglishText()) + "/N/";
    // Only the plain countable code brings inflection codes; "C/PL/" and "UC/" do not equal "C/"
    // and get none.
    if (countability == "C/") line2 += InflectionCodes();
    // A ticked box with a blank edit writes nothing, so no empty "DE=" or "NI=" reaches the line.
    auto addCase = [&](int check, int edit, const char* name) {
        if (!Checked(check)) return;
        const std::string text = detail::TrimCollapse(Text(edit));
        if (!text.empty()) line2 += std::string(name) + QuoteEntry(text) + "/";
    };
    addCase(noun::kDeCheck, noun::kDeEdit, "DE=");
    addCase(noun::kNiCheck, noun::kNiEdit, "NI=");
    line2 += countability;
    if (Checked(noun::kArticleCheck)) {
        const std::string article = CodeOf(article_);
        // The text so far already ends in a slash, so the code's own leading one is dropped. An
        // uncountable "water" with "/NODEF/" gives " =water/N/UC/NODEF/", provided QuoteEntry
        // leaves the word unchanged.
        if (!article.empty()) line2 += article.substr(1);
    }
    return 1;
}

int CRegNounDetailPage::LoadFromSource() {
    loadOk = true;
    std::string p = host_->PatternLineText();
    std::string t = host_->TranslationLineText();
    // Each recognised code is cut out of the local copy, so that the case page afterwards sees
    // only the attributes left over.
    for (CComboItemBinder* binder : {&nounType_, &person_, &gender_}) {
        if (binder->SelectByCode(p)) RemoveFirst(p, CodeOf(*binder));
    }
    if (!attributes_->LoadText(p)) return 0;
    const int eq = SjFind(t, " =");
    const int n = FindUnescapedIn(t, "/N/", eq < 0 ? 0 : eq + 2);
    if (eq < 0 || n < 0) return 0;
    const std::string english = t.substr(static_cast<size_t>(eq) + 2, static_cast<size_t>(n - eq - 2));
    if (english.empty() || !SetEnglish(english)) return 0;
    // Removes up to and including the first slash of "/N/", so " =water/N/UC/" becomes "N/UC/".
    // The slash that stays before the first code lets the searches for "/SL/", "/PL/" and the
    // article codes match there too.
    t.erase(0, static_cast<size_t>(n) + 1);
    if (!host_->InflectionsOf(Position()).ParseDictEntryCodes(t)) return 0;
    // No table of this page holds this code, so the entry is refused rather than shown without it.
    if (SjFind(t, "/SL/") >= 0) return 0;
    // Runs when no countability code was recognised: a lone "/PL/" selects index 2, anything else
    // index 1.
    if (!countability_.SelectByCode(t)) countability_.Check(SjFind(t, "/PL/") >= 0 ? 2 : 1);
    article_.SelectByCode(t);
    SetCheck(noun::kDeCheck, FindUnescapedIn(t, "DE=") >= 0);
    SetCheck(noun::kNiCheck, FindUnescapedIn(t, "NI=") >= 0);
    RefreshControls();
    auto readCase = [&](int check, int edit, const char* name) {
        if (!Checked(check)) return;
        const int at = SjFind(t, name);
        // Both names, "DE=" and "NI=", are three bytes long; a name of another length would need
        // its own offset. The value runs to the next slash, or to the end of the line if there is
        // none.
        const int from = at + 3;
        const int end = SjFind(t, "/", from);
        SetText(edit, Unquote(t.substr(static_cast<size_t>(from),
                                       end < 0 ? std::string::npos : static_cast<size_t>(end - from))));
    };
    readCase(noun::kDeCheck, noun::kDeEdit, "DE=");
    readCase(noun::kNiCheck, noun::kNiEdit, "NI=");
    if (SjFind(t, "(") >= 0 && SjFind(t, ")") >= 0) return 0;
    return loadOk ? 1 : 0;
}

// Verb.

CRegVerbDetailPage::CRegVerbDetailPage(RegPageHost* host) : CRegJapanesePage(2152, host, 2) {}

// Four case pages share three places, since no pattern uses more than three at once.
// ApplyPatternChoice closes the setup because it needs the drop-down, the pattern items and the
// pages.
void CRegVerbDetailPage::OnInitDialog() {
    CRegPosPage::OnInitDialog();
    AddPatternArea(Choices(kVerbChoices), 3);
    AddControl(verb::kPassive, K::Check, "受動態に訳す", 160, 2, 80, 10, false);
    patternItems = kVerbItems;
    MakeCasePage(1, 1);
    MakeCasePage(2, 3);
    MakeCasePage(3, 4);
    MakeCasePage(4, 2);
    ApplyPatternChoice();
}

void CRegVerbDetailPage::ResetPage() {
    SetCheck(verb::kPassive, false);
    choice = 1;
    ApplyPatternChoice();
}

void CRegVerbDetailPage::RefreshControls() {
    // Slots are filled from the front, so the first empty one ends the loop.
    for (int k = 1; k <= 3 && ShownPage(k); ++k) ShownPage(k)->RefreshFeatures();
}

void CRegVerbDetailPage::OnNotify(int id, PageNotify notify) {
    OnPatternNotify(id, notify);
}

int CRegVerbDetailPage::BuildSource(std::string& line1, std::string& line2) {
    BuildHeadwordLine(true);
    line1 = NumberedPattern(3);
    std::string word, rest;
    // The verb mark and the codes must stand right after the first word, which is the one that
    // inflects; the remaining words follow them.
    host_->SplitEnglishText(word, rest);
    line2 = " =1 " + word + "/V/";
    if (Checked(verb::kPassive)) line2 += "PAS/";
    line2 += InflectionCodes();
    if (!rest.empty()) line2 += " " + QuoteEntry(rest);
    // Names slots 2 and 3 in the translation when the pattern line has them. With "give", three
    // slots, no codes and no remaining words, the result is " =1 give/V/ 2 3".
    if (line1.find('2') != std::string::npos) line2 += " 2";
    if (line1.find('3') != std::string::npos) line2 += " 3";
    return 1;
}

int CRegVerbDetailPage::LoadFromSource() {
    loadOk = true;
    std::string p = host_->PatternLineText();
    std::string t = host_->TranslationLineText();
    // Plain find is enough for '=' and '+': a Shift-JIS trail byte is 0x40 or higher, so neither
    // can be half of a character.
    const size_t eq = t.find('=');
    if (eq != std::string::npos && eq + 1 < t.size()) {
        const char digit = t[eq + 1];
        // The translation has to begin with slot 1; another leading digit means an order of slots
        // that BuildSource never writes.
        if (digit >= '0' && digit <= '9' && digit != '1') return 0;
    }
    std::string english;
    if (!Between(t, "1 ", "/V/", english) || !SetEnglish(english)) return 0;
    // Cuts past the whole "/V/", so " =1 give/V/ 2 3" leaves " 2 3". The 2 skips the "1 " in front
    // of the word, the 3 is the length of the mark.
    t.erase(0, static_cast<size_t>(FindUnescapedIn(t, "/V/", SjFind(t, "1 ") + 2)) + 3);
    if (SjFind(t, "PAS/") >= 0) {
        SetCheck(verb::kPassive, true);
        // Taken out so that it cannot end up in the remaining words, which are added to the
        // translation below.
        RemoveFirst(t, "PAS/");
    }
    if (!host_->InflectionsOf(Position()).ParseDictEntryCodes(t)) return 0;
    // Strips the slot numbers from the end, 3 before 2, as they were written in ascending order: "
    // 2 3" becomes " 2" and then empty. A line of one character is emptied instead of being
    // resized below zero.
    if (!t.empty() && t.back() == '3') t.resize(t.size() >= 2 ? t.size() - 2 : 0);
    if (!t.empty() && t.back() == '2') t.resize(t.size() >= 2 ? t.size() - 2 : 0);
    // A slot number still left stands between the words, and the page has no control for such a
    // position.
    if (FindUnescapedIn(t, "2") >= 0 || FindUnescapedIn(t, "3") >= 0) return 0;
    if (!t.empty() && t.front() == ' ') t.erase(0, 1);
    if (!t.empty()) {
        // What is left are the words after the verb. They are joined to it, and the limit is
        // tested again because SetEnglish saw only the first part.
        const std::string joined = Unquote(english) + " " + Unquote(t);
        if (joined.size() > kEnglishLimit) return 0;
        host_->SetTranslationText(joined);
    }
    const size_t plus = p.find('+');
    // Gives the first piece a space in front, as the later ones have: " +1x 2y" becomes " + 1x
    // 2y". The adjective page does the same.
    if (plus != std::string::npos) p.insert(plus + 1, " ");
    if (!LoadPatternPieces(p)) return 0;
    ChooseFoundItem(false);
    return loadOk ? 1 : 0;
}

// Adjective.

CRegAdjectiveDetailPage::CRegAdjectiveDetailPage(RegPageHost* host) : CRegJapanesePage(2155, host, 3) {}

// Two places serve three case pages, because a pattern shows が alone or together with either に or
// と.
void CRegAdjectiveDetailPage::OnInitDialog() {
    CRegPosPage::OnInitDialog();
    AddPatternArea(Choices(kAdjectiveChoices), 2);
    AddControl(adjective::kUsageCheck, K::Check, "用法", 200, 18, 40, 10, false);
    AddControl(adjective::kUsageCombo, K::DropDown, "", 240, 16, 60, 40, false);
    AddControl(adjective::kModifierPositionCheck, K::Check, "修飾位置", 200, 34, 40, 10, false);
    AddControl(adjective::kModifierPositionCombo, K::DropDown, "", 240, 32, 60, 40, false);
    patternItems = kAdjectiveItems;
    MakeCasePage(1, 1);
    MakeCasePage(2, 3);
    MakeCasePage(3, 4);
    usage_.Bind(kUsage, adjective::kUsageCombo, adjective::kUsageCheck);
    usage_.Fill();
    modifierPosition_.Bind(kModifierPosition, adjective::kModifierPositionCombo, adjective::kModifierPositionCheck);
    modifierPosition_.Fill();
    ApplyPatternChoice();
}

void CRegAdjectiveDetailPage::ResetPage() {
    choice = 1;
    ApplyPatternChoice();
    usage_.Reset();
    modifierPosition_.Reset();
    RefreshControls();
}

void CRegAdjectiveDetailPage::RefreshControls() {
    EnableByCheck(adjective::kUsageCheck, adjective::kUsageCombo);
    EnableByCheck(adjective::kModifierPositionCheck, adjective::kModifierPositionCombo);
    for (int k = 1; k <= 3 && ShownPage(k); ++k) ShownPage(k)->RefreshFeatures();
}

void CRegAdjectiveDetailPage::OnNotify(int id, PageNotify notify) {
    // The shared pattern controls are tried first; only what they leave unhandled is compared with
    // the page's own check boxes.
    if (OnPatternNotify(id, notify)) return;
    if ((id == adjective::kUsageCheck || id == adjective::kModifierPositionCheck) && notify == PageNotify::Clicked) RefreshControls();
}

int CRegAdjectiveDetailPage::BuildSource(std::string& line1, std::string& line2) {
    BuildHeadwordLine(true);
    line1 = NumberedPattern(2);
    // The English adjective is written as the complement of a fixed "be", which takes slot 1 and
    // the verb mark. The user's text gets "/A/", and the inflection codes after it belong to the
    // adjective, not to "be".
    line2 = " =1 be/V/ " + QuoteEntry(host_->GetEnglishText()) + "/A/" + InflectionCodes() + CodeOf(usage_) +
            CodeOf(modifierPosition_);
    if (line1.find('2') != std::string::npos) line2 += " 2";
    return 1;
}

int CRegAdjectiveDetailPage::LoadFromSource() {
    loadOk = true;
    std::string p = host_->PatternLineText();
    std::string t = host_->TranslationLineText();
    std::string english;
    if (!Between(t, "be/V/ ", "/A/", english) || !SetEnglish(english)) return 0;
    // Keeps the last slash of "/A/", so " =1 be/V/ fond/A/ATTR/" leaves "/ATTR/". The 6 is the
    // length of "be/V/ ".
    t.erase(0, static_cast<size_t>(FindUnescapedIn(t, "/A/", SjFind(t, "be/V/ ") + 6)) + 2);
    // Not an early exit: the other controls are still filled, and only the final result becomes 0.
    // The adverb page treats this case in the same way.
    if (!host_->InflectionsOf(Position()).ParseDictEntryCodes(t)) loadOk = false;
    const size_t plus = p.find('+');
    if (plus != std::string::npos) p.insert(plus + 1, " ");
    usage_.SelectByCode(t);
    modifierPosition_.SelectByCode(t);
    RefreshControls();
    if (!LoadPatternPieces(p)) return 0;
    ChooseFoundItem(false);
    return loadOk ? 1 : 0;
}

// Adverb.

CRegCooccurrencePage::CRegCooccurrencePage(RegPageHost* host) : CRegJapanesePage(2153, host, 4) {}

void CRegCooccurrencePage::OnInitDialog() {
    CRegPosPage::OnInitDialog();
    AddControl(adverb::kTargetGroup, K::Group, "係り先", 4, 4, 120, 60, false);
    AddControl(adverb::kTargetPredicate, K::Radio, "述語", 12, 16, 100, 10, false);
    AddControl(adverb::kTargetVerb, K::Radio, "動詞", 12, 28, 100, 10, false);
    AddControl(adverb::kTargetAdjectiveAdverb, K::Radio, "形容詞・副詞", 12, 40, 100, 10, false);
    AddControl(adverb::kTargetNoun, K::Radio, "名詞", 12, 52, 100, 10, false);
    AddControl(adverb::kNegationCheck, K::Check, "呼応情報", 140, 8, 60, 10, false);
    AddControl(adverb::kNegationCombo, K::DropDown, "", 204, 6, 90, 40, false);
    AddControl(adverb::kGenerationPositionCheck, K::Check, "生成位置", 140, 26, 60, 10, false);
    AddControl(adverb::kGenerationPositionCombo, K::DropDown, "", 204, 24, 90, 40, false);
    target_.SetTable(kTarget);
    target_.SetButtons({adverb::kTargetPredicate, adverb::kTargetVerb, adverb::kTargetAdjectiveAdverb, adverb::kTargetNoun});
    negation_.Bind(kNegation, adverb::kNegationCombo, adverb::kNegationCheck);
    negation_.Fill();
    generationPosition_.Bind(kGenerationPosition, adverb::kGenerationPositionCombo, adverb::kGenerationPositionCheck);
    generationPosition_.Fill();
    // Selects a starting button once the table and the buttons are known; the two bound drop-downs
    // are filled separately.
    target_.Reset();
}

void CRegCooccurrencePage::ResetPage() {
    target_.Reset();
    negation_.Reset();
    generationPosition_.Reset();
    RefreshControls();
}

void CRegCooccurrencePage::RefreshControls() {
    EnableByCheck(adverb::kNegationCheck, adverb::kNegationCombo);
    EnableByCheck(adverb::kGenerationPositionCheck, adverb::kGenerationPositionCombo);
}

void CRegCooccurrencePage::OnNotify(int id, PageNotify notify) {
    if ((id == adverb::kNegationCheck || id == adverb::kGenerationPositionCheck) && notify == PageNotify::Clicked) RefreshControls();
}

int CRegCooccurrencePage::BuildSource(std::string& line1, std::string& line2) {
    BuildHeadwordLine(false);
    std::string target;
    target_.GetCode(target);
    // The "$/" prefix is always written here, unlike on the noun page, with the target code first
    // and the optional negation code after it.
    line1 = " +$/" + target + CodeOf(negation_);
    line2 = " =" + QuoteEntry(host_->GetEnglishText()) + "/D/" + InflectionCodes() + CodeOf(generationPosition_);
    return 1;
}

int CRegCooccurrencePage::LoadFromSource() {
    loadOk = true;
    std::string p = host_->PatternLineText();
    std::string t = host_->TranslationLineText();
    std::string english;
    if (!Between(t, "=", "/D/", english) || !SetEnglish(english)) return 0;
    t.erase(0, static_cast<size_t>(FindUnescapedIn(t, "/D/", SjFind(t, "=") + 1)) + 2);
    if (!host_->InflectionsOf(Position()).ParseDictEntryCodes(t)) loadOk = false;
    // An entry without a target is taken as modifying the predicate. The completed line is also
    // written back to the host, so loading alone can change the host's pattern line: "
    // +$/REL_NEG/" becomes " +$/M_S/REL_NEG/". Only these two exact lines are completed.
    if (p == " +" || p == " +$/REL_NEG/") {
        p = p == " +" ? " +$/M_S/" : " +$/M_S/REL_NEG/";
        host_->SetPatternLineText(p);
    }
    // A line with an unknown target still fills the page, with the first button chosen as a
    // stand-by, but the load reports 0.
    if (!target_.SelectByCode(p)) {
        loadOk = false;
        target_.Check(0);
    }
    negation_.SelectByCode(p);
    generationPosition_.SelectByCode(t);
    RefreshControls();
    return loadOk ? 1 : 0;
}

// Particles.

CRegOtherDetailPage::CRegOtherDetailPage(RegPageHost* host, int position)
    : CRegJapanesePage(2160, host, position) {}

void CRegOtherDetailPage::OnInitDialog() {
    CRegPosPage::OnInitDialog();
    AddControl(kPlaceProp, K::Place, "Prop", 4, 4, 81, 60);
    places[1] = kPlaceProp;
    attributes_ = std::make_unique<CCaseFeaturePage>(host_);
    attributes_->OnInitDialog();
    attributes_->SetKind(0);
    attributes_->x = 4;
    attributes_->y = 4;
    attributes_->visible = true;
    Children().push_back(attributes_.get());
}

void CRegOtherDetailPage::ResetPage() {
    attributes_->Reset();
}

void CRegOtherDetailPage::RefreshControls() {
    attributes_->RefreshFeatures();
}

int CRegOtherDetailPage::ShowPage(bool show) {
    visible = show;
    attributes_->visible = show;
    return 1;
}

int CRegOtherDetailPage::BuildSource(std::string& line1, std::string& line2) {
    BuildHeadwordLine(false);
    std::string attributes;
    // The particle's partner is slot 1, so the number is written even without attributes; the
    // translation line refers to it with its closing " 1".
    line1 = attributes_->BuildText(attributes) ? " +1/" + attributes : std::string(" +1");
    line2 = " =" + QuoteEntry(host_->GetEnglishText()) + "/P/ 1";
    return 1;
}

int CRegOtherDetailPage::LoadFromSource() {
    const std::string p = host_->PatternLineText();
    const std::string t = host_->TranslationLineText();
    // This page has a single slot, so a pattern line with a 2 in it is refused.
    if (p.find('2') != std::string::npos) return 0;
    const int eq = SjFind(t, "=");
    if (eq < 0) return 0;
    int end = FindUnescapedIn(t, "/P/", eq + 1);
    // Without a "/P/" mark, the translation ends before the slot reference " 1", or failing that
    // at the end of the line.
    if (end < 0) end = SjFind(t, " 1", 3);
    if (end < 0) end = static_cast<int>(t.size());
    // The search for " 1" starts at a fixed position and not at the equals sign, so end can lie
    // before the text; the lower bound of 0 then yields an empty string.
    const std::string english = t.substr(static_cast<size_t>(eq) + 1, static_cast<size_t>(std::max(end - eq - 1, 0)));
    // Text opening with 1 is taken for a slot number, as in the " =1 " of verb lines, which this
    // page cannot show. An empty translation is accepted here, whereas the noun page refuses it.
    if (!english.empty() && english.front() == '1') return 0;
    if (!SetEnglish(english)) return 0;
    return attributes_->LoadText(p);
}

// Positions 5 and 6 share one class and differ in the position passed on and in the role. Any
// other number yields a null pointer, which the caller has to expect.
std::unique_ptr<CRegJapanesePage> MakeJapanesePage(RegPageHost* host, int position) {
    std::unique_ptr<CRegJapanesePage> page;
    switch (position) {
        case 1: page = std::make_unique<CRegNounDetailPage>(host); break;
        case 2: page = std::make_unique<CRegVerbDetailPage>(host); break;
        case 3: page = std::make_unique<CRegAdjectiveDetailPage>(host); break;
        case 4: page = std::make_unique<CRegCooccurrencePage>(host); break;
        case 5:
        case 6: page = std::make_unique<CRegOtherDetailPage>(host, position); break;
        default: return nullptr;
    }
    // Has to precede ShowPage, which on the noun and particle pages uses the case page created
    // here.
    page->OnInitDialog();
    page->ShowPage(false);
    page->SetRole(position == 6 ? 1 : 0);
    return page;
}

}  // namespace tq
