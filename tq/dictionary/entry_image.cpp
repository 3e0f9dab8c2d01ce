/*
 * Converts an entry record to and from its fixed-size byte image and checks that a record's tables
 * hang together. WriteRecord and ReadRecord go through the fields in the same order, and that
 * order is the layout. Loading reads into a scratch record, runs ConsistencyCheck on it and copies
 * it to the caller's record only when both succeed. The check first marks the rows of all free
 * lists, then walks from the headword and blocks down to codes and texts, claiming each row it
 * meets, so that a row reached twice is refused.
 */
#include "tq/dictionary/entry_image.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/le_bytes.h"
#include "tq/core/error_codes.h"
#include "tq/dictionary/attribute_vocabulary.h"

namespace tq {

namespace {

void PutList(platform::ByteWriter& w, const ListHeader& list) {
    w.I16(list.count);
    w.I16(list.head);
}

ListHeader GetList(platform::ByteReader& r) {
    ListHeader list;
    list.count = r.I16();
    list.head = r.I16();
    return list;
}

void PutDetail(platform::ByteWriter& w, const DetailArea& detail) {
    PutList(w, detail.codes);
    for (int16_t v : detail.words) w.I16(v);
}

DetailArea GetDetail(platform::ByteReader& r) {
    DetailArea detail;
    detail.codes = GetList(r);
    for (auto& v : detail.words) v = r.I16();
    return detail;
}

// Writes each table whole, free rows included, so the size does not depend on how full the entry
// is. A field added or moved here needs the same change in ReadRecord and in the image size.
void WriteRecord(platform::ByteWriter& w, const DictEntryRecord& record) {
    w.I16(record.headword);
    w.I16(record.blockCount);
    w.I16(record.pendingPattern);
    w.I16(record.pendingTranslation);
    for (const auto& b : record.blocks) {
        w.I16(b.headword);
        w.I16(b.reading);
        w.I16(b.variant);
        w.I16(b.pos);
        w.I16(b.conj);
        PutList(w, b.patterns);
        PutDetail(w, b.detail);
    }
    for (const auto& p : record.patterns) {
        w.I16(p.link);
        w.I16(p.pos);
        PutList(w, p.codes);
        PutList(w, p.cases);
        PutList(w, p.translations);
        PutDetail(w, p.detail);
    }
    for (const auto& c : record.cases) {
        w.I16(c.link);
        w.I16(c.caseNumber);
        w.I16(c.fillerPos);
        w.I16(c.particle);
        PutList(w, c.codes);
        w.U8(c.fillerKind);
        w.U8(c.optional);
        // The filler takes 10 bytes whatever its kind, padded with zeros: a feature list is a
        // 4-byte header and 6 zeros. This keeps all case rows the same length.
        if (c.fillerKind == kFillerFeatures) {
            PutList(w, c.fillerFeatures);
            w.Zeros(6);
        } else if (c.fillerKind == kFillerText) {
            for (int16_t t : c.fillerTexts) w.I16(t);
            w.Zeros(4);
        } else {
            w.Zeros(10);
        }
    }
    for (const auto& t : record.translations) {
        w.I16(t.link);
        PutList(w, t.items);
    }
    for (const auto& i : record.items) {
        w.I16(i.link);
        w.I16(i.word);
        w.I16(i.caseNumber);
        w.I16(i.epos);
        w.I16(i.detail);
        PutList(w, i.codes);
        w.U8(i.atFlag);
        w.U8(i.mark);
        w.I16(i.an);
        w.I16(i.extra);
    }
    for (const auto& d : record.itemDetails) {
        for (int16_t v : d.words) w.I16(v);
    }
    for (const auto& cell : record.codes) {
        w.I16(cell.value);
        w.I16(cell.link);
    }
    w.U32(0);  // the text-area pointer: meaningless outside the process
    const DictTextArea& area = record.text;
    w.I16(area.capacity);
    w.I16(area.gapStart);
    w.I16(area.gapLength);
    w.I16(area.reserved);
    w.I16(area.slotCount);
    for (int16_t s : area.slots) w.I16(s);
    // The length comes from the record, so the image gets its full size only when capacity equals
    // kEntryTextBytes, the one value ReadRecord accepts.
    w.Bytes(area.text.data(), static_cast<size_t>(area.capacity));
}

// Expects the reader to stand at byte 4. On failure the record may be partly filled, which is why
// the caller passes a scratch one.
bool ReadRecord(platform::ByteReader& r, DictEntryRecord& record) {
    record.headword = r.I16();
    record.blockCount = r.I16();
    record.pendingPattern = r.I16();
    record.pendingTranslation = r.I16();
    for (auto& b : record.blocks) {
        b.headword = r.I16();
        b.reading = r.I16();
        b.variant = r.I16();
        b.pos = r.I16();
        b.conj = r.I16();
        b.patterns = GetList(r);
        b.detail = GetDetail(r);
    }
    for (auto& p : record.patterns) {
        p.link = r.I16();
        p.pos = r.I16();
        p.codes = GetList(r);
        p.cases = GetList(r);
        p.translations = GetList(r);
        p.detail = GetDetail(r);
    }
    for (auto& c : record.cases) {
        // Resets the row so that the filler fields of the kinds not chosen hold their defaults.
        c = CaseSlotRow();
        c.link = r.I16();
        c.caseNumber = r.I16();
        c.fillerPos = r.I16();
        c.particle = r.I16();
        c.codes = GetList(r);
        c.fillerKind = r.U8();
        c.optional = r.U8();
        // Taking all 10 bytes at once leaves the reader at the next row whatever the kind is. An
        // unknown kind is not refused here but in ConsistencyCheck::Case.
        auto filler = r.View(10);
        if (filler.size() != 10) return false;
        platform::ByteReader f(filler);
        if (c.fillerKind == kFillerFeatures) {
            c.fillerFeatures = GetList(f);
        } else if (c.fillerKind == kFillerText) {
            for (auto& t : c.fillerTexts) t = f.I16();
        }
    }
    for (auto& t : record.translations) {
        t.link = r.I16();
        t.items = GetList(r);
    }
    for (auto& i : record.items) {
        i.link = r.I16();
        i.word = r.I16();
        i.caseNumber = r.I16();
        i.epos = r.I16();
        i.detail = r.I16();
        i.codes = GetList(r);
        i.atFlag = r.U8();
        i.mark = r.U8();
        i.an = r.I16();
        i.extra = r.I16();
    }
    for (auto& d : record.itemDetails) {
        for (auto& v : d.words) v = r.I16();
    }
    for (auto& cell : record.codes) {
        cell.value = r.I16();
        cell.link = r.I16();
    }
    r.Skip(4);
    DictTextArea& area = record.text;
    const int16_t capacity = r.I16();
    area.gapStart = r.I16();
    area.gapLength = r.I16();
    area.reserved = r.I16();
    const int16_t slotCount = r.I16();
    // The tables have fixed sizes, so the sizes in the image are only compared, never used to
    // read. The test stands before the slots and the text are read.
    if (capacity != kEntryTextBytes || slotCount != kEntryTextStrings + 1) return false;
    for (auto& s : area.slots) s = r.I16();
    if (!r.Bytes(area.text.data(), kEntryTextBytes)) return false;
    // The text array has room for one byte beyond the image's text, and this keeps a terminator
    // there.
    area.text[kEntryTextBytes] = 0;
    // The end position confirms that the fields read add up to the image size.
    return r.ok() && r.position() == kEntryImageSize;
}

// Walks everything that the library walks and refuses what would send it astray.
class ConsistencyCheck {
  public:
    explicit ConsistencyCheck(const DictEntryRecord& record) : r_(record) {}

