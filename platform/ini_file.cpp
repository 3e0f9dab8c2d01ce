/*
 * Reads and edits INI files in Shift-JIS and offers them through the Windows private-profile
 * calls. Parse keeps the raw text and line end of every line beside the trimmed name and value, so
 * Serialize gives untouched lines back byte for byte. Lookups use Owners to tie lines to their
 * section and SameName to compare names. The read calls load the file afresh and take no lock.
 * Writes hold the lock of the file's folder, and UpdateIniFile keeps it from loading to saving, so
 * that two writers do not lose each other's changes.
 */
#include "platform/ini_file.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>

#include "platform/atomic_file.h"
#include "platform/codepage.h"
#include "platform/file_lock.h"
#include "platform/paths.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

// Means "no such line". It equals string_view::npos, so it also serves as a substr length that
// reaches to the end.
constexpr size_t kNone = static_cast<size_t>(-1);

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Compares like the private-profile calls: ASCII letters without case, the two bytes
// of a Shift-JIS character exactly (a trail byte may look like a letter).
bool SameName(std::string_view a, std::string_view b) {
    // Case folding does not change lengths, so names of different size cannot match.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (IsMbcsLeadByte(x) && i + 1 < a.size()) {
            // The bytes 83 41 and 83 61 are different characters, though 41 and 61 are 'A' and
            // 'a'; folding them would mix up two names.
            if (x != y || a[i + 1] != b[i + 1]) return false;
            ++i;
            continue;
        }
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// Takes off one matching pair of quotes. A lone quote stays, as do quotes of two different kinds.
std::string_view Unquote(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

// The longest prefix of s no longer than max bytes that ends between two characters.
size_t CutAtCharBoundary(std::string_view s, size_t max) {
    size_t i = 0;
    while (i < s.size()) {
        size_t len = IsMbcsLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size() ? 2 : 1;
        // For the bytes 41 83 5C and max 2, i stops at 1, because the pair would end at 3.
        if (i + len > max) break;
        i += len;
    }
    return i;
}

bool HasLineBreak(std::string_view s) {
    return s.find_first_of("\r\n") != std::string_view::npos;
}

}  // namespace

// Leaves text and eol as they were read and fills name and value with trimmed copies for lookups.
IniFile::Line IniFile::ParseLine(std::string text, std::string eol, bool first) {
    Line line;
    line.text = std::move(text);
    line.eol = std::move(eol);
    std::string_view t = line.text;
    // The mark is removed from the view alone; line.text keeps it, so it is written back.
    if (first && t.substr(0, 3) == "\xEF\xBB\xBF") t.remove_prefix(3);  // a UTF-8 mark
    t = Trim(t);
    if (t.empty()) return line;
    if (t.front() == ';') {
        line.kind = Kind::Comment;
        return line;
    }
    if (t.front() == '[') {
        line.kind = Kind::Section;
        // The name runs to the last ']' that is a character of its own.
        size_t close = kNone;
        for (size_t i = 1; i < t.size(); ++i) {
            // ']' (0x5D) can be a trail byte, so the byte after a lead byte is skipped.
            if (IsMbcsLeadByte(static_cast<unsigned char>(t[i]))) {
                ++i;
            } else if (t[i] == ']') {
                close = i;
            }
        }
        // The length is close - 1 because the name starts at index 1: "[ab]" has close 3 and a
        // name of 2 bytes. Without a ']' the rest of the line is the name.
        line.name = std::string(Trim(t.substr(1, close == kNone ? kNone : close - 1)));
        return line;
    }
    line.kind = Kind::Entry;
    size_t eq = t.find('=');  // '=' is never the trail byte of a Shift-JIS character
    if (eq == std::string_view::npos) {
        // A line without '=' becomes a name with hasValue false, and Get answers it with an empty
        // value.
        line.name = std::string(t);
        return line;
    }
    // The first '=' divides the line: "a=b=c" has the name "a" and the value "b=c".
    line.name = std::string(Trim(t.substr(0, eq)));
    line.value = std::string(Trim(t.substr(eq + 1)));
    line.hasValue = true;
    return line;
}

