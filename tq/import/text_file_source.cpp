/*
 * Reads text files into the program's encoding and prepares their bytes for import. ReadImportFile
 * loads a file through ReadFileBytes, asks IsUtf8Text about it and converts it where needed;
 * ReadTextBlocks then works on bytes already in memory and normalises them. The block reader holds
 * back at most one byte between blocks, so that the normalising step meets whole characters and
 * whole CR LF pairs. TextModeLines, AppendTextMode and PathExtension work on their own and share
 * no state with the rest.
 */
#include "tq/import/text_file_source.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/codepage.h"
#include "platform/paths.h"
#include "tq/core/error_codes.h"
#include "tq/core/file_utils.h"
#include "tq/core/message_display.h"
#include "tq/core/sjis_chars.h"
#include "tq/import/import_messages.h"

namespace tq::imports {
namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr size_t kBlockSize = 0x7FFF;
constexpr int kMaxNonTextBlocks = 10;

// Bytes of the form 10xxxxxx continue a character and must not be counted as one.
bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

TextPosition PositionOf(std::string_view utf8, size_t offset) {
    offset = std::min(offset, utf8.size());
    TextPosition where{1, 1};
    for (size_t i = 0; i < offset; ++i) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        if (c == '\n') {
            ++where.line;
            where.column = 1;
        } else if (!IsContinuation(c)) {
            ++where.column;
        }
    }
    return where;
}

// Tells whether the last byte has to wait for the next block. The block must start on a character
// boundary, which holding that byte back ensures for the block after it.
bool EndsInsideCharacter(std::string_view block, bool latin) {
    if (block.empty()) return false;
    // Split over two blocks, CR and LF would each become a line break. This holds in single-byte
    // mode too, so it comes before the test of latin.
    if (block.back() == '\r') return true;
    if (latin) return false;
    // Walk from the start: only a walk knows whether the last byte is a lead byte.
    size_t i = 0;
    // A trail byte can have the value of a lead byte: "\x83\x83" is one whole character and gives
    // false, while "a\x83" ends on a lead byte and gives true.
    while (i < block.size()) {
        if (IsSjisLeadByte(static_cast<unsigned char>(block[i]))) {
            if (i + 1 == block.size()) return true;
            i += 2;
        } else {
            ++i;
        }
    }
    return false;
}

// NormalizeLineBreaks stops at a NUL byte; a NUL is dropped like any control byte.
void AppendNormalized(std::string_view block, bool latin, std::vector<char>& scratch,
                      std::string* out) {
    // A half-width katakana grows from one byte to two, hence the factor 2 outside single-byte
    // mode.
    const size_t factor = latin ? kMaxLatinExpansion : 2;
    // The buffer grows but never shrinks, so later blocks can use it again.
    scratch.resize(std::max(scratch.size(), factor * block.size() + 1));
    size_t start = 0;
    while (start < block.size()) {
        size_t end = block.find('\0', start);
        if (end == std::string_view::npos) end = block.size();
        const int count = static_cast<int>(end - start);
        // Neighbouring NULs leave an empty run between them, which is skipped. "ab\0cd" gives the
        // runs "ab" and "cd".
        if (count > 0) {
            int written = NormalizeLineBreaks(scratch.data(), block.data() + start, count, latin);
            out->append(scratch.data(), static_cast<size_t>(written));
        }
        start = end + 1;
    }
}

}  // namespace

bool IsUtf8Text(std::string_view bytes) {
    // The mark alone settles it; bytes after it that do not convert are left for ConvertUtf8Text
    // to report.
    if (bytes.substr(0, kUtf8Mark.size()) == kUtf8Mark) return true;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    bool multiByte = false;
    size_t i = 0;
    while (i < bytes.size()) {
        if (p[i] < 0x80) {
            ++i;
            continue;
        }
        size_t n = platform::Utf8SequenceLength(bytes.substr(i));
        // One sequence that is not UTF-8 decides for the whole text. Leaving here also keeps the
        // loop from standing still on a length of 0.
        if (n == 0) return false;
        multiByte = true;
        i += n;
    }
    return multiByte;
}

bool ConvertUtf8Text(std::string_view utf8, bool latin, std::string* out, TextPosition* where) {
    // The mark goes before the conversion, so that the offset of a bad character and the view
    // given to PositionOf start at the same byte and the mark takes up no column.
    if (utf8.substr(0, kUtf8Mark.size()) == kUtf8Mark) utf8.remove_prefix(kUtf8Mark.size());
    size_t bad = 0;
    if (platform::TryConvert("UTF-8", latin ? "CP1252" : "CP932", utf8, *out, &bad)) return true;
    if (where) *where = PositionOf(utf8, bad);
    return false;
}

bool ReadFileBytes(const std::string& path, std::string* bytes) {
    bytes->clear();
    if (path.empty()) return false;
    std::FILE* file = std::fopen(platform::SjisToNativePath(path).c_str(), "rb");
    if (!file) return false;
    bool ok = true;
    struct stat st {};
    if (::fstat(fileno(file), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
        bytes->resize(static_cast<size_t>(st.st_size));
        // Cuts the buffer to what was read, so a file that became shorter leaves no zero bytes at
        // the end.
        bytes->resize(std::fread(bytes->data(), 1, bytes->size(), file));
    }
    // Whatever the size said (a file that grew, or one that is not regular), read to its end.
    char chunk[65536];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;) bytes->append(chunk, n);
    // After a read error the bytes read so far stay in the buffer, so callers have to look at the
    // result.
    if (std::ferror(file)) ok = false;
    std::fclose(file);
    return ok;
}

