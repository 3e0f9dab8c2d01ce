// The two abbreviation lists of the English sentence scanner: the non-end list
// (abbreviations after which a sentence does not end) and the general list. The
// process keeps one pair; each list is loaded at most once per process, by the first
// segmenter that names its file, and is read-only afterwards, so scanners on several
// threads may consult it at once. Tests build pairs of their own.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string_view>

#include "textscan/word_list.h"

namespace textscan {

inline constexpr const char* kNonEndAbbrevFile = "non_end_abbrev.tbl";
inline constexpr const char* kGeneralAbbrevFile = "gen_abbrev.tbl";

class AbbreviationLists {
public:
    AbbreviationLists() = default;
    ~AbbreviationLists();
    AbbreviationLists(const AbbreviationLists&) = delete;
    AbbreviationLists& operator=(const AbbreviationLists&) = delete;

    static AbbreviationLists& Process();

    // Loads each list whose path is not null and which has not been tried before; the
    // loaded mark is set whether or not the file could be read.
    void LoadOnce(const char* nonEndPath, const char* generalPath);

    // which: 0 the non-end list, 1 the general list; any other value answers false.
    bool IsInAbbrevList(std::string_view text, int which) const {
        if (which != 0 && which != 1) return false;
        const WordList* list = published_[which].load(std::memory_order_acquire);
        return list && list->Contains(text);
    }
    // Whether the text is in either list: the scanner's question at a full stop.
    bool IsInEitherList(std::string_view text) const {
        const uint32_t bit = WordList::FilterBit(text);
        for (const auto& published : published_) {
            const WordList* list = published.load(std::memory_order_acquire);
            if (list && list->Contains(text, bit)) return true;
        }
        return false;
    }
    bool IsNonEndAbbreviation(std::string_view text) const { return IsInAbbrevList(text, 0); }
    bool IsGeneralAbbreviation(std::string_view text) const { return IsInAbbrevList(text, 1); }

    bool loaded(int which) const;
    // Empties both lists and clears the loaded marks. Not safe while scans run.
    void Reset();

private:
    mutable std::mutex loadMutex_;
    bool loaded_[2] = {false, false};
    std::unique_ptr<WordList> owned_[2];
    std::atomic<const WordList*> published_[2] = {nullptr, nullptr};
};

// The process-wide tests.
bool IsInAbbrevList(const char* text, int which);
bool IsNonEndAbbreviation(const char* text);
bool IsGeneralAbbreviation(const char* text);

}  // namespace textscan
