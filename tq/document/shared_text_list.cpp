/*
 * Holds one reference-counted string per entry and looks only at the two direct neighbours for an
 * equal text to share. Insert and Replace both get their copy through Shared, which allocates only
 * when neither neighbour matches.
 */
#include "tq/document/shared_text_list.h"

#include <new>

#include "tq/document/result_codes.h"

namespace tq {

SharedTextList::Text SharedTextList::SameAs(int32_t i, const char* text) const {
    // Out-of-range numbers answer none, so callers can ask for the neighbours of the first and
    // last entry without checking.
    if (i < 1 || i > count()) return nullptr;
    const Text& candidate = texts_[static_cast<size_t>(i - 1)];
    // The neighbour's own copy needs no comparing: the pieces of a long sentence broken
    // at once each name the text of the piece before, which is as long as the sentence.
    return candidate->c_str() == text || *candidate == text ? candidate : nullptr;
}

SharedTextList::Text SharedTextList::Shared(const char* text, int32_t before, int32_t after) const {
    if (Text same = SameAs(before, text)) return same;
    if (Text same = SameAs(after, text)) return same;
    return std::make_shared<const std::string>(text);
}

int16_t SharedTextList::Insert(int32_t after, const char* text) {
    if (text == nullptr || after < 0 || after > count()) return kErrBadArgument;
    try {
        // The neighbours are numbered as before the insertion: with `after` at 2, the new entry 3
        // will stand between the present entries 2 and 3.
        texts_.insert(texts_.begin() + after, Shared(text, after, after + 1));
    } catch (const std::bad_alloc&) {
        return kErrNoMemory;
    }
    return kResultOk;
}

int16_t SharedTextList::Remove(int32_t i) {
    if (i < 1 || i > count()) return kErrBadArgument;
    texts_.erase(texts_.begin() + (i - 1));
    return kResultOk;
}

int16_t SharedTextList::Replace(int32_t i, const char* text) {
    if (text == nullptr || i < 1 || i > count()) return kErrBadArgument;
    Text& slot = texts_[static_cast<size_t>(i - 1)];
    // An unchanged text keeps its copy, and with it any sharing.
    if (slot->c_str() == text || *slot == text) return kResultOk;
    try {
        slot = Shared(text, i - 1, i + 1);
    } catch (const std::bad_alloc&) {
        return kErrNoMemory;
    }
    return kResultOk;
}

// The holder's copy outlives a later Replace, Remove or Clear of the entry.
std::shared_ptr<const std::string> SharedTextList::Share(int32_t i) const {
    if (i < 1 || i > count()) return nullptr;
    return texts_[static_cast<size_t>(i - 1)];
}

const char* SharedTextList::Get(int32_t i) const {
    if (i < 1 || i > count()) return nullptr;
    return texts_[static_cast<size_t>(i - 1)]->c_str();
}

}  // namespace tq
