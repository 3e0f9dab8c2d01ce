/*
 * Opens, checks, reads and changes user dictionaries, each a pair of .udc and .key files reached
 * through a key file handle. Opening turns a path into file names, picks flags by kind, and then
 * either checks the entries of an existing dictionary or writes the first record of a new one.
 * Changes go in as text lines: a line is parsed, registered in shared work tables and stored
 * inside a key file update that is kept or dropped as a whole. Description and version are records
 * under reserved keys and take the same path.
 */
#include "tq/dictionary/user_dictionary.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bitset>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/regular_file.h"
#include "tq/core/error_codes.h"
#include "tq/core/sjis_chars.h"
#include "tq/dictionary/disk_case.h"
#include "tq/dictionary/entry_keys.h"
#include "tq/dictionary/key_file.h"
#include "tq/dictionary/pos_tags.h"
#include "tq/dictionary/registration_merge.h"
#include "tq/dictionary/user_dic_records.h"

namespace tq {

namespace {

// Larger than the 16,400 bytes of the longest value record, so a whole one fits.
constexpr size_t kValueBuffer = 32768;
constexpr size_t kKeyBuffer = 8192;

// UserDictionaryParseRecord.
int ParseRecordLine(const char* line, UserDicLineFields& fields) {
    if (!line || !*line || *line == '\r' || *line == '\n') return kErrEmptyLine;
    const char* cursor = line;
    int r = ParseUserDicLine(cursor, fields, false, false);
    if (r == -1003) r = kErrNoTranslation;
    return r;
}

// The first translation of a reserved record: 0, -4016, -3002, -2002.
int ReadValue(int handle, const char* key, std::string& text) {
    text.clear();
    const auto search = MakeUserDicKey({}, key ? key : "");
    std::vector<uint8_t> keyBuffer(kKeyBuffer, 0);
    std::copy(search.begin(), search.end(), keyBuffer.begin());
    std::vector<uint8_t> value(kValueBuffer);
    int32_t length = static_cast<int32_t>(value.size()), reference = 0;
    const int r = KeyFileGet(handle, keyBuffer.data(), keyBuffer.size(), length, value.data(), reference);
    if (r == 0) return kErrNotRegistered;
    if (r < 0) return r;
    const uint8_t* h = value.data();
    // A record without a body, blocks or translations is reported as having no value, apart from a
    // damaged one, which ParseValueRecord refuses below.
    if (length < static_cast<int32_t>(kValueRecordHead) || U16At(h) == 0 || h[13] == 0 || h[10] == 0 ||
        U16At(h + 2) == 0)
        return kErrNoValue;
    UserDicTables t;
    if (ParseValueRecord(std::span<const uint8_t>(value.data(), static_cast<size_t>(length)), t) != 0) return kErrDamaged;
    if (t.translations.empty()) return kErrNoValue;
    text = t.TextAt(U16At(&t.translations[0][18]));
    return 0;
}

}  // namespace

// Cuts the extension off the last path component: "dic.old/my.udc" gives "dic.old/my", and
// "dic.old/my" stays whole because the slash forgets the earlier dot. The second byte of a
// Shift-JIS character is skipped, since it may equal a backslash.
std::string UserDictionaryBase(const std::string& path) {
    size_t dot = std::string::npos;
    for (size_t i = 0; i < path.size(); ++i) {
        const auto c = static_cast<unsigned char>(path[i]);
        if (IsSjisLeadByte(c) && i + 1 < path.size()) {
            ++i;
        } else if (c == '/' || c == '\\') {
            dot = std::string::npos;
        } else if (c == '.') {
            dot = i;
        }
    }
    return dot == std::string::npos ? path : path.substr(0, dot);
}

int CopyPath(const char* path, std::string& out) {
    if (!path || std::strlen(path) >= 259) return kErrTooSmall;
    out = path;
    return 0;
}

int FileExists(const char* path) {
    if (!path) return 0;
    // Only a regular file is a dictionary's: the open of a FIFO would wait for a writer.
    const int fd = platform::OpenRegularFile(path, O_RDONLY);
    if (fd < 0) return 0;
    ::close(fd);
    return 1;
}

int IsEntryKey(const char* key) {
    if (!key) return 0;
    for (const char* reserved : {kTopKey, kVersionKey, kDescriptionKey, kReservedKey})
        if (std::strcmp(key, reserved) == 0) return 0;
    return 1;
}

namespace {

// The files of the dictionary a path names, as they are found on disk; kErrTooSmall for a
// path too long.
int PartsOf(const char* path, std::string& udc, std::string& key) {
    std::string base = UserDictionaryBase(path);
    // The parts' extensions take the letter case of the path's, or of the files found.
    const std::string given = std::string(path).substr(base.size());
    bool upper = false;
    // A path without an extension takes its case from the .udc file on disk: should "dic/my" be
    // found as "dic/MY.UDC", the base becomes "dic/MY" and the parts' extensions are asked for in
    // upper case.
    if (given.size() > 1) {
        upper = ExtensionIsUpper(given);
    } else if (const std::string found = FileInDiskCase(base + ".udc"); !found.empty()) {
        upper = ExtensionIsUpper(found);
        base = found.substr(0, found.size() - 4);
    }
    std::string dir;
    // The .dir path is built for the length test alone; callers get the other two.
    if (CopyPath(PartInDiskCase(base, ".udc", upper).c_str(), udc) ||
        CopyPath(PartInDiskCase(base, ".key", upper).c_str(), key) ||
        CopyPath(PartInDiskCase(base, ".dir", upper).c_str(), dir))
        return kErrTooSmall;
    return 0;
}

// What the entry walk checks of every key and its record, from one pass over the values
// (one after another as they were appended) and one over the keys. 0, or -2002.
int CheckEntries(int handle) {
    struct Facts {
        int32_t length = 0;
        std::string headword;
        std::bitset<kMaxTranslations + 1> senseGroups;  // the translations that start one
        bool ownKey = false;                            // its headword's key names it
    };
    // By reference entry, in order.
    std::vector<Facts> records;
    // References run 4, 12, 20 and so on in the order of the value pass, so they map to records 0,
    // 1, 2; 16 falls between two and gives null.
    auto factsOf = [&](int32_t reference) -> Facts* {
        const int64_t n = (static_cast<int64_t>(reference) - 4) / 8;
        return reference >= 4 && (reference - 4) % 8 == 0 && n < static_cast<int64_t>(records.size())
                   ? &records[static_cast<size_t>(n)]
                   : nullptr;
    };
    UserDicTables t;
    // Adds one element for each value, even one whose length comes back 0, so that positions stay
    // in step with references. A sense group starts at the translation whose byte 5 holds its own
    // index.
    const int values = KeyFileCheckValues(handle, [&](int32_t, const uint8_t* value, size_t available) {
        const int32_t length = ValueRecordLength(value, available, t);
        Facts& facts = records.emplace_back();
        facts.length = length;
        facts.headword = t.Headword();
        for (size_t i = 0; i < t.translations.size(); ++i) facts.senseGroups[i] = t.translations[i][5] == i;
        return length;
    });
    if (values != 0) return kErrDamaged;
    // Pointers into `records` stay valid because the vector no longer grows once the value pass is
    // over.
    std::vector<Facts*> ofForms;
    std::vector<uint8_t> keyBuffer(kKeyBuffer, 0);
    std::vector<UserDicKeyItem> items;
    std::string key;
    for (bool first = true;; first = false) {
        int32_t length = std::numeric_limits<int32_t>::max(), reference = 0;
        const int r = first ? KeyFileFirst(handle, keyBuffer.data(), keyBuffer.size(), length, nullptr, reference)
                            : KeyFileNext(handle, keyBuffer.data(), keyBuffer.size(), length, nullptr, reference);
        if (r < 0) return kErrDamaged;
        if (r == 0) break;
        Facts* own = factsOf(reference);
        if (!own || own->length != length ||
            !ParseUserDicKey(keyBuffer.data(), keyBuffer.size(), items, key))
            return kErrDamaged;
        bool reachesOwn = false;
        for (const UserDicKeyItem& item : items) {
            if (item.reference < 0) continue;  // look-ups pass it over
            const Facts* named = factsOf(item.reference);
            // The sub-code is 16 bits wide and bitset::test throws past its size, so the range is
            // tested first.
            if (!named || item.subCode >= named->senseGroups.size() || !named->senseGroups.test(item.subCode))
                return kErrDamaged;
            if (item.reference == reference) reachesOwn = true;
        }
        // A key that differs from its record's headword belongs to an inflected form. Judging it
        // must wait for the end of the walk: "feet" comes before "foot", whose own key has not
        // been seen yet.
        if (own->headword != key) ofForms.push_back(own);
        else if (!reachesOwn) return kErrDamaged;
        else own->ownKey = true;
    }
    // A record of forms is mostly its headword's own; for an earlier one of the same
    // headword, the headword's key is looked up.
    for (const Facts* facts : ofForms) {
        if (facts->ownKey) continue;
        const auto search = MakeUserDicKey({}, facts->headword);
        if (search.size() > keyBuffer.size()) return kErrDamaged;
        std::fill(std::copy(search.begin(), search.end(), keyBuffer.begin()), keyBuffer.end(), 0);
        int32_t length = 0, reference = 0;
        const int found = KeyFileSearch(handle, keyBuffer.data(), keyBuffer.size(), length, reference);
        // No room is offered for a value, so kErrTooSmall still means that the key was found.
        if (found != 1 && found != kErrTooSmall) return kErrDamaged;
    }
    return 0;
}

}  // namespace

std::string UserDictionaryCommitStamp(const char* path) {
    std::string udc, key;
    if (!path || PartsOf(path, udc, key) != 0) return {};
    return KeyFileCommitStamp(udc, key);
}

// Kinds 0 and 3 create, the latter without write-through; 1 opens for writing and creates when the
// .udc file is missing; 2 reads only and needs the file. `top` marks a new dictionary, which skips
// the entry check and gets its top record instead. The result is a handle, or a negative error
// code.
int UserDictionaryOpen(int kind, const char* path) {
    if (!path) return kErrInvalidArgument;
    std::string udc, key;
    if (const int r = PartsOf(path, udc, key)) return r;
    uint32_t flags = kUserDictionaryFlags;
    bool top = false;
    switch (kind) {
        case 0:
            flags |= kKeyFileCreate | kKeyFileWriteThrough;
            top = true;
            break;
        case 1:
            if (FileExists(udc.c_str())) {
                flags |= kKeyFileWriteThrough;
            } else {
                flags |= kKeyFileCreate | kKeyFileWriteThrough;
                top = true;
            }
            break;
        case 2:
            if (!FileExists(udc.c_str())) return kErrOpen;
            flags |= kKeyFileReadOnly;
            break;
        case 3:
            flags |= kKeyFileCreate;
            top = true;
            break;
        default: return kErrInvalidArgument;
    }
    const int handle = KeyFileOpen(flags, udc.c_str(), key.c_str(), kUserDictionaryPageSize, UserDicKeyLength,
                                   UserDicKeyCompare, kUserDictionaryIndexCapacity, kUserDictionaryHeapCapacity,
                                   kUserDictionaryRefCapacity);
    if (handle < 0) return handle;
    // Damage that keeps the key file's structure whole still shows in what its values and
    // keys say of each other: such a dictionary is refused rather than answer without a word.
    if (!top) {
        if (const int r = CheckEntries(handle)) {
            // Closed here, as the caller receives just the error code and could not close the
            // handle itself.
            KeyFileClose(handle);
            return r;
        }
    }
    if (top) {
        if (const int r = UserDictionaryWriteTopRecord(handle)) {
            KeyFileClose(handle);
            return r;
        }
    }
    return handle;
}

int UserDictionaryClose(int handle) {
    return KeyFileClose(handle);
}

int UserDictionaryReopen(int handle) {
    return KeyFileReopen(handle);
}

// Parses before the update begins, so a malformed line leaves the file untouched. The work tables
// are shared between calls and not tied to the handle: they are cleared first to drop leftovers,
// filled by UserDictionaryRegisterLine, stored if that worked, and cleared again.
int UserDictionaryAddRecord(int handle, const char* line) {
    if (handle < 0) return handle;
    ClearEntryWorkTables();
    UserDicLineFields fields;
    if (const int r = ParseRecordLine(line, fields)) return r;
    if (const int r = KeyFileBeginUpdate(handle)) return r;
    int r = UserDictionaryRegisterLine(handle, fields, 2);
    if (r == -1003) r = kErrNoTranslation;
    if (r == 0) r = StoreEntryWorkTables(handle);
    ClearEntryWorkTables();
    // Ends the update after a failure too, passing false so that the change is dropped. The
    // earlier error is reported in preference to one from ending the update.
    const int end = KeyFileEndUpdate(handle, r == 0);
    return r != 0 ? r : end;
}

// A negative handle gives 0 here, while UserDictionaryAddRecord returns it. Positive results of
// the deletion also become 0, so a nonzero result is an error.
int UserDictionaryDeleteKey(int handle, const char* key) {
    if (handle < 0) return 0;
    const int r = UserDictionaryDeleteHeadword(handle, key ? key : "", 0);
    return r < 0 ? r : 0;
}

// Returns 1 with the next entry, 0 at the end, or a negative error. Keys of inflected forms are
// checked and passed over, so one call may read several keys. The sets gathered on the way last
// across calls: the final check needs the whole walk, and stopping early skips it.
int UserDictionaryEntryWalk::Next(std::string& key, std::vector<uint8_t>& record) {
    std::vector<uint8_t> keyBuffer(kKeyBuffer, 0);
    for (;;) {
        // Back to full size on each turn, since the record is shrunk to its real length below.
        record.resize(kValueBuffer);
        int32_t length = static_cast<int32_t>(record.size()), reference = 0;
        const int r = first_ ? KeyFileFirst(handle_, keyBuffer.data(), keyBuffer.size(), length, record.data(), reference)
                             : KeyFileNext(handle_, keyBuffer.data(), keyBuffer.size(), length, record.data(), reference);
        first_ = false;
        if (r == kErrTooSmall) return kErrDamaged;  // no value record is that long
        if (r < 0) return r;
        if (r == 0) {
            // Every key of inflected forms leads to an entry that has its own key.
            for (const std::string& headword : headwordsOfForms_)
                if (!keys_.count(headword)) return kErrDamaged;
            return 0;
        }
        std::vector<UserDicKeyItem> items;
        if (!ParseUserDicKey(keyBuffer.data(), keyBuffer.size(), items, key)) return kErrDamaged;
        record.resize(static_cast<size_t>(length));
        UserDicTables t;
        if (ParseValueRecord(record, t) != 0 || kValueRecordHead + U16At(record.data()) != record.size())
            return kErrDamaged;
        keys_.insert(key);
        // A look-up reaches the entries the key's items name: each must name a sense
        // group of a record, and a headword's key its own record.
        if (!senseGroups_.count(reference)) {
            std::vector<bool>& starts = senseGroups_[reference];
            for (size_t i = 0; i < t.translations.size(); ++i) starts.push_back(t.translations[i][5] == i);
        }
        bool reachesOwn = false;
        for (const UserDicKeyItem& item : items) {
            if (!NamesSenseGroup(item)) return kErrDamaged;
            if (item.reference == reference) reachesOwn = true;
        }
        if (t.Headword() == key) return reachesOwn ? 1 : kErrDamaged;
        headwordsOfForms_.insert(t.Headword());
    }
}

bool UserDictionaryEntryWalk::NamesSenseGroup(const UserDicKeyItem& item) {
    if (item.reference < 0) return true;  // look-ups pass it over
    auto it = senseGroups_.find(item.reference);
    // Records named before the walk reaches them are loaded here once and remembered. One that
    // cannot be read leaves an empty list, so an item naming it fails.
    if (it == senseGroups_.end()) {
        std::vector<bool> starts;
        std::vector<uint8_t> record;
        UserDicTables t;
        if (ReadRecordByReference(handle_, item.reference, record) == 0 && ParseValueRecord(record, t) == 0)
            for (size_t i = 0; i < t.translations.size(); ++i) starts.push_back(t.translations[i][5] == i);
        it = senseGroups_.emplace(item.reference, std::move(starts)).first;
    }
    return item.subCode < it->second.size() && it->second[item.subCode];
}

int UserDictionaryCountEntries(int handle, int32_t& entries, int32_t& translations) {
    entries = translations = 0;
    if (handle < 0) return 0;
    UserDictionaryEntryWalk walk(handle);
    std::string key;
    std::vector<uint8_t> record;
    int r = 0;
    while ((r = walk.Next(key, record)) == 1) {
        if (!IsEntryKey(key.c_str())) continue;
        UserDicTables t;
        ParseValueRecord(record, t);
        ++entries;
        // Translations flagged as repeats are not counted: an entry of 3 with one repeat adds 2.
        for (const TranslationItem& item : t.translations)
            if (U32At(&item[8]) != 1) ++translations;
    }
    return r;
}

int UserDictionaryGetValue(int handle, const char* key, size_t size, std::string& out) {
    out.clear();
    if (handle < 0) return handle;
    std::string text;
    if (const int r = ReadValue(handle, key, text)) return r;
    // Size 16, as used for the version, admits texts of up to 14 bytes.
    if (text.size() + 1 >= size) return kErrTooSmall;
    // A text equal to its key comes back as "" with success. The top record is of that form, its
    // value being its own key.
    if (text != (key ? key : "")) out = text;
    return 0;
}

int UserDictionarySetValue(int handle, const char* key, const char* value) {
    if (handle < 0) return handle;
    if (!key || !value) return kErrInvalidArgument;
    std::string current;
    const int read = ReadValue(handle, key, current);
    if (read != 0 && read != kErrNotRegistered) return read;
    if (read == 0 && current == value) return 0;
    // The old record goes and the new one comes as one change: a failure or a crash
    // leaves the old value.
    if (const int r = KeyFileBeginUpdate(handle)) return r;
    int r = 0;
    if (read == 0) r = UserDictionaryDeleteKey(handle, key);
    if (r == 0) {
        // The value passes through the same line parser as an entry, so it must be in escaped form
        // already, as UserDictionarySetDescription supplies it. UserDictionaryAddRecord begins an
        // update of its own inside this one.
        const std::string line = std::string(key) + " : " + value;
        r = UserDictionaryAddRecord(handle, line.c_str());
    }
    const int end = KeyFileEndUpdate(handle, r == 0);
    return r != 0 ? r : end;
}

int UserDictionaryGetDescription(int handle, size_t size, std::string& out) {
    return UserDictionaryGetValue(handle, kDescriptionKey, size, out);
}

int UserDictionarySetDescription(int handle, const char* text) {
    std::string escaped;
    if (const int r = EscapeRecordText(text ? text : "", 1025, escaped)) return r;
    return UserDictionarySetValue(handle, kDescriptionKey, escaped.c_str());
}

int UserDictionaryGetVersion(int handle, std::string& out) {
    return UserDictionaryGetValue(handle, kVersionKey, 16, out);
}

int UserDictionarySetVersion(int handle, const char* text) {
    return UserDictionarySetValue(handle, kVersionKey, text);
}

// Goes through UserDictionaryAddRecord, so the key file must already be open for writing;
// UserDictionaryOpen calls this right after KeyFileOpen.
int UserDictionaryWriteTopRecord(int handle) {
    char line[64];
    std::snprintf(line, sizeof line, "%s : %s", kTopKey, kTopKey);
    return UserDictionaryAddRecord(handle, line);
}

}  // namespace tq