IniFile IniFile::Parse(std::string_view bytes) {
    IniFile ini;
    size_t start = 0;
    // A line break at the very end of the bytes does not produce a further empty line.
    while (start < bytes.size()) {
        size_t nl = bytes.find('\n', start);
        std::string text, eol;
        if (nl == std::string_view::npos) {
            // The last line keeps an empty eol, so saving does not add a line break the file did
            // not have.
            text = std::string(bytes.substr(start));
            start = bytes.size();
        } else {
            text = std::string(bytes.substr(start, nl - start));
            eol = "\n";
            // A carriage return is taken as part of the line end just when it stands before the
            // line feed; elsewhere it stays in the text.
            if (!text.empty() && text.back() == '\r') {
                text.pop_back();
                eol = "\r\n";
            }
            start = nl + 1;
        }
        ini.lines_.push_back(ParseLine(std::move(text), std::move(eol), ini.lines_.empty()));
    }
    return ini;
}

std::string IniFile::Serialize() const {
    std::string out;
    for (const Line& line : lines_) out += line.text + line.eol;
    return out;
}

// The first line end found decides for all added lines, so a file with plain line feeds keeps
// them.
std::string IniFile::Eol() const {
    for (const Line& line : lines_)
        if (!line.eol.empty()) return line.eol;
    return "\r\n";  // a new file gets the line ends the files have always had
}

// Gives for each line the index of the section line above it, and for a section line its own
// index. The lines "x=1", "[A]", "k=2" give kNone, 1, 1. The indices hold until lines_ gains or
// loses a line.
std::vector<size_t> IniFile::Owners() const {
    std::vector<size_t> owners(lines_.size(), kNone);
    size_t current = kNone;
    for (size_t i = 0; i < lines_.size(); ++i) {
        if (lines_[i].kind == Kind::Section) current = i;
        owners[i] = current;
    }
    return owners;
}

// Sections that share a name are searched as one, in file order, and the first matching key wins.
// Surrounding quotes are removed here, not in ParseLine, so SectionLines still returns them.
std::optional<std::string> IniFile::Get(std::string_view section, std::string_view key) const {
    std::vector<size_t> owners = Owners();
    for (size_t i = 0; i < lines_.size(); ++i) {
        const Line& line = lines_[i];
        // Entries above the first section belong to none and cannot be found.
        if (line.kind != Kind::Entry || owners[i] == kNone) continue;
        if (SameName(lines_[owners[i]].name, section) && SameName(line.name, key))
            return std::string(Unquote(line.value));
    }
    return std::nullopt;
}

std::vector<std::string> IniFile::SectionNames() const {
    std::vector<std::string> names;
    for (const Line& line : lines_) {
        if (line.kind != Kind::Section) continue;
        bool known = std::any_of(names.begin(), names.end(),
                                 [&](const std::string& n) { return SameName(n, line.name); });
        // A repeated name is listed once, in the spelling it has first.
        if (!known) names.push_back(line.name);
    }
    return names;
}

bool IniFile::HasSection(std::string_view section) const {
    return std::any_of(lines_.begin(), lines_.end(), [&](const Line& line) {
        return line.kind == Kind::Section && SameName(line.name, section);
    });
}

std::vector<std::string> IniFile::KeyNames(std::string_view section) const {
    std::vector<std::string> names;
    std::vector<size_t> owners = Owners();
    for (size_t i = 0; i < lines_.size(); ++i) {
        const Line& line = lines_[i];
        if (line.kind != Kind::Entry || owners[i] == kNone || line.name.empty()) continue;
        if (!SameName(lines_[owners[i]].name, section)) continue;
        bool known = std::any_of(names.begin(), names.end(),
                                 [&](const std::string& n) { return SameName(n, line.name); });
        if (!known) names.push_back(line.name);
    }
    return names;
}

