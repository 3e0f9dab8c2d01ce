/*
 * Finds the program's folders, joins and matches paths, makes temporary files, and turns file
 * names from native bytes to Shift-JIS and back. The two directions of that conversion must stay
 * in step: NativeToSjisPath writes an escape pair for a byte Shift-JIS cannot carry, and
 * SjisToNativePath splits the text at those pairs, restores the bytes and converts what lies
 * between. SjisPathForDisplay starts from the native form and makes it valid UTF-8. The functions
 * keep no state between calls.
 */
#include "platform/paths.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <system_error>
#include <vector>

#include "platform/codepage.h"
#include "platform/cstring.h"

namespace platform {

namespace fs = std::filesystem;

fs::path ExecutablePath() {
    std::error_code ec;
    // The error_code form turns an unreadable link into an empty path instead of an exception;
    // InstallDir then answers an empty path too, unless the environment names the folder.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : exe;
}

fs::path InstallDir() {
    if (const char* dir = std::getenv("ORVANTA_INSTALL_DIR"); dir && *dir) return dir;
    return ExecutablePath().parent_path().parent_path();
}

std::string JoinPath(std::string_view folder, std::string_view name) {
    if (folder.empty()) return std::string(name);
    if (name.empty()) return std::string(folder);
    std::string out(folder);
    bool folderEnds = out.back() == '/';
    bool nameStarts = name.front() == '/';
    // Both sides bring a slash, so one is dropped: "a/" and "/b" give "a/b". Further slashes at
    // the join stay.
    if (folderEnds && nameStarts) {
        name.remove_prefix(1);
    } else if (!folderEnds && !nameStarts) {
        out += '/';
    }
    out += name;
    return out;
}

namespace {

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

bool Exists(const fs::path& p) {
    std::error_code ec;
    // symlink_status looks at the link itself, so a link whose target is missing still counts as
    // existing. A status that cannot be read counts as not existing.
    return fs::exists(fs::symlink_status(p, ec));
}

}  // namespace

// Walks the components from the start; found holds the part already settled in its spelling on
// disk, and the next name is looked for only there. There is no going back: if the folder picked
// among several lacks the next component, the answer is nullopt.
std::optional<fs::path> FindPathNoCase(const fs::path& path) {
    if (path.empty()) return std::nullopt;
    if (Exists(path)) return path;
    fs::path found;
    for (const fs::path& part : path) {
        const std::string name = part.string();
        if (name.empty()) continue;  // the trailing "" of "a/b/"
        fs::path exact = found / part;
        if (part == path.root_path() || part == path.root_directory() || name == "." ||
            name == ".." || Exists(exact)) {
            found = exact;
            continue;
        }
        std::vector<std::string> matches;
        std::error_code ec;
        // An empty found means the first component of a relative path: the current folder is
        // listed, but no "." is added to the result.
        fs::path folder = found.empty() ? fs::path(".") : found;
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            std::string entry = it->path().filename().string();
            if (EqualsNoCase(entry, name)) matches.push_back(std::move(entry));
        }
        if (matches.empty()) return std::nullopt;
        // Directory order is arbitrary, so taking the smallest name keeps the choice repeatable:
        // for "docs", the entries "Docs" and "DOCS" give "DOCS", as 'O' sorts before 'o'.
        found /= *std::min_element(matches.begin(), matches.end());
    }
    return found;
}

fs::path TempFolder() {
    if (const char* tmp = std::getenv("TMPDIR"); tmp && *tmp) return tmp;
    return "/tmp";
}

std::optional<fs::path> CreateTempFile(const fs::path& folder, std::string_view prefix,
                                       std::string_view suffix) {
    std::string pattern = (folder / (std::string(prefix) + "XXXXXX")).string();
    pattern += suffix;
    // mkstemps replaces the six X's inside pattern and needs the suffix length to find them. It
    // picks the name and creates the file in one step, so no other program can take the name in
    // between.
    int fd = mkstemps(pattern.data(), static_cast<int>(suffix.size()));
    if (fd < 0) return std::nullopt;
    close(fd);
    return fs::path(pattern);
}

