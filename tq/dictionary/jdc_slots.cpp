/*
 * Turns dictionary entries into binary records and back, and finds, writes and deletes those
 * records in stores opened in numbered slots. A record is a fixed head, up to three text keys cut
 * to their stems, then a stream of codes, integers and strings framed by begin and end marks.
 * Writing encodes each block of an entry and appends the results within one store update. Reading
 * walks the headword's possible stems through JdcLookupHeadword, checks each hit against the
 * ending rules, makes blocks and then decodes the bodies into them. The slots, the replace flag
 * and the lookup position live in one process-wide JdcState, so lookups that use it must not be
 * interleaved.
 */
#include "tq/dictionary/jdc_slots.h"

#include <cstring>
#include <memory>
#include <vector>

#include "tq/core/sjis_chars.h"
#include "tq/dictionary/attribute_vocabulary.h"

namespace tq {

namespace {

using namespace attr;

// Size of the fixed part of a record. The first key starts here, so a key offset below this value
// means there is no such key.
constexpr size_t kHead = 16;

// The state sits behind a pointer so that JdcState::Reset can drop it and the next Instance call
// can build a new one.
std::unique_ptr<JdcState>& StateSlot() {
    static std::unique_ptr<JdcState> state;
    return state;
}

// The range is checked first because it guards the array index. Asking about a slot in range
// creates the state when there is none yet.
bool ValidSlot(int slot) {
    return slot >= 0 && slot < kJdcSlotCount && JdcState::Instance().slots[static_cast<size_t>(slot)] != nullptr;
}

// Zero and kOO count as the same conjugation type. Comparisons have to pass both sides through
// here, or an entry that leaves the type at zero would miss its own stored record.
int16_t NormalConj(int16_t conj) {
    return conj == 0 ? kOO : conj;
}

// The word without its last n double-byte characters; false when the word does not end
// in n of them.
bool CutTrailingChars(const std::string& word, int n, std::string& stem) {
    // Start offset of each character. A lead byte that is the last byte of the word counts as one
    // single-byte character.
    std::vector<size_t> starts;
    for (size_t i = 0; i < word.size();) {
        starts.push_back(i);
        i += (IsSjisLeadByte(static_cast<unsigned char>(word[i])) && i + 1 < word.size()) ? 2 : 1;
    }
    if (n == 0) {
        stem = word;
        return true;
    }
    // Counting characters is not enough, since the tail must also be exactly 2 * n bytes. For a
    // double, a single and a double-byte character (5 bytes) and n = 2, the starts are 0, 2 and 3,
    // the cut is 2 and the tail is 3 bytes instead of 4, so the word is refused.
    if (starts.size() < static_cast<size_t>(n)) return false;
    const size_t cut = starts[starts.size() - static_cast<size_t>(n)];
    if (word.size() - cut != static_cast<size_t>(2 * n)) return false;
    stem = word.substr(0, cut);
    return true;
}

// The group of the first ending rule for the word under a part of speech and
// conjugation type, or -1.
int RuleGroup(const std::string& word, int16_t pos, int16_t conj) {
    // The group is the number of double-byte characters that EncodeBlock cuts off the word to get
    // its key, and the lookups cut by the same number to find it again.
    EndingRuleIter iter;
    EndingRuleIterInit(iter);
    EndingRuleIterSetPos(iter, pos);
    EndingRuleIterSetClass(iter, conj);
    if (EndingRuleIterNext(word.c_str(), static_cast<int>(word.size()), iter) != 1) return -1;
    return EndingRuleIterGetGroup(iter);
}

// Tells whether a word can carry this part of speech and conjugation type. A negative group leaves
// the group open; otherwise the rule must also cut exactly that many characters.
bool RuleMatches(const char* word, int32_t length, int16_t pos, int16_t conj, int group) {
    EndingRuleIter iter;
    EndingRuleIterInit(iter);
    EndingRuleIterSetPos(iter, pos);
    EndingRuleIterSetClass(iter, conj);
    if (group >= 0) EndingRuleIterSetGroup(iter, static_cast<int16_t>(group));
    return EndingRuleIterNext(word, length, iter) == 1;
}

// Marks the stem lengths worth trying for a word. No part of speech or conjugation type is set, so
// rules of every kind count, and callers must still check each record they find with RuleMatches.
void SetGroupFlags(std::array<bool, 4>& groups, const char* word, int32_t length) {
    groups.fill(false);
    EndingRuleIter iter;
    EndingRuleIterInit(iter);
    while (EndingRuleIterNext(word, length, iter) == 1) {
        const int g = EndingRuleIterGetGroup(iter);
        if (g >= 0 && g < 4) groups[static_cast<size_t>(g)] = true;
    }
}

// ---- encoding ----

struct Encoder {
    // Writes a value stream with a sticky error: after the first failed write `out` is null and
    // later calls do nothing, so callers test `ok` once at the end.
    DictionaryStore& store;
    uint8_t* out;
    const uint8_t* end;
    bool ok = true;

