/*
 * Looks up, lists and writes irregular word forms kept in an index and a data file of
 * tab-separated lines. One comparison, which ignores ASCII case, orders both the index and the
 * records before they are written. A look-up opens both files, finds the key, reads the line at
 * the recorded offset and closes them again; only the two paths last between calls, so they must
 * be set first.
 */
#include "tq/dictionary/irregular_forms.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "tq/dictionary/record_db.h"

namespace tq {
namespace {

unsigned char Lower(unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c; }

class IrregIndex : public RecordDb {
  public:
    int Compare(const uint8_t* a, uint32_t an, const uint8_t* b, uint32_t bn) override {
        return CompareIrregKeys(a, an, b, bn);
    }
};

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Looks at the first letter only; null, an empty string or another letter gives 0, which callers
// treat as invalid.
char KeyPrefix(const char* posLetter) {
    switch (posLetter ? posLetter[0] : 0) {
        case 'A': case 'a': return 'A';
        case 'D': case 'd': return 'D';
        case 'N': case 'n': return 'N';
        case 'V': case 'v': return 'V';
        default: return 0;
    }
}

// Reads the line of the current record and appends it with a tab; 0 or a code.
int AppendLine(IrregIndex& index, std::FILE* data, std::string& out, size_t size) {
    uint32_t length = 0;
    int32_t offset = 0;
    if (index.GetCurrent(length, offset) != 1) return kErrRead;
    // The line and its line feed must fit the line buffer with its terminator.
    if (length == 0 || length + 1 >= kIrregLineBuffer || offset < 0) return kIrregErrBadLine;
    // The closing tab counts too: with "go" and its tab in out (3 bytes) and the 9-byte line of
    // "went", a tab and "gone", 3 + 9 + 1 = 13 bytes are needed.
    if (out.size() + length + 1 > size) return kErrTooSmall;
    char line[kIrregLineBuffer];
    if (std::fseek(data, offset, SEEK_SET) != 0) return kErrSeek;
    if (std::fread(line, 1, length + 1, data) != length + 1) return kErrSeek;
    // The byte after the line must be its line feed, which shows that the recorded length fits the
    // data. A NUL inside would pass for an end of string once LookupIrreg has turned the tabs into
    // NULs.
    if (line[length] != '\n' || std::memchr(line, '\0', length)) return kIrregErrBadLine;
    out.append(line, length);
    out += '\t';
    return 0;
}

// Both files for reading; 0, or kErrOpen with neither left open.
int OpenIrregFiles(const std::string& indexPath, const std::string& dataPath, IrregIndex& index, File& data) {
    if (indexPath.empty() || index.Open(indexPath, "r") != 0) return kErrOpen;
    data.reset(std::fopen(dataPath.c_str(), "rb"));
    if (data) return 0;
    index.Close();
    return kErrOpen;
}

}  // namespace

// When the shared bytes match, the shorter key comes first: "Vgo" before "Vgoes". "VGO" and "Vgo"
// are equal.
int CompareIrregKeys(const unsigned char* a, size_t an, const unsigned char* b, size_t bn) {
    const size_t n = std::min(an, bn);
    for (size_t i = 0; i < n; ++i) {
        const unsigned char x = Lower(a[i]), y = Lower(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    return an < bn ? -1 : an > bn ? 1 : 0;
}

int IrregFormDb::SetIrregFiles(const std::string& indexPath, const std::string& dataPath) {
    if (indexPath.size() >= kIrregPathBuffer || dataPath.size() >= kIrregPathBuffer) return -1;
    indexPath_ = indexPath;
    dataPath_ = dataPath;
    return 1;
}

int IrregFormDb::LookupIrreg(const char* word, const char* posLetter, char* out, size_t size) const {
    if (!word || !out || size == 0) return kErrInvalidArgument;
    const size_t wordLength = std::strlen(word);
    // A word this long is answered alone, with count 1, before the files are opened or the letter
    // is looked at.
    if (wordLength > kIrregMaxWord) {
        if (wordLength + 1 > size) return kErrTooSmall;
        std::memcpy(out, word, wordLength + 1);
        return 1;
    }
    IrregIndex index;
    File data;
    if (const int r = OpenIrregFiles(indexPath_, dataPath_, index, data)) return r;
    const char prefix = KeyPrefix(posLetter);
    if (!prefix) {
        index.Close();
        return -1;
    }
    std::string key = std::string(1, prefix) + word;
    std::string text = std::string(word) + '\t';
    int result = text.size() > size ? kErrTooSmall : 0;
    if (result == 0) {
        const int found = index.Find(reinterpret_cast<const uint8_t*>(key.data()), static_cast<uint32_t>(key.size()));
        // Not found (0) is no failure: text then holds the word alone and the count is 1.
        if (found < 0) result = kErrRead;
        if (found == 1) result = AppendLine(index, data.get(), text, size);
    }
    if (index.Close() != 0 && result == 0) result = kErrClose;
    data.reset();
    if (result != 0) return result;
    // Each string in text ends in a tab, so turning tabs into NULs both terminates the strings and
    // counts them: "go", "went" and "gone" give 3. The caller's buffer is written only now, so an
    // error leaves it untouched.
    int count = 0;
    for (char& c : text) {
        if (c == '\t') {
            c = '\0';
            ++count;
        }
    }
    std::memcpy(out, text.data(), text.size());
    return count;
}

int IrregFormDb::LookupIrreg(const std::string& word, const char* posLetter, std::vector<std::string>& forms) const {
    forms.clear();
    // Ample for a key word and its line, at most 33 + 63 = 96 bytes. A negative count skips the
    // loop and leaves forms empty.
    char buffer[1000];
    const int count = LookupIrreg(word.c_str(), posLetter, buffer, sizeof buffer);
    const char* p = buffer;
    for (int i = 0; i < count; ++i) {
        forms.emplace_back(p);
        p += forms.back().size() + 1;
    }
    return count;
}

int IrregFormDb::ReadAllIrreg(std::vector<IrregRecord>& records) const {
    records.clear();
    IrregIndex index;
    File data;
    if (const int r = OpenIrregFiles(indexPath_, dataPath_, index, data)) return r;
    int result = 0;
    for (int found = index.First(); found != 0 && result == 0; found = index.Next()) {
        if (found < 0) {
            result = found;
            break;
        }
        if (index.IsDeleted()) continue;
        uint8_t key[kIrregMaxWord + 2] = {};
        // size goes in as the room in key and comes back as the key's length. Accepted are 2 to 33
        // bytes: the letter and a word of 1 to 32.
        uint32_t size = sizeof key;
        if (index.GetKey(size, key) != 1 || size < 2 || size > kIrregMaxWord + 1 || !KeyPrefix(reinterpret_cast<const char*>(key))) {
            result = kIrregErrBadLine;
            break;
        }
        std::string line;
        result = AppendLine(index, data.get(), line, kIrregLineBuffer + 1);
        if (result != 0) break;
        IrregRecord record;
        record.pos = static_cast<char>(key[0]);
        record.word.assign(reinterpret_cast<const char*>(key) + 1, size - 1);
        // AppendLine ends the line with a tab, so find succeeds for each form and the loop stops
        // exactly at the end.
        for (size_t at = 0; at < line.size();) {
            const size_t tab = line.find('\t', at);
            record.forms.push_back(line.substr(at, tab - at));
            at = tab + 1;
        }
        records.push_back(std::move(record));
    }
    if (index.Close() != 0 && result == 0) result = kErrClose;
    if (result != 0) records.clear();
    return result;
}

IrregFormDb& theIrregFormDb() {
    static IrregFormDb db;
    return db;
}

int WriteIrregFiles(std::vector<IrregRecord> records, const std::string& indexPath, const std::string& dataPath) {
    auto keyOf = [](const IrregRecord& r) { return std::string(1, r.pos) + r.word; };
    std::stable_sort(records.begin(), records.end(), [&](const IrregRecord& a, const IrregRecord& b) {
        const std::string ka = keyOf(a), kb = keyOf(b);
        return CompareIrregKeys(reinterpret_cast<const unsigned char*>(ka.data()), ka.size(),
                                reinterpret_cast<const unsigned char*>(kb.data()), kb.size()) < 0;
    });
    std::remove(indexPath.c_str());
    IrregIndex index;
    if (const int r = index.Open(indexPath, "w+")) return r;
    File data(std::fopen(dataPath.c_str(), "wb"));
    if (!data) {
        index.Close();
        return kErrOpen;
    }
    int written = 0;
    long offset = 0;
    std::string previous;
    for (const IrregRecord& record : records) {
        const std::string key = keyOf(record);
        // previous changes only after a record is written, so when the first of two identical keys
        // is left out, the second still gets its turn.
        if (record.word.empty() || record.word.size() > kIrregMaxWord || key == previous) continue;
        std::string line;
        bool clean = true;
        for (const std::string& form : record.forms) {
            if (form.find('\t') != std::string::npos) clean = false;
            line += (line.empty() ? "" : "\t") + form;
        }
        if (!clean) continue;
        // The size test matches AppendLine's, which takes 62 bytes at most. The search set needs
        // its explicit length of 2, because the NUL would otherwise end the literal and not be
        // searched for.
        if (line.empty() || line.size() + 1 >= kIrregLineBuffer || line.find_first_of(std::string("\n\0", 2)) != std::string::npos)
            continue;
        if (std::fwrite(line.data(), 1, line.size(), data.get()) != line.size() || std::fputc('\n', data.get()) == EOF) {
            index.Close();
            return kErrWrite;
        }
        if (const int r = index.Insert(reinterpret_cast<const uint8_t*>(key.data()), static_cast<uint32_t>(key.size()),
                                       static_cast<uint32_t>(line.size()), static_cast<int32_t>(offset))) {
            index.Close();
            return r;
        }
        // Offsets count the line feed: after a first line of 9 bytes the next begins at 10.
        offset += static_cast<long>(line.size()) + 1;
        previous = key;
        ++written;
    }
    // release() hands the file over so that the deleter does not close it again. When fflush
    // fails, the pointer still owns the file and closes it on return.
    if (std::fflush(data.get()) != 0 || std::fclose(data.release()) != 0) {
        index.Close();
        return kErrWrite;
    }
    if (index.Close() != 0) return kErrClose;
    return written;
}

}  // namespace tq
