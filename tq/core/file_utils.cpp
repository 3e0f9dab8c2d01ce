/*
 * Turns Shift-JIS paths and texts into what the platform layer takes, and answers small questions
 * about files. A dialog request is only filled in here, from the mode, the proposed path and
 * either the caller's or the built-in title and filter. File functions convert the path to its
 * native form before opening it, but hand the content over unconverted. Clipboard text goes out as
 * UTF-8, made from the wide text if there is one and otherwise from the code page given.
 */
#include "tq/core/file_utils.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "platform/clipboard.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "tq/core/sjis_chars.h"

namespace tq {
namespace {

std::string ToUtf8(const char* sjis) {
    return platform::SjisToUtf8Lossy(sjis ? sjis : "");
}

bool IsEmpty(const char* text) {
    return !text || !*text;
}

// The last character of a Shift-JIS text when it is a single byte, else 0: the byte
// 0x5C may be the trail byte of a double-byte character.
char LastSingleByteChar(const char* text) {
    // After a double-byte character the result goes back to 0, so a name ending in the bytes 0x95
    // 0x5C does not seem to end in a backslash. The test of p[1] keeps a lead byte at the very end
    // from carrying p past the terminating zero.
    char last = 0;
    for (const char* p = text; *p;) {
        if (IsSjisLeadByte(static_cast<unsigned char>(*p)) && p[1]) {
            last = 0;
            p += 2;
        } else {
            last = *p++;
        }
    }
    return last;
}

// The framework's filter form ("text|pattern|...||") as a wildcard for the dialog.
std::string FilterToWildcard(std::string filter) {
    while (!filter.empty() && filter.back() == '|') filter.pop_back();
    return filter;
}

constexpr const char* kCatalogueFilter = "ｶﾀﾛｸﾞﾌｧｲﾙ (*.cat)|*.cat|全てのﾌｧｲﾙ (*.*)|*.*||";
constexpr const char* kDefaultFilter = "全てのﾌｧｲﾙ (*.*)|*.*|ﾃｷｽﾄﾌｧｲﾙ (*.txt)|*.txt||";

std::string ConvertForClipboard(UINT codePage, const char* text) {
    std::string_view in(text);
    std::string out;
    switch (codePage) {
        case 0:  // the ANSI code page
        case 1:  // the OEM code page
        case 3:  // the thread's code page
        case 932:
            return platform::SjisToUtf8Lossy(in);
        case 65001:
            // Converting UTF-8 to itself serves as a validity check; text that fails it is taken
            // as Shift-JIS.
            if (platform::TryConvert("UTF-8", "UTF-8", in, out)) return out;
            return platform::SjisToUtf8Lossy(in);
        default:
            break;
    }
    std::string name = "CP" + std::to_string(codePage);
    try {
        if (platform::TryConvert(name.c_str(), "UTF-8", in, out)) return out;
    } catch (const std::runtime_error&) {
        // A code page iconv does not know: the program's own.
    }
    return platform::SjisToUtf8Lossy(in);
}

std::string WideForClipboard(const WCHAR* wide) {
    std::u16string_view in(wide);
    std::string out;
    try {
        return platform::Utf16ToUtf8(in);
    } catch (const platform::CodePageError&) {
        // A lone surrogate: keep everything else of the text.
        for (char16_t c : in) {
            if (c >= 0xD800 && c <= 0xDFFF) {
                out += "\xEF\xBF\xBD";
            } else {
                out += platform::Utf16ToUtf8(std::u16string_view(&c, 1));
            }
        }
        return out;
    }
}

// The offset of the dot of the file name's extension, or -1.
int ExtensionStart(const char* path) {
    // A byte search is enough: '/' (0x2F) and '.' (0x2E) lie below 0x40, where Shift-JIS trail
    // bytes begin. A dot before the last slash belongs to a folder, so "/a.b/c" gives -1.
    const char* slash = std::strrchr(path, '/');
    const char* dot = std::strrchr(path, '.');
    if (!dot || (slash && dot < slash)) return -1;
    return static_cast<int>(dot - path);
}

}  // namespace

platform::FileDialogRequest MakeFileDialogRequest(const char* path, int mode, const char* title,
                                                  const char* filter,
                                                  const std::filesystem::path& installFolder) {
    platform::FileDialogRequest r;
    // Catalogue mode ignores path, title and filter.
    if (mode == kPromptCatalogue) {
        r.title = "SGML用カタログファイルの指定";
        r.wildcard = FilterToWildcard(kCatalogueFilter);
        r.folder = (installFolder / "dtd").string();
        r.fileMustExist = true;
        return r;
    }
    r.save = mode == kPromptSave;
    r.title = !IsEmpty(title) ? ToUtf8(title) : (r.save ? "ファイル保存" : "ファイル読み込み");
    r.wildcard = FilterToWildcard(!IsEmpty(filter) ? ToUtf8(filter) : kDefaultFilter);
    // Overwriting is asked about only where a file is written.
    r.confirmOverwrite = r.save;
    r.fileMustExist = !r.save;
    if (!IsEmpty(path)) {
        char last = LastSingleByteChar(path);
        if (last == '\\' || last == '/') {
            std::string folder = platform::SjisToNativePath(path).string();
            // Drops the closing separator; for the root nothing is left, hence the "/" below.
            folder.pop_back();
            r.folder = folder.empty() ? "/" : folder;
        } else {
            std::filesystem::path proposed = platform::SjisToNativePath(path);
            r.fileName = proposed.filename().string();
            if (proposed.has_parent_path()) r.folder = proposed.parent_path().string();
        }
    }
    return r;
}

bool HasExtension(const char* path, const char* extension) {
    if (!path || !extension) return false;
    int dot = ExtensionStart(path);
    return dot >= 0 && strcasecmp(path + dot, extension) == 0;
}

CString ReplaceExtension(const CString& path, const char* extension) {
    int dot = ExtensionStart(path.GetString());
    // "a.txt" has its dot at 1, so ".bak" makes "a.bak"; a path with no extension just gets the
    // new one appended.
    CString stem = dot < 0 ? path : path.Left(dot);
    return stem + extension;
}

int IsBinaryFile(const char* path) {
    if (!path) return 0;
    FILE* file = std::fopen(platform::SjisToNativePath(path).c_str(), "r");
    if (!file) return 0;
    unsigned char bytes[1024];
    size_t count = std::fread(bytes, 1, sizeof bytes, file);
    std::fclose(file);
    for (size_t i = 0; i < count; ++i) {
        unsigned char c = bytes[i];
        // Bytes from 0x20 up, Shift-JIS ones included, pass as text, while a NUL byte makes the
        // file binary.
        if (c < 0x20 && c != '\r' && c != '\n' && c != '\f' && c != '\t' && c != 0x1A) return 1;
    }
    return 0;
}

int ReadWholeFile(const char* path, CString& text) {
    if (IsEmpty(path)) return 0;
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(platform::SjisToNativePath(path).c_str(), "rb"),
                                               &std::fclose);
    if (!file) return 0;
    std::error_code ec;
    auto size = std::filesystem::file_size(platform::SjisToNativePath(path), ec);
    if (ec || size == 0) return 0;
    try {
        // The spare 1024 bytes leave room for the terminating zero and for up to 1023 bytes by
        // which the file may have grown since its size was taken.
        std::vector<char> buffer(size + 1024, '\0');
        size_t read = std::fread(buffer.data(), 1, buffer.size() - 1, file.get());
        if (read == 0) return 0;
        buffer[read] = 0;
        text = CString(buffer.data());
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return 1;
}

// Counts characters, a double-byte one as 1, and judges by the whole percentage of those that are
// neither double-byte nor half-width kana. Tabs and CRs are left out, but spaces and LFs count as
// single. Above 70 is English, below 30 Japanese: 709 of 1000 gives 70 and stays undecided, 29 of
// 100 gives 2.
int GuessTextLanguage(const char* text) {
    if (!text) return 0;
    long total = 0;
    long single = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p;) {
        unsigned char c = *p;
        if (IsSjisLeadByte(c)) {
            ++total;
            p += p[1] ? 2 : 1;
            continue;
        }
        ++p;
        if (c == '\t' || c == '\r') continue;
        ++total;
        if (!TestHalfWidthKana(c)) ++single;
    }
    if (total == 0) return 0;
    if (single == 0) return 2;
    if (single == total) return 1;
    long percent = single * 100 / total;
    if (percent > 70) return 1;
    if (percent >= 30) return 0;
    return 2;
}

int SetClipboardTexts(UINT codePage, const char* text, const WCHAR* wideText) {
    // Tests `text` even when wide text is given, so an empty `text` leaves the clipboard alone
    // whatever wideText holds.
    if (IsEmpty(text)) return 1;
    try {
        std::string utf8 =
            wideText ? WideForClipboard(wideText) : ConvertForClipboard(codePage, text);
        return platform::PutClipboardText(utf8) ? 1 : 0;
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

}  // namespace tq
