/*
 * Packs and unpacks the byte records of a user dictionary: keys, which carry a string and
 * references to values, and values, which hold one entry's tables. New entries are gathered in
 * UserDicTables, where AddText hands out string offsets, and BuildValueRecord lays the tables out
 * behind a header. Reading goes through ParseValueRecord, whose bounds checks the accessors
 * further down lean on, while ValueRecordIsWhole adds stricter rules on layout and grouping. Key
 * lookup depends on UserDicKeyLength and UserDicKeyCompare agreeing with the layout MakeUserDicKey
 * writes.
 */
#include "tq/dictionary/user_dic_records.h"

#include <algorithm>
#include <cstring>

#include "tq/core/error_codes.h"
#include "tq/dictionary/rules_table.h"

namespace tq {

namespace {


int Fold(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? c + 32 : c;
}

// At the first byte '#' sorts before '"'.
int FirstRank(unsigned char c) {
    if (c == '#') return '"';
    if (c == '"') return '#';
    return c;
}

// The string of a key record, or false.
bool KeyString(const uint8_t* key, size_t length, const char*& text, size_t& textLength) {
    if (length < 4) return false;
    const auto s = static_cast<int16_t>(U16At(key));
    if (s < 4 || static_cast<size_t>(s) >= length) return false;
    text = reinterpret_cast<const char*>(key + s);
    textLength = strnlen(text, length - static_cast<size_t>(s));
    return textLength < length - static_cast<size_t>(s);
}

// Two passes: the first compares folded bytes and then lengths, the second settles strings that
// differ in case alone. So "ab" sorts before "AC" (98 - 99), and "Ab" before "ab" (65 - 97). Only
// identical strings give 0, which keeps "Polish" and "polish" apart as two keys.
int CompareStrings(const char* a, size_t an, const char* b, size_t bn) {
    const size_t n = std::min(an, bn);
    for (size_t i = 0; i < n; ++i) {
        int fa = Fold(static_cast<unsigned char>(a[i])), fb = Fold(static_cast<unsigned char>(b[i]));
        if (i == 0) {
            fa = FirstRank(static_cast<unsigned char>(fa));
            fb = FirstRank(static_cast<unsigned char>(fb));
        }
        if (fa != fb) return fa - fb;
    }
    if (an != bn) return an < bn ? -1 : 1;
    for (size_t i = 0; i < n; ++i) {
        if (a[i] == b[i]) continue;
        const auto ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[i]);
        return i == 0 ? FirstRank(ca) - FirstRank(cb) : ca - cb;
    }
    return 0;
}

}  // namespace

// ---- key records ----

std::vector<uint8_t> MakeUserDicKey(const std::vector<UserDicKeyItem>& items, const std::string& text) {
    const size_t n = items.size();
    const size_t s = 4 + 8 * n;
    // Rounding the length down and adding 4 leaves one to four zero bytes after the text, so it is
    // always terminated. One item and a 5-byte text give 12 + 4 + 4 = 20 bytes, the figure
    // UserDicKeyLength must arrive at again.
    std::vector<uint8_t> key(s + (text.size() & ~size_t{3}) + 4, 0);
    PutU16At(&key[0], static_cast<uint32_t>(s));
    PutU16At(&key[2], static_cast<uint32_t>(n));
    for (size_t i = 0; i < n; ++i) {
        uint8_t* p = &key[4 + 8 * i];
        PutU16At(p, items[i].code);
        PutU16At(p + 2, items[i].subCode);
        PutU32At(p + 4, static_cast<uint32_t>(items[i].reference));
    }
    std::memcpy(&key[s], text.data(), text.size());
    return key;
}

int32_t UserDicKeyLength(const uint8_t* key, size_t available) {
    if (!key || available < 8) return 0;
    const auto s = static_cast<int16_t>(U16At(key));
    const auto n = static_cast<int16_t>(U16At(key + 2));
    // Offset and item count must agree: 3 items need an offset of 28. The limit admits 415 items
    // (offset 3324); one more would give 3332.
    if (s < 4 || s > kMaxKeyStringOffset || n < 0 || s != 4 + 8 * n) return 0;
    const char* text = nullptr;
    size_t length = 0;
    if (!KeyString(key, available, text, length)) return 0;
    const size_t total = 8 + 8 * static_cast<size_t>(n) + (length & ~size_t{3});
    return total <= available ? static_cast<int32_t>(total) : 0;
}