// Builds the lines from the trimmed parts, so "k = v" comes out as "k=v". Comments and blank lines
// are left out, while repeated keys all appear.
std::vector<std::string> IniFile::SectionLines(std::string_view section) const {
    std::vector<std::string> out;
    std::vector<size_t> owners = Owners();
    for (size_t i = 0; i < lines_.size(); ++i) {
        const Line& line = lines_[i];
        if (line.kind != Kind::Entry || owners[i] == kNone) continue;
        if (!SameName(lines_[owners[i]].name, section)) continue;
        out.push_back(line.hasValue ? line.name + "=" + line.value : line.name);
    }
    return out;
}

namespace {

bool IsShiftJis(std::string_view name) {
    std::string utf8;
    // The converted text is thrown away; what matters is whether the conversion succeeds.
    return TrySjisToUtf8(name, utf8);
}

}  // namespace

// Writes the name as a line, parses it and compares. A name with a blank in front comes back
// without it and is refused.
bool IniFile::CanHoldSection(std::string_view section) {
    if (HasLineBreak(section) || !IsShiftJis(section)) return false;
    Line line = ParseLine("[" + std::string(section) + "]", "", false);
    return line.kind == Kind::Section && line.name == section;
}

// The same round trip refuses keys that would read as something else: ";x" becomes a comment, "[x"
// a section, and "a=b" a key "a".
bool IniFile::CanHoldKey(std::string_view key) {
    if (HasLineBreak(key) || !IsShiftJis(key)) return false;
    Line line = ParseLine(std::string(key) + "=", "", false);
    return line.kind == Kind::Entry && line.hasValue && line.name == key;
}

// Changes the first matching key in any section of that name. Without one, it adds the key to the
// first such section, and without a section it appends both at the end of the file.
bool IniFile::Set(std::string_view section, std::string_view key, std::string_view value) {
    // A line break would turn the rest of the text into lines of their own; a name the
    // format cannot give back would be written again and again and never read.
    if (!CanHoldSection(section) || !CanHoldKey(key) || HasLineBreak(value)) return false;
    std::vector<size_t> owners = Owners();
    size_t firstSection = kNone;
    size_t lastEntryOfFirst = kNone;
    for (size_t i = 0; i < lines_.size(); ++i) {
        Line& line = lines_[i];
        if (line.kind == Kind::Section && firstSection == kNone && SameName(line.name, section))
            firstSection = i;
        if (line.kind != Kind::Entry || owners[i] == kNone) continue;
        if (!SameName(lines_[owners[i]].name, section)) continue;
        // Comments and blank lines do not move this mark, so a new key lands before the blank
        // lines that close the section.
        if (owners[i] == firstSection) lastEntryOfFirst = i;
        if (SameName(line.name, key)) {
            // The key keeps the spelling it has in the file.
            line.text = line.name + "=" + std::string(value);
            // Stored trimmed, as parsing the saved line would give it, so Get answers the same
            // before and after a reload.
            line.value = std::string(Trim(value));
            line.hasValue = true;
            return true;
        }
    }
    const std::string eol = Eol();
    Line entry = ParseLine(std::string(key) + "=" + std::string(value), eol, false);
    if (firstSection != kNone) {
        size_t at = (lastEntryOfFirst != kNone ? lastEntryOfFirst : firstSection) + 1;
        // The last line of a file may have no line end; without one, the new entry would run into
        // it when saved.
        if (lines_[at - 1].eol.empty()) lines_[at - 1].eol = eol;
        lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), std::move(entry));
        return true;
    }
    if (!lines_.empty()) {
        if (lines_.back().eol.empty()) lines_.back().eol = eol;
        // Sets the new section off with a blank line unless the file already ends in one.
        if (lines_.back().kind != Kind::Blank) lines_.push_back(ParseLine("", eol, false));
    }
    lines_.push_back(ParseLine("[" + std::string(section) + "]", eol, lines_.empty()));
    lines_.push_back(std::move(entry));
    return true;
}

