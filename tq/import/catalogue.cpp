/*
 * Splits a catalogue's text into keyword and path pairs, turns a written path into one that can be
 * opened, and tests whether it opens. ResolveCataloguePath and CatalogueAccess both take their
 * base from Folder, so relative names and the permitted tree start at the same place. Paths stay
 * in Shift-JIS until SjisToNativePath converts them for the file system.
 */
#include "tq/import/catalogue.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "platform/paths.h"
#include "tq/core/sjis_chars.h"
#include "tq/import/text_file_source.h"

namespace tq::imports {
namespace {

struct KeywordName {
    const char* text;
    CatalogueLine::Keyword keyword;
};
constexpr KeywordName kKeywords[] = {
    {"DTD", CatalogueLine::Keyword::kDtd},
    {"TRANSLATE", CatalogueLine::Keyword::kTranslate},
    {"IGNORE", CatalogueLine::Keyword::kIgnore},
    {"REMOVE", CatalogueLine::Keyword::kRemove},
};

// "cat/html.cat" gives "cat" and a bare "html.cat" gives ".". The search goes by Shift-JIS
// characters because the second byte of a two-byte character can equal a backslash.
std::string Folder(const std::string& path) {
    size_t slash = FindLastSjisCharOf(path, "/\\");
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

}  // namespace

std::vector<CatalogueLine> ParseCatalogue(const std::string& text) {
    std::vector<CatalogueLine> result;
    TextModeLines lines(text);
    std::string line;
    while (lines.Next(&line)) {
        for (const KeywordName& k : kKeywords) {
            const size_t n = std::strlen(k.text);
            // The keyword must start the line in capitals. No keyword begins another, so the
            // table's order does not matter. "DTD html.dtd" has n = 3 and yields "html.dtd" from
            // offset 4; a bare "DTD" is still recorded, with an empty path.
            if (line.compare(0, n, k.text) != 0) continue;
            // The path begins one character after the keyword, whatever that character is.
            result.push_back({k.keyword, line.size() > n + 1 ? line.substr(n + 1) : std::string()});
            break;
        }
    }
    return result;
}

bool IsCatalogueFile(const char* path) {
    std::string extension = PathExtension(path, 64);
    // The lambda takes unsigned char because tolower is undefined for negative values, which
    // Shift-JIS bytes can be as plain char.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".cat";
}

std::string ResolveCataloguePath(const std::string& cataloguePath, const std::string& path) {
    std::string p = path;
    std::replace(p.begin(), p.end(), '\\', '/');
    if (p.empty()) return p;
    // Backslashes are already slashes here, so one test covers both kinds of leading separator.
    if (p[0] == '/' || (p.size() > 1 && p[1] == ':')) return p;
    return Folder(cataloguePath) + "/" + p;
}

textscan::SgmlFileAccess CatalogueAccess(const std::string& cataloguePath) {
    textscan::SgmlFileAccess access;
    std::error_code ec;
    std::filesystem::path folder = platform::SjisToNativePath(Folder(cataloguePath));
    std::filesystem::path absolute = std::filesystem::absolute(folder, ec);
    // When no absolute path can be formed, the folder is used as it was given.
    access.allowedFolders.push_back(ec ? folder.string() : absolute.string());
    return access;
}

bool CanOpen(const textscan::SgmlFileAccess& access, const std::string& path) {
    if (path.empty()) return false;
    std::FILE* file = access.OpenRegularFile(platform::SjisToNativePath(path).c_str());
    if (!file) return false;
    // Only a probe: the file is closed again at once, and a caller that wants its contents has to
    // open it anew.
    std::fclose(file);
    return true;
}

}  // namespace tq::imports