bool ParseUserDicKey(const uint8_t* key, size_t available, std::vector<UserDicKeyItem>& items, std::string& text) {
    items.clear();
    text.clear();
    const int32_t length = UserDicKeyLength(key, available);
    if (length <= 0) return false;
    const auto n = static_cast<int16_t>(U16At(key + 2));
    for (int i = 0; i < n; ++i) {
        const uint8_t* p = key + 4 + 8 * i;
        items.push_back({U16At(p), U16At(p + 2), static_cast<int32_t>(U32At(p + 4))});
    }
    const char* s = nullptr;
    size_t sl = 0;
    // The result needs no test: UserDicKeyLength has found the NUL, and the padded length it
    // returned covers it.
    KeyString(key, static_cast<size_t>(length), s, sl);
    text.assign(s, sl);
    return true;
}

// The items play no part, so a search key made without items finds the stored key of the same
// string. A key without a readable string sorts after those that have one, and two such keys
// compare equal.
int UserDicKeyCompare(const uint8_t* searched, size_t searchedLength, const uint8_t* stored, size_t storedLength) {
    const char *a = nullptr, *b = nullptr;
    size_t an = 0, bn = 0;
    const bool okA = KeyString(searched, searchedLength, a, an);
    const bool okB = KeyString(stored, storedLength, b, bn);
    if (!okA || !okB) return okA ? -1 : (okB ? 1 : 0);
    return CompareStrings(a, an, b, bn);
}

int UserDicKeyStringCompare(const std::string& a, const std::string& b) {
    return CompareStrings(a.data(), a.size(), b.data(), b.size());
}

// ---- value records ----

void UserDicTables::Clear() {
    blocks.clear();
    translations.clear();
    slots.clear();
    codes.clear();
    strings.clear();
}

std::string UserDicTables::TextAt(int32_t offset) const {
    if (offset < 0 || static_cast<size_t>(offset) >= strings.size()) return {};
    const char* p = strings.data() + offset;
    return std::string(p, strnlen(p, strings.size() - static_cast<size_t>(offset)));
}

int32_t UserDicTables::AddText(const std::string& text) {
    // The limit counts the NUL as well and keeps offsets small enough to be stored as negative
    // 16-bit codes.
    if (strings.size() + text.size() + 1 > kMaxStringArea) return -1;
    const auto at = static_cast<int32_t>(strings.size());
    strings.append(text);
    strings.push_back('\0');
    return at;
}

// Checks the header first, copies the tables out, then tests the copies. Bytes after the stated
// body are ignored. When one of the later tests fails, `out` still holds the tables already
// copied, so it may be used only after a result of 0.
int ParseValueRecord(std::span<const uint8_t> record, UserDicTables& out) {
    out.Clear();
    if (record.size() < kValueRecordHead) return kErrDamaged;
    const uint8_t* h = record.data();
    const size_t body = U16At(h);
    const size_t transOff = U16At(h + 2), slotOff = U16At(h + 4), codeOff = U16At(h + 6), strOff = U16At(h + 8);
    const size_t tc = h[10], sc = h[11], cc = h[12], bc = h[13];
    if (kValueRecordHead + body > record.size() || bc > static_cast<size_t>(kMaxBlocks)) return kErrDamaged;
    // The tables must follow one another without gaps, apart from up to 3 bytes after the codes.
    // With 1 block, 2 translations, 1 slot and 3 codes the offsets are 12, 60 and 68, the codes
    // end at 74, and the strings may start from 74 to 77.
    if (transOff != kBlockItem * bc || slotOff != transOff + kTranslationItem * tc ||
        codeOff != slotOff + kSlotItem * sc || strOff < codeOff + 2 * cc || strOff > codeOff + 2 * cc + 3 ||
        strOff > body)
        return kErrDamaged;
    const uint8_t* b = h + kValueRecordHead;
    for (size_t i = 0; i < bc; ++i) {
        BlockItem item;
        std::memcpy(item.data(), b + kBlockItem * i, kBlockItem);
        out.blocks.push_back(item);
    }
    for (size_t i = 0; i < tc; ++i) {
        TranslationItem item;
        std::memcpy(item.data(), b + transOff + kTranslationItem * i, kTranslationItem);
        out.translations.push_back(item);
    }
    for (size_t i = 0; i < sc; ++i) {
        SlotItem item;
        std::memcpy(item.data(), b + slotOff + kSlotItem * i, kSlotItem);
        out.slots.push_back(item);
    }
    for (size_t i = 0; i < cc; ++i) out.codes.push_back(static_cast<int16_t>(U16At(b + codeOff + 2 * i)));
    out.strings.assign(reinterpret_cast<const char*>(b + strOff), body - strOff);

    // Every index and text offset inside the record.
    const size_t strings = out.strings.size();
    for (const BlockItem& block : out.blocks) {
        if (static_cast<size_t>(block[11]) + block[10] > tc) return kErrDamaged;
        // The offset matters only when the block has irregular forms. Just the first form is
        // tested, since TextAt returns "" for a later one outside the area.
        if (BlockIrregularCount(block) > 0 && U16At(&block[2]) >= strings) return kErrDamaged;
    }
    for (const TranslationItem& t : out.translations) {
        if (U16At(&t[18]) >= strings) return kErrDamaged;
        if (static_cast<size_t>(t[21]) + t[20] > cc || static_cast<size_t>(t[23]) + t[22] > sc) return kErrDamaged;
    }
    for (const SlotItem& s : out.slots) {
        if (static_cast<size_t>(s[5]) + s[3] + s[4] > cc) return kErrDamaged;
        const auto braced = static_cast<int16_t>(U16At(&s[6]));
        if (braced != -1 && (braced < 0 || static_cast<size_t>(braced) >= strings)) return kErrDamaged;
    }
    for (const int16_t code : out.codes) {
        // Code -12 needs a string area of at least 13 bytes. Codes from 0 up are not tested here;
        // CodeText looks them up as system names.
        if (code < 0 && static_cast<size_t>(-static_cast<int32_t>(code)) >= strings) return kErrDamaged;
    }
    if (strings == 0 && (bc || tc)) return kErrDamaged;
    return 0;
}

