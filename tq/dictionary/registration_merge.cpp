/*
 * Turns the fields of user dictionary lines into blocks, translations, slots and codes in one
 * shared set of work tables, and writes the finished entry to a key file. RegistrationWork gathers
 * lines for one headword at a time; a line with another headword first stores the pending entry
 * when a key file handle is given. Storing reads the record already kept under the headword,
 * merges both into a fresh set of tables, numbers the sense groups and writes the headword and
 * form keys within one update. MergeLineIntoRecord takes the same path on a record in memory,
 * without a key file.
 */
#include "tq/dictionary/registration_merge.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "tq/core/error_codes.h"
#include "tq/core/sjis_chars.h"
#include "tq/dictionary/code_adapters.h"
#include "tq/dictionary/entry_keys.h"
#include "tq/dictionary/key_file.h"
#include "tq/dictionary/pos_tags.h"
#include "tq/dictionary/rules_table.h"

namespace tq {

namespace {

// Limit on the quoted texts of one line, summed over its code lists, each text counted with one
// extra byte.
constexpr size_t kQuotedPool = 1023;
constexpr size_t kValueBuffer = 32768;

// One item of a code list: quoted items use text and leave code at 0, the others use code and
// leave text empty.
struct CodeItem {
    int16_t code = 0;
    bool quoted = false;
    std::string text;
};

// Serves both ordinary slots and linked words. A linked word fills only the letters, the braces
// and paren, so its angle list stays empty.
struct ParsedSlot {
    char classLetter = 0;
    char kindLetter = 0;
    uint8_t value = 0;
    std::vector<CodeItem> paren, angle;
    bool hasBraces = false;
    std::string braced;
};

// Holds a whole line while it is parsed, so an error in a label, flag or slot is returned before
// the work tables are touched.
struct ParsedLine {
    int type = 0;
    std::string subclass;
    bool explicitLine = false;
    bool repeat = false;
    std::vector<int16_t> labels;
    // Has its leading blanks removed and may be empty when flags or slots carry the entry.
    std::string translation;
    int conjClass = 0;
    uint32_t flags1 = 0;
    uint8_t flags2 = 0;
    std::vector<ParsedSlot> slots;
    std::string pattern;
    // The irregular forms as one comma-separated text; they are split only when a new block is
    // made.
    std::string irregular;
};

std::string Trim(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t')) --b;
    return s.substr(a, b - a);
}

// Splits at commas outside double-byte characters.
std::vector<std::string> SplitCommas(const std::string& text) {
    // There is always one part more than there are splitting commas: "a,,b" gives "a", "" and "b",
    // and an empty text gives one empty part. Parts are not trimmed here.
    std::vector<std::string> parts;
    std::string current;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (IsSjisLeadByte(c) && i + 1 < text.size()) {
            current += text[i];
            current += text[++i];
        } else if (c == ',') {
            parts.push_back(current);
            current.clear();
        } else {
            current += text[i];
        }
    }
    parts.push_back(current);
    return parts;
}

// A blank text is a valid empty list. Otherwise each item is either quoted text or a name that
// SysNameCode must know; `unknown` is the error for a name that fails, so each caller can report
// its own. The caller keeps `pool` running over all lists of a line.
int ParseCodeList(const std::string& text, int unknown, size_t& pool, std::vector<CodeItem>& out) {
    out.clear();
    if (Trim(text).empty()) return 0;
    for (const std::string& raw : SplitCommas(text)) {
        const std::string item = Trim(raw);
        CodeItem code;
        if (item.size() >= 2 && item.front() == '"' && item.back() == '"') {
            code.quoted = true;
            code.text = item.substr(1, item.size() - 2);
            // A quoted text of 10 bytes takes 11 from the pool. A total of exactly 1023 still
            // fits.
            pool += code.text.size() + 1;
            if (pool > kQuotedPool) return kErrTooSmall;
        } else {
            int32_t number = 0;
            // Codes are stored in 16 bits, so a number outside that range is refused like an
            // unknown name.
            if (!SysNameCode(item.c_str(), number) || number < -32768 || number > 32767) return unknown;
            code.code = static_cast<int16_t>(number);
        }
        out.push_back(std::move(code));
    }
    return 0;
}

// The irregular-form check: a non-empty form of printable text.
bool IrregularFormIsSound(const std::string& form) {
    if (form.empty() || form.size() > 255) return false;
    for (const char c : form)
        if (static_cast<unsigned char>(c) < 0x20) return false;
    return true;
}

// Compares the type, the pattern and the forms' text, but neither the explicit mark nor the
// sub-class; AddTranslationItem decides on those.
bool BlocksMatchForLine(const UserDicTables& t, const BlockItem& block, const ParsedLine& line) {
    return block[0] == line.type && BlockPattern(block) == line.pattern &&
           BlockIrregularForms(t, block) == line.irregular;
}

// A block covers one unbroken run of translations: byte 11 is the first index and byte 10 the
// count. With 3 and 2 it covers translations 3 and 4. Gives -1 when no block covers the index.
int BlockOfTranslation(const UserDicTables& t, size_t index) {
    for (size_t b = 0; b < t.blocks.size(); ++b) {
        const BlockItem& block = t.blocks[b];
        if (index >= block[11] && index < static_cast<size_t>(block[11]) + block[10]) return static_cast<int>(b);
    }
    return -1;
}

// Byte 1 holds the number of irregular forms plus 20 for an explicit line, so an explicit block
// never equals one that is not explicit.
bool SameBlockForDuplicates(const UserDicTables& t, const BlockItem& a, const BlockItem& b) {
    return a[0] == b[0] && a[1] == b[1] && BlockPattern(a) == BlockPattern(b) &&
           BlockIrregularForms(t, a) == BlockIrregularForms(t, b);
}

// The first character of the code goes to byte 7 and the next five to bytes 0 to 4. "nunt" thus
// gives 'n' in byte 7 and 'u', 'n', 't' in bytes 0 to 2, with zeros after them; characters past
// the sixth are dropped.
void SetSubclass(TranslationItem& item, const std::string& code) {
    std::fill(item.begin(), item.begin() + 5, 0);
    for (size_t i = 1; i < code.size() && i <= 5; ++i) item[i - 1] = static_cast<uint8_t>(code[i]);
    item[7] = code.empty() ? 0 : static_cast<uint8_t>(code[0]);
}

int AddCodes(UserDicTables& t, const std::vector<CodeItem>& codes) {
    for (const CodeItem& c : codes) {
        if (t.codes.size() >= static_cast<size_t>(kMaxCodes)) return kErrTooSmall;
        if (c.quoted) {
            const int32_t at = t.AddText(c.text);
            if (at < 0) return kErrTooSmall;
            // A quoted text is stored as the negated position of the text, which is how CodesEqual
            // and Copy tell it from a plain code.
            t.codes.push_back(static_cast<int16_t>(-at));
        } else {
            t.codes.push_back(c.code);
        }
    }
    return 0;
}

// Appends the slot's codes and then the slot itself. A linked word is marked by class 'Z' and
// value 7 and keeps its kind letter, while an ordinary slot has G and M turned into V, and W into
// C.
int AddSlot(UserDicTables& t, const ParsedSlot& s, bool linked) {
    if (t.slots.size() >= static_cast<size_t>(kMaxSlots)) return kErrTooSmall;
    SlotItem item{};
    int32_t braced = -1;
    if (s.hasBraces) {
        braced = t.AddText(s.braced);
        if (braced < 0) return kErrTooSmall;
    }
    // Must be taken before the codes are added. The angle codes follow the parenthesised ones
    // directly, so this one start and the two counts describe both lists.
    const size_t first = t.codes.size();
    if (const int r = AddCodes(t, s.paren)) return r;
    if (const int r = AddCodes(t, s.angle)) return r;
    item[0] = static_cast<uint8_t>(linked ? 'Z' : s.classLetter);
    char kind = s.kindLetter;
    if (!linked && (kind == 'G' || kind == 'M')) kind = 'V';
    if (!linked && kind == 'W') kind = 'C';
    item[1] = static_cast<uint8_t>(kind);
    item[2] = linked ? 7 : s.value;
    item[3] = static_cast<uint8_t>(s.paren.size());
    item[4] = static_cast<uint8_t>(s.angle.size());
    item[5] = static_cast<uint8_t>(first);
    // Without braces this stays -1, stored as 0xFFFF, because 0 is a possible text position.
    PutU16At(&item[6], static_cast<uint16_t>(static_cast<int16_t>(braced)));
    t.slots.push_back(item);
    return 0;
}

// AddTranslationItem.
int AddTranslationItem(const std::string& headword, const ParsedLine& line, std::vector<ParsedSlot> linkedWords) {
    UserDicTables& t = RegistrationWork::Instance().tables;
    // The headword has to be the first text of the tables, so it goes in before any other text.
    if (t.strings.empty() && t.AddText(headword) < 0) return kErrTooSmall;
    if (t.translations.size() >= static_cast<size_t>(kMaxTranslations)) return kErrTooSmall;
    const size_t labelFirst = t.codes.size();
    for (const int16_t label : line.labels) {
        if (t.codes.size() >= static_cast<size_t>(kMaxCodes)) return kErrTooSmall;
        t.codes.push_back(label);
    }
    std::string text;
    // The text is stored without its conjugation ending where that can be stripped; the class in
    // byte 17 goes with it. If stripping fails, the whole translation is kept.
    if (ConjugationEndingStrip(line.translation.c_str(), line.conjClass, text) != 0) text = line.translation;
    const int32_t textAt = t.AddText(text);
    if (textAt < 0) return kErrTooSmall;
    // Ordinary slots come first and linked words after them, in one run that bytes 22 and 23
    // describe by count and start.
    const size_t slotFirst = t.slots.size();
    for (const ParsedSlot& s : line.slots)
        if (const int r = AddSlot(t, s, false)) return r;
    for (const ParsedSlot& s : linkedWords)
        if (const int r = AddSlot(t, s, true)) return r;
    TranslationItem item{};
    SetSubclass(item, line.subclass);
    PutU32At(&item[8], line.repeat ? 1 : 0);
    PutU32At(&item[12], line.flags1);
    item[16] = line.flags2;
    item[17] = static_cast<uint8_t>(line.conjClass);
    PutU16At(&item[18], static_cast<uint32_t>(textAt));
    item[20] = static_cast<uint8_t>(line.labels.size());
    item[21] = static_cast<uint8_t>(labelFirst);
    item[22] = static_cast<uint8_t>(t.slots.size() - slotFirst);
    item[23] = static_cast<uint8_t>(slotFirst);

    // Only the last block can take the new translation, since a block's translations must stay
    // next to each other. Blocks that are not explicit take any sub-class; an explicit block takes
    // only lines with the sub-class of its first translation.
    bool joins = false;
    if (!t.blocks.empty()) {
        const BlockItem& last = t.blocks.back();
        if (BlocksMatchForLine(t, last, line)) {
            const bool lastExplicit = BlockIsExplicit(last);
            if (!lastExplicit && !line.explicitLine) {
                joins = true;
            } else if (lastExplicit && line.explicitLine && last[10] > 0 && last[11] < t.translations.size()) {
                const TranslationItem& first = t.translations[last[11]];
                joins = TranslationSubclass(first) == line.subclass;
            }
        }
    }
    if (joins) {
        ++t.blocks.back()[10];
    } else {
        if (t.blocks.size() >= static_cast<size_t>(kMaxBlocks)) return kErrTooSmall;
        BlockItem block{};
        block[0] = static_cast<uint8_t>(line.type);
        int count = 0;
        int32_t first = 0;
        if (!line.irregular.empty()) {
            for (const std::string& form : SplitCommas(line.irregular)) {
                if (!IrregularFormIsSound(form)) return kErrInflection;
                const int32_t at = t.AddText(form);
                if (at < 0) return kErrTooSmall;
                // The block keeps just the position of the first form and the count, so the forms
                // have to be added one after another with no other text between them.
                if (count++ == 0) first = at;
            }
        }
        // Byte 1 carries the count and adds 20 for an explicit line: 3 forms give 3, or 23 when
        // explicit. A count of 20 would read as an explicit block without forms.
        if (count >= 20) return kErrInflection;
        block[1] = static_cast<uint8_t>(count + (line.explicitLine ? 20 : 0));
        PutU16At(&block[2], static_cast<uint32_t>(first));
        // The pattern begins at byte 4, and with five characters at most byte 9 stays zero in
        // front of the count in byte 10.
        if (line.pattern.size() > 5) return kErrInflection;
        std::memcpy(&block[4], line.pattern.data(), line.pattern.size());
        block[10] = 1;
        block[11] = static_cast<uint8_t>(t.translations.size());
        t.blocks.push_back(block);
    }
    t.translations.push_back(item);
    return 0;
}

// ParseLineIntoWorkTables.
int ParseLineIntoWorkTables(const UserDicLineFields& f, const std::string& subclass, bool explicitLine, bool repeat,
                            int kind) {
    ParsedLine line;
    line.subclass = subclass;
    line.explicitLine = explicitLine;
    line.repeat = repeat;
    line.pattern = f.inflection;
    line.irregular = f.irregularForms;
    // An explicit sub-class must set at least one bit above the lowest four of its code; a code
    // below 16 is refused.
    if (explicitLine && (SubclassCodeOf(f.secondField.c_str()) & 0xFFF0) == 0) return kErrUnknownSubclass;
    if (const int r = EntryTypeByPosTag(f.posName.c_str(), &line.type)) return r;
    if (!Trim(f.label).empty()) {
        for (const std::string& raw : SplitCommas(f.label)) {
            int32_t number = 0;
            if (!SysNameCode(Trim(raw).c_str(), number)) return kErrUnknownName;
            line.labels.push_back(static_cast<int16_t>(number));
        }
    }
    // A sub-class such as "nunt" gets the UNIT label by itself, unless the line already names it.
    // If the name is not known, its number is 0 and nothing is added.
    if (subclass.size() >= 4 && subclass.compare(1, 3, "unt") == 0) {
        const int32_t unit = SysNameNumber("UNIT");
        if (unit && std::find(line.labels.begin(), line.labels.end(), static_cast<int16_t>(unit)) == line.labels.end())
            line.labels.push_back(static_cast<int16_t>(unit));
    }
    std::string translation = f.translation;
    // Skips spaces, tabs and the double-byte space 0x81 0x40 in any mixture. Blanks at the end are
    // left in place.
    size_t lead = 0;
    while (lead < translation.size()) {
        if (translation[lead] == ' ' || translation[lead] == '\t') {
            ++lead;
        } else if (lead + 1 < translation.size() && static_cast<unsigned char>(translation[lead]) == 0x81 &&
                   static_cast<unsigned char>(translation[lead + 1]) == 0x40) {
            lead += 2;
        } else {
            break;
        }
    }
    line.translation = translation.substr(lead);
    // The slot and linked-word groups are not part of `f`; they are fetched separately and must
    // belong to the same line. Taking the smaller of count and vector size keeps the indexing in
    // range.
    const auto& groups = LastUserDicLineGroups();
    const int slotCount = std::min<int>(groups.slotCount, static_cast<int>(groups.slots.size()));
    const int linkedCount = std::min<int>(groups.linkedCount, static_cast<int>(groups.linked.size()));
    // A given translation takes its conjugation class from the letter in the line, or has it
    // guessed from the text and type. With no translation, kind 1 needs flags or slots, while kind
    // 0 without either derives a Japanese form from the headword. Other cases go on with an empty
    // translation.
    if (!line.translation.empty()) {
        const std::string conj = Trim(f.conjugation);
        if (!conj.empty()) {
            if (const int r = ConjugationClassFromLetter(conj.c_str(), &line.conjClass)) return r;
        } else if (const int r = GuessConjugationClass(line.translation.c_str(), line.type, &line.conjClass)) {
            return r;
        }
    } else if (kind == 1) {
        if (Trim(f.flags).empty() && slotCount == 0) return kErrNoTranslationPart;
    } else if (kind == 0 && Trim(f.flags).empty() && slotCount == 0) {
        if (const int r = JapaneseFormOfEnglishPos(f.headword.c_str(), line.type, line.translation, line.conjClass))
            return r;
    }
    if (const int r = CodeLetterFlags(f.flags.c_str(), line.flags1, line.flags2)) return r;
    // Counts across the lists of every slot and linked word of this line, so the limit applies to
    // the line and not to one list.
    size_t pool = 0;
    for (int i = 0; i < slotCount; ++i) {
        const UserDicSlotGroup& g = groups.slots[static_cast<size_t>(i)];
        ParsedSlot s;
        s.classLetter = g.classLetter;
        s.kindLetter = g.kindLetter;
        s.value = g.value;
        s.hasBraces = g.hasBraces;
        s.braced = g.braced;
        if (const int r = ParseCodeList(g.parenthesised, kErrSlotText, pool, s.paren)) return r;
        if (const int r = ParseCodeList(g.angled, kErrUnknownName, pool, s.angle)) return r;
        line.slots.push_back(std::move(s));
    }
    std::vector<ParsedSlot> linked;
    for (int i = 0; i < linkedCount; ++i) {
        const UserDicLinkedWord& w = groups.linked[static_cast<size_t>(i)];
        ParsedSlot s;
        s.classLetter = 'Z';
        s.kindLetter = w.letter;
        s.hasBraces = w.hasBraces;
        s.braced = w.braced;
        if (const int r = ParseCodeList(w.word, kErrUnknownName, pool, s.paren)) return r;
        linked.push_back(std::move(s));
    }
    return AddTranslationItem(f.headword, line, std::move(linked));
}

// AddLineToWorkTables: 0, -10016 with the tables as before the line, or an error.
int AddLineToWorkTables(int handle, const UserDicLineFields& f, const std::string& subclass, bool explicitLine,
                        bool repeat, int kind) {
    RegistrationWork& w = RegistrationWork::Instance();
    // A negative handle means there is no key file, so nothing is stored on the way. Otherwise a
    // change of headword writes out the pending entry, because the tables hold one headword only.
    if (handle >= 0 && !w.headword.empty() && f.headword != w.headword) {
        // A generator in the middle of its codes belongs to the pending entry's line.
        const SubclassGeneratorState generator = w.generator;
        if (const int r = StoreEntryWorkTables(handle)) return r;
        w.generator = generator;
    }
    w.headword = f.headword;
    w.explicitLine = explicitLine;
    w.repeatLine = repeat;
    UserDicTables& t = w.tables;
    // These sizes allow a duplicate line to be taken back: new items are only ever appended, so
    // cutting each table to its old size restores it.
    const size_t translations = t.translations.size(), slots = t.slots.size(), codes = t.codes.size(),
                 strings = t.strings.size(), blocks = t.blocks.size();
    if (const int r = ParseLineIntoWorkTables(f, subclass, explicitLine, repeat, kind)) return r;
    // A successful parse has appended exactly one translation, and it belongs to the last block.
    const size_t last = t.translations.size() - 1;
    const BlockItem& lastBlock = t.blocks.back();
    for (size_t i = 0; i < last; ++i) {
        const int block = BlockOfTranslation(t, i);
        // The same translation under another type, pattern or set of irregular forms is not a
        // duplicate.
        if (block < 0 || !SameBlockForDuplicates(t, t.blocks[static_cast<size_t>(block)], lastBlock)) continue;
        if (!TranslationsEqual(t, t.translations[i], t, t.translations[last])) continue;
        t.translations.resize(translations);
        t.slots.resize(slots);
        t.codes.resize(codes);
        t.strings.resize(strings);
        // The line either began a block, which is dropped, or joined the last one, whose count
        // then goes back by one.
        if (t.blocks.size() > blocks) {
            t.blocks.resize(blocks);
        } else {
            --t.blocks.back()[10];
        }
        return kErrDuplicate;
    }
    return 0;
}

// ---- merging ----

bool CodesEqual(const UserDicTables& ta, int16_t a, const UserDicTables& tb, int16_t b) {
    // A negative code refers to a text and is compared by content, as the same text can lie at
    // different positions in the two tables. A text never equals a plain code.
    if ((a < 0) != (b < 0)) return false;
    if (a < 0) return ta.TextAt(-static_cast<int32_t>(a)) == tb.TextAt(-static_cast<int32_t>(b));
    return a == b;
}

bool CodeRunsEqual(const UserDicTables& ta, size_t fa, const UserDicTables& tb, size_t fb, size_t count) {
    // A run that reaches past the end of its table counts as unequal.
    if (fa + count > ta.codes.size() || fb + count > tb.codes.size()) return false;
    for (size_t i = 0; i < count; ++i)
        if (!CodesEqual(ta, ta.codes[fa + i], tb, tb.codes[fb + i])) return false;
    return true;
}

// Bytes 0 to 4 are class, kind, value and the two code counts. Once they agree, one count serves
// for both code runs; byte 5 is left out because it is only a position.
bool SlotsEqual(const UserDicTables& ta, const SlotItem& a, const UserDicTables& tb, const SlotItem& b) {
    if (std::memcmp(a.data(), b.data(), 5) != 0) return false;
    const auto ba = static_cast<int16_t>(U16At(&a[6])), bb = static_cast<int16_t>(U16At(&b[6]));
    if ((ba == -1) != (bb == -1)) return false;
    if (ba != -1 && ta.TextAt(ba) != tb.TextAt(bb)) return false;
    return CodeRunsEqual(ta, a[5], tb, b[5], static_cast<size_t>(a[3]) + a[4]);
}

// The slot-and-label part of the equality, shared with the sense groups.
bool LabelsAndSlotsEqual(const UserDicTables& ta, const TranslationItem& a, const UserDicTables& tb,
                         const TranslationItem& b) {
    // Labels and slots must agree in number and in order; the same labels in another order are
    // unequal.
    if (a[20] != b[20] || !CodeRunsEqual(ta, a[21], tb, b[21], a[20])) return false;
    if (a[22] != b[22]) return false;
    for (size_t i = 0; i < a[22]; ++i) {
        const size_t sa = static_cast<size_t>(a[23]) + i, sb = static_cast<size_t>(b[23]) + i;
        if (sa >= ta.slots.size() || sb >= tb.slots.size()) return false;
        if (!SlotsEqual(ta, ta.slots[sa], tb, tb.slots[sb])) return false;
    }
    return true;
}

// The same conditions under which a line joins a block in AddTranslationItem, applied across two
// sets of tables: explicit blocks must also agree in sub-class, which their first translation
// stands for.
bool BlocksEqualForMerge(const UserDicTables& ta, const BlockItem& a, const UserDicTables& tb, const BlockItem& b) {
    if (a[0] != b[0] || BlockPattern(a) != BlockPattern(b) || BlockIrregularForms(ta, a) != BlockIrregularForms(tb, b))
        return false;
    if (BlockIsExplicit(a) != BlockIsExplicit(b)) return false;
    if (!BlockIsExplicit(a)) return true;
    if (a[10] == 0 || b[10] == 0 || a[11] >= ta.translations.size() || b[11] >= tb.translations.size()) return false;
    return TranslationSubclass(ta.translations[a[11]]) == TranslationSubclass(tb.translations[b[11]]);
}

// The merged record being built.
struct Merged {
    UserDicTables t;
    // Grows together with t.translations, index by index; true marks a translation that came from
    // the work tables.
    std::vector<bool> fromWork;  // per translation

