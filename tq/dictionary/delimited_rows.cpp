/*
 * Splits a line of delimited text into fields and builds such lines again, in memory or straight
 * to a file. The tab and comma functions only fix the delimiter and the quoting for the general
 * ones. Reading goes field by field through ReadField, which hands its position back to
 * SplitFields. Size limits count Shift-JIS bytes, and a double-byte character is kept or dropped
 * as a unit.
 */
#include "tq/dictionary/delimited_rows.h"

#include "tq/core/sjis_chars.h"

namespace tq {

namespace {

bool IsLineEnd(char c) {
    return c == '\r' || c == '\n';
}

// Stores bytes while room is left, never half of a double-byte character.
class FieldSink {
  public:
    explicit FieldSink(const FieldBuffer& buffer) : out_(buffer.text), room_(buffer.capacity ? buffer.capacity - 1 : 0) {
        out_->clear();
    }
    // A double-byte character must arrive in a single call, because the room test treats each
    // piece as a unit.
    void Put(std::string_view bytes) {
        if (out_->size() + bytes.size() <= room_) out_->append(bytes);
    }

  private:
    std::string* out_;
    size_t room_;
};

// Reads one field from `pos`; returns the position of the character that ended it.
size_t ReadField(std::string_view line, size_t pos, char delimiter, const FieldBuffer& buffer) {
    // The delimiter never counts as white space. Otherwise the skipping in a tab row would swallow
    // empty fields, and "a", tab, tab, "b" would lose its middle one.
    auto isWhite = [delimiter](char c) { return (c == ' ' || c == '\t') && c != delimiter; };
    FieldSink sink(buffer);
    while (pos < line.size() && isWhite(line[pos])) ++pos;
    bool quoted = pos < line.size() && line[pos] == '"';
    if (quoted) ++pos;
    std::string white;  // white space held back until something follows it
    while (pos < line.size()) {
        const char c = line[pos];
        if (quoted) {
            if (c == '"') {
                if (pos + 1 < line.size() && line[pos + 1] == '"') {
                    sink.Put("\"");
                    pos += 2;
                    continue;
                }
                // After the closing quote the field goes on as unquoted text up to the delimiter,
                // so "a"b reads as ab.
                quoted = false;
                ++pos;
                continue;
            }
            // A line end closes even a quoted field, so a field cannot span lines.
            if (IsLineEnd(c)) break;
        } else {
            if (c == delimiter || IsLineEnd(c)) break;
            if (isWhite(c)) {
                white += c;
                ++pos;
                continue;
            }
            sink.Put(white);
            white.clear();
        }
        // A trail byte can have the value of an ASCII character such as '|', so both bytes are
        // passed together to keep it from being taken for a delimiter.
        const size_t width = IsSjisLeadByte(static_cast<unsigned char>(c)) && pos + 1 < line.size() ? 2 : 1;
        sink.Put(line.substr(pos, width));
        pos += width;
    }
    return pos;
}

void AppendQuoted(std::string& out, std::string_view text) {
    out += '"';
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

}  // namespace

int SplitFields(std::string_view line, char delimiter, std::span<const FieldBuffer> fields) {
    size_t pos = 0;
    int filled = 0;
    for (const FieldBuffer& field : fields) {
        pos = ReadField(line, pos, delimiter, field);
        ++filled;
        // Only a delimiter promises another field: "a," fills two buffers, the second with an
        // empty text. Buffers beyond the returned count keep their old contents.
        if (pos >= line.size() || line[pos] != delimiter) break;
        ++pos;
    }
    return filled;
}

int SplitTabFields(std::string_view line, std::span<const FieldBuffer> fields) {
    return SplitFields(line, '\t', fields);
}

int SplitCommaFields(std::string_view line, std::span<const FieldBuffer> fields) {
    return SplitFields(line, ',', fields);
}

int JoinFields(std::string& out, size_t size, char delimiter, std::span<const std::string_view> texts, bool quote) {
    out.clear();
    if (size == 0) return 0;
    const size_t room = size - 1;
    int written = 0;
    std::string piece;
    for (std::string_view text : texts) {
        piece.clear();
        if (quote) {
            AppendQuoted(piece, text);
        } else {
            piece.assign(text);
        }
        // Only texts after the first pay for a delimiter. With size 6, "ab" and "cd" take all 5
        // bytes, so a third text "e" ends the join and 2 is returned.
        const size_t withDelimiter = written ? piece.size() + 1 : piece.size();
        if (out.size() + withDelimiter > room) break;
        if (written) out += delimiter;
        out += piece;
        ++written;
    }
    return written;
}

int JoinTabFields(std::string& out, size_t size, std::span<const std::string_view> texts) {
    return JoinFields(out, size, '\t', texts, false);
}

int JoinCommaFields(std::string& out, size_t size, std::span<const std::string_view> texts) {
    return JoinFields(out, size, ',', texts, true);
}

int WriteFieldRow(std::FILE* file, char delimiter, std::span<const std::string_view> texts, bool quote) {
    std::string row;
    for (size_t i = 0; i < texts.size(); ++i) {
        if (i) row += delimiter;
        if (quote) {
            AppendQuoted(row, texts[i]);
        } else {
            row += texts[i];
        }
    }
    row += '\n';
    // Success means that the stream took the row; an error in emptying its buffer may show only at
    // a later flush or close.
    if (std::fwrite(row.data(), 1, row.size(), file) != row.size()) return -1;
    return static_cast<int>(texts.size());
}

int WriteTabRow(std::FILE* file, std::span<const std::string_view> texts) {
    return WriteFieldRow(file, '\t', texts, false);
}

int WriteCommaRow(std::FILE* file, std::span<const std::string_view> texts) {
    return WriteFieldRow(file, ',', texts, true);
}

}  // namespace tq