// Removes every match, where Set changes just the first. If later duplicates were left, Get would
// start to find them.
bool IniFile::DeleteKey(std::string_view section, std::string_view key) {
    std::vector<size_t> owners = Owners();
    std::vector<Line> kept;
    bool removed = false;
    for (size_t i = 0; i < lines_.size(); ++i) {
        const Line& line = lines_[i];
        if (line.kind == Kind::Entry && owners[i] != kNone &&
            SameName(lines_[owners[i]].name, section) && SameName(line.name, key)) {
            removed = true;
            continue;
        }
        // The kept lines go to a new vector because owners refers to positions in the old one;
        // erasing in place would shift them.
        kept.push_back(line);
    }
    lines_ = std::move(kept);
    return removed;
}

bool IniFile::DeleteSection(std::string_view section) {
    std::vector<size_t> owners = Owners();
    std::vector<Line> kept;
    bool removed = false;
    for (size_t i = 0; i < lines_.size(); ++i) {
        // The section line owns itself, so the header goes together with its entries, comments and
        // blank lines, in all sections of that name.
        if (owners[i] != kNone && SameName(lines_[owners[i]].name, section)) {
            removed = true;
            continue;
        }
        kept.push_back(lines_[i]);
    }
    lines_ = std::move(kept);
    return removed;
}

namespace {

// The file as it is on disk: as written, else matched without case, else as written
// (a new file).
fs::path Resolve(const fs::path& file) {
    std::error_code ec;
    if (fs::exists(file, ec)) return file;
    if (auto found = FindPathNoCase(file)) return *found;
    return file;
}

// Shared by all threads and atomic, so the bound may be changed while another thread is about to
// lock.
std::atomic<int64_t> g_lockTimeoutMs{kDefaultIniLockTimeout.count()};
// One text per thread, so a failure in another thread does not overwrite the reason a caller is
// about to read.
thread_local std::string g_lastError;

// Serialises read-modify-write of the files of one folder across threads and processes:
// the lock sits on the folder, which the rename of a rewritten file leaves in place.
// Anyone who may read the folder can take that lock, so it is waited for a bounded
// time only; an empty FileLock when it was not had (g_lastError says why).
FileLock LockIniFolder(const fs::path& folder) {
    // A bare file name has an empty parent path, which stands for the current folder.
    const fs::path at = folder.empty() ? fs::path(".") : folder;
    FileLock lock = FileLock::OnFolder(at);
    switch (lock.Lock(std::chrono::milliseconds(g_lockTimeoutMs.load()))) {
        case LockOutcome::Held:
            return lock;
        case LockOutcome::CannotOpen:
            g_lastError =
                "cannot open the folder " + at.string() + ": " + std::strerror(lock.error());
            // A default FileLock holds nothing, which is what callers test with IsHeld.
            return FileLock();
        case LockOutcome::TimedOut:
        case LockOutcome::Failed:
            break;
    }
    g_lastError = "the folder " + at.string() + " is locked by another program";
    return FileLock();
}

bool SaveResolved(const fs::path& target, const IniFile& ini) {
    return WriteFileAtomically(target, ini.Serialize()).ok();
}

// Works out the final path before locking, so that a writer coming through a link locks the same
// folder as one that names the real file.
fs::path WriteTarget(const fs::path& file) {
    fs::path target = Resolve(file);
    // Writing through a link replaces the file it points to, not the link.
    std::error_code ec;
    if (fs::is_symlink(target, ec)) {
        fs::path real = fs::canonical(target, ec);
        // When the link cannot be resolved, the path is left as it was.
        if (!ec) target = real;
    }
    return target;
}

// Reads, changes and writes back under the folder's lock. change answers whether it
// changed anything; an unchanged file is not rewritten (nor created).
bool UpdateIniFile(const fs::path& file, const std::function<bool(IniFile&)>& change) {
    g_lastError.clear();
    fs::path target = WriteTarget(file);
    FileLock lock = LockIniFolder(target.parent_path());
    if (!lock.IsHeld()) return false;
    // A file that does not exist yet starts as an empty IniFile, so a first Set creates it.
    IniFile ini;
    std::error_code ec;
    if (fs::exists(target, ec)) {
        auto loaded = LoadIniFile(target);
        // Stops when an existing file cannot be loaded; going on would replace it with little more
        // than the new entry.
        if (!loaded) return false;
        ini = std::move(*loaded);
    }
    // No change counts as success, so deleting an absent key succeeds without touching the disk.
    if (!change(ini)) return true;
    return SaveResolved(target, ini);
}

}  // namespace