namespace {

// One native byte (0x80-0xFF) kept in a Shift-JIS path: 0xF0 and a trail byte, 0x40-0x7E
// for the first 63 values and 0x80-0xC0 for the rest (0x7F is no trail byte).
constexpr unsigned char kEscapeLead = 0xF0;

void AppendEscaped(unsigned char byte, std::string& sjis) {
    // Byte 0xA9 has index 41 and gives trail 0x69. Byte 0xC3 has index 67, beyond the gap at 0x7F,
    // and gives 0x80 + 4 = 0x84.
    const int index = byte - 0x80;
    sjis += static_cast<char>(kEscapeLead);
    sjis += static_cast<char>(index < 63 ? 0x40 + index : 0x80 + (index - 63));
}

// The native byte an escape's trail byte stands for; -1 when it stands for none.
int EscapedByte(unsigned char trail) {
    if (trail >= 0x40 && trail <= 0x7E) return 0x80 + (trail - 0x40);
    if (trail >= 0x80 && trail <= 0xC0) return 0x80 + 63 + (trail - 0x80);
    return -1;
}

// Characters of the user-defined area come back from Shift-JIS as escapes: a native
// name holding one (U+E000-U+E757) is kept byte by byte instead.
bool IsUserDefinedArea(std::string_view utf8) {
    if (utf8.size() != 3 || static_cast<unsigned char>(utf8[0]) != 0xEE) return false;
    const unsigned second = static_cast<unsigned char>(utf8[1]);
    // The third byte is not looked at, so the test covers U+E000-U+E77F; the few characters past
    // U+E757 are merely kept byte by byte as well.
    return second >= 0x80 && second <= 0x9D;
}

// The Shift-JIS of one UTF-8 character when it converts and comes back the same.
bool ConvertsBothWays(std::string_view utf8, std::string& sjis) {
    if (IsUserDefinedArea(utf8)) return false;
    std::string back;
    return TryUtf8ToSjis(utf8, sjis) && TrySjisToUtf8(sjis, back) && back == utf8;
}

bool HasUserDefinedArea(std::string_view utf8) {
    // 0xEE is never a continuation byte in UTF-8, so trying every offset cannot match across two
    // characters of valid text.
    for (size_t i = 0; i + 2 < utf8.size(); ++i)
        if (IsUserDefinedArea(utf8.substr(i, 3))) return true;
    return false;
}

}  // namespace

fs::path SjisToNativePath(std::string_view sjis) {
    std::string native;
    std::string run;  // Shift-JIS not yet converted
    auto flush = [&] {
        if (run.empty()) return;
        std::string utf8;
        // Bytes that are not Shift-JIS pass through unchanged (they cannot be a tq path
        // that converts better).
        native += TrySjisToUtf8(run, utf8) ? utf8 : run;
        run.clear();
    };
    for (size_t i = 0; i < sjis.size(); ++i) {
        const auto c = static_cast<unsigned char>(sjis[i]);
        if (c == kEscapeLead && i + 1 < sjis.size()) {
            const int byte = EscapedByte(static_cast<unsigned char>(sjis[i + 1]));
            if (byte >= 0) {
                // The Shift-JIS collected so far stands before this byte in the name, so it has to
                // be converted and appended first.
                flush();
                native += static_cast<char>(byte);
                ++i;
                continue;
            }
        }
        run += sjis[i];
        // The trail byte travels with its lead. It may itself be 0xF0, and looked at alone it
        // would be taken for the start of an escape.
        if (IsMbcsLeadByte(c) && i + 1 < sjis.size()) run += sjis[++i];
    }
    flush();
    return native;
}

std::string NativeToSjisPath(const fs::path& path) {
    const std::string& native = path.native();
    std::string sjis;
    std::string back;
    // A name that survives the round trip whole needs no escapes. The user-defined test comes
    // first because the round trip alone would accept U+E000, whose Shift-JIS form F0 40
    // SjisToNativePath reads as the escape for byte 0x80.
    if (!HasUserDefinedArea(native) && TryUtf8ToSjis(native, sjis) && TrySjisToUtf8(sjis, back) && back == native)
        return sjis;
    sjis.clear();
    std::string_view rest = native;
    while (!rest.empty()) {
        const size_t length = Utf8SequenceLength(rest);
        std::string one;
        if (length > 0 && ConvertsBothWays(rest.substr(0, length), one)) {
            sjis += one;
        } else {
            // A character that does not convert is kept with all its bytes, a byte that starts no
            // sequence by itself. So "é" (C3 A9) becomes F0 84 F0 69.
            const size_t kept = length > 0 ? length : 1;
            for (size_t i = 0; i < kept; ++i) {
                const auto byte = static_cast<unsigned char>(rest[i]);
                if (byte < 0x80) sjis += static_cast<char>(byte);
                else AppendEscaped(byte, sjis);
            }
        }
        rest.remove_prefix(length > 0 ? length : 1);
    }
    return sjis;
}

std::string SjisPathForDisplay(std::string_view sjis) {
    const std::string native = SjisToNativePath(sjis).native();
    std::string shown;
    std::string_view rest = native;
    while (!rest.empty()) {
        const size_t length = Utf8SequenceLength(rest);
        if (length == 0) {
            shown += "\xEF\xBF\xBD";
            rest.remove_prefix(1);
            continue;
        }
        shown += rest.substr(0, length);
        rest.remove_prefix(length);
    }
    return shown;
}

}  // namespace platform