    // The order matters: Text looks ids up in the text area, and FreeList sizes the ownership
    // marks that Own tests against, so Entry must come last. Code cell 0 holds no code: its link
    // heads the free list and its value must be kCodeCells. An object serves for one Run, as the
    // text marks are not reset.
    bool Run() {
        return TextArea() && FreeList(r_.patterns, patterns_) && FreeList(r_.cases, cases_) &&
               FreeList(r_.translations, translations_) && FreeList(r_.items, items_) &&
               FreeList(r_.itemDetails, details_) && FreeList(r_.codes, cells_) &&
               r_.codes[0].value == kCodeCells && Entry();
    }

  private:
    // A positive slot is the offset of a text; zero or a negative value belongs to the chain of
    // free slots, with the number of the next one negated. Offset 0 can therefore not hold a text,
    // and the gap cannot start before 1.
    bool TextArea() {
        const DictTextArea& a = r_.text;
        if (a.capacity != kEntryTextBytes || a.slotCount != kEntryTextStrings + 1) return false;
        if (a.gapStart < 1 || a.gapStart > a.capacity || a.gapLength < 0 ||
            a.gapLength > a.capacity - a.gapStart)
            return false;
        std::vector<bool> seen(static_cast<size_t>(a.slotCount));
        if (a.slots[0] > 0) return false;
        // With slots[0] = -3, slots[3] = -5 and slots[5] = 0 the chain is 3, 5. The marks in seen
        // stop a cycle, and since the negation is done in int, -32768 becomes 32768 and fails the
        // range test.
        for (int s = -a.slots[0]; s != 0; s = -a.slots[static_cast<size_t>(s)]) {
            if (s < 1 || s >= a.slotCount || seen[static_cast<size_t>(s)] || a.slots[static_cast<size_t>(s)] > 0)
                return false;
            seen[static_cast<size_t>(s)] = true;
        }
        std::vector<std::pair<int, int>> spans;
        const int gapEnd = a.gapStart + a.gapLength;
        for (int s = 1; s < a.slotCount; ++s) {
            const int offset = a.slots[static_cast<size_t>(s)];
            if (offset <= 0) continue;
            if (offset >= a.capacity || (offset >= a.gapStart && offset < gapEnd)) return false;
            // A text before the gap must end before the gap, and one behind it before the end of
            // the area. With a gap of 50 bytes at 100, a text at 90 needs its terminator by 99,
            // while one at 150 may run on to the capacity.
            const int limit = offset < a.gapStart ? a.gapStart : a.capacity;
            const void* nul = std::memchr(a.text.data() + offset, 0, static_cast<size_t>(limit - offset));
            if (!nul) return false;
            spans.emplace_back(offset, static_cast<int>(static_cast<const char*>(nul) - a.text.data()));
        }
        std::sort(spans.begin(), spans.end());
        for (size_t i = 1; i < spans.size(); ++i) {
            // Spans include their terminator, so a text with its terminator at 14 lets the next
            // start at 15 at the earliest. After sorting, comparing neighbours is enough to find
            // any overlap.
            if (spans[i].first <= spans[i - 1].second) return false;
        }
        return true;
    }

