// What the reference-dictionary window does apart from its controls: the word taken
// from the box or the result's selection, the history of searched words, the search
// with its messages, and the results joined into the display text.
#pragma once

#include <string>
#include <vector>

namespace tq {

class CRefDictionarySet;
class RefDicOutputList;

// Holds at most 33 words, newest first.
constexpr size_t kRefHistoryKeeps = 32;
constexpr size_t kRefDisplayBytes = 20480;
constexpr size_t kRefWordBytes = 1023;

// Puts a word on top of the box's list (an existing one, matched without regard to
// case, moves there); an empty word is ignored.
void AddToRefHistory(std::vector<std::string>& words, const std::string& word);

// The searched word: the selection when the result field has the focus and a
// selection, else the box text; cut to 1,023 bytes and trimmed of blanks and tabs.
std::string RefSearchWord(const std::string& boxText, const std::string& selection, bool resultFocused);

// 1025 (English-Japanese) unless the word holds double-byte characters or half-width
// katakana, then 1026.
int RefSearchMode(const std::string& word);

struct RefSearchOutcome {
    bool showResults = false;  // the output lines are to be shown
    std::string message;       // else: the text the result field shows (Shift-JIS)
    bool beep = false;
};
RefSearchOutcome RunRefSearch(CRefDictionarySet& set, const std::string& word);

// The output lines, each followed by CR LF; false when the display buffer filled and
// `text` holds the lines that fit. An output of fewer than 3 lines leaves `text` as it
// was (true).
bool JoinRefResults(const RefDicOutputList& output, std::string& text);

// Texts of the window's messages (Shift-JIS).
const char* RefDicMessage(int id);
constexpr int kMsgRefSearchFailed = 40263, kMsgRefBufferFull = 40264, kMsgRefNoWord = 40265,
              kMsgRefCannotOpen = 40266;

}  // namespace tq
