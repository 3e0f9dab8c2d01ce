// What the stand-in picks for English words: what a dictionary user would. Letter case
// first ("ITS" is not "its"), common senses, the part of speech that the word's form and
// place show, the server's own table of function words, and numbers as written.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engines/server/edict_dictionary.h"
#include "engines/server/word_translator.h"
#include "platform/codepage.h"

namespace engines {
namespace {

struct Choice {
    const char* sentence;
    const char* word;      // its first occurrence in the sentence
    const char* expected;  // UTF-8; "" for a word the translation leaves out
};

// The translation of one word of a sentence, in UTF-8; "(absent)" when there is none.
std::string GlossOf(const WordTranslator& translator, const Choice& c) {
    Translation t;
    EXPECT_TRUE(translator.Translate(c.sentence, {}, t));
    const std::string sentence = c.sentence;
    const size_t at = sentence.find(c.word);
    for (const WordPiece& p : t.pieces)
        if (static_cast<size_t>(p.srcStart) == at && static_cast<size_t>(p.srcLen) == std::string(c.word).size())
            return platform::SjisToUtf8(p.translation);
    return "(absent)";
}

// A glossary of the shape of EDICT, with the traps of the real one: a tin can, an
// acronym, a noun "lies", a katakana loan and a vulgar sense beside the plain word.
const EdictDictionary& Glossary() {
    static const EdictDictionary dictionary = [] {
        std::string euc;
        EXPECT_TRUE(platform::TryConvert("UTF-8", "EUC-JP",
                                         "缶 [かん] /(n,ctr) can/tin/(P)/\n"
                                         "高度交通システム [こうどこうつうシステム] /(n) (comp) ITS/intelligent transportation systems/\n"
                                         "志 [こころざし] /(n) will/resolution/(P)/\n"
                                         "荒誕 [こうたん] /(n) lies/falsehood/\n"
                                         "嘘 [うそ] /(n) lie/untruth/(P)/\n"
                                         "横たわる [よこたわる] /(v5r,vi) to lie/to lie down/(P)/\n"
                                         "中国 [ちゅうごく] /(n) China/(P)/\n"
                                         "磁器 [じき] /(n) china/porcelain/(P)/\n"
                                         "五月 [ごがつ] /(n-adv) May/(P)/\n"
                                         "宜しい [よろしい] /(adj-i) (uk) good/may/can/(P)/\n"
                                         "本 [ほん] /(n) book/volume/(P)/\n"
                                         "予約 [よやく] /(n,vs) (1) reservation/(vs) (2) to book/(P)/\n"
                                         "見物 [けんぶつ] /(n,vs) sightseeing/see/\n"
                                         "見る [みる] /(v1,vt) to see/to look/to watch/(P)/\n"
                                         "行く [いく] /(v5k-s,vi) to go/(P)/\n"
                                         "テン /(n) ten/(P)/\n"
                                         "十一 [じゅういち] /(n) eleven/\n"
                                         "２０ /(num) twenty/20/\n"
                                         "喰う [くう] /(v5u,vt) (1) (male) to eat/(P)/\n"
                                         "食べる [たべる] /(v1,vt) to eat/to live on/(P)/\n"
                                         "猫 [ねこ] /(n) cat/(P)/\n"
                                         "犬 [いぬ] /(n) dog/(P)/\n"
                                         "オープン /(adj-na,n,vs) open/(P)/\n"
                                         "開く [ひらく] /(v5k,vi) to open/(P)/\n",
                                         euc));
        EdictDictionary d;
        d.LoadFromEucJp(euc);
        return d;
    }();
    return dictionary;
}

TEST(EnglishGloss, WordsAreChosenAsADictionaryUserWould) {
    const WordTranslator ej(Glossary(), true);
    const Choice choices[] = {
        // The server's own words, not the glossary's.
        {"Its market opens.", "Its", "その"},
        {"You can see it.", "can", "できる"},
        {"He will go.", "will", "だろう"},
        {"We may go.", "may", "かもしれない"},
        {"He has 20 dogs.", "has", "持っている"},
        {"He has eaten.", "has", ""},
        {"They sell the cats.", "the", ""},
        // Letter case: the acronym only in capitals, a capital names something.
        {"We use ITS.", "ITS", "高度交通システム"},
        {"He bought china in China.", "china", "磁器"},
        {"He bought china in China.", "China", "中国"},
        {"It opens in May.", "May", "五月"},
        // Forms and places: the base verb after a subject, a modal or with -s, -ed, -en;
        // a noun after a determiner or a verb.
        {"Its market opens.", "opens", "開く"},
        {"You can see it.", "see", "見る"},
        {"He lies.", "lies", "横たわる"},
        {"These are lies.", "lies", "嘘"},
        {"He books a table.", "books", "予約"},
        {"He reads books.", "books", "本"},
        {"He watched the cats.", "watched", "見る"},
        {"He watched the cats.", "cats", "猫"},
        {"He has eaten.", "eaten", "食べる"},
        {"He will go.", "go", "行く"},
        // Numbers as written, number words as Japanese numerals.
        {"He has 20 dogs.", "20", "20"},
        {"He saw ten cats.", "ten", "十"},
        {"He saw eleven cats.", "eleven", "十一"},
    };
    for (const Choice& c : choices) EXPECT_EQ(GlossOf(ej, c), c.expected) << c.sentence << " / " << c.word;
}

// The same choices in Debian's EDICT, which the servers read: thirty words and forms of
// the bundled sample and of the faults users met ("Its" was an acronym, "can" a tin,
// "will" a resolution, "lies" falsehoods; "his", "has" and "goes" stayed in English;
// numbers came out three ways).
TEST(EnglishGloss, TheInstalledGlossaryGivesWhatALearnerCanFollow) {
    const std::filesystem::path edict = "/usr/share/edict/edict";
    if (!std::filesystem::is_regular_file(edict)) GTEST_SKIP() << "no " << edict;
    static const EdictDictionary dictionary = [&] {
        EdictDictionary d;
        EXPECT_TRUE(d.Load(edict));
        return d;
    }();
    const WordTranslator ej(dictionary, true);
    const Choice choices[] = {
        {"Its market opens at seven o'clock.", "Its", "その"},
        {"Its market opens at seven o'clock.", "opens", "開く"},
        {"Its market opens at seven o'clock.", "seven", "七"},
        {"Its market opens at seven o'clock.", "o'clock", "時"},
        {"You can see the mountains.", "can", "できる"},
        {"You can see the mountains.", "see", "見る"},
        {"You can see the mountains.", "mountains", "山"},
        {"Tomorrow the river will be there.", "will", "だろう"},
        {"Tomorrow the river will be there.", "be", "いる"},
        {"Tomorrow the river will be there.", "there", "そこに"},
        {"He never lies.", "lies", "偽る"},
        {"He has watched it for forty years.", "has", ""},
        {"He has watched it for forty years.", "watched", "見る"},
        {"He has watched it for forty years.", "forty", "四十"},
        {"He has watched it for forty years.", "years", "年"},
        {"He says that it is his boat.", "says", "言う"},
        {"He says that it is his boat.", "that", "と"},
        {"He says that it is his boat.", "his", "彼の"},
        {"The sun goes down.", "goes", "行く"},
        {"Children walk to school.", "Children", "子供"},
        {"Children walk to school.", "walk", "歩く"},
        {"Children walk to school.", "school", "学校"},
        {"Visitors read books.", "books", "本"},
        {"He eats a simple dinner.", "eats", "食べる"},
        {"There are 20 eggs.", "20", "20"},
        {"There are 20 eggs.", "eggs", "卵"},
        {"It is high.", "high", "高い"},
        {"He bought china in China.", "China", "中国"},
        {"He bought china in China.", "china", "磁器"},
        {"He bought china in China.", "bought", "買う"},
    };
    for (const Choice& c : choices) EXPECT_EQ(GlossOf(ej, c), c.expected) << c.sentence << " / " << c.word;
}

}  // namespace
}  // namespace engines
