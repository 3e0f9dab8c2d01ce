// The byte layout of bilingual translation files (.EDR English to Japanese, .JDR
// Japanese to English), apart from any document: a 40-byte header, the settings
// blocks (catalogue path, colour codes, name pool, translation options, dictionary
// configuration) and one record per entry (a 24-byte head, then texts with their
// attribute words, the analysis record and the two alignment arrays).
//
// Parsing checks every stored count and length against the room it fills and
// against the bytes that are left before anything is kept, so a damaged or crafted
// file fails as a whole with kErrRead and never allocates by a stored count. An
// alignment entry whose offsets lie outside its text is dropped (and counted), not
// refused: files of older writers kept such entries after a side was replaced.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "platform/le_bytes.h"

namespace tq {

inline constexpr int16_t kBilingualFileVersion = 1;
inline constexpr size_t kBilingualHeaderBytes = 40;
inline constexpr size_t kBilingualEntryHeadBytes = 24;
inline constexpr size_t kBilingualNameBytes = 16;
inline constexpr size_t kBilingualKindBytes = 16;
inline constexpr int32_t kColourCodeCount = 119;
inline constexpr int32_t kMaxCataloguePathBytes = 260;
inline constexpr int32_t kMaxSettingsBlockBytes = 64000;
inline constexpr int32_t kMaxAnalysisRecordBytes = 64000;
inline constexpr int16_t kMaxFileAlignmentEntries = 32;
// Mode word: the importer's markup kind in bits 8-11, 0x10 in a JE file.
inline constexpr uint16_t kModeWordKindMask = 0x0F00;
inline constexpr uint16_t kModeWordJE = 0x10;
inline constexpr int16_t kErrWrongVersion = -3003;

// One side of an entry as stored: the text without its NUL (empty when the side has
// no text) and one attribute word per text byte plus the word of the NUL.
struct BilingualFileSide {
    std::string text;
    std::vector<uint16_t> attributes;
    // Count word then five words per entry; {0} when the side has no alignment.
    std::vector<int16_t> alignment{0};
};

struct BilingualFileEntry {
    int16_t hint = 0;
    uint16_t flags = 0;
    std::string original;
    BilingualFileSide source;
    BilingualFileSide target;
    std::vector<uint8_t> analysisRecord;
    // Alignment entries of the file that lay outside their text and were dropped on
    // reading (the writer never stores such entries).
    int16_t droppedAlignment = 0;
};

struct BilingualFileContent {
    uint16_t modeWord = 0;
    std::string name;           // at most 16 bytes
    std::string kind;           // "TovaruV5/ej" or "TovaruV5/je"
    std::string cataloguePath;  // only stored when the kind word is 256 or 512
    std::array<uint16_t, kColourCodeCount> colourCodes{};
    // The name pool's blob; hasNamePool false stores -1 (no pool in the system).
    bool hasNamePool = false;
    std::vector<uint8_t> namePool;
    std::vector<uint8_t> modeBlock;
    std::vector<uint8_t> dictionaryBlock;
    std::vector<BilingualFileEntry> entries;

    bool HasCataloguePath() const {
        uint16_t kind = modeWord & kModeWordKindMask;
        return kind == 256 || kind == 512;
    }
};

// The file's bytes. Texts longer than the format can count are cut at its limits by
// the caller; everything here is written as given.
std::vector<uint8_t> SerializeBilingualFile(const BilingualFileContent& content);
// The same a part at a time, appended to `out`, for a writer that never holds the whole
// file: the head (everything before the entries; `head.entries` is not read and
// `entryCount` is stored instead), then each entry's record in turn.
void SerializeBilingualFileHead(const BilingualFileContent& head, int32_t entryCount,
                                platform::ByteWriter& out);
void SerializeBilingualFileEntry(const BilingualFileEntry& entry, platform::ByteWriter& out);

// 0 and the whole content, or kErrRead (damaged, truncated or inconsistent) or
// kErrWrongVersion; `out` is only written on success.
int16_t ParseBilingualFile(std::span<const uint8_t> bytes, BilingualFileContent* out);

// Checks the file as ParseBilingualFile does but keeps no entry: each one's texts
// (attribute words, marks and analysis record left out) go to `visit` in file order,
// in one entry reused for all. For listings, which need the texts alone and would
// otherwise hold the whole document twice. The same codes; on an error, the entries
// before the damaged one have been visited.
int16_t VisitBilingualFileTexts(std::span<const uint8_t> bytes,
                                const std::function<void(const BilingualFileEntry&)>& visit);

}  // namespace tq
