/*
 * Packs the records of a compiled dictionary into one string of bytes and opens such bytes again
 * without unpacking them. Assemble writes a header and then the sections, each starting at a
 * multiple of eight, with a checksum over all that follows the header. Open tests the header, the
 * checksum, the section bounds and the references between records before it hands out an Image,
 * which stays a view: the bytes must outlive it. Postings are the exception and are tested as they
 * are read.
 */
#include "engines/server/edict_image.h"

#include <sys/stat.h>

#include <algorithm>
#include <bit>
#include <cstddef>
#include <type_traits>

namespace engines::edict_image {

namespace {

constexpr char kMagic[8] = {'T', 'Q', 'E', 'D', 'I', 'C', 'T', '\x1A'};

// Written and read as raw memory, so the order and width of the fields are the file format. Open
// compares headerSize and version; a change that keeps the size is noticed only if kVersion
// changes too.
struct Header {
    char magic[8];
    uint32_t version;
    uint32_t headerSize;
    uint64_t fileSize;
    uint64_t checksum;  // of every byte after the header
    uint64_t sourceSize;
    int64_t sourceMtimeNs;
    uint64_t sourcePathHash;
    uint64_t longestKey;
    uint64_t offset[kSectionCount];
    uint64_t count[kSectionCount];
};
static_assert(std::is_trivially_copyable_v<Header>);

// In the order of the sections, which the list in Assemble must follow as well. Strings count in
// single bytes.
constexpr size_t kRecordSize[kSectionCount] = {sizeof(Entry),    sizeof(Gloss),    sizeof(Text),
                                               sizeof(GlossKey), sizeof(Posting),  sizeof(uint32_t),
                                               sizeof(uint32_t), sizeof(uint32_t), 1};

// Sums of the words and sums of those sums (Fletcher's, in four lanes): a changed,
// moved or missing word changes it, and it keeps pace with reading the bytes.
uint64_t Checksum(std::string_view bytes) {
    uint64_t a[4] = {1, 2, 3, 4}, b[4] = {};
    const char* p = bytes.data();
    const size_t n = bytes.size();
    size_t i = 0;
    // Takes 32 bytes a round and leaves the rest to the byte loop at the end: of 70 bytes, two
    // rounds take 64 and the loop takes 6.
    for (; i + 32 <= n; i += 32) {
        for (int k = 0; k < 4; ++k) {
            uint64_t w;
            std::memcpy(&w, p + i + 8 * k, 8);
            a[k] += w;
            b[k] += a[k];
        }
    }
    // Starting from the length makes missing bytes count even when they are zero.
    uint64_t h = n;
    for (int k = 0; k < 4; ++k) h = std::rotl(h * 0x9E3779B185EBCA87ULL ^ a[k], 17) ^ std::rotl(b[k], 7 * k + 3);
    for (; i < n; ++i) h = (h ^ static_cast<unsigned char>(p[i])) * 0x100000001B3ULL;
    return h;
}

// Rounds up to a multiple of eight: 13 becomes 16, and 16 stays.
size_t Align8(size_t n) { return (n + 7) & ~size_t{7}; }

}  // namespace

std::optional<SourceStamp> StampOf(const std::filesystem::path& source) {
    struct stat st {};
    // Only a regular file has a size and time that can vouch for its content, so a pipe or folder
    // gets no stamp.
    if (::stat(source.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    std::error_code ignored;
    const std::filesystem::path absolute = std::filesystem::absolute(source, ignored);
    return SourceStamp{static_cast<uint64_t>(st.st_size),
                       static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
                       KeyHash(absolute.native())};
}

uint64_t KeyHash(std::string_view key) {
    uint64_t h = 0xCBF29CE484222325ULL;  // FNV-1a
    for (char c : key) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001B3ULL;
    // Brings high bits down, because MakeTable picks a slot by the low bits alone. The slots in
    // stored images rest on this function, so changing it calls for a new kVersion.
    return h ^ (h >> 29);
}

std::vector<uint32_t> MakeTable(const std::vector<std::pair<std::string_view, uint32_t>>& keys) {
    // A power of two lets a mask replace the division, and at least half the slots stay empty, so
    // a probe always ends. Three keys get 8 slots; no keys still get 2.
    const size_t slots = std::bit_ceil(std::max<size_t>(2, keys.size() * 2));
    std::vector<uint32_t> table(slots, 0);
    for (const auto& [key, value] : keys) {
        size_t at = KeyHash(key) & (slots - 1);
        while (table[at] != 0) at = (at + 1) & (slots - 1);
        // Zero marks an empty slot, so numbers are stored one higher: entry 0 is kept as 1.
        table[at] = value + 1;
    }
    return table;
}

// Offsets are settled first, then the sections are copied, and the header goes in last because its
// checksum covers everything behind it, padding included. An empty string means that a section was
// too large.
std::string Assemble(const Parts& parts, const SourceStamp& source) {
    Header header{};
    std::memcpy(header.magic, kMagic, sizeof kMagic);
    header.version = kVersion;
    header.headerSize = sizeof(Header);
    header.sourceSize = source.size;
    header.sourceMtimeNs = source.mtimeNs;
    header.sourcePathHash = source.pathHash;
    header.longestKey = parts.longestKey;
    const std::pair<const void*, size_t> sections[kSectionCount] = {
        {parts.entries.data(), parts.entries.size()},
        {parts.glosses.data(), parts.glosses.size()},
        {parts.tags.data(), parts.tags.size()},
        {parts.glossKeys.data(), parts.glossKeys.size()},
        {parts.postings.data(), parts.postings.size()},
        {parts.headwordSlots.data(), parts.headwordSlots.size()},
        {parts.readingSlots.data(), parts.readingSlots.size()},
        {parts.glossSlots.data(), parts.glossSlots.size()},
        {parts.strings.data(), parts.strings.size()},
    };
    size_t at = Align8(sizeof(Header));
    for (uint32_t s = 0; s < kSectionCount; ++s) {
        // Records are counted and strings placed with 32-bit numbers.
        if (sections[s].second > UINT32_MAX) return {};
        header.offset[s] = at;
        header.count[s] = sections[s].second;
        at = Align8(at + sections[s].second * kRecordSize[s]);
    }
    std::string bytes(at, '\0');
    // Empty sections are passed over, since an empty vector may answer a null pointer, which
    // memcpy must not be given.
    for (uint32_t s = 0; s < kSectionCount; ++s)
        if (sections[s].second)
            std::memcpy(bytes.data() + header.offset[s], sections[s].first, sections[s].second * kRecordSize[s]);
    header.fileSize = bytes.size();
    header.checksum = Checksum(std::string_view(bytes).substr(sizeof(Header)));
    std::memcpy(bytes.data(), &header, sizeof header);
    return bytes;
}

// Renews the checksum of bytes that were changed, so that Open goes on to its later tests. Bytes
// too short for a header come back as they are.
std::string WithChecksum(std::string bytes) {
    if (bytes.size() < sizeof(Header)) return bytes;
    const uint64_t checksum = Checksum(std::string_view(bytes).substr(sizeof(Header)));
    std::memcpy(bytes.data() + offsetof(Header, checksum), &checksum, sizeof checksum);
    return bytes;
}

std::optional<Posting> Image::posting(size_t i) const {
    const Posting p = Record<Posting>(kPostings, i);
    // The entry number is tested first, because reading the entry's gloss count already relies on
    // it.
    if (p.entry >= count_[kEntries] || p.gloss >= entry(p.entry).glossCount) return std::nullopt;
    return p;
}

std::optional<Image> Image::Open(std::string_view bytes) {
    Header header;
    if (bytes.size() < sizeof header) return std::nullopt;
    std::memcpy(&header, bytes.data(), sizeof header);
    // The cheap tests come first; the checksum reads all the bytes and is reached only when the
    // size agrees.
    if (std::memcmp(header.magic, kMagic, sizeof kMagic) != 0 || header.version != kVersion ||
        header.headerSize != sizeof header || header.fileSize != bytes.size() ||
        header.checksum != Checksum(bytes.substr(sizeof header)))
        return std::nullopt;
    Image image(bytes);
    for (uint32_t s = 0; s < kSectionCount; ++s) {
        const uint64_t offset = header.offset[s], count = header.count[s];
        // Dividing the space left avoids a product that could overflow, and the offset is tested
        // first so that the subtraction cannot wrap.
        if (offset < sizeof header || offset > bytes.size() || count > UINT32_MAX ||
            count > (bytes.size() - offset) / kRecordSize[s])
            return std::nullopt;
        image.offset_[s] = offset;
        image.count_[s] = count;
    }
    image.longestKey_ = header.longestKey;
    if (!image.Check()) return std::nullopt;
    return image;
}

SourceStamp Image::source() const {
    Header header;
    std::memcpy(&header, bytes_.data(), sizeof header);
    return {header.sourceSize, header.sourceMtimeNs, header.sourcePathHash};
}

// Sums are made in 64 bits, as a start of UINT32_MAX and a count of 1 would wrap to 0 in 32 and
// pass. Slot tables must have a power of two as their size, which also rules out an empty one,
// because slots are chosen by masking.
bool Image::Check() const {
    const uint64_t entries = count_[kEntries], glosses = count_[kGlosses], tags = count_[kTags];
    for (size_t i = 0; i < entries; ++i) {
        const Entry e = entry(i);
        if (!CheckText(e.headword) || !CheckText(e.reading) || uint64_t{e.firstGloss} + e.glossCount > glosses ||
            uint64_t{e.firstTag} + e.tagCount > tags)
            return false;
    }
    for (size_t i = 0; i < glosses; ++i)
        if (!CheckText(gloss(i).text)) return false;
    for (size_t i = 0; i < tags; ++i)
        if (!CheckText(tag(i))) return false;
    for (size_t i = 0; i < count_[kGlossKeys]; ++i) {
        const GlossKey k = glossKey(i);
        if (!CheckText(k.key) || uint64_t{k.firstPosting} + k.postingCount > count_[kPostings]) return false;
    }
    // Postings and slots are checked where they are read: a pass over them all here
    // would cost every start more than the look-ups that read them.
    for (const Section table : {kHeadwordSlots, kReadingSlots, kGlossSlots})
        if (!std::has_single_bit(count_[table])) return false;
    return true;
}

}  // namespace engines::edict_image
