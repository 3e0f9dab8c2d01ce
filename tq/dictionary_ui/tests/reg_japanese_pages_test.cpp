// The pages of Japanese headwords: the pattern and translation lines of every page read
// into its controls and written again, the headword line, and the lines refused.
#include "tq/dictionary_ui/reg_japanese_pages.h"

#include <gtest/gtest.h>

#include "reg_page_host_fake.h"
#include "tq/dictionary/tests/entry_test_support.h"

namespace tq {
namespace {

using testing_support::Sjis;
using testing_support::Utf8;
using tq_testing_pages::FakeRegPageHost;

// Runs one page at a time against a fake host, which holds the headword, the translation and the
// two source lines that a page loads from and writes to.
class JapanesePagesTest : public testing::Test {
  protected:
    JapanesePagesTest() { host_.direction = 1; }
    // Makes the page for a position and destroys the one before it, so a reference from an earlier
    // call must not be used after the next call.
    CRegJapanesePage& Page(int position) {
        host_.currentPos = position;
        page_ = MakeJapanesePage(&host_, position);
        return *page_;
    }
    std::string Build() {
        std::string pattern, translation;
        EXPECT_EQ(page_->BuildSource(pattern, translation), 1);
        return Utf8(pattern) + "|" + Utf8(translation);
    }
    FakeRegPageHost host_;
    // Holds a page that was given a pointer to host_. Being declared after it, the page is
    // destroyed first.
    std::unique_ptr<CRegJapanesePage> page_;
};

TEST_F(JapanesePagesTest, EveryPageReadsItsLinesAndWritesThemAgain) {
    struct Case {
        int position;
        const char* pattern;
        const char* translation;
        const char* english;  // the translation edit after the load
    };
    // The numbers tie the two lines together: 2/を in the pattern is the slot that the 2 in the
    // translation stands for. A word after the code, as in "look/V/ at 2", joins the edit as "look
    // at" and must return to its place after the code. For page 3 the "be/V/" is left out of the
    // edit and put back on writing.
    const Case rows[] = {
        {1, " +", " =desk/N/UC/", "desk"},
        {1, " +", " =desk/N/C/", "desk"},
        {1, " +", " =desk/N/C/PL/", "desk"},
        {1, " +$/PROPER/THI/", " =Tanaka/N/UC/", "Tanaka"},
        {1, " +", " =car/N/DE=bus/NI=train/UC/", "car"},
        {1, " +", " =desk/N/UC/DEF/", "desk"},
        {2, " +1/が", " =1 run/V/", "run"},
        {2, " +1/が 2/を", " =1 eat/V/ 2", "eat"},
        {2, " +1/が 2/に 3/を", " =1 give/V/ 2 3", "give"},
        {2, " +1/が 2/を", " =1 look/V/ at 2", "look at"},
        {2, " +1/が 2/を", " =1 see/V/PAS/ 2", "see"},
        {3, " +1/が", " =1 be/V/ red/A/", "red"},
        {3, " +1/が 2/に", " =1 be/V/ kind/A/ 2", "kind"},
        {4, " +$/M_S/", " =quickly/D/", "quickly"},
        {4, " +$/M_V/REL_NEG/", " =hardly/D/sentend/", "hardly"},
        {5, " +1", " =of/P/ 1", "of"},
    };
    for (const Case& c : rows) {
        SCOPED_TRACE(std::string(c.pattern) + c.translation);
        CRegJapanesePage& page = Page(c.position);
        host_.japanese = Sjis("語");
        // Cleared so that the text found after the load can come only from the line, not from the
        // row before.
        host_.english.clear();
        host_.pattern = Sjis(c.pattern);
        host_.translationLine = Sjis(c.translation);
        ASSERT_EQ(page.LoadFromSource(), 1);
        EXPECT_EQ(host_.english, c.english);
        // Both lines must come back byte for byte, including spaces and the order of the codes.
        EXPECT_EQ(Build(), std::string(c.pattern) + "|" + c.translation);
    }
}

TEST_F(JapanesePagesTest, LinesAPageCannotShowAreRefused) {
    struct Case {
        int position;
        const char* pattern;
        const char* translation;
    };
    // Kept in a named string because the row stores only a pointer to its characters, which must
    // stay valid through the loop.
    const std::string tooLong = " =" + std::string(241, 'a') + "/N/UC/";
    // Most rows differ in one point from a line accepted above: a translation that starts with 2
    // instead of 1, text after the last slot number, a fourth slot, a missing "1 be/V/" or a
    // pattern with +2 instead of +1.
    const Case rows[] = {
        {1, " +", " =desk/N/SL/UC/"},
        {1, " +", " =/N/UC/"},
        {1, " +", " =desk(x)/N/UC/ ()"},
        {1, " +", tooLong.c_str()},
        {2, " +1/が", " =2 run/V/"},
        {2, " +1/が", " =1 run/V/ 2 x"},
        {2, " +1/が 2/を 3/に 4/と", " =1 run/V/ 2 3"},
        {2, " +1/で", " =1 run/V/"},
        {3, " +1/が", " =red/A/"},
        {5, " +2", " =of/P/ 1"},
        {5, " +1", " =1/P/ 1"},
    };
    for (const Case& c : rows) {
        SCOPED_TRACE(std::string(c.pattern) + c.translation);
        CRegJapanesePage& page = Page(c.position);
        host_.pattern = Sjis(c.pattern);
        host_.translationLine = Sjis(c.translation);
        EXPECT_EQ(page.LoadFromSource(), 0);
    }
}

TEST_F(JapanesePagesTest, ControlsMakeTheLinesAndTheHeadwordLine) {
    host_.japanese = Sjis("食べる");
    host_.english = "eat";
    host_.posCode = "/V/";
    host_.conjugation[2] = "UL/";
    CRegJapanesePage& verb = Page(2);
    EXPECT_EQ(Build(), " +1/が| =1 eat/V/");
    // Building the lines also fills the host's headword line: "*", the headword, the code "/V/"
    // and the conjugation "UL/" run together.
    EXPECT_EQ(Utf8(host_.headwordLine), "*食べる/V/UL/");
    // Choosing an item is followed by a SelChange sent by hand, which lets the page react to the
    // choice. Item 2 has three slots.
    verb.Select(CRegPosPage::kIdPatternCombo, 2);
    verb.OnNotify(CRegPosPage::kIdPatternCombo, PageNotify::SelChange);
    EXPECT_EQ(Build(), " +1/が 2/に 3/を| =1 eat/V/ 2 3");
    // Swapping two slot pages renumbers them in the pattern.
    verb.OnNotify(1170, PageNotify::Clicked);
    // The particles を and に change places while the numbers still run 1, 2, 3 from left to right,
    // so the translation line stays the same.
    EXPECT_EQ(Build(), " +1/が 2/を 3/に| =1 eat/V/ 2 3");

    // An adverb with the pattern " +" is shown with the target "述語".
    CRegJapanesePage& adverb = Page(4);
    host_.english = "soon";
    host_.pattern = " +";
    host_.translationLine = " =soon/D/";
    ASSERT_EQ(adverb.LoadFromSource(), 1);
    // Loading writes the completed pattern back to the host, so the stored " +" is changed even
    // before anything is built.
    EXPECT_EQ(host_.pattern, " +$/M_S/");
    EXPECT_TRUE(adverb.Checked(1173));

    // The countable noun writes the plural codes of its inflections; the others do not.
    struct Plural : RegInflectionCodes {
        // Accepts whatever codes it is given, and the building below returns a fixed plural, so a
        // "PL=desks/" in the result can come only from here.
        int ParseDictEntryCodes(std::string&) override { return 1; }
        int BuildInflectionCodes(std::string& out) override {
            out = "PL=desks/";
            return 1;
        }
    } plural;
    struct Host : FakeRegPageHost {
        // Must be set before a page asks for its inflections, because InflectionsOf dereferences
        // it without a check.
        RegInflectionCodes* forms = nullptr;
        RegInflectionCodes& InflectionsOf(int) override { return *forms; }
    } host;
    host.direction = 1;
    host.english = "desk";
    host.forms = &plural;
    auto noun = MakeJapanesePage(&host, 1);
    std::string pattern, translation;
    noun->BuildSource(pattern, translation);
    // With its initial checks the noun is written as UC, and the plural offered by the inflections
    // is left out.
    EXPECT_EQ(translation, " =desk/N/UC/");
    // Both boxes are set explicitly, one on and one off; the code then changes to C and the plural
    // goes in front of it.
    noun->SetCheck(1160, true);
    noun->SetCheck(1161, false);
    noun->BuildSource(pattern, translation);
    EXPECT_EQ(translation, " =desk/N/PL=desks/C/");
}

}  // namespace
}  // namespace tq
