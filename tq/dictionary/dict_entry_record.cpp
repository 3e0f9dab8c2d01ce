/*
 * Builds, edits and frees the parts of one dictionary entry inside fixed tables, where lists are
 * chains of row numbers and 0 means no row. A row is taken from its table's free list, filled,
 * then linked under its owner; deletion unlinks it first and then walks down through what it owns.
 * Patterns and translations arrive through the record's pending fields, and the add functions move
 * them into a block only after their checks pass. The replace functions add the new row behind the
 * old one and then delete the old, so a refusal keeps the existing data. Failures come back as 0
 * or -1.
 */
#include "tq/dictionary/dict_entry_record.h"

#include <cstring>
#include <new>
#include <string>

#include "tq/core/sjis_text.h"
#include "tq/dictionary/attribute_vocabulary.h"
#include "tq/dictionary/dict_entry_state.h"
#include "tq/dictionary/ending_rules.h"

namespace tq {

namespace {

// Chains all rows into the free list that row 0 heads. Links are stored negated, which tells a
// free row from one in a list. With N = 5, rows 0 to 3 get -1, -2, -3 and -4, and row 4 gets 0 as
// the end mark.
template <class Row, size_t N>
void ThreadFreeList(std::array<Row, N>& table) {
    for (size_t i = 0; i + 1 < N; ++i) table[i].Link() = static_cast<int16_t>(-(static_cast<int>(i) + 1));
    table[N - 1].Link() = 0;
}

const std::string& ParticleGa() {
    static const std::string ga = SjisText("が").str();
    return ga;
}

const std::string& WordBe() {
    static const std::string be = "be";
    return be;
}

// Both upper limits are tested, so a block that passes is within the count and can also index the
// blocks array.
bool BlockInUse(const DictEntryRecord& record, int block) {
    return block >= 0 && block < record.blockCount && block < kEntryBlocks;
}

// Unlinks the row at a position of a list; its row number, or 0 when there is none.
template <class Row, size_t N>
int UnlinkRow(std::array<Row, N>& table, ListHeader& list, int position) {
    // The row is only taken out of the chain here. It still owns its texts and codes, and the
    // caller has to free it or it is lost to the table.
    const int row = DictEntryNthRow(table, list.head, position);
    if (row <= 0) return 0;
    if (position == 0) {
        list.head = table[static_cast<size_t>(row)].Link();
    } else {
        // The predecessor takes over the removed row's link, so the rest of the chain stays
        // attached. For rows 4, 7, 9 and position 1, row 4 is made to point at 9 and 7 is
        // returned.
        const int before = DictEntryNthRow(table, list.head, position - 1);
        table[static_cast<size_t>(before)].Link() = table[static_cast<size_t>(row)].Link();
    }
    --list.count;
    // An emptied list goes back to the default header, so no stale head row is left behind with a
    // count of zero.
    if (list.count <= 0) list = ListHeader();
    return row;
}

// Turns a row number back into its zero-based place in the list, or -1 when the row is not linked
// there. The undo step of DictEntryAddTranslation needs this because UnlinkRow works by position.
template <class Row, size_t N>
int PositionOf(const std::array<Row, N>& table, const ListHeader& list, int row) {
    int n = 0, found = -1;
    ForEachRow(table, list, [&](int r) {
        if (r == row && found < 0) found = n;
        ++n;
    });
    return found;
}

// Appends a case slot numbered 1 first in the pattern's case list, with the particle
// "が" when asked. 1, or 0 with the error set.
int AddDefaultCase(DictEntryRecord& record, PatternRow& pattern, bool withGa) {
    const int slot = DictEntryAllocRow(record.cases);
    if (!slot) return 0;
    CaseSlotRow& c = record.cases[static_cast<size_t>(slot)];
    c.caseNumber = 1;
    if (withGa) {
        c.particle = static_cast<int16_t>(DictEntryAddText(record, ParticleGa().c_str()));
        if (!c.particle) {
            // The slot is not linked yet, so no later walk would find it; it has to be returned
            // here.
            DictEntryFreeRow(record.cases, slot);
            return 0;
        }
    }
    DictEntryLinkRow(record.cases, pattern.cases, -1, slot);
    return 1;
}

// The case every predicate and particle pattern has: particle patterns take at most one
// case; verbs, adjectives and particle patterns without a case get case 1 (with "が" for
// the predicates). 1, or 0 with the error set.
int ApplyDefaultCase(DictEntryRecord& record, PatternRow& pattern) {
    const int16_t pos = pattern.pos;
    const bool particle = pos == attr::kJSKAK || pos == attr::kJSTAI;
    if (particle && pattern.cases.count > 1) {
        SetDictEntryError(kEntryErrSyntax);
        return 0;
    }
    const bool predicate = pos == attr::kV || pos == attr::kA || pos == attr::kAD;
    // The predicate flag doubles as the request for the particle, so a verb's default case gets
    // "が" while a particle pattern's default case has none. Parts of speech outside both groups
    // pass through unchanged.
    if ((particle || predicate) && pattern.cases.count == 0) return AddDefaultCase(record, pattern, predicate);
    return 1;
}

// Picks the English part of speech given to a translation's head word when the source names none.
// Both adjective codes share kE_A, and whatever is not listed becomes kE_P.
int16_t HeadWordEpos(int16_t pos) {
    switch (pos) {
        case attr::kV: return attr::kE_V;
        case attr::kD: return attr::kE_D;
        case attr::kN: return attr::kE_N;
        case attr::kA:
        case attr::kAD: return attr::kE_A;
        default: return attr::kE_P;
    }
}

}  // namespace

// Tells the freeing walk where the texts of an item detail row stop and plain codes begin. For
// kE_N the answer is 3, so words 0 to 2 are freed as texts and the COUNT code in word 3 is left
// alone. Keep it in step with the layout described at ItemDetailRow.
int ItemDetailTextWords(int16_t epos) {
    switch (epos) {
        case attr::kE_N: return 3;
        case attr::kE_V: return 4;
        default: return 2;
    }
}

std::unique_ptr<DictEntryRecord> DictEntryCreate() {
    // Clearing runs inside the try as well, so an allocation failure while the shared empty record
    // is first built also ends as a null result.
    try {
        auto record = std::make_unique<DictEntryRecord>();
        DictEntryClear(*record);
        return record;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void DictEntryClear(DictEntryRecord& record) {
    // An empty record is the same every time: copying one is the fastest way to clear.
    static const DictEntryRecord empty = [] {
        DictEntryRecord r;
        ThreadFreeList(r.patterns);
        ThreadFreeList(r.cases);
        ThreadFreeList(r.translations);
        ThreadFreeList(r.items);
        ThreadFreeList(r.itemDetails);
        DictCodeAreaInit(r.codes);
        DictTextAreaClear(r.text);
        return r;
    }();
    record = empty;
}

void DictEntryFree(std::unique_ptr<DictEntryRecord>& record) {
    record.reset();
}

// The record is cleared before the text is read, so the argument must not point into this record's
// own text heap. All earlier ids and row numbers become meaningless.
int DictEntryStartHeadword(DictEntryRecord& record, const char* text) {
    DictEntryClear(record);
    record.headword = static_cast<int16_t>(DictEntryAddText(record, text));
    return record.headword;
}

int DictEntryAddText(DictEntryRecord& record, const char* text) {
    const int id = DictTextAreaAdd(record.text, text);
    if (!id) SetDictEntryError(kEntryErrTextFull);
    return id;
}

void DictEntryFreeText(DictEntryRecord& record, int id) {
    DictTextAreaRemove(record.text, id);
}

const char* DictEntryText(const DictEntryRecord& record, int id) {
    const char* text = DictTextAreaText(record.text, id);
    // Callers such as DictEntryAddBlock pass the result straight to strlen, so a missing text
    // becomes an empty string rather than null.
    return text ? text : "";
}

void DictCodeAreaInit(std::array<CodeCell, kCodeCells>& cells) {
    cells.fill(CodeCell());
    // Threading writes the links only, so the value of cell 0 can be set afterwards without
    // disturbing the head of the free list.
    ThreadFreeList(cells);
    cells[0].value = kCodeCells;
}

int DictCodeAreaAlloc(std::array<CodeCell, kCodeCells>& cells) {
    return DictEntryAllocRow(cells);
}

void DictCodeAreaFree(std::array<CodeCell, kCodeCells>& cells, int cell) {
    DictEntryFreeRow(cells, cell);
}

int DictCodeAreaLink(std::array<CodeCell, kCodeCells>& cells, ListHeader& list, int position, int cell) {
    return DictEntryLinkRow(cells, list, position, cell);
}

int DictCodeAreaNth(const std::array<CodeCell, kCodeCells>& cells, int head, int n) {
    return DictEntryNthRow(cells, head, n);
}

int DictEntryAddCode(DictEntryRecord& record, ListHeader& list, int position, int16_t value) {
    const int cell = DictCodeAreaAlloc(record.codes);
    if (!cell) {
        SetDictEntryError(kEntryErrCodesFull);
        return 0;
    }
    record.codes[static_cast<size_t>(cell)].value = value;
    DictCodeAreaLink(record.codes, list, position, cell);
    return 1;
}

// Positions count from 0. A stored value of 0 looks the same to the caller as a position with no
// cell.
int16_t DictEntryGetCode(const DictEntryRecord& record, const ListHeader& list, int n) {
    if (list.count <= 0 || n < 0 || n >= list.count) return 0;
    const int cell = DictCodeAreaNth(record.codes, list.head, n);
    return cell ? record.codes[static_cast<size_t>(cell)].value : 0;
}

void DictEntryFreeCodeList(DictEntryRecord& record, ListHeader& list) {
    // Freeing inside the visitor works because ForEachRow reads the next link before it calls the
    // visitor; the freed cell's link may then be overwritten. The other freeing walks depend on
    // the same order.
    ForEachRow(record.codes, list, [&](int cell) { DictCodeAreaFree(record.codes, cell); });
    list = ListHeader();
}

// The pos argument must be the one the area was filled under, because the words change meaning
// with it. Word 0 is a unit text for kN but the MPOS code for kD, and freeing that code as a text
// id could remove an unrelated text.
void DictEntryFreeDetailArea(DictEntryRecord& record, int16_t pos, DetailArea& detail) {
    if (pos == attr::kN || pos == attr::kA || pos == attr::kD) DictEntryFreeCodeList(record, detail.codes);
    if (pos == attr::kN) {
        DictEntryFreeText(record, detail.words[kDetailUnit1]);
        DictEntryFreeText(record, detail.words[kDetailUnit2]);
    }
    detail = DetailArea();
}

void DictEntryFreeCaseRow(DictEntryRecord& record, int row) {
    // Row 0 is refused along with numbers past the table, since it heads the free list and must
    // not be freed itself.
    if (row < 1 || row >= kCaseRows) return;
    CaseSlotRow& c = record.cases[static_cast<size_t>(row)];
    DictEntryFreeText(record, c.particle);
    DictEntryFreeCodeList(record, c.codes);
    // Only the filler form named by fillerKind is released; the fields of the other form are not
    // looked at.
    if (c.fillerKind == kFillerFeatures) DictEntryFreeCodeList(record, c.fillerFeatures);
    if (c.fillerKind == kFillerText) {
        for (int16_t t : c.fillerTexts) DictEntryFreeText(record, t);
    }
    DictEntryFreeRow(record.cases, row);
}

void DictEntryFreeItemRow(DictEntryRecord& record, int row) {
    if (row < 1 || row >= kItemRows) return;
    ItemRow& item = record.items[static_cast<size_t>(row)];
    DictEntryFreeText(record, item.word);
    DictEntryFreeCodeList(record, item.codes);
    if (item.detail > 0 && item.detail < kItemDetailRows) {
        ItemDetailRow& d = record.itemDetails[static_cast<size_t>(item.detail)];
        // The item's epos decides how many detail words are texts, so it has to match the detail
        // row's layout at this point.
        const int texts = ItemDetailTextWords(item.epos);
        for (int i = 0; i < texts; ++i) DictEntryFreeText(record, d.words[static_cast<size_t>(i)]);
        // The detail row goes last because its free-list link shares word 0 with the first text
        // id; freeing the row earlier would overwrite that id.
        DictEntryFreeRow(record.itemDetails, item.detail);
    }
    DictEntryFreeRow(record.items, row);
}

// Frees the row with its items but does not touch the list that holds it. The caller must have
// unlinked the row, or be discarding the whole list.
void DictEntryFreeTranslationRow(DictEntryRecord& record, int row) {
    if (row < 1 || row >= kTranslationRows) return;
    ListHeader items = record.translations[static_cast<size_t>(row)].items;
    ForEachRow(record.items, items, [&](int item) { DictEntryFreeItemRow(record, item); });
    DictEntryFreeRow(record.translations, row);
}

// Frees a pattern with its cases, codes and details. With translationsOut set, the translation
// rows stay allocated and their list header is handed over, so the caller must attach or free
// them; with null they are freed too. The row must already be out of its block's list.
void DictEntryFreePatternRow(DictEntryRecord& record, int row, ListHeader* translationsOut) {
    if (row < 1 || row >= kPatternRows) return;
    PatternRow& p = record.patterns[static_cast<size_t>(row)];
    ListHeader cases = p.cases;
    ForEachRow(record.cases, cases, [&](int c) { DictEntryFreeCaseRow(record, c); });
    ListHeader translations = p.translations;
    if (translationsOut) {
        *translationsOut = translations;
    } else {
        ForEachRow(record.translations, translations, [&](int t) { DictEntryFreeTranslationRow(record, t); });
    }
    DictEntryFreeCodeList(record, p.codes);
    DictEntryFreeDetailArea(record, p.pos, p.detail);
    DictEntryFreeRow(record.patterns, row);
}

// Pending rows belong to no list yet, so they can be freed without unlinking. Zeroing both fields
// afterwards keeps a second call from freeing the same rows again.
void DictEntryForgetPending(DictEntryRecord& record) {
    if (record.pendingPattern) DictEntryFreePatternRow(record, record.pendingPattern, nullptr);
    if (record.pendingTranslation) DictEntryFreeTranslationRow(record, record.pendingTranslation);
    record.pendingPattern = 0;
    record.pendingTranslation = 0;
}

// Opens a block using the first ending rule that matches the headword, and returns its index or
// -1. A pos of 0 leaves the iterator without a part-of-speech setting; pos and conj are then read
// back from the match. The count grows only after a match, so a failure adds no block.
int DictEntryAddBlock(DictEntryRecord& record, int16_t pos) {
    if (record.blockCount >= kEntryBlocks) {
        SetDictEntryError(kEntryErrBlocksFull);
        return -1;
    }
    const char* headword = DictEntryText(record, record.headword);
    EndingRuleIter iter;
    EndingRuleIterInit(iter);
    if (pos) EndingRuleIterSetPos(iter, pos);
    if (!EndingRuleIterNext(headword, static_cast<int>(std::strlen(headword)), iter)) {
        SetDictEntryError(kEntryErrNoReading);
        return -1;
    }
    const int index = record.blockCount;
    PosBlock& block = record.blocks[static_cast<size_t>(index)];
    block = PosBlock();
    // The block shares the record's text id instead of storing its own copy, which is why
    // DictEntryDeleteBlock does not free the headword.
    block.headword = record.headword;
    block.pos = EndingRuleIterGetPos(iter);
    block.conj = EndingRuleIterGetClass(iter);
    ++record.blockCount;
    return index;
}

// Returns the count before the call, which is the index of the block just opened. When all 7
// blocks are taken it returns 7 and changes nothing, so callers must check the result before using
// it as an index.
int DictEntryBumpBlockCount(DictEntryRecord& record) {
    const int previous = record.blockCount;
    if (previous < kEntryBlocks) ++record.blockCount;
    return previous;
}

void DictEntryDeleteBlock(DictEntryRecord& record, int block, ListHeader* patternsOut) {
    if (!BlockInUse(record, block)) return;
    PosBlock& b = record.blocks[static_cast<size_t>(block)];
    DictEntryFreeText(record, b.reading);
    DictEntryFreeText(record, b.variant);
    DictEntryFreeDetailArea(record, b.pos, b.detail);
    if (patternsOut) {
        *patternsOut = b.patterns;
    } else {
        ListHeader patterns = b.patterns;
        ForEachRow(record.patterns, patterns, [&](int p) { DictEntryFreePatternRow(record, p, nullptr); });
    }
    // Later blocks move down one place, so block numbers above the deleted one change. Deleting
    // block 1 of 3 copies block 2 into slot 1 and then resets slot 2, which leaves no second owner
    // of the same lists.
    for (int i = block; i + 1 < record.blockCount; ++i)
        record.blocks[static_cast<size_t>(i)] = record.blocks[static_cast<size_t>(i) + 1];
    --record.blockCount;
    record.blocks[static_cast<size_t>(record.blockCount)] = PosBlock();
}

int DictEntryPatternRow(const DictEntryRecord& record, int block, int position) {
    if (!BlockInUse(record, block) || position < 0) return 0;
    return DictEntryNthRow(record.patterns, record.blocks[static_cast<size_t>(block)].patterns.head, position);
}

int DictEntryTranslationRow(const DictEntryRecord& record, int block, int patternPosition, int position) {
    const int pattern = DictEntryPatternRow(record, block, patternPosition);
    if (!pattern || position < 0) return 0;
    return DictEntryNthRow(record.translations, record.patterns[static_cast<size_t>(pattern)].translations.head,
                           position);
}

int DictEntryAddPattern(DictEntryRecord& record, int block, int position) {
    const int row = record.pendingPattern;
    if (!BlockInUse(record, block) || row <= 0 || row >= kPatternRows) {
        SetDictEntryError(kEntryErrSyntax);
        return -1;
    }
    // The pending field is cleared only after this succeeds. On a refusal the row therefore stays
    // pending, and DictEntryForgetPending can still free it.
    if (!ApplyDefaultCase(record, record.patterns[static_cast<size_t>(row)])) return -1;
    record.pendingPattern = 0;
    return DictEntryLinkRow(record.patterns, record.blocks[static_cast<size_t>(block)].patterns, position, row);
}

void DictEntryDeletePattern(DictEntryRecord& record, int block, int position, ListHeader* translationsOut) {
    if (!BlockInUse(record, block) || position < 0) return;
    // Unlinking has to come first, because freeing the row gives its link field to the free list.
    // When the position holds no row, translationsOut is left untouched.
    const int row = UnlinkRow(record.patterns, record.blocks[static_cast<size_t>(block)].patterns, position);
    if (row) DictEntryFreePatternRow(record, row, translationsOut);
}

int DictEntryReplacePattern(DictEntryRecord& record, int block, int position) {
    if (!DictEntryPatternRow(record, block, position)) {
        SetDictEntryError(kEntryErrSyntax);
        return -1;
    }
    // The new pattern goes in behind the old one first, so that a refused pattern
    // leaves the entry as it was.
    const int row = record.pendingPattern;
    // Position p links behind the p-th row. Replacing position 2 puts the new pattern at 3, and
    // deleting the old one at 2 moves the new one into its place. The row number was saved
    // beforehand because a successful add zeroes pendingPattern.
    if (DictEntryAddPattern(record, block, position) < 0) return -1;
    ListHeader handed;
    DictEntryDeletePattern(record, block, position, &handed);
    PatternRow& added = record.patterns[static_cast<size_t>(row)];
    // Translations the new pattern brought along are freed before the old pattern's list takes
    // their place; otherwise their rows would stay allocated with no owner.
    ForEachRow(record.translations, added.translations,
               [&](int t) { DictEntryFreeTranslationRow(record, t); });
    added.translations = handed;
    return position;
}

// Links the pending translation under a pattern, after checking its case references and filling in
// a head-word part of speech, a subject case and "be" where they are absent. A pattern is created
// when none exists at patternPosition. On failure it returns -1 and the translation stays pending.
int DictEntryAddTranslation(DictEntryRecord& record, int block, int patternPosition, int position) {
    const int row = record.pendingTranslation;
    if (!BlockInUse(record, block) || row <= 0 || row >= kTranslationRows) {
        SetDictEntryError(kEntryErrSyntax);
        return -1;
    }
    PosBlock& b = record.blocks[static_cast<size_t>(block)];
    TranslationRow& translation = record.translations[static_cast<size_t>(row)];

    // What this call adds, so that a refused translation leaves the entry as it was.
    int createdPattern = 0;
    int createdItems[2] = {0, 0};
    int eposItem = 0;
    auto undo = [&] {
        for (int item : createdItems) {
            if (!item) continue;
            // An item may have been allocated but not linked, for example when storing the text
            // "be" fails, so its place is looked up and unlinking is skipped when there is none.
            const int at = PositionOf(record.items, translation.items, item);
            if (at >= 0) UnlinkRow(record.items, translation.items, at);
            DictEntryFreeItemRow(record, item);
        }
        if (eposItem) record.items[static_cast<size_t>(eposItem)].epos = 0;
        if (createdPattern) {
            const int at = PositionOf(record.patterns, b.patterns, createdPattern);
            if (at >= 0) DictEntryDeletePattern(record, block, at, nullptr);
        }
        return -1;
    };

    int patternRow = DictEntryNthRow(record.patterns, b.patterns.head, patternPosition);
    // A negative position asks for a new pattern outright, and one past the end of the list does
    // the same. The new pattern takes the block's part of speech and its default case.
    if (patternPosition < 0 || !patternRow) {
        patternRow = DictEntryAllocRow(record.patterns);
        if (!patternRow) {
            SetDictEntryError(kEntryErrPatternsFull);
            return -1;
        }
        record.patterns[static_cast<size_t>(patternRow)].pos = b.pos;
        if (!ApplyDefaultCase(record, record.patterns[static_cast<size_t>(patternRow)])) {
            // The new pattern is not linked or noted in createdPattern yet, so undo would miss it
            // and it is freed directly.
            DictEntryFreePatternRow(record, patternRow, nullptr);
            return -1;
        }
        DictEntryLinkRow(record.patterns, b.patterns, patternPosition, patternRow);
        createdPattern = patternRow;
    }
    PatternRow& pattern = record.patterns[static_cast<size_t>(patternRow)];
    const int caseCount = pattern.cases.count;

    // Case references against the pattern.
    std::array<bool, kCaseRows + 1> used{};
    bool anyCase = false;
    int firstCase = 0;
    bool first = true;
    bool eposGiven = false;
    int firstWord = 0, lastWord = 0;
    int failure = 0;
    ForEachRow(record.items, translation.items, [&](int r) {
        const ItemRow& item = record.items[static_cast<size_t>(r)];
        // Becomes -1 when the translation opens with a word, the case number when it opens with a
        // reference, and stays 0 when there are no items.
        if (first) firstCase = item.word ? -1 : item.caseNumber;
        first = false;
        if (item.word) {
            if (!firstWord) firstWord = r;
            lastWord = r;
            if (item.epos) eposGiven = true;
            // A word's caseNumber names its group and is no reference, so words leave before the
            // case bookkeeping.
            return;
        }
        if (item.caseNumber > caseCount) failure = kEntryErrNoSuchCase;
        if (item.caseNumber > 0 && item.caseNumber <= kCaseRows) used[static_cast<size_t>(item.caseNumber)] = true;
        anyCase = true;
    });
    if (failure) {
        SetDictEntryError(failure);
        return undo();
    }

    const int16_t pos = pattern.pos;
    if (!eposGiven && firstWord) {
        // In a verb phrase the first word is the head, otherwise the last. For "give up" under kV
        // the code goes to "give"; for "fire engine" under kN it goes to "engine". One word with a
        // part of speech of its own turns this off for the whole translation.
        eposItem = pos == attr::kV ? firstWord : lastWord;
        record.items[static_cast<size_t>(eposItem)].epos = HeadWordEpos(pos);
    }

    // Nouns and kD patterns need no subject. The others are completed when they do not open with a
    // case reference.
    if (pos != attr::kD && pos != attr::kN && firstCase <= 0) {
        auto newItem = [&](int slot) -> int {
            const int item = DictEntryAllocRow(record.items);
            if (!item) return 0;
            // Noted before linking, so undo can release the item from this moment on.
            createdItems[slot] = item;
            return item;
        };
        if (pos == attr::kV || pos == attr::kA || pos == attr::kAD) {
            const int ref = newItem(0);
            if (!ref) return undo();
            record.items[static_cast<size_t>(ref)].caseNumber = 1;
            // The subject goes to the front, so a verb translation "run" becomes case 1, "run".
            // For adjectives the returned position then places "be" behind the reference, giving
            // case 1, "be", "big".
            const int at = DictEntryLinkRow(record.items, translation.items, -1, ref);
            used[1] = true;
            if (pos != attr::kV) {
                const int be = newItem(1);
                if (!be) return undo();
                ItemRow& beItem = record.items[static_cast<size_t>(be)];
                beItem.word = static_cast<int16_t>(DictEntryAddText(record, WordBe().c_str()));
                if (!beItem.word) return undo();
                beItem.epos = attr::kE_V;
                DictEntryLinkRow(record.items, translation.items, at, be);
            }
        } else if (!anyCase) {
            const int ref = newItem(0);
            if (!ref) return undo();
            record.items[static_cast<size_t>(ref)].caseNumber = 1;
            // The position lies beyond the 500 item rows, so the reference is appended after the
            // last word.
            DictEntryLinkRow(record.items, translation.items, 9999, ref);
            used[1] = true;
        }
    }

    // Each case of the pattern must be referenced. With three cases and references to 1 and 3,
    // case 2 causes the refusal. This runs after the completion above because an inserted subject
    // counts as a use of case 1.
    for (int c = 1; c <= caseCount && c <= kCaseRows; ++c) {
        if (!used[static_cast<size_t>(c)]) {
            SetDictEntryError(kEntryErrCaseUnused);
            return undo();
        }
    }
    // From here nothing can be refused, so ownership passes from the pending field to the
    // pattern's list.
    record.pendingTranslation = 0;
    return DictEntryLinkRow(record.translations, pattern.translations, position, row);
}

void DictEntryDeleteTranslation(DictEntryRecord& record, int block, int patternPosition, int position) {
    const int pattern = DictEntryPatternRow(record, block, patternPosition);
    if (!pattern || position < 0) return;
    const int row = UnlinkRow(record.translations, record.patterns[static_cast<size_t>(pattern)].translations, position);
    if (row) DictEntryFreeTranslationRow(record, row);
}

int DictEntryReplaceTranslation(DictEntryRecord& record, int block, int patternPosition, int position) {
    // Requiring an existing translation also means its pattern exists, so the add below cannot
    // create a new pattern as a side effect.
    if (!DictEntryTranslationRow(record, block, patternPosition, position)) {
        SetDictEntryError(kEntryErrSyntax);
        return -1;
    }
    // Added behind the old translation first: a refused one leaves the entry as it was.
    if (DictEntryAddTranslation(record, block, patternPosition, position) < 0) return -1;
    DictEntryDeleteTranslation(record, block, patternPosition, position);
    return position;
}

}  // namespace tq