    // Looks through the whole merged record and not just the block being filled.
    bool Holds(const UserDicTables& from, const TranslationItem& item) const {
        for (const TranslationItem& have : t.translations)
            if (TranslationsEqual(t, have, from, item)) return true;
        return false;
    }

    // Copies a translation with its texts, labels and slots; false when a limit is hit.
    bool Copy(const UserDicTables& from, const TranslationItem& item, bool work) {
        if (t.translations.size() >= static_cast<size_t>(kMaxTranslations)) return false;
        TranslationItem copy = item;
        const int32_t text = t.AddText(from.TextAt(U16At(&item[18])));
        if (text < 0) return false;
        PutU16At(&copy[18], static_cast<uint32_t>(text));
        // Copies a run of codes to the end of the merged table and reports its new start. If 4
        // codes are there already, a run of 2 that began at 10 now begins at 4. Quoted texts are
        // added anew, since their old positions mean nothing in these tables.
        auto copyCodes = [&](size_t first, size_t count, size_t& newFirst) {
            newFirst = t.codes.size();
            for (size_t i = 0; i < count; ++i) {
                if (first + i >= from.codes.size() || t.codes.size() >= static_cast<size_t>(kMaxCodes)) return false;
                const int16_t code = from.codes[first + i];
                if (code < 0) {
                    const int32_t at = t.AddText(from.TextAt(-static_cast<int32_t>(code)));
                    if (at < 0) return false;
                    t.codes.push_back(static_cast<int16_t>(-at));
                } else {
                    t.codes.push_back(code);
                }
            }
            return true;
        };
        size_t labels = 0;
        if (!copyCodes(item[21], item[20], labels)) return false;
        copy[21] = static_cast<uint8_t>(labels);
        const size_t slotFirst = t.slots.size();
        for (size_t i = 0; i < item[22]; ++i) {
            const size_t at = static_cast<size_t>(item[23]) + i;
            if (at >= from.slots.size() || t.slots.size() >= static_cast<size_t>(kMaxSlots)) return false;
            SlotItem slot = from.slots[at];
            const auto braced = static_cast<int16_t>(U16At(&slot[6]));
            if (braced != -1) {
                const int32_t b = t.AddText(from.TextAt(braced));
                if (b < 0) return false;
                PutU16At(&slot[6], static_cast<uint32_t>(b));
            }
            size_t codes = 0;
            if (!copyCodes(slot[5], static_cast<size_t>(slot[3]) + slot[4], codes)) return false;
            slot[5] = static_cast<uint8_t>(codes);
            t.slots.push_back(slot);
        }
        // Every position within the item now points into the merged tables; the counts were copied
        // unchanged. SetSenseGroups later rewrites bytes 5 and 6.
        copy[23] = static_cast<uint8_t>(slotFirst);
        t.translations.push_back(copy);
        fromWork.push_back(work);
        return true;
    }