    // Row 0 heads the free list, and free rows hold the negated number of the next one, 0 ending
    // the chain. Marking them as owned means that a list which later reaches a free row is refused
    // by Own.
    template <class Row, size_t N>
    bool FreeList(const std::array<Row, N>& table, std::vector<bool>& owned) {
        owned.assign(N, false);
        if (table[0].Link() > 0) return false;
        for (int row = -table[0].Link(); row != 0; row = -table[static_cast<size_t>(row)].Link()) {
            if (row < 1 || row >= static_cast<int>(N) || owned[static_cast<size_t>(row)] ||
                table[static_cast<size_t>(row)].Link() > 0)
                return false;
            owned[static_cast<size_t>(row)] = true;
        }
        return true;
    }

    // Claims a row for one owner. It fails for row 0, a row outside the table and a row already
    // claimed, which also ends any walk that runs in a circle.
    static bool Own(std::vector<bool>& owned, int row) {
        if (row < 1 || row >= static_cast<int>(owned.size()) || owned[static_cast<size_t>(row)]) return false;
        owned[static_cast<size_t>(row)] = true;
        return true;
    }

    // Count and links must agree. A chain shorter than its count reaches row 0, which Own refuses;
    // a longer one leaves a row over at the end. Each row is claimed before it is visited or its
    // link read, so the index is within the table.
    template <class Row, size_t N, class Visit>
    bool List(const std::array<Row, N>& table, std::vector<bool>& owned, const ListHeader& list, Visit visit) {
        if (list.count < 0 || (list.count == 0 && list.head != 0)) return false;
        int row = list.head;
        for (int i = 0; i < list.count; ++i) {
            if (!Own(owned, row)) return false;
            if (!visit(row)) return false;
            row = table[static_cast<size_t>(row)].Link();
        }
        return row == 0;
    }

    bool Codes(const ListHeader& list) {
        return List(r_.codes, cells_, list, [](int) { return true; });
    }

    // A text belongs to one field; only the blocks share the record's headword.
    bool Text(int id) {
        // Id 0 stands for no text and may occur any number of times; other ids pass once.
        if (id == 0) return true;
        if (!DictTextAreaText(r_.text, id)) return false;
        if (texts_.empty()) texts_.assign(static_cast<size_t>(r_.text.slotCount), false);
        if (texts_[static_cast<size_t>(id)]) return false;
        texts_[static_cast<size_t>(id)] = true;
        return true;
    }

    // Checks only what the part of speech gives a meaning to, matching what AppendDetailCodes
    // writes. The remaining words are plain codes and cannot lead a walk astray.
    bool Detail(int16_t pos, const DetailArea& d) {
        if (pos == attr::kN || pos == attr::kA || pos == attr::kD) {
            if (!Codes(d.codes)) return false;
        }
        if (pos == attr::kN) return Text(d.words[kDetailUnit1]) && Text(d.words[kDetailUnit2]);
        return true;
    }

