#include "engines/server/dictionary_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <system_error>

#include "engines/server/word_translator.h"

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

// `stem` plus `extension` in lower or upper case, whichever is there (lower first);
// nullopt when neither is.
std::optional<fs::path> PartFile(const fs::path& stem, const std::string& extension) {
    for (const std::string& ext : {extension, UpperAscii(extension)}) {
        fs::path candidate = stem;
        candidate += ext;
        std::error_code ec;
        if (fs::exists(candidate, ec)) return candidate;
    }
    return std::nullopt;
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

// A user dictionary file of this server starts with this line, then its display name
// on a line of its own; whatever follows is kept as it is.
constexpr std::string_view kUserDictMagic = "TQUDIC 1\n";

// The whole file, or nullopt when it cannot be read. Dictionary files of this server
// are small; a file larger than any it writes is not one of them.
std::optional<std::string> ReadSmallFile(const fs::path& file, size_t limit) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes;
    bytes.resize(limit + 1);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (in.bad()) return std::nullopt;
    bytes.resize(static_cast<size_t>(in.gcount()));
    return bytes;
}

struct UserDictLayout {
    std::string name;
    std::string rest;  // what follows the name line
};

// Splits a file of this server's layout; nullopt for any other content.
std::optional<UserDictLayout> SplitUserDict(std::string_view bytes) {
    if (bytes.substr(0, kUserDictMagic.size()) != kUserDictMagic) return std::nullopt;
    bytes.remove_prefix(kUserDictMagic.size());
    size_t end = bytes.find('\n');
    if (end == std::string_view::npos) return UserDictLayout{std::string(bytes), {}};
    return UserDictLayout{std::string(bytes.substr(0, end)), std::string(bytes.substr(end + 1))};
}

constexpr size_t kLargestUserDict = 64 * 1024;

// Technical dictionaries ship without write permission for anyone.
bool HasWritePermission(const fs::path& file) {
    std::error_code ec;
    fs::perms perms = fs::status(file, ec).permissions();
    const fs::perms writable =
        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    return !ec && (perms & writable) != fs::perms::none;
}

}  // namespace

fs::path UserDictionaryFile(const fs::path& path, bool englishToJapanese) {
    const std::string extension = UserExtension(englishToJapanese);
    if (LowerAscii(path.extension().string()) == extension) return path;
    if (auto found = PartFile(path, extension)) return *found;
    fs::path file = path;
    file += UpperAscii(extension);
    return file;
}

int32_t ReadUserDictionaryName(const fs::path& file, std::string& name) {
    name.clear();
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return kDictErrOpen;
    auto bytes = ReadSmallFile(file, kLargestUserDict);
    if (!bytes) return kDictErrOpen;
    if (auto layout = SplitUserDict(*bytes); layout && layout->name.size() <= kMaxDictNameBytes)
        name = layout->name;
    return 0;
}

int32_t WriteUserDictionaryName(const fs::path& file, std::string_view name) {
    if (name.size() > kMaxDictNameBytes ||
        name.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos)
        return kDictErrBadArgument;
    std::error_code ec;
    std::string rest;
    mode_t mode = 0600;  // a new user dictionary is the user's own
    if (fs::exists(file, ec)) {
        if (!fs::is_regular_file(file, ec)) return kDictErrOpen;
        // Read-only dictionaries (the technical ones) keep their names.
        if (!HasWritePermission(file) || access(file.c_str(), W_OK) != 0) return kDictErrWrite;
        auto bytes = ReadSmallFile(file, kLargestUserDict);
        if (!bytes) return kDictErrOpen;
        if (!bytes->empty()) {
            auto layout = SplitUserDict(*bytes);
            if (!layout || bytes->size() > kLargestUserDict) return kDictErrFormat;
            rest = std::move(layout->rest);
        }
        struct stat st {};
        if (stat(file.c_str(), &st) == 0) mode = st.st_mode & 07777;
    } else if (!fs::is_directory(file.parent_path().empty() ? "." : file.parent_path(), ec)) {
        return kDictErrOpen;
    }

    std::string content(kUserDictMagic);
    content.append(name);
    content += '\n';
    content += rest;
    std::string temp = file.string() + ".XXXXXX";
    int fd = mkstemp(temp.data());
    if (fd < 0) return errno == ENOENT ? kDictErrOpen : kDictErrWrite;
    bool ok = fchmod(fd, mode) == 0;
    for (size_t done = 0; ok && done < content.size();) {
        ssize_t n = write(fd, content.data() + done, content.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += static_cast<size_t>(n);
    }
    ok = fsync(fd) == 0 && ok;
    ok = close(fd) == 0 && ok;
    if (ok) ok = rename(temp.c_str(), file.c_str()) == 0;
    if (!ok) unlink(temp.c_str());
    return ok ? 0 : kDictErrWrite;
}

std::optional<int32_t> DictionaryFileKind(const fs::path& file, bool englishToJapanese,
                                          const fs::path& basic) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return std::nullopt;
    if (!std::ifstream(file, std::ios::binary)) return std::nullopt;
    if (SameFile(file, basic)) return kDictFileBasic;
    if (LowerAscii(file.extension().string()) != UserExtension(englishToJapanese))
        return kDictFileNone;

    if (!HasWritePermission(file)) return kDictFileTechnical;

    fs::path stem = file;
    stem.replace_extension();
    const char* index = englishToJapanese ? ".key" : ".idx";
    if (PartFile(stem, ".dir") && !PartFile(stem, index)) return kDictFileOldUser;
    return kDictFileUser;
}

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
            if (file) return IsRegularFile(file);
            fs::path folder = local.parent_path();
            std::error_code ec;
            return !folder.empty() && fs::is_directory(folder, ec);
        }
        case 'W':
        case 'O':
        case 'U':
            return IsRegularFile(PartFile(local, UserExtension(englishToJapanese)));
        default:
            return true;  // the basic dictionary is the server's own; empty items open nothing
    }
}

}  // namespace engines
