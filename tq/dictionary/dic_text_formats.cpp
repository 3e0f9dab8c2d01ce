// The text formats of dictionary transfer: line handlers, the reader and the writer.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "tq/core/sjis_chars.h"
#include "tq/dictionary/delimited_rows.h"
#include "tq/dictionary/dict_text_utils.h"
#include "tq/dictionary/dict_transfer.h"
#include "tq/dictionary/sjis_routines.h"

namespace tq {

namespace {

// ReadNext refuses longer lines before a handler sees them.
constexpr size_t kLongestLine = 1024;

bool IsWhite(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// A row field cleaned for registration: white space trimmed at both ends and turned into
// blanks inside, half-width katakana widened, within 2,049 bytes.
std::string CleanField(const std::string& field) {
    size_t start = 0;
    while (start < field.size() && IsWhite(field[start])) ++start;
    // Leading white space is cut off before widening, so it uses up none of the byte limit.
    std::string out = WidenKanaCopy(std::string_view(field).substr(start), 2049);
    for (size_t i = 0; i < out.size(); ++i) {
        if (IsSjisLeadByte(static_cast<unsigned char>(out[i]))) {
            ++i;
        } else if (IsWhite(out[i])) {
            out[i] = ' ';
        }
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// Handles tab and comma rows alike, each holding a headword and its translation; only the
// delimiter and the quoting on output differ.
class RowHandler : public DicLineHandler {
  public:
    RowHandler(char delimiter, UserDicRecordCodec& codec) : delimiter_(delimiter), codec_(codec) {}

    // Returns the number of fields found. With two buffers, any further fields of the row are
    // ignored.
    int Split(const std::string& line, std::string& headword, std::string& translation) {
        const FieldBuffer fields[] = {{&headword, 2048}, {&translation, 2048}};
        return SplitFields(line, delimiter_, fields);
    }

    int Key(const std::string& line, std::string& key) override {
        std::string translation;
        return Split(line, key, translation);
    }

    int Parse(const std::string& line, std::span<uint8_t> record) override {
        std::string headword, translation;
        if (Split(line, headword, translation) != 2) return kTransferNoSeparator;
        UserDicLineFields fields;
        fields.headword = CleanField(headword);
        // Rows carry no part of speech, so each one is registered under n.
        fields.posName.assign(1, 'n');  // (a literal here trips a false GCC 12 warning)
        fields.translation = CleanField(translation);
        return TransferCodeOf(codec_.MergeLine(record, fields));
    }

    std::string Format(std::span<const uint8_t> record, int& lines) override {
        std::vector<std::pair<std::string, std::string>> pairs;
        codec_.TranslationPairs(record, pairs);
        std::string text, row;
        for (const auto& [headword, translation] : pairs) {
            const std::string_view texts[] = {headword, translation};
            // Size 1025 keeps a row within 1,024 bytes, the longest line that ReadNext accepts.
            JoinFields(row, 1025, delimiter_, texts, delimiter_ == ',');
            text += row;
            text += '\n';
            ++lines;
        }
        return text;
    }

  private:
    char delimiter_;
    UserDicRecordCodec& codec_;
};

class UserDicLineHandler : public DicLineHandler {
  public:
    explicit UserDicLineHandler(UserDicRecordCodec& codec) : codec_(codec) {}

    // Returns 2 for a usable key because ReadNext tests for that value, which for rows is the
    // field count.
    int Key(const std::string& line, std::string& key) override {
        ScanUserDicLineKey(line.c_str(), key, 2049);
        return key.empty() ? 0 : 2;
    }

    int Parse(const std::string& line, std::span<uint8_t> record) override {
        if (line.empty() || line[0] == '\r' || line[0] == '\n') return kTransferNothing;
        UserDicLineFields fields;
        const char* cursor = line.c_str();
        int r = ParseUserDicLineForImport(cursor, fields);
        if (r < 0) return TransferCodeOf(r);
        return TransferCodeOf(codec_.MergeLine(record, fields));
    }

    std::string Format(std::span<const uint8_t> record, int& lines) override {
        std::string text;
        // A negative result is kept out of the count, so lines stays 0 and Write puts nothing in
        // the file.
        const int written = codec_.FormatLines(record, text);
        if (written > 0) lines += written;
        return text;
    }

  private:
    UserDicRecordCodec& codec_;
};

}  // namespace

bool DicLineHandler::IsSkippable(const std::string& line) {
    const char* p = line.c_str();
    SkipBlanks(p);
    while (*p == '\r' || *p == '\n') ++p;
    return *p == 0 || *p == '|';
}

// Every format other than 1 and 2 gets the user dictionary line syntax.
std::unique_ptr<DicLineHandler> MakeDicLineHandler(int format, UserDicRecordCodec& codec) {
    if (format == 1) return std::make_unique<RowHandler>('\t', codec);
    if (format == 2) return std::make_unique<RowHandler>(',', codec);
    return std::make_unique<UserDicLineHandler>(codec);
}

DicTextReader::DicTextReader(const std::string& path, int format, UserDicRecordCodec& codec)
    : lines_(path), codec_(codec), handler_(MakeDicLineHandler(format, codec)), entry_(kEntryBufferSize) {}

// Gathers consecutive lines with the same key into one record. With the keys cat, cat, dog, the
// first call merges two lines, pushes the third back and returns 1; the next call starts at dog.
// Equal keys that are not adjacent give separate records. The result is 0 when nothing was
// gathered.
int DicTextReader::ReadNext(EntryBuffer& entry) {
    entry.assign(kEntryBufferSize, 0);
    codec_.Clear(entry);
    entry_.assign(kEntryBufferSize, 0);
    codec_.Clear(entry_);
    if (!IsOpen()) return kTransferNotOpen;
    bool merged = false;
    std::string firstKey;
    bool haveKey = false;
    SmallString line;
    while (lines_.ReadLine(line)) {
        const std::string& text = line.str();
        int code = 0;
        // The length is tested first, so even a comment line that is too long is reported.
        if (text.size() > kLongestLine) {
            code = kTransferLongLine;
        } else if (handler_->IsSkippable(text)) {
            continue;
        } else {
            std::string key;
            if (handler_->Key(text, key) != 2) {
                code = kTransferNoSeparator;
            } else if (haveKey && key != firstKey) {
                lines_.PushBack(line);
                break;
            } else {
                firstKey = key;
                haveKey = true;
                code = handler_->Parse(text, entry_);
                if (code == kTransferNothing) continue;
                if (code >= 0) {
                    merged = true;
                    continue;
                }
            }
        }
        lastText_ = line;
        // The bad line is used up and kept in lastText_, while lines already merged are still
        // handed out along with the error code. The next call goes on behind the bad line.
        if (merged) entry = entry_;
        return code;
    }
    if (!merged) return 0;
    entry = entry_;
    return 1;
}

DicTextWriter::DicTextWriter(const std::string& path, int format, UserDicRecordCodec& codec)
    : path_(path), handler_(MakeDicLineHandler(format, codec)) {
    // The temporary file lies in the directory of the target, so the rename in Commit stays within
    // one file system and replaces the old file in one step.
    temporary_ = path + ".XXXXXX";
    const int fd = mkstemp(temporary_.data());
    if (fd < 0) {
        temporary_.clear();
        return;
    }
    // The export gets the mode of the file it replaces, or that of a new file.
    struct stat old {};
    // mkstemp creates the file with access for its owner only, so the mode has to be set
    // explicitly.
    if (::stat(path.c_str(), &old) == 0) {
        ::fchmod(fd, old.st_mode & 07777);
    } else {
        // umask can be read only by setting it, so the old value is put straight back. A mask of
        // 022 gives mode 0644.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
    }
    file_ = fdopen(fd, "w");
    if (!file_) {
        ::close(fd);
        // Without a stream nothing else owns the descriptor or the name, so both are disposed of
        // here. An empty temporary_ tells the destructor that there is nothing to remove.
        std::remove(temporary_.c_str());
        temporary_.clear();
    }
}

// Without a successful Commit the temporary file is removed and the target stays as it was.
DicTextWriter::~DicTextWriter() {
    if (file_) std::fclose(file_);
    if (!temporary_.empty()) std::remove(temporary_.c_str());
}

int DicTextWriter::Write(const EntryBuffer& entry, int32_t& entries, int32_t& translations) {
    if (!file_) return kTransferNotOpen;
    int lines = 0;
    const std::string text = handler_->Format(entry, lines);
    if (lines == 0) return 0;
    // Clears an earlier error so that ferror below speaks for this entry alone.
    std::clearerr(file_);
    // Flushing after each entry brings a full disk to light here, before the counts go up, rather
    // than at some later entry.
    const bool failed = std::fwrite(text.data(), 1, text.size(), file_) != text.size() || std::fflush(file_) != 0 ||
                        std::ferror(file_);
    if (failed) {
        std::clearerr(file_);
        return kTransferWrite;
    }
    ++entries;
    translations += lines;
    return 0;
}

int DicTextWriter::Commit() {
    if (!file_) return kTransferNotOpen;
    // The data must reach the disk before the rename; otherwise a crash could leave the target
    // name on an incomplete file.
    const bool flushed = std::fflush(file_) == 0 && ::fsync(fileno(file_)) == 0;
    const bool closed = std::fclose(file_) == 0;
    // Cleared even after a failed close, since a stream must not be closed twice; later calls to
    // Write or Commit then return kTransferNotOpen.
    file_ = nullptr;
    if (!flushed || !closed || std::rename(temporary_.c_str(), path_.c_str()) != 0) return kTransferWrite;
    // Reached only after the rename. On failure the name is kept, so the destructor deletes the
    // temporary file.
    temporary_.clear();
    return 0;
}

}  // namespace tq
