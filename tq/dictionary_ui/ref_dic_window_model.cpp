/*
 * Holds the logic of the reference dictionary window without touching its controls. RefSearchWord
 * cuts the search word from the box or the selection, RunRefSearch picks the direction, searches
 * and returns either a message with a beep or the go-ahead to show results, and JoinRefResults
 * makes one display text of the output lines. The word history is a separate list with the newest
 * word first.
 */
#include "tq/dictionary_ui/ref_dic_window_model.h"

#include <strings.h>

#include "tq/core/sjis_chars.h"
#include "tq/dictionary/record_db.h"
#include "tq/dictionary_ui/detail/sjis_literal.h"
#include "tq/dictionary_ui/ref_dictionary_set.h"

namespace tq {

const char* RefDicMessage(int id) {
    switch (id) {
        case kMsgRefSearchFailed: return detail::Sj("英和/和英辞典の検索に失敗しました。");
        case kMsgRefBufferFull: return detail::Sj("英和/和英辞典の表示バッファが足りなくなりました。");
        case kMsgRefNoWord: return detail::Sj("見出し語を指定して下さい。");
        case kMsgRefCannotOpen: return detail::Sj("英和/和英辞典が開けません。");
        default: return "Can not load string for Search.";
    }
}

void AddToRefHistory(std::vector<std::string>& words, const std::string& word) {
    if (word.empty()) return;
    if (!words.empty() && words.front() == word) return;
    for (size_t i = 0; i < words.size(); ++i) {
        // Case is ignored and the new spelling wins: Run moves an older run to the front as Run.
        if (strcasecmp(words[i].c_str(), word.c_str()) == 0) {
            words.erase(words.begin() + static_cast<long>(i));
            words.insert(words.begin(), word);
            return;
        }
    }
    // A full list loses its 33rd word, so it holds 33 after this one.
    if (words.size() > kRefHistoryKeeps) words.erase(words.begin() + kRefHistoryKeeps);
    words.insert(words.begin(), word);
}

std::string RefSearchWord(const std::string& boxText, const std::string& selection, bool resultFocused) {
    std::string word = resultFocused && !selection.empty() ? selection : boxText;
    if (word.size() > kRefWordBytes) {
        size_t cut = 0;
        while (cut < word.size()) {
            const size_t step = IsSjisLeadByte(static_cast<unsigned char>(word[cut])) ? 2 : 1;
            // A two-byte character that would cross the limit is dropped whole, so the word may
            // end one byte short of it.
            if (cut + step > kRefWordBytes) break;
            cut += step;
        }
        word.resize(cut);
    }
    const size_t start = word.find_first_not_of(" \t");
    // A word of blanks only becomes empty, which RunRefSearch answers with the no-word message.
    if (start == std::string::npos) return {};
    return word.substr(start, word.find_last_not_of(" \t") - start + 1);
}

int RefSearchMode(const std::string& word) {
    for (const char c : word) {
        const auto b = static_cast<unsigned char>(c);
        // One Japanese character is enough to search Japanese to English.
        if (IsSjisLeadByte(b) || IsHalfWidthKana(b)) return CRefDictionarySet::kModeJE;
    }
    return CRefDictionarySet::kModeEJ;
}

RefSearchOutcome RunRefSearch(CRefDictionarySet& set, const std::string& word) {
    RefSearchOutcome outcome;
    if (word.empty()) {
        outcome.message = RefDicMessage(kMsgRefNoWord);
        outcome.beep = true;
        return outcome;
    }
    const int r = set.Search(RefSearchMode(word), word.c_str());
    if (r < 0) {
        outcome.message = RefDicMessage(r == kErrOpen ? kMsgRefCannotOpen : kMsgRefSearchFailed);
        outcome.beep = true;
        return outcome;
    }
    outcome.showResults = true;
    return outcome;
}

bool JoinRefResults(const RefDicOutputList& output, std::string& text) {
    // Fewer than three lines leave the caller's text untouched and still return true.
    if (output.GetCount() < 3) return true;
    std::string joined;
    for (const RefDicOutputList::Line& line : output.lines()) {
        // The 2 is for the line end. A line that does not fit is left out whole; the caller gets
        // the lines before it, and false.
        if (joined.size() + line.text.size() + 2 > kRefDisplayBytes - 1) {
            text = std::move(joined);
            return false;
        }
        joined += line.text;
        joined += "\r\n";
    }
    text = std::move(joined);
    return true;
}

}  // namespace tq
