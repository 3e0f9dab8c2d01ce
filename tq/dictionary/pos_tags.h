// The short codes of the simple registration and the user-dictionary lines: English
// part-of-speech tags and their entry types, the pattern pairs and letters allowed per
// tag, Japanese conjugation-class letters and conjugation-form letters, and the guess
// of a conjugation class from the ending of a Japanese translation. Failures are codes
// of the -10000 family.
#pragma once

#include <string>
#include <string_view>

namespace tq {

constexpr int kErrUnknownTag = -10000;
constexpr int kErrClassLetter = -10001;
constexpr int kErrFormLetter = -10002;
constexpr int kErrPatternPair = -10003;
constexpr int kErrLinkedWord = -10005;
constexpr int kErrPatternLetter = -10006;
constexpr int kErrInflection = -10007;
constexpr int kErrNoTranslation = -10008;
constexpr int kErrEmptyLine = -10009;
constexpr int kErrIrregularCount = -10012;
constexpr int kErrSlotText = -10013;
constexpr int kErrHeadword = -10014;

// Entry types of the tags.
constexpr int kTypeNoun = 0, kTypeAdjective = 3, kTypeAdverb = 6, kTypeVerb = 9, kTypeIntransitive = 10,
              kTypeTransitive = 11, kTypeConjunction = 27, kTypePreposition = 28, kTypeRelative = 29,
              kTypeAuxiliary = 30, kTypeUnit = 31;

struct PosTag {
    const char* tag;
    const char* label;  // Shift-JIS, e.g. "【名詞】"
    int type;
};
int PosTagCount();
const PosTag& PosTagAt(int row);

// " IKGSTNBMRWCDEXYZAOVULPQFHJ234": the position of a letter is its class number.
int ConjugationClassFromLetter(const char* text, int* number);
int ConjugationLetterFromClass(int number, char* letter);
// 0 for a letter of "IKGSTNBMRWCDEXYZAOVULPQFHJ " (after upper-casing), else -10001.
int CheckConjugationLetter(char letter);

int EntryTypeByPosTag(const char* tag, int* type);

// The 16 conjugation forms: their letters, and the row of a letter (-1 when none).
char ConjugationFormLetter(int index);
int ConjugationFormIndex(char letter, int* index);

// 1 when a class letter may take a second letter: the first not one of "-=T", the
// second one of "VACGM".
int CheckVacgmPair(char first, char second);
// 0, -10003 (pair not valid for the tag) or -10000 (unknown tag).
int CheckPatternPair(const char* tag, char first, char second);
// 0, -10006 (a letter not valid for the tag) or -10000.
int CheckPatternLetters(const char* tag, const char* letters);

// The class of a Japanese translation from its ending (entry types 3 and 9-11).
int GuessConjugationClass(const char* word, int entryType, int* number);

}  // namespace tq
