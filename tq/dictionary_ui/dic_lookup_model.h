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

}  // namespace tq
