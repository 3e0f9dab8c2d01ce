/*
 * Finds the files behind dictionary names, sorts them into kinds, and parses the tab-separated
 * list that names dictionaries. The direction of translation picks the user extension, .udc or
 * .jdc, and with it the companion index file. ParseDictList checks only the form of a list;
 * whether an item's files exist is a separate question for CanOpenDictListItem, which gets a local
 * path from its caller. The file system queries take an error_code, so a failed query becomes a
 * negative answer rather than an exception.
 */
#include "engines/server/dictionary_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <system_error>

#include "engines/server/word_translator.h"
#include "tq/dictionary/disk_case.h"

namespace engines {
namespace fs = std::filesystem;

namespace {

const char* UserExtension(bool englishToJapanese) {
    return englishToJapanese ? ".udc" : ".jdc";
}

std::string UpperAscii(std::string text) {
    for (auto& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// `stem` plus `extension` in the case found on disk; nullopt when there is none.
std::optional<fs::path> PartFile(const fs::path& stem, const std::string& extension) {
    std::string found = tq::FileInDiskCase(stem.string() + extension);
    if (found.empty()) return std::nullopt;
    return fs::path(std::move(found));
}

bool IsRegularFile(const std::optional<fs::path>& path) {
    std::error_code ec;
    return path && fs::is_regular_file(*path, ec);
}

bool SameFile(const fs::path& a, const fs::path& b) {
    if (a.empty() || b.empty()) return false;
    std::error_code ec;
    return fs::equivalent(a, b, ec);
}

// Technical dictionaries ship without write permission for anyone.
bool HasWritePermission(const fs::path& file) {
    std::error_code ec;
    fs::perms perms = fs::status(file, ec).permissions();
    const fs::perms writable =
        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    // A failed status can leave perms::unknown, which has every permission bit set, so the error
    // must be tested as well.
    return !ec && (perms & writable) != fs::perms::none;
}

}  // namespace

fs::path UserDictionaryFile(const fs::path& path, bool englishToJapanese) {
    const std::string extension = UserExtension(englishToJapanese);
    if (LowerAscii(path.extension().string()) == extension) {
        std::string found = tq::FileInDiskCase(path.string());
        return found.empty() ? path : fs::path(std::move(found));
    }
    if (auto found = PartFile(path, extension)) return *found;
    fs::path file = path;
    // Adds to the name instead of replacing an extension: when no file is found, mine.v2 becomes
    // mine.v2.UDC.
    file += UpperAscii(extension);
    return file;
}

std::optional<int32_t> DictionaryFileKind(const fs::path& file, bool englishToJapanese,
                                          const fs::path& basic) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return std::nullopt;
    if (!std::ifstream(file, std::ios::binary)) return std::nullopt;
    // The basic dictionary is matched by file identity before the extension test, so it is
    // recognised under whatever name it has.
    if (SameFile(file, basic)) return kDictFileBasic;
    if (LowerAscii(file.extension().string()) != UserExtension(englishToJapanese))
        return kDictFileNone;

    if (!HasWritePermission(file)) return kDictFileTechnical;

    fs::path stem = file;
    stem.replace_extension();
    const char* index = englishToJapanese ? ".key" : ".idx";
    // A writable words.udc with words.dir but no words.key is the old form; with both, or without
    // words.dir, it is an ordinary user dictionary.
    if (PartFile(stem, ".dir") && !PartFile(stem, index)) return kDictFileOldUser;
    return kDictFileUser;
}

// An empty list gives no items, but a lone tab gives one empty item, since each tab opens a field.
// A tab, L02/d/base, a tab, S01 and a last tab give three: L with id 02 and path /d/base, S with
// id 01, and an empty one.
std::optional<std::vector<DictListItem>> ParseDictList(std::string_view list) {
    std::vector<DictListItem> items;
    if (list.empty()) return items;
    if (list.front() != '\t') return std::nullopt;
    size_t pos = 1;
    for (;;) {
        size_t end = list.find('\t', pos);
        std::string_view field =
            list.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
        if (items.size() == kMaxDictListItems) return std::nullopt;
        DictListItem item;
        if (!field.empty()) {
            item.letter = field.front();
            if (field.size() < 3) return std::nullopt;
            item.id = std::string(field.substr(1, 2));
            item.path = std::string(field.substr(3));
            switch (item.letter) {
                case 'L':
                    if (!items.empty() || item.id != "02" || item.path.empty()) return std::nullopt;
                    break;
                case 'S':
                    if (!item.path.empty()) return std::nullopt;
                    break;
                case 'W':
                case 'O':
                case 'U':
                    if (item.path.empty()) return std::nullopt;
                    break;
                default:
                    return std::nullopt;
            }
        }
        items.push_back(std::move(item));
        if (end == std::string_view::npos) break;
        pos = end + 1;
    }
    return items;
}

bool CanOpenDictListItem(const DictListItem& item, const fs::path& local, bool englishToJapanese) {
    switch (item.letter) {
        case 'L': {
            std::optional<fs::path> file = PartFile(local, ".ldc");
            // A .ldc entry that is found decides alone; the folder counts only when there is none.
            // A local path without a folder part then fails.
            if (file) return IsRegularFile(file);
            fs::path folder = local.parent_path();
            std::error_code ec;
            return !folder.empty() && fs::is_directory(folder, ec);
        }
        case 'W':
        case 'O':
        case 'U':
            // The local path comes without its extension, which is added here.
            return IsRegularFile(PartFile(local, UserExtension(englishToJapanese)));
        default:
            return true;  // the basic dictionary is the server's own; empty items open nothing
    }
}

}  // namespace engines
