// User dictionaries: one key file under one base name (<base>.udc values, <base>.key
// pages, <base>.dir references). Each entry is stored once, as a value record under its
// headword; its inflected forms are further keys sharing the value. Records under
// reserved keys carry the first record, the format version and the description.
//
// Functions take the dictionary handle (the key-file handle) and answer 0 or a
// positive number, or a negative code. Changes are committed as they are made: with
// write-through (every kind but 3) a crash at any point leaves the dictionary as before
// the change or after it.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tq/core/error_codes.h"
#include "tq/dictionary/user_dic_records.h"

namespace tq {

constexpr char kTopKey[] = "!!!!TOP!!!!";
constexpr char kVersionKey[] = "##ULMA_USR##";
constexpr char kDescriptionKey[] = "##ULMA_DESC##";
constexpr char kReservedKey[] = "__ULMA_USR__";

constexpr uint32_t kUserDictionaryFlags = 0x255;
constexpr int32_t kUserDictionaryPageSize = 8192;
constexpr int32_t kUserDictionaryIndexCapacity = 81920;
constexpr int32_t kUserDictionaryHeapCapacity = 256000;
constexpr int32_t kUserDictionaryRefCapacity = 102400;

// A reserved record without a translation to give, answered as a bad record.
constexpr int kErrNoValue = kErrBadRecord;

// Kinds: 0 create, 1 open or create, 2 read only (-2000 without <base>.udc), 3 create
// without write-through. The handle, -1002 (a path too long), -1001 (another kind), or
// a key-file error.
int UserDictionaryOpen(int kind, const char* path);
int UserDictionaryClose(int handle);
// The commit mark (DictCommitStamp) of the dictionary a path names: "" when it cannot tell.
std::string UserDictionaryCommitStamp(const char* path);
int UserDictionaryReopen(int handle);
// Registers one record line: 0 or an error (-10009 empty line, -10008 no translation
// part or malformed, and the codes of the line parser and the registration).
int UserDictionaryAddRecord(int handle, const char* line);
int UserDictionaryDeleteKey(int handle, const char* key);
// 0, or -2002 when the walk of the entries (UserDictionaryEntryWalk) finds damage.
int UserDictionaryCountEntries(int handle, int32_t& entries, int32_t& translations);
int UserDictionaryGetValue(int handle, const char* key, size_t size, std::string& out);
// Replaces the value of a reserved record as one change.
int UserDictionarySetValue(int handle, const char* key, const char* value);
int UserDictionaryGetDescription(int handle, size_t size, std::string& out);
int UserDictionarySetDescription(int handle, const char* text);
int UserDictionaryGetVersion(int handle, std::string& out);
int UserDictionarySetVersion(int handle, const char* text);
int UserDictionaryWriteTopRecord(int handle);
int IsEntryKey(const char* key);
int FileExists(const char* path);
int CopyPath(const char* path, std::string& out);

// Walks the entries of a dictionary in key order, as listings read them, passing over
// the keys of inflected forms. What the files' structure can tell is checked as they are
// read: a key or record that does not parse, a record whose length is not the one its
// key names, a key item that names no sense group of a record, a headword's key whose
// items miss its own record, and (told when the walk ends) a key of inflected forms
// whose entry's headword has no key of its own are damage, answered -2002 rather than
// passed over. Opening an existing dictionary walks it whole.
class UserDictionaryEntryWalk {
  public:
    explicit UserDictionaryEntryWalk(int handle) : handle_(handle) {}
    // 1 with the next entry (its key text, and its record resized to its length), 0 at
    // the end, or a negative code.
    int Next(std::string& key, std::vector<uint8_t>& record);

  private:
    bool NamesSenseGroup(const UserDicKeyItem& item);

    int handle_;
    bool first_ = true;
    std::set<std::string> keys_;
    std::set<std::string> headwordsOfForms_;
    // Of each record a key item named: which of its translations start a sense group.
    std::map<int32_t, std::vector<bool>> senseGroups_;
};

// The base of a path: the path without its extension (after the last '.' that is not
// inside a double-byte character and follows the last '/' or '\').
std::string UserDictionaryBase(const std::string& path);

}  // namespace tq
