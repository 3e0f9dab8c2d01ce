/*
 * Small helpers for reading, measuring and logging dictionary text. The two file checks read from
 * the current position and rewind, so they belong before the real reading starts. The cutting,
 * counting and widening functions step through Shift-JIS by character, treating a lead byte and
 * the byte after it as one unit.
 */
#include "tq/dictionary/dict_text_utils.h"

#include <cstring>
#include <ctime>

#include "tq/core/sjis_chars.h"
#include "tq/core/sjis_text.h"
#include "tq/dictionary/sjis_routines.h"

namespace tq {

int IsBinaryTextFile(std::FILE* file) {
    if (!file) return 0;
    unsigned char buffer[1024];
    const size_t n = std::fread(buffer, 1, sizeof buffer, file);
    std::rewind(file);
    for (size_t i = 0; i < n; ++i) {
        const unsigned char c = buffer[i];
        // Tab, line feed, form feed, carriage return and 26, the old DOS end-of-file mark, pass as
        // text.
        if (c <= 8 || c == 11 || (c >= 14 && c <= 25) || (c >= 27 && c <= 31)) return 1;
    }
    return 0;
}

int CountFileLines(std::FILE* file) {
    if (!file) return 0;
    int lines = 0;
    // Starting as if after a line end makes an empty file count 0 lines, while "a\nb" counts 2.
    int last = '\n';
    char buffer[8192];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        for (size_t i = 0; i < n; ++i) {
            if (buffer[i] == '\n') ++lines;
        }
        last = static_cast<unsigned char>(buffer[n - 1]);
    }
    if (last != '\n') ++lines;
    std::rewind(file);
    return lines;
}

int IsLineTooLong(const char* buffer, size_t size) {
    if (!buffer || size < 2) return 0;
    const size_t n = std::strlen(buffer);
    // A full buffer holds size - 1 characters and the NUL. The size check above rules out n being
    // 0 here, so buffer[n - 1] exists.
    return n + 1 == size && buffer[n - 1] != '\n' ? 1 : 0;
}

void CutText(std::string& text, size_t limit) {
    size_t end = 0;
    while (end < text.size()) {
        const size_t width =
            IsSjisLeadByte(static_cast<unsigned char>(text[end])) && end + 1 < text.size() ? 2 : 1;
        // Two double-byte characters cut to 3 bytes leave 2, since the second would end at 4.
        if (end + width > limit) break;
        end += width;
    }
    text.resize(end);
}

int CharCount(std::string_view text) {
    int count = 0;
    for (size_t i = 0; i < text.size(); ++i, ++count) {
        if (IsSjisLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size()) ++i;
    }
    return count;
}

std::string WidenKanaCopy(std::string_view text, size_t size) {
    std::string out;
    if (size == 0) return out;
    const size_t room = size - 1;
    for (size_t i = 0; i < text.size() && text[i]; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (IsSjisLeadByte(c)) {
            // A lead byte without its second byte ends the copy and is dropped, as is a pair that
            // no longer fits.
            if (i + 1 >= text.size() || out.size() + 2 > room) break;
            out += text[i];
            out += text[++i];
        } else if (IsHalfWidthKana(c)) {
            if (out.size() + 2 > room) break;
            // One input byte becomes two output bytes, high byte first, so the result can be
            // longer than the text.
            const uint16_t wide = WidenChar(c);
            out += static_cast<char>(wide >> 8);
            out += static_cast<char>(wide & 0xFF);
        } else {
            if (out.size() + 1 > room) break;
            out += text[i];
        }
    }
    return out;
}

void WriteDictLogHeader(std::FILE* log, std::string_view path) {
    if (!log) return;
    char stamp[64];
    std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local) && std::strftime(stamp, sizeof stamp, "---- %y/%m/%d %H:%M ---- ", &local)) {
        std::fputs(stamp, log);
    } else {
        std::fputs("------------------------ ", log);
    }
    // The search goes by character because the second byte of a Shift-JIS character can equal a
    // backslash.
    size_t cut = FindLastSjisCharOf(path, "/\\");
    std::string_view name = cut == std::string_view::npos ? path : path.substr(cut + 1);
    std::fwrite(name.data(), 1, name.size(), log);
    std::fputs(" -----------\n\n", log);
}

void WriteDictLogCounts(std::FILE* log, const TransferCounts& counts) {
    if (!log) return;
    // Converted once and then used as printf formats, so the conversions must keep matching the
    // int arguments.
    static const std::string headwords = SjisText("見出し語数=%d").str();
    static const std::string translations = SjisText(" 訳語数=%d").str();
    static const std::string tail = SjisText(" エラー数=%d 警告数=%d\n\n").str();
    std::fprintf(log, headwords.c_str(), counts.entries);
    if (counts.translations >= 0) std::fprintf(log, translations.c_str(), counts.translations);
    std::fprintf(log, tail.c_str(), counts.errors, counts.warnings);
}

}  // namespace tq