    void Code(int16_t code) {
        // A zero code means an unset field and writes nothing, which lets callers pass optional
        // fields without testing them.
        if (!ok || code == 0) return;
        out = ValueCodePutCode(store, code, out, end);
        ok = out != nullptr;
    }
    void Integer(uint32_t value) {
        if (!ok) return;
        out = ValueCodePutInteger(value, out, end);
        ok = out != nullptr;
    }
    void String(const char* text) {
        if (!ok) return;
        out = ValueCodePutString(text, std::strlen(text), out, end);
        ok = out != nullptr;
    }
};

void EncodeCodeList(Encoder& e, const DictEntryRecord& r, const ListHeader& list) {
    ForEachRow(r.codes, list, [&](int cell) { e.Code(r.codes[static_cast<size_t>(cell)].value); });
}

// Only kN and kD have details in the stream; for other parts of speech nothing is written,
// whatever the area holds.
void EncodeDetail(Encoder& e, const DictEntryRecord& r, int16_t pos, const DetailArea& d) {
    if (pos == kN) {
        EncodeCodeList(e, r, d.codes);
        for (int w : {kDetailPerson, kDetailSex, kDetailNounType}) e.Code(d.words[static_cast<size_t>(w)]);
    } else if (pos == kD) {
        EncodeCodeList(e, r, d.codes);
        for (int w : {kDetailMpos, kDetailFneg, kDetailTense}) e.Code(d.words[static_cast<size_t>(w)]);
    }
}

// The code whose name is a case particle, or 0.
int16_t CaseCodeOf(const char* particle) {
    if (!particle || !*particle) return 0;
    // The last error is saved and put back, so this lookup leaves no trace in the error that
    // callers see.
    const int error = DictEntryLastError();
    int16_t code = 0;
    const int kind = DictEntryFindCode(particle, &code);
    SetDictEntryError(error);
    // A name that belongs to another kind of code gives 0 as well, and Encoder::Code then leaves
    // the particle out.
    return kind == kKindCase ? code : 0;
}

void EncodeItem(Encoder& e, const DictEntryRecord& r, const ItemRow& item) {
    e.Code(kEkakuBegin);
    e.Code(kCaseno);
    e.Integer(static_cast<uint32_t>(item.caseNumber));
    if (item.an) e.Code(kAn);
    if (item.extra > 0) e.Code(item.extra);
    if (item.word) {
        e.Code(kEword);
        e.String(DictEntryText(r, item.word));
        // The part of speech has to come before the inflected forms, because DecodeItem uses it to
        // know how many forms to take from their string.
        e.Code(item.epos);
    }
    // Row 0 stands for no detail row, and a row number past the table is ignored.
    if (item.detail > 0 && item.detail < kItemDetailRows) {
        const auto& w = r.itemDetails[static_cast<size_t>(item.detail)].words;
        int forms = 0;
        if (item.epos == kE_N) forms = 1;
        if (item.epos == kE_V) forms = 4;
        if (item.epos == kE_A || item.epos == kE_D) forms = 2;
        // The forms go out as one string with a tab before each. An empty form keeps its tab and
        // so its place: "a", "", "b", "" becomes tab a tab tab b tab. Nothing is written when the
        // first form is unset, even if later ones are set.
        if (forms && w[0]) {
            std::string text;
            for (int f = 0; f < forms; ++f) {
                text += '\t';
                text += DictEntryText(r, w[static_cast<size_t>(f)]);
            }
            e.Code(kEinfl);
            e.String(text.c_str());
        }
        if (item.epos == kE_N) {
            if (w[kDetailDe]) {
                e.Code(kDe);
                e.String(DictEntryText(r, w[kDetailDe]));
            }
            if (w[kDetailNi]) {
                e.Code(kNi);
                e.String(DictEntryText(r, w[kDetailNi]));
            }
            for (int k : {kDetailCount, kDetailNumber, kDetailIndefinite, kDetailDefinite}) e.Code(w[static_cast<size_t>(k)]);
        } else if (item.epos == kE_A || item.epos == kE_DM) {
            e.Code(w[kDetailAloc]);
            e.Code(w[kDetailUsage]);
        } else if (item.epos == kE_D) {
            e.Code(w[kDetailDloc]);
        }
    }
    EncodeCodeList(e, r, item.codes);
    e.Code(kEkakuEnd);
}

void EncodePattern(Encoder& e, const DictEntryRecord& r, const PatternRow& p) {
    e.Code(kPatternBegin);
    EncodeDetail(e, r, p.pos, p.detail);
    EncodeCodeList(e, r, p.codes);
    // The case count is left out when there are no cases, while the translation count below is
    // written even when it is 0. The decoder skips both counts and relies on the begin and end
    // marks.
    if (p.cases.count > 0) {
        e.Code(kJkakuNo);
        e.Integer(static_cast<uint32_t>(p.cases.count));
        ForEachRow(r.cases, p.cases, [&](int row) {
            const CaseSlotRow& c = r.cases[static_cast<size_t>(row)];
            e.Code(kJkakuBegin);
            e.Code(c.fillerPos);
            // The particle is stored as a code and not as text; DecodeCase turns it back into the
            // name from the code table.
            if (c.particle) e.Code(CaseCodeOf(DictEntryText(r, c.particle)));
            if (c.optional) e.Code(kNinikaku);
            if (c.fillerKind == kFillerFeatures) EncodeCodeList(e, r, c.fillerFeatures);
            e.Code(kJkakuEnd);
        });
    }
    e.Code(kYakuNo);
    e.Integer(static_cast<uint32_t>(p.translations.count));
    ForEachRow(r.translations, p.translations, [&](int row) {
        const TranslationRow& t = r.translations[static_cast<size_t>(row)];
        e.Code(kYakuBegin);
        e.Code(kEkakuNo);
        e.Integer(static_cast<uint32_t>(t.items.count));
        ForEachRow(r.items, t.items, [&](int item) { EncodeItem(e, r, r.items[static_cast<size_t>(item)]); });
        e.Code(kYakuEnd);
    });
    e.Code(kPatternEnd);
}

// One block's record into `buffer`: its length, 0 for a block without patterns, -1 when
// it cannot be encoded, kJdcNoEndingRule.
int EncodeBlock(DictionaryStore& store, const DictEntryRecord& r, const PosBlock& b, const char* headword,
                std::vector<uint8_t>& buffer) {
    // No patterns means nothing to store, and JdcWriteEntry skips such a block without treating it
    // as an error.
    if (b.patterns.count <= 0) return 0;
    // The block's own headword wins, and the caller's is used only when the block has none or an
    // empty one.
    std::string word = b.headword ? DictEntryText(r, b.headword) : "";
    if (word.empty()) word = headword ? headword : "";
    const int group = RuleGroup(word, b.pos, b.conj);
    if (group < 0) return kJdcNoEndingRule;
    buffer.assign(static_cast<size_t>(kStoreMaxRecord), 0);
    uint8_t* rec = buffer.data();
    size_t at = kHead;
    // Appends one stem with its closing zero and notes its offset in a head byte. The offset must
    // fit in that byte, hence the limit of 255. For a 6-byte word in group 1 the stem takes 4
    // bytes plus the zero: the key is at 16 and the next free byte is 21.
    auto addKey = [&](const std::string& text, int headByte) -> bool {
        std::string stem;
        if (!CutTrailingChars(text, group, stem)) return false;
        if (at > 255 || stem.size() > 254 || at + stem.size() + 1 > buffer.size()) return false;
        rec[headByte] = static_cast<uint8_t>(at);
        std::memcpy(rec + at, stem.c_str(), stem.size() + 1);
        at += stem.size() + 1;
        return true;
    };
    // All three keys are cut by the headword's group, because JdcReadEntry restores the reading
    // and the variant with the headword's ending. A reading that does not end in that many
    // double-byte characters refuses the whole block.
    if (!addKey(word, 8)) return kJdcNoEndingRule;
    if (b.reading && !addKey(DictEntryText(r, b.reading), 9)) return kJdcNoEndingRule;
    if (b.variant && !addKey(DictEntryText(r, b.variant), 10)) return kJdcNoEndingRule;
    // Byte 4 holds the offset where the value stream starts, so the keys together must end within
    // reach of one byte.
    if (at > 255) return -1;
    rec[4] = static_cast<uint8_t>(at);
    const uint8_t* end = rec + buffer.size();
    uint8_t scratch[8];
    // Part of speech and conjugation type must fit a byte each.
    const uint8_t* posEnd = ValueCodePutCode(store, b.pos, scratch, scratch + sizeof scratch);
    if (!posEnd) return -1;
    // The head holds the store's local numbers, which JdcRecordPos and JdcRecordConj translate
    // back. A part of speech without a local number is refused, while a conjugation type of 0 is
    // allowed and means none.
    const int16_t posLocal = store.globalToLocal[static_cast<size_t>(b.pos > 0 && b.pos < kLocalCodeCount ? b.pos : 0)];
    int16_t conjLocal = 0;
    if (b.conj) {
        if (!ValueCodePutCode(store, b.conj, scratch, scratch + sizeof scratch)) return -1;
        conjLocal = store.globalToLocal[static_cast<size_t>(b.conj > 0 && b.conj < kLocalCodeCount ? b.conj : 0)];
    }
    if (posLocal <= 0 || posLocal > 255 || conjLocal < 0 || conjLocal > 255) return -1;
    rec[5] = static_cast<uint8_t>(posLocal);
    rec[6] = static_cast<uint8_t>(conjLocal);
    // The stream follows the last key directly and may run to the end of the buffer; a record that
    // does not fit clears `ok` and ends in -1.
    Encoder e{store, rec + at, end};
    EncodeDetail(e, r, b.pos, b.detail);
    e.Code(kPatternNo);
    e.Integer(static_cast<uint32_t>(b.patterns.count));
    ForEachRow(r.patterns, b.patterns, [&](int row) { EncodePattern(e, r, r.patterns[static_cast<size_t>(row)]); });
    if (!e.ok) return -1;
    return static_cast<int>(e.out - rec);
}

// ---- decoding ----

struct Decoder {
    // The read position is kept in the cursor and not here, so a nested decoder on the same cursor
    // continues where the outer one stopped, and the outer one goes on after it.
    Decoder(StoreCursor* c, DictEntryRecord& e) : cursor(c), entry(e) {}
    StoreCursor* cursor;
    DictEntryRecord& entry;
    uint32_t value = 0;
    char text[2048] = {};

