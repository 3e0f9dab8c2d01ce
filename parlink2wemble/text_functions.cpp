/*
 * Compares, copies, searches, splits and joins byte strings, and reads and writes whole files. The
 * search and replace functions share two helpers that step through the text by characters: one
 * moves an offset to a character boundary, the other looks for a match from such a boundary. The
 * order matters, because a boundary in Shift-JIS can be told only by walking from an earlier one.
 * The file functions report failure through their result, and a deleter closes the handle on early
 * returns.
 */
#include "parlink2wemble/text_functions.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "parlink2wemble/cp932_codec.h"

namespace plk {

namespace {

// Changes A to Z alone, whatever the C locale is.
char LowerChar(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

struct FileCloser {
    void operator()(std::FILE* f) const {
        if (f) std::fclose(f);
    }
};

}  // namespace

std::string LowerAscii(std::string text) {
    for (char& c : text) c = LowerChar(c);
    return text;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    // Equal lengths are settled first, so one index serves both texts in the loop.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (LowerChar(a[i]) != LowerChar(b[i])) return false;
    return true;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

bool CopyToField(char* field, size_t fieldSize, std::string_view text) {
    // Clearing the whole field supplies the closing zero and leaves no bytes of an earlier, longer
    // text behind the new one.
    std::memset(field, 0, fieldSize);
    // A text as long as the field is refused too, as its zero would not fit: a field of 4 takes at
    // most 3 characters.
    if (text.size() >= fieldSize) return false;
    std::memcpy(field, text.data(), text.size());
    return true;
}

bool CopyToField(char16_t* field, size_t fieldUnits, std::u16string_view text) {
    // The size is given in units, while memset and memcpy count bytes.
    std::memset(field, 0, fieldUnits * sizeof(char16_t));
    if (text.size() >= fieldUnits) return false;
    std::memcpy(field, text.data(), text.size() * sizeof(char16_t));
    return true;
}

std::string FieldText(const char* field, size_t fieldSize) {
    // A field filled to its last byte has no zero; its text is then the whole field.
    return std::string(field, strnlen(field, fieldSize));
}

std::u16string FieldText(const char16_t* field, size_t fieldUnits) {
    size_t n = 0;
    while (n < fieldUnits && field[n]) ++n;
    return std::u16string(field, n);
}

namespace {

// Search from a position that is known to be a character boundary.
size_t FindAligned(std::string_view text, std::string_view what, size_t i) {
    // The first byte of `what` is read below, so `what` must not be empty; both callers rule that
    // out beforehand.
    while (i + what.size() <= text.size()) {
        size_t next = text.find(what[0], i);
        if (next == std::string_view::npos || next + what.size() > text.size())
            return std::string_view::npos;
        // Move by characters up to the candidate; a candidate on a trail byte is passed.
        while (i < next) i += CharLengthAt(text, i);
        // If the walk jumped over the candidate, `i` is now behind it and the search resumes
        // there. With bytes 83 5C 5C and a backslash wanted, the candidate at 1 is passed because
        // the walk goes from 0 to 2, and 2 then matches.
        if (i == next && text.compare(i, what.size(), what) == 0) return i;
        if (i == next) i += CharLengthAt(text, i);
    }
    return std::string_view::npos;
}

// The first character boundary at or after `at`, walking from the boundary `from`.
size_t AlignForward(std::string_view text, size_t from, size_t at) {
    while (from < at && from < text.size()) from += CharLengthAt(text, from);
    // An `at` on a trail byte gives the start of the next character.
    return from;
}

}  // namespace

size_t FindMbcs(std::string_view text, std::string_view what, size_t from) {
    if (what.empty()) return std::string_view::npos;
    // The walk begins at 0 because `from` may lie inside a character.
    return FindAligned(text, what, AlignForward(text, 0, from));
}

size_t ReplaceAll(std::string& text, std::string_view from, std::string_view to, size_t start) {
    if (from.empty()) return 0;
    size_t at = FindMbcs(text, from, start);
    if (at == std::string::npos) return 0;
    size_t count = 0;
    std::string out;
    out.reserve(text.size());
    size_t copied = 0;
    while (at != std::string::npos) {
        out.append(text, copied, at - copied);
        out.append(to);
        copied = at + from.size();
        ++count;
        // The search goes on in the unchanged `text`, not in `out`, so replacements are never
        // matched. `at` is a known boundary, which spares a walk from the start.
        at = FindAligned(text, from, AlignForward(text, at, copied));
    }
    if (copied < text.size()) out.append(text, copied, std::string::npos);
    text = std::move(out);
    return count;
}

std::string JoinStrings(const std::vector<std::string>& list, std::string_view separator) {
    std::string out;
    for (size_t i = 0; i < list.size(); ++i) {
        if (i) out.append(separator);
        out.append(list[i]);
    }
    return out;
}

void SplitString(std::string_view text, std::vector<std::string>& list, std::string_view separator) {
    list.clear();
    if (text.empty()) return;
    if (separator.empty()) {
        list.emplace_back(text);
        return;
    }
    size_t from = 0;
    for (;;) {
        size_t at = text.find(separator, from);
        if (at == std::string_view::npos) {
            // After a separator at the very end this rest is empty and is still added.
            list.emplace_back(text.substr(from));
            return;
        }
        list.emplace_back(text.substr(from, at - from));
        from = at + separator.size();
    }
}

std::optional<std::string> ReadFileText(const std::filesystem::path& path) {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) return std::nullopt;
    std::string text;
    constexpr size_t kChunk = 512000;
    for (;;) {
        size_t old = text.size();
        text.resize(old + kChunk);
        size_t n = std::fread(text.data() + old, 1, kChunk, file.get());
        // Cuts the buffer back to what was really read.
        text.resize(old + n);
        if (n < kChunk) break;
    }
    // A short read means either the end of the file or an error, and this tells them apart. An
    // empty file gives an empty text, not nullopt.
    if (std::ferror(file.get())) return std::nullopt;
    return text;
}

bool WriteFileText(const std::filesystem::path& path, std::string_view text) {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file) return false;
    if (!text.empty() && std::fwrite(text.data(), 1, text.size(), file.get()) != text.size())
        return false;
    // Buffered bytes may fail to reach the disk until the close, so its result counts. The handle
    // is released first so that the deleter does not close it a second time.
    return std::fclose(file.release()) == 0;
}

std::string NativeSeparators(std::string path) {
    for (char& c : path)
        if (c == '\\') c = '/';
    if (path.empty()) return path;
    // Purely lexical, without a look at the disk: "a\b\..\c" becomes "a/c".
    return std::filesystem::path(path).lexically_normal().string();
}

}  // namespace plk
