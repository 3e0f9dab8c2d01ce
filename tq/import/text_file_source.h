// Files as the import reads and writes them. A file is read whole; one in UTF-8 (what a
// Linux user mostly has) is recognised and converted to Shift-JIS, the encoding of all
// text inside the program, or to Windows-1252 for the single-byte mode of English
// text. Text files are read and written as Windows text mode does it (CR LF is LF
// inside, Ctrl-Z ends the text), so files from Windows and from Linux both load.
// Paths are Shift-JIS.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tq::imports {

// A place in a text file, both counted from 1; the column counts characters.
struct TextPosition {
    int32_t line = 0;
    int32_t column = 0;
};

// True when the bytes start with UTF-8's byte-order mark, or hold at least one
// multi-byte UTF-8 sequence and nothing that is not UTF-8.
bool IsUtf8Text(std::string_view bytes);

// Converts UTF-8 (its byte-order mark dropped) to Shift-JIS, or to Windows-1252 when
// `latin` is set. False with the place of the first character that does not convert.
bool ConvertUtf8Text(std::string_view utf8, bool latin, std::string* out, TextPosition* where);

// Reads the whole file (Shift-JIS path) as it is; false when it cannot be read.
bool ReadFileBytes(const std::string& path, std::string* bytes);

// Reads the whole file into `bytes`, converted when it is UTF-8. 0; -2000 when the file
// cannot be read; -2002 when a character does not convert (message 40099 with its
// line and column was shown).
int32_t ReadImportFile(const char* path, bool latin, std::string* bytes);

// What the block-wise reading of a text file ended with.
enum class BlockReadResult {
    kRead,
    kDeclined,        // "no" to the question about non-text data (40086)
    kTooMuchNonText,  // more than 10 blocks of non-text data (40088 shown)
};

struct BlockReadOptions {
    bool checkText = true;   // test each block for non-text data
    bool latin = false;      // single-byte mode: bytes from 0x80 become ASCII
    bool countBytes = true;  // show the bytes read so far (40080); else 0
};

// Normalises the bytes of a file block by block as the import reads text: the non-text
// test per block of 32,767 bytes, line breaks as LF, half-width katakana made full-width,
// control bytes and broken characters dropped. A double-byte character or a CR LF that
// a block boundary cuts is kept whole.
BlockReadResult ReadTextBlocks(std::string_view bytes, const char* path,
                               const BlockReadOptions& options, std::string* out);

// The lines of a text as text mode reads them: CR LF is a line break, a lone CR is a
// character, a Ctrl-Z ends the text. Lines come without their line break, whole
// whatever their length. The text must outlive the reader.
class TextModeLines {
  public:
    explicit TextModeLines(std::string_view text);
    // The next line; false at the end of the text.
    bool Next(std::string* line);
    // Bytes not read yet.
    size_t Remaining() const { return text_.size() - position_; }

  private:
    std::string_view text_;
    size_t position_ = 0;
};

// Appends text as text mode writes it: every LF as CR LF.
void AppendTextMode(std::string* out, std::string_view text);

// The extension of a path (from its last "."), cut to `limit` bytes; empty without one.
std::string PathExtension(const char* path, size_t limit = 16);

}  // namespace tq::imports
