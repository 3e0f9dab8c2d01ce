// The phrase commands: the kind value each passes by the source's language, marks as
// the engine is then sent them, and the phrase popups adapted to the caret side.
#include "tq/workspace/word/phrase_marks.h"

#include "tq/document/editor/pane_menu.h"
#include "tq/workspace/base/span_words.h"
#include "tq/workspace/word/tests/word_commands_fixture.h"

namespace tq_testing {
namespace {

using namespace tq;

// Exercises the phrase commands at three levels: the kind value looked up for a command and a
// language, the marks the editor prepares for the engine afterwards, and the menu popups trimmed
// to the caret's side. The marking tests build a sentence with Make, mark a selection through Run,
// and read the result back with Sent. Change and release instead work on a mark already there, so
// the caret has to stand inside it first. The popup tests call OnUpdate, which adapts the menus as
// a side effect of asking whether a command is enabled.
struct KindCase {
    int command;
    int16_t english;
    int16_t japanese;
};

TEST(PhraseKindTable, ValuesByLanguage) {
    // A change command has the same pair as its mark command. A number means nothing without the
    // language: 12 is the clause in English but no-translate in Japanese, and 8 is the noun in
    // Japanese but the post-adjective in English.
    const KindCase cases[] = {
        {kCmdPhraseSpecify, 5, 0},        {kCmdPhraseNoTranslate, 4, 12},  {kCmdPhraseNoun, 6, 8},
        {kCmdPhraseVerb, 11, 9},          {kCmdPhraseAdjective, 7, 10},    {kCmdPhraseAdverb, 9, 11},
        {kCmdPhrasePostAdjective, 8, 8},  {kCmdPhrasePreposition, 10, 10}, {kCmdPhraseClause, 12, 12},
        {kCmdChangeAuto, 5, 0},           {kCmdChangeNoTranslate, 4, 12},  {kCmdChangeNoun, 6, 8},
        {kCmdChangeVerb, 11, 9},          {kCmdChangeAdjective, 7, 10},    {kCmdChangeAdverb, 9, 11},
        {kCmdChangePostAdjective, 8, 8},  {kCmdChangePreposition, 10, 10}, {kCmdChangeClause, 12, 12},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.command);
        const PhraseCommandRule* rule = FindPhraseCommandRule(c.command);
        // Stops the test here on a missing rule, since the next two lines dereference it.
        ASSERT_NE(rule, nullptr);
        EXPECT_EQ(PhraseKindValue(*rule, true), c.english);
        EXPECT_EQ(PhraseKindValue(*rule, false), c.japanese);
    }
    EXPECT_EQ(FindPhraseCommandRule(kCmdPhraseRelease)->operation, PhraseOperation::Remove);
    EXPECT_EQ(FindPhraseCommandRule(kCmdChangeTranslation), nullptr);
    // English values: EJ, and JEJ on the English side only.
    EXPECT_TRUE(IsEnglishPhraseSide(0, 12));
    // Direction 2 is the one where the side decides. Direction 0 counts as English even with 12 as
    // the second argument, and direction 1 does not even with side 1.
    EXPECT_TRUE(IsEnglishPhraseSide(2, 1));
    EXPECT_FALSE(IsEnglishPhraseSide(2, 0));
    EXPECT_FALSE(IsEnglishPhraseSide(1, 1));
}

class PhraseMarksTest : public WordCommandsTest {
  protected:
    PhraseMarkCommands phrases{host};
    // The marks of a side as the translation run hands them to the engine.
    CorrespondenceArray Sent(int32_t sentence, int16_t side) {
        SpanWords words{};
        CorrespondenceArray out{};
        // A negative result leaves `out` zeroed, so a failed preparation reads as a count of 0,
        // just like a side without marks.
        if (editor.PreparePhraseMarks(sentence, side, words.data(), 1) >= 0) FromSpanWords(words.data(), &out);
        return out;
    }
};

TEST_F(PhraseMarksTest, MarkAndChangeSendTheKindOfTheSourceLanguage) {
    Make(0, {{"The red apple is sweet.", "赤いりんごは甘い。"}});
    // Offsets 4 to 13 cover "red apple"; the end is exclusive here, while the mark sent below
    // holds its last position, 12.
    editor.SetSelection(1, 4, 1, 1, 13, 1, 0, 1);
    ASSERT_TRUE(phrases.OnUpdate(kCmdPhraseNoTranslate));
    phrases.Run(kCmdPhraseNoTranslate);
    CorrespondenceArray sent = Sent(1, 1);
    ASSERT_EQ(sent.count, 1);
    EXPECT_EQ(sent.entries[0].first, 4) << "翻訳しない on English";
    EXPECT_EQ(sent.entries[0].second, 4);
    EXPECT_EQ(sent.entries[0].third, 12);

    // Offset 6 lies inside the mark 4..12; the change and release commands find their mark through
    // the caret.
    Caret(1, 6, 1);
    ASSERT_TRUE(phrases.OnUpdate(kCmdChangeClause));
    ASSERT_TRUE(phrases.OnUpdate(kCmdPhraseRelease));
    phrases.Run(kCmdChangeClause);
    // The kind is replaced in place: 4 (no-translate) becomes 12 (clause).
    EXPECT_EQ(Sent(1, 1).entries[0].first, 12);
    phrases.Run(kCmdPhraseRelease);
    EXPECT_EQ(Sent(1, 1).count, 0);
    // The caret has not moved since the command was enabled above, so only the removed mark can
    // disable it.
    EXPECT_FALSE(phrases.OnUpdate(kCmdPhraseRelease)) << "no mark at the caret";
}

TEST_F(PhraseMarksTest, JapaneseSourceGetsTheJapaneseValues) {
    Make(1, {{"赤いりんごは甘い。", "Red apple is sweet."}});
    editor.SetSelection(1, 0, 0, 1, 5, 0, 0, 1);
    phrases.Run(kCmdPhraseNoTranslate);
    CorrespondenceArray sent = Sent(1, 0);
    ASSERT_EQ(sent.count, 1);
    EXPECT_EQ(sent.entries[0].first, 12) << "翻訳しない on Japanese";
    Caret(1, 2, 0);
    phrases.Run(kCmdChangeNoun);
    // The noun is 8 here; on an English source the same command would give 6.
    EXPECT_EQ(Sent(1, 0).entries[0].first, 8);
}

TEST_F(PhraseMarksTest, DisabledWhileARunIsActive) {
    Make(0, {{"The red apple.", "赤いりんご。"}});
    editor.SetSelection(1, 4, 1, 1, 7, 1, 0, 1);
    // Checked before the run starts, so the refusal of this command below is due to the run and
    // not to the selection.
    EXPECT_TRUE(phrases.OnUpdate(kCmdPhraseSpecify));
    host.runActive = true;
    for (int command : {kCmdPhraseSpecify, kCmdChangeAuto, kCmdPhraseRelease})
        EXPECT_FALSE(phrases.OnUpdate(command)) << command;
}

std::vector<int32_t> Ids(const PaneMenuItem& popup) {
    std::vector<int32_t> ids;
    for (const PaneMenuItem& item : popup.popup) ids.push_back(item.id);
    return ids;
}

TEST_F(PhraseMarksTest, MainMenuPopupsFollowTheCaretSideAndComeBackInResourceOrder) {
    Make(2, {{"赤いりんご。", "Red apple.", "赤いりんご。"}});
    PaneMenu main = PaneMenu::Resource146();
    // Both orders are noted before an update takes entries out, as the reference for the restored
    // popups.
    const std::vector<int32_t> kindOrder = Ids(*main.Popup(kPhraseKindPopup));
    const std::vector<int32_t> changeOrder = Ids(*main.Popup(kPhraseChangePopup));
    PaneMenuPhrasePopup kind(*main.Popup(kPhraseKindPopup));
    PaneMenuPhrasePopup change(*main.Popup(kPhraseChangePopup));
    int sources = 0;
    // The callback refers to locals of this test while `phrases` is a fixture member, so no
    // command may ask for the popups after the test body ends.
    phrases.SetMainPopupSource([&] {
        ++sources;
        return PhraseMarkCommands::MainPopups{&kind, &change};
    });

    Caret(1, 1, 0);  // the Japanese source
    phrases.OnUpdate(kCmdPhraseSpecify);
    EXPECT_FALSE(kind.Has(kCmdPhrasePostAdjective));
    EXPECT_FALSE(kind.Has(kCmdPhraseClause));
    EXPECT_FALSE(change.Has(kCmdChangePreposition));
    phrases.OnUpdate(kCmdChangeAuto);
    EXPECT_EQ(sources, 1) << "the same side is not adapted again";

    Caret(1, 1, 1);  // the English side of JEJ
    phrases.OnUpdate(kCmdPhraseSpecify);
    // Comparing whole id lists also catches an entry put back at the end instead of at its old
    // place.
    EXPECT_EQ(Ids(*main.Popup(kPhraseKindPopup)), kindOrder);
    EXPECT_EQ(Ids(*main.Popup(kPhraseChangePopup)), changeOrder);
}

TEST_F(PhraseMarksTest, ContextMenuDoesNotStandForTheMainMenu) {
    Make(2, {{"赤いりんご。", "Red apple.", "赤いりんご。"}});
    PaneMenu main = PaneMenu::Resource146();
    PaneMenuPhrasePopup mainKind(*main.Popup(kPhraseKindPopup));
    // The source hands over no change popup, and the kind popup is still expected to adapt.
    phrases.SetMainPopupSource([&] { return PhraseMarkCommands::MainPopups{&mainKind, nullptr}; });
    Caret(1, 1, 1);
    phrases.OnUpdate(kCmdPhraseSpecify);
    EXPECT_EQ(phrases.mainMenuSide(), 1);

    // A context menu opened on the Japanese source, then the caret back on English:
    // the main menu still shows the English kinds, and keeps them.
    PaneMenu context = PaneMenu::Resource146();
    PaneMenuPhrasePopup contextKind(*context.Popup(kPhraseKindPopup));
    PaneMenuPhrasePopup contextChange(*context.Popup(kPhraseChangePopup));
    EXPECT_EQ(phrases.UpdatePhraseMenus(&contextKind, &contextChange, 0), 0);
    EXPECT_FALSE(contextKind.Has(kCmdPhraseClause));
    EXPECT_EQ(phrases.contextMenuSide(), 0);
    EXPECT_EQ(phrases.mainMenuSide(), 1);
    // Side 0 equals the side noted for the context menu but differs from the main menu's 1. With
    // one shared note this move would look like no change, and the main menu would keep the clause
    // entry.
    Caret(1, 1, 0);
    phrases.OnUpdate(kCmdPhraseSpecify);
    EXPECT_FALSE(mainKind.Has(kCmdPhraseClause)) << "the main menu adapts to its own side";
}

}  // namespace
}  // namespace tq_testing
