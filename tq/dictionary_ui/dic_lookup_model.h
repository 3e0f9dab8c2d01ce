// What the look-up window does apart from its widgets: the list of words looked up,
// and a look-up in either direction giving the text the result field shows.
#pragma once

#include <string>
#include <vector>

namespace tq {

class Transrv;
class DictLookupResult;

// Puts the word on top of the list; an equal entry (ignoring case) goes, so that
// "app" never removes "apple". Blanks and tabs at both ends are dropped first.
void AddLookupWord(std::vector<std::string>& words, const std::string& word);

struct DicLookupOutcome {
    std::string text;          // Shift-JIS, for the result field
    int32_t messageCode = 0;   // a negative engine code shown in a box, else 0
    bool addedToList = false;  // the word went on top of the list
};

// English to Japanese: the engine's reference text of the word.
DicLookupOutcome LookUpEnglish(Transrv* engine, const std::string& word);
// Japanese to English: the all-dictionaries look-up of the word, formatted.
DicLookupOutcome LookUpJapanese(DictLookupResult& result, const std::string& word);

// The word field holds at most this many bytes.
inline constexpr size_t kLookupWordBytes = 200;
// The first bytes of a Shift-JIS text, never ending inside a double-byte character.
std::string CutSjis(const std::string& text, size_t bytes);
// A word handed over by the view: blanks and tabs at both ends dropped, then cut to
// the word field's length.
std::string HandedOverWord(const std::string& word);
// The word taken from a selection of the result text: at most 100 bytes; for a look-up
// only its first line.
std::string SelectionWord(const std::string& selected, bool firstLineOnly);
// The view keeps the list as one text, each word followed by a line feed; the dialog
// reads at most its first 1,024 bytes and only complete lines.
std::vector<std::string> WordsFromViewText(const std::string& text);
std::string WordsToViewText(const std::vector<std::string>& words);

// What the look-up window keeps of the tab that is not shown, so that switching tabs
// and back restores its word and its result.
struct DicLookupTabs {
    int tab = 0;                 // 0 English to Japanese, 1 Japanese to English
    std::string otherWord;       // the word of the other tab
    std::string otherResult;     // the result text of the other tab
    // Switches to `to`; the shown word and result go to the other tab, whose own come back.
    void Switch(int to, std::string& word, std::string& result);
};

// The copy item of the result field's menu is enabled only while text is selected.
inline bool CopyEnabled(long from, long to) { return to > from; }

}  // namespace tq
