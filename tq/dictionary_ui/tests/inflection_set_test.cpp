/*
 * Tests how the inflected forms of an English word are fetched, shown in the dialog's edits and
 * turned into dictionary codes and back. FetchForms reads the word and position from the model and
 * fills the edits; BuildInflectionCodes compares the edits with the rules' forms and stores only
 * what differs; ParseDictEntryCodes does the reverse. The set, the tests and the dialog share one
 * model and one array of edits, so a test may change an edit between two calls. Direction 0 keeps
 * the codes in the headword's brackets, direction 1 in an "IT=" list.
 */
#include "tq/dictionary_ui/inflection_set.h"

#include <gtest/gtest.h>

#include <string>

#include "tq/dictionary/entry_syntax.h"
#include "tq/dictionary_ui/dic_reg_commands.h"

namespace tq {
namespace {

// An inflection set over a dialog model, with the irregular forms built from WordNet
// into the build tree.
class InflectionSetTest : public ::testing::Test {
  protected:
    // The dialog holds pointers to the fixture's model and edits, so what a test changes there is
    // seen by the set at once. Entry quoting is installed first, since forms with blanks or commas
    // depend on it.
    void SetUp() override {
        InstallEntryQuoting();
        dialog_.model = &model_;
        dialog_.edits = &edits_;
        dialog_.programFolder = std::string(TQ_INSTALL_ROOT) + "/";
    }
    // Fetches the forms of an English word at a part-of-speech position.
    CInflectionSet& Fetch(int kind, int position, const std::string& word) {
        model_.direction = 0;
        model_.headword = word;
        model_.currentPos = position;
        // The model is filled before the set is made and fetches. The set stays in the fixture, so
        // that Codes and CheckForms work on the word fetched last.
        set_ = std::make_unique<CInflectionSet>(dialog_, kind);
        EXPECT_EQ(set_->FetchForms(), 1);
        return *set_;
    }
    // Each edit is followed by a bar, so empty ones remain visible: four edits with only two
    // filled read "better|best|||".
    std::string Shown() const {
        std::string s;
        for (const InflectionEdit& e : edits_) s += e.text + "|";
        return s;
    }
    std::string Codes() {
        // Starts with a marker so that an empty result proves that the string was written.
        std::string out = "unset";
        EXPECT_EQ(set_->BuildInflectionCodes(out), 1);
        return out;
    }

