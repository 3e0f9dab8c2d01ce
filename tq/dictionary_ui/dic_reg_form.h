// What the registration dialog's simple form makes of its controls, and which of its
// controls are enabled: the entry line of an English headword, or the pattern and
// translation lines of a Japanese one, from the headword, the translation and the part
// of speech chosen; the enable rules of the refresh that runs ten times a second.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tq/dictionary_ui/dic_reg_commands.h"

namespace tq {

class RegInflectionCodes;

// Names of the part-of-speech list of a direction (Shift-JIS), as the drop-down shows them.
std::vector<std::string> RegPosNames(int direction);

// Fills content (direction 0) or pattern line, translation line, part of speech and
// conjugation class (direction 1) from the headword, the translation and currentPos,
// with the codes of the inflected forms in the edits (the regular forms without
// `inflections`). False with nothing changed when the translation is blank.
bool BuildSimpleEntry(DicRegModel& model, RegInflectionCodes* inflections = nullptr);

// The conjugation class the ending of a Japanese headword gives for a part of speech,
// 0 when it gives none.
int16_t GuessConjugationCode(const char* headword, int16_t posCode);

// The headword line of a Japanese entry from its codes ("*走る/V/R5/"): the headword in
// entry syntax, the part of speech and the class; without a class 無活用 ("OO/"), except
// for a verb, whose line then names none.
std::string JapaneseHeadwordLine(const std::string& headword, int16_t posCode, int16_t subCode);

// What a Japanese headword line written by hand names: the part of speech (`position`
// 1-6 in list order, 0 when the line names none) and its class, the first class code
// of a verb or adjective after the part of speech; any other class is 無活用.
struct JapaneseLineCodes {
    int position = 0;
    int16_t posCode = 0;
    int16_t subCode = 0;
};
JapaneseLineCodes ReadJapaneseLineCodes(const std::string& headwordLine);

// The part of speech an English headword's line names (1-7: noun, verb, adjective,
// adverb, conjunction, preposition, unit), 0 when none: the code before the line's first
// unescaped colon, the longer codes ("(adv", "(unit") before the shorter.
int EnglishPosOfLine(const std::string& line);

struct DicRegEnables {
    bool lookUp = false;       // 1064
    bool content = false;      // 1075
    bool posList = false;      // 1080
    bool deleteWord = false;   // 1135
    bool registerWord = false; // 1
    bool deleteTranslation = false;   // 1000
    bool replaceTranslation = false;  // 152
};
DicRegEnables ComputeEnables(const DicRegModel& model);

// Limits of the edits in bytes: translation 100 (direction 0) or 240 (direction 1),
// inflected forms 4 more.
size_t TranslationLimit(int direction);
size_t InflectionLimit(int direction);

// Headword and translation cut at the limits of their edits, with a message; false when
// anything had to be cut. Never half a character.
bool CheckTextLengths(DicRegModel& model);
// The same in two steps, for a dialog whose edits must hold the cut texts before a
// message box takes the focus from them: the cuts (which texts were cut), then their
// messages.
struct CutTexts {
    bool headword = false;
    bool translation = false;
    explicit operator bool() const { return headword || translation; }
};
CutTexts CutTextLengths(DicRegModel& model);
void ShowCutMessages(CutTexts cut);
// The same for inflection edit `index` (0-3).
bool CheckInflectionLength(DicRegModel& model, int index);

// Direction 0: codes the dialog's forms never write (conjunction, preposition and unit
// entries, negative and passive marks, slot groups, labels), unescaped anywhere in the
// line. A registered line holding them is not registered again from a hand edit.
bool HasFixedEntryCodes(const std::string& content);

// True while the caret (a character index) stands in the headword part of the content
// edit, where typing would change the headword: direction 0 up to the first unescaped
// "("; never in direction 1, whose content holds no headword.
bool CaretInHeadwordPart(int direction, const std::string& content, long caret);

// The translation's conjugation suffix goes once the translation is no longer the one
// the registered line gave, or no line is selected.
void ForgetStaleMarker(DicRegModel& model);

// The headword cut at the limit of the headword edit (100 bytes, never half a
// character); true when it had to be cut.
bool CutHeadword(std::string& headword);

// True when a headword can be registered in the direction: 100 bytes English to
// Japanese, 50 characters Japanese to English.
bool HeadwordFits(int direction, const std::string& headword);

// The rows the list shows: those of the headword looked up, none while the headword
// typed is another one (until it is looked up).
std::vector<std::string> ShownListRows(const DicRegModel& model);

}  // namespace tq
