#include "engines/server/user_dictionaries.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <system_error>

#include "engines/server/dictionary_files.h"
#include "platform/cstring.h"
#include "platform/error_codes.h"
#include "tq/dictionary/code_adapters.h"
#include "tq/dictionary/dict_file.h"
#include "tq/dictionary/dictionary_store.h"
#include "tq/dictionary/disk_case.h"
#include "tq/dictionary/ending_rules.h"
#include "tq/dictionary/entry_image.h"
#include "tq/dictionary/entry_keys.h"
#include "tq/dictionary/entry_source_writer.h"
#include "tq/dictionary/jdc_slots.h"
#include "tq/dictionary/key_file.h"
#include "tq/dictionary/pos_tags.h"
#include "tq/dictionary/record_text_writer.h"
#include "tq/dictionary/registration_merge.h"
#include "tq/dictionary/rules_table.h"
#include "tq/dictionary/user_dic_file.h"
#include "tq/dictionary/user_dic_line.h"
#include "tq/dictionary/user_dic_records.h"
#include "tq/dictionary/user_dictionary.h"

namespace engines {
namespace fs = std::filesystem;

namespace {

using namespace platform::error_codes;

constexpr size_t kMaxName = kMaxDictNameBytes;
constexpr size_t kMaxJapaneseWord = 100;

bool Writable(const fs::path& file) {
    std::error_code ec;
    const fs::perms perms = fs::status(file, ec).permissions();
    const fs::perms any = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    return !ec && (perms & any) != fs::perms::none && ::access(file.c_str(), W_OK) == 0;
}

// The base of a dictionary file or list path: without the direction's extension.
std::string BaseOf(const fs::path& path, bool ej) {
    std::string text = path.string();
    const std::string lower = ej ? ".udc" : ".jdc";
    if (text.size() > 4) {
        std::string ext = text.substr(text.size() - 4);
        for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (ext == lower) text.resize(text.size() - 4);
    }
    return text;
}

// The value file of a base, in the case found on disk.
fs::path ValueFile(const std::string& base, bool ej) {
    return tq::PartInDiskCase(base, ej ? ".udc" : ".jdc", false);
}

// A translation of a value record in its full form, unless it is a repeat or listed.
void AddTranslation(const tq::UserDicTables& t, const tq::TranslationItem& item, std::vector<std::string>& out) {
    if (tq::TranslationIsRepeat(item)) return;
    std::string full;
    tq::ConjugationEndingAppend(t.TextAt(tq::U16At(&item[18])).c_str(), item[17], full);
    if (!full.empty() && std::find(out.begin(), out.end(), full) == out.end()) out.push_back(full);
}

// The translations of a value record.
void RecordTranslations(std::span<const uint8_t> record, std::vector<std::string>& out) {
    tq::UserDicTables t;
    if (tq::ParseValueRecord(record, t) != 0) return;
    for (const tq::TranslationItem& item : t.translations) AddTranslation(t, item, out);
}

// The translations of the blocks of a value record whose part of speech an irregular
// form's letter names (a verb's "went" does not take the entry's noun senses).
void RecordTranslationsOf(std::span<const uint8_t> record, char posLetter, std::vector<std::string>& out) {
    tq::UserDicTables t;
    if (tq::ParseValueRecord(record, t) != 0) return;
    auto fits = [posLetter](int type) {
        switch (posLetter) {
            case 'V': return type >= tq::kTypeVerb && type <= tq::kTypeTransitive;
            case 'N': return type == tq::kTypeNoun || type == tq::kTypeUnit;
            case 'A': return type == tq::kTypeAdjective;
            case 'D': return type == tq::kTypeAdverb;
            default: return false;
        }
    };
    for (const tq::BlockItem& b : t.blocks) {
        if (!fits(b[0])) continue;
        for (size_t i = b[11]; i < static_cast<size_t>(b[11]) + b[10] && i < t.translations.size(); ++i)
            AddTranslation(t, t.translations[i], out);
    }
}

// The translations of an entry: the words of each translation's items.
void EntryTranslations(const tq::DictEntryRecord& r, std::vector<std::string>& out) {
    for (int b = 0; b < r.blockCount && b < tq::kEntryBlocks; ++b) {
        tq::ForEachRow(r.patterns, r.blocks[static_cast<size_t>(b)].patterns, [&](int p) {
            tq::ForEachRow(r.translations, r.patterns[static_cast<size_t>(p)].translations, [&](int t) {
                std::string text;
                tq::ForEachRow(r.items, r.translations[static_cast<size_t>(t)].items, [&](int i) {
                    const char* word = tq::DictEntryText(r, r.items[static_cast<size_t>(i)].word);
                    if (!*word) return;
                    if (!text.empty()) text += ' ';
                    text += word;
                });
                if (!text.empty() && std::find(out.begin(), out.end(), text) == out.end()) out.push_back(text);
            });
        });
    }
}

// The headword a registration line names of its own, checked before the dictionary code
// reads it: the parser's memory of the previous line is process-wide, so it is
// forgotten first and a line without a headword does not continue another's entry.
int32_t CheckLineHeadword(const std::string& line) {
    tq::ResetUserDicLineMemory();
    tq::UserDicLineFields fields;
    const char* cursor = line.c_str();
    // Read as the registration reads it: neither widened nor with escapes kept.
    const int r = tq::ParseUserDicLine(cursor, fields, false, false);
    tq::ResetUserDicLineMemory();
    if (r == tq::kErrHeadword || (r == 0 && fields.headword.empty())) return tq::kErrHeadword;
    if (r == 0 && fields.headword.size() > kMaxHeadwordBytes) return kErrWordTooLong;
    // Other faults of the line are the registration's to report.
    return 0;
}

// The spellings a user headword of an English word may have, the word's own first: the
// word, then with its capitals after the first lowered, then all lowered. A sentence
// capitalises a word at its start or in a heading. With capitals read as small letters
// (the mode's C), a word in small letters also finds a name written with a capital
// ("mary": "Mary"), as the system dictionary's glosses are found; never a headword in
// capitals ("us" is not "US"), which names another word.
std::vector<std::string> HeadwordSpellings(const std::string& word, bool smallLettersFindNames) {
    std::vector<std::string> spellings{word};
    auto add = [&](std::string spelling) {
        if (std::find(spellings.begin(), spellings.end(), spelling) == spellings.end())
            spellings.push_back(std::move(spelling));
    };
    if (!word.empty()) add(word.substr(0, 1) + LowerAscii(std::string_view(word).substr(1)));
    add(LowerAscii(word));
    if (smallLettersFindNames && !word.empty() && word[0] >= 'a' && word[0] <= 'z')
        add(static_cast<char>(word[0] - 'a' + 'A') + word.substr(1));
    return spellings;
}

// The bytes the ending rules let a stem leave out of a headword, at most.
size_t LongestEnding() {
    int characters = 0;
    for (int row = 0; row < tq::EndingRuleCount(); ++row) characters = std::max<int>(characters, tq::EndingRuleAt(row).group);
    return 2 * static_cast<size_t>(characters);
}

// The longest key of a compiled dictionary, in bytes: a walk over its records.
size_t LongestKey(tq::DictionaryStore& store) {
    size_t longest = 0;
    tq::DictionaryStoreScan(store, [&](tq::StoreCursor* c) {
        const auto length = static_cast<size_t>(std::max<int16_t>(c->length, 0));
        for (int k : {8, 10, 11, 12, 13, 14, 15}) {
            const size_t at = c->record[k];
            if (k > 8 && at == 0) break;
            if (at >= length) continue;
            longest = std::max(longest, strnlen(reinterpret_cast<const char*>(c->record + at), length - at));
        }
    });
    return longest;
}

}  // namespace

struct UserDictionaries::Open {
    UserDictionaries* owner = nullptr;
    std::string key;
    std::string base;
    bool writable = false;
    int handle = -1;  // the key-file handle, or the slot of a compiled dictionary
    // Japanese to English: the longest headword the dictionary can hold, in bytes (its
    // longest key and the ending a stem leaves out), so that a sentence is not looked up
    // at lengths no headword has.
    size_t longestHeadword = 0;
    ~Open() {
        if (owner) owner->Close(*this);
    }
};

// The words of one client's dictionaries for the translator.
class ListedWords : public UserWords {
  public:
    ListedWords(UserDictionaries& owner, std::vector<UserDictionaries::Ref> dictionaries, bool smallLettersFindNames)
        : owner_(owner), dictionaries_(std::move(dictionaries)), smallLettersFindNames_(smallLettersFindNames) {}
    std::vector<std::string> English(const std::string& word) const override {
        return owner_.EnglishTranslations(dictionaries_, word, smallLettersFindNames_);
    }
    size_t Japanese(std::string_view text, size_t pos, std::vector<std::string>& translations) const override {
        return owner_.JapaneseMatch(dictionaries_, text, pos, translations);
    }