    // Starts a block like `block` of `from`, its translations to follow.
    bool StartBlock(const UserDicTables& from, const BlockItem& block) {
        // The count starts at zero and the first index at the current end of the translations. Add
        // always raises the count of the last block, so one block has to be filled before the next
        // is started.
        if (t.blocks.size() >= static_cast<size_t>(kMaxBlocks)) return false;
        BlockItem copy = block;
        int32_t first = 0;
        const std::string forms = BlockIrregularForms(from, block);
        if (BlockIrregularCount(block) > 0) {
            int n = 0;
            for (const std::string& form : SplitCommas(forms)) {
                const int32_t at = t.AddText(form);
                if (at < 0) return false;
                if (n++ == 0) first = at;
            }
        }
        PutU16At(&copy[2], static_cast<uint32_t>(first));
        copy[10] = 0;
        copy[11] = static_cast<uint8_t>(t.translations.size());
        t.blocks.push_back(copy);
        return true;
    }

    // True also when the translation is already there and nothing is added; false means that a
    // limit was hit.
    bool Add(const UserDicTables& from, const TranslationItem& item, bool work) {
        if (Holds(from, item)) return true;
        if (!Copy(from, item, work)) return false;
        ++t.blocks.back()[10];
        return true;
    }
};

// Characters two to four of the sub-class code, without the first character, which is in byte 7.
// Short codes give a key with zero bytes, hence the fixed length of 3.
std::string GroupKey(const TranslationItem& t) {
    return std::string(reinterpret_cast<const char*>(t.data()), 3);
}

// The sub-class groups of a block's translations in the order of their first appearance.
std::vector<std::string> GroupsOf(const UserDicTables& t, const BlockItem& b) {
    std::vector<std::string> groups;
    // Runs over the block's range, cut off at the end of the table. Keys "unt", "abc", "unt" give
    // the two groups "unt" and "abc".
    for (size_t i = b[11]; i < static_cast<size_t>(b[11]) + b[10] && i < t.translations.size(); ++i) {
        const std::string key = GroupKey(t.translations[i]);
        if (std::find(groups.begin(), groups.end(), key) == groups.end()) groups.push_back(key);
    }
    return groups;
}

bool AddGroup(Merged& m, const UserDicTables& from, const BlockItem& b, const std::string& group, bool work) {
    for (size_t i = b[11]; i < static_cast<size_t>(b[11]) + b[10] && i < from.translations.size(); ++i) {
        if (GroupKey(from.translations[i]) == group && !m.Add(from, from.translations[i], work)) return false;
    }
    return true;
}

// Treats 'n', 'l' and 's' as one class when SetSenseGroups compares byte 3.
int FourthClass(uint8_t c) {
    return (c == 'n' || c == 'l') ? 's' : c;
}

// Byte 5 becomes the index of the first translation in an unbroken run of like sub-classes; byte 6
// becomes the index of the first one in that run that also agrees in labels, slots and some flags.
// Both are indexes into the table, so this has to run after the order is final.
void SetSenseGroups(UserDicTables& t) {
    for (size_t i = 0; i < t.translations.size(); ++i) {
        TranslationItem& item = t.translations[i];
        uint8_t group = static_cast<uint8_t>(i);
        if (i > 0) {
            const TranslationItem& prev = t.translations[i - 1];
            if (prev[7] == item[7] && std::memcmp(prev.data(), item.data(), 3) == 0 &&
                FourthClass(prev[3]) == FourthClass(item[3]))
                group = prev[5];
        }
        item[5] = group;
        item[6] = static_cast<uint8_t>(i);
        for (size_t j = i; j-- > 0;) {
            const TranslationItem& earlier = t.translations[j];
            if (earlier[5] != group) continue;
            // Byte 3 must agree exactly here. If translation 0 has 'n' and translation 1 has 's'
            // there, both can get group 0 in byte 5, but byte 6 is 0 for the first and 1 for the
            // second.
            if (U32At(&earlier[8]) == U32At(&item[8]) && earlier[16] == item[16] && earlier[3] == item[3] &&
                (U32At(&earlier[12]) & 0x40000) == (U32At(&item[12]) & 0x40000) &&
                LabelsAndSlotsEqual(t, earlier, t, item)) {
                // Taking over the earlier item's byte 6, not its index, makes a chain of like
                // translations point to its first member.
                item[6] = earlier[6];
                break;
            }
        }
    }
}

struct MergeResult {
    std::vector<uint8_t> record;
    UserDicTables tables;
    int newTranslations = 0;
    bool existed = false;
};

// Leaves the work tables as they are and builds the merged record in `out`. Stored translations
// keep their order, and new ones are placed beside those with the same group key.
int BuildMerged(int handle, const std::string& headword, MergeResult& out) {
    RegistrationWork& w = RegistrationWork::Instance();
    const UserDicTables& work = w.tables;
    // Cleared first, so that a reference from the previous entry is not taken for this one; it is
    // set again only if this headword is found.
    w.rememberedReference = -1;
    UserDicTables stored;
    {
        const auto key = MakeUserDicKey({}, headword);
        std::vector<uint8_t> keyBuffer(8192, 0);
        std::copy(key.begin(), key.end(), keyBuffer.begin());
        std::vector<uint8_t> value(kValueBuffer);
        int32_t length = static_cast<int32_t>(value.size()), reference = 0;
        const int r = KeyFileGet(handle, keyBuffer.data(), keyBuffer.size(), length, value.data(), reference);
        if (r < 0 && r != kErrTooSmall) return r;
        if (r == 1) {
            if (ParseValueRecord(std::span<const uint8_t>(value.data(), static_cast<size_t>(length)), stored) != 0)
                return kErrDamaged;
            // The record found under the key counts only if its own headword is exactly this one.
            // Otherwise the entry is built as a new one.
            if (stored.Headword() == headword) {
                out.existed = true;
                w.rememberedReference = reference;
            }
        }
    }
    Merged m;
    if (m.t.AddText(headword) < 0) return kErrTooSmall;
    auto addBlock = [&](const UserDicTables& from, const BlockItem& b, bool isWork) {
        if (!m.StartBlock(from, b)) return false;
        for (const std::string& g : GroupsOf(from, b))
            if (!AddGroup(m, from, b, g, isWork)) return false;
        return true;
    };
    // Lets each work block be paired with one stored block at most; those still unmarked are added
    // as new blocks at the end.
    std::vector<bool> workUsed(work.blocks.size(), false);
    if (out.existed) {
        for (const BlockItem& sb : stored.blocks) {
            if (!m.StartBlock(stored, sb)) return kErrTooSmall;
            const BlockItem* nb = nullptr;
            for (size_t i = 0; i < work.blocks.size() && !nb; ++i) {
                if (!workUsed[i] && BlocksEqualForMerge(stored, sb, work, work.blocks[i])) {
                    nb = &work.blocks[i];
                    workUsed[i] = true;
                }
            }
            const auto storedGroups = GroupsOf(stored, sb);
            // After each stored group come the work translations of the same group, and groups
            // known only to the work block follow last. Stored A, B and work B, C give A, stored
            // B, work B, C. This keeps like sub-classes together, which SetSenseGroups relies on.
            for (const std::string& g : storedGroups) {
                if (!AddGroup(m, stored, sb, g, false)) return kErrTooSmall;
                if (nb && !AddGroup(m, work, *nb, g, true)) return kErrTooSmall;
            }
            if (nb) {
                for (const std::string& g : GroupsOf(work, *nb)) {
                    if (std::find(storedGroups.begin(), storedGroups.end(), g) != storedGroups.end()) continue;
                    if (!AddGroup(m, work, *nb, g, true)) return kErrTooSmall;
                }
            }
        }
    }
    for (size_t i = 0; i < work.blocks.size(); ++i) {
        if (workUsed[i]) continue;
        if (!addBlock(work, work.blocks[i], true)) return kErrTooSmall;
    }
    // A block whose every translation was already there adds nothing.
    for (size_t b = m.t.blocks.size(); b-- > 0;) {
        // Going from the back keeps the remaining indexes valid. An empty block owns no
        // translations, so the first indexes of the other blocks stay right.
        if (m.t.blocks[b][10] == 0) m.t.blocks.erase(m.t.blocks.begin() + static_cast<std::ptrdiff_t>(b));
    }
    // A line expanded into three sub-classes has two translations marked as repeats, so it counts
    // as one new translation here.
    for (size_t i = 0; i < m.t.translations.size(); ++i)
        if (m.fromWork[i] && !TranslationIsRepeat(m.t.translations[i])) ++out.newTranslations;
    SetSenseGroups(m.t);
    // The record is built in a buffer of the largest allowed size and then cut to the length that
    // BuildValueRecord returns.
    out.record.assign(kValueRecordMax, 0);
    const int length = BuildValueRecord(m.t, out.record);
    if (length < 0) return length;
    out.record.resize(static_cast<size_t>(length));
    out.tables = std::move(m.t);
    return 0;
}

// Returns the number of new translations, or a negative code. The work tables are not cleared
// here; that is left to the callers.
int WriteEntry(int handle, const std::string& givenHeadword, bool& existed) {
    RegistrationWork& w = RegistrationWork::Instance();
    existed = false;
    // With nothing pending, the key file is not touched at all.
    if (w.tables.blocks.empty()) return 0;
    const std::string headword = givenHeadword.empty() ? w.tables.Headword() : givenHeadword;
    if (const int r = KeyFileBeginUpdate(handle)) return r;
    MergeResult merged;
    int r = BuildMerged(handle, headword, merged);
    if (r == 0) r = StoreHeadwordKey(handle, headword, merged.tables, merged.record);
    if (r == 0) r = StoreFormKeys(handle, headword, merged.tables, static_cast<int32_t>(merged.record.size()));
    // Once the update has begun it is ended on every path, and the flag says whether all steps
    // succeeded. An error from ending it is reported only if no earlier step failed.
    const int end = KeyFileEndUpdate(handle, r == 0);
    if (r == 0 && end != 0) r = end;
    existed = merged.existed;
    return r < 0 ? r : merged.newTranslations;
}

}  // namespace

