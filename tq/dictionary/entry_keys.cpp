/*
 * Maintains the keys of a user dictionary: headwords and inflected forms are keys whose items name
 * a code, a number and the reference of the value record they belong to. StoreHeadwordKey stores
 * the record under its headword, and StoreFormKeys then adds the forms, reading the reference back
 * from the headword key, so the headword must go first. Deleting rebuilds the forms from the
 * stored record and takes the entry's items out of each key, between the begin and end of one key
 * file update. Look-up follows a key's items to their distinct records.
 */
#include "tq/dictionary/entry_keys.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

#include "tq/core/error_codes.h"
#include "tq/dictionary/english_inflection.h"
#include "tq/dictionary/key_file.h"
#include "tq/dictionary/pos_tags.h"
#include "tq/dictionary/registration_merge.h"
#include "tq/dictionary/rules_table.h"

namespace tq {

namespace {

constexpr size_t kKeyBuffer = 8192;
constexpr size_t kMaxBody = 16384;

// Packs the subclass code of the item's four-byte tag above four bits for the marker letter. For a
// form, the low three bits of the subclass code give way to the form offset: code 42 with offset 5
// becomes 40 + 5 = 45, and with marker index 3 the result is 45 * 16 + 3 = 723.
uint16_t ItemCode(const TranslationItem& t, int formOffset, bool form) {
    // The fifth byte stays 0 and ends the tag, which fills all four bytes before it.
    char name[5] = {};
    std::memcpy(name, t.data(), 4);
    int32_t code = SubclassCode(name);
    if (form) code = (code & ~7) + formOffset;
    return static_cast<uint16_t>(code * 16 + (MarkerLetterIndex(static_cast<char>(t[7])) & 15));
}

// The stored key of a string with its items: 1, 0 when there is none, or an error.
int FindKey(int handle, const std::string& text, std::vector<UserDicKeyItem>& items, int32_t& reference,
            int32_t& length) {
    items.clear();
    // The search key is built from the text alone, without items. The buffer is much larger
    // because the stored key, items included, is parsed from it after the search.
    const auto key = MakeUserDicKey({}, text);
    std::vector<uint8_t> buffer(kKeyBuffer, 0);
    if (key.size() > buffer.size()) return kErrTooSmall;
    std::copy(key.begin(), key.end(), buffer.begin());
    length = 0;
    const int r = KeyFileSearch(handle, buffer.data(), buffer.size(), length, reference);
    // A result of kErrTooSmall still goes on to the parse; what the buffer holds then decides
    // between 1 and kErrDamaged.
    if (r != 1 && r != kErrTooSmall) return r;
    std::string stored;
    if (!ParseUserDicKey(buffer.data(), buffer.size(), items, stored)) return kErrDamaged;
    return 1;
}

// The inflected forms a block's keys use, with their form kinds.
int BlockForms(const std::string& headword, const UserDicTables& t, const BlockItem& b, bool forStoring,
               std::vector<std::pair<int, std::string>>& forms) {
    forms.clear();
    const int type = b[0];
    const std::string pattern = BlockPattern(b);
    const std::string irregular = BlockIrregularForms(t, b);
    // InflectEnglish moves both cursors, and they carry over from one form to the next, so the
    // forms must be made in order from 1. They point into the two strings above, which must
    // outlive them.
    const char* codes = pattern.c_str();
    const char* list = irregular.c_str();
    int indices = 0;
    if (!forStoring) {
        // Deleting makes the forms again by the entry type alone.
        if (type == kTypeNoun || type == kTypeUnit) indices = 1;
        else if (type == kTypeAdjective || type == kTypeAdverb) indices = 2;
        else if (type >= kTypeVerb && type <= kTypeTransitive) indices = 4;
        // Inflection changes the word in place, so each form starts again from the headword.
        for (int i = 1; i <= indices; ++i) {
            std::string word = headword;
            const int kind = InflectEnglish(word, type, i, codes, list);
            if (kind < 0) return kind;
            if (kind < 100) forms.emplace_back(kind, word);
        }
        return 0;
    }
    std::string word = headword;
    const int first = InflectEnglish(word, type, 1, codes, list);
    if (first < 0) return first;
    // Results from 100 up are markers, not forms. When storing, such a first result means that the
    // block has no form keys at all.
    if (first >= 100) return 0;
    // The number of the first form tells how many the block has: 1 (plural) gives one, 4
    // (comparative) two, and 15 (past) four, namely past, past participle, third person and
    // present participle.
    if ((first >= 0 && first <= 2) || (first >= 31 && first <= 33)) {
        indices = 1;
    } else if (first >= 3 && first <= 8) {
        indices = 2;
    } else if (first == 9 || first == 12 || first == 15 || first == 18 || first == 21 || first == 24) {
        indices = 4;
    } else {
        return kErrUnknownTag;
    }
    forms.emplace_back(first, word);
    for (int i = 2; i <= indices; ++i) {
        word = headword;
        const int kind = InflectEnglish(word, type, i, codes, list);
        if (kind < 0) return kind;
        if (kind < 100) forms.emplace_back(kind, word);
    }
    return 0;
}

// The form offsets of a form kind; empty for a kind without one.
std::vector<int> FormOffsets(int kind) {
    // The offsets go into the low three bits of the item code. Adjective and adverb forms share
    // theirs (4 and 7 give 2), and a present participle gets two, so its key holds two items for
    // each translation.
    switch (kind) {
        case 0: case 3: case 6: case 9: case 10: case 11: case 21: case 27: case 28: case 29: case 30: case 31:
            return {0};
        case 1: case 4: case 7: case 12: case 32: return {2};
        case 2: case 5: case 8: case 33: return {3};
        case 18: return {4};
        case 15: return {5};
        case 24: return {7, 6};
        default: return {};
    }
}

// Removes the items of an entry from the key of a string (RemoveKeyItems). A key that
// still lists other entries stays, pointing at the first of them.
int RemoveKeyItems(int handle, const std::string& text, int32_t entryReference, bool ownKey) {
    std::vector<UserDicKeyItem> items;
    int32_t reference = 0, length = 0;
    const int found = FindKey(handle, text, items, reference, length);
    if (found <= 0) return found;
    const auto key = MakeUserDicKey({}, text);
    // A key is changed by removing it and adding it again with the items that are kept.
    const int removed = KeyFileRemove(handle, key.data(), key.size());
    if (removed < 0) return removed;
    std::vector<UserDicKeyItem> kept;
    for (const UserDicKeyItem& item : items) {
        // With ownKey set, items without a valid reference go as well as those of the entry.
        if (item.reference == entryReference || (ownKey && item.reference < 0)) continue;
        kept.push_back(item);
    }
    if (kept.empty()) return 0;
    std::vector<uint8_t> record;
    int32_t target = -1;
    for (const UserDicKeyItem& item : kept) {
        // The key needs a value that can still be read, and that record's size goes with it into
        // the key file. If no kept item leads to one, the key stays removed.
        if (item.reference >= 0 && ReadRecordByReference(handle, item.reference, record) == 0) {
            target = item.reference;
            break;
        }
    }
    if (target < 0) return 0;
    const auto rewritten = MakeUserDicKey(kept, text);
    return KeyFileAddKey(handle, rewritten.data(), rewritten.size(), static_cast<int32_t>(record.size()), target);
}

// The key of `text` with `fresh` items added to those stored, less those of the entry
// being replaced: FindKey's result (1 when the key is there, with its value's reference
// and length), or -1002 when the items do not fit.
int MergedKey(int handle, const std::string& text, const std::vector<UserDicKeyItem>& fresh, std::vector<uint8_t>& key,
              int32_t& reference, int32_t& length) {
    std::vector<UserDicKeyItem> items;
    const int found = FindKey(handle, text, items, reference, length);
    if (found < 0) return found;
    const int32_t remembered = RegistrationWork::Instance().rememberedReference;
    std::vector<UserDicKeyItem> all;
    for (const UserDicKeyItem& item : items)
        if (remembered < 0 || item.reference != remembered) all.push_back(item);
    all.insert(all.end(), fresh.begin(), fresh.end());
    // The limit applies to stored and new items together; StoreHeadwordKey has a separate one for
    // the new items alone.
    if (all.size() > static_cast<size_t>(kMaxKeyItems)) return kErrTooSmall;
    key = MakeUserDicKey(all, text);
    return found;
}

int StoreItems(int handle, const std::string& text, std::vector<UserDicKeyItem> fresh, int32_t recordLength,
               int32_t entryReference) {
    std::vector<uint8_t> key;
    int32_t reference = 0, length = 0;
    const int found = MergedKey(handle, text, fresh, key, reference, length);
    if (found < 0) return found;
    // A key already there keeps its own value and length, and other entries are reached through
    // its items. Only a new key points at this entry's record.
    if (found == 1) return KeyFileAddKey(handle, key.data(), key.size(), length, reference);
    return KeyFileAddKey(handle, key.data(), key.size(), recordLength, entryReference);
}

// Each distinct record the key items name, read and checked; a non-zero result of fn ends the walk.
template <class Fn>
int ForEachKeyRecord(int handle, const std::vector<UserDicKeyItem>& items, Fn&& fn) {
    std::set<int32_t> seen;
    for (const UserDicKeyItem& item : items) {
        // An entry can have several items in one key, all with the same reference, so the set
        // keeps its record from being read and handed on twice.
        if (item.reference < 0 || !seen.insert(item.reference).second) continue;
        std::vector<uint8_t> record;
        if (const int r = ReadRecordByReference(handle, item.reference, record)) return r;
        UserDicTables t;
        if (ParseValueRecord(record, t) != 0) return kErrDamaged;
        if (const int r = fn(item.reference, record, t)) return r;
    }
    return 0;
}

// 1 when a delete of `text` would remove an entry, 0 when none, or an error. Read
// before the change begins, so that a delete that finds nothing leaves the files and
// their journal untouched.
int DeleteReachesEntry(int handle, const std::string& text, int mode) {
    std::vector<UserDicKeyItem> items;
    int32_t reference = 0, length = 0;
    const int found = FindKey(handle, text, items, reference, length);
    if (found <= 0) return found;
    bool reaches = false;
    const int walked = ForEachKeyRecord(handle, items, [&](int32_t, std::vector<uint8_t>&, const UserDicTables& t) {
        // Bit 0 of the mode accepts any entry the key lists: deleting "ran" then reaches the entry
        // "run". Without it the headword itself must equal the text.
        if ((mode & 1) || t.Headword() == text) reaches = true;
        return 0;
    });
    if (walked) return walked;
    return reaches ? 1 : 0;
}

}  // namespace

// Reads in two steps because the fixed head holds the length of the body in its first two bytes. A
// body of kMaxBody bytes or more is taken as damage before memory is set aside for it.
int ReadRecordByReference(int handle, int32_t reference, std::vector<uint8_t>& record) {
    int32_t offset = 0, count = 0;
    if (const int r = KeyFileResolveRef(handle, reference, offset, count)) return r;
    DictFile* values = nullptr;
    DictFile* pages = nullptr;
    if (const int r = KeyFileGetFiles(handle, values, pages)) return r;
    record.assign(kValueRecordHead, 0);
    if (const int r = KeyFileReadAt(offset, record.data(), static_cast<int32_t>(kValueRecordHead), 1, values))
        return r;
    const size_t body = U16At(record.data());
    if (body >= kMaxBody) return kErrDamaged;
    record.resize(kValueRecordHead + body);
    if (body > 0) {
        if (const int r = KeyFileReadAt(-1, record.data() + kValueRecordHead, static_cast<int32_t>(body), 1, values))
            return r;
    }
    return 0;
}

int StoreHeadwordKey(int handle, const std::string& headword, const UserDicTables& tables,
                     std::span<const uint8_t> record) {
    int32_t reserved = 0;
    // The items must name the reference of a value that is stored only together with them, so the
    // reference is reserved first and compared with the one actually given at the end.
    if (const int r = KeyFileReserveRef(handle, reserved)) return r;
    std::vector<UserDicKeyItem> fresh;
    for (const BlockItem& b : tables.blocks) {
        int previous = -1;
        // b[11] is the block's first translation and b[10] their number; the table size bounds the
        // walk as well.
        for (size_t i = b[11]; i < static_cast<size_t>(b[11]) + b[10] && i < tables.translations.size(); ++i) {
            const TranslationItem& t = tables.translations[i];
            // Only neighbours are compared: values 1, 1, 2, 1 in t[5] give items for 1, 2 and 1.
            if (t[5] == previous) continue;
            previous = t[5];
            fresh.push_back({ItemCode(t, 0, false), t[5], reserved});
            // For verb types, a tag starting with 'i' gets a second item, whose tag has 'v' in
            // first place and 'p' in fourth.
            if (b[0] >= kTypeVerb && b[0] <= kTypeTransitive && t[0] == 'i') {
                TranslationItem passive = t;
                passive[0] = 'v';
                passive[3] = 'p';
                passive[4] = 0;
                fresh.push_back({ItemCode(passive, 0, false), t[5], reserved});
            }
            if (fresh.size() > static_cast<size_t>(kMaxNewKeyItems)) return kErrTooSmall;
        }
    }
    std::vector<uint8_t> key;
    int32_t reference = 0, length = 0;
    if (const int found = MergedKey(handle, headword, fresh, key, reference, length); found < 0) return found;
    int32_t stored = 0;
    if (const int r = KeyFileStore(handle, key.data(), key.size(), static_cast<int32_t>(record.size()), record.data(),
                                   stored))
        return r;
    // The items name the reference the value got; any other would lose the entry.
    return stored == reserved ? 0 : kErrTooSmall;
}

int StoreFormKey(int handle, int formKind, const UserDicTables& tables, size_t block, const std::string& form,
                 int32_t recordLength) {
    const std::vector<int> offsets = FormOffsets(formKind);
    if (offsets.empty()) return kErrUnknownTag;
    // A block number beyond the table stores nothing and counts as success.
    if (block >= tables.blocks.size()) return 0;
    const BlockItem& b = tables.blocks[block];
    int32_t reference = 0;
    {
        // The headword key holds the reference the entry's value has now.
        std::vector<UserDicKeyItem> items;
        int32_t length = 0;
        // Fails with kErrDamaged unless the headword key is already in the file.
        if (FindKey(handle, tables.Headword(), items, reference, length) != 1) return kErrDamaged;
    }
    std::vector<UserDicKeyItem> fresh;
    for (size_t i = b[11]; i < static_cast<size_t>(b[11]) + b[10] && i < tables.translations.size(); ++i) {
        const TranslationItem& t = tables.translations[i];
        for (int offset : offsets) fresh.push_back({ItemCode(t, offset, true), t[5], reference});
    }
    return StoreItems(handle, form, std::move(fresh), recordLength, reference);
}

// Stops at the first error. Like StoreHeadwordKey it does not begin an update itself, so grouping
// the changes into one is up to the caller.
int StoreFormKeys(int handle, const std::string& headword, const UserDicTables& tables, int32_t recordLength) {
    for (size_t b = 0; b < tables.blocks.size(); ++b) {
        std::vector<std::pair<int, std::string>> forms;
        if (const int r = BlockForms(headword, tables, tables.blocks[b], true, forms)) return r;
        for (const auto& [kind, form] : forms) {
            if (const int r = StoreFormKey(handle, kind, tables, b, form, recordLength)) return r;
        }
    }
    return 0;
}

int UserDictionaryDeleteHeadword(int handle, const std::string& text, int mode) {
    if (const int reaches = DeleteReachesEntry(handle, text, mode); reaches <= 0) return reaches;
    if (const int r = KeyFileBeginUpdate(handle)) return r;
    int result = 0;
    // The work sits in a lambda so that every way out of it, errors included, still reaches
    // KeyFileEndUpdate, which is told whether the work succeeded.
    auto run = [&]() -> int {
        std::vector<UserDicKeyItem> items;
        int32_t reference = 0, length = 0;
        const int found = FindKey(handle, text, items, reference, length);
        if (found <= 0) return found;
        int32_t entryReference = -1;
        const int walked = ForEachKeyRecord(handle, items, [&](int32_t reference, std::vector<uint8_t>&,
                                                               const UserDicTables& t) -> int {
            const std::string headword = t.Headword();
            if (!(mode & 1) && headword != text) return 0;
            for (const BlockItem& b : t.blocks) {
                std::vector<std::pair<int, std::string>> forms;
                if (const int r = BlockForms(headword, t, b, false, forms)) return r;
                for (const auto& [kind, form] : forms) {
                    // A form that has no key gives 0 and is passed over, so rebuilding more forms
                    // than were stored does no harm. A form spelled like the headword, as the past
                    // of "put", is treated as the headword's own key.
                    if (const int r = RemoveKeyItems(handle, form, reference, form == headword)) return r;
                }
            }
            if (mode & 1) {
                if (const int r = RemoveKeyItems(handle, headword, reference, true)) return r;
                result = 1;
                return 0;
            }
            entryReference = reference;
            return 0;
        });
        if (walked) return walked;
        // Without bit 0 the headword key is the searched key itself, and its items are removed
        // once the walk over the records is done.
        if (!(mode & 1) && entryReference >= 0) {
            if (const int r = RemoveKeyItems(handle, text, entryReference, true)) return r;
            result = 1;
        }
        return 0;
    };
    const int r = run();
    const int end = KeyFileEndUpdate(handle, r >= 0);
    if (r < 0) return r;
    // An error on ending the update takes the place of the result; otherwise 1 means that a
    // headword key was processed.
    return end ? end : result;
}

int UserDictionaryLookUp(int handle, const std::string& text, std::vector<std::vector<uint8_t>>& records) {
    records.clear();
    std::vector<UserDicKeyItem> items;
    int32_t reference = 0, length = 0;
    const int found = FindKey(handle, text, items, reference, length);
    if (found <= 0) return found;
    // Returns 0 for a text that is found as well as for one that is not, so the caller tells them
    // apart by whether records is empty. After an error it holds the records read up to then.
    return ForEachKeyRecord(handle, items, [&](int32_t, std::vector<uint8_t>& record, const UserDicTables&) {
        records.push_back(std::move(record));
        return 0;
    });
}

}  // namespace tq
