/*
 * Turns a translation into either of two byte records and reads such records back into texts and
 * word spans. Both writers put their tables first, then the source and the translated text, each
 * ended by a NUL; the second byte, 1 for the tree form and 0 for the packed form, tells them
 * apart. The readers walk the same layouts and share their closing checks, so a change to a
 * writer's layout has to be made in its reader too.
 */
#include "engines/server/analysis_record_writer.h"

#include "platform/le_bytes.h"

namespace engines {

namespace {

int16_t ColourOf(size_t index) {
    return static_cast<int16_t>(index % 16);
}

// Byte sizes of the tree record's parts. With two pieces the nodes start at 12 + 40 = 52, the
// items at 124 and the closing texts at 140.
constexpr size_t kTreeHeader = 12, kTreeUnit = 40, kTreeNode = 36, kTreeItem = 8;

// The two NUL-ended texts that close a record, and nothing after them.
bool ReadClosingTexts(platform::ByteReader& r, RecordedAlignment& out) {
    // Takes all that is left, so the second NUL must be the record's last byte; one more byte
    // after it fails the record.
    auto rest = r.View(r.remaining());
    std::string_view bytes(reinterpret_cast<const char*>(rest.data()), rest.size());
    size_t end = bytes.find('\0');
    if (end == std::string_view::npos) return false;
    out.source = std::string(bytes.substr(0, end));
    bytes.remove_prefix(end + 1);
    end = bytes.find('\0');
    if (end == std::string_view::npos || end + 1 != bytes.size()) return false;
    out.text = std::string(bytes.substr(0, end));
    return true;
}

// Every span lies inside its text.
bool SpansFit(const RecordedAlignment& a) {
    auto fits = [](int start, int length, size_t size) {
        // The signs are tested first because a negative int would turn into a huge size_t. Start 3
        // with length 2 fits a text of 5 bytes, and so does an empty span at 5.
        return start >= 0 && length >= 0 && static_cast<size_t>(start) + length <= size;
    };
    for (const auto& w : a.words)
        if (!fits(w.srcStart, w.srcLen, a.source.size()) ||
            !fits(w.dstStart, w.dstLen, a.text.size()))
            return false;
    return true;
}

int32_t ReadPackedInt(platform::ByteReader& r) {
    uint8_t first = r.U8();
    // 0xFF has to be tested before the ranges, or it would pass for the lead byte of a four-byte
    // number. Otherwise the lead byte gives the length: 0x81 0x2C is (1 << 8) | 0x2C, which is
    // 300.
    if (first == 0xFF) return -1;
    if (first < 0x80) return first;
    if (first < 0xC0) return ((first & 0x3F) << 8) | r.U8();
    if (first < 0xE0) {
        int32_t v = (first & 0x1F) << 16;
        v |= r.U8() << 8;
        return v | r.U8();
    }
    int32_t v = (first & 0x1F) << 24;
    v |= r.U8() << 16;
    v |= r.U8() << 8;
    return v | r.U8();
}

}  // namespace

std::vector<uint8_t> WriteTreeRecord(const Translation& translation) {
    const auto& pieces = translation.pieces;
    auto count = static_cast<int16_t>(pieces.size());
    platform::ByteWriter w;
    w.U8(0);
    w.U8(1);  // one unit: the whole sentence
    w.I16(count);
    w.I16(count);
    w.I16(0);
    w.I16(0);
    w.I16(0);
    // Unit 0.
    size_t unit = w.size();
    w.Zeros(40);
    std::vector<uint8_t> bytes = w.Take();
    // Stores a 16-bit value low byte first. It holds the vector by reference and takes an index,
    // not a pointer, so it still works after the resizes below move the data.
    auto put16 = [&bytes](size_t at, int16_t v) {
        bytes[at] = static_cast<uint8_t>(v & 0xFF);
        bytes[at + 1] = static_cast<uint8_t>((static_cast<uint16_t>(v) >> 8) & 0xFF);
    };
    put16(unit + 2, count);
    put16(unit + 20, 0);
    put16(unit + 22, static_cast<int16_t>(translation.source.size()));
    bytes[unit + 25] = 0xFF;  // no enclosing unit
    bytes[unit + 26] = 0;     // block size
    put16(unit + 32, 0);
    put16(unit + 34, 0);
    // Node k holds the source span and item k, in the table after the nodes, the target span; the
    // reader pairs them by order alone.
    for (size_t k = 0; k < pieces.size(); ++k) {
        size_t node = bytes.size();
        bytes.resize(node + 36, 0);
        put16(node + 0, static_cast<int16_t>(pieces[k].srcStart));
        put16(node + 2, static_cast<int16_t>(pieces[k].srcLen));
        put16(node + 8, ColourOf(k));
        bytes[node + 10] = 0;
        put16(node + 24, -1);
        put16(node + 28, static_cast<int16_t>(k));
    }
    for (const auto& piece : pieces) {
        size_t item = bytes.size();
        bytes.resize(item + 8, 0);
        put16(item + 0, static_cast<int16_t>(piece.dstStart));
        put16(item + 2, static_cast<int16_t>(piece.dstLen));
    }
    bytes.insert(bytes.end(), translation.source.begin(), translation.source.end());
    bytes.push_back(0);
    bytes.insert(bytes.end(), translation.text.begin(), translation.text.end());
    bytes.push_back(0);
    return bytes;
}

std::optional<RecordedAlignment> ReadTreeRecord(std::span<const uint8_t> record) {
    platform::ByteReader r(record);
    if (r.U8() != 0 || r.U8() != 1) return std::nullopt;
    int16_t count = r.I16();
    // The bound on count is tested before the resize below, so a bad count cannot cause a large
    // allocation.
    if (!r.ok() || count < 0 || r.I16() != count || static_cast<size_t>(count) > kMaxPieces)
        return std::nullopt;
    RecordedAlignment out;
    out.words.resize(static_cast<size_t>(count));
    if (!r.Seek(kTreeHeader + kTreeUnit)) return std::nullopt;
    for (auto& w : out.words) {
        size_t node = r.position();
        w.srcStart = r.I16();
        w.srcLen = r.I16();
        r.Seek(node + kTreeNode);
    }
    for (auto& w : out.words) {
        size_t item = r.position();
        w.dstStart = r.I16();
        w.dstLen = r.I16();
        r.Seek(item + kTreeItem);
    }
    if (!r.ok() || !ReadClosingTexts(r, out) || !SpansFit(out)) return std::nullopt;
    return out;
}

std::optional<RecordedAlignment> ReadPackedList(std::span<const uint8_t> record) {
    platform::ByteReader r(record);
    if (r.U8() != 0 || r.U8() != 0) return std::nullopt;
    int32_t count = ReadPackedInt(r);
    // The header alone is 7 integers. Each packed integer takes at least one byte, so a count
    // above the bytes left cannot be true and is refused before the vector is sized by it.
    if (!r.ok() || count < 7 || static_cast<size_t>(count) > r.remaining()) return std::nullopt;
    std::vector<int32_t> words(static_cast<size_t>(count));
    for (auto& w : words) w = ReadPackedInt(r);
    if (!r.ok()) return std::nullopt;
    // Layout as written: a header of 7, the root and n nodes of 7, n pairs of spans of
    // 4, n children.
    int32_t nodes = words[0];
    if (nodes < 1 || static_cast<size_t>(nodes) > kMaxPieces + 1) return std::nullopt;
    size_t n = static_cast<size_t>(nodes - 1);
    // With two pieces there are 3 nodes and 7 + 21 + 8 + 2 = 38 integers, and the spans start at
    // index 28. The offsets stored in the header are not consulted.
    if (words.size() != 7 + 7 * (n + 1) + 4 * n + n) return std::nullopt;
    RecordedAlignment out;
    const size_t spans = 7 + 7 * (n + 1);
    for (size_t k = 0; k < n; ++k) {
        const int32_t* s = &words[spans + 4 * k];
        out.words.push_back({s[0], s[1], s[2], s[3]});
    }
    if (!ReadClosingTexts(r, out) || !SpansFit(out)) return std::nullopt;
    return out;
}

void AppendPackedInt(std::vector<uint8_t>& out, int32_t value) {
    if (value == -1) {
        out.push_back(0xFF);
    } else if (value >= 0 && value < 0x80) {
        out.push_back(static_cast<uint8_t>(value));
    } else if (value >= 0 && value < 0x4000) {
        out.push_back(static_cast<uint8_t>(0x80 | (value >> 8)));
        out.push_back(static_cast<uint8_t>(value & 0xFF));
    } else if (value >= 0 && value < 0x200000) {
        out.push_back(static_cast<uint8_t>(0xC0 | (value >> 16)));
        out.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
        out.push_back(static_cast<uint8_t>(value & 0xFF));
    } else {
        auto v = static_cast<uint32_t>(value) & 0x1FFFFFFF;
        out.push_back(static_cast<uint8_t>(0xE0 | (v >> 24)));
        out.push_back(static_cast<uint8_t>((v >> 16) & 0xFF));
        out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
        out.push_back(static_cast<uint8_t>(v & 0xFF));
    }
}

std::vector<uint8_t> WritePackedList(const Translation& translation) {
    const auto& pieces = translation.pieces;
    const int n = static_cast<int>(pieces.size());
    const int nodes = n + 1;
    const int spans = 2 * n;
    std::vector<int32_t> words;
    // Offsets count two for each 32-bit integer and one for each byte of text. With two pieces and
    // a source of 5 bytes the tables start at 14, 56 and 72 and the texts at 76 and 82.
    const int nodeTable = 14;
    const int spanTable = nodeTable + 14 * nodes;
    const int childTable = spanTable + 4 * spans;
    const int text1 = childTable + 2 * n;
    const int composed = text1 + static_cast<int>(translation.source.size()) + 1;
    words.insert(words.end(), {nodes, 0, nodeTable, spanTable, childTable, text1, composed});
    words.insert(words.end(), {0, 0, 0, 0, n, -1, -1});  // the root
    // Each piece owns two spans, source then target, so its first span has index 2 * k.
    for (int k = 0; k < n; ++k) words.insert(words.end(), {2 * k, 1, 1, 0, 0, ColourOf(k), -1});
    for (const auto& piece : pieces) {
        words.insert(words.end(), {piece.srcStart, piece.srcLen, piece.dstStart, piece.dstLen});
    }
    // Node 0 is the root, so piece k is node k + 1.
    for (int k = 0; k < n; ++k) words.push_back(k + 1);

    std::vector<uint8_t> out = {0, 0};
    AppendPackedInt(out, static_cast<int32_t>(words.size()));
    for (int32_t w : words) AppendPackedInt(out, w);
    out.insert(out.end(), translation.source.begin(), translation.source.end());
    out.push_back(0);
    out.insert(out.end(), translation.text.begin(), translation.text.end());
    out.push_back(0);
    return out;
}

}  // namespace engines
