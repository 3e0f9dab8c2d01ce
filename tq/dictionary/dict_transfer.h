// Import, export and merge of user dictionaries run through one copy loop: entries are
// read from a source and written to a sink, failures are logged with the source's name,
// line and text, and a callback sees the progress and may stop the run. Sources and
// sinks for the three text formats are here; those over dictionary-file objects belong
// with the files.
//
// Text formats: 1 tab-separated rows (headword, translation), 2 comma-separated rows in
// double quotes, 3 (any other value) user-dictionary lines.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "tq/dictionary/dic_line_reader.h"
#include "tq/dictionary/small_string.h"
#include "tq/dictionary/transfer_counts.h"
#include "tq/dictionary/user_dic_line.h"

namespace tq {

// The entry buffer of a transfer: one user-dictionary value record.
constexpr size_t kEntryBufferSize = 16400;
using EntryBuffer = std::vector<uint8_t>;

// What the transfer needs of user-dictionary value records; the user-dictionary files
// implement it.
class UserDicRecordCodec {
  public:
    virtual ~UserDicRecordCodec() = default;
    // Empties a record (its header).
    virtual void Clear(std::span<uint8_t> record) = 0;
    // True when the record holds a translation and its headword is an entry key (not one
    // of the reserved records).
    virtual bool IsWritableEntry(std::span<const uint8_t> record) = 0;
    // Registers one parsed line into the record: 0 or a negative code of the line parser
    // and the registration merge (-10000 ... -10017, -1002, -1003, -2002, -2004).
    virtual int MergeLine(std::span<uint8_t> record, const UserDicLineFields& fields) = 0;
    // The user-dictionary lines of every translation (repeats skipped) into `text`: the
    // number of lines, or a negative code.
    virtual int FormatLines(std::span<const uint8_t> record, std::string& text) = 0;
    // The headword and, for every translation that is not a repeat, its text with the
    // ending of its conjugation class.
    virtual void TranslationPairs(std::span<const uint8_t> record,
                                  std::vector<std::pair<std::string, std::string>>& pairs) = 0;
};

class DicEntrySource {
  public:
    virtual ~DicEntrySource() = default;
    // 1 with an entry, 0 at the end, or a negative transfer code.
    virtual int ReadNext(EntryBuffer& entry) = 0;
    virtual bool IsOpen() const = 0;
    virtual int TotalCount() = 0;
    virtual int CurrentLine() = 0;
    virtual SmallString Name() = 0;
    // The text that the last failure concerned.
    virtual SmallString LastText() = 0;
};

class DicEntrySink {
  public:
    virtual ~DicEntrySink() = default;
    // 0 or a negative transfer code; the counters rise by what was written.
    virtual int Write(const EntryBuffer& entry, int32_t& entries, int32_t& translations) = 0;
    virtual bool IsOpen() const = 0;
};

using TransferProgress = std::function<int(const TransferCounts& counts)>;

// Transfer codes (TransferErrorText gives their texts).
constexpr int kTransferNotOpen = -1, kTransferRead = -2, kTransferWrite = -3, kTransferReadOnly = -4,
              kTransferLongLine = -6, kTransferStopped = -11, kTransferNoSeparator = -16, kTransferNothing = -22,
              kTransferOther = -32;

const char* TransferErrorText(int code);
// Codes of the line parser and the registration merge as transfer codes.
int TransferCodeOf(int code);

// The copy loop: 0, -1 (source or sink not open), -2, -3, -4, -11 (stopped by the
// callback) or -16. The previous-line memory of the line parser is reset first.
int TransferDictEntries(DicEntrySource& source, DicEntrySink& sink, UserDicRecordCodec& codec,
                        const TransferProgress& progress, TransferCounts* counts, std::FILE* log);

// One line format of the text reader and writer.
class DicLineHandler {
  public:
    virtual ~DicLineHandler() = default;
    // The text of all lines of the entry; the line counter rises by the lines written.
    virtual std::string Format(std::span<const uint8_t> record, int& lines) = 0;
    // 0 or a negative transfer code; the line merged into the record.
    virtual int Parse(const std::string& line, std::span<uint8_t> record) = 0;
    // 2 when the line yields a key.
    virtual int Key(const std::string& line, std::string& key) = 0;
    virtual bool IsSkippable(const std::string& line);
};
std::unique_ptr<DicLineHandler> MakeDicLineHandler(int format, UserDicRecordCodec& codec);

// Reads entries from a text file: an entry is a run of consecutive lines of one key.
class DicTextReader : public DicEntrySource {
  public:
    DicTextReader(const std::string& path, int format, UserDicRecordCodec& codec);
    int ReadNext(EntryBuffer& entry) override;
    bool IsOpen() const override { return lines_.IsOpen(); }
    int TotalCount() override { return lines_.totalLines(); }
    int CurrentLine() override { return lines_.currentLine(); }
    SmallString Name() override { return lines_.path(); }
    SmallString LastText() override { return lastText_; }

  private:
    CDicLineReader lines_;
    UserDicRecordCodec& codec_;
    std::unique_ptr<DicLineHandler> handler_;
    EntryBuffer entry_;
    SmallString lastText_;
};

// Writes entries to a text file. The text goes to a temporary file beside the target,
// which Commit renames into place; without a commit the target stays as it was.
class DicTextWriter : public DicEntrySink {
  public:
    DicTextWriter(const std::string& path, int format, UserDicRecordCodec& codec);
    ~DicTextWriter() override;
    int Write(const EntryBuffer& entry, int32_t& entries, int32_t& translations) override;
    bool IsOpen() const override { return file_ != nullptr; }
    // 0, or -3 when the text could not be written to its place.
    int Commit();

  private:
    std::string path_;
    std::string temporary_;
    std::FILE* file_ = nullptr;
    std::unique_ptr<DicLineHandler> handler_;
};

// An export: the source written to `path` in a format; the file is replaced only when
// the whole transfer succeeded.
int ExportDictEntries(DicEntrySource& source, const std::string& path, int format, UserDicRecordCodec& codec,
                      const TransferProgress& progress, TransferCounts* counts);

}  // namespace tq
