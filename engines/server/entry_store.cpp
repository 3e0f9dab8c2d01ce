/*
 * Keeps nothing in memory but the folder: Put, Get and Remove each turn the headword into a file
 * name through PathOf and go to the disk.
 */
#include "engines/server/entry_store.h"

#include <fstream>
#include <iterator>

namespace engines {

std::filesystem::path EntryStore::PathOf(const std::string& headword) const {
    // Hex names: headwords are Shift-JIS and may hold any byte.
    static const char kHex[] = "0123456789abcdef";
    std::string name;
    // Unsigned, so that a byte such as 0x8A gives the indexes 8 and 10 and not a negative one.
    for (unsigned char c : headword) {
        name += kHex[c >> 4];
        name += kHex[c & 15];
    }
    return folder_ / (name + ".ent");
}

bool EntryStore::Put(const std::string& headword, const std::vector<uint8_t>& bytes) {
    // 100 bytes make 200 hex digits, 208 characters with ".ent.tmp", which fits the usual limit of
    // 255 for a file name.
    if (headword.empty() || headword.size() > 100) return false;
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    auto path = PathOf(headword);
    auto temp = path;
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out) return false;
    }
    // Renamed only once the stream is closed, so Get finds the old entry or the whole new one.
    std::filesystem::rename(temp, path, ec);
    return !ec;
}

std::optional<std::vector<uint8_t>> EntryStore::Get(const std::string& headword) const {
    if (headword.empty() || headword.size() > 100) return std::nullopt;
    std::ifstream in(PathOf(headword), std::ios::binary);
    if (!in) return std::nullopt;
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool EntryStore::Remove(const std::string& headword) {
    if (headword.empty() || headword.size() > 100) return false;
    std::error_code ec;
    // False also when there was no such entry.
    return std::filesystem::remove(PathOf(headword), ec);
}

}  // namespace engines