// All functions here work on this one object, so only one entry can be in progress at a time.
RegistrationWork& RegistrationWork::Instance() {
    static RegistrationWork work;
    return work;
}

// The generator's state is part of the shared work, so ClearEntryWorkTables resets it together
// with the tables.
SubclassGeneratorState& SubclassGeneratorStateOf() {
    return RegistrationWork::Instance().generator;
}

bool TranslationsEqual(const UserDicTables& ta, const TranslationItem& a, const UserDicTables& tb,
                       const TranslationItem& b) {
    // Texts are compared by content, since positions differ between tables. The repeat mark in
    // bytes 8 to 11 and the group bytes 5 and 6 are left out: they tell how a translation was
    // entered or where it stands, not what it says.
    if (ta.TextAt(U16At(&a[18])) != tb.TextAt(U16At(&b[18]))) return false;
    if (a[17] != b[17] || std::memcmp(a.data(), b.data(), 5) != 0) return false;
    if (a[7] != b[7] || std::memcmp(&a[12], &b[12], 5) != 0) return false;
    return LabelsAndSlotsEqual(ta, a, tb, b);
}

// rememberedReference is not reset here; it keeps its value until the next BuildMerged.
void ClearEntryWorkTables() {
    RegistrationWork& w = RegistrationWork::Instance();
    w.tables.Clear();
    w.headword.clear();
    w.explicitLine = w.repeatLine = 0;
    w.generator = SubclassGeneratorState();
}

