// DictEntryParseLine: headword, pattern and translation lines into an entry record.
#include <cstring>
#include <string>
#include <vector>

#include "tq/dictionary/attribute_vocabulary.h"
#include "tq/dictionary/detail/entry_tokens.h"
#include "tq/dictionary/dict_entry_state.h"
#include "tq/dictionary/ending_rules.h"
#include "tq/dictionary/entry_syntax.h"

namespace tq {

namespace {

using detail::EntryToken;
using detail::EntryTokenizer;
using detail::TokenKind;

// Turns one line of entry text into rows of a DictEntryRecord. DictEntryParseLine normalizes the
// line, splits it into fields and chooses a parser by the first character: '*' fills the next
// spare block, '+' builds a pattern row and '=' a translation row. The last two hand over their
// result through `pendingPattern` and `pendingTranslation` in the record. The helpers report
// trouble by throwing LineError; the parsers on the way free what is not linked yet, and
// DictEntryParseLine drops the pending rows and stores the error number. The bracket group being
// read is kept in the shared DictEntryState.
constexpr size_t kLineBuffer = 2000;

// A failure inside a line: the error number, thrown to the line's clean-up.
struct LineError {
    int error;
};

[[noreturn]] void Fail(int error) {
    throw LineError{error};
}

bool IsPunct(const EntryToken& t, char c) {
    return t.kind == TokenKind::Punct && t.text.size() == 1 && t.text[0] == c;
}

// A text id of 0 means that nothing was stored, which is why the parsers can test a text field
// against 0 to see whether it is set.
int16_t AddTextOrFail(DictEntryRecord& record, const std::string& text) {
    const int id = DictEntryAddText(record, text.c_str());
    if (!id) Fail(kEntryErrTextFull);
    return static_cast<int16_t>(id);
}

void AddCodeOrFail(DictEntryRecord& record, ListHeader& list, int16_t code) {
    if (!DictEntryAddCode(record, list, 99, code)) Fail(kEntryErrCodesFull);
}

// The kind named before a '='.
const AttrKindRow& KindOrFail(const std::string& name) {
    const AttrKindRow* kind = DictEntryFindValue(name.c_str());
    if (!kind) Fail(kEntryErrUnknownCode);
    return *kind;
}

// Returns the kind and hands the code back through `code`. ReadItemCodes does not use this for
// item codes, because there a name that is not found gets a second try before the line fails.
int FindCodeOrFail(const std::string& name, int16_t& code) {
    const int kind = DictEntryFindCode(name.c_str(), &code);
    if (!kind) Fail(kEntryErrUnknownCode);
    return kind;
}

// Zero counts as unset. The same code given twice passes; a second, different code fails with
// kEntryErrTwice.
void SetSingle(int16_t& field, int16_t code) {
    if (field && field != code) Fail(kEntryErrTwice);
    field = code;
}

// Codes that go to the detail area of a block or pattern of part of speech `pos`.
void ApplyDetailCode(DictEntryRecord& record, int16_t pos, DetailArea& detail, int kind, int16_t code) {
    // Each kind is checked against `pos` as it stands now, and an unset `pos` of 0 matches none of
    // them. In a headword line the part of speech must therefore come before its detail codes.
    switch (kind) {
        case kKindFeat:
            if (pos != attr::kN && pos != attr::kA && pos != attr::kD) Fail(kEntryErrCombination);
            AddCodeOrFail(record, detail.codes, code);
            return;
        case kKindNounType:
        case kKindPerson:
        case kKindSex:
            if (pos != attr::kN) Fail(kEntryErrCombination);
            SetSingle(detail.words[kind == kKindNounType ? kDetailNounType
                                   : kind == kKindPerson ? kDetailPerson
                                                         : kDetailSex],
                      code);
            return;
        case kKindMpos:
        case kKindFneg:
        case kKindTense:
            if (pos != attr::kD) Fail(kEntryErrCombination);
            SetSingle(detail.words[kind == kKindMpos ? kDetailMpos : kind == kKindFneg ? kDetailFneg : kDetailTense],
                      code);
            return;
        default:
            Fail(kEntryErrCombination);
    }
}

// UNIT=a,b of a noun: exactly two values.
void ReadUnit(DictEntryRecord& record, EntryTokenizer& tokens, int16_t pos, DetailArea& detail, bool doubleByteValues,
              char& delimiter) {
    // `delimiter` receives the character behind the last value, so that the caller can check how
    // the code ends. As with the other detail codes, the noun must already be known when UNIT is
    // read.
    if (pos != attr::kN) Fail(kEntryErrCombination);
    if (detail.words[kDetailUnit1] || detail.words[kDetailUnit2]) Fail(kEntryErrTwice);
    std::vector<std::string> values;
    for (;;) {
        EntryToken v = tokens.Next();
        if (v.kind != TokenKind::Name && !(doubleByteValues && v.kind == TokenKind::DoubleByte)) {
            // "UNIT=" with nothing behind it reports missing values, while "UNIT=a," already holds
            // one value and reports a syntax error.
            Fail(values.empty() && v.kind == TokenKind::None ? kEntryErrMissingValues : kEntryErrSyntax);
        }
        values.push_back(v.text);
        if (v.delimiter != ',') {
            delimiter = v.delimiter;
            break;
        }
    }
    // One value is reported as missing values and three as a syntax error; the texts are added
    // only after the count is right.
    if (values.size() < 2) Fail(kEntryErrMissingValues);
    if (values.size() > 2) Fail(kEntryErrSyntax);
    detail.words[kDetailUnit1] = AddTextOrFail(record, values[0]);
    detail.words[kDetailUnit2] = AddTextOrFail(record, values[1]);
}

// A code ends with '/' or with the end of its field.
void ExpectCodeEnd(char delimiter, const EntryTokenizer& tokens) {
    // A delimiter of 0 is not enough by itself: the token may have stopped in front of more text,
    // so the field must be used up as well. A '/' behind the last code is accepted.
    if (delimiter != '/' && !(delimiter == 0 && tokens.AtEnd())) Fail(kEntryErrSyntax);
}

// ---- headword lines ------------------------------------------------------------------

void ResetSpareBlock(DictEntryRecord& record, PosBlock& block) {
    // The detail area is freed according to `block.pos`, so this must happen before the block is
    // overwritten. The block's headword is not freed here, because it is the same text id as
    // `record.headword`, which other blocks share.
    DictEntryFreeText(record, block.reading);
    DictEntryFreeText(record, block.variant);
    DictEntryFreeDetailArea(record, block.pos, block.detail);
    block = PosBlock();
}

// Fills the block at index `blockCount` without raising the count. Until the count is raised
// elsewhere the block stays spare, and the next headword line resets and refills it.
int ParseHeadwordLine(DictEntryRecord& record, std::string_view field) {
    if (record.blockCount >= kEntryBlocks) Fail(kEntryErrBlocksFull);
    EntryTokenizer tokens(field);
    EntryToken head = tokens.Next();
    if (head.kind != TokenKind::Name && head.kind != TokenKind::DoubleByte) Fail(kEntryErrSyntax);
    // A different headword is an ordinary result, not an error. It is returned before the spare
    // block is reset, so the blocks stay as they were.
    if (record.headword && head.text != DictEntryText(record, record.headword)) return kLineOtherHeadword;

    PosBlock& block = record.blocks[static_cast<size_t>(record.blockCount)];
    ResetSpareBlock(record, block);
    // Remembers whether this line brings the headword. On failure only a headword added here may
    // be freed, since an older one is still used by earlier blocks.
    const bool newHeadword = record.headword == 0;
    try {
        if (newHeadword) record.headword = AddTextOrFail(record, head.text);
        block.headword = record.headword;
        char delimiter = head.delimiter;
        bool reading = false, variant = false;
        // A reading behind ':' and a variant behind '|' may come in either order, each at most
        // once, and both must be double-byte text. The codes start at the first '/'.
        while (delimiter == ':' || delimiter == '|') {
            const bool isReading = delimiter == ':';
            if ((isReading && reading) || (!isReading && variant)) Fail(kEntryErrSyntax);
            EntryToken value = tokens.Next();
            if (value.kind != TokenKind::DoubleByte) Fail(kEntryErrSyntax);
            (isReading ? block.reading : block.variant) = AddTextOrFail(record, value.text);
            (isReading ? reading : variant) = true;
            delimiter = value.delimiter;
        }
        if (delimiter == '/') {
            while (!tokens.AtEnd()) {
                EntryToken code = tokens.Next();
                if (code.kind != TokenKind::Name) Fail(kEntryErrSyntax);
                char end = code.delimiter;
                if (end == '=') {
                    // UNIT is the only headword code that takes values.
                    if (KindOrFail(code.text).kind != kKindUnit) Fail(kEntryErrCombination);
                    ReadUnit(record, tokens, block.pos, block.detail, true, end);
                } else {
                    int16_t value = 0;
                    const int kind = FindCodeOrFail(code.text, value);
                    if (kind == kKindPos) {
                        SetSingle(block.pos, value);
                    } else if (kind == kKindIt) {
                        SetSingle(block.conj, value);
                    } else {
                        ApplyDetailCode(record, block.pos, block.detail, kind, value);
                    }
                }
                ExpectCodeEnd(end, tokens);
            }
        } else if (delimiter != 0 || !tokens.AtEnd()) {
            Fail(kEntryErrSyntax);
        }
        // The default class has to be in place before the check below, which needs at least one
        // ending rule that fits the headword with this class. When no part of speech was given,
        // the search is not narrowed by one.
        if (!block.conj) block.conj = attr::kOO;
        const char* word = DictEntryText(record, record.headword);
        EndingRuleIter iter;
        EndingRuleIterInit(iter);
        if (block.pos) EndingRuleIterSetPos(iter, block.pos);
        EndingRuleIterSetClass(iter, block.conj);
        if (!EndingRuleIterNext(word, static_cast<int>(std::strlen(word)), iter)) Fail(kEntryErrPosClass);
    } catch (const LineError&) {
        // Undoes the line completely before passing the error on, so a failed headword line leaves
        // neither texts in the spare block nor a new headword in the record.
        ResetSpareBlock(record, block);
        if (newHeadword) {
            DictEntryFreeText(record, record.headword);
            record.headword = 0;
        }
        throw;
    }
    return kLineHeadword;
}

// ---- pattern lines -------------------------------------------------------------------

void ReadDollarElement(DictEntryRecord& record, PatternRow& pattern, EntryTokenizer& tokens, const EntryToken& dollar) {
    // Patterns of these two parts of speech accept no codes in the "$" element; a bare "$", or one
    // followed only by texts, still passes.
    const bool particlePattern = pattern.pos == attr::kJSKAK || pattern.pos == attr::kJSTAI;
    if (dollar.delimiter == 0) {
        if (!tokens.AtEnd()) Fail(kEntryErrSyntax);
        return;
    }
    if (dollar.delimiter != '/') Fail(kEntryErrSyntax);
    while (!tokens.AtEnd()) {
        EntryToken code = tokens.Next();
        char end = code.delimiter;
        if (code.kind == TokenKind::DoubleByte) {
            // Texts written in the "$" element mean nothing.
        } else if (code.kind != TokenKind::Name) {
            Fail(kEntryErrSyntax);
        } else if (end == '=') {
            if (particlePattern) Fail(kEntryErrCombination);
            if (KindOrFail(code.text).kind != kKindUnit) Fail(kEntryErrCombination);
            ReadUnit(record, tokens, pattern.pos, pattern.detail, true, end);
        } else {
            int16_t value = 0;
            const int kind = FindCodeOrFail(code.text, value);
            // Tested after the look-up, so an unknown name is reported as an unknown code even in
            // a particle pattern.
            if (particlePattern) Fail(kEntryErrCombination);
            // Codes of this kind belong to the pattern's own list; the others go to its detail
            // area and are checked against the pattern's part of speech.
            if (kind == kKindRinfo) {
                AddCodeOrFail(record, pattern.codes, value);
            } else {
                ApplyDetailCode(record, pattern.pos, pattern.detail, kind, value);
            }
        }
        ExpectCodeEnd(end, tokens);
    }
}

void ReadCaseCodesAndTexts(DictEntryRecord& record, const PatternRow& pattern, CaseSlotRow& slot,
                           EntryTokenizer& tokens) {
    const bool particlePattern = pattern.pos == attr::kJSKAK || pattern.pos == attr::kJSTAI;
    while (!tokens.AtEnd()) {
        EntryToken t = tokens.Next();
        // Position decides what a double-byte text means: at the end of the element with no '/'
        // behind it, it is the particle; otherwise it is the filler. So "1/X" sets the particle to
        // X and "1/X/" sets the filler text to X.
        if (t.kind == TokenKind::DoubleByte && t.delimiter == 0 && tokens.AtEnd()) {
            if (particlePattern) Fail(kEntryErrCombination);
            slot.particle = AddTextOrFail(record, t.text);
            return;
        }
        if (t.kind == TokenKind::DoubleByte) {
            // A slot has one sort of filler. A text is refused after another text or after
            // features, and features are refused after a text, but several feature codes may
            // follow one another.
            if (slot.fillerKind != kFillerNone) Fail(kEntryErrCombination);
            slot.fillerKind = kFillerText;
            slot.fillerTexts[0] = AddTextOrFail(record, t.text);
            continue;
        }
        if (t.kind != TokenKind::Name || t.delimiter == '=') Fail(t.kind == TokenKind::Name ? kEntryErrCombination : kEntryErrSyntax);
        int16_t value = 0;
        const int kind = FindCodeOrFail(t.text, value);
        if (kind == kKindRinfo) {
            if (particlePattern) Fail(kEntryErrCombination);
            AddCodeOrFail(record, slot.codes, value);
        } else if (kind == kKindFeat) {
            if (slot.fillerKind == kFillerText) Fail(kEntryErrCombination);
            slot.fillerKind = kFillerFeatures;
            AddCodeOrFail(record, slot.fillerFeatures, value);
        } else {
            Fail(kEntryErrCombination);
        }
        ExpectCodeEnd(t.delimiter, tokens);
    }
}

// The part of speech comes from the caller, as the line itself does not name one. With no fields
// at all, which happens for a lone '+', the result is a pattern without cases.
int ParsePatternLine(DictEntryRecord& record, const std::vector<std::string_view>& fields, int16_t pos) {
    const int row = DictEntryAllocRow(record.patterns);
    if (!row) Fail(kEntryErrTranslationsFull);
    // Recorded before anything can fail, so that DictEntryForgetPending finds the half-built row
    // when a later field is wrong.
    record.pendingPattern = static_cast<int16_t>(row);
    PatternRow& pattern = record.patterns[static_cast<size_t>(row)];
    pattern.pos = pos;
    int expected = 1;
    for (std::string_view field : fields) {
        bool optional = false;
        // The size test keeps a lone "(" or ")" from being cut as if it were a pair.
        if (field.size() >= 2 && field.front() == '(' && field.back() == ')') {
            optional = true;
            field = field.substr(1, field.size() - 2);
        }
        EntryTokenizer tokens(field);
        EntryToken first = tokens.Next();
        if (IsPunct(first, '$')) {
            ReadDollarElement(record, pattern, tokens, first);
            continue;
        }
        if (first.kind != TokenKind::Number) Fail(kEntryErrSyntax);
        // Keeps std::stol away from long digit strings. "12345" becomes 100000, which then fails
        // the order test below.
        const long number = first.text.size() > 4 ? 100000 : std::stol(first.text);
        // Case numbers must run 1, 2, 3 without a gap. A "$" element does not count, so it may
        // stand between two cases.
        if (number != expected) Fail(kEntryErrCaseOrder);
        ++expected;
        const int slotRow = DictEntryAllocRow(record.cases);
        if (!slotRow) Fail(kEntryErrTranslationsFull);
        try {
            CaseSlotRow& slot = record.cases[static_cast<size_t>(slotRow)];
            slot.caseNumber = static_cast<int16_t>(number);
            slot.optional = optional ? 1 : 0;
            if (first.delimiter == '/') {
                ReadCaseCodesAndTexts(record, pattern, slot, tokens);
            } else if (first.delimiter != 0) {
                Fail(kEntryErrSyntax);
            } else if (!tokens.AtEnd()) {
                // Short form without '/': the particle stands directly behind the number and must
                // be the last thing in the field.
                EntryToken particle = tokens.Next();
                if (particle.kind != TokenKind::DoubleByte || particle.delimiter || !tokens.AtEnd()) Fail(kEntryErrSyntax);
                if (pattern.pos == attr::kJSKAK || pattern.pos == attr::kJSTAI) Fail(kEntryErrCombination);
                slot.particle = AddTextOrFail(record, particle.text);
            }
        } catch (const LineError&) {
            // The slot is linked to the pattern only after it has been read in full, so dropping
            // the pending pattern would not reach it. It has to be freed here.
            DictEntryFreeCaseRow(record, slotRow);
            throw;
        }
        DictEntryLinkRow(record.cases, pattern.cases, 9999, slotRow);
    }
    return kLinePattern;
}

// ---- translation lines ---------------------------------------------------------------

ItemDetailRow& DetailRowOf(DictEntryRecord& record, ItemRow& item) {
    // The row is taken at the first code or value that needs it; an item without any keeps
    // `detail` at 0.
    if (!item.detail) {
        const int row = DictEntryAllocRow(record.itemDetails);
        if (!row) Fail(kEntryErrDetailsFull);
        item.detail = static_cast<int16_t>(row);
    }
    return record.itemDetails[static_cast<size_t>(item.detail)];
}

void SetEpos(ItemRow& item, int16_t epos) {
    // A zero part of speech is refused just like one that conflicts with the item's; repeating the
    // same one passes.
    if (!epos || (item.epos && item.epos != epos)) Fail(kEntryErrCombination);
    item.epos = epos;
}

// Requires the English part of speech unset (it becomes `preferred`) or one of `allowed`.
void RequireEpos(ItemRow& item, int16_t preferred, std::initializer_list<int16_t> allowed) {
    if (!item.epos) {
        // The preferred value now counts as the item's part of speech, so a different one written
        // later fails in SetEpos. An allowed but not preferred one must therefore be written
        // before the code that depends on it.
        item.epos = preferred;
        return;
    }
    for (int16_t e : allowed) {
        if (item.epos == e) return;
    }
    Fail(kEntryErrCombination);
}

// Which valued codes the item has already had. Unlike SetSingle, these refuse a repeat even when
// the values are the same.
struct ItemState {
    bool it = false, de = false, ni = false;
};

void ReadItemValues(DictEntryRecord& record, ItemRow& item, EntryTokenizer& tokens, int kind, ItemState& seen,
                    char& delimiter) {
    std::vector<std::string> values;
    for (;;) {
        EntryToken v = tokens.Next();
        if (v.kind != TokenKind::Name) Fail(kEntryErrSyntax);
        values.push_back(v.text);
        if (v.delimiter != ',') {
            delimiter = v.delimiter;
            break;
        }
    }
    if (kind == kKindIt) {
        if (seen.it) Fail(kEntryErrTwice);
        seen.it = true;
        // The part of speech fixes how many values are wanted: one for a noun, four for a verb,
        // two for the rest. Without one the item becomes a noun, so a verb's part of speech has to
        // stand before its values.
        if (!item.epos) item.epos = attr::kE_N;
        const size_t wanted = item.epos == attr::kE_N ? 1 : item.epos == attr::kE_V ? 4 : 2;
        if (values.size() != wanted) Fail(kEntryErrSyntax);
        ItemDetailRow& d = DetailRowOf(record, item);
        for (size_t i = 0; i < wanted; ++i) d.words[i] = AddTextOrFail(record, values[i]);
        return;
    }
    bool& once = kind == kKindDe ? seen.de : seen.ni;
    if (once) Fail(kEntryErrTwice);
    once = true;
    if (values.size() != 1) Fail(kEntryErrSyntax);
    RequireEpos(item, attr::kE_N, {attr::kE_N});
    DetailRowOf(record, item).words[kind == kKindDe ? kDetailDe : kDetailNi] = AddTextOrFail(record, values[0]);
}

void ReadItemCodes(DictEntryRecord& record, ItemRow& item, EntryTokenizer& tokens) {
    ItemState seen;
    while (!tokens.AtEnd()) {
        EntryToken code = tokens.Next();
        if (code.kind != TokenKind::Name) Fail(kEntryErrSyntax);
        char end = code.delimiter;
        if (end == '=') {
            const int kind = KindOrFail(code.text).kind;
            if (kind != kKindIt && kind != kKindDe && kind != kKindNi) Fail(kEntryErrCombination);
            ReadItemValues(record, item, tokens, kind, seen, end);
            ExpectCodeEnd(end, tokens);
            continue;
        }
        int16_t value = 0;
        int kind = DictEntryFindCode(code.text.c_str(), &value);
        if (!kind) {
            // Lines may leave out the "E_" of an English part of speech, and DictEntryAppendCode
            // writes them that way. A name X that is not found is looked up again as "E_X", and
            // only an English part of speech is accepted from this second try.
            kind = DictEntryFindCode(("E_" + code.text).c_str(), &value);
            if (kind != kKindEpos) Fail(kEntryErrUnknownCode);
        }
        // Resets the error number after the look-ups, so a first try that missed cannot leave one
        // behind on a line that goes on to succeed.
        SetDictEntryError(kEntryErrNone);
        ItemDetailRow* d = nullptr;
        switch (kind) {
            case kKindGinfo: AddCodeOrFail(record, item.codes, value); break;
            // A part of speech from the headword's set is translated to its English counterpart
            // before it is stored.
            case kKindPos: SetEpos(item, EnglishPosOf(value)); break;
            case kKindEpos: SetEpos(item, value); break;
            case kKindAn: item.an = value; break;
            case kKindCount:
            case kKindNumber:
            case kKindIndefinite:
            case kKindDefinite:
                RequireEpos(item, attr::kE_N, {attr::kE_N});
                d = &DetailRowOf(record, item);
                SetSingle(d->words[kind == kKindCount      ? kDetailCount
                                   : kind == kKindNumber   ? kDetailNumber
                                   : kind == kKindIndefinite ? kDetailIndefinite
                                                             : kDetailDefinite],
                          value);
                break;
            case kKindAloc:
            case kKindUsage:
                RequireEpos(item, attr::kE_A, {attr::kE_A, attr::kE_DM, attr::kE_QA});
                d = &DetailRowOf(record, item);
                SetSingle(d->words[kind == kKindAloc ? kDetailAloc : kDetailUsage], value);
                break;
            case kKindDloc:
                RequireEpos(item, attr::kE_D, {attr::kE_D, attr::kE_QD});
                d = &DetailRowOf(record, item);
                SetSingle(d->words[kDetailDloc], value);
                break;
            default: Fail(kEntryErrCombination);
        }
        ExpectCodeEnd(end, tokens);
    }
}

// Owned by ParseTranslationLine and passed to each ReadItem call, so marks can outlive the field
// they were read in.
struct Marks {
    uint8_t at = 0;
    uint8_t mark = 0;
};

// Reads one item; 0 when the field held only '@' and '^' marks, which then carry to the
// next field's item (the writer puts a blank behind '^').
int ReadItem(DictEntryRecord& record, std::string_view field, Marks& marks) {
    EntryTokenizer tokens(field);
    EntryToken t = tokens.Next();
    while (IsPunct(t, '@') || IsPunct(t, '^')) {
        (t.text[0] == '@' ? marks.at : marks.mark) = 1;
        // A mark must be followed directly by the word or by the end of the field.
        if (t.delimiter) Fail(kEntryErrSyntax);
        t = tokens.Next();
    }
    if (t.kind == TokenKind::None && tokens.AtEnd()) {
        if (!marks.at && !marks.mark) Fail(kEntryErrSyntax);
        // The marks stay set for the next call. With "^ @word" the first field returns 0 with
        // `mark` set, and the item of the second field gets both flags.
        return 0;
    }
    const int row = DictEntryAllocRow(record.items);
    if (!row) Fail(kEntryErrTranslationsFull);
    try {
        ItemRow& item = record.items[static_cast<size_t>(row)];
        if (t.kind == TokenKind::Number) {
            if (marks.at || marks.mark) Fail(kEntryErrCombination);
            // More than four digits are stored as 9999, which keeps std::stoi from overflowing and
            // the number inside int16_t.
            item.caseNumber = static_cast<int16_t>(t.text.size() > 4 ? 9999 : std::stoi(t.text));
        } else if (t.kind == TokenKind::Name) {
            item.word = AddTextOrFail(record, t.text);
            item.atFlag = marks.at;
            item.mark = marks.mark;
        } else {
            Fail(kEntryErrSyntax);
        }
        // Cleared once the item has taken them, so they do not spread to the following items.
        marks = Marks();
        if (t.delimiter == '/') {
            ReadItemCodes(record, item, tokens);
        } else if (t.delimiter != 0 || !tokens.AtEnd()) {
            Fail(kEntryErrSyntax);
        }
        // Done after all codes have been read, so it replaces a count written anywhere in the
        // item.
        if (item.epos == attr::kE_N && item.detail &&
            record.itemDetails[static_cast<size_t>(item.detail)].words[kDetailIt]) {
            record.itemDetails[static_cast<size_t>(item.detail)].words[kDetailCount] = attr::kCountC;
        }
    } catch (const LineError&) {
        // The caller links the row only after this function returns, so a failed item hangs on
        // nothing and must be freed here.
        DictEntryFreeItemRow(record, row);
        throw;
    }
    return row;
}

int ParseTranslationLine(DictEntryRecord& record, const std::vector<std::string_view>& fields) {
    const int row = DictEntryAllocRow(record.translations);
    if (!row) Fail(kEntryErrTranslationsFull);
    record.pendingTranslation = static_cast<int16_t>(row);
    TranslationRow& translation = record.translations[static_cast<size_t>(row)];
    auto& state = DictEntryState::Instance();
    // The group state lives in a shared object, so it is cleared before the first field; a marker
    // left over would make the first '(' look nested.
    state.groupMarker = 0;
    state.groupCase = 0;
    int groups = 0;
    std::vector<int> groupItems;
    Marks marks;
    for (std::string_view field : fields) {
        bool opens = false, closes = false;
        if (!field.empty() && field.front() == '(') {
            // Groups do not nest. One field may both open and close a group, as in "(a)".
            if (state.groupMarker) Fail(kEntryErrSyntax);
            opens = true;
            field.remove_prefix(1);
        }
        if (!field.empty() && field.back() == ')') {
            closes = true;
            field.remove_suffix(1);
        }
        if (opens) {
            state.groupMarker = ++groups;
            state.groupCase = 0;
            groupItems.clear();
        }
        if (closes && !state.groupMarker) Fail(kEntryErrSyntax);
        const int item = ReadItem(record, field, marks);
        if (item) {
            ItemRow& it = record.items[static_cast<size_t>(item)];
            if (state.groupMarker) {
                // A number in a group gives its case to the words on both sides: those already
                // read are updated through `groupItems`, later ones take `groupCase`. In "(a 2
                // b)", a first gets 0 and is changed to 2 when the number is read, then b gets 2.
                if (!it.word) {
                    state.groupCase = it.caseNumber;
                    for (int g : groupItems) record.items[static_cast<size_t>(g)].caseNumber = it.caseNumber;
                } else {
                    it.caseNumber = static_cast<int16_t>(state.groupCase);
                }
                groupItems.push_back(item);
            }
            // A field of marks only gives no item to link, but a group it opened stays open for
            // the next field. It may not close one, so "(a ^)" fails.
            DictEntryLinkRow(record.items, translation.items, 9999, item);
        } else if (closes) {
            Fail(kEntryErrSyntax);
        }
        if (closes) {
            state.groupMarker = 0;
            state.groupCase = 0;
        }
    }
    // Marks at the end of the line have no item left to belong to.
    if (marks.at || marks.mark) Fail(kEntryErrSyntax);
    state.groupMarker = 0;
    state.groupCase = 0;
    return kLineTranslation;
}

}  // namespace

int DictEntryParseLine(DictEntryRecord& record, const char* line, int16_t pos) {
    SetDictEntryError(kEntryErrNone);
    // Drops the rows left pending by the previous line, so the caller must have taken them over
    // before it parses the next one.
    DictEntryForgetPending(record);
    if (!line) return kLineFailed;
    // At most 1999 bytes are read; the rest of a longer line is ignored.
    std::string_view raw(line, strnlen(line, kLineBuffer - 1));
    const std::string text = detail::NormalizeEntryLine(raw);
    if (text.empty()) return kLineFailed;
    const char kind = text[0];
    // The fields are views into `text`, which must stay alive and unchanged until the line is
    // parsed.
    const std::vector<std::string_view> fields = detail::SplitEntryFields(std::string_view(text).substr(1));
    // A null or empty line, or a '*' or '=' with nothing behind it, fails with the error number
    // still at none.
    if (fields.empty() && kind != '+') return kLineFailed;
    try {
        switch (kind) {
            // Only the first field of a headword line is parsed.
            case '*': return ParseHeadwordLine(record, fields.front());
            case '+': return ParsePatternLine(record, fields, pos);
            case '=': return ParseTranslationLine(record, fields);
            default: Fail(kEntryErrLineStart);
        }
    } catch (const LineError& e) {
        DictEntryForgetPending(record);
        DictEntryState::Instance().groupMarker = 0;
        SetDictEntryError(e.error);
        return kLineFailed;
    }
}

}  // namespace tq
