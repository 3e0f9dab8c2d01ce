/*
 * Keeps texts by id in a mutex-guarded map and chooses which table lookups go to. UTF-8 texts are
 * converted on registration, so lookups only copy Shift-JIS. GetStringTable answers the table
 * Current points to, or the process's own when that is null; ScopedStringTable sets and restores
 * that pointer.
 */
#include "platform/string_table.h"

#include "platform/codepage.h"

namespace platform {
namespace {

StringTable& ProcessTable() {
    // Built on the first call, so static initialisers in other files can already register texts.
    static StringTable table;
    return table;
}

StringTable*& Current() {
    static StringTable* current = nullptr;
    return current;
}

}  // namespace

void StringTable::Register(uint32_t id, std::string_view utf8) {
    // The conversion runs before the map is touched; if it throws, the earlier text of the id
    // stays.
    RegisterSjis(id, Utf8ToSjis(utf8));
}

void StringTable::Register(std::span<const StringTableEntry> entries) {
    // A throw midway leaves the entries before it registered.
    for (const StringTableEntry& e : entries) Register(e.id, e.utf8 ? e.utf8 : "");
}

void StringTable::RegisterSjis(uint32_t id, std::string_view sjis) {
    std::lock_guard lock(mutex_);
    texts_[id] = std::string(sjis);
}

std::optional<std::string> StringTable::Find(uint32_t id) const {
    std::lock_guard lock(mutex_);
    auto it = texts_.find(id);
    if (it == texts_.end()) return std::nullopt;
    // A copy made under the lock, so it outlives a later Remove or Clear.
    return it->second;
}

bool StringTable::Load(uint32_t id, CString& out) const {
    auto text = Find(id);
    if (!text) return false;
    out = CString(std::move(*text));
    return true;
}

bool StringTable::Contains(uint32_t id) const {
    std::lock_guard lock(mutex_);
    return texts_.count(id) != 0;
}

void StringTable::Remove(uint32_t id) {
    std::lock_guard lock(mutex_);
    texts_.erase(id);
}

void StringTable::Clear() {
    std::lock_guard lock(mutex_);
    texts_.clear();
}

size_t StringTable::Size() const {
    std::lock_guard lock(mutex_);
    return texts_.size();
}

StringTable& GetStringTable() {
    StringTable* current = Current();
    return current ? *current : ProcessTable();
}

StringTable& GetProcessStringTable() {
    return ProcessTable();
}

ScopedStringTable::ScopedStringTable()
    : table_(std::make_unique<StringTable>()), previous_(Current()) {
    Current() = table_.get();
}

ScopedStringTable::~ScopedStringTable() {
    // Nested scopes must end in reverse order, or this would bring back a table already destroyed.
    Current() = previous_;
}

}  // namespace platform
