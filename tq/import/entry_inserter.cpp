/*
 * Moves the insertion point behind each new entry, so pieces passed in text order stay in that
 * order. The position, the counts and the latest failure code stay in the inserter for its caller
 * to query.
 */
#include "tq/import/entry_inserter.h"

#include "tq/document/bilingual_document.h"

namespace tq::imports {

EntryInserter::EntryInserter(BilingualDocument& document, int32_t after)
    : document_(document), after_(after) {}

bool EntryInserter::Insert(const char* japanese, const char* english, const char* output,
                           uint16_t flags, int16_t hint, const char* original) {
    const int32_t before = document_.GetEntryCount();
    int16_t status =
        document_.InsertSentence(after_, japanese, english, output, flags, hint, 0, original, 1);
    if (status < 0) {
        if (DocumentEditor* editor = document_.GetEditor()) editor->Beep();
        failure_ = status;
        return false;
    }
    if (document_.GetEntryCount() == before) return true;
    ++after_;
    ++entries_;
    // Not-target entries advance the position without being sentences: one sentence and one break
    // give entries_ 2 and sentences_ 1.
    if (!(flags & kFlagNotTarget)) ++sentences_;
    return true;
}

bool EntryInserter::InsertBreak(const char* text, const char* original) {
    return Insert(text, text, text, kFlagNotTarget, 0, original);
}

}  // namespace tq::imports
