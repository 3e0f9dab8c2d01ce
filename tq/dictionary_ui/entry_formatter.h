// The entry formatter of the look-up tree: one line per block, pattern and translation
// of an entry, in the source form (entry-syntax lines for editing) or the display form
// (readable Japanese notation). Texts are Shift-JIS.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "tq/dictionary/dict_entry_record.h"

namespace tq {

enum EntryForm : int { kEntryFormSource = 1, kEntryFormDisplay = 2 };

// What one pattern leaves for the translations written under it.
struct EntryWritingState {
    // 0 none, 1 the "が" subject was left out, 2 an of-to or for-to note was written.
    int subjectSuppressed = 0;
    bool adjectivePattern = false;
    bool beAllowed = true;
    bool notNot = false;  // DNOTNOT
    int16_t caseInUse = 0;
};

class EntryFormatter {
  public:
    // The past participle of an English verb, for PAS items without stored forms.
    using ParticipleSource = std::function<std::string(const char* verb)>;

    EntryFormatter(const DictEntryRecord& record, int form, ParticipleSource participle = {});

    std::string BlockLine(int block) const;
    // Starts the writing state of the pattern's translations.
    std::string PatternLine(int block, int pattern, EntryWritingState& state) const;
    std::string TranslationLine(int block, int pattern, int translation, EntryWritingState& state) const;
    // After an of-to or for-to note: the pattern's display text rewritten as its
    // subject's features (or "～"), "が…するのは" and the headword.
    std::string OfToPatternText(int block, int pattern) const;

    // Labels of the features of a filler or a detail list, joined by ','.
    std::string FeatureLabels(const ListHeader& list, bool treeLabels) const;

  private:
    std::string SourcePattern(int block, int pattern) const;
    std::string DisplayPattern(int block, int pattern, EntryWritingState& state) const;
    std::string DisplayTranslation(int block, int pattern, int translation, EntryWritingState& state) const;
    std::string CodeLabels(const ListHeader& list) const;

    const DictEntryRecord& record_;
    int form_;
    ParticipleSource participle_;
};

// The code name of a code (empty for none).
const char* EntryCodeName(int16_t code);
// Cuts a Shift-JIS text to at most `bytes` bytes without splitting a character.
void CutSjisText(std::string& text, size_t bytes);

}  // namespace tq
