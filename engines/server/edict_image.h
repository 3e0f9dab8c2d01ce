// The compiled system dictionary: EDICT's entries with the indexes its look-ups use,
// laid out as one block of bytes that a server maps instead of converting and parsing
// EDICT's text at every start. The same bytes serve a dictionary just compiled in
// memory, so every look-up has one implementation whichever way the dictionary came.
//
// A header (magic, version, the whole size, a checksum of the rest, and the size,
// modification time and path of the text it came from) precedes nine sections of
// fixed-size records and one of strings. Every offset and count is checked against the
// size before it is used (the records' when the bytes are opened, the postings' and the
// hash tables' where they are read): a damaged, truncated or stale image is refused,
// and the text is compiled again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engines::edict_image {

inline constexpr uint32_t kVersion = 1;

enum Section : uint32_t {
    kEntries,
    kGlosses,
    kTags,
    kGlossKeys,
    kPostings,
    kHeadwordSlots,  // headword -> entry
    kReadingSlots,   // reading -> entry
    kGlossSlots,     // folded gloss key -> gloss key
    kStrings,
    kSectionCount
};

struct Text {
    uint32_t offset = 0;  // into kStrings
    uint32_t size = 0;
};

enum EntryFlag : uint32_t {
    kCommon = 1,     // marked (P)
    kRareKanji = 2,  // a kanji of its headword is written in few headwords
};

struct Entry {
    Text headword;
    Text reading;
    uint32_t firstGloss = 0;
    uint32_t glossCount = 0;
    uint32_t firstTag = 0;  // the part-of-speech tags of its first sense
    uint32_t tagCount = 0;
    uint32_t flags = 0;
};

struct Gloss {
    Text text;
    uint8_t parts = 0;
    uint8_t marked = 0;
    uint8_t sense = 0;
    uint8_t unused = 0;
};

// A folded gloss key and the glosses that have it, in entry order.
struct GlossKey {
    Text key;
    uint32_t firstPosting = 0;
    uint32_t postingCount = 0;
};

struct Posting {
    uint32_t entry = 0;
    uint32_t gloss = 0;  // within its entry
};

// The text an image was compiled from; an image of another is stale.
struct SourceStamp {
    uint64_t size = 0;
    int64_t mtimeNs = 0;
    uint64_t pathHash = 0;
    bool operator==(const SourceStamp&) const = default;
};
// nullopt for anything but a regular file: a pipe's text has no identity to compare.
std::optional<SourceStamp> StampOf(const std::filesystem::path& source);

// Keys of the hash tables, and the tables themselves: a power-of-two count of slots,
// linear probing, a slot holding its value + 1 (0: empty).
uint64_t KeyHash(std::string_view key);
std::vector<uint32_t> MakeTable(const std::vector<std::pair<std::string_view, uint32_t>>& keys);

struct Parts {
    std::vector<Entry> entries;
    std::vector<Gloss> glosses;
    std::vector<Text> tags;
    std::vector<GlossKey> glossKeys;
    std::vector<Posting> postings;
    std::vector<uint32_t> headwordSlots, readingSlots, glossSlots;
    std::string strings;
    uint64_t longestKey = 0;
};
// The image's bytes; empty when a section outgrows the format's 32-bit offsets.
std::string Assemble(const Parts& parts, const SourceStamp& source);
// The bytes with the checksum their header should have: a crafted image (a fuzzer's)
// then meets the checks of every offset rather than the checksum alone.
std::string WithChecksum(std::string bytes);

class Image {
  public:
    // nullopt unless the bytes are a whole, undamaged image of this version. The bytes
    // must outlive the image.
    static std::optional<Image> Open(std::string_view bytes);

    SourceStamp source() const;
    size_t entryCount() const { return count_[kEntries]; }
    size_t longestKey() const { return longestKey_; }

    Entry entry(size_t i) const { return Record<Entry>(kEntries, i); }
    Gloss gloss(size_t i) const { return Record<Gloss>(kGlosses, i); }
    Text tag(size_t i) const { return Record<Text>(kTags, i); }
    GlossKey glossKey(size_t i) const { return Record<GlossKey>(kGlossKeys, i); }
    // nullopt for a posting of no entry or gloss.
    std::optional<Posting> posting(size_t i) const;
    std::string_view text(Text t) const { return bytes_.substr(offset_[kStrings] + t.offset, t.size); }

    // The value of the table's slot whose value `matches` the key; nullopt when none. A
    // value of no entry (or gloss key) ends the search.
    template <class Matches>
    std::optional<uint32_t> Find(Section table, std::string_view key, Matches matches) const {
        const size_t slots = count_[table];
        const uint64_t values = count_[table == kGlossSlots ? kGlossKeys : kEntries];
        if (slots == 0) return std::nullopt;
        size_t at = KeyHash(key) & (slots - 1);
        for (size_t probes = 0; probes < slots; ++probes, at = (at + 1) & (slots - 1)) {
            const uint32_t v = Record<uint32_t>(table, at);
            if (v == 0 || v > values) return std::nullopt;
            if (matches(v - 1)) return v - 1;
        }
        return std::nullopt;
    }

  private:
    explicit Image(std::string_view bytes) : bytes_(bytes) {}
    bool Check() const;
    bool CheckText(Text t) const { return uint64_t{t.offset} + t.size <= count_[kStrings]; }
    template <class T>
    T Record(Section s, size_t i) const {
        T value;
        std::memcpy(&value, bytes_.data() + offset_[s] + i * sizeof(T), sizeof(T));
        return value;
    }

    std::string_view bytes_;
    uint64_t offset_[kSectionCount] = {};
    uint64_t count_[kSectionCount] = {};
    uint64_t longestKey_ = 0;
};

}  // namespace engines::edict_image
