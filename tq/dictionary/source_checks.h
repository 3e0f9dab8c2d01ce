// The operations with which dictionary source is built into an entry record and
// checked: entries, blocks, patterns, case slots, translations and items; codes applied
// by position; the part of speech and conjugation type inferred from the headword; the
// implicit parts (case 1 with "が", a reference to case 1, the verb "be"); and the test
// for a translation that is already registered. Every failed check is reported through
// the context's reporter, which abandons the entry (source_reporter.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tq/dictionary/dict_entry_record.h"
#include "tq/dictionary/source_reporter.h"

namespace tq {

// The stored entries of the dictionary being compiled into, merged into a new entry of
// the same headword before it is checked (the compiled dictionary's look-up).
class StoredEntryLookup {
  public:
    virtual ~StoredEntryLookup() = default;
    // Merges the records stored under the headword into the blocks of `entry` that have
    // their part of speech and conjugation type; 1 when the entry has a block, else 0.
    virtual int LoadEntry(const char* headword, DictEntryRecord& entry) = 0;
};

// One code of the last '/' list: a value, or name=value.
struct SourceCodeRecord {
    std::string name;  // empty when the code was written without a name
    std::string value;
    int position = 0;  // of the value within its name's values
    bool last = false;
};

// How many codes one '/' list may hold; a longer list is message 1.
constexpr int kSourceCodeListCapacity = 64;

// Where ApplyCodeList applies the codes.
constexpr int kCodesOnItem = 101, kCodesOnCase = 106, kCodesOnHeadword = 109, kCodesOnPattern = 112;

enum class SourceGroup { None, Open, OpenWithCase };

// The state of building one entry.
struct SourceContext {
    SourceContext(DictEntryRecord& entry, EntrySourceReporter& report, StoredEntryLookup* stored)
        : record(entry), reporter(report), slot(stored) {}

    DictEntryRecord& record;
    EntrySourceReporter& reporter;
    StoredEntryLookup* slot;

    int block = 0;
    int pattern = 0;      // current pattern row
    int translation = 0;  // current translation row
    int caseSlot = 0;     // current case row
    int item = 0;         // current item row
    int patternCount = 0;
    int patternLines = 0;
    int translationLines = 0;
    bool posByCode = false;
    bool conjByCode = false;
    SourceGroup group = SourceGroup::None;
    int groupCase = 0;
    std::vector<int> groupItems;
    bool firstWordDone = false;
    std::vector<SourceCodeRecord> codes;

    // Saved lines for reports about a whole entry, pattern or translation.
    std::string entryLine, patternLine, translationLine;
    int entryLineNumber = 0, patternLineNumber = 0, translationLineNumber = 0;
};

void BeginSourceEntry(SourceContext& ctx, const char* headword);
void BeginSourcePattern(SourceContext& ctx);
void AddCaseElement(SourceContext& ctx, int number);
void SetCaseParticle(SourceContext& ctx, const char* word);
void MarkCaseOptional(SourceContext& ctx);
void BeginSourceTranslation(SourceContext& ctx);
void AddTranslationWord(SourceContext& ctx, const char* word);
void AddCaseReference(SourceContext& ctx, int number);
void ToggleTranslationGroup(SourceContext& ctx, char c);
void ApplyCodeList(SourceContext& ctx, int position);

void InferPosFromHeadword(SourceContext& ctx);
void FinishSourcePattern(SourceContext& ctx);
void FinishSourceTranslation(SourceContext& ctx);
void CheckPatternHasTranslation(SourceContext& ctx);
void LookUpHeadwordRecords(SourceContext& ctx);
int IsDuplicateTranslation(SourceContext& ctx);

// Builds the entry of one headword-translation pair; 1 when the pair is already
// registered, else 0. Runs under the caller's RunSourceChecked.
int BuildEntryFromPair(StoredEntryLookup* slot, DictEntryRecord& record, EntrySourceReporter& reporter,
                       const char* headword, const char* translation);
// Rebuilds every part of `source` in `target` through the operations above, so that
// every check runs again; the number of translations. Runs under RunSourceChecked.
int RecheckEntry(StoredEntryLookup* slot, DictEntryRecord& target, const DictEntryRecord& source,
                 EntrySourceReporter& reporter);

}  // namespace tq