    DicRegModel model_;
    InflectionEdits edits_;
    InflectionDialog dialog_;
    std::unique_ptr<CInflectionSet> set_;
};

// Kinds 3 and 4 share the letter A; kinds outside 1 to 4 give X.
TEST_F(InflectionSetTest, KindGivesLetter) {
    const struct {
        int kind;
        const char* letter;
    } cases[] = {{1, "N"}, {2, "V"}, {3, "A"}, {4, "A"}, {0, "X"}, {7, "X"}};
    for (const auto& c : cases) EXPECT_STREQ(CInflectionSet(dialog_, c.kind).letter(), c.letter) << c.kind;
}

TEST_F(InflectionSetTest, IrregularPluralIsShownAndStoredOnlyAsTyped) {
    Fetch(1, 1, "goose");
    EXPECT_EQ(edits_[0].text, "geese");
    // The irregular plural differs from the rules' plural: stored as a given form.
    EXPECT_EQ(Codes(), ",9,geese");
    // An empty edit stores no code, and "gooses", which the rules would form themselves, stores
    // only ",*".
    edits_[0].text = "";
    EXPECT_EQ(Codes(), "");
    edits_[0].text = "gooses";
    EXPECT_EQ(Codes(), ",*");
}

// A name (a capital, then small letters) gets no plural unless the user types one;
// words in capitals alone and other nouns keep theirs.
TEST_F(InflectionSetTest, ProperNamesGetNoPlural) {
    const struct {
        const char* word;
        const char* plural;
        const char* codes;
    } cases[] = {
        {"Mary", "", ""},     {"Paris", "", ""},      {"New York", "", ""},
        {"CD", "CDs", ",*"}, {"city", "cities", ",*"}, {"iPhone", "iPhones", ",*"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        Fetch(1, 1, c.word);
        EXPECT_EQ(edits_[0].text, c.plural);
        EXPECT_EQ(Codes(), c.codes);
    }
    // The rules give a name no plural, so even the regular "Mondays" counts as a given form and is
    // stored in full.
    Fetch(1, 1, "Monday");
    edits_[0].text = "Mondays";
    EXPECT_EQ(Codes(), ",9,Mondays");
    // A line stored with the rules' plural reads back without it.
    std::string line = "Mary(n,*):" + std::string("\x83\x81\x83\x41\x83\x8A\x81\x5B");  // メアリー
    ASSERT_EQ(set_->ParseDictEntryCodes(line), 1);
    EXPECT_EQ(Shown(), "||||");
    EXPECT_EQ(Codes(), "");
}

// The edits hold past, participle, third person and -ing form in this order. The code has one
// digit for each, 9 for a given form and 0 for a regular one: "went" and "gone" are irregular,
// "goes" and "going" are not, hence 9900 followed by the two words. With a particle only the verb
// is inflected.
TEST_F(InflectionSetTest, IrregularVerbAndVerbWithParticle) {
    Fetch(2, 2, "go");
    EXPECT_EQ(Shown(), "went|gone|goes|going|");
    EXPECT_EQ(Codes(), ",9900,went,gone");
    Fetch(2, 2, "give up");
    EXPECT_EQ(Shown(), "gave up|given up|gives up|giving up|");
    Fetch(2, 2, "look up");
    EXPECT_EQ(Shown(), "looked up|looked up|looks up|looking up|");
    // Regular forms of the verb and its particle left unchanged need no forms.
    EXPECT_EQ(Codes(), ",*");
}

TEST_F(InflectionSetTest, AdjectiveFallsBackToAdverbForms) {
    Fetch(3, 4, "far");
    EXPECT_EQ(edits_[0].text, "farther");
    Fetch(3, 3, "good");
    EXPECT_EQ(Shown(), "better|best|||");
    Fetch(3, 3, "tall");
    EXPECT_EQ(Shown(), "taller|tallest|||");
    EXPECT_EQ(Codes(), ",*");
    // Forms equal to the word itself mean no comparison, so nothing is stored.
    edits_[0].text = "tall";
    edits_[1].text = "tall";
    EXPECT_EQ(Codes(), "");
}

TEST_F(InflectionSetTest, WordOverThirtyTwoBytesIsNotLookedUp) {
    // "goose" and more: no irregular plural.
    Fetch(1, 1, "goose" + std::string(28, 'k'));
    EXPECT_EQ(edits_[0].text, "goose" + std::string(28, 'k') + "s");
}

// Entry codes read back into the edits (direction 0).
TEST_F(InflectionSetTest, ParsesEnglishSideCodes) {
    // In "0090" only the third form is given, and its escaped comma belongs to the word, so
    // "g\,oes" reads as "g,oes". Two digits are too few for the four verb forms and fail, as does
    // a part of speech that does not fit the kind. An adjective with "09" takes "taller" from the
    // rules and "tallest" from the text.
    const struct {
        int kind, position;
        const char* word;
        const char* text;
        int answer;
        const char* shown;
    } cases[] = {
        {2, 2, "go", "go(v,0000):行く", 1, "goed|goed|goes|going|"},
        {2, 2, "go", "go(v,*):行く", 1, "goed|goed|goes|going|"},
        {2, 2, "go", "go(v,9900,went,gone):行く", 1, "went|gone|goes|going|"},
        {2, 2, "go", "go(v,0090,g\\,oes):行く", 1, "goed|goed|g,oes|going|"},
        {2, 2, "go", "go(vt):行く", 0, ""},
        {2, 2, "go", "go(v,99):行く", 0, ""},
        {1, 1, "goose", "goose(n):ガチョウ", 1, "||||"},
        {1, 1, "goose", "goose(n,9,geese):ガチョウ", 1, "geese||||"},
        {1, 1, "goose", "goose(n,s):ガチョウ", 0, ""},
        {3, 3, "tall", "tall(a):高い", 1, "||||"},
        {3, 3, "tall", "tall(a,09,tallest):高い", 1, "taller|tallest|||"},
        {0, 5, "and", "and(conj):そして", 1, ""},
        {0, 5, "and", "and(n):そして", 0, ""},
    };
    for (const auto& c : cases) {
        model_.direction = 0;
        model_.headword = c.word;
        model_.currentPos = c.position;
        // Emptied here and again after the fetch, so that what Shown returns can only come from
        // the parse.
        edits_ = {};
        CInflectionSet set(dialog_, c.kind);
        // The regular forms by the rules alone: parsing is checked against them.
        if (c.kind) {
            ASSERT_EQ(set.FetchForms(), 1);
            edits_ = {};
        }
        std::string text = c.text;
        EXPECT_EQ(set.ParseDictEntryCodes(text), c.answer) << c.text;
        if (c.answer && c.kind) EXPECT_EQ(Shown(), c.shown) << c.text;
    }
}

// Direction 1: the forms of the translation travel as an "IT=" list.
TEST_F(InflectionSetTest, TranslationFormsParseAndBuild) {
    model_.direction = 1;
    model_.translation = "tall";
    CInflectionSet set(dialog_, 3);
    // A comma before the closing slash is allowed, and either kind of quote protects blanks and
    // commas. A list without its slash or a quote left open fails. After success the text keeps
    // only what follows the list, here "X".
    const struct {
        const char* text;
        int answer;
        const char* shown;
        const char* rest;
    } cases[] = {
        {"IT=taller,tallest,/X", 1, "taller|tallest|||", "X"},
        {"IT=\"more tall\",'most, tall'/", 1, "more tall|most, tall|||", ""},
        {"IT=taller", 0, "", ""},
        {"IT=\"taller,tallest/", 0, "", ""},
        {"no codes", 1, "", "no codes"},
    };
    for (const auto& c : cases) {
        edits_ = {};
        std::string text = c.text;
        EXPECT_EQ(set.ParseDictEntryCodes(text), c.answer) << c.text;
        // The edits and the remaining text are compared only for successful cases with a list; for
        // "no codes" just the answer is checked.
        if (c.answer && std::string(c.text).find("IT=") != std::string::npos) {
            EXPECT_EQ(Shown(), c.shown) << c.text;
            EXPECT_EQ(text, c.rest) << c.text;
        }
    }
    std::string out = "unset";
    edits_ = {};
    edits_[0].text = "more tall";
    edits_[1].text = "";
    ASSERT_EQ(set.BuildInflectionCodes(out), 1);
    // The blank makes quotes necessary, and the empty second form leaves no comma behind. With
    // both forms empty there is no "IT=" at all.
    EXPECT_EQ(out, "IT=\"more tall\"/");
    edits_[0].text = "";
    ASSERT_EQ(set.BuildInflectionCodes(out), 1);
    EXPECT_EQ(out, "");
}

// A verb shows the fourth edit and a noun the first but not the second. The shown flags stay in
// the shared edits, so each call also has to hide what the one before it had shown.
TEST_F(InflectionSetTest, LabelsFollowDirectionAndPosition) {
    model_.direction = 1;
    model_.currentPos = 2;
    CInflectionSet set(dialog_, 2);
    set.ShowLabels();
    EXPECT_TRUE(edits_[3].shown);
    model_.currentPos = 1;
    CInflectionSet(dialog_, 1).ShowLabels();
    EXPECT_TRUE(edits_[0].shown);
    EXPECT_FALSE(edits_[1].shown);
    model_.currentPos = 5;
    CInflectionSet(dialog_, 0).ShowLabels();
    for (const InflectionEdit& e : edits_) EXPECT_FALSE(e.shown);
}

// The edit goes back to the rules' plural "gooses", not to the fetched "geese". The -1 reports the
// replacement; the second check finds nothing to change and answers 1.
TEST_F(InflectionSetTest, JapaneseTextInAnEditIsPutBack) {
    Fetch(1, 1, "goose");
    edits_[0].text = "\x83\x4b";  // a katakana letter in Shift-JIS
    EXPECT_EQ(set_->CheckForms(), -1);
    EXPECT_EQ(edits_[0].text, "gooses");
    EXPECT_EQ(set_->CheckForms(), 1);
}

}  // namespace
}  // namespace tq
