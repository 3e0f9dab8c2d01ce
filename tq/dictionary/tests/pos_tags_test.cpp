/*
 * Pins the result codes and tables behind part-of-speech tags, conjugation letters, pattern checks
 * and English inflection. Each test passes literal input and compares the returned code with what
 * arrives in the output arguments, since several calls report the two separately. The Japanese
 * words go through Sjis and the labels through Utf8, because the library side does not use the
 * literals' encoding. The inflection tests mostly go through Inflect, which gives each call fresh
 * cursors; the irregular verb at the end keeps its cursors across three calls.
 */
#include "tq/dictionary/pos_tags.h"

#include <gtest/gtest.h>

#include "tq/dictionary/english_inflection.h"
#include "tq/dictionary/tests/entry_test_support.h"

namespace tq {
namespace {
using namespace testing_support;

TEST(PosTagsTest, TagsGiveTheirEntryTypes) {
    struct Case {
        const char* tag;
        int result;
        int type;
    } cases[] = {{"n", 0, 0},   {"vt", 0, 11},  {"vi", 0, 10},  {"adv", 0, 6},      {"unit", 0, 31},
                 {"adj", -10000, -1}, {"N", -10000, -1}, {"", -10000, -1}};
    // The output starts at -1 for each row, so the rows that fail also prove that a refused tag
    // delivers no valid type. "N" is refused where "n" passes: tags are case-sensitive.
    for (const auto& c : cases) {
        int type = -1;
        EXPECT_EQ(EntryTypeByPosTag(c.tag, &type), c.result) << c.tag;
        EXPECT_EQ(type, c.type) << c.tag;
    }
    // A null tag is answered like an unknown one, and a null output is accepted on that path.
    EXPECT_EQ(EntryTypeByPosTag(nullptr, nullptr), -10000);
    EXPECT_EQ(PosTagCount(), 11);
    EXPECT_EQ(Utf8(PosTagAt(6).label), "【疑問詞・関係詞】");
}

TEST(PosTagsTest, ConjugationClassAndFormLetters) {
    int number = -1;
    EXPECT_EQ(ConjugationClassFromLetter("k", &number), 0);
    EXPECT_EQ(number, 2);
    EXPECT_EQ(ConjugationClassFromLetter("3", &number), 0);
    EXPECT_EQ(number, 28);
    // An unknown character and an empty string share one code, so a caller cannot tell them apart
    // by it.
    EXPECT_EQ(ConjugationClassFromLetter("!", &number), -10001);
    EXPECT_EQ(ConjugationClassFromLetter("", &number), -10001);
    char letter = 0;
    EXPECT_EQ(ConjugationLetterFromClass(17, &letter), 0);
    EXPECT_EQ(letter, 'A');
    EXPECT_EQ(ConjugationLetterFromClass(30, &letter), -10001);
    EXPECT_EQ(CheckConjugationLetter('j'), 0);
    EXPECT_EQ(CheckConjugationLetter(' '), 0);
    // Being a digit does not decide it: '3' names class 28 above, while '2' is refused here.
    EXPECT_EQ(CheckConjugationLetter('2'), -10001);
    EXPECT_EQ(ConjugationFormLetter(0), 'Z');
    EXPECT_EQ(ConjugationFormLetter(15), 'N');
    // Index 15 still has a letter; one past it gives the character 0, not a negative code.
    EXPECT_EQ(ConjugationFormLetter(16), 0);
    int index = -1;
    EXPECT_EQ(ConjugationFormIndex('T', &index), 0);
    EXPECT_EQ(index, 8);
    // Not found is -1 here, where the class functions above give -10001.
    EXPECT_EQ(ConjugationFormIndex('Q', &index), -1);
}

TEST(PosTagsTest, PatternPairsAndLettersPerTag) {
    EXPECT_EQ(CheckPatternPair("vt", 'O', 'N'), 0);
    EXPECT_EQ(CheckPatternPair("vi", 'O', 'N'), -10003);
    EXPECT_EQ(CheckPatternPair("conj", '/', 'V'), 0);
    // The tag is judged before the pair, so an unknown tag gives -10000 and not the -10003 of a
    // refused pair.
    EXPECT_EQ(CheckPatternPair("xx", 'S', 'N'), -10000);
    EXPECT_EQ(CheckPatternLetters("v", "NPG"), 0);
    EXPECT_EQ(CheckPatternLetters("vi", "P"), -10006);
    EXPECT_EQ(CheckPatternLetters("aux", "QZ"), 0);   // no letter set: every letter
    EXPECT_EQ(CheckPatternLetters("prep", "N"), -10006);  // an empty set: none
    // With no letter to refuse, an empty list passes even for a tag that allows none.
    EXPECT_EQ(CheckPatternLetters("prep", ""), 0);
    EXPECT_EQ(CheckPatternLetters("conj", "%#$"), 0);
    // Here 1 means yes and 0 no, the reverse of the checks above, where 0 means accepted.
    EXPECT_EQ(CheckVacgmPair('S', 'V'), 1);
    EXPECT_EQ(CheckVacgmPair('T', 'V'), 0);
    EXPECT_EQ(CheckVacgmPair('S', 'N'), 0);
}

// The type matters as much as the ending: 静か gives 'U' as an adjective and a blank as a verb. 参る
// and 来る both end in る yet give 'R' and 'D', so the last kana alone does not settle the class.
TEST(PosTagsTest, GuessesTheConjugationClassFromTheEnding) {
    struct Case {
        const char* word;
        int type;
        char letter;
    } cases[] = {
        {"食べる", kTypeVerb, 'I'}, {"話す", kTypeTransitive, 'S'}, {"美しい", kTypeAdjective, 'A'},
        {"できる", kTypeVerb, 'I'}, {"参る", kTypeVerb, 'R'},        {"来る", kTypeVerb, 'D'},
        {"静か", kTypeAdjective, 'U'}, {"静か", kTypeVerb, ' '},      {"食べる", kTypeNoun, ' '},
        {"x", kTypeVerb, ' '},
    };
    for (const auto& c : cases) {
        int number = -1;
        // The call returns 0 even when it finds no class; "x" then ends up with the blank letter.
        EXPECT_EQ(GuessConjugationClass(Sjis(c.word).c_str(), c.type, &number), 0) << c.word;
        char letter = 0;
        // The result is not checked here: had the class no letter, the 0 set above would fail the
        // comparison below.
        ConjugationLetterFromClass(number, &letter);
        EXPECT_EQ(letter, c.letter) << c.word << " " << c.type;
    }
}

TEST(EnglishInflectionTest, InflectionStringsPerTag) {
    // The number of codes depends on the tag: a verb needs four, a noun takes two and a
    // conjunction one.
    EXPECT_EQ(CheckInflectionString("v", "012", ""), -10007);
    EXPECT_EQ(CheckInflectionString("v", "0120", ""), 0);
    EXPECT_EQ(CheckInflectionString("n", "01", ""), 0);
    EXPECT_EQ(CheckInflectionString("conj", "01", ""), -10007);
    EXPECT_EQ(CheckInflectionString("conj", "0", ""), 0);
    EXPECT_EQ(CheckInflectionString("adj", "", ""), -10000);
    // Each '9' claims one irregular item. "0099" uses up both, while "0009" leaves one over and
    // gets its own code.
    EXPECT_EQ(CheckInflectionString("v", "0099", "went,gone"), 0);
    EXPECT_EQ(CheckInflectionString("v", "0009", "went,gone"), -10012);
    EXPECT_EQ(CheckInflectionString("v", "0000", "went"), -10007);
    EXPECT_EQ(CountIrregularItems("a\\,b,c"), 2);
    std::string item;
    const char* cursor = "a\\,b,c";
    // The escaped comma loses its backslash and stays in the item; the cursor moves past the
    // separating comma, ready for the next read.
    ReadIrregularItem(item, cursor);
    EXPECT_EQ(item, "a,b");
    EXPECT_STREQ(cursor, "c");
}

// InflectEnglish rewrites the word and moves both cursors, so it works on locals here and calls
// cannot affect each other. There are no irregular items for a '9' to take.
std::string Inflect(const char* word, int type, int form, const char* codes = "", int* result = nullptr) {
    std::string w = word;
    const char* c = codes;
    const char* irregular = "";
    const int r = InflectEnglish(w, type, form, c, irregular);
    if (result) *result = r;
    return w;
}

// The form number is read per type: 1 is the plural of a noun, the past of a verb and the
// comparative of an adjective. Doubling needs more than a final consonant after a vowel, as
// "referred" and "visited" show.
TEST(EnglishInflectionTest, RegularForms) {
    struct Case {
        const char* word;
        int type;
        int form;
        const char* expected;
    } cases[] = {
        {"man", kTypeNoun, 1, "men"},       {"knife", kTypeNoun, 1, "knives"}, {"leaf", kTypeNoun, 1, "leaves"},
        {"day", kTypeNoun, 1, "days"},      {"city", kTypeNoun, 1, "cities"},  {"datum", kTypeNoun, 1, "data"},
        {"axis", kTypeNoun, 1, "axes"},     {"box", kTypeNoun, 1, "boxes"},    {"tomato", kTypeNoun, 1, "tomatoes"},
        {"A", kTypeNoun, 1, "A's"},         {"stop", kTypeVerb, 1, "stopped"}, {"panic", kTypeVerb, 1, "panicked"},
        {"cry", kTypeVerb, 2, "cried"},     {"refer", kTypeVerb, 1, "referred"}, {"visit", kTypeVerb, 1, "visited"},
        {"play", kTypeVerb, 1, "played"},   {"love", kTypeVerb, 1, "loved"},   {"die", kTypeVerb, 4, "dying"},
        {"see", kTypeVerb, 4, "seeing"},    {"make", kTypeVerb, 4, "making"},  {"stop", kTypeVerb, 4, "stopping"},
        {"be", kTypeVerb, 4, "being"},      {"type", kTypeVerb, 4, "typing"},  {"rhyme", kTypeVerb, 4, "rhyming"},
        {"go", kTypeVerb, 3, "goes"},       {"fly", kTypeVerb, 3, "flies"},    {"watch", kTypeVerb, 3, "watches"},
        {"big", kTypeAdjective, 1, "bigger"}, {"big", kTypeAdjective, 2, "biggest"},
        {"happy", kTypeAdjective, 1, "happier"}, {"nice", kTypeAdjective, 2, "nicest"},
        {"beautiful", kTypeAdjective, 1, "beautiful"}, {"fast", kTypeAdverb, 1, "faster"},
    };
    for (const auto& c : cases) EXPECT_EQ(Inflect(c.word, c.type, c.form, "*"), c.expected) << c.word;
}

TEST(EnglishInflectionTest, CodeCharactersAndResults) {
    int result = 0;
    EXPECT_EQ(Inflect("bus", kTypeNoun, 1, "4", &result), "busses");
    EXPECT_EQ(result, kFormPlural);
    EXPECT_EQ(Inflect("sheep", kTypeNoun, 1, "8", &result), "sheep");
    Inflect("rice", kTypeNoun, 1, "", &result);
    // An empty code string does not mean the regular rule, which '*' asks for; it has a result of
    // its own per type.
    EXPECT_EQ(result, 102);
    Inflect("rice", kTypeNoun, 1, "s", &result);
    EXPECT_EQ(result, 100);
    // Code '5' is refused for a plural and a third person but accepted for the past of "picnic"
    // below, so a code is valid per type and form.
    Inflect("x", kTypeNoun, 1, "5", &result);
    EXPECT_EQ(result, -10007);
    Inflect("x", kTypeVerb, 3, "5", &result);
    EXPECT_EQ(result, -10007);
    Inflect("x", kTypeVerb, 1, "d", &result);
    EXPECT_EQ(result, 121);
    EXPECT_EQ(Inflect("picnic", kTypeVerb, 1, "5", &result), "picnicked");
    EXPECT_EQ(result, kFormPast);
    Inflect("fast", kTypeAdverb, 2, "*", &result);
    // Adverbs build their forms like adjectives but report them three higher.
    EXPECT_EQ(result, kFormSuperlative + 3);
    Inflect("fast", kTypeAdjective, 1, "", &result);
    EXPECT_EQ(result, 103);
    EXPECT_EQ(Inflect("good", kTypeAdjective, 1, "x", &result), "gooder");  // unknown: the regular rule
    Inflect("and", kTypeConjunction, 1, "", &result);
    EXPECT_EQ(result, 127);
    Inflect("m", kTypeUnit, 1, "p", &result);
    EXPECT_EQ(result, 132);
    Inflect("x", 99, 1, "", &result);
    EXPECT_EQ(result, -10000);

    // One code per form; '*' stays for the remaining forms; '9' takes irregular items.
    std::string word = "go";
    // Codes and items are used up from the left: the first '9' takes "went" and leaves "9*", the
    // second takes "gone" and leaves "*". The calls must therefore run in form order.
    const char* codes = "99*";
    const char* irregular = "went,gone";
    EXPECT_EQ(InflectEnglish(word, kTypeVerb, 1, codes, irregular), kFormPast);
    EXPECT_EQ(word, "went");
    word = "go";
    EXPECT_EQ(InflectEnglish(word, kTypeVerb, 2, codes, irregular), kFormPastParticiple);
    EXPECT_EQ(word, "gone");
    word = "go";
    EXPECT_EQ(InflectEnglish(word, kTypeVerb, 3, codes, irregular), kFormThirdPerson);
    EXPECT_EQ(word, "goes");
    EXPECT_STREQ(codes, "*");
}

}  // namespace
}  // namespace tq
