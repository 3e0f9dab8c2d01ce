#include "platform/paths.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <system_error>
#include <vector>

#include "platform/codepage.h"

namespace platform {

namespace fs = std::filesystem;

fs::path ExecutablePath() {
    std::error_code ec;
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
    return fs::exists(fs::symlink_status(p, ec));
}

}  // namespace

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
        fs::path folder = found.empty() ? fs::path(".") : found;
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            std::string entry = it->path().filename().string();
            if (EqualsNoCase(entry, name)) matches.push_back(std::move(entry));
        }
        if (matches.empty()) return std::nullopt;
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
    int fd = mkstemps(pattern.data(), static_cast<int>(suffix.size()));
    if (fd < 0) return std::nullopt;
    close(fd);
    return fs::path(pattern);
}

fs::path SjisToNativePath(std::string_view sjis) {
    std::string utf8;
    if (TrySjisToUtf8(sjis, utf8)) return utf8;
    return std::string(sjis);
}

std::optional<std::string> NativeToSjisPath(const fs::path& path) {
    std::string sjis;
    if (!TryUtf8ToSjis(path.string(), sjis)) return std::nullopt;
    return sjis;
}

}  // namespace platform
