/*
 * Converts the content of a translation file to bytes and back. The writer emits the head, the
 * settings blocks and then one record per entry, and Parse reads the same fields in the same
 * order, so a field added or moved on one side needs the same change on the other and in
 * SerializedSize. Record heads hold the lengths and counts, and the bodies follow without
 * separators, so a length that disagrees with its body shifts what comes after it. Full reading
 * and text-only visiting share ReadEntry, where the `texts` switch skips what a listing does not
 * need.
 */
#include "tq/document/bilingual_file_format.h"

#include <algorithm>
#include <cstring>

#include "platform/le_bytes.h"
#include "tq/document/result_codes.h"
#include "tq/document/side_text.h"

namespace tq {

namespace {

// `copied` must not exceed `field`, because the padding is an unsigned subtraction. The name may
// fill its 16 bytes with no NUL, while the kind is cut at 15 so that one zero remains; FieldText
// reads both forms.
void FixedText(platform::ByteWriter& out, const std::string& text, size_t field, size_t copied) {
    size_t n = std::min(text.size(), copied);
    out.Bytes(text.data(), n);
    out.Zeros(field - n);
}

void Block(platform::ByteWriter& out, const std::vector<uint8_t>& block) {
    out.I32(static_cast<int32_t>(block.size()));
    out.Bytes(block.data(), block.size());
}

// The length counts the NUL, but an empty text stores 0 and has neither NUL nor attribute words.
// "abc" stores 4 and takes 4 text bytes plus 4 words, 12 bytes in all, hence the factor 3 in the
// size sums.
int32_t StoredLength(const BilingualFileSide& side) {
    return side.text.empty() ? 0 : static_cast<int32_t>(side.text.size() + 1);
}

int16_t AlignmentCount(const BilingualFileSide& side) {
    return side.alignment.empty() ? 0 : side.alignment[0];
}

void SideBody(platform::ByteWriter& out, const BilingualFileSide& side) {
    int32_t n = StoredLength(side);
    if (n == 0) return;
    out.Bytes(side.text.data(), side.text.size());
    out.U8(0);
    const size_t words = static_cast<size_t>(n);
    // The reader derives the number of words from the text length, so missing attribute words are
    // filled with zeros and surplus ones are cut.
    const size_t given = std::min(side.attributes.size(), words);
    out.U16s(side.attributes.data(), given);
    out.Zeros((words - given) * 2);
}

// Two entries take 2 * 5 + 1 = 11 words. A count of zero or less takes none, not even the count
// word, and ReadAlignment relies on that when it returns early.
size_t AlignmentWords(const BilingualFileSide& side) {
    int16_t count = AlignmentCount(side);
    return count <= 0 ? 0 : static_cast<size_t>(count) * 5 + 1;
}

void AlignmentBody(platform::ByteWriter& out, const BilingualFileSide& side) {
    const size_t words = AlignmentWords(side);
    const size_t given = std::min(side.alignment.size(), words);
    out.I16s(side.alignment.data(), given);
    out.Zeros((words - given) * 2);
}

// The file's length, so that it is built in one buffer without growing it.
size_t SerializedSize(const BilingualFileContent& content) {
    // The 40 header bytes already include the entry count. The fours after them are the colour
    // count and the lengths of the pool, the mode block and the dictionary block. The catalogue
    // path is counted at its greatest length, so the sum can exceed what is written.
    size_t n = kBilingualHeaderBytes + 4 + kColourCodeCount * 2 + 4 + 4 +
               content.modeBlock.size() + 4 + content.dictionaryBlock.size();
    if (content.HasCataloguePath()) n += 4 + kMaxCataloguePathBytes;
    if (content.hasNamePool) n += content.namePool.size();
    for (const BilingualFileEntry& entry : content.entries) {
        n += kBilingualEntryHeadBytes + entry.original.size() + entry.analysisRecord.size();
        for (const BilingualFileSide* side : {&entry.source, &entry.target}) {
            n += 3 * static_cast<size_t>(StoredLength(*side)) + 2 * AlignmentWords(*side);
        }
    }
    return n;
}

// Reads a counted block whose stored size must lie in 0..limit and within the file.
bool ReadBlock(platform::ByteReader& in, int32_t limit, std::vector<uint8_t>* block) {
    int32_t n = in.I32();
    // The sign is tested before the cast, since -1 as a size_t would be a huge number.
    if (!in.ok() || n < 0 || n > limit || static_cast<size_t>(n) > in.remaining()) return false;
    auto view = in.View(static_cast<size_t>(n));
    block->assign(view.begin(), view.end());
    return in.ok();
}

// The text of a field up to its first NUL, into `out`, whose room is reused: a listing
// reads every entry into the same one.
void AssignFieldText(std::span<const uint8_t> field, std::string& out) {
    const void* nul = field.empty() ? nullptr : std::memchr(field.data(), 0, field.size());
    const size_t n =
        nul ? static_cast<size_t>(static_cast<const uint8_t*>(nul) - field.data()) : field.size();
    out.assign(reinterpret_cast<const char*>(field.data()), n);
}

std::string FieldText(std::span<const uint8_t> field) {
    std::string text;
    AssignFieldText(field, text);
    return text;
}

bool ReadSide(platform::ByteReader& in, int32_t length, bool texts, BilingualFileSide* side) {
    side->text.clear();
    side->attributes.clear();
    // No bytes were stored for an empty side, and the test of the last byte below needs at least
    // one.
    if (length == 0) return true;
    auto bytes = in.View(static_cast<size_t>(length));
    if (!in.ok()) return false;
    // The stored length counts the NUL; a text without one was not written by us.
    if (bytes.back() != 0) return false;
    AssignFieldText(bytes, side->text);
    if (texts) return in.Skip(static_cast<size_t>(length) * 2);
    side->attributes.resize(static_cast<size_t>(length));
    return in.U16s(side->attributes.data(), side->attributes.size());
}

// Offsets of an alignment entry index the side's text; -1 stands for "none". An
// entry outside its text (a stale highlight an older writer kept) is dropped and
// counted; the rest of the file still reads.
bool ReadAlignment(platform::ByteReader& in, int16_t count, int32_t textLength, bool texts,
                   BilingualFileSide* side, int16_t* dropped) {
    // Even a side without entries keeps a count word of 0, the form BilingualFileSide starts with.
    side->alignment.assign(1, 0);
    if (count == 0) return true;
    // The text-only pass still compares the repeated count, then steps over five 2-byte words per
    // entry.
    if (texts) return in.I16() == count && in.Skip(static_cast<size_t>(count) * 10);
    side->alignment.resize(static_cast<size_t>(count) * 5 + 1);
    side->alignment[0] = in.I16();
    if (!in.ok() || side->alignment[0] != count) return false;
    if (!in.I16s(side->alignment.data() + 1, static_cast<size_t>(count) * 5)) return false;
    *dropped = static_cast<int16_t>(*dropped +
                                    DropAlignmentOutsideText(side->alignment.data(), textLength));
    // Word 0 is now the count after dropping. If one of 3 entries went, it is 2 and the array
    // shrinks from 16 words to 11.
    side->alignment.resize(static_cast<size_t>(side->alignment[0]) * 5 + 1);
    return true;
}

// Reads the 24-byte head in one go and then the body in the writer's order. With `texts` the
// analysis record in `entry` is not touched, so a visitor must not use it.
bool ReadEntry(platform::ByteReader& in, bool texts, BilingualFileEntry* entry) {
    entry->hint = in.I16();
    entry->flags = in.U16();
    int32_t originalLength = in.I32();
    int32_t sourceLength = in.I32();
    int32_t targetLength = in.I32();
    int32_t recordLength = in.I32();
    int16_t sourceCount = in.I16();
    int16_t targetCount = in.I16();
    if (!in.ok()) return false;
    // Negative values have to go first, because the sum below casts the lengths to unsigned.
    if (originalLength < 0 || sourceLength < 0 || targetLength < 0 || recordLength < 0 ||
        recordLength > kMaxAnalysisRecordBytes || sourceCount < 0 ||
        sourceCount > kMaxFileAlignmentEntries || targetCount < 0 ||
        targetCount > kMaxFileAlignmentEntries) {
        return false;
    }
    // Every part of the body must still be in the file before any of it is kept.
    uint64_t body =
        static_cast<uint64_t>(originalLength) + 3ull * static_cast<uint64_t>(sourceLength) +
        3ull * static_cast<uint64_t>(targetLength) + static_cast<uint64_t>(recordLength) +
        2ull * (sourceCount ? sourceCount * 5u + 1u : 0u) +
        2ull * (targetCount ? targetCount * 5u + 1u : 0u);
    // The sum is 64-bit, so large stored lengths cannot wrap it to a small one. With original 5,
    // source 4, no target or record and one source alignment entry it is 5 + 12 + 12 = 29 bytes.
    if (body > in.remaining()) return false;
    auto original = in.View(static_cast<size_t>(originalLength));
    AssignFieldText(original, entry->original);
    if (!ReadSide(in, sourceLength, texts, &entry->source) ||
        !ReadSide(in, targetLength, texts, &entry->target)) {
        return false;
    }
    auto record = in.View(static_cast<size_t>(recordLength));
    // The view is taken in both modes, because it also moves the reader on to the alignment
    // arrays.
    if (!texts) entry->analysisRecord.assign(record.begin(), record.end());
    // Offsets are checked against the text without its NUL, and an absent side gives 0 rather than
    // -1.
    int32_t sourceText = sourceLength > 0 ? sourceLength - 1 : 0;
    int32_t targetText = targetLength > 0 ? targetLength - 1 : 0;
    // Visiting reuses one entry, so the counter must restart here; both sides then add to it.
    entry->droppedAlignment = 0;
    return ReadAlignment(in, sourceCount, sourceText, texts, &entry->source,
                         &entry->droppedAlignment) &&
           ReadAlignment(in, targetCount, targetText, texts, &entry->target,
                         &entry->droppedAlignment) &&
           in.ok();
}

}  // namespace

void SerializeBilingualFileHead(const BilingualFileContent& head, int32_t entryCount,
                                platform::ByteWriter& out) {
    out.I16(kBilingualFileVersion);
    out.U16(head.modeWord);
    FixedText(out, head.name, kBilingualNameBytes, kBilingualNameBytes);
    FixedText(out, head.kind, kBilingualKindBytes, kBilingualKindBytes - 1);
    out.I32(entryCount);
    if (head.HasCataloguePath()) {
        // Cut at 259 bytes, so that with its NUL the path fits the 260 that Parse accepts.
        std::string path = head.cataloguePath.substr(
            0, std::min<size_t>(head.cataloguePath.size(), kMaxCataloguePathBytes - 1));
        out.I32(static_cast<int32_t>(path.size() + 1));
        out.String(path);
        out.U8(0);
    }
    out.I32(kColourCodeCount);
    for (uint16_t code : head.colourCodes) out.U16(code);
    if (head.hasNamePool) {
        Block(out, head.namePool);
    } else {
        out.I32(-1);
    }
    Block(out, head.modeBlock);
    Block(out, head.dictionaryBlock);
}

void SerializeBilingualFileEntry(const BilingualFileEntry& entry, platform::ByteWriter& out) {
    out.I16(entry.hint);
    out.U16(entry.flags);
    out.I32(static_cast<int32_t>(entry.original.size()));
    out.I32(StoredLength(entry.source));
    out.I32(StoredLength(entry.target));
    out.I32(static_cast<int32_t>(entry.analysisRecord.size()));
    // A negative count is stored as 0, which matches AlignmentBody writing nothing for it.
    out.I16(std::max<int16_t>(AlignmentCount(entry.source), 0));
    out.I16(std::max<int16_t>(AlignmentCount(entry.target), 0));
    // The original goes out without a NUL, unlike the two sides; its length alone marks its end.
    out.String(entry.original);
    SideBody(out, entry.source);
    SideBody(out, entry.target);
    out.Bytes(entry.analysisRecord.data(), entry.analysisRecord.size());
    AlignmentBody(out, entry.source);
    AlignmentBody(out, entry.target);
}

std::vector<uint8_t> SerializeBilingualFile(const BilingualFileContent& content) {
    platform::ByteWriter out;
    out.Reserve(SerializedSize(content));
    SerializeBilingualFileHead(content, static_cast<int32_t>(content.entries.size()), out);
    for (const BilingualFileEntry& entry : content.entries) SerializeBilingualFileEntry(entry, out);
    return out.Take();
}

namespace {

// The whole file into `content`, or with `visit` its entries' texts one by one.
int16_t Parse(std::span<const uint8_t> bytes, BilingualFileContent& content,
              const std::function<void(const BilingualFileEntry&)>* visit) {
    platform::ByteReader in(bytes);
    int16_t version = in.I16();
    content.modeWord = in.U16();
    content.name = FieldText(in.View(kBilingualNameBytes));
    content.kind = FieldText(in.View(kBilingualKindBytes));
    int32_t entryCount = in.I32();
    // Tested before the version, so a file shorter than the header reports kErrRead and not a
    // wrong version. The version in turn comes before the blocks, whose layout is known for this
    // version alone.
    if (!in.ok()) return kErrRead;
    if (version != kBilingualFileVersion) return kErrWrongVersion;
    if (entryCount < 0) return kErrRead;

    if (content.HasCataloguePath()) {
        std::vector<uint8_t> path;
        if (!ReadBlock(in, kMaxCataloguePathBytes, &path)) return kErrRead;
        content.cataloguePath = FieldText(path);
    }
    int32_t colours = in.I32();
    if (!in.ok() || colours != kColourCodeCount) return kErrRead;
    for (uint16_t& code : content.colourCodes) code = in.U16();

    int32_t poolLength = in.I32();
    // This one test also covers the colour codes read just above.
    if (!in.ok()) return kErrRead;
    // Lengths 0 and -1 both leave hasNamePool false, so an empty pool written as 0 reads back as
    // no pool.
    if (poolLength > 0) {
        // The pool's own limit: at most 990 names of at most 1,024 bytes.
        if (static_cast<size_t>(poolLength) > in.remaining()) return kErrRead;
        auto pool = in.View(static_cast<size_t>(poolLength));
        content.namePool.assign(pool.begin(), pool.end());
        content.hasNamePool = true;
    } else if (poolLength < -1) {
        return kErrRead;
    }
    if (!ReadBlock(in, kMaxSettingsBlockBytes, &content.modeBlock) ||
        !ReadBlock(in, kMaxSettingsBlockBytes, &content.dictionaryBlock)) {
        return kErrRead;
    }
    // Each record takes at least its head: a count the file cannot hold is damage.
    if (static_cast<uint64_t>(entryCount) * kBilingualEntryHeadBytes > in.remaining()) {
        return kErrRead;
    }
    if (visit) {
        BilingualFileEntry entry;
        for (int32_t i = 0; i < entryCount; ++i) {
            if (!ReadEntry(in, true, &entry)) return kErrRead;
            (*visit)(entry);
        }
        return 0;
    }
    // The check above bounds this allocation: 1,000 entries need at least 24,000 bytes still
    // unread.
    content.entries.resize(static_cast<size_t>(entryCount));
    for (BilingualFileEntry& entry : content.entries) {
        if (!ReadEntry(in, false, &entry)) return kErrRead;
    }
    return 0;
}

}  // namespace

int16_t ParseBilingualFile(std::span<const uint8_t> bytes, BilingualFileContent* out) {
    BilingualFileContent content;
    int16_t result = Parse(bytes, content, nullptr);
    if (result == 0) *out = std::move(content);
    return result;
}

int16_t VisitBilingualFileTexts(std::span<const uint8_t> bytes,
                                const std::function<void(const BilingualFileEntry&)>& visit) {
    // Parse needs somewhere to keep the head, as the mode word decides whether a catalogue path
    // follows. It is discarded afterwards.
    BilingualFileContent header;
    return Parse(bytes, header, &visit);
}

}  // namespace tq
