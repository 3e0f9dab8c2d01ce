// Inserts the entries of an import one behind the other and counts them.
#pragma once

#include <cstdint>

namespace tq {
class BilingualDocument;
}

namespace tq::imports {

class EntryInserter {
  public:
    // Entries go behind entry `after` (0: at the front).
    EntryInserter(BilingualDocument& document, int32_t after);

    // False when the document refused the entry: the editor beeps and failure() holds the
    // code. An entry the document answers without inserting (a line break once the
    // document holds its most sentences) counts as done but not as inserted.
    bool Insert(const char* japanese, const char* english, const char* output, uint16_t flags,
                int16_t hint, const char* original);
    // An entry that is not a translation target, with the same text on every side.
    bool InsertBreak(const char* text, const char* original = nullptr);

    int32_t after() const { return after_; }
    int32_t entries() const { return entries_; }
    int32_t sentences() const { return sentences_; }
    int32_t failure() const { return failure_; }
    // The count an import answers: sentences with addressing mode 1, else entries.
    int32_t Count(int16_t addressingMode) const { return addressingMode != 0 ? sentences_ : entries_; }

  private:
    BilingualDocument& document_;
    int32_t after_;
    int32_t entries_ = 0;
    int32_t sentences_ = 0;
    int32_t failure_ = 0;
};

}  // namespace tq::imports
