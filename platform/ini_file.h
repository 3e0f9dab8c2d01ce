// .INI files with the private-profile behaviour the callers were written against:
// sections and keys without case, values trimmed of blanks and of quotes around the
// whole value, ';' comment lines, whole-section reads and the list of sections. The
// file's bytes are never converted (Shift-JIS inside tq); only the changed lines of a
// file are rewritten, and a write goes to a temporary file renamed into place, so a
// crash leaves the old file or the new one.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cstring.h"
#include "platform/win_types.h"

namespace platform {

// The lines of one .INI file, kept as read so that a write changes only what it must.
// Names compare without case (ASCII letters; the two bytes of a Shift-JIS character
// compare exactly). A section named twice reads as one, the first value of a key wins.
class IniFile {
public:
    IniFile() = default;
    static IniFile Parse(std::string_view bytes);
    std::string Serialize() const;

    // The value as a reader sees it: trimmed, quotes around the whole value removed.
    std::optional<std::string> Get(std::string_view section, std::string_view key) const;
    std::vector<std::string> SectionNames() const;
    std::vector<std::string> KeyNames(std::string_view section) const;
    // The section's entries as "key=value" lines (trimmed; a line without '=' as it is).
    std::vector<std::string> SectionLines(std::string_view section) const;
    bool HasSection(std::string_view section) const;

    // Set adds the key at the end of its section, and the section at the end of the file.
    // It refuses (false) names or values holding a line break, which would make lines of
    // their own, and names the format cannot give back: a key holding '=' or starting
    // with '[' or ';', a name with blanks around it, bytes that are not Shift-JIS.
    bool Set(std::string_view section, std::string_view key, std::string_view value);
    // Whether a section or key name reads back as written.
    static bool CanHoldSection(std::string_view section);
    static bool CanHoldKey(std::string_view key);
    // Both answer whether anything was removed.
    bool DeleteKey(std::string_view section, std::string_view key);
    bool DeleteSection(std::string_view section);

private:
    enum class Kind { Blank, Comment, Section, Entry };
    struct Line {
        Kind kind = Kind::Blank;
        std::string text;   // as in the file, without its line end
        std::string eol;    // "\r\n", "\n" or "" (a last line without one)
        std::string name;   // section or key name, trimmed
        std::string value;  // trimmed, for entries with '='
        bool hasValue = false;
    };
    static Line ParseLine(std::string text, std::string eol, bool first);
    // Index of the section line for each line (npos before the first section).
    std::vector<size_t> Owners() const;
    std::string Eol() const;

    std::vector<Line> lines_;
};

// Reads a file (nullopt when it cannot be read) and writes one through a temporary file
// in the same folder. A path that does not exist as written is looked up without case.
// Writes of one folder are serialised by a lock on the folder, which anyone who may
// read the folder can take: a write waits for it a bounded time, then fails, and
// IniLastError() says why.
std::optional<IniFile> LoadIniFile(const std::filesystem::path& file);
bool SaveIniFile(const std::filesystem::path& file, const IniFile& ini);

inline constexpr std::chrono::milliseconds kDefaultIniLockTimeout{3000};
// How long a write waits for the folder's lock (process-wide).
void SetIniLockTimeout(std::chrono::milliseconds timeout);
// Why the last failed write of this thread failed ("" when it did not say), for logs.
const std::string& IniLastError();

// Convenience forms for code that wants whole values rather than buffers. The file name
// is Shift-JIS like every tq path.
CString ReadIniString(const char* section, const char* key, const char* defaultValue,
                      const char* fileName);
std::vector<CString> ReadIniSection(const char* section, const char* fileName);
std::vector<CString> ReadIniSectionNames(const char* fileName);

}  // namespace platform

// The private-profile calls, with their buffer conventions: a value is cut to size - 1
// bytes (never inside a Shift-JIS character) and the length copied is answered; a list
// (null section: the section names; null key: the section's keys) is a run of
// NUL-terminated strings ended by one more NUL; when too long it is cut (again never
// inside a character), padded with NULs and size - 2 is answered. A missing
// key gives the default with its trailing blanks removed. File names are Shift-JIS.
DWORD GetPrivateProfileString(const char* section, const char* key, const char* defaultValue,
                              char* buffer, DWORD size, const char* fileName);
// The leading decimal number of the value (with an optional sign); 0 when the value does
// not start with one; the default when the key is missing or empty.
UINT GetPrivateProfileInt(const char* section, const char* key, int defaultValue,
                          const char* fileName);
// A null value deletes the key; a null key deletes the section. FALSE on a null section
// or a file that cannot be written.
BOOL WritePrivateProfileString(const char* section, const char* key, const char* value,
                               const char* fileName);
// The section's "key=value" lines as a list (see above).
DWORD GetPrivateProfileSection(const char* section, char* buffer, DWORD size, const char* fileName);
DWORD GetPrivateProfileSectionNames(char* buffer, DWORD size, const char* fileName);
