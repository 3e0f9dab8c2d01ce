/*
 * Reads a text file into a list of byte strings, sorts it bytewise and answers exact look-ups.
 * Load opens the file, reads it piece by piece, sorts and closes; each piece goes through
 * ParseLine, and Append stores the entry and sets its filter bit. Sorting ends by building a hash
 * index, which Search prefers. An append empties that index, and Search then falls back to a
 * binary search that holds only while the entries are in CompareBytes order, so Sort belongs
 * between the last append and the first look-up.
 */
#include "textscan/word_list.h"

#include <algorithm>
#include <cstring>

namespace textscan {

namespace {

constexpr size_t kPieceBytes = 255;

int CompareBytes(std::string_view a, std::string_view b) {
    // Most comparisons of a search are settled by the first byte.
    if (!a.empty() && !b.empty() && a[0] != b[0]) {
        return static_cast<unsigned char>(a[0]) < static_cast<unsigned char>(b[0]) ? -1 : 1;
    }
    size_t n = std::min(a.size(), b.size());
    int c = n ? std::memcmp(a.data(), b.data(), n) : 0;  // memcmp compares unsigned bytes
    if (c != 0) return c;
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

}  // namespace

void WordEntry::SetText(const char* bytes) {
    if (!bytes) {
        text.clear();
        length = 0;
        return;
    }
    SetText(std::string_view(bytes));
}

void WordEntry::SetText(std::string_view bytes) {
    text.assign(bytes.data(), bytes.size());
    length = static_cast<int32_t>(text.size());
}

WordList::~WordList() { CloseFile(); }

void WordList::CloseFile() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

// Line ends at the front are skipped and the entry stops at the next CR, LF or NUL, so "Dr.\r\n"
// gives "Dr."; blanks are kept as part of the text.
int WordList::ParseLine(WordEntry& entry, std::string_view piece) {
    if (piece.empty() || piece[0] == '#' || piece[0] == '\n') return -1;
    size_t start = 0;
    while (start < piece.size() && (piece[start] == '\r' || piece[start] == '\n')) ++start;
    size_t end = start;
    while (end < piece.size() && piece[end] != '\r' && piece[end] != '\n' && piece[end] != '\0') {
        ++end;
    }
    if (end == start) return -1;
    entry.SetText(piece.substr(start, end - start));
    return 0;
}

int WordList::CopyEntry(WordEntry& destination, const WordEntry& source) {
    destination.text = source.text;
    destination.length = source.length;
    return 0;
}

int32_t WordList::Load(const char* path) {
    if (!Open(path)) return 0;
    int32_t n = ReadEntries();
    if (n != 0) Sort();
    CloseFile();
    return n;
}

bool WordList::Open(const char* path) {
    Clear();
    CloseFile();
    if (!path) return false;
    file_ = std::fopen(path, "rb");
    return file_ != nullptr;
}

int32_t WordList::ReadEntries() {
    if (!file_) return count_;
    std::string piece;
    for (;;) {
        piece.clear();
        int c = 0;
        // A longer line is cut into pieces that are parsed one by one: 300 bytes of plain text
        // give two entries, of 255 and 45 bytes.
        while (piece.size() < kPieceBytes && (c = std::fgetc(file_)) != EOF) {
            piece.push_back(static_cast<char>(c));
            if (c == '\n') break;
        }
        if (piece.empty()) break;
        // A CR LF pair ending a piece counts as LF.
        if (piece.size() >= 2 && piece[piece.size() - 2] == '\r' && piece.back() == '\n') {
            piece.erase(piece.size() - 2, 1);
        }
        WordEntry entry;
        if (ParseLine(entry, piece) == 0) Append(entry);
        // Tested after the parse, so that a last line without a line end still becomes an entry.
        if (c == EOF) break;
    }
    return count_;
}

void WordList::Clear() {
    entries_.clear();
    entries_.shrink_to_fit();
    count_ = 0;
    capacity_ = 0;
    // Entries may share a bit, so bits are dropped only all at once, together with the entries.
    std::fill(std::begin(filter_), std::end(filter_), uint64_t{0});
    index_.clear();
}

void WordList::Reserve(uint32_t minimum) {
    if (capacity_ >= minimum) return;
    // Grows by half, or by the minimum on top where half is not enough: appending one by one takes
    // the capacity through 0, 1, 3, 4, 6, 9.
    uint32_t grown = capacity_ + capacity_ / 2;
    if (grown < minimum) grown += minimum;
    std::vector<WordEntry> fresh(grown);
    for (int32_t i = 0; i < count_; ++i) CopyEntry(fresh[i], entries_[i]);
    entries_ = std::move(fresh);
    capacity_ = grown;
}

void WordList::Append(const WordEntry& entry) {
    Reserve(static_cast<uint32_t>(count_) + 1);
    CopyEntry(entries_[static_cast<size_t>(count_)], entry);
    uint32_t bit = FilterBit(entry.text);
    filter_[bit / 64] |= uint64_t{1} << (bit % 64);
    ++count_;
    index_.clear();  // the binary search over what is there, as before a sort
}

void WordList::Sort() {
    // The unused entries beyond count_ are empty and would sort to the front, so they are left
    // out.
    std::sort(entries_.begin(), entries_.begin() + count_,
              [](const WordEntry& a, const WordEntry& b) { return CompareBytes(a.text, b.text) < 0; });
    BuildIndex();
}

uint32_t WordList::TextHash(std::string_view text) {
    uint32_t h = 2166136261u;  // FNV-1a
    for (char c : text) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    // Folds the high bits into the low ones, the part the slot mask keeps.
    return h ^ (h >> 15);
}

void WordList::BuildIndex() {
    // At least half the slots stay free (8 entries take 16 slots, 9 take 32), so a probe for an
    // absent key reaches a -1 and ends.
    size_t slots = 16;
    while (slots < 2 * static_cast<size_t>(count_)) slots *= 2;
    index_.assign(slots, -1);
    for (int32_t i = 0; i < count_; ++i) {
        size_t at = TextHash(entries_[static_cast<size_t>(i)].text) & (slots - 1);
        while (index_[at] != -1) at = (at + 1) & (slots - 1);
        index_[at] = i;
    }
}

bool WordList::Contains(const WordEntry& key) const { return Contains(std::string_view(key.text)); }

bool WordList::Search(std::string_view key) const {
    if (!index_.empty()) {
        const size_t mask = index_.size() - 1;
        for (size_t at = TextHash(key) & mask; index_[at] != -1; at = (at + 1) & mask) {
            if (entries_[static_cast<size_t>(index_[at])].text == key) return true;
        }
        return false;
    }
    int32_t lo = 0, hi = count_;
    while (lo < hi) {
        int32_t mid = (lo + hi) / 2;
        int c = CompareBytes(entries_[static_cast<size_t>(mid)].text, key);
        if (c > 0) {
            hi = mid;
        } else if (c == 0) {
            return true;
        } else {
            lo = mid + 1;
        }
    }
    return false;
}

}  // namespace textscan