std::optional<IniFile> LoadIniFile(const fs::path& file) {
    // Binary mode hands line ends over unchanged, which Parse needs in order to keep them.
    std::ifstream in(Resolve(file), std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return IniFile::Parse(bytes);
}

// Affects locks taken from now on; a wait already running keeps its bound.
void SetIniLockTimeout(std::chrono::milliseconds timeout) {
    g_lockTimeoutMs = timeout.count();
}

// Refers to the calling thread's own text, which its next write clears. It stays empty when a
// write failed for a reason other than the lock.
const std::string& IniLastError() {
    return g_lastError;
}

// Replaces the file with ini as it stands. The lock covers this write, not an earlier load, so use
// UpdateIniFile when the change depends on what is in the file.
bool SaveIniFile(const fs::path& file, const IniFile& ini) {
    g_lastError.clear();
    fs::path target = WriteTarget(file);
    FileLock lock = LockIniFolder(target.parent_path());
    if (!lock.IsHeld()) return false;
    return SaveResolved(target, ini);
}

namespace {
std::optional<IniFile> LoadSjisNamed(const char* fileName) {
    // A missing name gives the same answer as an unreadable file, so the read calls fall back to
    // their defaults or to empty lists.
    if (!fileName || !*fileName) return std::nullopt;
    return LoadIniFile(SjisToNativePath(fileName));
}

// Drops blanks at the end of the default but keeps those in front; null becomes empty text.
std::string DefaultText(const char* defaultValue) {
    std::string_view d = defaultValue ? defaultValue : "";
    while (!d.empty() && IsBlank(d.back())) d.remove_suffix(1);
    return std::string(d);
}
}  // namespace

CString ReadIniString(const char* section, const char* key, const char* defaultValue,
                      const char* fileName) {
    auto ini = LoadSjisNamed(fileName);
    if (ini && section && key) {
        // A key that is present with an empty value answers with empty text, not with the default.
        if (auto value = ini->Get(section, key)) return CString(std::move(*value));
    }
    return CString(DefaultText(defaultValue));
}

std::vector<CString> ReadIniSection(const char* section, const char* fileName) {
    std::vector<CString> out;
    auto ini = LoadSjisNamed(fileName);
    if (!ini || !section) return out;
    for (std::string& line : ini->SectionLines(section)) out.emplace_back(std::move(line));
    return out;
}

std::vector<CString> ReadIniSectionNames(const char* fileName) {
    std::vector<CString> out;
    auto ini = LoadSjisNamed(fileName);
    if (!ini) return out;
    for (std::string& name : ini->SectionNames()) out.emplace_back(std::move(name));
    return out;
}

namespace {

DWORD CopyValue(std::string_view value, char* buffer, DWORD size) {
    if (!buffer || size == 0) return 0;
    // A value as long as the buffer does not fit: "abcd" with size 4 is cut to "abc" and the
    // answer is 3. A pair that would be split at the cut is dropped whole.
    size_t n = value.size() < size ? value.size() : CutAtCharBoundary(value, size - 1);
    std::memcpy(buffer, value.data(), n);
    buffer[n] = '\0';
    return static_cast<DWORD>(n);
}

// Writes each item with a NUL after it and one more NUL at the end. "a" and "bc" take 6 bytes, and
// the answer is 5, leaving out the final NUL. An empty list writes a single NUL and answers 0.
DWORD CopyList(const std::vector<std::string>& items, char* buffer, DWORD size) {
    if (!buffer || size == 0) return 0;
    // One byte has no room for the two closing NULs, and size - 2 further down would wrap around.
    if (size == 1) {
        buffer[0] = '\0';
        return 0;
    }
    std::string all;
    for (const std::string& item : items) {
        all += item;
        all += '\0';
    }
    if (all.size() + 1 <= size) {
        std::memcpy(buffer, all.data(), all.size());
        buffer[all.size()] = '\0';
        return static_cast<DWORD>(all.size());
    }
    // Cut between characters; the answer stays size - 2, which callers test to see that
    // the list did not fit.
    size_t n = CutAtCharBoundary(all, size - 2);
    std::memcpy(buffer, all.data(), n);
    // n is at most size - 2, so this clears at least two bytes and the list is closed even after a
    // cut.
    std::memset(buffer + n, 0, size - n);
    return size - 2;
}

}  // namespace

}  // namespace platform

