// The keys of a user-dictionary entry: the headword key, whose value is the entry's
// record, and the keys of its English inflected forms, which share that value through
// its reference. Every key lists items {code, sense group, reference}, one per
// translation group of each entry its string reaches, so one look-up of a string (a
// past tense, say) finds every entry and part of speech behind it.
//
// Storing and deleting run inside one change of the key file (key_file.h): a failure
// part-way leaves the entry as it was, never with only some of its keys.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "tq/dictionary/user_dic_records.h"

namespace tq {

constexpr int kMaxNewKeyItems = 512;

// Stores the record under the headword with the items of its translation groups; the
// items of other entries on that key stay. 0 or an error.
int StoreHeadwordKey(int handle, const std::string& headword, const UserDicTables& tables,
                     std::span<const uint8_t> record);
// Adds the keys of the inflected forms of every block. 0 or an error.
int StoreFormKeys(int handle, const std::string& headword, const UserDicTables& tables, int32_t recordLength);
// One form key of a block. 0 or an error.
int StoreFormKey(int handle, int formKind, const UserDicTables& tables, size_t block, const std::string& form,
                 int32_t recordLength);

// Mode bit 0: every entry the string reaches goes, not only the one whose headword it
// is; mode bit 4 is accepted and has no further effect (keys that other entries still
// use always stay). 1 when an entry was removed, 0 when none, or an error.
int UserDictionaryDeleteHeadword(int handle, const std::string& text, int mode);

// Reads a value record by its reference, straight from the value file: 0, or an error.
int ReadRecordByReference(int handle, int32_t reference, std::vector<uint8_t>& record);

// The entries a string reaches: the value records named by its key's items (each once).
// 0, or an error; no key gives no records.
int UserDictionaryLookUp(int handle, const std::string& text, std::vector<std::vector<uint8_t>>& records);

}  // namespace tq
