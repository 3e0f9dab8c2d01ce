/*
 * Checks how conjugation endings, part-of-speech names and code letters convert in both
 * directions, and which subclass codes a dictionary line yields. Expected words are written in
 * UTF-8, pass through Sjis() on their way into the tested calls and come back through Utf8() for
 * comparison. The first three tests call free functions and need no dictionary. The generator
 * tests parse a line first, reset the generator's shared state and then call it repeatedly until
 * it returns 0.
 */
#include "tq/dictionary/subclass_codes.h"

#include <gtest/gtest.h>

#include <vector>

#include "tq/dictionary/code_adapters.h"
#include "tq/dictionary/pos_tags.h"
#include "tq/dictionary/registration_merge.h"
#include "tq/dictionary/tests/user_dictionary_fixture.h"

namespace tq {
namespace {
using namespace testing_support;

// Each word loses the ending of its class and gets it back. 書く with 'K' becomes 書 and then 書く
// again, while a word that lacks the ending or is shorter than it passes through unchanged.
TEST(CodeAdaptersTest, ClassEndingsAreStrippedAndAppended) {
    struct Case {
        const char* word;
        char letter;
        const char* stripped;
    } cases[] = {
        {"書く", 'K', "書"}, {"くる", 'E', ""}, {"勉強する", 'X', "勉強"}, {"静かな", 'V', "静か"},
        {"静か", 'U', "静か"}, {"犬", ' ', "犬"}, {"る", 'I', ""}, {"く", 'E', "く"},  // shorter than its ending
        {"abく", 'K', "ab"}, {"ab", 'K', "ab"},
    };
    for (const auto& c : cases) {
        int cls = 0;
        // The class lookup takes a string, so the single letter needs its own terminator.
        const char letter[2] = {c.letter, 0};
        ASSERT_EQ(ConjugationClassFromLetter(letter, &cls), 0);
        std::string out;
        ASSERT_EQ(ConjugationEndingStrip(Sjis(c.word).c_str(), cls, out), 0);
        EXPECT_EQ(Utf8(out), c.stripped) << c.word;
        // Where nothing was stripped there is no round trip to check: "ab" with 'K' stays "ab",
        // but appending would turn it into "abく".
        if (std::string(c.stripped) == c.word) continue;
        std::string back;
        ASSERT_EQ(ConjugationEndingAppend(out.c_str(), cls, back), 0);
        EXPECT_EQ(Utf8(back), c.word);
    }
    // A class number outside the table is refused: 30 when stripping gives -10001, and -1 when
    // appending gives -10002.
    std::string out;
    EXPECT_EQ(ConjugationEndingStrip("x", 30, out), -10001);
    EXPECT_EQ(ConjugationEndingAppend("x", -1, out), -10002);
}

TEST(CodeAdaptersTest, JapaneseFormsAndNamesOfEnglishPartsOfSpeech) {
    std::string out = "untouched";
    int cls = -1;
    ASSERT_EQ(JapaneseFormOfEnglishPos(Sjis("静か").c_str(), 3, out, cls), 0);
    EXPECT_EQ(Utf8(out), "静かな");
    EXPECT_EQ(cls, 19);
    ASSERT_EQ(JapaneseFormOfEnglishPos(Sjis("勉強").c_str(), 9, out, cls), 0);
    EXPECT_EQ(Utf8(out), "勉強する");
    EXPECT_EQ(cls, 14);
    // The earlier calls overwrote the marker, so it is set again. Part 28 succeeds with class 0
    // and must leave the output string alone.
    out = "untouched";
    ASSERT_EQ(JapaneseFormOfEnglishPos("x", 28, out, cls), 0);
    EXPECT_EQ(out, "untouched");
    EXPECT_EQ(cls, 0);
    ASSERT_EQ(JapaneseFormOfEnglishPos("quickly", 6, out, cls), 0);
    EXPECT_EQ(cls, 0);
    EXPECT_EQ(JapaneseFormOfEnglishPos("x", 2, out, cls), -10000);
    std::string tag;
    EXPECT_EQ(EnglishPosNameByNumber(11, tag), 0);
    EXPECT_EQ(tag, "vt");
    EXPECT_EQ(EnglishPosNameByNumber(12, tag), -10000);
    EXPECT_EQ(EnglishPosNameByLetter('D', tag), 0);
    EXPECT_EQ(tag, "adv");
    EXPECT_EQ(EnglishPosNameByLetter('Q', tag), -10000);
}

// Letters are spread over three values. In "Vo", V gives 0x8, and the lower-case o gives 0x20000
// together with position 15; "D%$" leaves flags at zero and lands wholly in the second value.
TEST(CodeLettersTest, LettersParseToFlagsAndFormatBack) {
    struct Case {
        const char* letters;
        uint32_t flags;
        int position;
        uint32_t second;
    } cases[] = {
        {"NP", 0x80040000u, 0, 0},
        {"Nc", 0x80020000u, 1, 0},
        {"NPGBCRUXLMSTZIWOHFAEVJ", 0xBFCCF3F8u, 0, 0},
        {"D%$", 0, 0, 0x10028},
        {"Vo", 0x20008u, 15, 0},
    };
    for (const auto& c : cases) {
        uint32_t flags = 0, second = 0;
        int position = 0;
        // A null result means that the whole text was understood; otherwise the result points at
        // the first letter refused, as the "NKq" case below shows.
        EXPECT_EQ(CodeLetterParse(c.letters, flags, position, second), nullptr) << c.letters;
        EXPECT_EQ(flags, c.flags) << c.letters;
        EXPECT_EQ(position, c.position) << c.letters;
        EXPECT_EQ(second, c.second) << c.letters;
        std::string text;
        CodeLetterFormat(flags, position, second, text);
        EXPECT_EQ(text, c.letters);
        // Through the two stored values and back.
        uint32_t first = 0;
        uint8_t stored = 0;
        // Position and second have no outputs of their own here, so what they carry has to survive
        // in one 32-bit and one 8-bit value for the text to come back the same.
        ASSERT_EQ(CodeLetterFlags(c.letters, first, stored), 0);
        CodeLetterText(first, stored, text);
        EXPECT_EQ(text, c.letters);
    }
    uint32_t flags = 0, second = 0;
    int position = 0;
    const char* text = "NKq";
    EXPECT_EQ(CodeLetterParse(text, flags, position, second), text + 1);
    // A repeated position letter is refused, so the result points at the second c.
    text = "cc";
    EXPECT_EQ(CodeLetterParse(text, flags, position, second), text + 1);
    uint32_t first = 0;
    uint8_t stored = 0;
    EXPECT_EQ(CodeLetterFlags("N?", first, stored), -10006);
}

class SubclassGeneratorTest : public UserDictionaryTest {
  protected:
    // Every code the generator yields for a line (parsed, so that its slot groups count).
    std::vector<std::string> Codes(const char* utf8Line) {
        // Kept in a named variable because the cursor points into its buffer.
        const std::string line = Sjis(utf8Line);
        const char* cursor = line.c_str();
        UserDicLineFields f;
        EXPECT_EQ(ParseUserDicLineChecked(cursor, f), 0) << utf8Line;
        // The generator remembers its place between calls. Without this reset a line could carry
        // on the sequence of the line before it.
        SubclassGeneratorStateOf() = SubclassGeneratorState();
        std::vector<std::string> codes;
        std::string code;
        // The bound ends the loop even if the generator never returns 0.
        for (int i = 0; i < 10; ++i) {
            const int r = SubclassGenerator(f.headword.c_str(), f.posName.c_str(), f.inflection.c_str(),
                                            f.irregularForms.c_str(), f.flags.c_str(), code);
            EXPECT_GE(r, 0);
            // Zero ends the sequence; a negative result has already failed the check above and
            // stops here too.
            if (r <= 0) break;
            codes.push_back(code);
        }
        return codes;
    }
};

TEST_F(SubclassGeneratorTest, CodesByPartOfSpeechInflectionAndSlots) {
    using V = std::vector<std::string>;
    EXPECT_EQ(Codes("dog (n,0) :犬"), V{"Xnous"});
    EXPECT_EQ(Codes("water (n) :水"), V{"Xnouc"});
    // The four conjunctions here have the same part of speech and no inflection, irregular forms
    // or flags, so the headword alone decides their codes. One headword can yield several:
    // "whatever" gives three.
    EXPECT_EQ(Codes("if (conj) :もし"), V{"+cif "});
    EXPECT_EQ(Codes("than (conj) :より"), V{"+co8 "});
    // The extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ(Codes("whatever (conj) :何でも"), (V{"Xco5 ", "Xco6 ", "+co7 "}));
    EXPECT_EQ(Codes("and (conj) :そして"), V{"Xcco"});
    EXPECT_EQ(Codes("run (v,0000) :走る"), (V{"Xii1", "Xit1"}));
    EXPECT_EQ(Codes("hit (v,8888) :打つ:P: [CN]"), V{"Xit8"});
    EXPECT_EQ(Codes("quickly (adv) :速く"), V{"Xav1"});
    EXPECT_EQ(Codes("meter (unit,0) :メートル"), V{"Xunts"});
}

TEST_F(SubclassGeneratorTest, AnAdjectiveEndingInAdrAlsoYieldsAdt) {
    EXPECT_EQ(Codes("able (a) :できる:: [CV]"), (std::vector<std::string>{"Xadr", "Xadt "}));
}

}  // namespace
}  // namespace tq