    bool Item(int row) {
        const ItemRow& item = r_.items[static_cast<size_t>(row)];
        if (!Text(item.word) || !Codes(item.codes)) return false;
        if (item.detail == 0) return true;
        if (!Own(details_, item.detail)) return false;
        const auto& words = r_.itemDetails[static_cast<size_t>(item.detail)].words;
        // The part of speech decides how many leading words of the row are text ids; the words
        // after them are not followed.
        for (int i = 0; i < ItemDetailTextWords(item.epos); ++i) {
            if (!Text(words[static_cast<size_t>(i)])) return false;
        }
        return true;
    }

    bool Translation(int row) {
        return List(r_.items, items_, r_.translations[static_cast<size_t>(row)].items,
                    [this](int i) { return Item(i); });
    }

    bool Case(int row) {
        const CaseSlotRow& c = r_.cases[static_cast<size_t>(row)];
        if (!Text(c.particle) || !Codes(c.codes)) return false;
        switch (c.fillerKind) {
            case kFillerNone: return true;
            case kFillerFeatures: return Codes(c.fillerFeatures);
            case kFillerText:
                return std::all_of(c.fillerTexts.begin(), c.fillerTexts.end(), [this](int16_t t) { return Text(t); });
            default: return false;
        }
    }

    bool Pattern(int row) {
        const PatternRow& p = r_.patterns[static_cast<size_t>(row)];
        return Codes(p.codes) && Detail(p.pos, p.detail) &&
               List(r_.cases, cases_, p.cases, [this](int c) { return Case(c); }) &&
               List(r_.translations, translations_, p.translations, [this](int t) { return Translation(t); });
    }

    bool Entry() {
        if (!Text(r_.headword) || r_.blockCount < 0 || r_.blockCount > kEntryBlocks) return false;
        for (int b = 0; b < r_.blockCount; ++b) {
            const PosBlock& block = r_.blocks[static_cast<size_t>(b)];
            // Blocks are compared with the headword instead of going through Text, which has
            // already claimed that id and would refuse it a second time.
            if (block.headword != 0 && block.headword != r_.headword) return false;
            if (!Text(block.reading) || !Text(block.variant)) return false;
            if (!Detail(block.pos, block.detail)) return false;
            if (!List(r_.patterns, patterns_, block.patterns, [this](int p) { return Pattern(p); })) return false;
        }
        // A pending pattern or translation hangs in no list, so it is claimed on its own. If a
        // block's list holds it as well, the claim fails.
        if (r_.pendingPattern && !(Own(patterns_, r_.pendingPattern) && Pattern(r_.pendingPattern))) return false;
        if (r_.pendingTranslation &&
            !(Own(translations_, r_.pendingTranslation) && Translation(r_.pendingTranslation)))
            return false;
        return true;
    }

    // One mark per row of each table, and for texts one per slot, set when an owner or a free list
    // has claimed it.
    const DictEntryRecord& r_;
    std::vector<bool> patterns_, cases_, translations_, items_, details_, cells_, texts_;
};

}  // namespace

std::vector<uint8_t> DictEntrySaveImage(const DictEntryRecord& record) {
    platform::ByteWriter w;
    w.Reserve(kEntryImageSize);
    w.U32(0);
    WriteRecord(w, record);
    return w.Take();
}

void DictEntryWriteImage(const DictEntryRecord& record, std::span<uint8_t, kEntryImageSize> image) {
    const std::vector<uint8_t> bytes = DictEntrySaveImage(record);
    // Both sides skip the first 4 bytes, so the zeros that DictEntrySaveImage puts there do not
    // overwrite the caller's.
    std::copy(bytes.begin() + 4, bytes.end(), image.begin() + 4);
}

int DictEntryLoadImage(DictEntryRecord& record, std::span<const uint8_t> image) {
    if (image.size() != kEntryImageSize) return kErrInvalidArgument;
    auto loaded = std::make_unique<DictEntryRecord>();
    platform::ByteReader r(image);
    r.Skip(4);
    if (!ReadRecord(r, *loaded)) return kErrBadRecord;
    // Blocks behind the count are never read; keep them clean.
    for (int b = std::clamp<int>(loaded->blockCount, 0, kEntryBlocks); b < kEntryBlocks; ++b)
        loaded->blocks[static_cast<size_t>(b)] = PosBlock();
    if (!ConsistencyCheck(*loaded).Run()) return kErrBadRecord;
    record = *loaded;
    return 0;
}

bool DictEntryIsConsistent(const DictEntryRecord& record) {
    return ConsistencyCheck(record).Run();
}

}  // namespace tq
