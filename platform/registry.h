// The registry stand-in: one hive file in SQLite with the roots, keys and typed values
// the system reads and writes. Key paths use '\' separators and compare without case,
// as on Windows; names keep the case they were created with. Every write
// is its own transaction, and several processes may use one hive at once.
//
// Hive file: $ORVANTA_REGISTRY, else $XDG_CONFIG_HOME/orvanta/registry.sqlite, else
// ~/.config/orvanta/registry.sqlite. The file, the folders created for it and its
// journal are for the user alone.
//
// Faults: a hive that fails SQLite's quick check when it is opened is moved aside under
// a dated name and a fresh one is started (one program at a time, under the lock of the
// hive's folder: while another holds it past the bound, nothing is moved and the hive
// stays closed, every write failing); a hive the user may only read is opened for
// reading and refuses writes; reads never wait behind another program's write, and a
// write waits for the write lock only a bounded time; a hive deleted while the program
// runs is written back with what the program holds at the next write (or, when another
// hive took its place, the writes go there). Each fault the user must hear of leaves a
// notice (see TakeNotices and registry_notices.h).
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class RegRoot { ClassesRoot, CurrentUser, LocalMachine };

enum RegType : uint32_t {
    REG_NONE = 0,
    REG_SZ = 1,
    REG_EXPAND_SZ = 2,
    REG_BINARY = 3,
    REG_DWORD = 4,
    REG_MULTI_SZ = 7,
};

struct RegValue {
    RegType type = REG_NONE;
    // Strings: their bytes without a terminator; REG_MULTI_SZ: each item followed by a NUL,
    // then one more NUL; DWORD: 4 bytes LE. Names and strings are UTF-8 in the hive (code
    // that holds Shift-JIS converts at its own edge).
    std::vector<uint8_t> data;
};

// Long enough for any write of ours, short enough that a stuck program cannot freeze a
// window.
inline constexpr std::chrono::milliseconds kDefaultRegistryLockTimeout{3000};

class Registry {
public:
    // Opens (creating when needed) the hive file. lockTimeout bounds every wait for
    // another program's lock (see SetLockTimeout); the repair of a damaged hive waits for
    // the folder's lock at most 2 s even so.
    explicit Registry(const std::filesystem::path& hiveFile,
                      std::chrono::milliseconds lockTimeout = kDefaultRegistryLockTimeout);
    ~Registry();
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    // The hive of this process, opened on first use from the environment. Tests that
    // point ORVANTA_REGISTRY elsewhere call ResetDefault() afterwards.
    static Registry& Default();
    static void ResetDefault();
    static std::filesystem::path DefaultHivePath();

    // False when the hive file could not be opened; every operation then fails.
    bool IsOpen() const;
    // The last error on this hive (SQLite's, or "read-only", "locked"...), for logs.
    std::string LastError() const;
    // What the user must be told about the hive (UTF-8, in the program's language):
    // where a damaged hive went, that settings cannot be saved and why. Each notice is
    // given out once.
    std::vector<std::string> TakeNotices();
    // How long a write waits for another program's write lock before it fails.
    void SetLockTimeout(std::chrono::milliseconds timeout);

    // Keys. CreateKey creates every missing level; DeleteKey fails while the key has
    // subkeys (DeleteTree removes them too).
    bool CreateKey(RegRoot root, std::string_view path);
    bool KeyExists(RegRoot root, std::string_view path);
    bool DeleteKey(RegRoot root, std::string_view path);
    bool DeleteTree(RegRoot root, std::string_view path);
    std::vector<std::string> EnumKeys(RegRoot root, std::string_view path);

    // Values. An empty name is the key's default value. SetValue creates the key.
    bool SetValue(RegRoot root, std::string_view path, std::string_view name, const RegValue& value);
    std::optional<RegValue> QueryValue(RegRoot root, std::string_view path, std::string_view name);
    bool DeleteValue(RegRoot root, std::string_view path, std::string_view name);
    std::vector<std::string> EnumValues(RegRoot root, std::string_view path);

    // Typed conveniences. Query* give nullopt when the value is missing or of another type
    // (QueryString accepts REG_SZ and REG_EXPAND_SZ).
    bool SetString(RegRoot root, std::string_view path, std::string_view name, std::string_view text,
                   RegType type = REG_SZ);
    bool SetDword(RegRoot root, std::string_view path, std::string_view name, uint32_t value);
    bool SetMultiString(RegRoot root, std::string_view path, std::string_view name,
                        const std::vector<std::string>& items);
    bool SetBinary(RegRoot root, std::string_view path, std::string_view name,
                   const std::vector<uint8_t>& bytes);
    std::optional<std::string> QueryString(RegRoot root, std::string_view path, std::string_view name);
    std::optional<uint32_t> QueryDword(RegRoot root, std::string_view path, std::string_view name);
    std::optional<std::vector<std::string>> QueryMultiString(RegRoot root, std::string_view path,
                                                             std::string_view name);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
