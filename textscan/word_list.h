// Sorted list of byte strings read from a text file, one entry per line, searched by
// exact, case-sensitive match. The abbreviation lists of the English sentence scanner
// are word lists.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace textscan {

struct WordEntry {
    std::string text;
    int32_t length = 0;

    // Takes a copy of the bytes, or none for null.
    void SetText(const char* bytes);
    void SetText(std::string_view bytes);
};

class WordList {
public:
    WordList() = default;
    ~WordList();
    WordList(const WordList&) = delete;
    WordList& operator=(const WordList&) = delete;

    // Fills the entry from one piece of a line (at most 255 bytes); -1 when the piece
    // holds no entry (a comment, an empty line, only line ends).
    static int ParseLine(WordEntry& entry, std::string_view piece);
    static int CopyEntry(WordEntry& destination, const WordEntry& source);

    // Reads the list file; returns the number of entries (0 when it cannot be opened).
    int32_t Load(const char* path);
    void Sort();
    bool Contains(const WordEntry& key) const;
    // Most keys (a sentence's last word at each full stop) miss the filter: that test is
    // inline, the search is not.
    bool Contains(std::string_view key) const { return Contains(key, FilterBit(key)); }
    // The same with the key's filter bit computed by the caller (one bit serves every
    // list a key is looked up in).
    bool Contains(std::string_view key, uint32_t bit) const {
        if (count_ <= 0) return false;
        if (!(filter_[bit / 64] & (uint64_t{1} << (bit % 64)))) return false;
        return Search(key);
    }

    bool Open(const char* path);
    int32_t ReadEntries();
    void Clear();
    void Append(const WordEntry& entry);
    void Reserve(uint32_t minimum);

    int32_t count() const { return count_; }
    uint32_t capacity() const { return capacity_; }
    const WordEntry& entry(int32_t i) const { return entries_[static_cast<size_t>(i)]; }

    // A bit of the look-up filter for a text: a hash of its length, first byte and last
    // two bytes, so that a look-up costs the same however long the key (a sentence's
    // last word is looked up at every full stop).
    static uint32_t FilterBit(std::string_view text) {
        const size_t n = text.size();
        if (n == 0) return 0;
        auto byte = [&](size_t i) {
            return static_cast<uint32_t>(static_cast<unsigned char>(text[i]));
        };
        uint32_t h = static_cast<uint32_t>(n) * 0x9E3779B1u;
        h ^= byte(0) * 0x85EBCA6Bu;
        h ^= byte(n - 1) * 0xC2B2AE35u;
        if (n > 1) h ^= byte(n - 2) * 0x27D4EB2Fu;
        h ^= h >> 15;
        h *= 0x2C1B3C6Du;
        return (h >> 20) & (kFilterBits - 1);
    }

private:
    void CloseFile();
    bool Search(std::string_view key) const;
    // The sorted list's entries by a hash of their whole text, so that a key the filter
    // lets through costs one probe or two instead of a binary search; empty (a search
    // after all) while entries were appended since the last sort.
    void BuildIndex();
    static uint32_t TextHash(std::string_view text);

    std::FILE* file_ = nullptr;
    int32_t count_ = 0;
    std::vector<WordEntry> entries_;  // size() is the capacity; the first count_ are used
    uint32_t capacity_ = 0;
    // One bit per entry, by a hash of its text: most keys looked up hit no set bit and
    // are answered without a search.
    static constexpr uint32_t kFilterBits = 4096;
    uint64_t filter_[kFilterBits / 64] = {};
    std::vector<int32_t> index_;  // entry numbers, -1 for a free slot; a power of two long
};

}  // namespace textscan
