/*
 * Translates code letters to bit fields and back, and generates the sub-class codes of a
 * dictionary entry. For the codes, the part of speech and inflection give an entry type, and the
 * slot groups of the last user dictionary line are walked through an automaton chosen by that
 * type. If the walk gives no code, a table row for the type supplies defaults; conjunctions are
 * looked up by headword first. SubclassGenerator hands out one code per call and keeps its place
 * in a shared state, so calls for one entry must run on until it stops returning 1.
 */
#include "tq/dictionary/subclass_codes.h"

#include <cstring>
#include <vector>

#include "tq/dictionary/english_inflection.h"
#include "tq/dictionary/pos_tags.h"

namespace tq {

namespace {

// ---- code letters ----

struct CodeLetter {
    char letter;
    uint32_t bits;
    // Chooses the word that takes the bits. It is needed because both sets use the same values:
    // 0x80 is 'I' in the flag word and '&' in the second set.
    bool second;
};

// Table order: the first column, the second, then the second set.
constexpr CodeLetter kCodeLetters[] = {
    {'N', 0x80000000u, false}, {'P', 0x40000, false},    {'G', 0x80000, false},     {'B', 0x4000, false},
    {'C', 0x10000000, false},  {'R', 0x2000, false},     {'U', 0x1000, false},      {'X', 0x200, false},
    {'L', 0x400000, false},    {'M', 0x800000, false},   {'S', 0x20000000, false},  {'T', 0x10, false},
    {'Z', 0x20, false},        {'I', 0x80, false},       {'W', 0x40, false},        {'O', 0x1000000, false},
    {'H', 0x100, false},       {'F', 0x8000, false},     {'A', 0x4000000, false},   {'E', 0x2000000, false},
    {'V', 0x8, false},         {'J', 0x8000000, false},  {'D', 0x10000, true},      {'Q', 0x4, true},
    {'&', 0x80, true},         {'/', 0x40, true},        {'%', 0x20, true},         {'#', 0x10, true},
    {'$', 0x8, true},
};
// CodeLetterFormat writes letters in table order, so moving a row changes the text it produces.
static_assert(std::size(kCodeLetters) == 29);
// A letter's place here plus 1 is its position number, 'c' being 1 and 'o' 15. The number must fit
// the four bits PackCodeLetters gives it.
constexpr char kPositionLetters[] = "ctpueabrhqlnkyo";

// ---- default codes and conjunctions ----

const char* const kDefaultCodes[34][4] = {
    {"+nous"}, {"+noup"}, {"+nouc"}, {"+adj"}, {"+adk"}, {"+adz"}, {"+av1"}, {"+av6"}, {"+av1"},
    {"+ii1", "+it1"}, {"+ii1"}, {"+it1"}, {"+vi1s", "+vt1s"}, {"+vi1s"}, {"+vt1s"}, {"+vi1c", "+vt1c"},
    {"+vi1c"}, {"+vt1c"}, {"+pi1", "+pt1"}, {"+pi1"}, {"+pt1"}, {"+vi1c", "+pi1", "+vt1c", "+pt1"},
    {"+vi1c", "+pi1"}, {"+vt1c", "+pt1"}, {"+gi1s", "+ri1", "+gt1s", "+rt1"}, {"+gi1s", "+ri1"},
    {"+gt1s", "+rt1"}, {"+cco"}, {"+pre"}, {"+r11", "+r12", "+ipn", "+ipo"}, {"+aux"}, {"!unts"},
    {"!untp"}, {"!untc"},
};

struct ConjunctionWord {
    const char* word;
    // Handed out in order, one per call; a null entry ends a shorter list.
    const char* codes[3];
};
constexpr ConjunctionWord kConjunctions[] = {
    {"if", {"+cif "}}, {"that", {"+co9 "}},  {"as", {"+co3 "}},  {"however", {"+co4 "}},
    {"whatever", {"+co5 ", "+co6 ", "+co7 "}}, {"whoever", {"+co5 "}}, {"whomever", {"+co6 "}},
    {"than", {"+co8 "}}, {"for", {"+yco "}},
};

// ---- slot automata: each state a list of {letter, next state or final code} ----

struct Arc {
    char letter;
    // A state index, or for the letter '$' a number for FinalCode. Those numbers reach 238, so
    // they still fit the byte.
    uint8_t next;
};
// A group with class P and kind V goes 0, 1, 2 and ends on 238, " no7s". P with N returns to state
// 0, so such groups may come before it.
const std::vector<std::vector<Arc>>& NounAutomaton() {
    static const std::vector<std::vector<Arc>> a = {
        {{'P', 1}}, {{'V', 2}, {'N', 0}}, {{'$', 238}, {'P', 3}}, {{'N', 2}},
    };
    return a;
}

// Class C with kind V goes 0, 3, 5 and ends on 234, " adr". An S group with kind N leads into
// states 20 to 33, which have no S arc, so a second S group stops the walk there. State numbers
// are list places, so a new state belongs at the end.
const std::vector<std::vector<Arc>>& AdjectiveAutomaton() {
    static const std::vector<std::vector<Arc>> a = {
        /*0*/ {{'S', 1}, {'P', 2}, {'C', 3}, {'O', 4}},
        /*1*/ {{'N', 20}},
        /*2*/ {{'N', 0}},
        /*3*/ {{'V', 5}},
        /*4*/ {{'N', 6}, {'G', 7}, {'C', 8}, {'W', 9}},
        /*5*/ {{'$', 234}, {'S', 10}, {'P', 11}},
        /*6*/ {{'$', 235}, {'S', 12}, {'P', 13}},
        /*7*/ {{'$', 235}, {'S', 14}, {'P', 15}},
        /*8*/ {{'$', 236}, {'S', 16}, {'P', 17}},
        /*9*/ {{'$', 237}, {'S', 18}, {'P', 19}},
        /*10*/ {{'N', 21}},
        /*11*/ {{'N', 5}},
        /*12*/ {{'N', 22}},
        /*13*/ {{'N', 6}},
        /*14*/ {{'N', 23}},
        /*15*/ {{'N', 7}},
        /*16*/ {{'N', 24}},
        /*17*/ {{'N', 8}},
        /*18*/ {{'N', 25}},
        /*19*/ {{'N', 9}},
        /*20*/ {{'P', 26}, {'C', 27}, {'O', 28}},
        /*21*/ {{'$', 234}, {'P', 29}},
        /*22*/ {{'$', 235}, {'P', 30}},
        /*23*/ {{'$', 235}, {'P', 31}},
        /*24*/ {{'$', 236}, {'P', 32}},
        /*25*/ {{'$', 237}, {'P', 33}},
        /*26*/ {{'N', 20}},
        /*27*/ {{'V', 21}},
        /*28*/ {{'N', 22}, {'V', 23}, {'C', 24}, {'W', 25}},
        /*29*/ {{'N', 21}},
        /*30*/ {{'N', 22}},
        /*31*/ {{'N', 23}},
        /*32*/ {{'N', 24}},
        /*33*/ {{'N', 25}},
    };
    return a;
}

// A state's number is its place in the list, so inserting a string in the middle would shift the
// targets of all the others. Class O with kind N goes 0, 5, 10 and ends on 208, " it1"; a further
// group with class D and kind D moves on to state 20 and gives 229, " itq".
const std::vector<std::vector<Arc>>& VerbAutomaton() {
    // Pairs "letter next" per state; '$' carries the final code.
    static const char* const kStates[] = {
        /*0*/ "$201 S1 P2 C3 D4 O5 Q6", "N100", "N0 V0", "A7 N8 V68 M69", "$205 O9 P128",
        /*5*/ "N10 C11 G12 V13 W14", "N15", "$202 S142 P143 O131", "$204 S16 P17 O136", "C18 W19 N20",
        /*10*/ "$208 C21 S22 P23 Q61 D20", "$213 S24 P25 Q140", "$216 S26 P27", "$217 S28 P29", "$219 S30 P31 Q60",
        /*15*/ "O32 S141 P94", "N85", "N8 V8", "$227 S33 P34", "$228 S35 P36",
        /*20*/ "$229 S37 P38", "A39 M40 N41 V42", "N87", "N10 V10", "N88",
        /*25*/ "N11 V11", "N104", "N12 V12", "N105", "N13 V13",
        /*30*/ "N91", "N14 V14", "N43 C44 W45", "N107", "N18",
        /*35*/ "N108", "N19 V19", "N109", "N20 V20", "$210 S46 P47",
        /*40*/ "$212 S48 P49", "$215 S50 P51", "$218 S52 P53", "$209 S54 P55", "$214 S56 P57",
        /*45*/ "$220 S58 P59", "N110", "N39 V39", "N111", "N40 V40",
        /*50*/ "N112", "N41 V41", "N113", "N42 V42", "N114",
        /*55*/ "N43 V43", "N115", "N44 V44", "N116", "N45 V45",
        /*60*/ "N45", "N43", "N100 V100", "A84 N85 V127 M126", "$205 O86 P146",
        /*65*/ "N87 C88 G89 V90 W91", "N92", "N85 V85", "$207 S134 O135", "O70 S101",
        /*70*/ "N40", "N104 V104", "N105 V105", "N91 V91", "N107 V107",
        /*75*/ "N108 V108", "N109 V109", "N110 V110", "N111 V111", "N112 V112",
        /*80*/ "N113 V113", "N114 V114", "N115 V115", "N116 V116", "$202 P93 O132",
        /*85*/ "$204 P67 O139", "C95 W96 N97", "$208 C98 P99 Q54 D97", "$213 P117 Q56", "$216 P118",
        /*90*/ "$217 P119", "$219 Q120", "O130", "N84 V84", "N15 V15",
        /*95*/ "$227 P122", "$228 P123", "$229 P124", "A110 M111 N112 V113", "N129 V0",
        /*100*/ "$201 P62 C63 D64 O65 Q66", "N102", "O103", "N111", "$216 P71",
        /*105*/ "$217 P72", "$219 P73 Q58", "$227 P74", "$228 P75", "$229 P76",
        /*110*/ "$210 P77", "$212 P78", "$215 P79", "$218 P80", "$209 P81",
        /*115*/ "$214 P82", "$220 P83", "N88", "N89", "N90",
        /*120*/ "N116", "$218 O133", "N95 V95", "N96 V96", "N97 V97",
        /*125*/ "N111", "O125", "$207 O138", "N4 V4", "$208 P99",
        /*130*/ "N114 C115 W116", "N39", "N110", "N113", "N121",
        /*135*/ "N42", "N41", "N44", "N113", "N112",
        /*140*/ "N44", "N92", "N144", "N7 V7", "$202 P145 O46",
        /*145*/ "N144 V144", "N64 V64",
    };
    static const std::vector<std::vector<Arc>> a = [] {
        std::vector<std::vector<Arc>> states;
        for (const char* text : kStates) {
            std::vector<Arc> arcs;
            // Splits a state's text into arcs: "$201 S1" becomes '$' with 201 and 'S' with 1.
            // Numbers must stay below 256 to survive the cast.
            for (const char* p = text; *p;) {
                const char letter = *p++;
                int n = 0;
                while (*p >= '0' && *p <= '9') n = n * 10 + (*p++ - '0');
                arcs.push_back({letter, static_cast<uint8_t>(n)});
                while (*p == ' ') ++p;
            }
            states.push_back(std::move(arcs));
        }
        return states;
    }();
    return a;
}

// Each text starts with a blank, which WithMarker later overwrites. A number without a text gives
// null, and SlotAutomatonCode then reports no code.
const char* FinalCode(int number) {
    switch (number) {
        case 201: return " ii1";
        case 202: return " ii2";
        case 204: return " ii4";
        case 205: return " ii5";
        case 207: return " ii7";
        case 208: return " it1";
        case 209: return " it2";
        case 210: return " it3";
        case 212: return " it5";
        case 213: return " it6";
        case 214: return " it7";
        case 215: return " it8";
        case 216: return " it9";
        case 217: return " ita";
        case 218: return " itb";
        case 219: return " itc";
        case 220: return " itd";
        case 227: return " ito";
        case 228: return " itp";
        case 229: return " itq";
        case 234: return " adr";
        case 235: return " ads";
        case 236: return " adq";
        case 237: return " adu";
        case 238: return " no7s";
        default: return nullptr;
    }
}

// Overwrites the first character, whether '+' or blank: "+nous" becomes "Xnous" and " adr" becomes
// "Xadr".
std::string WithMarker(const char* code) {
    std::string s = code;
    if (!s.empty()) s[0] = 'X';
    return s;
}

// The entry type the generator works with: the tag's type refined by the inflection.
int GeneratorType(const char* headword, const char* posName, const char* inflection, const char* irregular,
                  int& type) {
    int r = EntryTypeByPosTag(posName, &type);
    if (r) return r;
    std::string word = headword ? headword : "";
    const char* codes = inflection ? inflection : "";
    const char* list = irregular ? irregular : "";
    // A negative answer is passed up as an error. One above 100 carries a refined type as answer
    // minus 100, and anything else leaves the tag's type as it was.
    const int answer = InflectEnglish(word, type, 1, codes, list);
    if (answer < 0) return answer;
    if (answer > 100) {
        // An adverb's markers stand three rows below the adjective's.
        const int refined = answer - 100;
        // With answer 104 an adjective becomes type 4, default "+adk", while an adverb becomes
        // type 7, default "+av6".
        type = (type == kTypeAdverb && refined >= 3 && refined <= 5) ? refined + 3 : refined;
    }
    return 0;
}

}  // namespace

// ---- code letters ----

const char* CodeLetterParse(const char* text, uint32_t& flagWord, int& position, uint32_t& secondSet) {
    // Cleared before the null test, so a null text yields zeros and no fault.
    flagWord = 0;
    position = 0;
    secondSet = 0;
    if (!text) return nullptr;
    // Remembers only the first bad character. Parsing goes on behind it, so later valid letters
    // still set their bits.
    const char* bad = nullptr;
    bool lower = false;
    for (const char* p = text; *p; ++p) {
        const char c = *p;
        if (c >= 'a' && c <= 'z') {
            flagWord |= kCodeLetterPositionFlag;
            const char* at = std::strchr(kPositionLetters, c);
            // Only one position letter is accepted. An unknown or second one is reported as bad
            // and leaves the position found so far; the position flag is set in either case.
            if (!at || lower) {
                if (!bad) bad = p;
                continue;
            }
            lower = true;
            position = static_cast<int>(at - kPositionLetters) + 1;
            continue;
        }
        bool known = false;
        for (const auto& letter : kCodeLetters) {
            if (letter.letter != c) continue;
            (letter.second ? secondSet : flagWord) |= letter.bits;
            known = true;
            break;
        }
        if (!known && !bad) bad = p;
    }
    return bad;
}

// The order of the original text is not kept: "eN" parsed and formatted again gives "Ne", because
// the position letter goes last.
void CodeLetterFormat(uint32_t flagWord, int position, uint32_t secondSet, std::string& out) {
    out.clear();
    for (const auto& letter : kCodeLetters) {
        if ((letter.second ? secondSet : flagWord) & letter.bits) out += letter.letter;
    }
    if ((flagWord & kCodeLetterPositionFlag) && position >= 1 && position <= 15)
        out += kPositionLetters[position - 1];
}

// The position is split to fit free bits: its low three go to bits 0 to 2 and its 8 to 0x400.
// Position 10 is stored as 0x402. No letter of the first set uses these bits, so clearing them by
// the mask loses none. A position outside 1 to 15 is stored as 0.
void PackCodeLetters(uint32_t flagWord, int position, uint32_t secondSet, uint32_t& first, uint8_t& second) {
    first = flagWord & ~0x407u;
    if (position >= 1 && position <= 15) first |= static_cast<uint32_t>(position & 7) | ((position & 8) ? 0x400u : 0u);
    // The second set has to fit one byte: bits 2 to 7 stay in place and kCodeLetterDSecond moves
    // to bit 0.
    second = static_cast<uint8_t>((secondSet & 0xFC) | ((secondSet & kCodeLetterDSecond) ? 1 : 0));
}

// Reverses PackCodeLetters: 0x402 gives 2 plus 8, position 10. The position bits are removed from
// the flag word again.
void UnpackCodeLetters(uint32_t first, uint8_t second, uint32_t& flagWord, int& position, uint32_t& secondSet) {
    position = static_cast<int>((first & 7) | ((first & 0x400) ? 8 : 0));
    flagWord = first & ~0x407u;
    secondSet = (second & 0xFCu) | ((second & 1) ? kCodeLetterDSecond : 0u);
}

// ---- sub-class codes ----

int PassiveVerbCode(std::string& out) {
    // Stays the answer when no group below matches, including when there are no groups.
    out = "+it1";
    const auto& groups = LastUserDicLineGroups();
    for (int i = 0; i < groups.slotCount && i < static_cast<int>(groups.slots.size()); ++i) {
        // The loop does not stop at a match, so the last matching group decides: O with W followed
        // by class D gives "+itq".
        const auto& g = groups.slots[static_cast<size_t>(i)];
        const char cls = g.classLetter, kind = g.kindLetter;
        if (cls == 'O' && kind == 'C') out = "+it7";
        else if (cls == 'O' && kind == 'W') out = "+itd";
        else if (cls == 'C' && kind == 'A') out = "+it3";
        else if (cls == 'C' && kind == 'M') out = "+it5";
        else if (cls == 'C' && kind == 'N') out = "+it8";
        else if (cls == 'C' && kind == 'V') out = "+itb";
        else if (cls == 'Q') out = "+it2";
        else if (cls == 'D') out = "+itq";
    }
    return 1;
}

// Returns 1 with a code in `out`, or 0 with `out` empty when the walk ends in a state without a
// final code.
int SlotAutomatonCode(int entryType, const char* flags, std::string& out) {
    // The P flag on a verb type is tested before the group count, so a passive verb gets a code
    // even without slot groups.
    out.clear();
    if (entryType >= kTypeVerb && entryType <= kTypeTransitive && flags && std::strchr(flags, 'P'))
        return PassiveVerbCode(out);
    const auto& groups = LastUserDicLineGroups();
    // Types 0 to 2 use the noun automaton, 3 to 8 the adjective one and 9 to 26 the verb one.
    // Higher types have none.
    if (entryType > 26 || entryType < 0 || groups.slotCount == 0) return 0;
    const auto& automaton = entryType <= 2   ? NounAutomaton()
                            : entryType <= 8 ? AdjectiveAutomaton()
                                             : VerbAutomaton();
    size_t state = 0;
    // Moves along the arc for a letter, or leaves the state alone and answers false. '$' arcs are
    // refused because their number is a code, not a state.
    auto step = [&](char letter) -> bool {
        for (const Arc& arc : automaton[state]) {
            if (arc.letter == letter && arc.letter != '$') {
                if (arc.next >= automaton.size()) return false;
                state = arc.next;
                return true;
            }
        }
        return false;
    };
    for (int i = 0; i < groups.slotCount && i < static_cast<int>(groups.slots.size()); ++i) {
        const auto& g = groups.slots[static_cast<size_t>(i)];
        // An unknown letter ends the walk without rejecting it; the state reached so far still
        // decides. In the verb automaton O with N followed by another O stops in state 10 and
        // still gives " it1".
        if (!step(g.classLetter)) break;
        // Kind D takes no step of its own; the class letter alone has moved the state.
        if (g.kindLetter == 'D') continue;
        if (!step(g.kindLetter)) break;
    }
    for (const Arc& arc : automaton[state]) {
        if (arc.letter != '$') continue;
        const char* code = arc.next > 200 ? FinalCode(arc.next) : nullptr;
        if (!code) return 0;
        out = code;
        return 1;
    }
    return 0;
}

// Returns 1 with the next code in `out`, 0 when the codes have run out, or an error from the first
// call. Stopping early leaves the index above 0, and the next entry would then continue with this
// entry's type and code.
int SubclassGenerator(const char* headword, const char* posName, const char* inflection,
                      const char* irregularForms, const char* flags, std::string& out) {
    auto& st = SubclassGeneratorStateOf();
    out.clear();
    // Resets the shared state, so that the following call starts a new entry.
    auto finish = [&]() {
        st = SubclassGeneratorState();
        return 0;
    };
    // Index 0 marks the first call for an entry. Type and automaton code are worked out only here
    // and kept, so later calls do not look at the tag, inflection, flags or slot groups again.
    if (st.index == 0) {
        int type = 0;
        if (const int r = GeneratorType(headword, posName, inflection, irregularForms, type)) {
            st = SubclassGeneratorState();
            return r;
        }
        st.entryType = type;
        st.automatonCode.clear();
        if (type != kTypeConjunction) {
            std::string code;
            const int r = SlotAutomatonCode(type, flags, code);
            if (r < 0) {
                st = SubclassGeneratorState();
                return kErrSlotAutomaton;
            }
            if (r > 0) st.automatonCode = code;
        }
    }
    const int index = st.index;
    // The headword is compared on each call, so it must stay the same for the whole sequence. A
    // conjunction missing from the table falls through to the default codes.
    if (st.entryType == kTypeConjunction) {
        const std::string word = headword ? headword : "";
        for (const auto& conj : kConjunctions) {
            if (word != conj.word) continue;
            // `index` is the value before this call's increment. For "whatever" the calls give
            // "Xco5 ", "Xco6 " and "+co7 ", and the fourth ends the sequence.
            if (index >= 3 || !conj.codes[index]) return finish();
            ++st.index;
            // "whatever" switches the marker of its first two codes only.
            out = (word == "whatever" && index < 2) ? WithMarker(conj.codes[index]) : conj.codes[index];
            return 1;
        }
    }
    // An automaton code replaces the defaults altogether; the table row below is not reached.
    if (!st.automatonCode.empty()) {
        if (index == 0) {
            ++st.index;
            out = WithMarker(st.automatonCode.c_str());
            return 1;
        }
        // Adjective and adverb types with " adr" get a second code: the calls return "Xadr", then
        // "Xadt ", then 0.
        if (index == 1 && st.entryType >= 3 && st.entryType <= 8 && st.automatonCode == " adr") {
            ++st.index;
            out = WithMarker(" adt ");
            return 1;
        }
        return finish();
    }
    // A row holds up to four codes and a null ends it sooner. Type 9 gives "Xii1", then "Xit1",
    // and the third call finishes.
    if (st.entryType < 0 || st.entryType > 33 || index >= 4 || !kDefaultCodes[st.entryType][index]) return finish();
    ++st.index;
    out = WithMarker(kDefaultCodes[st.entryType][index]);
    return 1;
}

}  // namespace tq
