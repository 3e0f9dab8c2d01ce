// The irregular English forms of words: an index `irreg.skx` (a RecordDb keyed by one
// upper-case part-of-speech letter, "N", "V", "A" or "D", and the word; keys compare
// byte by byte with ASCII letters lowered, a prefix first) and a data file `irreg.skd`
// of lines, one per key, holding the word's forms separated by tabs and ended by a
// line feed. The index record of a key gives its line's length (without the line feed)
// and offset.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "tq/core/error_codes.h"

namespace tq {

// Lines are read into a 64-byte buffer: at most 63 bytes with the line feed.
constexpr size_t kIrregLineBuffer = 64;
constexpr size_t kIrregPathBuffer = 256;
// Longer words are never looked up.
constexpr size_t kIrregMaxWord = 32;
// A line the buffer does not hold, answered as a bad record.
constexpr int kIrregErrBadLine = kErrBadRecord;

int CompareIrregKeys(const unsigned char* a, size_t an, const unsigned char* b, size_t bn);

// One key of the files as a builder gives it.
struct IrregRecord {
    char pos = 'V';  // 'N', 'V', 'A' or 'D'
    std::string word;
    std::vector<std::string> forms;
};

// The irregular-form database: the two paths, kept between look-ups; each look-up
// opens both files and closes them before it returns.
class IrregFormDb {
  public:
    // 1, or -1 when a path has 256 bytes or more.
    int SetIrregFiles(const std::string& indexPath, const std::string& dataPath);
    // The word and its irregular forms as consecutive NUL-terminated strings in `out`;
    // answers their count (1 when the word has none), -1 for an unknown letter, -1002
    // when `out` is too small, -2000 when a file cannot be opened, -2002/-2003 when
    // reading fails, -3002 for a line longer than the line buffer.
    int LookupIrreg(const char* word, const char* posLetter, char* out, size_t size) const;
    // The same as strings: the word first.
    int LookupIrreg(const std::string& word, const char* posLetter, std::vector<std::string>& forms) const;

    // Every key of the files in key order, with its forms: for finding the word an
    // inflected form comes from. 0, or the code of the first record that fails.
    int ReadAllIrreg(std::vector<IrregRecord>& records) const;

  private:
    std::string indexPath_, dataPath_;
};

// The one object of the process, made at first use.
IrregFormDb& theIrregFormDb();

// Writes both files (replacing them). Records whose line would not fit the line buffer,
// or whose text holds a tab, line feed or NUL, are left out; the number written, or a
// RecordDb code.
int WriteIrregFiles(std::vector<IrregRecord> records, const std::string& indexPath, const std::string& dataPath);

}  // namespace tq
