// Up to ten compiled dictionaries open at once, and the coding of dictionary entries
// (DictEntryRecord) into their store records and back. An entry is stored as one record
// per part-of-speech block, keyed by the stem of the headword: the headword without the
// conjugation ending that the block's part of speech and conjugation type allow. A
// look-up tries the word and its stems without 1, 2 or 3 trailing double-byte
// characters, and a record found under a stem counts only when the removed characters
// are a valid ending for the record's part of speech and conjugation type.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "tq/dictionary/dict_entry_record.h"
#include "tq/dictionary/dictionary_store.h"
#include "tq/dictionary/ending_rules.h"
#include "tq/dictionary/source_checks.h"

namespace tq {

constexpr int kJdcSlotCount = 10;
// JdcWriteEntry: a block whose headword matches no ending rule of its part of speech
// and conjugation type (nothing of the entry is then stored).
constexpr int kJdcNoEndingRule = -2;

// The process-wide state of the slots, the encoder and the look-up.
struct JdcState {
    std::array<DictionaryStore*, kJdcSlotCount> slots{};
    std::array<DictionaryStore, kJdcSlotCount> contexts;
    DictionaryStore* encoder = nullptr;
    bool replace = false;
    // Look-up.
    int slot = 0;
    int slotEnd = 0;
    std::array<bool, 4> groups{};
    int group = 0;
    EndingRuleIter iter;

    static JdcState& Instance();
    // Closes every slot and forgets the state (for tests).
    static void Reset();
};

// kindLetter 's' store mode 0, 'o' mode 2, anything else mode 1; without write-through.
int JdcOpen(const char* basePath, const char* modeLetters, char kindLetter);
// The slot, or -1 when all ten are taken or the store does not open (kDictErrNotRestored
// when it found a damaged commit log, which it moved aside).
int JdcSlotOpen(const char* basePath, const char* modeLetters, int32_t mode, bool writeThrough);
int JdcFindFreeSlot();
// 0, or the store's close result; a free slot is left alone.
int JdcClose(int slot);
int JdcSlotClose(int slot);
DictionaryStore* JdcSlotStore(int slot);
// The previous flag. While it is set, a written entry replaces the records stored under
// its headword with the same part of speech and conjugation type.
int JdcSetReplace(int flag);

// 1 when every block with patterns was stored (as one change), kJdcNoEndingRule, or -1
// when a slot is bad or a record could not be encoded or written (nothing stored).
int JdcWriteEntry(int slot, const char* headword, const DictEntryRecord& entry);
int JdcAppendRecord(int slot, const char* headword, uint8_t* record, int32_t length);
// The next record of the headword; counter 0 starts a new search.
StoreCursor* JdcLookupHeadword(int slotOrAll, const char* headword, int32_t length, int32_t& counter);
// Decodes every record of the headword into the blocks of `entry` with its part of
// speech and conjugation type; 1 when the entry has a block, else 0. Resets the pools.
int JdcLoadEntry(int slotOrAll, const char* headword, DictEntryRecord& entry);
// Decodes one pattern (the item after its pattern_begin up to its pattern_end) into a
// pattern row; with row 0 it only skips the pattern.
void JdcDecodePattern(StoreCursor* cursor, DictEntryRecord& entry, int patternRow);
// Decodes a record's body into a block of the entry (the codes of the block, its
// patterns); used by the look-up and by the compiled-dictionary export.
void JdcDecodeBlockBody(StoreCursor* cursor, DictEntryRecord& entry, int block);
// Deletes every record of the headword with the part of speech and conjugation type;
// the number deleted, or -1.
int JdcDeleteHeadword(int slot, const char* headword, int16_t partOfSpeech, int16_t conjugationType);

// The global part-of-speech and conjugation-type codes of a record's head (a
// conjugation type of 0 reads as OO).
int16_t JdcRecordPos(const StoreCursor* cursor);
int16_t JdcRecordConj(const StoreCursor* cursor);

// Reads the whole entry of a headword: a block for every record found, then its
// patterns. 1 when the entry has a block, 0 when the headword has no record.
int JdcReadEntry(int slotOrAll, const char* headword, DictEntryRecord& entry);

// Sets the title of the dictionary open in a slot for update (at most 63 bytes, cut
// before a double-byte character): 0, or -1.
int JdcSlotSetTitle(int slot, const char* title);

// The look-up of a slot as the source parser sees it.
class JdcStoredEntryLookup : public StoredEntryLookup {
  public:
    explicit JdcStoredEntryLookup(int slot) : slot_(slot) {}
    int LoadEntry(const char* headword, DictEntryRecord& entry) override;

  private:
    int slot_;
};

}  // namespace tq