bool ValueRecordIsWhole(std::span<const uint8_t> record, UserDicTables& t) {
    if (ParseValueRecord(record, t) != 0) return false;
    const uint8_t* h = record.data();
    const size_t body = U16At(h);
    if (record.size() != kValueRecordHead + body) return false;
    if (body == 0) return std::all_of(h, h + kValueRecordHead, [](uint8_t b) { return b == 0; });
    const size_t codeEnd = U16At(h + 6) + 2 * t.codes.size(), strOff = U16At(h + 8);
    if (h[14] || h[15] || body % 4 != 0 || strOff != ((codeEnd + 3) & ~size_t{3})) return false;
    const uint8_t* b = h + kValueRecordHead;
    if (std::any_of(b + codeEnd, b + strOff, [](uint8_t c) { return c != 0; })) return false;
    if (t.strings.empty() || t.strings.back() != '\0') return false;
    // A text starts at offset 0 or right after a NUL, so an offset into the middle of a word is
    // refused although it lies in bounds.
    auto textStart = [&](size_t at) { return at < t.strings.size() && (at == 0 || t.strings[at - 1] == '\0'); };
    size_t next = 0;
    for (const BlockItem& block : t.blocks) {
        // Blocks must share out the translations in order, with none skipped or used twice: blocks
        // of 2 and 3 translations start at 0 and 2, and the total must be 5.
        if (block[11] != next || block[10] == 0) return false;
        if (BlockIrregularCount(block) > 0 && !textStart(U16At(&block[2]))) return false;
        next += block[10];
    }
    if (next != t.translations.size()) return false;
    for (size_t i = 0; i < t.translations.size(); ++i) {
        const TranslationItem& item = t.translations[i];
        if (!textStart(U16At(&item[18])) || item[5] > i || item[6] > i || U32At(&item[8]) > 1) return false;
        // A group's first translation must name itself, so one step reaches it: if translation 4
        // has group 2, translation 2 must have group 2 as well. The test above keeps this index
        // inside the table.
        if (t.translations[item[5]][5] != item[5]) return false;
    }
    return true;
}

int32_t ValueRecordLength(const uint8_t* record, size_t available, UserDicTables& out) {
    if (!record || available < kValueRecordHead) return 0;
    // `available` may reach beyond this record, so the length comes from the header and the span
    // is cut to it, as ValueRecordIsWhole wants an exact size. A header can state up to 16 + 65535
    // bytes, hence the upper limit.
    const size_t length = kValueRecordHead + U16At(record);
    if (length > available || length > kValueRecordMax) return 0;
    return ValueRecordIsWhole(std::span<const uint8_t>(record, length), out) ? static_cast<int32_t>(length) : 0;
}