DWORD GetPrivateProfileString(const char* section, const char* key, const char* defaultValue,
                              char* buffer, DWORD size, const char* fileName) {
    using namespace platform;
    auto ini = LoadSjisNamed(fileName);
    // Tested before key: a null section lists the section names whatever key is, and a null key
    // then lists the keys of the section.
    if (!section)
        return CopyList(ini ? ini->SectionNames() : std::vector<std::string>{}, buffer, size);
    if (!key)
        return CopyList(ini ? ini->KeyNames(section) : std::vector<std::string>{}, buffer, size);
    std::optional<std::string> value = ini ? ini->Get(section, key) : std::nullopt;
    return CopyValue(value ? *value : DefaultText(defaultValue), buffer, size);
}

UINT GetPrivateProfileInt(const char* section, const char* key, int defaultValue,
                          const char* fileName) {
    using namespace platform;
    if (!section || !key) return static_cast<UINT>(defaultValue);
    auto ini = LoadSjisNamed(fileName);
    std::optional<std::string> value = ini ? ini->Get(section, key) : std::nullopt;
    // Unlike the string call, an empty value falls back to the default here.
    if (!value || value->empty()) return static_cast<UINT>(defaultValue);
    std::string_view v = *value;
    bool negative = false;
    if (!v.empty() && (v.front() == '-' || v.front() == '+')) {
        negative = v.front() == '-';
        v.remove_prefix(1);
    }
    uint32_t result = 0;  // wraps on overflow, as GetPrivateProfileInt does
    for (char c : v) {
        // Reading stops at the first character that is not a digit, so "12px" gives 12 and "abc"
        // gives 0, not the default.
        if (c < '0' || c > '9') break;
        result = result * 10 + static_cast<uint32_t>(c - '0');
    }
    // Negation is done in unsigned arithmetic: "-5" gives 4294967291, which a caller converting it
    // to int sees as -5.
    return negative ? 0u - result : result;
}

BOOL WritePrivateProfileString(const char* section, const char* key, const char* value,
                               const char* fileName) {
    using namespace platform;
    if (!section || !fileName || !*fileName) return FALSE;
    // Kept apart from ok because UpdateIniFile takes a false answer from the change as "nothing to
    // do" and reports success; a refused name or value must still end in FALSE.
    bool valid = true;
    bool ok = UpdateIniFile(SjisToNativePath(fileName), [&](IniFile& ini) {
        // A null key deletes the whole section and a null value deletes the key, so key has to be
        // tested first.
        if (!key) return ini.DeleteSection(section);
        if (!value) return ini.DeleteKey(section, key);
        valid = ini.Set(section, key, value);
        return valid;
    });
    return ok && valid ? TRUE : FALSE;
}

DWORD GetPrivateProfileSection(const char* section, char* buffer, DWORD size,
                               const char* fileName) {
    using namespace platform;
    auto ini = LoadSjisNamed(fileName);
    // Still goes through CopyList, so the caller's buffer is terminated even when there is nothing
    // to return.
    if (!ini || !section) return CopyList({}, buffer, size);
    return CopyList(ini->SectionLines(section), buffer, size);
}

DWORD GetPrivateProfileSectionNames(char* buffer, DWORD size, const char* fileName) {
    using namespace platform;
    auto ini = LoadSjisNamed(fileName);
    return CopyList(ini ? ini->SectionNames() : std::vector<std::string>{}, buffer, size);
}
