// A stand-in for the compiled dictionary's look-up in the source-parser tests: stored
// entries by headword, merged into a new entry's blocks of equal part of speech and
// conjugation type, as the real look-up does.
#pragma once

#include <cstring>
#include <memory>
#include <vector>

#include "tq/dictionary/source_checks.h"

namespace tq::testing_support {

// Keeps whole copies of entries in memory and merges the matching ones into a record that is being
// built. Row numbers and text ids count only inside their own record, so they cannot be copied as
// numbers: LoadEntry walks the stored patterns, and CopyPattern builds each one anew with its
// cases, translations, items, codes and texts. Rows are filled before they are linked into their
// list. The tables are fixed arrays, so references to rows stay valid while further rows are
// allocated.
class MemoryEntryStore : public StoredEntryLookup {
  public:
    void Store(const DictEntryRecord& entry) { entries_.push_back(std::make_unique<DictEntryRecord>(entry)); }
    size_t size() const { return entries_.size(); }

    // The caller must have set up the blocks of entry: stored blocks without a partner of the same
    // pos and conj are passed over, and no block is added. Every stored entry with this headword
    // is merged, in the order stored. The result is 1 whenever entry has a block, even if nothing
    // matched.
    int LoadEntry(const char* headword, DictEntryRecord& entry) override {
        for (const auto& stored : entries_) {
            if (std::strcmp(DictEntryText(*stored, stored->headword), headword) != 0) continue;
            for (int b = 0; b < stored->blockCount; ++b) {
                const PosBlock& from = stored->blocks[static_cast<size_t>(b)];
                for (int t = 0; t < entry.blockCount; ++t) {
                    PosBlock& to = entry.blocks[static_cast<size_t>(t)];
                    if (to.pos != from.pos || to.conj != from.conj) continue;
                    ForEachRow(stored->patterns, from.patterns, [&](int p) {
                        const int row = CopyPattern(*stored, p, entry);
                        // Row 0 means that no pattern row could be allocated; the pattern is then
                        // left out.
                        if (row) DictEntryLinkRow(entry.patterns, to.patterns, 9999, row);
                    });
                    // The first fitting block takes the patterns; going on would copy them again
                    // into another block with the same pos and conj.
                    break;
                }
            }
        }
        return entry.blockCount > 0 ? 1 : 0;
    }

  private:
    static int16_t Text(const DictEntryRecord& from, int id, DictEntryRecord& to) {
        // Id 0 stands for no text and stays 0; other texts are added to the target record and get
        // an id there.
        return id ? static_cast<int16_t>(DictEntryAddText(to, DictEntryText(from, id))) : 0;
    }
    static void Codes(const DictEntryRecord& from, const ListHeader& list, DictEntryRecord& to, ListHeader& out) {
        out = ListHeader();
        ForEachRow(from.codes, list,
                   [&](int c) { DictEntryAddCode(to, out, 99, from.codes[static_cast<size_t>(c)].value); });
    }
    static int CopyPattern(const DictEntryRecord& from, int row, DictEntryRecord& to) {
        const PatternRow& p = from.patterns[static_cast<size_t>(row)];
        const int copy = DictEntryAllocRow(to.patterns);
        if (!copy) return 0;
        PatternRow& q = to.patterns[static_cast<size_t>(copy)];
        q.pos = p.pos;
        Codes(from, p.codes, to, q.codes);
        q.detail.words = p.detail.words;
        Codes(from, p.detail.codes, to, q.detail.codes);
        ForEachRow(from.cases, p.cases, [&](int c) {
            const CaseSlotRow& s = from.cases[static_cast<size_t>(c)];
            const int r = DictEntryAllocRow(to.cases);
            CaseSlotRow& d = to.cases[static_cast<size_t>(r)];
            d.caseNumber = s.caseNumber;
            d.fillerPos = s.fillerPos;
            d.particle = Text(from, s.particle, to);
            d.optional = s.optional;
            d.fillerKind = s.fillerKind;
            Codes(from, s.codes, to, d.codes);
            Codes(from, s.fillerFeatures, to, d.fillerFeatures);
            DictEntryLinkRow(to.cases, q.cases, 9999, r);
        });
        ForEachRow(from.translations, p.translations, [&](int t) {
            const int r = DictEntryAllocRow(to.translations);
            ForEachRow(from.items, from.translations[static_cast<size_t>(t)].items, [&](int i) {
                const ItemRow& s = from.items[static_cast<size_t>(i)];
                const int ir = DictEntryAllocRow(to.items);
                ItemRow& d = to.items[static_cast<size_t>(ir)];
                d.word = Text(from, s.word, to);
                d.caseNumber = s.caseNumber;
                d.epos = s.epos;
                d.an = s.an;
                Codes(from, s.codes, to, d.codes);
                if (s.detail) {
                    d.detail = static_cast<int16_t>(DictEntryAllocRow(to.itemDetails));
                    const auto& sw = from.itemDetails[static_cast<size_t>(s.detail)].words;
                    auto& dw = to.itemDetails[static_cast<size_t>(d.detail)].words;
                    dw = sw;
                    // dw already holds all the source's words. The leading ones, as many as
                    // ItemDetailTextWords gives for this epos, are text ids and are replaced by
                    // ids of the target; the rest stay as copied.
                    for (int w = 0; w < ItemDetailTextWords(s.epos); ++w)
                        dw[static_cast<size_t>(w)] = Text(from, sw[static_cast<size_t>(w)], to);
                }
                DictEntryLinkRow(to.items, to.translations[static_cast<size_t>(r)].items, 9999, ir);
            });
            DictEntryLinkRow(to.translations, q.translations, 9999, r);
        });
        // The new row is not in any list yet; the caller links it into the block.
        return copy;
    }

    std::vector<std::unique_ptr<DictEntryRecord>> entries_;
};

}  // namespace tq::testing_support
