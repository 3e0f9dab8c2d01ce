// The string table: texts by numeric id, registered by the code that owns them and
// looked up by id. Owners write their texts in UTF-8 source; the table hands them
// out as Shift-JIS, the encoding of all text inside the program.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/cstring.h"

namespace platform {

struct StringTableEntry {
    uint32_t id;
    const char* utf8;
};

class StringTable {
  public:
    // Registers (or replaces) one text. Throws CodePageError when the text has a
    // character that code page 932 lacks: a fault of the owner's table, found by its
    // tests.
    void Register(uint32_t id, std::string_view utf8);
    void Register(std::span<const StringTableEntry> entries);
    // Registers a text that is already Shift-JIS.
    void RegisterSjis(uint32_t id, std::string_view sjis);

    // The Shift-JIS text of the id, if registered.
    std::optional<std::string> Find(uint32_t id) const;
    // Loads the text into `out`; false (and `out` unchanged) when the id is missing.
    bool Load(uint32_t id, CString& out) const;
    bool Contains(uint32_t id) const;

    void Remove(uint32_t id);
    void Clear();
    size_t Size() const;

  private:
    mutable std::mutex mutex_;
    std::map<uint32_t, std::string> texts_;
};

// The table lookups use: the process's table, or a test's stand-in.
StringTable& GetStringTable();
// The process's own table, whatever stands in for it; owners that register their
// texts lazily register them here.
StringTable& GetProcessStringTable();

// Tests: a fresh, empty table stands in for the process's table for one scope.
class ScopedStringTable {
  public:
    ScopedStringTable();
    ~ScopedStringTable();
    ScopedStringTable(const ScopedStringTable&) = delete;
    ScopedStringTable& operator=(const ScopedStringTable&) = delete;
    StringTable& table() { return *table_; }

  private:
    std::unique_ptr<StringTable> table_;
    StringTable* previous_;
};

}  // namespace platform
