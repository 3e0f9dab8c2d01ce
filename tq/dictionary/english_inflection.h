// English inflected forms from an inflection code string: plurals, verb forms and
// comparisons, by the regular rules or by code characters (one per form, '9' taking the
// next item of a list of irregular forms).
#pragma once

#include <string>

namespace tq {

// Copies the next item of a comma-separated list ('\' takes the next character
// literally, double-byte characters stay whole) and moves the cursor past the comma.
void ReadIrregularItem(std::string& out, const char*& cursor);
// The number of items of an irregular list.
int CountIrregularItems(const char* list);

// Checks an inflection string for a tag: 0, -10000 (unknown tag), -10007 (a string not
// valid for the tag, or irregular forms without '9' codes) or -10012 (the number of '9'
// codes differs from the number of irregular forms).
int CheckInflectionString(const char* tag, const char* inflection, const char* irregular);

// Form numbers of InflectEnglish.
constexpr int kFormPlural = 1;
constexpr int kFormComparative = 4, kFormSuperlative = 5;
constexpr int kFormThirdPerson = 12, kFormPast = 15, kFormPastParticiple = 18, kFormPresentParticiple = 24;

// Inflects `word` in place for an entry type. `form` chooses among the forms of the
// type: 1 past, 2 past participle, 3 third person, 4 present participle for verbs; 1
// comparative, 2 superlative for adjectives and adverbs; nouns have the plural only.
// The code cursor moves over the code character it used ('*' and the end of the string
// stay, applying to all remaining forms); '9' takes the next irregular item. Returns
// the form number (adverbs 3 higher) or a marker result, or -10000 / -10007.
int InflectEnglish(std::string& word, int entryType, int form, const char*& codes, const char*& irregular);

}  // namespace tq