// A line with a second field gives one translation under that sub-class. Without it, the line is
// added once for each code the generator yields, and every addition after the first is marked as a
// repeat.
int UserDictionaryRegisterLine(int handle, const UserDicLineFields& f, int kind) {
    if (const int r = CheckUserDicHeadword(f.headword.c_str())) return r;
    if (!f.secondField.empty()) return AddLineToWorkTables(handle, f, f.secondField, true, false, kind);
    RegistrationWork& w = RegistrationWork::Instance();
    // The generator carries its place from one call to the next, so it has to start afresh for
    // each line.
    w.generator = SubclassGeneratorState();
    std::string code;
    for (bool first = true;; first = false) {
        const int g = SubclassGenerator(f.headword.c_str(), f.posName.c_str(), f.inflection.c_str(),
                                        f.irregularForms.c_str(), f.flags.c_str(), code);
        if (g < 0) return g;
        if (g == 0) return 0;
        const int r = AddLineToWorkTables(handle, f, code, false, !first, kind);
        // Any result but 0 ends the loop, a duplicate included, and the generator is reset so that
        // its unfinished run is not continued.
        if (r != 0) {
            w.generator = SubclassGeneratorState();
            return r;
        }
    }
}

// Replaces whatever entry the shared tables held. If the record cannot be parsed they are left
// empty, not half filled.
int LoadEntryWorkTables(std::span<const uint8_t> record) {
    ClearEntryWorkTables();
    RegistrationWork& w = RegistrationWork::Instance();
    // A cleared record (no body, no counts) is an empty entry.
    if (record.size() >= kValueRecordHead && U16At(record.data()) == 0 && record[10] == 0 && record[11] == 0 &&
        record[12] == 0 && record[13] == 0)
        return 0;
    const int r = ParseValueRecord(record, w.tables);
    if (r != 0) {
        w.tables.Clear();
        return r;
    }
    w.headword = w.tables.Headword();
    return 0;
}