int BuildValueRecord(const UserDicTables& t, std::span<uint8_t> out) {
    if (t.blocks.size() > static_cast<size_t>(kMaxBlocks) || t.translations.size() > static_cast<size_t>(kMaxTranslations) ||
        t.slots.size() > static_cast<size_t>(kMaxSlots) || t.codes.size() > static_cast<size_t>(kMaxCodes))
        return kErrTooSmall;
    size_t at = kValueRecordHead;
    // `at` counts from the start of the record, but the header's offsets count from byte 16, which
    // is why kValueRecordHead is subtracted below. Each table asks for room before it is written;
    // a failure midway leaves `out` partly filled.
    auto room = [&](size_t bytes) { return at + bytes <= out.size(); };
    if (!room(0)) return kErrTooSmall;
    std::fill(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(kValueRecordHead), 0);
    uint8_t* r = out.data();
    if (!room(kBlockItem * t.blocks.size())) return kErrTooSmall;
    for (const BlockItem& b : t.blocks) {
        std::memcpy(r + at, b.data(), kBlockItem);
        at += kBlockItem;
    }
    const size_t transOff = at - kValueRecordHead;
    if (!room(kTranslationItem * t.translations.size())) return kErrTooSmall;
    for (const TranslationItem& item : t.translations) {
        std::memcpy(r + at, item.data(), kTranslationItem);
        at += kTranslationItem;
    }
    const size_t slotOff = at - kValueRecordHead;
    if (!room(kSlotItem * t.slots.size())) return kErrTooSmall;
    for (const SlotItem& s : t.slots) {
        std::memcpy(r + at, s.data(), kSlotItem);
        at += kSlotItem;
    }
    const size_t codeOff = at - kValueRecordHead;
    const size_t codeBytes = (2 * t.codes.size() + 3) & ~size_t{3};
    if (!room(codeBytes)) return kErrTooSmall;
    std::fill(r + at, r + at + codeBytes, 0);
    for (size_t i = 0; i < t.codes.size(); ++i) PutU16At(r + at + 2 * i, static_cast<uint16_t>(t.codes[i]));
    at += codeBytes;
    const size_t strOff = at - kValueRecordHead;
    const size_t stringBytes = (t.strings.size() + 3) & ~size_t{3};
    // Header fields are 16 bits wide, so the body may not pass 65535 bytes even when `out` has
    // room.
    if (!room(stringBytes) || strOff + stringBytes > 0xFFFF) return kErrTooSmall;
    std::fill(r + at, r + at + stringBytes, 0);
    std::memcpy(r + at, t.strings.data(), t.strings.size());
    at += stringBytes;
    PutU16At(r, static_cast<uint32_t>(at - kValueRecordHead));
    PutU16At(r + 2, static_cast<uint32_t>(transOff));
    PutU16At(r + 4, static_cast<uint32_t>(slotOff));
    PutU16At(r + 6, static_cast<uint32_t>(codeOff));
    PutU16At(r + 8, static_cast<uint32_t>(strOff));
    r[10] = static_cast<uint8_t>(t.translations.size());
    r[11] = static_cast<uint8_t>(t.slots.size());
    r[12] = static_cast<uint8_t>(t.codes.size());
    r[13] = static_cast<uint8_t>(t.blocks.size());
    return static_cast<int>(at);
}

int RecordTranslationCount(std::span<const uint8_t> record) {
    return record.size() >= kValueRecordHead ? record[10] : 0;
}

std::string RecordHeadword(std::span<const uint8_t> record) {
    UserDicTables t;
    if (ParseValueRecord(record, t) != 0) return {};
    return t.Headword();
}

std::string BlockPattern(const BlockItem& b) {
    // A pattern may fill its 6 bytes with no NUL, so the search is bounded.
    return std::string(reinterpret_cast<const char*>(&b[4]), strnlen(reinterpret_cast<const char*>(&b[4]), 6));
}

std::string BlockIrregularForms(const UserDicTables& t, const BlockItem& b) {
    std::string forms;
    int32_t at = U16At(&b[2]);
    for (int i = 0; i < BlockIrregularCount(b); ++i) {
        const std::string form = t.TextAt(at);
        if (i) forms += ',';
        forms += form;
        // The forms lie back to back, so the next begins after this text and its NUL: a 4-letter
        // form at 20 is followed by one at 25.
        at += static_cast<int32_t>(form.size()) + 1;
    }
    return forms;
}

std::string TranslationSubclass(const TranslationItem& t) {
    std::string code(1, static_cast<char>(t[7]));
    code.append(reinterpret_cast<const char*>(&t[0]), strnlen(reinterpret_cast<const char*>(&t[0]), 5));
    return code;
}

std::string CodeText(const UserDicTables& t, int16_t code) {
    if (code < 0) return t.TextAt(-static_cast<int32_t>(code));
    return SysNameOfNumber(code);
}

}  // namespace tq