int32_t ReadImportFile(const char* path, bool latin, std::string* bytes) {
    bytes->clear();
    // Tested before ReadFileBytes is called, because a std::string must not be built from a null
    // pointer.
    if (!path || !*path) return kErrOpen;
    std::string raw;
    if (!ReadFileBytes(path, &raw)) return kErrOpen;
    if (!IsUtf8Text(raw)) {
        // Read as Western single bytes, Japanese text is lost: the reader is told.
        if (latin && GuessTextLanguage(raw.c_str()) == 2) {
            EnsureImportMessageTexts();
            ShowMessageId(kMsgJapaneseReadAsLatin, path);
        }
        *bytes = std::move(raw);
        // The warning does not stop the import: the bytes are handed on unchanged and the result
        // is 0.
        return 0;
    }
    TextPosition where;
    if (ConvertUtf8Text(raw, latin, bytes, &where)) return 0;
    // Leaves no partly converted text for the caller.
    bytes->clear();
    EnsureImportMessageTexts();
    ShowMessageId(kMsgUnconvertibleChar, where.line, where.column, path);
    return kErrRead;
}

BlockReadResult ReadTextBlocks(std::string_view bytes, const char* path,
                               const BlockReadOptions& options, std::string* out) {
    EnsureImportMessageTexts();
    out->clear();
    // Room for some growth, such as katakana becoming two bytes; the string can still grow beyond
    // it.
    out->reserve(bytes.size() + bytes.size() / 8 + 1);
    int nonTextBlocks = 0;
    std::vector<char> scratch;
    size_t position = 0;
    size_t carried = 0;  // bytes of the previous block held back for this one
    while (position < bytes.size()) {
        // Steps back over the held byte. With 40,000 bytes and one byte held, the first block
        // covers 0 to 32,766 and the second starts at 32,766 with 7,234 bytes. The first round
        // holds nothing, so start cannot fall below zero.
        size_t start = position - carried;
        size_t length = std::min(kBlockSize, bytes.size() - start);
        std::string_view block = bytes.substr(start, length);
        position = start + length;
        if (options.checkText && !CheckFullWidthText(block.data(), static_cast<int>(block.size()))) {
            // Asks at the first non-text block; later ones are merely counted.
            if (nonTextBlocks == 0 &&
                AskYesNo(kMsgNonTextContinue, path ? path : "") != kAnswerYes) {
                return BlockReadResult::kDeclined;
            }
            ++nonTextBlocks;
        }
        ShowStatusMessage(kMsgCheckingBytes,
                          static_cast<int32_t>(options.countBytes ? out->size() : 0));
        // The last block holds nothing back, since no block follows that could take the byte. A
        // byte is held only after a full block, so each round moves forward.
        carried = position < bytes.size() && EndsInsideCharacter(block, options.latin) ? 1 : 0;
        AppendNormalized(block.substr(0, block.size() - carried), options.latin, scratch, out);
    }
    // The limit is tested after the loop, once the blocks are counted: ten pass, eleven are
    // refused and the text is thrown away.
    if (nonTextBlocks > kMaxNonTextBlocks) {
        ShowMessageId(kMsgManyNonTextBlocks, path ? path : "");
        out->clear();
        return BlockReadResult::kTooMuchNonText;
    }
    return BlockReadResult::kRead;
}

// Cutting the view at the first Ctrl-Z here means that Next and Remaining need not look for it.
TextModeLines::TextModeLines(std::string_view text) : text_(text) {
    size_t end = text_.find('\x1A');
    if (end != std::string_view::npos) text_ = text_.substr(0, end);
}

bool TextModeLines::Next(std::string* line) {
    if (position_ >= text_.size()) return false;
    size_t end = text_.find('\n', position_);
    // Without a further LF the rest of the text is the line. A text that ends in LF leaves the
    // position at its end, so no empty line follows.
    size_t next = end == std::string_view::npos ? text_.size() : end + 1;
    if (end == std::string_view::npos) end = text_.size();
    size_t stop = end;
    // A CR is dropped only when an LF follows it, so one at the very end of the text stays. The
    // first test keeps an empty line from looking at the byte before it.
    if (stop > position_ && end < text_.size() && text_[stop - 1] == '\r') --stop;
    line->assign(text_.data() + position_, stop - position_);
    position_ = next;
    return true;
}

// A CR already in the text is kept, so "a\r\n" becomes "a\r\r\n". A last piece without LF gets no
// line break.
void AppendTextMode(std::string* out, std::string_view text) {
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            out->append(text.substr(start));
            return;
        }
        out->append(text.substr(start, end - start));
        out->append("\r\n");
        start = end + 1;
    }
}

std::string PathExtension(const char* path, size_t limit) {
    if (!path) return {};
    std::string_view p(path);
    // A backslash value can be the second byte of a Shift-JIS character, so the search must go by
    // characters. The dot cannot be a second byte, and a plain rfind finds it.
    size_t slash = FindLastSjisCharOf(p, "/\\");
    size_t dot = p.rfind('.');
    // A dot before the last separator belongs to a directory name.
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
    std::string extension(p.substr(dot));
    if (extension.size() > limit) extension.resize(limit);
    return extension;
}

}  // namespace tq::imports