int SaveEntryWorkTables(std::span<uint8_t> record) {
    return BuildValueRecord(RegistrationWork::Instance().tables, record);
}

// Loads the record, adds the line and writes the result back into the same span, which must have
// room for the longer record. The shared tables keep this entry afterwards.
int MergeLineIntoRecord(std::span<uint8_t> record, const UserDicLineFields& fields) {
    if (const int r = LoadEntryWorkTables(record)) return r;
    // Handle -1 keeps the line from storing anything in a key file, and kind 1 demands a
    // translation, flags or a slot.
    int r = UserDictionaryRegisterLine(-1, fields, 1);
    if (r == -1003) r = kErrNoTranslation;
    if (r) return r;
    const int length = SaveEntryWorkTables(record.subspan(0, std::min(record.size(), kValueRecordMax)));
    return length < 0 ? length : 0;
}

// Clears the tables even when the write failed, so the pending entry is gone in either case.
int StoreEntryWorkTables(int handle) {
    bool existed = false;
    const int r = WriteEntry(handle, RegistrationWork::Instance().headword, existed);
    ClearEntryWorkTables();
    return r < 0 ? r : 0;
}

// Adds to the two counters instead of setting them, so a caller can sum over many entries. On an
// error both stay unchanged.
int UserDictionaryWriteEntry(int handle, const std::string& headword, int32_t& newHeadwords,
                             int32_t& newTranslations) {
    bool existed = false;
    // Has to be read before the tables are cleared; without it, a call with nothing pending would
    // count as a new headword.
    const bool pending = !RegistrationWork::Instance().tables.blocks.empty();
    const int r = WriteEntry(handle, headword, existed);
    ClearEntryWorkTables();
    if (r < 0) return r;
    if (pending && !existed) ++newHeadwords;
    newTranslations += r;
    return 0;
}

// Unlike the two functions above, this leaves the work tables filled, and it passes on the number
// of new translations.
int WriteEntryRecords(int handle, const std::string& headword) {
    bool existed = false;
    return WriteEntry(handle, headword, existed);
}

int EscapeRecordText(const std::string& text, size_t size, std::string& out) {
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // A double-byte character is copied whole, because its second byte can have the value of a
        // backslash or another listed sign, and a backslash put before it would split the
        // character.
        if (IsSjisLeadByte(c) && i + 1 < text.size()) {
            out += text[i];
            out += text[++i];
            continue;
        }
        // strchr also finds the end of its list when given 0, so a zero byte needs its own test to
        // stay without a backslash.
        if (std::strchr(":([,<{\\|", static_cast<char>(c)) && c != 0) out += '\\';
        out += static_cast<char>(c);
    }
    // One byte is reserved for the terminator: "a,b" becomes four bytes and needs a size of at
    // least 5.
    if (out.size() + 1 > size) return kErrTooSmall;
    return 0;
}

}  // namespace tq
