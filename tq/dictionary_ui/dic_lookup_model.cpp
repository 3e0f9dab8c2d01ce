/*
 * Looks words up in either direction and turns the answer into text for the result field, a
 * message code for a box, or both left empty. It also keeps the list of words looked up and cuts
 * words to the byte limits of the window. The functions hold no state of their own: the list, the
 * engine and the result object come from the caller, who acts on the returned outcome.
 */
#include "tq/dictionary_ui/dic_lookup_model.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>

#include "tq/core/error_codes.h"
#include "tq/core/sjis_chars.h"
#include "tq/core/transrv.h"
#include "tq/dictionary_ui/detail/engine_call.h"
#include "tq/dictionary_ui/detail/sjis_literal.h"
#include "tq/dictionary_ui/dict_lookup_result.h"

namespace tq {

using detail::Sj;

namespace {

constexpr size_t kResultBytes = 65536;
// Codes from not-registered down tell of a word missing, not of a failure.
constexpr int32_t kNotRegisteredBelow = kErrNotRegistered;
constexpr int kKanaScanBytes = 512;
// The all-dictionaries look-up in the display form.
constexpr int kLookupAllDisplay = 18;

std::string Trim(const std::string& word) {
    const size_t first = word.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return word.substr(first, word.find_last_not_of(" \t") - first + 1);
}

bool SameIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // tolower is undefined for negative values, and Shift-JIS bytes can be negative as
               // plain char, hence the casts.
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

// Adding " app " to "apple", "App" gives "app", "apple". The trimmed copy is made before the
// erase, so word may itself be an element of the list.
void AddLookupWord(std::vector<std::string>& words, const std::string& word) {
    const std::string trimmed = Trim(word);
    auto same = std::find_if(words.begin(), words.end(), [&](const std::string& w) { return SameIgnoringCase(w, trimmed); });
    if (same != words.end()) words.erase(same);
    words.insert(words.begin(), trimmed);
}

DicLookupOutcome LookUpEnglish(Transrv* engine, const std::string& word) {
    DicLookupOutcome out;
    if (word.empty()) {
        out.text = Sj("見出し語を入力して下さい");
        return out;
    }
    const int scan = static_cast<int>(std::min<size_t>(word.size(), kKanaScanBytes));
    if (CountHalfWidthKana(nullptr, word.c_str(), scan) > 0) {
        out.text = Sj("半角カナは見出し語に使用できません");
        return out;
    }
    // Set before the engine is asked, so a word that turns out unregistered is listed too;
    // LookUpJapanese lists only words it found.
    out.addedToList = true;
    if (!engine) return out;
    std::vector<uint8_t> buffer(kResultBytes, 0);
    int32_t length = static_cast<int32_t>(kResultBytes);
    const int32_t rc = detail::GuardedEngineCall(
        [&] { return engine->ReferDict(word.c_str(), &length, buffer.data(), 1); });
    // This test must come before the one for negative codes, or a missing word would be reported
    // as an engine failure.
    if (rc <= kNotRegisteredBelow) {
        out.text = Sj("この見出し語は辞書に登録されていません");
    } else if (rc < 0) {
        out.messageCode = rc;
    } else {
        // The text ends at its first NUL, or after length bytes if none comes sooner; a negative
        // length counts as 0.
        out.text.assign(reinterpret_cast<const char*>(buffer.data()),
                        strnlen(reinterpret_cast<const char*>(buffer.data()), static_cast<size_t>(std::max(length, 0))));
    }
    return out;
}

DicLookupOutcome LookUpJapanese(DictLookupResult& result, const std::string& word) {
    DicLookupOutcome out;
    const std::string trimmed = Trim(word);
    if (trimmed.empty()) {
        out.text = Sj("見出し語を入力して下さい");
        return out;
    }
    const int n = result.LookUp(trimmed.c_str(), kLookupAllDisplay);
    if (n < 0) {
        out.messageCode = n;
    } else if (n == 0) {
        out.text = Sj("この見出し語は辞書に登録されていません");
    } else {
        out.addedToList = true;
        out.text = result.DisplayText();
    }
    return out;
}

// Walks whole characters from the start, since a trail byte can't be told apart on its own. Two
// double-byte characters cut to 3 bytes give 2 bytes.
std::string CutSjis(const std::string& text, size_t bytes) {
    if (text.size() <= bytes) return text;
    size_t i = 0;
    while (i < bytes) {
        const auto c = static_cast<unsigned char>(text[i]);
        const size_t width = IsSjisLeadByte(c) ? 2 : 1;
        if (i + width > bytes) break;
        i += width;
    }
    return text.substr(0, i);
}

// Trimming first keeps leading blanks from using up the limit.
std::string HandedOverWord(const std::string& word) {
    return CutSjis(Trim(word), kLookupWordBytes);
}

std::string SelectionWord(const std::string& selected, bool firstLineOnly) {
    constexpr size_t kSelectionBytes = 100;
    std::string word = CutSjis(selected, kSelectionBytes);
    if (firstLineOnly) word = word.substr(0, word.find_first_of("\r\n"));
    return word;
}

// "app\nbook\nca" gives "app" and "book". Dropping the unfinished line also drops any word the
// byte limit cut in two.
std::vector<std::string> WordsFromViewText(const std::string& text) {
    constexpr size_t kViewTextBytes = 1024;
    const std::string kept = text.substr(0, std::min(text.size(), kViewTextBytes));
    std::vector<std::string> words;
    size_t start = 0;
    for (size_t end; (end = kept.find('\n', start)) != std::string::npos; start = end + 1)
        words.push_back(kept.substr(start, end - start));
    return words;
}

std::string WordsToViewText(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& w : words) text += w + '\n';
    return text;
}

// Swapping on the tab already shown would bring up the other tab's texts, hence the early return.
void DicLookupTabs::Switch(int to, std::string& word, std::string& result) {
    if (to == tab) return;
    std::swap(word, otherWord);
    std::swap(result, otherResult);
    tab = to;
}

}  // namespace tq