    // Each read may replace `value` and `text`, so a code must be copied before the value that
    // belongs to it is read.
    int Next() { return ValueCodeDecode(cursor, value, text); }
    int NextLong() { return ValueCodeDecodeLong(cursor, value, text); }
    void Skip() { Next(); }
    int16_t Code() const { return static_cast<int16_t>(value); }
};

void AddCodeTo(DictEntryRecord& entry, ListHeader& list, int16_t code) {
    DictEntryAddCode(entry, list, 99, code);
}

// Stores a single detail code of a block or pattern by its kind.
bool StoreDetailCode(DictEntryRecord& entry, DetailArea& d, int kind, int16_t code) {
    switch (kind) {
        case kKindFeat: AddCodeTo(entry, d.codes, code); return true;
        case kKindPerson: d.words[kDetailPerson] = code; return true;
        case kKindSex: d.words[kDetailSex] = code; return true;
        case kKindNounType: d.words[kDetailNounType] = code; return true;
        case kKindMpos: d.words[kDetailMpos] = code; return true;
        case kKindFneg: d.words[kDetailFneg] = code; return true;
        case kKindTense: d.words[kDetailTense] = code; return true;
        // Other kinds are dropped without notice, as both callers ignore the result.
        default: return false;
    }
}

int16_t AddText(DictEntryRecord& entry, const char* text) {
    return static_cast<int16_t>(DictEntryAddText(entry, text));
}

// Decodes an item up to its ekaku_end into `item` (row 0: read and drop).
void DecodeItem(Decoder& d, int itemRow) {
    // Without a row the item is still read to its end mark, since otherwise the caller would take
    // the item's inner codes for its own. The values then go into scratch rows and no text is
    // added to the entry.
    DictEntryRecord& r = d.entry;
    ItemRow scratch;
    ItemRow& item = itemRow ? r.items[static_cast<size_t>(itemRow)] : scratch;
    ItemDetailRow scratchDetail;
    // The detail row is allocated when the first code needs it and reused by later ones through
    // item.detail. If the table is full the details are lost in the scratch row, but decoding goes
    // on.
    auto detail = [&]() -> ItemDetailRow& {
        if (!itemRow) return scratchDetail;
        if (item.detail == 0) {
            const int row = DictEntryAllocRow(r.itemDetails);
            if (!row) return scratchDetail;
            item.detail = static_cast<int16_t>(row);
        }
        return r.itemDetails[static_cast<size_t>(item.detail)];
    };
    auto text = [&](const char* t) -> int16_t { return itemRow ? AddText(r, t) : 0; };
    for (int k = d.Next(); k != kValueEnd; k = d.Next()) {
        if (k != kValueCode) continue;
        const int16_t code = d.Code();
        if (code == kEkakuEnd) return;
        const int kind = AttrKindOf(code);
        switch (kind) {
            case kKindCaseno:
                if (d.Next() == kValueInteger) item.caseNumber = static_cast<int16_t>(d.value);
                break;
            case kKindEword:
                if (d.Next() == kValueString) item.word = text(d.text);
                break;
            case kKindEpos: item.epos = code; break;
            case kKindEisinflex: item.atFlag = 1; break;
            case kKindAn: item.an = code; break;
            case kKindGinfo:
                if (itemRow) AddCodeTo(r, item.codes, code);
                break;
            case kKindDe:
            case kKindNi: {
                ItemDetailRow& row = detail();
                if (d.Next() == kValueString) row.words[kind == kKindDe ? kDetailDe : kDetailNi] = text(d.text);
                break;
            }
            case kKindEinfl: {
                ItemDetailRow& row = detail();
                if (d.NextLong() != kValueString) break;
                // The number of forms depends on the part of speech read earlier in this item. If
                // none has been read, the count stays 0 and the string is dropped.
                int forms = 0;
                if (item.epos == kE_N) forms = 1;
                if (item.epos == kE_V) forms = 4;
                if (item.epos == kE_A || item.epos == kE_D) forms = 2;
                const char* p = d.text;
                // Two layouts are accepted: a leading tab means tab-separated forms, which may
                // then contain commas, and otherwise commas separate them. With two forms, "x,y"
                // and tab x tab y both give x and y.
                char separator = ',';
                if (*p == '\t') {
                    separator = '\t';
                    ++p;
                }
                for (int f = 0; f < forms; ++f) {
                    const char* stop = std::strchr(p, separator);
                    const std::string part = stop ? std::string(p, stop) : std::string(p);
                    row.words[static_cast<size_t>(f)] = part.empty() ? 0 : text(part.c_str());
                    // A string with fewer parts than forms ends here and leaves the remaining
                    // words as they were.
                    if (!stop) break;
                    p = stop + 1;
                }
                break;
            }
            case kKindCount:
            // Count and usage codes share one word, as do the aloc and dloc codes below, so the
            // last one met wins.
            case kKindUsage: detail().words[kDetailCount] = code; break;
            case kKindNumber: detail().words[kDetailNumber] = code; break;
            case kKindIndefinite: detail().words[kDetailIndefinite] = code; break;
            case kKindDefinite: detail().words[kDetailDefinite] = code; break;
            case kKindAloc:
            case kKindDloc: detail().words[kDetailAloc] = code; break;
            default: break;
        }
    }
}

void DecodeTranslation(Decoder& d, int translationRow) {
    DictEntryRecord& r = d.entry;
    for (int k = d.Next(); k != kValueEnd; k = d.Next()) {
        if (k != kValueCode) continue;
        const int16_t code = d.Code();
        if (code == kYakuEnd) return;
        if (code == kEkakuNo) {
            d.Skip();
        } else if (code == kEkakuBegin) {
            // When the item table is full the row is 0 and DecodeItem only moves the cursor past
            // the item. The row is linked after it has been filled.
            const int row = translationRow ? DictEntryAllocRow(r.items) : 0;
            DecodeItem(d, row);
            if (row) DictEntryLinkRow(r.items, r.translations[static_cast<size_t>(translationRow)].items, 9999, row);
        }
    }
}

void DecodeCase(Decoder& d, int caseRow) {
    DictEntryRecord& r = d.entry;
    CaseSlotRow scratch;
    CaseSlotRow& slot = caseRow ? r.cases[static_cast<size_t>(caseRow)] : scratch;
    for (int k = d.Next(); k != kValueEnd; k = d.Next()) {
        if (k != kValueCode) continue;
        const int16_t code = d.Code();
        if (code == kJkakuEnd) return;
        const int kind = AttrKindOf(code);
        if (kind == kKindPos) {
            slot.fillerPos = code;
        } else if (kind == kKindNinikaku) {
            if (code == kNinikaku) slot.optional = 1;
        } else if (kind == kKindRinfo) {
            if (caseRow) AddCodeTo(r, slot.codes, code);
        } else if (kind == kKindFeat) {
            // The kind of filler follows from the presence of features, since the stream has no
            // code of its own for it.
            slot.fillerKind = kFillerFeatures;
            if (caseRow) AddCodeTo(r, slot.fillerFeatures, code);
        } else if (kind == kKindCase) {
            const AttrCodeRow* row = AttrCodeEntry(code);
            // Only the first case code names the particle. The name from the code table is added
            // as text, which reverses CaseCodeOf.
            if (caseRow && !slot.particle && row) slot.particle = AddText(r, row->jpName.c_str());
        }
    }
}

}  // namespace

JdcState& JdcState::Instance() {
    auto& state = StateSlot();
    if (!state) state = std::make_unique<JdcState>();
    return *state;
}

void JdcState::Reset() {
    auto& state = StateSlot();
    if (!state) return;
    // The slots are closed while the state still exists, because JdcSlotClose reaches the stores
    // through it.
    for (int s = 0; s < kJdcSlotCount; ++s) JdcSlotClose(s);
    state.reset();
}

// The slot is found but not reserved; it counts as taken only once JdcSlotOpen has stored its
// pointer. The result is -1 when all slots are in use.
int JdcFindFreeSlot() {
    const auto& st = JdcState::Instance();
    for (int s = 0; s < kJdcSlotCount; ++s)
        if (!st.slots[static_cast<size_t>(s)]) return s;
    return -1;
}

int JdcSlotOpen(const char* basePath, const char* modeLetters, int32_t mode, bool writeThrough) {
    const int slot = JdcFindFreeSlot();
    if (slot < 0) return -1;
    auto& st = JdcState::Instance();
    DictionaryStore& store = st.contexts[static_cast<size_t>(slot)];
    // A failed open leaves the slot free and always returns a negative number, so a result of 0 or
    // more is a slot.
    if (!DictionaryStoreOpen(store, basePath, modeLetters, slot, mode, writeThrough))
        return store.openError < 0 ? store.openError : -1;
    st.slots[static_cast<size_t>(slot)] = &store;
    return slot;
}

int JdcOpen(const char* basePath, const char* modeLetters, char kindLetter) {
    // The letter 's' selects store mode 0, 'o' selects 2, and any other letter selects 1.
    const int32_t mode = kindLetter == 's' ? 0 : kindLetter == 'o' ? 2 : 1;
    return JdcSlotOpen(basePath, modeLetters, mode, false);
}

int JdcSlotClose(int slot) {
    // Closing an empty slot or a number out of range does nothing and returns 0, so Reset can call
    // this for every slot.
    if (!ValidSlot(slot)) return 0;
    auto& st = JdcState::Instance();
    DictionaryStore* store = st.slots[static_cast<size_t>(slot)];
    // Both pointers to the store are cleared before it is closed, so neither is left behind and
    // the slot is free again even if closing reports an error.
    if (st.encoder == store) st.encoder = nullptr;
    st.slots[static_cast<size_t>(slot)] = nullptr;
    return DictionaryStoreClose(*store);
}

int JdcClose(int slot) {
    return JdcSlotClose(slot);
}

DictionaryStore* JdcSlotStore(int slot) {
    return ValidSlot(slot) ? JdcState::Instance().slots[static_cast<size_t>(slot)] : nullptr;
}

// Decides whether JdcWriteEntry deletes the stored records of a block before adding the new one.
// The previous setting is returned so that a caller can restore it.
int JdcSetReplace(int flag) {
    auto& st = JdcState::Instance();
    const int previous = st.replace ? 1 : 0;
    st.replace = flag != 0;
    return previous;
}

int16_t JdcRecordPos(const StoreCursor* cursor) {
    return cursor && cursor->record ? ValueCodeGlobal(cursor, cursor->record[5]) : 0;
}

// A zero type is reported as kOO, so callers have to pass their own type through NormalConj before
// comparing.
int16_t JdcRecordConj(const StoreCursor* cursor) {
    if (!cursor || !cursor->record) return 0;
    return NormalConj(ValueCodeGlobal(cursor, cursor->record[6]));
}

// Returns 1 when the entry is stored, kJdcNoEndingRule or -1 otherwise. An entry whose blocks all
// lack patterns also returns 1 with nothing written.
int JdcWriteEntry(int slot, const char* headword, const DictEntryRecord& entry) {
    if (!ValidSlot(slot)) return -1;
    auto& st = JdcState::Instance();
    DictionaryStore& store = *st.slots[static_cast<size_t>(slot)];
    st.encoder = &store;
    // Every record is encoded before anything changes, so a block that cannot be
    // stored leaves the dictionary as it was.
    std::vector<std::vector<uint8_t>> records;
    std::vector<const PosBlock*> blocks;
    // The update is opened before encoding, because ValueCodePutCode is handed the store as well,
    // and it is closed in one place below with the outcome.
    if (DictionaryStoreBeginUpdate(store) != 0) return -1;
    int result = 1;
    for (int b = 0; b < entry.blockCount && b < kEntryBlocks; ++b) {
        std::vector<uint8_t> buffer;
        const PosBlock& block = entry.blocks[static_cast<size_t>(b)];
        const int length = EncodeBlock(store, entry, block, headword, buffer);
        if (length < 0) {
            result = length;
            break;
        }
        // A block skipped here is not put on the delete list either, so with the replace flag set
        // its stored records stay.
        if (length == 0) continue;
        buffer.resize(static_cast<size_t>(length));
        records.push_back(std::move(buffer));
        blocks.push_back(&block);
    }
    // All deletions come before the first append. If they alternated, two blocks with the same
    // word, part of speech and conjugation type would conflict: deleting for the second would
    // remove the record just added for the first.
    if (result == 1 && st.replace) {
        for (const PosBlock* block : blocks) {
            std::string word = block->headword ? DictEntryText(entry, block->headword) : "";
            if (word.empty()) word = headword ? headword : "";
            if (JdcDeleteHeadword(slot, word.c_str(), block->pos, block->conj) < 0) result = -1;
        }
    }
    for (size_t i = 0; result == 1 && i < records.size(); ++i) {
        if (DictionaryStoreAppend(store, records[i].data(), static_cast<int32_t>(records[i].size())) != 0) result = -1;
    }
    // The update is closed on failure too, with a false flag. An earlier error code is kept, and a
    // failed close only replaces a success.
    if (DictionaryStoreEndUpdate(store, result == 1) != 0 && result == 1) result = -1;
    return result;
}

// Takes a record that is already encoded and does not use the headword. Unlike JdcWriteEntry it
// opens no update and ignores the replace flag.
int JdcAppendRecord(int slot, const char* /*headword*/, uint8_t* record, int32_t length) {
    if (!ValidSlot(slot)) return -1;
    return DictionaryStoreAppend(*JdcState::Instance().slots[static_cast<size_t>(slot)], record, length);
}

// Returns one matching record per call and null at the end. Start with `counter` at 0, pass it
// back unchanged, and release each cursor. Slot -1 searches every slot. The position is kept in
// JdcState, so starting a second lookup before the first has ended destroys the first one's place.
StoreCursor* JdcLookupHeadword(int slotOrAll, const char* headword, int32_t length, int32_t& counter) {
    auto& st = JdcState::Instance();
    if (!headword || length < 0) return nullptr;
    if (counter == 0) {
        if (slotOrAll == -1) {
            st.slot = 0;
            st.slotEnd = kJdcSlotCount - 1;
        } else {
            if (slotOrAll < 0 || slotOrAll >= kJdcSlotCount) return nullptr;
            st.slot = st.slotEnd = slotOrAll;
        }
        SetGroupFlags(st.groups, headword, length);
        st.group = 0;
    }
    // The resets in the loop headers apply only when moving on to the next slot or group. A return
    // from inside leaves slot, group and counter alone, so the next call resumes at the same
    // point.
    for (; st.slot <= st.slotEnd; ++st.slot, st.group = 0, counter = 0) {
        DictionaryStore* store = st.slots[static_cast<size_t>(st.slot)];
        if (!store) continue;
        for (; st.group < 4; ++st.group, counter = 0) {
            if (!st.groups[static_cast<size_t>(st.group)]) continue;
            // Each group cuts two bytes per character: a 6-byte word is searched as 6, 4, 2 and 0
            // bytes for groups 0 to 3, as far as its endings allow them.
            const int32_t stemLength = length - 2 * st.group;
            if (stemLength < 0) continue;
            while (StoreCursor* cursor = DictionaryStoreFind(*store, headword, stemLength, counter)) {
                // Different words can share a stem, so a hit counts only if its part of speech and
                // conjugation type have a rule that cuts this word in this group. Other hits are
                // released and the search goes on.
                if (RuleMatches(headword, length, JdcRecordPos(cursor), JdcRecordConj(cursor), st.group)) return cursor;
                DictionaryStoreReleaseRecord(cursor);
            }
        }
    }
    counter = 0;
    return nullptr;
}

// Reads up to the pattern's end mark. With row 0 the content is read and dropped, which keeps the
// cursor in step when the pattern table is full.
void JdcDecodePattern(StoreCursor* cursor, DictEntryRecord& entry, int patternRow) {
    Decoder d{cursor, entry};
    DictEntryRecord& r = entry;
    PatternRow scratch;
    PatternRow& p = patternRow ? r.patterns[static_cast<size_t>(patternRow)] : scratch;
    int caseNumber = 0;
    for (int k = d.Next(); k != kValueEnd; k = d.Next()) {
        if (k != kValueCode) continue;
        const int16_t code = d.Code();
        if (code == kPatternEnd) return;
        if (code == kJkakuNo || code == kYakuNo) {
            d.Skip();
        } else if (code == kJkakuBegin) {
            const int row = patternRow ? DictEntryAllocRow(r.cases) : 0;
            // Case numbers are not in the stream; they are counted from 1 in stored order.
            if (row) r.cases[static_cast<size_t>(row)].caseNumber = static_cast<int16_t>(++caseNumber);
            DecodeCase(d, row);
            if (row) DictEntryLinkRow(r.cases, p.cases, 9999, row);
        } else if (code == kYakuBegin) {
            const int row = patternRow ? DictEntryAllocRow(r.translations) : 0;
            DecodeTranslation(d, row);
            if (row) DictEntryLinkRow(r.translations, p.translations, 9999, row);
        } else {
            const int kind = AttrKindOf(code);
            if (kind == kKindRinfo) {
                if (patternRow) AddCodeTo(r, p.codes, code);
            } else if (patternRow) {
                StoreDetailCode(r, p.detail, kind, code);
            }
        }
    }
}

void JdcDecodeBlockBody(StoreCursor* cursor, DictEntryRecord& entry, int block) {
    if (block < 0 || block >= kEntryBlocks) return;
    Decoder d{cursor, entry};
    for (int k = d.Next(); k != kValueEnd; k = d.Next()) {
        if (k != kValueCode) continue;
        const int16_t code = d.Code();
        PosBlock& b = entry.blocks[static_cast<size_t>(block)];
        if (code == kPatternNo) {
            d.Skip();
        } else if (code == kPatternBegin) {
            const int row = DictEntryAllocRow(entry.patterns);
            // The block's part of speech is copied to the pattern, because EncodePattern chooses
            // the details to write by the pattern's own field.
            if (row) entry.patterns[static_cast<size_t>(row)].pos = b.pos;
            JdcDecodePattern(cursor, entry, row);
            if (row) DictEntryLinkRow(entry.patterns, entry.blocks[static_cast<size_t>(block)].patterns, 9999, row);
        } else {
            StoreDetailCode(entry, b.detail, AttrKindOf(code), code);
        }
    }
}

// Fills only blocks that the entry already has; records for other parts of speech or conjugation
// types are passed over. The result tells whether the entry has blocks, not whether a record was
// found. A null headword changes nothing and just gives that answer.
int JdcLoadEntry(int slotOrAll, const char* headword, DictEntryRecord& entry) {
    if (!headword) return entry.blockCount > 0 ? 1 : 0;
    StorePools::Instance().ResetPools();
    const auto length = static_cast<int32_t>(std::strlen(headword));
    int32_t counter = 0;
    while (StoreCursor* cursor = JdcLookupHeadword(slotOrAll, headword, length, counter)) {
        const int16_t pos = JdcRecordPos(cursor);
        const int16_t conj = JdcRecordConj(cursor);
        if (RuleMatches(headword, length, pos, conj, -1)) {
            for (int b = 0; b < entry.blockCount && b < kEntryBlocks; ++b) {
                const PosBlock& block = entry.blocks[static_cast<size_t>(b)];
                // Several records can match the same block, and their patterns are then added one
                // after another.
                if (block.pos == pos && NormalConj(block.conj) == conj) {
                    JdcDecodeBlockBody(cursor, entry, b);
                    break;
                }
            }
        }
        DictionaryStoreReleaseRecord(cursor);
    }
    return entry.blockCount > 0 ? 1 : 0;
}

// Works in two passes: the first makes the blocks with their reading and variant, the second
// decodes the bodies through JdcLoadEntry. Returns 1 when found, 0 when not, and -1 when the entry
// cannot take the headword.
int JdcReadEntry(int slotOrAll, const char* headword, DictEntryRecord& entry) {
    if (!headword || !*headword) return 0;
    const JdcState& st = JdcState::Instance();
    if (!DictEntryStartHeadword(entry, headword)) return -1;
    StorePools::Instance().ResetPools();
    const auto length = static_cast<int32_t>(std::strlen(headword));
    int32_t counter = 0;
    // A block for every part of speech and conjugation type met, in the order met.
    while (StoreCursor* cursor = JdcLookupHeadword(slotOrAll, headword, length, counter)) {
        const int16_t pos = JdcRecordPos(cursor);
        const int16_t conj = JdcRecordConj(cursor);
        bool known = false;
        for (int b = 0; b < entry.blockCount; ++b) {
            const PosBlock& block = entry.blocks[static_cast<size_t>(b)];
            known = known || (block.pos == pos && NormalConj(block.conj) == conj);
        }
        // Once the blocks are used up, further kinds are left out, and the second pass skips their
        // records because no block matches them.
        if (!known && pos != 0 && entry.blockCount < kEntryBlocks) {
            const int b = DictEntryAddBlock(entry, pos);
            if (b >= 0) {
                PosBlock& block = entry.blocks[static_cast<size_t>(b)];
                block.conj = conj;
                // The reading and the variant are stored as stems cut like the key that
                // was found: the same characters end them.
                const size_t length = static_cast<size_t>(cursor->length);
                const uint8_t* r = cursor->record;
                const std::string word = headword;
                // The lookup leaves the group of the current hit in the shared state. For a 6-byte
                // headword found in group 1 the ending is its last 2 bytes, so a 4-byte reading
                // stem becomes a 6-byte reading.
                const size_t cut = 2 * static_cast<size_t>(std::max(st.group, 0));
                const std::string ending = word.size() >= cut ? word.substr(word.size() - cut) : "";
                auto text = [&](size_t at) -> int16_t {
                    // An offset of 0 marks a key that is not there. The upper check and strnlen
                    // keep the read inside the record even if the closing zero is absent.
                    if (at < kHead || at >= length) return 0;
                    const std::string key(reinterpret_cast<const char*>(r + at),
                                          strnlen(reinterpret_cast<const char*>(r + at), length - at));
                    return static_cast<int16_t>(DictEntryAddText(entry, (key + ending).c_str()));
                };
                block.reading = text(r[9]);
                block.variant = text(r[10]);
            }
        }
        DictionaryStoreReleaseRecord(cursor);
    }
    if (entry.blockCount == 0) return 0;
    // This starts a new lookup on the shared position, which is possible only because the loop
    // above has run to its end.
    return JdcLoadEntry(slotOrAll, headword, entry);
}

// Returns the number of records deleted, 0 when there was nothing to delete, or -1 on failure. It
// searches the store directly with its own group flags and so leaves the position of
// JdcLookupHeadword alone.
int JdcDeleteHeadword(int slot, const char* headword, int16_t partOfSpeech, int16_t conjugationType) {
    if (!ValidSlot(slot) || !headword) return 0;
    auto& st = JdcState::Instance();
    DictionaryStore& store = *st.slots[static_cast<size_t>(slot)];
    const auto length = static_cast<int32_t>(std::strlen(headword));
    std::array<bool, 4> groups{};
    SetGroupFlags(groups, headword, length);
    // Found first and deleted after: deleting restarts the index's probe sequence.
    std::vector<int32_t> offsets;
    for (int k = 0; k < 4; ++k) {
        if (!groups[static_cast<size_t>(k)] || length - 2 * k < 0) continue;
        int32_t counter = 0;
        while (StoreCursor* cursor = DictionaryStoreFind(store, headword, length - 2 * k, counter)) {
            const int16_t pos = JdcRecordPos(cursor);
            const int16_t conj = JdcRecordConj(cursor);
            if (RuleMatches(headword, length, pos, conj, k) && pos == partOfSpeech &&
                conj == NormalConj(conjugationType))
                offsets.push_back(cursor->offset);
            DictionaryStoreReleaseRecord(cursor);
        }
    }
    if (offsets.empty()) return 0;
    if (DictionaryStoreBeginUpdate(store) != 0) return -1;
    bool ok = true;
    int deleted = 0;
    for (int32_t offset : offsets) {
        StoreCursor* cursor = DictionaryStoreReadRecord(store, offset, true);
        if (!cursor) continue;  // found twice (under two stems): already gone
        // The deletion stands before `ok` in the expression, so the remaining records are still
        // tried after one has failed.
        ok = DictionaryStoreDelete(store, cursor) == 0 && ok;
        DictionaryStoreReleaseRecord(cursor);
        ++deleted;
    }
    // The update is ended first, whatever happened, and the count is returned only if the
    // deletions and the end of the update all succeeded.
    return DictionaryStoreEndUpdate(store, ok) == 0 && ok ? deleted : -1;
}

// Refuses an empty slot and a read-only store with -1; otherwise the result is that of ending the
// update, where 0 is success.
int JdcSlotSetTitle(int slot, const char* title) {
    DictionaryStore* store = JdcSlotStore(slot);
    if (!store || store->readOnly) return -1;
    if (DictionaryStoreBeginUpdate(*store) != 0) return -1;
    StoreHeaderPutTitle(store->header, title);
    // The title is changed only in the header in memory, so the header must be marked as changed
    // before the update ends.
    store->headerDirty = true;
    return DictionaryStoreEndUpdate(*store, true);
}

// Ties JdcLoadEntry to one slot; the entry must already have its blocks, as none are added here.
int JdcStoredEntryLookup::LoadEntry(const char* headword, DictEntryRecord& entry) {
    return JdcLoadEntry(slot_, headword, entry);
}

}  // namespace tq
