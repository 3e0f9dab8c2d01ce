// Small stateless services of the dictionary library: the conjugation ending of a
// Japanese headword by its conjugation class (stripped and appended), the Japanese
// headword form of an English part of speech, names of English parts of speech, and
// adapters over the code-letter parser and the system name list.
#pragma once

#include <cstdint>
#include <string>

namespace tq {

// The ending that strip and append use for a conjugation class (0-29); "" for classes
// without one and outside the range.
const char* ConjugationClassEnding(int classIndex);

// 0, or -10001 for a class index outside 0-29. `out` is the word without its class
// ending when the cut falls before a double-byte character, else the whole word (also
// for a word shorter than its ending).
int ConjugationEndingStrip(const char* word, int classIndex, std::string& out);
// 0, or -10002 for a class index outside 0-29.
int ConjugationEndingAppend(const char* stem, int classIndex, std::string& out);

// 0, or -10000 when the entry type has no row. conj, prep, rel and aux set classIndex
// to 0 and leave `out` alone; every other row writes word + suffix. adv and unit have
// no class letter and get class 0.
int JapaneseFormOfEnglishPos(const char* word, int entryType, std::string& out, int& classIndex);

int EnglishPosNameByNumber(int entryType, std::string& tag);
int EnglishPosNameByLetter(char letter, std::string& tag);

// The two values of a flags field: the flag word and the second set (with the D bit and
// the position of a lower-case letter packed as described in subclass_codes.h). 0, or
// -10006 when the text holds a character that is no code letter.
int CodeLetterFlags(const char* letters, uint32_t& flagWord, uint8_t& second);
// The letters of the two values.
void CodeLetterText(uint32_t flagWord, uint8_t second, std::string& out);

// 1 with the number of a name of the system name list, else 0.
int SysNameCode(const char* name, int32_t& code);
// 1 with the non-empty name of a number, else 0.
int SysNameText(int32_t code, std::string& name);

}  // namespace tq
