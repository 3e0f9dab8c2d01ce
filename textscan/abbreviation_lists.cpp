/*
 * Fills and empties the pair of lists behind lock-free lookups. A mutex orders loading and
 * resetting, while readers see a list only through its atomic pointer.
 */
#include "textscan/abbreviation_lists.h"

namespace textscan {

AbbreviationLists::~AbbreviationLists() = default;

AbbreviationLists& AbbreviationLists::Process() {
    static AbbreviationLists lists;
    return lists;
}

void AbbreviationLists::LoadOnce(const char* nonEndPath, const char* generalPath) {
    const char* paths[2] = {nonEndPath, generalPath};
    std::lock_guard<std::mutex> lock(loadMutex_);
    for (int which = 0; which < 2; ++which) {
        if (!paths[which] || loaded_[which]) continue;
        auto list = std::make_unique<WordList>();
        list->Load(paths[which]);
        // Marked after Load returns: an exception there leaves the list open to another try.
        loaded_[which] = true;
        owned_[which] = std::move(list);
        // Release pairs with the readers' acquire, so whoever sees the pointer also sees the
        // filled list.
        published_[which].store(owned_[which].get(), std::memory_order_release);
    }
}

bool AbbreviationLists::loaded(int which) const {
    if (which != 0 && which != 1) return false;
    std::lock_guard<std::mutex> lock(loadMutex_);
    return loaded_[which];
}

void AbbreviationLists::Reset() {
    std::lock_guard<std::mutex> lock(loadMutex_);
    for (int which = 0; which < 2; ++which) {
        // Withdrawn before the list is freed, so a later lookup finds null and answers false.
        published_[which].store(nullptr, std::memory_order_release);
        owned_[which].reset();
        loaded_[which] = false;
    }
}

bool IsInAbbrevList(const char* text, int which) {
    // The null test comes first, as a string_view cannot be made from a null pointer.
    return text && AbbreviationLists::Process().IsInAbbrevList(text, which);
}
bool IsNonEndAbbreviation(const char* text) { return IsInAbbrevList(text, 0); }
bool IsGeneralAbbreviation(const char* text) { return IsInAbbrevList(text, 1); }

}  // namespace textscan
