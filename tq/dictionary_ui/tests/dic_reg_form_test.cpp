// The simple form's entry lines and the enable rules of the registration dialog.
#include "tq/dictionary_ui/dic_reg_form.h"

#include <gtest/gtest.h>

#include "platform/testing/recording_message_ui.h"
#include "tq/core/builtin_messages.h"
#include "tq/dictionary/attribute_vocabulary.h"
#include "tq/dictionary/tests/entry_test_support.h"
#include "tq/dictionary_ui/dic_reg_pages.h"

namespace tq {
namespace {

using testing_support::Sjis;
using testing_support::Utf8;

TEST(DicRegFormTest, SimpleEntriesByDirectionAndPartOfSpeech) {
    struct Case {
        int direction;
        int pos;
        const char* headword;
        const char* translation;
        const char* content;  // direction 0; direction 1: pattern and translation line
    };
    // Direction 0 gives one line with headword, attributes and translation; direction 1 gives a
    // pattern line and a translation line. The colon in a:b is escaped because a bare one ends the
    // attribute part, and a translation of two words needs quotes for its blank.
    const Case rows[] = {
        {0, 1, "apple", "りんご", "apple(n,*):りんご"},
        {0, 2, "table", "棚上げする", "table(v,*):棚上げする"},
        {0, 3, "a:b", "形", "a\\:b(a,*):形"},
        {0, 4, "fast", "速く", "fast(adv,*):速く"},
        {1, 1, "机", "desk", "+|= desk/N"},
        {1, 2, "食べる", "eat", "+ 1/が 2/を|= 1 eat/V 2"},
        {1, 3, "速い", "fast", "+ 1/が|= 1 be fast/A"},
        {1, 4, "速く", "two words", "+|= \"two words\"/D"},
    };
    for (const Case& c : rows) {
        SCOPED_TRACE(c.headword);
        DicRegModel model;
        model.direction = c.direction;
        model.currentPos = c.pos;
        model.lookedUp = Sjis(c.headword);
        model.translation = Sjis(c.translation);
        ASSERT_TRUE(BuildSimpleEntry(model));
        // The bar only joins the two lines for the comparison and is part of neither.
        EXPECT_EQ(c.direction ? Utf8(model.patternLine) + "|" + Utf8(model.translationLine)
                              : Utf8(model.content),
                  c.content);
    }
    DicRegModel verb;
    verb.direction = 1;
    verb.currentPos = 2;
    verb.lookedUp = Sjis("食べる");
    verb.translation = "eat";
    ASSERT_TRUE(BuildSimpleEntry(verb));
    // Nothing set the codes beforehand: BuildSimpleEntry works out the verb's class from the
    // headword.
    EXPECT_EQ(verb.posCode, attr::kV);
    EXPECT_EQ(verb.subCode, attr::kUL);
    // A full-width and a normal blank together still count as no translation, so no entry is
    // built.
    verb.translation = Sjis("　 ");
    EXPECT_FALSE(BuildSimpleEntry(verb));
    // Words that do not conjugate are 無活用, as their blocks are registered.
    DicRegModel noun;
    noun.direction = 1;
    noun.lookedUp = Sjis("机");
    noun.translation = "desk";
    ASSERT_TRUE(BuildSimpleEntry(noun));
    EXPECT_EQ(noun.subCode, attr::kOO);
    EXPECT_EQ(RegPosNames(0).size(), 4u);
    EXPECT_EQ(Utf8(RegPosNames(1)[2]), "形容(動)詞");
}

TEST(DicRegFormTest, EnableRulesOfTheRefresh) {
    DicRegModel m;
    // With an empty headword there is nothing to look up.
    EXPECT_FALSE(ComputeEnables(m).lookUp);
    m.headword = "word";
    DicRegEnables e = ComputeEnables(m);
    EXPECT_TRUE(e.lookUp);
    EXPECT_FALSE(e.registerWord);
    EXPECT_FALSE(e.content);
    // Once the looked-up word equals the typed one, looking it up again is off and the content and
    // the parts of speech open. Registering still waits for a translation.
    m.lookedUp = "word";
    e = ComputeEnables(m);
    EXPECT_FALSE(e.lookUp);
    EXPECT_TRUE(e.content);
    EXPECT_TRUE(e.posList);
    EXPECT_FALSE(e.registerWord);
    EXPECT_FALSE(e.deleteWord);
    m.translation = "x";
    // The translation and the enabled list together allow registering and deleting the word, but
    // deleting a single translation also needs a selected row.
    m.listEnabled = true;
    e = ComputeEnables(m);
    EXPECT_TRUE(e.registerWord);
    EXPECT_TRUE(e.deleteWord);
    EXPECT_FALSE(e.deleteTranslation);
    m.selIndex = 1;
    e = ComputeEnables(m);
    EXPECT_TRUE(e.deleteTranslation);
    EXPECT_TRUE(e.replaceTranslation);
    // Edit mode allows registering without a translation in its field and closes the list of parts
    // of speech.
    m.translation.clear();
    m.editMode = true;
    e = ComputeEnables(m);
    EXPECT_TRUE(e.registerWord);
    EXPECT_FALSE(e.posList);
}

TEST(DicRegFormTest, HeadwordsAreCutAtTheLimitNotAboveIt) {
    std::string word(100, 'a');
    // False means that nothing was cut, so exactly 100 bytes pass.
    EXPECT_FALSE(CutHeadword(word));
    word += 'b';
    EXPECT_TRUE(CutHeadword(word));
    EXPECT_EQ(word.size(), 100u);
    // 99 + 2 makes 101 bytes and the limit falls inside the last character, so it is dropped whole
    // and 99 bytes remain.
    word = std::string(99, 'a') + Sjis("あ");
    EXPECT_TRUE(CutHeadword(word));
    EXPECT_EQ(word.size(), 99u);
}

// The list belongs to the headword looked up: another word typed in shows none of it
// until it is looked up, and the word typed back shows it again.
TEST(DicRegFormTest, TheListShowsOnlyTheEntriesOfTheHeadwordInTheField) {
    struct Case {
        const char* headword;
        const char* lookedUp;
        bool shown;
    };
    // The words must be equal: appl does not show the rows of apple. An empty field hides them
    // too, unless the word looked up is also empty.
    const Case cases[] = {{"apple", "apple", true}, {"pear", "apple", false}, {"", "apple", false},
                          {"appl", "apple", false}, {"", "", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.headword);
        DicRegModel m;
        m.headword = c.headword;
        m.lookedUp = c.lookedUp;
        m.listRows = {"apple (n):x"};
        EXPECT_EQ(ShownListRows(m), c.shown ? m.listRows : std::vector<std::string>{});
    }
}

TEST(DicRegFormTest, HeadwordLimitsByDirection) {
    // Fifty double-byte characters make 100 bytes, the same size as the longest headword of
    // direction 0.
    std::string fifty;
    for (int i = 0; i < 50; ++i) fifty += Sjis("語");
    struct Case {
        int direction;
        std::string headword;
        bool fits;
    };
    // Direction 0 limits the bytes to 100, so 50 letters and two kanji, 54 bytes, fit. Direction 1
    // limits the characters to 50 whatever their width: 50 kanji in 100 bytes fit, while 51
    // letters in 51 bytes do not.
    const Case cases[] = {{0, std::string(100, 'a'), true},
                          {0, std::string(101, 'a'), false},
                          {0, std::string(50, 'a') + Sjis("語語"), true},
                          {1, fifty, true},
                          {1, fifty + "a", false},
                          {1, std::string(50, 'a'), true},
                          {1, std::string(51, 'a'), false}};
    for (const Case& c : cases) EXPECT_EQ(HeadwordFits(c.direction, c.headword), c.fits) << c.headword.size();
}

// The edits keep the bytes their fields allow (never half a character) and say so: the
// headword 100, the translation 100 or 240 by direction, the forms 4 more.
TEST(DicRegFormTest, TextsAreCutAtTheLimitsOfTheirEditsWithAMessage) {
    struct Case {
        int direction;
        std::string headword;
        std::string translation;
        size_t headwordKept, translationKept;
        std::vector<const char*> messages;  // UTF-8
    };
    const std::string kanji = Sjis("語");
    // In the third row both fields hold 99 + 2 = 101 bytes. Both lose the whole kanji, and a
    // message comes for each field, so the same text is expected twice.
    const Case cases[] = {
        {0, std::string(100, 'a'), std::string(100, 'x'), 100, 100, {}},
        {0, std::string(101, 'a'), std::string(100, 'x'), 100, 100,
         {"全角50文字(半角100文字)を超える文字は切り捨てられます。"}},
        {0, std::string(99, 'a') + kanji, std::string(99, 'x') + kanji, 99, 99,
         {"全角50文字(半角100文字)を超える文字は切り捨てられます。",
          "全角50文字(半角100文字)を超える文字は切り捨てられます。"}},
        {1, "a", std::string(240, 'x'), 1, 240, {}},
        {1, "a", std::string(241, 'x'), 1, 240, {"半角240文字(全角120文字)を超える文字は切り捨てられます。"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.headword.size());
        // Records the message boxes while it is in scope, so that their number and texts can be
        // checked below.
        tq_testing::ScopedRecordingMessageUi messages;
        // The variant is shared by the whole program and does not follow from model.direction, so
        // it is chosen for each case and set back to 0 at the end of the test.
        SelectBuiltinMessageVariant(c.direction);
        DicRegModel model;
        model.direction = c.direction;
        model.headword = c.headword;
        model.translation = c.translation;
        // True stands for texts that fit, so the answer must be false exactly when a message is
        // expected.
        EXPECT_EQ(CheckTextLengths(model), c.messages.empty());
        EXPECT_EQ(model.headword.size(), c.headwordKept);
        EXPECT_EQ(model.translation.size(), c.translationKept);
        ASSERT_EQ(messages->boxes.size(), c.messages.size());
        for (size_t i = 0; i < c.messages.size(); ++i)
            EXPECT_EQ(Utf8(messages->boxes[i].text), c.messages[i]);
    }
    const struct {
        int direction;
        size_t typed, kept;
        const char* message;
    } forms[] = {{0, 104, 104, nullptr},
                 {0, 105, 104, "全角52文字(半角104文字)を超える文字は切り捨てられます。"},
                 {1, 244, 244, nullptr},
                 {1, 245, 244, "半角244文字(全角122文字)を超える文字は切り捨てられます。"}};
    // The rows sit on both sides of the limits: 104 and 244 bytes pass without a message, and one
    // byte more is cut back to them with one.
    for (const auto& f : forms) {
        tq_testing::ScopedRecordingMessageUi messages;
        SelectBuiltinMessageVariant(f.direction);
        DicRegModel model;
        model.direction = f.direction;
        model.inflections[3].text = std::string(f.typed, 'x');
        EXPECT_EQ(CheckInflectionLength(model, 3), f.message == nullptr) << f.typed;
        EXPECT_EQ(model.inflections[3].text.size(), f.kept);
        ASSERT_EQ(messages->boxes.size(), f.message ? 1u : 0u);
        if (f.message) EXPECT_EQ(Utf8(messages->boxes[0].text), f.message);
    }
    SelectBuiltinMessageVariant(0);
}

TEST(DicRegFormTest, LinesWithCodesTheFormsNeverWriteAreRecognised) {
    // The forms offer nouns, verbs, adjectives and adverbs, so conj, prep and unit count as codes
    // they never write. So do codes behind the translation, such as :N or ::[ON]{を}, and a label
    // in brackets before it. Escaped brackets, an escaped colon in the headword and the ending (K)
    // do not count.
    const struct {
        const char* line;
        bool fixed;
    } cases[] = {
        {"tabled(v,*):棚上げした", false},
        {"go(v,9900,went,gone):行く (K)", false},
        {"a\\:b(n):形", false},
        {"and(conj):そして", true},
        {"in(prep):の中に::[ON]{の}", true},
        {"meter(unit):メートル", true},
        {"good(a):良い:N", true},
        {"eat(v):食べる:P:", true},
        {"run(v):走る::[ON]{を}", true},
        {"apple(n):[label]りんご", true},
        {"apple(n):り\\[ん\\]ご", false},
    };
    for (const auto& c : cases) EXPECT_EQ(HasFixedEntryCodes(Sjis(c.line)), c.fixed) << c.line;
}

// The caret stands in the headword part up to the first unescaped "(" (direction 0);
// direction 1's content holds the pattern and translation lines, no headword.
TEST(DicRegFormTest, TheCaretIsInTheHeadwordPartBeforeItsParenthesis) {
    // In "run(v,*)" the parenthesis is at 3, so a caret at 3 is still inside the headword part and
    // one at 4 is not. With an escaped parenthesis at 2 the one at 4 decides. Carets count
    // characters: in "走る(v)" the limit is 2, although two kanji and kana fill 4 bytes. Content
    // without a parenthesis has no headword part.
    const struct {
        int direction;
        const char* content;
        long caret;
        bool inHeadword;
    } cases[] = {
        {0, "run(v,*):走る", 0, true},  {0, "run(v,*):走る", 3, true},  {0, "run(v,*):走る", 4, false},
        {0, "run(v,*):走る", 11, false}, {0, "a\\(b(n):形", 4, true},   {0, "a\\(b(n):形", 5, false},
        {0, "走る(v):run", 2, true},     {0, "走る(v):run", 3, false},   {0, "", 0, false},
        {0, "no parenthesis", 3, false}, {1, "+1/が\n=1 eat/V/", 0, false}, {1, "+ 1(n)/が\n= 1 eat/V", 2, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CaretInHeadwordPart(c.direction, Sjis(c.content), c.caret), c.inHeadword)
            << c.content << " at " << c.caret;
}

// A registered translation's conjugation suffix stays while the translation the line
// gave is the one in the field and its line is selected.
TEST(DicRegFormTest, TheTranslationMarkerGoesWithItsTranslation) {
    // The later rows differ from the first in one value, so the text and the selection are tested
    // separately. Both -1 and 0 count as no selected line.
    const struct {
        const char* translation;
        int selIndex;
        bool kept;
    } cases[] = {{"走る", 1, true}, {"走った", 1, false}, {"走る", -1, false}, {"走る", 0, false}};
    for (const auto& c : cases) {
        DicRegModel model;
        model.shownTranslation = Sjis("走る");
        model.translationMarker = " (R)";
        model.translation = Sjis(c.translation);
        model.selIndex = c.selIndex;
        ForgetStaleMarker(model);
        EXPECT_EQ(model.translationMarker, c.kept ? " (R)" : "") << c.translation << " " << c.selIndex;
    }
}

// The simple form writes the forms the user typed into the inflection edits: unchanged
// ones as the regular forms, changed ones as flags with the forms, an emptied plural
// as none.
TEST(DicRegFormTest, SimpleEntriesCarryTheFormsTypedIntoTheEdits) {
    struct Case {
        int pos;
        const char* headword;
        std::vector<std::pair<size_t, const char*>> typed;
        const char* content;
    };
    // The flags have a digit for each form, 9 for one written out and 0 for one left regular: zarp
    // alone gives 9000, zarp and zurp give 9900. Typing the third form of go gives 9990, because
    // its irregular went and gone must be written too. In 09 only the second form of tall follows.
    // An adverb has no forms to write, so faster is ignored, and a colon inside a form is escaped.
    const Case cases[] = {
        {2, "zorp", {}, "zorp(v,*):訳"},
        {2, "zorp", {{0, "zarp"}}, "zorp(v,9000,zarp):訳"},
        {2, "zorp", {{0, "zarp"}, {1, "zurp"}}, "zorp(v,9900,zarp,zurp):訳"},
        {2, "go", {{2, "goez"}}, "go(v,9990,went,gone,goez):訳"},
        {1, "apple", {}, "apple(n,*):訳"},
        {1, "apple", {{0, ""}}, "apple(n):訳"},
        {1, "apple", {{0, "apple:s"}}, "apple(n,9,apple\\:s):訳"},
        {3, "tall", {{1, "tallst"}}, "tall(a,09,tallst):訳"},
        {4, "fast", {{0, "faster"}}, "fast(adv,*):訳"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        DicRegModel model;
        model.headword = model.lookedUp = c.headword;
        model.translation = Sjis("訳");
        model.currentPos = c.pos;
        DicRegPages pages(model);
        pages.SetInflectionSources(std::string(TQ_INSTALL_ROOT) + "/", nullptr);
        pages.SetUp();
        // Shows the page of the current part of speech first; the typed forms then go on top of
        // the forms it works with.
        pages.ShowPosPage();
        for (const auto& [index, text] : c.typed) {
            model.inflections[index].text = text;
            // The flag marks the text as typed by the user, as an edit in the dialog would.
            model.inflections[index].modified = true;
        }
        // Takes the forms for the same part of speech as currentPos, so that they can be compared
        // with what the edits now hold.
        ASSERT_TRUE(BuildSimpleEntry(model, &pages.InflectionsOf(c.pos)));
        EXPECT_EQ(Utf8(model.content), c.content);
    }
}

// The headword line of a Japanese entry from its codes, in entry syntax; the part of
// speech an English line names.
TEST(DicRegFormTest, HeadwordLinesFromCodesAndThePartOfSpeechOfALine) {
    struct Line {
        const char* headword;
        int16_t posCode;
        int16_t subCode;
        const char* line;
    };
    // A verb without a class leaves the class out, while a noun without one gets OO. The digit in
    // 犬2 brings the quotes.
    for (const Line& c : {Line{"走る", attr::kV, attr::kR5, "*走る/V/R5/"}, Line{"走る", attr::kV, 0, "*走る/V/"},
                          Line{"犬", attr::kN, 0, "*犬/N/OO/"}, Line{"静か", attr::kA, attr::kD1, "*静か/A/D1/"},
                          Line{"が", attr::kJSKAK, attr::kOO, "*が/JSKAK/OO/"},
                          Line{"犬2", attr::kN, attr::kOO, "*\"犬2\"/N/OO/"}}) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(Utf8(JapaneseHeadwordLine(Sjis(c.headword), c.posCode, c.subCode)), c.line);
    }
    struct Pos {
        const char* line;
        int position;
    };
    // The name in the first unescaped parenthesis decides. In "odd\(n\)(a)" the escaped pair
    // belongs to the headword and the a gives 3. In "odd:(n)" a bare colon comes before the
    // parenthesis, so no part of speech is found and the answer is 0. Positions 5 to 7 are those
    // the simple form does not offer.
    for (const Pos& c : {Pos{"run(n,*):走る", 1}, Pos{"run(v,9900,ran,run):走る", 2}, Pos{"fast(a,*):速い", 3},
                         Pos{"fast(adv,*):速く", 4}, Pos{"if(conj):もし", 5}, Pos{"of(prep):の", 6},
                         Pos{"cm(unit):センチ", 7}, Pos{"odd\\(n\\)(a):変な", 3}, Pos{"odd:(n)", 0}}) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(EnglishPosOfLine(Sjis(c.line)), c.position);
    }
}

// The content is checked before a register or replace: half-width katakana in an English
// headword's line, a Japanese headword's source line that does not make an entry, hand-written
// lines too long for the dictionary. A Japanese line gives the pattern and translation
// lines; written by hand, also the part of speech and class of its headword line.
TEST(DicRegFormTest, TheContentIsCheckedBeforeItIsRegistered) {
    struct Case {
        int direction;
        bool editMode;
        const char* content;  // "LONG": a translation part too long
        int answer;
        const char* message;  // UTF-8, null for none
        const char* pattern = "";
        const char* translation = "";
        int16_t posCode = 0;  // read from the headword line in edit mode
        int16_t subCode = 0;
    };
    // Makes 2 + 70 * 4 + 3 = 285 bytes. The hand-written row with this translation is refused as
    // too long, while the row outside edit mode accepts it.
    std::string longTranslation = "=1";
    for (int i = 0; i < 70; ++i) longTranslation += " run";
    longTranslation += "/V/";
    // An answer of 0 comes with a message and stops the registration, but a message alone does
    // not: the plural row warns and still answers 1. The three malformed lines lack the plus sign,
    // the equals sign and the class of the verb. Rows outside edit mode expect both codes to stay
    // 0, because the headword line is read for them only in edit mode.
    const Case cases[] = {
        {0, false, "run(v,*):走る", 1, nullptr},
        {0, true, "run(v,*):ﾊｼﾙ", 0, "“辞書ソース”内に半角カナが使われています\n半角カナは使用できません。"},
        {1, false, "*走る/V/R5/ +1/が =1 run/V/", 1, nullptr, "+ 1/が", "=1 run/V/"},
        {1, false, "*走る/V/R5/ 1/が =1 run/V/", 0, "登録内容の記述が正しくありません。"},
        {1, false, "*走る/V/R5/ +1/が run", 0, "登録内容の記述が正しくありません。"},
        {1, false, "*走る/V/ +1/が =1 run/V/", 0, "登録内容の記述が正しくありません。"},
        {1, false, "*走り/N/ + =runs/N/PL/", 1, "可算情報が複数扱いの場合、複数形はソースに反映されません。", "+",
         "=runs/N/PL/"},
        {1, true, "*走る/V/R5/ +1/が LONG", 0, "登録する文字列が長すぎます。"},
        {1, false, "*走る/V/R5/ +1/が LONG", 1, nullptr, "+ 1/が", "LONG"},
        // Written by hand: the headword line names what is registered.
        {1, true, "*走る/V/K5/ +1/が =1 run/V/", 1, nullptr, "+ 1/が", "=1 run/V/", attr::kV, attr::kK5},
        {1, true, "*静か/A/D1/ +1/が =1 be quiet/A/", 1, nullptr, "+ 1/が", "=1 be quiet/A/", attr::kA, attr::kD1},
        {1, true, "*ゆっくり/D/ + =slowly/D/", 1, nullptr, "+", "=slowly/D/", attr::kD, attr::kOO},
        {1, true, "*犬/N/OO/ + =dog/N/", 1, nullptr, "+", "=dog/N/", attr::kN, attr::kOO},
        {1, true, "*\"犬2\"/N/OO/ + =dog/N/", 1, nullptr, "+", "=dog/N/", attr::kN, attr::kOO},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        tq_testing::ScopedRecordingMessageUi messages;
        DicRegModel model;
        model.direction = c.direction;
        model.editMode = c.editMode;
        std::string content = Sjis(c.content);
        // Put in after the conversion to Shift_JIS, which makes no difference to this text since
        // it is plain ASCII.
        if (const size_t at = content.find("LONG"); at != std::string::npos) content.replace(at, 4, longTranslation);
        model.content = content;
        DicRegCommands commands(model, nullptr, nullptr);
        EXPECT_EQ(commands.ValidateContent(), c.answer);
        ASSERT_EQ(messages->boxes.size(), c.message ? 1u : 0u);
        if (c.message) EXPECT_EQ(Utf8(messages->boxes[0].text), c.message);
        // Pattern and translation lines exist only in direction 1, and a refused line leaves
        // nothing worth comparing.
        if (c.direction == 0 || c.answer == 0) continue;
        EXPECT_EQ(Utf8(model.patternLine), c.pattern);
        EXPECT_EQ(Utf8(model.translationLine), std::string(c.translation) == "LONG" ? longTranslation : c.translation);
        EXPECT_EQ(model.posCode, c.posCode);
        EXPECT_EQ(model.subCode, c.subCode);
    }
    // Leaves the shared message variant at direction 0 for the tests that follow.
    SelectBuiltinMessageVariant(0);
}

// A form typed in Japanese is put back before anything is registered.
TEST(DicRegFormTest, AFormInJapaneseIsPutBackAndNothingRegistered) {
    tq_testing::ScopedRecordingMessageUi messages;
    DicRegModel model;
    // The word in the field and the one looked up are the same, so the entry belongs to the
    // headword being registered.
    model.headword = model.lookedUp = model.current = "zorp";
    model.translation = Sjis("訳");
    model.currentPos = 2;
    DicRegPages pages(model);
    pages.SetInflectionSources(std::string(TQ_INSTALL_ROOT) + "/", nullptr);
    pages.SetUp();
    pages.ShowPosPage();
    // Built once with the untouched forms, which shows that the entry itself is in order before
    // one form is spoiled.
    ASSERT_TRUE(BuildSimpleEntry(model, &pages.InflectionsOf(2)));
    model.inflections[0].text = Sjis("ゾルプした");
    model.inflections[0].modified = true;
    DicRegCommands commands(model, nullptr, nullptr);
    // The commands reach the forms through the pages, which they need in order to check the typed
    // text and put the regular form back.
    commands.SetInflections(&pages);
    EXPECT_EQ(commands.RegisterTranslation(1), -1);
    // The regular form of the made-up verb returns to the edit in place of the Japanese text.
    EXPECT_EQ(model.inflections[0].text, "zorped");
    ASSERT_EQ(messages->boxes.size(), 1u);
    EXPECT_EQ(Utf8(messages->boxes[0].text), "変化形に不正な文字が使用されています。");
    // An unchanged list, together with the single message and the -1, shows that the command
    // stopped before registering.
    EXPECT_FALSE(model.listChanged);
}

}  // namespace
}  // namespace tq
