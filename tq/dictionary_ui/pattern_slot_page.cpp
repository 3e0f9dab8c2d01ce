/*
 * Turns one slot of an English pattern into page controls, and those controls into bracketed entry
 * text and back. The constructor stores a template id, a kind table and a family; OnInitDialog
 * builds and fills the controls, and LoadText and BuildText dispatch on the family. The role picks
 * the kind table's row, which supplies code, form and particle, so it must be set before
 * OnInitDialog. The controls hold the slot's contents: parsing writes them and building reads
 * them.
 */
#include "tq/dictionary_ui/pattern_slot_page.h"

#include "tq/dictionary_ui/detail/page_text.h"
#include "tq/dictionary_ui/detail/sjis_literal.h"
#include "tq/dictionary_ui/name_tables.h"
#include "tq/dictionary_ui/reg_page_host.h"
#include "tq/dictionary_ui/reg_pos_page.h"

namespace tq {

using detail::Sj;

// Indexed by the page's role, so the row order matters: role 0 is ON with を, role 7 is CN with と.
// Kind() reads the row directly, so the role must stay within the table.
const SlotKindRow g_ObjectSlotKinds[] = {
    {"ON", 0, "を"}, {"QN", 0, "に"}, {"ON", 0, "が"}, {"ON", 0, "に"}, {"ON", 0, "を"}, {"QN", 0, "に"},
    {"CN", 0, "に"}, {"CN", 0, "と"}, {"ON", 0, "に"}, {"-N", 0, ""},   {"ON", 0, ""},   {"", 0, ""},
};
// The number is a 1-based row of the conjugation form table, which Reset turns into a drop-down
// index.
const SlotKindRow g_VerbalSlotKinds[] = {
    {"PV", 4, ""}, {"OV", 3, "のを"}, {"CV", 3, "のを"}, {"CV", 2, ""}, {"OG", 3, "のを"}, {"OG", 4, ""},
    {"CA", 2, ""}, {"CM", 2, ""},     {"OC", 3, "と"},   {"OC", 3, ""}, {"", 0, ""},
};
// BuildPrep inserts the chosen preposition at offset 2, between the parentheses: P()N becomes
// P(about)N.
const SlotKindRow g_PrepPhraseSlotKinds[] = {{"P()N", 0, "に"}, {"P()N", 0, "を"}, {"P()N", 0, ""}, {"", 0, ""}};
// BuildAdverb writes its texts as literals. What counts here is the leading D of row 0, which
// OnInitDialog tests to choose the contents of the drop-down.
const SlotKindRow g_AdverbSlotKinds[] = {{"D()D", 1, ""}, {"OW", 0, ""}, {"", 0, ""}};

// Only the text column is read here, to fill the preposition drop-down; the empty row ends that
// loop.
const PrepositionRow g_PrepositionTable[] = {
    {"about", "(about)"},   {"across", "(across)"}, {"after", "(after)"},     {"against", "(against)"},
    {"along", "(along)"},   {"around", "(around)"}, {"as", "(as)"},           {"at", "(at)"},
    {"before", "(before)"}, {"between", "(between)"}, {"by", "(by)"},         {"for", "(for)"},
    {"from", "(from)"},     {"in", "(in)"},         {"into", "(into)"},       {"near", "(near)"},
    {"of", "(of)"},         {"on", "(on)"},         {"upon", "(upon)"},       {"over", "(over)"},
    {"through", "(through)"}, {"till", "(till)"},   {"until", "(until)"},     {"to", "(to)"},
    {"toward", "(toward)"}, {"under", "(under)"},   {"up", "(up)"},           {"with", "(with)"},
    {"without", "(without)"}, {"", ""},
};

namespace {

constexpr int kStatic = -1;
constexpr const char* kPlaceholder = "意味素性";
// Counted in bytes, since ParticleOf compares the string's size: 31 two-byte characters fit.
constexpr size_t kParticleLimit = 63;

const char* CaptionOf(int templateId) {
    switch (templateId) {
        case 266: return "名詞";
        case 267: return "名詞補語";
        case 268: return "目的語";
        case 269: return "修飾先の名詞";
        case 270: return "that節";
        case 271: return "直接目的語";
        case 272: return "前置詞の目的語";
        case 273: return "前置詞句";
        case 274: return "形容詞補語";
        case 275: return "間接目的語";
        case 276: return "to不定詞句";
        case 277: return "副詞";
        case 278: return "疑問節";
        case 279: return "動名詞";
        case 280: return "分詞補語";
    }
    return "";
}

// A label also marks a form slot: AddTemplate builds the layout with the form drop-down whenever
// this is not null, and goes on to the other layouts when it is.
const char* FormLabelOf(int templateId) {
    switch (templateId) {
        case 270: return "that ～ （節）";
        case 274: return "～ （形容詞）";
        case 276: return "to ～ （動詞の原形）";
        case 279: return "～ ing";
        case 280: return "～ ed/ing （分詞）";
    }
    return nullptr;
}

void AddTemplate(RegPanelModel& page, int templateId) {
    using K = PageControlKind;
    page.AddControl(CPatternSlotPage::kIdGroup, K::Group, CaptionOf(templateId), 0, 0, 114, 73);
    if (const char* label = FormLabelOf(templateId)) {
        page.AddControl(kStatic, K::Label, label, 13, 20, 96, 8);
        page.AddControl(kStatic, K::Label, "＝", 5, 40, 9, 8);
        page.AddControl(CPatternSlotPage::kIdForm, K::DropDown, "", 15, 38, 64, 30);
        page.AddControl(CPatternSlotPage::kIdParticle, K::Edit, "", 82, 38, 25, 13);
        return;
    }
    switch (templateId) {
        case 273:
            // Marked as sorted, so an item's index need not match its table row; ParsePrep finds
            // the entry by its text.
            page.AddControl(CPatternSlotPage::kIdChoice, K::DropDown, "", 5, 11, 63, 30).sorted = true;
            page.AddControl(kStatic, K::Label, "～", 71, 14, 10, 8);
            page.AddControl(kStatic, K::Label, "＝", 5, 36, 9, 8);
            page.AddControl(CPatternSlotPage::kIdFeatureList, K::List, "", 15, 27, 64, 24);
            page.AddControl(CPatternSlotPage::kIdFeatureCombo, K::DropDown, "", 15, 55, 64, 30);
            page.AddControl(CPatternSlotPage::kIdParticle, K::Edit, "", 84, 38, 25, 13);
            page.AddControl(CPatternSlotPage::kIdDelete, K::Button, "消去", 84, 55, 25, 13);
            return;
        case 277:
            page.AddControl(CPatternSlotPage::kIdChoice, K::DropDown, "", 19, 32, 80, 30).sorted = true;
            return;
        case 278:
            page.AddControl(kStatic, K::Label, "Wh...", 22, 28, 22, 8);
            page.AddControl(kStatic, K::Label, "how", 22, 39, 22, 8);
            page.AddControl(kStatic, K::Label, "～ （節)", 46, 34, 40, 8);
            return;
        default:  // the object templates
            page.AddControl(CPatternSlotPage::kIdFeatureList, K::List, "", 5, 11, 74, 40);
            page.AddControl(CPatternSlotPage::kIdFeatureCombo, K::DropDown, "", 5, 55, 74, 30);
            // Templates 269 and 272 have the particle edit but hide it, and BuildObject then
            // leaves out the braces.
            page.AddControl(CPatternSlotPage::kIdParticle, K::Edit, "", 84, 38, 24, 13)
                .visible = templateId != 269 && templateId != 272;
            page.AddControl(CPatternSlotPage::kIdDelete, K::Button, "消去", 84, 55, 25, 13);
            return;
    }
}

// The text between the first "{" and the first "}" after it; false when it is too long.
bool ParticleOf(const std::string& text, std::string& particle) {
    const int open = detail::SjFind(text, "{");
    // A text without braces is valid and means an empty particle.
    if (open < 0) {
        particle.clear();
        return true;
    }
    int close = detail::SjFind(text, "}", open + 1);
    // An unclosed brace runs to the end of the text, so {に still gives に.
    if (close < 0) close = static_cast<int>(text.size());
    particle = text.substr(static_cast<size_t>(open) + 1, static_cast<size_t>(close - open - 1));
    return particle.size() <= kParticleLimit;
}

}  // namespace

CPatternSlotPage::CPatternSlotPage(int templateId, const SlotKindRow* kinds, Family family, RegPanelModel* owner,
                                   RegPageHost* host, int width, int height)
    : RegPanelModel(templateId, width, height), slotKinds(kinds), family_(family), owner_(owner), host_(host) {}

std::string CPatternSlotPage::RoleParticle() const {
    return slotKinds ? Sj(Kind().particle) : "";
}

void CPatternSlotPage::OnInitDialog() {
    AddTemplate(*this, TemplateId());
    // Each block runs only if the template created its control. Reset has to come last, because it
    // selects from the drop-downs filled here.
    if (Find(kIdFeatureCombo)) {
        for (const NameTableRow* row = g_SemanticFeatureTable; *row->text; ++row) AddItem(kIdFeatureCombo, row->text);
        Select(kIdFeatureCombo, 0);
    }
    if (Find(kIdChoice)) {
        // A code that starts with D, such as D()D, offers the adverbial particles; P()N offers the
        // prepositions.
        if (slotKinds && Kind().code[0] == 'D') {
            for (const NameTableRow* row = g_AdverbialParticleTable; *row->text; ++row) AddItem(kIdChoice, row->text);
        } else {
            for (const PrepositionRow* row = g_PrepositionTable; *row->text; ++row) AddItem(kIdChoice, row->text);
        }
        Select(kIdChoice, 0);
    }
    // The form slots convert the form chosen here: it holds the six forms in table order.
    if (Find(kIdForm))
        for (const NameTableRow* row = g_ConjugationFormTable; *row->text; ++row) AddItem(kIdForm, row->text);
    if (PageControl* particle = Find(kIdParticle)) particle->limit = kParticleLimit;
    Reset();
}

int CPatternSlotPage::Reset() {
    // While the host reports a direction other than 0, the page keeps its contents and the call
    // still returns 1. A page built at such a time starts without the placeholder.
    if (host_ && host_->Direction() != 0) return 1;
    if (Find(kIdFeatureList)) {
        ClearItems(kIdFeatureList);
        AddItem(kIdFeatureList, Sj(kPlaceholder));
        // A disabled list stands for "no features": GetFeatureText returns an empty text for it,
        // so the placeholder is not looked up as a feature.
        Enable(kIdFeatureList, false);
    }
    if (Find(kIdParticle)) SetText(kIdParticle, RoleParticle());
    if (Find(kIdChoice)) Select(kIdChoice, 0);
    // Table forms count from 1 and the drop-down from 0: the 3 of OV selects item 2. A form of 0
    // falls back to the first item.
    if (Find(kIdForm)) Select(kIdForm, slotKinds && Kind().form > 0 ? Kind().form - 1 : 0);
    UpdateFeatureButtons();
    return 1;
}

// Returns 1 if the text fits the slot and 0 if not; family None accepts anything and changes
// nothing. A 0 can come after some controls were already changed, for example when the features
// were read but the particle is too long, so do not count on the old contents.
int CPatternSlotPage::LoadText(const std::string& text) {
    switch (family_) {
        case Family::Object: return ParseObject(text);
        case Family::Form: return ParseForm(text);
        case Family::Prep: return ParsePrep(text);
        case Family::Adverb: return ParseAdverb(text);
        case Family::None: break;
    }
    return 1;
}

int CPatternSlotPage::BuildText(std::string& out) {
    // Cleared first because some builders return without writing; an empty text then means that
    // the slot contributes nothing.
    out.clear();
    switch (family_) {
        case Family::Object: BuildObject(out); break;
        case Family::Form: BuildForm(out); break;
        case Family::Prep: BuildPrep(out); break;
        case Family::Adverb: BuildAdverb(out); break;
        case Family::None: break;
    }
    return 1;
}

void CPatternSlotPage::UpdateFeatureButtons() {
    PageControl* list = Find(kIdFeatureList);
    if (!list || !list->enabled) return;
    if (!list->items.empty() && list->items.front() == Sj(kPlaceholder)) list->enabled = false;
    Enable(kIdDelete, list->selection >= 0);
    // Five features are the most a slot takes, so the combo is disabled at five. ParseFeatures and
    // OnNotify keep the same limit and have to change with it.
    Enable(kIdFeatureCombo, list->items.size() < 5);
}

// Looks up the code of each label and joins the codes with commas, so that A and B give <A,B>. One
// label without a code makes the whole result empty and returns 0. An enabled list without items
// returns 1 with an empty text.
int CPatternSlotPage::GetFeatureText(std::string& out) const {
    out.clear();
    const PageControl* list = Find(kIdFeatureList);
    if (!list || !list->enabled) return 0;
    std::string codes;
    for (const std::string& item : list->items) {
        char code[64] = {};
        if (LookupFeatureCode(code, item.c_str()) < 0) return 0;
        if (!codes.empty()) codes += ',';
        codes += code;
    }
    if (!codes.empty()) out = "<" + codes + ">";
    return 1;
}

int CPatternSlotPage::ParseFeatures(const std::string& text) {
    PageControl* list = Find(kIdFeatureList);
    if (!list) return 1;
    ClearItems(kIdFeatureList);
    const int open = detail::SjFind(text, "<");
    // A text without < describes a slot without features: the placeholder returns, the list is
    // disabled, and the parse still succeeds.
    if (open < 0) {
        AddItem(kIdFeatureList, Sj(kPlaceholder));
        list->enabled = false;
        return 1;
    }
    int close = detail::SjFind(text, ">", open + 1);
    if (close < 0) close = static_cast<int>(text.size());
    const std::string inner = text.substr(static_cast<size_t>(open) + 1, static_cast<size_t>(close - open - 1));
    // For A,B the first pass takes A and moves start to 2; the second finds no comma, adds B and
    // ends. Empty brackets still give one pass, with an empty code that goes through the lookup.
    size_t start = 0;
    int count = 0;
    while (true) {
        const size_t comma = inner.find(',', start);
        const std::string code = inner.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        // Counted before adding, so a sixth code fails the parse while five labels are already in
        // the list.
        if (++count > 5) return 0;
        char label[64] = {};
        if (LookupFeatureText(label, code.c_str()) < 0) return 0;
        AddItem(kIdFeatureList, label);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    list->enabled = true;
    return 1;
}

void CPatternSlotPage::BuildObject(std::string& out) {
    std::string features;
    GetFeatureText(features);
    const int pos = host_ ? host_->CurrentPos() : 0;
    // Position 1 writes the features alone in square brackets: <A,B> loses its outer marks and
    // becomes [A,B]. Without features nothing is written.
    if (pos == 1) {
        if (features.size() > 2) out = "[" + features.substr(1, features.size() - 2) + "]";
        return;
    }
    // With the owner's box checked, position 2 writes only roles 5, 6 and 7, whose codes are QN,
    // CN and CN; other roles leave the text empty.
    if (pos == 2 && owner_ && owner_->Checked(CRegPosPage::kIdSpecialCheck) && role != 5 && role != 6 &&
        role != 7)
        return;
    out = std::string("[") + Kind().code + features + "]";
    const PageControl* particle = Find(kIdParticle);
    // A visible but empty edit still writes {}.
    if (particle && particle->visible) out += "{" + particle->text + "}";
}

int CPatternSlotPage::ParseObject(const std::string& text) {
    // The sought text has no closing bracket because features may follow the code: [ON also
    // matches [ON<A>]. Role 8 is accepted without its code as long as there is a <.
    if (!(role == 8 && detail::SjFind(text, "<") >= 0) &&
        detail::SjFind(text, (std::string("[") + Kind().code).c_str()) < 0)
        return 0;
    if (!ParseFeatures(text)) return 0;
    std::string particle;
    if (!ParticleOf(text, particle)) return 0;
    SetText(kIdParticle, particle);
    UpdateFeatureButtons();
    return 1;
}

void CPatternSlotPage::BuildForm(std::string& out) {
    out = std::string("[") + Kind().code + "]";
    int selection = Selection(kIdForm);
    const PageControl* form = Find(kIdForm);
    // No selection counts as the first form.
    if (selection < 0) selection = 0;
    if (form && selection < static_cast<int>(form->items.size())) {
        char code[32] = {};
        LookupTableCode(code, form->items[static_cast<size_t>(selection)].c_str(), g_ConjugationFormTable);
        out += code;
    }
    if (Find(kIdParticle)) out += Text(kIdParticle);
    // ParseForm looks up the two characters after ], which are S{ in [OV]S{のを}. The opening brace
    // thus belongs to the form code, and only the closing one is added here.
    out += "}";
}

int CPatternSlotPage::ParseForm(const std::string& input) {
    std::string text = input;
    if (detail::SjFind(text, (std::string("[") + Kind().code).c_str()) < 0) return 0;
    // Form templates have no feature list, so a text with an unescaped < is refused.
    if (detail::FindUnescapedIn(text, "<") >= 0) return 0;
    // Lets a text without a particle parse: [OV]S becomes [OV]S{}, and the two characters read
    // after ] are then S{, as the form lookup needs.
    if (detail::SjFind(text, "{") < 0) text += "{}";
    std::string particle;
    if (!ParticleOf(text, particle)) return 0;
    SetText(kIdParticle, particle);
    const int bracket = detail::SjFind(text, "]");
    if (bracket < 0) return 0;
    const std::string code = text.substr(static_cast<size_t>(bracket) + 1, 2);
    char label[64] = {};
    if (LookupTableText(label, code.c_str(), g_ConjugationFormTable) < 0) return 0;
    const int item = FindItemExact(kIdForm, label);
    if (item < 0) return 0;
    Select(kIdForm, item);
    return 1;
}

void CPatternSlotPage::BuildPrep(std::string& out) {
    std::string features;
    GetFeatureText(features);
    std::string code = Kind().code;
    const PageControl* choice = Find(kIdChoice);
    int selection = Selection(kIdChoice);
    if (selection < 0) selection = 0;
    if (choice && selection < static_cast<int>(choice->items.size()))
        code.insert(2, choice->items[static_cast<size_t>(selection)]);
    // With the list disabled the features are empty, so role 1 with about chosen reads
    // [P(about)N]{を}. The braces are written even around an empty particle.
    out = "[" + code + features + "]{" + Text(kIdParticle) + "}";
}

int CPatternSlotPage::ParsePrep(const std::string& text) {
    if (detail::SjFind(text, "[P(") < 0) return 0;
    if (!ParseFeatures(text)) return 0;
    std::string particle;
    if (!ParticleOf(text, particle)) return 0;
    SetText(kIdParticle, particle);
    // The check for [P( at the top ensures that an opening parenthesis exists here.
    const int open = detail::SjFind(text, "(");
    const int close = detail::SjFind(text, ")", open + 1);
    if (close < 0) return 0;
    // A prefix can fit two entries, as "in" fits both in and into, so the order of the drop-down
    // can decide which one is found.
    const int item = FindItemPrefix(kIdChoice, text.substr(static_cast<size_t>(open) + 1,
                                                           static_cast<size_t>(close - open - 1)));
    if (item < 0) return 0;
    Select(kIdChoice, item);
    UpdateFeatureButtons();
    return 1;
}

void CPatternSlotPage::BuildAdverb(std::string& out) {
    if (role == 1) {
        out = "[OW]";
        return;
    }
    // Roles above 1 have no text and leave the output empty.
    if (role != 0) return;
    const std::string text = SelectedText(kIdChoice);
    char code[32] = {};
    std::string particle;
    // A label found in the table is written as its code; any other label goes into parentheses as
    // it stands.
    if (LookupTableCode(code, text.c_str(), g_AdverbialParticleTable) >= 0) particle = code;
    else particle = "(" + text + ")";
    out = "[D" + particle + "D]";
}

int CPatternSlotPage::ParseAdverb(const std::string& text) {
    // Roles other than 0 have nothing to fill in: the text must be exactly [OW], and no control
    // changes.
    if (role != 0) return text == "[OW]" ? 1 : 0;
    if (detail::SjFind(text, "[D(") < 0 || detail::SjFind(text, "<") >= 0) return 0;
    const int open = detail::SjFind(text, "(");
    const int close = detail::SjFind(text, ")", open);
    if (close < 0) return 0;
    char label[64] = {};
    // The key includes the parentheses, unlike in ParsePrep: [D(x)D] is looked up as (x), because
    // the table's codes carry them.
    const std::string code = text.substr(static_cast<size_t>(open), static_cast<size_t>(close - open + 1));
    if (LookupTableText(label, code.c_str(), g_AdverbialParticleTable) < 0) return 0;
    const int item = FindItemExact(kIdChoice, label);
    if (item < 0) return 0;
    Select(kIdChoice, item);
    return 1;
}

void CPatternSlotPage::OnDeleteFeature() {
    PageControl* list = Find(kIdFeatureList);
    if (!list) return;
    if (list->selection >= 0 && list->selection < static_cast<int>(list->items.size())) {
        list->items.erase(list->items.begin() + list->selection);
        // items and itemData run in parallel, so both must lose the same index.
        list->itemData.erase(list->itemData.begin() + list->selection);
        // The old index would now point at the feature that moved up, and a second click would
        // delete that one.
        list->selection = -1;
    }
    // The list is not left empty: the placeholder comes back and the list is disabled, the same
    // state that Reset sets up.
    if (list->items.empty()) {
        AddItem(kIdFeatureList, Sj(kPlaceholder));
        list->enabled = false;
    }
    UpdateFeatureButtons();
}

void CPatternSlotPage::OnNotify(int id, PageNotify notify) {
    if (id == kIdFeatureCombo) {
        if (notify == PageNotify::DropDown) featureComboDropped = true;
        if (notify == PageNotify::CloseUp) {
            featureComboDropped = false;
            Select(kIdFeatureCombo, 0);
        }
        if (notify != PageNotify::SelEndOk) return;
        const int chosen = Selection(kIdFeatureCombo);
        // A choice counts only while the drop-down is open; otherwise the combo just goes back to
        // item 0. This relies on SelEndOk arriving before CloseUp, which clears the flag.
        if (!featureComboDropped) {
            Select(kIdFeatureCombo, 0);
            return;
        }
        // Item 0 is the resting position the combo returns to, and choosing it adds nothing.
        if (chosen <= 0) return;
        PageControl* list = Find(kIdFeatureList);
        if (!list) return;
        // The first feature chosen replaces the placeholder. If it stayed, GetFeatureText would
        // look it up like a feature once the list is enabled.
        if (!list->items.empty() && list->items.front() == Sj(kPlaceholder)) {
            ClearItems(kIdFeatureList);
            list->enabled = true;
        }
        const std::string text = SelectedText(kIdFeatureCombo);
        // A feature already in the list, or a sixth one, is dropped without a message.
        if (FindItemExact(kIdFeatureList, text) < 0 && list->items.size() < 5) AddItem(kIdFeatureList, text);
        UpdateFeatureButtons();
    } else if (id == kIdDelete && notify == PageNotify::Clicked) {
        OnDeleteFeature();
    } else if (id == kIdFeatureList && notify == PageNotify::SelChange) {
        UpdateFeatureButtons();
    }
}

using Family = CPatternSlotPage::Family;
// Each expansion defines only a constructor that binds a template, a kind table and a family; the
// behaviour stays in the base class.
#define TQ_SLOT_PAGE(Name, templ, table, family)                              \
    Name::Name(RegPanelModel* owner, RegPageHost* host)                       \
        : CPatternSlotPage(templ, table, Family::family, owner, host) {}
// The family has to suit the template: a Form page needs one that FormLabelOf knows, or there is
// no form drop-down for ParseForm to select in.
TQ_SLOT_PAGE(CSlotNounPage, 266, g_ObjectSlotKinds, Object)
TQ_SLOT_PAGE(CSlotObjectPage, 268, g_ObjectSlotKinds, Object)
TQ_SLOT_PAGE(CSlotObjectPage2, 268, g_ObjectSlotKinds, Object)
TQ_SLOT_PAGE(CSlotObjectPage3, 268, g_ObjectSlotKinds, Object)
TQ_SLOT_PAGE(CSlotModifiedNounPage, 269, g_ObjectSlotKinds, Object)
TQ_SLOT_PAGE(CSlotDirectObjectPage, 271, g_ObjectSlotKinds, Object)
TQ_SLOT_PAGE(CSlotPrepObjectPage, 272, g_ObjectSlotKinds, Object)
TQ_SLOT_PAGE(CSlotThatClausePage, 270, g_VerbalSlotKinds, Form)
TQ_SLOT_PAGE(CSlotAdjectiveComplementPage, 274, g_VerbalSlotKinds, Form)
TQ_SLOT_PAGE(CSlotToInfinitivePage, 276, g_VerbalSlotKinds, Form)
TQ_SLOT_PAGE(CSlotGerundPage, 279, g_VerbalSlotKinds, Form)
TQ_SLOT_PAGE(CSlotParticipleComplementPage, 280, g_VerbalSlotKinds, Form)
TQ_SLOT_PAGE(CSlotPrepPhrasePage, 273, g_PrepPhraseSlotKinds, Prep)
TQ_SLOT_PAGE(CSlotAdverbPage, 277, g_AdverbSlotKinds, Adverb)
TQ_SLOT_PAGE(CSlotQuestionClausePage, 278, g_AdverbSlotKinds, Adverb)
#undef TQ_SLOT_PAGE

}  // namespace tq