  private:
    UserDictionaries& owner_;
    std::vector<UserDictionaries::Ref> dictionaries_;
    bool smallLettersFindNames_;
};

UserDictionaries::UserDictionaries(bool englishToJapanese, const fs::path& systemFolder) : ej_(englishToJapanese) {
    std::lock_guard lock(mutex_);
    if (ej_) tq::UserDictionaryLoadTables(systemFolder.string().c_str());
}

UserDictionaries::~UserDictionaries() {
    std::lock_guard lock(mutex_);
    for (auto& [key, weak] : open_) {
        if (auto open = weak.lock()) {
            Close(*open);
            open->owner = nullptr;
        }
    }
    if (ej_) tq::UserDictionaryFreeTables();
}

void UserDictionaries::Close(Open& open) {
    std::lock_guard lock(mutex_);
    if (open.handle >= 0) {
        if (ej_) {
            tq::UserDictionaryClose(open.handle);
        } else {
            tq::JdcSlotClose(open.handle);
        }
    }
    open.handle = -1;
    auto it = open_.find(open.key);
    if (it != open_.end() && it->second.expired()) open_.erase(it);
}

UserDictionaries::Ref UserDictionaries::Acquire(const fs::path& path, bool writable, int32_t* notice) {
    std::lock_guard lock(mutex_);
    const std::string base = BaseOf(path, ej_);
    const fs::path file = ValueFile(base, ej_);
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return nullptr;
    // Technical dictionaries ship read-only: never registered into, whoever asks.
    if (writable && !Writable(file)) return nullptr;
    // Readers share a writer's handle: a second handle would read a stale index.
    if (auto it = open_.find(base + "#w"); it != open_.end()) {
        if (auto open = it->second.lock()) return open;
    }
    const std::string key = base + (writable ? "#w" : "#r");
    if (auto it = open_.find(key); it != open_.end()) {
        if (auto open = it->second.lock()) return open;
    }
    auto open = std::make_shared<Open>();
    open->key = key;
    open->base = base;
    open->writable = writable;
    auto openFiles = [&] {
        return ej_ ? tq::UserDictionaryOpen(writable ? 1 : 2, file.string().c_str())
                   : tq::JdcSlotOpen(file.string().c_str(), writable ? "u" : "r", 1, true);
    };
    open->handle = openFiles();
    if (open->handle == tq::kDictErrNotRestored) {
        if (notice) *notice = tq::kDictErrNotRestored;
        open->handle = openFiles();
    }
    if (!ej_) {
        if (open->handle >= 0 && tq::JdcGetMode(file.string().c_str()) != 1) {
            tq::JdcSlotClose(open->handle);
            open->handle = -1;
        }
        if (tq::DictionaryStore* store = open->handle >= 0 ? tq::JdcSlotStore(open->handle) : nullptr)
            open->longestHeadword = LongestKey(*store) + LongestEnding();
    }
    if (open->handle < 0) return nullptr;
    open->owner = this;
    open_[key] = open;
    return open;
}

int32_t UserDictionaries::ReadName(const fs::path& listed, std::string& name) {
    std::lock_guard lock(mutex_);
    name.clear();
    // Which file a listed path names hangs on its folder's entries, the name on that
    // file's commits: a name read is kept while neither has changed. The marks are taken
    // before the reading, so that a change meanwhile makes the next call read again.
    const fs::path folder = listed.has_parent_path() ? listed.parent_path() : fs::path(".");
    const std::string folderMark = tq::DictCommitStamp(folder.string(), {});
    auto known = names_.find(listed.string());
    const bool sameFolder = !folderMark.empty() && known != names_.end() && known->second.folder == folderMark;
    const fs::path file = sameFolder ? known->second.file : UserDictionaryFile(listed, ej_);
    const std::string path = file.string();
    std::error_code ec;
    if (ej_) {
        // The writer this server holds knows the name best, and reads it without an open.
        if (auto it = open_.find(BaseOf(file, true) + "#w"); it != open_.end()) {
            if (auto open = it->second.lock(); open && open->handle >= 0) {
                if (!fs::is_regular_file(file, ec)) return kErrOpen;
                tq::UserDictionaryGetDescription(open->handle, kMaxName + 2, name);
                return 0;
            }
        }
    }
    const std::string mark = ej_ ? tq::UserDictionaryCommitStamp(path.c_str()) : tq::JdcCommitStamp(path.c_str());
    if (sameFolder && !mark.empty() && known->second.files == mark) {
        name = known->second.name;
        return 0;
    }
    if (!fs::is_regular_file(file, ec)) return kErrOpen;
    if (!ej_) {
        char title[64];
        if (tq::JdcGetTitle(path.c_str(), sizeof title, title) == 0) name = title;
    } else {
        const int handle = tq::UserDictionaryOpen(2, path.c_str());
        if (handle == tq::kDictErrNotRestored) return handle;
        // A file of another layout holds no name.
        if (handle >= 0) {
            tq::UserDictionaryGetDescription(handle, kMaxName + 2, name);
            tq::UserDictionaryClose(handle);
        }
    }
    if (names_.size() >= kNamesKept) names_.clear();
    if (folderMark.empty() || mark.empty()) {
        names_.erase(listed.string());
    } else {
        names_[listed.string()] = KnownName{folderMark, file, mark, name};
    }
    return 0;
}

int32_t UserDictionaries::WriteName(const fs::path& file, const std::string& name) {
    std::lock_guard lock(mutex_);
    if (name.size() > kMaxName || name.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos)
        return kErrInvalidArgument;
    std::error_code ec;
    const std::string base = BaseOf(file, ej_);
    // An empty file (a client's placeholder) holds nothing to keep: it becomes a new dictionary.
    const bool fresh = !fs::exists(file, ec) || (fs::is_regular_file(file, ec) && fs::file_size(file, ec) == 0 &&
                                                 Writable(file) && !open_.count(base + "#w"));
    if (fresh) {
        const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
        if (!fs::is_directory(folder, ec)) return kErrOpen;
        // A new dictionary, with the extension as the clients write it.
        if (ej_) {
            std::unique_ptr<tq::CUserDicFile> made;
            if (tq::CUserDicFile::Make(file.string(), 0, made) != 0) return kErrWrite;
            return tq::UserDictionarySetDescription(made->handle(), name.c_str()) == 0
                       ? 0
                       : kErrInvalidArgument;
        }
        const int slot = tq::JdcSlotOpen(file.string().c_str(), "w", 1, true);
        if (slot < 0) return kErrWrite;
        const int r = tq::JdcSlotSetTitle(slot, name.c_str());
        return tq::JdcSlotClose(slot) == 0 && r == 0 ? 0 : kErrWrite;
    }
    if (!fs::is_regular_file(file, ec)) return kErrOpen;
    // Read-only dictionaries (the technical ones) keep their names.
    if (!Writable(file)) return kErrWrite;
    Ref open;
    if (auto it = open_.find(base + "#w"); it != open_.end()) open = it->second.lock();
    if (ej_) {
        int handle = open ? open->handle : -1;
        const bool own = handle < 0;
        if (own) {
            // Only a dictionary of this layout is written to; other bytes stay as they are.
            const int probe = tq::UserDictionaryOpen(2, file.string().c_str());
            if (probe == tq::kDictErrNotRestored) return probe;
            if (probe < 0) return kErrBadFormat;
            tq::UserDictionaryClose(probe);
            handle = tq::UserDictionaryOpen(1, file.string().c_str());
            if (handle < 0) return kErrWrite;
        }
        const int r = tq::UserDictionarySetDescription(handle, name.c_str());
        if (own) tq::UserDictionaryClose(handle);
        return r == 0 ? 0 : r == kErrTooSmall ? kErrInvalidArgument : kErrWrite;
    }
    if (open) return tq::JdcSlotSetTitle(open->handle, name.c_str()) == 0 ? 0 : kErrWrite;
    if (tq::JdcGetMode(file.string().c_str()) != 1) return kErrBadFormat;
    return tq::JdcSetTitle(file.string().c_str(), name.c_str()) == 0 ? 0 : kErrWrite;
}

int32_t UserDictionaries::GetEntry(const Ref& writable, const std::string& headword, std::vector<uint8_t>& out) {
    std::lock_guard lock(mutex_);
    out.clear();
    if (!writable || writable->handle < 0) return kErrNotRegistered;
    if (ej_) {
        std::vector<std::vector<uint8_t>> records;
        if (const int r = tq::UserDictionaryLookUp(writable->handle, headword, records); r < 0) return r;
        for (const auto& record : records) {
            if (tq::RecordHeadword(record) != headword) continue;
            std::string text;
            if (tq::RecordToTextWhole(record, text) < 0) continue;
            out.assign(text.begin(), text.end());
            return 0;
        }
        return kErrNotRegistered;
    }
    auto entry = tq::DictEntryCreate();
    if (!entry) return kErrNoMemory;
    if (tq::JdcReadEntry(writable->handle, headword.c_str(), *entry) <= 0) return kErrNotRegistered;
    out = tq::DictEntrySaveImage(*entry);
    return 0;
}

int32_t UserDictionaries::Register(const Ref& writable, const std::string& headword,
                                   const std::vector<uint8_t>& data) {
    std::lock_guard lock(mutex_);
    if (!writable || writable->handle < 0 || !writable->writable) return kErrOpen;
    if (ej_) {
        // The lines of the entry, registered as one change.
        const int h = writable->handle;
        if (const int r = tq::KeyFileBeginUpdate(h)) return r;
        const std::string text(data.begin(), std::find(data.begin(), data.end(), 0));
        int r = 0, lines = 0;
        size_t at = 0;
        while (r == 0 && at < text.size()) {
            size_t end = text.find('\n', at);
            if (end == std::string::npos) end = text.size();
            std::string line = text.substr(at, end - at);
            at = end + 1;
            while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
            if (line.empty()) continue;
            r = CheckLineHeadword(line);
            if (r == 0) r = tq::UserDictionaryAddRecord(h, line.c_str());
            ++lines;
        }
        tq::ClearEntryWorkTables();
        const int end = tq::KeyFileEndUpdate(h, r == 0);
        if (r != 0) return r;
        if (end != 0) return end;
        return lines > 0 ? lines : kErrInvalidArgument;
    }
    if (data.size() < tq::kEntryImageSize) return kErrInvalidArgument;
    auto entry = tq::DictEntryCreate();
    auto stored = tq::DictEntryCreate();
    if (!entry || !stored) return kErrNoMemory;
    if (const int r = tq::DictEntryLoadImage(*entry, std::span<const uint8_t>(data.data(), tq::kEntryImageSize)))
        return r;
    tq::DictionaryStore* store = tq::JdcSlotStore(writable->handle);
    if (!store || tq::DictionaryStoreBeginUpdate(*store) != 0) return kErrWrite;
    // The image is the whole entry: what was stored under the headword goes.
    bool ok = true;
    if (tq::JdcReadEntry(writable->handle, headword.c_str(), *stored) > 0) {
        for (int b = 0; b < stored->blockCount && ok; ++b)
            ok = tq::JdcDeleteHeadword(writable->handle, headword.c_str(), stored->blocks[static_cast<size_t>(b)].pos,
                                       stored->blocks[static_cast<size_t>(b)].conj) >= 0;
    }
    const int previous = tq::JdcSetReplace(0);
    const int written = ok ? tq::JdcWriteEntry(writable->handle, headword.c_str(), *entry) : -1;
    tq::JdcSetReplace(previous);
    ok = ok && written == 1;
    if (tq::DictionaryStoreEndUpdate(*store, ok) != 0 || !ok)
        return written == tq::kJdcNoEndingRule ? kErrInvalidArgument : kErrWrite;
    writable->longestHeadword = std::max(writable->longestHeadword, headword.size());
    return 1;
}

int32_t UserDictionaries::Delete(const Ref& writable, const std::string& headword) {
    std::lock_guard lock(mutex_);
    if (!writable || writable->handle < 0 || !writable->writable) return kErrNotRegistered;
    if (ej_) {
        const int r = tq::UserDictionaryDeleteHeadword(writable->handle, headword, 0);
        return r < 0 ? r : r == 0 ? kErrNotRegistered : 0;
    }
    auto stored = tq::DictEntryCreate();
    if (!stored) return kErrNoMemory;
    if (tq::JdcReadEntry(writable->handle, headword.c_str(), *stored) <= 0) return kErrNotRegistered;
    tq::DictionaryStore* store = tq::JdcSlotStore(writable->handle);
    if (!store || tq::DictionaryStoreBeginUpdate(*store) != 0) return kErrWrite;
    bool ok = true;
    for (int b = 0; b < stored->blockCount && ok; ++b)
        ok = tq::JdcDeleteHeadword(writable->handle, headword.c_str(), stored->blocks[static_cast<size_t>(b)].pos,
                                   stored->blocks[static_cast<size_t>(b)].conj) >= 0;
    return tq::DictionaryStoreEndUpdate(*store, ok) == 0 && ok ? 0 : kErrWrite;
}

std::string UserDictionaries::Browse(const std::vector<Ref>& dictionaries, const std::string& headword) {
    std::lock_guard lock(mutex_);
    std::string text;
    for (const Ref& d : dictionaries) {
        if (!d || d->handle < 0) continue;
        if (ej_) {
            std::vector<std::vector<uint8_t>> records;
            tq::UserDictionaryLookUp(d->handle, headword, records);
            for (const auto& record : records) {
                std::string lines;
                if (tq::RecordToTextWhole(record, lines) > 0) text += lines;
            }
        } else {
            auto entry = tq::DictEntryCreate();
            if (entry && tq::JdcReadEntry(d->handle, headword.c_str(), *entry) > 0) {
                std::string lines;
                tq::FormatEntrySource(*entry, lines, 65536);
                text += lines;
            }
        }
    }
    return text;
}

int32_t UserDictionaries::CheckLine(const std::string& line) {
    std::lock_guard lock(mutex_);
    if (const int32_t r = CheckLineHeadword(line)) return r;
    const char* cursor = line.c_str();
    tq::UserDicLineFields fields;
    int r = tq::ParseUserDicLineChecked(cursor, fields);
    if (r) return r;
    std::vector<uint8_t> record(tq::kValueRecordMax, 0);
    r = tq::MergeLineIntoRecord(record, fields);
    tq::ClearEntryWorkTables();
    return r;
}

std::vector<std::string> UserDictionaries::EnglishTranslations(const std::vector<Ref>& dictionaries,
                                                               const std::string& word, bool smallLettersFindNames) {
    std::lock_guard lock(mutex_);
    std::vector<std::string> translations;
    // Keys keep the headword's letter case: "Mary" is found as "Mary", not as "mary".
    for (const std::string& spelling : HeadwordSpellings(word, smallLettersFindNames)) {
        for (const Ref& d : dictionaries) {
            if (!d || d->handle < 0) continue;
            std::vector<std::vector<uint8_t>> records;
            if (tq::UserDictionaryLookUp(d->handle, spelling, records) != 0) continue;
            for (const auto& record : records) RecordTranslations(record, translations);
        }
    }
    // The keys of an entry hold the forms its line gave, or the rules' ones: an
    // irregular form reaches the entry of its word through the irregular-form files.
    const auto bases = irregularBases_.find(LowerAscii(word));
    if (bases == irregularBases_.end()) return translations;
    for (const auto& [letter, base] : bases->second) {
        for (const Ref& d : dictionaries) {
            if (!d || d->handle < 0) continue;
            std::vector<std::vector<uint8_t>> records;
            if (tq::UserDictionaryLookUp(d->handle, base, records) != 0) continue;
            for (const auto& record : records)
                if (tq::RecordHeadword(record) == base) RecordTranslationsOf(record, letter, translations);
        }
    }
    return translations;
}

void UserDictionaries::SetIrregularForms(const std::vector<tq::IrregRecord>& records) {
    std::lock_guard lock(mutex_);
    irregularBases_.clear();
    for (const tq::IrregRecord& r : records) {
        for (const std::string& form : r.forms) {
            if (form.empty() || form == r.word) continue;
            auto& bases = irregularBases_[form];
            const std::pair<char, std::string> base(r.pos, r.word);
            if (std::find(bases.begin(), bases.end(), base) == bases.end()) bases.push_back(base);
        }
    }
}

size_t UserDictionaries::JapaneseMatch(const std::vector<Ref>& dictionaries, std::string_view text, size_t pos,
                                       std::vector<std::string>& translations) {
    std::lock_guard lock(mutex_);
    translations.clear();
    size_t reach = 0;
    for (const Ref& d : dictionaries)
        if (d && d->handle >= 0) reach = std::max(reach, d->longestHeadword);
    reach = std::min(reach, kMaxJapaneseWord);
    // The character boundaries from pos, as far as a headword can reach.
    std::vector<size_t> ends;
    for (size_t i = pos; i < text.size() && i - pos < reach;) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) break;
        i += (platform::IsMbcsLeadByte(c) && i + 1 < text.size()) ? 2 : 1;
        ends.push_back(i);
    }
    auto entry = tq::DictEntryCreate();
    if (!entry) return 0;
    for (auto it = ends.rbegin(); it != ends.rend(); ++it) {
        const std::string word(text.substr(pos, *it - pos));
        for (const Ref& d : dictionaries) {
            if (!d || d->handle < 0) continue;
            if (tq::JdcReadEntry(d->handle, word.c_str(), *entry) <= 0) continue;
            EntryTranslations(*entry, translations);
            if (!translations.empty()) return word.size();
        }
    }
    return 0;
}

std::shared_ptr<const UserWords> UserDictionaries::Words(std::vector<Ref> dictionaries, bool smallLettersFindNames) {
    return std::make_shared<ListedWords>(*this, std::move(dictionaries), smallLettersFindNames);
}

}  // namespace engines
