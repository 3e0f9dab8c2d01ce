// The dictionary source parser: a text file of entries in the entry syntax, several
// lines per entry, read entry by entry into a work record, checked, and handed to a
// callback that stores it. Errors and warnings go to a log with the file name, the line
// number, the offending line and a caret; an error abandons only its entry.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

#include "tq/dictionary/dict_entry_record.h"
#include "tq/dictionary/source_checks.h"
#include "tq/dictionary/transfer_counts.h"

namespace tq {

// Token codes of SourceNextToken; any other value is the character itself.
constexpr int kTokEntryStart = 260;  // '*' first on its line
constexpr int kTokJapaneseWord = 261;  // double-byte characters only
constexpr int kTokWord = 262;          // any other word, or a quoted text
constexpr int kTokNumber = 263;
constexpr int kTokCodeList = 265;  // '/' with its code list read
constexpr int kTokBlank = 266;
constexpr int kTokEnd = -1;

// Called after every entry read without error (failed 0) and after every error
// recovery (failed 1, the record holding what the entry had reached); nonzero stops.
using SourceEntryCallback =
    std::function<int(DictEntryRecord& record, StoredEntryLookup* slot, const TransferCounts& counts, int failed)>;

// Reads the whole file, writing the dated header and every report to the log. 0, or
// -3001 when the callback asked to stop; the counts go to `counts` either way (the
// caller writes them to the log when it is done with the file).
int EntrySourceParse(const std::string& fileName, std::FILE* file, std::FILE* log, StoredEntryLookup* slot,
                     DictEntryRecord& record, const SourceEntryCallback& callback, TransferCounts* counts);

// The parser of one source file, for callers that drive it entry by entry.
class EntrySourceParser {
  public:
    EntrySourceParser(std::FILE* file, std::FILE* log, const std::string& fileName, StoredEntryLookup* slot,
                      DictEntryRecord& record);

    // 0 when an entry was read into the record, -1 at the end of the file; errors throw
    // SourceEntryAbandoned after they are reported.
    int ParseSourceEntry();
    int SourceNextToken(bool blanks, bool fullWidthDigits, bool slashEndsLine);
    // After an abandoned entry: skips to the next entry start.
    void SkipToNextEntry();

    const std::string& tokenText() const { return token_; }
    int line() const { return line_; }
    SourceContext& context() { return ctx_; }
    EntrySourceReporter& reporter() { return reporter_; }

  private:
    void ReadSourceLine();
    void PrepareSourceLine();
    void ReadCodeList();
    void PushBack(int token);
    int Next(bool blanks = false, bool fullWidthDigits = false) { return SourceNextToken(blanks, fullWidthDigits, false); }
    void ReadPatternElements();
    void ReadTranslationItems();

    std::FILE* file_;
    EntrySourceReporter reporter_;
    SourceContext ctx_;
    int line_ = 0;
    std::string raw_;
    std::string prepared_;
    size_t pos_ = 0;
    bool started_ = false;
    bool eof_ = false;
    bool eofMark_ = false;  // an end-of-file mark 0x1A ended the last line
    int pushed_ = 0;
    bool hasPushed_ = false;
    std::string token_;
    long number_ = 0;
};

}  // namespace tq
