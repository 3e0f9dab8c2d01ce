// The two record layouts of user dictionaries.
//
// Key record (every key of the key file): {string offset s = 4 + 8n (16-bit), item
// count n (16-bit), n items {code (16-bit), sub-code (16-bit), value reference
// (32-bit)}, the key string with its NUL padded to a multiple of 4}. Its key length is
// 8 + 8n + (string length rounded down to 4); keys sort by their strings, ASCII letters
// folded, the first case-sensitive difference deciding between keys equal but for case.
//
// Value record (one entry, at most 16,400 bytes): a 16-byte header {body length,
// offsets of the translation, slot and code tables and of the string area (from byte
// 16), translation, slot, code and block counts}, then the block table (12-byte items),
// the translation table (24), the slot table (8), the code table (16-bit codes, padded
// to 4 bytes) and the string area (NUL-terminated texts, the headword first). A
// negative code -m stands for a quoted text at string offset m.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tq {

constexpr size_t kValueRecordMax = 16400;
constexpr size_t kValueRecordHead = 16;
constexpr size_t kBlockItem = 12, kTranslationItem = 24, kSlotItem = 8;
constexpr int kMaxBlocks = 128, kMaxTranslations = 255, kMaxSlots = 255, kMaxCodes = 255;
constexpr size_t kMaxStringArea = 32766;
// A key's string offset may not pass this (415 items).
constexpr int32_t kMaxKeyStringOffset = 3328;
constexpr int kMaxKeyItems = 415;

// ---- key records ----

struct UserDicKeyItem {
    uint16_t code = 0;
    uint16_t subCode = 0;
    int32_t reference = 0;
    bool operator==(const UserDicKeyItem&) const = default;
};

std::vector<uint8_t> MakeUserDicKey(const std::vector<UserDicKeyItem>& items, const std::string& text);
// The items and string of a key record; false when it is not one.
bool ParseUserDicKey(const uint8_t* key, size_t available, std::vector<UserDicKeyItem>& items, std::string& text);
// The key-length and compare functions of the user dictionary's key file.
int32_t UserDicKeyLength(const uint8_t* key, size_t available);
int UserDicKeyCompare(const uint8_t* searched, size_t searchedLength, const uint8_t* stored, size_t storedLength);
// The order of two key strings.
int UserDicKeyStringCompare(const std::string& a, const std::string& b);

// ---- value records ----

using BlockItem = std::array<uint8_t, kBlockItem>;
using TranslationItem = std::array<uint8_t, kTranslationItem>;
using SlotItem = std::array<uint8_t, kSlotItem>;

// The tables of a value record (and of the registration's work tables).
struct UserDicTables {
    std::vector<BlockItem> blocks;
    std::vector<TranslationItem> translations;
    std::vector<SlotItem> slots;
    std::vector<int16_t> codes;
    std::string strings;  // NUL-terminated texts back to back

    void Clear();
    // The text at a string offset, "" outside the area.
    std::string TextAt(int32_t offset) const;
    std::string Headword() const { return TextAt(0); }
    // Appends a text; its offset, or -1 when the area would pass its limit.
    int32_t AddText(const std::string& text);
};

// Parses a value record, checking every length, offset, count and index against the
// record (so that no item reads outside it). 0, or -2002 for a damaged record.
int ParseValueRecord(std::span<const uint8_t> record, UserDicTables& out);
// A value record as records are written, beyond ParseValueRecord's bounds: exactly as
// long as its header says, bytes 14-15 zero, the code table padded with zeros to 4
// bytes, a string area of whole texts, the blocks taking the translations in turn, and
// each translation's text a text of the area and its sense groups earlier translations.
// (A cleared record, without body or counts, is one too.) Its tables in `out`.
bool ValueRecordIsWhole(std::span<const uint8_t> record, UserDicTables& out);
// The length of the whole value record at `record`, of which `available` bytes may be
// read (its tables in `out`), or 0.
int32_t ValueRecordLength(const uint8_t* record, size_t available, UserDicTables& out);
// Writes the tables as a value record: its length, or -1002 when it does not fit
// `out` (checked before each table).
int BuildValueRecord(const UserDicTables& tables, std::span<uint8_t> out);
// Body length, block count and translation count of a record's header, 0 when short.
int RecordTranslationCount(std::span<const uint8_t> record);
// The headword of a value record (its first text), "" when the record is damaged.
std::string RecordHeadword(std::span<const uint8_t> record);

// ---- item fields ----

inline uint16_t U16At(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
inline void PutU16At(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
inline uint32_t U32At(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
inline void PutU32At(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// Block: 0 entry type, 1 irregular forms (+20 explicit), 2-3 first irregular form,
// 4-9 inflection pattern, 10 translations, 11 first translation.
inline bool BlockIsExplicit(const BlockItem& b) {
    return b[1] >= 20;
}
inline int BlockIrregularCount(const BlockItem& b) {
    return b[1] >= 20 ? b[1] - 20 : b[1];
}
std::string BlockPattern(const BlockItem& b);
// The irregular forms, comma-separated.
std::string BlockIrregularForms(const UserDicTables& t, const BlockItem& b);

// Translation: 0-4 sub-class code without its marker, 5 sense group, 6 identical
// translation, 7 marker, 8-11 repeat flag, 12-15 first flags value, 16 second, 17
// conjugation class, 18-19 text, 20 label count, 21 first label, 22 slot count, 23
// first slot.
std::string TranslationSubclass(const TranslationItem& t);  // marker and name, as "+cif "
inline bool TranslationIsRepeat(const TranslationItem& t) {
    return U32At(&t[8]) == 1;
}

// The text a code of a table stands for: a name of the system name list, or a quoted
// text of the string area.
std::string CodeText(const UserDicTables& t, int16_t code);

}  // namespace tq
