/*
 * Resolves a file name to the spelling it has on disk when only ASCII letter case may differ. A
 * direct stat is tried first, and the folder is scanned only when that fails, so an exact name
 * wins over its variants. Names built from a stem and an extension take the same path, but fall
 * back to the built name instead of an empty string.
 */
#include "tq/dictionary/disk_case.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace tq {
namespace {

char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameButCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

}  // namespace

std::string FileInDiskCase(const std::string& path) {
    struct stat st {};
    if (path.empty()) return {};
    if (::stat(path.c_str(), &st) == 0) return path;
    const size_t slash = path.rfind('/');
    // The folder keeps its slash so that it joins straight onto the entry found: "a/b/X.dic"
    // splits into "a/b/" and "X.dic".
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string name = path.substr(folder.size());
    if (name.empty()) return {};
    std::string best;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder.empty() ? "." : folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        std::string entry = it->path().filename().string();
        if (SameButCase(entry, name) && (best.empty() || entry < best)) best = std::move(entry);
    }
    return best.empty() ? std::string() : folder + best;
}

std::string PartInDiskCase(const std::string& stem, const std::string& extension, bool upper) {
    std::string name = stem;
    for (char c : extension) name += upper && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    std::string found = FileInDiskCase(name);
    return found.empty() ? name : found;
}

bool ExtensionIsUpper(const std::string& path) {
    const size_t dot = path.rfind('.');
    // A slash after the last dot means the dot belongs to a folder, as in "a.b/words".
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return false;
    return std::none_of(path.begin() + static_cast<std::ptrdiff_t>(dot), path.end(),
                        [](char c) { return c >= 'a' && c <= 'z'; });
}

}  // namespace tq
