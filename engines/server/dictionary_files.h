// How the stand-in engine servers see dictionary files: the kind of a file, and the
// list of dictionaries in use that a client hands over as one string.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engines {

// Kinds a server answers for a dictionary file.
enum DictFileKind : int32_t {
    kDictFileNone = 0,       // readable, but no dictionary of this server
    kDictFileBasic = 1,      // the server's own system dictionary
    kDictFileUser = 2,       // user dictionary
    kDictFileTechnical = 3,  // technical dictionary
    kDictFileOldUser = 5,    // user dictionary in the older layout
};

// The kind of `file` for the server of one direction, or nullopt when it cannot be
// read (missing, a folder, no access). `basic` is the system dictionary's file.
//   - the system dictionary's own file: basic;
//   - the direction's user-dictionary extension (".udc" English to Japanese, ".jdc"
//     Japanese to English, either letter case):
//       - no write permission for anyone: technical (they ship read-only);
//       - an older ".dir" part beside it and no index part (".key" beside a ".udc",
//         ".idx" beside a ".jdc"): the older layout;
//       - otherwise a user dictionary (a new one has no index yet);
//   - anything else (learning dictionaries ".ldc", the other direction's files): none.
std::optional<int32_t> DictionaryFileKind(const std::filesystem::path& file, bool englishToJapanese,
                                          const std::filesystem::path& basic);

// The file of a user dictionary as the clients name it: lists keep paths without
// extension, so the direction's extension is added, in the letter case found on disk
// (upper case, as the clients write it, for a dictionary that does not exist yet). A
// path that already ends in the direction's extension names its file as it is.
std::filesystem::path UserDictionaryFile(const std::filesystem::path& path, bool englishToJapanese);

inline constexpr size_t kMaxDictNameBytes = 1023;

// One item of the list string: a tab, then the letter of the kind, two id characters
// and, except for the basic dictionary, the path without extension. An empty item
// (a dictionary the client could not classify) keeps its place in the numbering.
struct DictListItem {
    // 'L' learning, 'S' basic, 'W' writable user, 'O' technical, 'U' user; 0 empty.
    char letter = 0;
    std::string id;    // two characters ("02" for the learning dictionary)
    std::string path;  // Shift-JIS, as sent
};

// Splits a list string; nullopt when it is not well formed (text before the first
// tab, an unknown letter, a missing id or path, a learning item not first, or more
// items than error results can number).
std::optional<std::vector<DictListItem>> ParseDictList(std::string_view list);

// Most items a list may hold: errors -4020 to -4039 number them.
constexpr size_t kMaxDictListItems = 20;
// The error result for an item that cannot be opened: -(4020 + item number).
constexpr int32_t DictOpenError(size_t item) {
    return -4020 - static_cast<int32_t>(item);
}

// Whether a server could open the item's dictionary. `local` turns a path as sent into
// a file path. User and technical dictionaries are their path plus the direction's
// extension and must be regular files; the learning dictionary ("<path>.ldc") may be
// missing as long as its folder exists, since the server starts a new one there.
bool CanOpenDictListItem(const DictListItem& item, const std::filesystem::path& local,
                         bool englishToJapanese);

}  // namespace engines
