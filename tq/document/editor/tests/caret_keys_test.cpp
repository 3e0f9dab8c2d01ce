// The caret keys, the deletion keys and typed characters over the layouts: the same
// document and the same keys, each layout with its own addressing and geometry. Every
// table row runs on an editor of its own.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tq/document/editor/layout_strategy1.h"
#include "tq/document/editor/layout_strategy2.h"
#include "tq/document/editor/layout_strategy3.h"
#include "tq/document/editor/tests/editor_fixture.h"

namespace tq {

void PrintTo(const CaretPosition& at, std::ostream* out) {
    *out << "{" << at.sentence << ", " << at.offset << ", " << at.trailing << ", " << at.side
         << "}";
}

namespace {

enum class Layout { Table, Running, Dialog };

struct Press {
    int32_t key;
    bool shift = false;
    bool ctrl = false;
};

class CaretKeysTest : public EditorTest {
  protected:
    // English sentences of an EJ document (entries and sentences coincide); the dialog
    // shows sentence `shown`.
    void Open(Layout layout, const std::vector<std::string>& sources, int32_t width = 640,
              int32_t height = 480, int32_t shown = 2, int16_t dialogMode = 1) {
        layout_ = layout;
        int16_t word = layout == Layout::Table     ? kLayoutSentenceTable
                       : layout == Layout::Running ? kLayoutRunningText
                                                   : kLayoutDialog;
        Make(kDirectionEJ, word, width, height);
        for (const std::string& source : sources) Add(source, "");
        if (layout == Layout::Dialog) editor.AttachSentence(shown, dialogMode);
        Show();
        window.beeps = 0;
    }
    // Running text addresses entries with byte offsets, the others sentences with
    // visible offsets.
    int16_t Mode() const { return layout_ == Layout::Running ? 0 : 1; }
    void Place(const CaretPosition& at) {
        editor.SetCaret(at.sentence, at.offset, at.trailing, at.side, Mode(), 0);
    }
    void Press(const struct Press& press) { Key(press.key, press.shift, press.ctrl); }
    // The sentence (entry) on the first page line; the dialog's first shown line.
    int32_t FirstShown() {
        switch (layout_) {
            case Layout::Table:
                return editor.sentenceTable()->lines()[1].sentence;
            case Layout::Running:
                return editor.runningText()->lines()[1].entry;
            default:
                return editor.dialogStrategy()->firstLine();
        }
    }
    std::vector<std::string> Texts() {
        std::vector<std::string> texts;
        for (int32_t i = 1; i <= doc().GetEntryCount(); ++i) texts.push_back(Text(i, 1, 0));
        return texts;
    }

    Layout layout_ = Layout::Table;
};

template <typename Case>
std::string CaseName(const testing::TestParamInfo<Case>& info) {
    return std::string(info.param.name);
}

const std::string kNihon = Sjis("日本");  // two double-byte characters
const std::vector<std::string> kThree = {"Ab.", "Cd" + kNihon, "Ef."};

// ---- Left, Right, Home and End ------------------------------------------------------------

// They step over double-byte characters, cross to the neighbouring sentence at a side's
// ends and beep at the document's ends; the dialog shows one sentence and beeps at its
// ends, and Ctrl takes it no further.
struct HorizontalCase {
    const char* name;
    Layout layout;
    CaretPosition from;
    struct Press press;
    CaretPosition to;
    int beeps;
};

class HorizontalMoveTest : public CaretKeysTest,
                           public testing::WithParamInterface<HorizontalCase> {};

TEST_P(HorizontalMoveTest, MovesTheCaretByCharactersAndSides) {
    const HorizontalCase& c = GetParam();
    Open(c.layout, kThree);
    Place(c.from);
    ASSERT_EQ(Caret(), c.from);
    Press(c.press);
    EXPECT_EQ(Caret(), c.to);
    EXPECT_EQ(window.beeps, c.beeps);
    EXPECT_EQ(editor.GetSelectionType(), 0);
}

const HorizontalCase kHorizontalCases[] = {
    {"TableHome", Layout::Table, {2, 3, 0, 1}, {kVkHome}, {2, 0, 0, 1}, 0},
    {"TableEnd", Layout::Table, {2, 1, 0, 1}, {kVkEnd}, {2, 6, 0, 1}, 0},
    {"TableCtrlEnd", Layout::Table, {2, 1, 0, 1}, {kVkEnd, false, true}, {3, 3, 0, 1}, 0},
    {"TableCtrlHome", Layout::Table, {2, 1, 0, 1}, {kVkHome, false, true}, {1, 0, 0, 1}, 0},
    {"TableRightOverDoubleByte", Layout::Table, {2, 2, 0, 1}, {kVkRight}, {2, 4, 0, 1}, 0},
    {"TableLeftOverDoubleByte", Layout::Table, {2, 6, 0, 1}, {kVkLeft}, {2, 4, 0, 1}, 0},
    {"TableRightToNext", Layout::Table, {2, 6, 0, 1}, {kVkRight}, {3, 0, 0, 1}, 0},
    {"TableLeftToPrevious", Layout::Table, {2, 0, 0, 1}, {kVkLeft}, {1, 3, 0, 1}, 0},
    {"TableRightAtLastEnd", Layout::Table, {3, 3, 0, 1}, {kVkRight}, {3, 3, 0, 1}, 1},
    {"TableLeftAtFirstStart", Layout::Table, {1, 0, 0, 1}, {kVkLeft}, {1, 0, 0, 1}, 1},
    {"RunningHome", Layout::Running, {2, 3, 0, 1}, {kVkHome}, {2, 0, 0, 1}, 0},
    {"RunningEnd", Layout::Running, {2, 1, 0, 1}, {kVkEnd}, {2, 6, 0, 1}, 0},
    {"RunningCtrlEnd", Layout::Running, {2, 1, 0, 1}, {kVkEnd, false, true}, {3, 3, 0, 1}, 0},
    {"RunningCtrlHome", Layout::Running, {2, 1, 0, 1}, {kVkHome, false, true}, {1, 0, 0, 1}, 0},
    {"RunningRightOverDoubleByte", Layout::Running, {2, 2, 0, 1}, {kVkRight}, {2, 4, 0, 1}, 0},
    {"RunningLeftOverDoubleByte", Layout::Running, {2, 6, 0, 1}, {kVkLeft}, {2, 4, 0, 1}, 0},
    {"RunningRightToNext", Layout::Running, {2, 6, 0, 1}, {kVkRight}, {3, 0, 0, 1}, 0},
    {"RunningLeftToPrevious", Layout::Running, {2, 0, 0, 1}, {kVkLeft}, {1, 3, 0, 1}, 0},
    {"RunningRightAtLastEnd", Layout::Running, {3, 3, 0, 1}, {kVkRight}, {3, 3, 0, 1}, 1},
    {"RunningLeftAtFirstStart", Layout::Running, {1, 0, 0, 1}, {kVkLeft}, {1, 0, 0, 1}, 1},
    {"DialogHome", Layout::Dialog, {2, 3, 0, 1}, {kVkHome}, {2, 0, 0, 1}, 0},
    {"DialogEnd", Layout::Dialog, {2, 1, 0, 1}, {kVkEnd}, {2, 6, 0, 1}, 0},
    {"DialogCtrlEnd", Layout::Dialog, {2, 1, 0, 1}, {kVkEnd, false, true}, {2, 6, 0, 1}, 0},
    {"DialogCtrlHome", Layout::Dialog, {2, 1, 0, 1}, {kVkHome, false, true}, {2, 0, 0, 1}, 0},
    {"DialogRightOverDoubleByte", Layout::Dialog, {2, 2, 0, 1}, {kVkRight}, {2, 4, 0, 1}, 0},
    {"DialogLeftOverDoubleByte", Layout::Dialog, {2, 6, 0, 1}, {kVkLeft}, {2, 4, 0, 1}, 0},
    {"DialogRightAtEnd", Layout::Dialog, {2, 6, 0, 1}, {kVkRight}, {2, 6, 0, 1}, 1},
    {"DialogLeftAtStart", Layout::Dialog, {2, 0, 0, 1}, {kVkLeft}, {2, 0, 0, 1}, 1},
    {"DialogTab", Layout::Dialog, {2, 3, 0, 1}, {kVkTab}, {2, 0, 0, 12}, 0},
};

INSTANTIATE_TEST_SUITE_P(Layouts, HorizontalMoveTest, testing::ValuesIn(kHorizontalCases),
                         CaseName<HorizontalCase>);

// A dialog that shows an entry (entry addressing) moves its caret through the owner
// just the same.
TEST_F(CaretKeysTest, DialogInEntryAddressingMovesOverDoubleBytes) {
    Open(Layout::Dialog, kThree, 640, 480, 2, 0);
    editor.SetCaret(2, 2, 0, 1, 1, 0);
    Press({kVkRight});
    EXPECT_EQ(Caret(), (CaretPosition{2, 4, 0, 1}));
    Press({kVkEnd});
    EXPECT_EQ(Caret(), (CaretPosition{2, 6, 0, 1}));
    Press({kVkLeft});
    EXPECT_EQ(Caret(), (CaretPosition{2, 4, 0, 1}));
    EXPECT_EQ(window.beeps, 0);
}

// In running text a key acts on each entry's default side: moving into an entry puts
// the caret on that entry's default side.
struct DefaultSideCase {
    const char* name;
    CaretPosition from;
    struct Press press;
    CaretPosition to;
};

class RunningDefaultSideTest : public CaretKeysTest,
                               public testing::WithParamInterface<DefaultSideCase> {};

TEST_P(RunningDefaultSideTest, MovesOntoTheEntrysDefaultSide) {
    const DefaultSideCase& c = GetParam();
    // JE: Japanese (side 0) is the default side; entry 2 shows its English side.
    Make(kDirectionJE, kLayoutRunningText);
    layout_ = Layout::Running;
    Add(Sjis("私。"), "I.");
    Add(Sjis("彼。"), "He runs.");
    Add(Sjis("雨。"), "Rain.");
    auto flags = static_cast<uint16_t>(doc().GetSentenceFlags(2, 0));
    doc().SetSentenceFlags(2, static_cast<uint16_t>(flags ^ kFlagEnglishDefault), 0, 0);
    ASSERT_EQ(doc().GetDefaultSide(2, 0), 1);
    Show();
    Place(c.from);
    ASSERT_EQ(Caret(), c.from);
    Press(c.press);
    EXPECT_EQ(Caret(), c.to);
    EXPECT_EQ(window.beeps, 0);
}

const DefaultSideCase kDefaultSideCases[] = {
    {"RightIntoTheEnglishEntry", {1, 4, 0, 0}, {kVkRight}, {2, 0, 0, 1}},
    {"RightOutOfTheEnglishEntry", {2, 8, 0, 1}, {kVkRight}, {3, 0, 0, 0}},
    {"LeftIntoTheEnglishEntry", {3, 0, 0, 0}, {kVkLeft}, {2, 8, 0, 1}},
    {"CtrlHomeFromTheEnglishEntry", {2, 3, 0, 1}, {kVkHome, false, true}, {1, 0, 0, 0}},
    {"CtrlEndFromTheFirstEntry", {1, 2, 0, 0}, {kVkEnd, false, true}, {3, 4, 0, 0}},
    {"EndOfTheEnglishEntry", {2, 3, 0, 1}, {kVkEnd}, {2, 8, 0, 1}},
};

INSTANTIATE_TEST_SUITE_P(Keys, RunningDefaultSideTest, testing::ValuesIn(kDefaultSideCases),
                         CaseName<DefaultSideCase>);

// ---- Wrapped line ends -------------------------------------------------------------------

// Right over the last character of a wrapped line shows the caret at that line's end
// (a trailing count), the next Right goes to the start of the next line, and Left from
// there comes back.
struct WrapCase {
    const char* name;
    Layout layout;
    int32_t width;
    int32_t perLine;  // letters on a line
    int32_t left;     // x of a line's text
};

class WrappedLineEndTest : public CaretKeysTest, public testing::WithParamInterface<WrapCase> {};

TEST_P(WrappedLineEndTest, CaretStopsAtTheLineEndThenGoesToTheNextLine) {
    const WrapCase& c = GetParam();
    Open(c.layout, {std::string(40, 'a'), "x."}, c.width, 480, 1);
    const int32_t last = c.perLine - 1;
    Place({1, last, 0, 1});
    const int32_t lineY = window.caret.y;
    ASSERT_GE(lineY, 0);
    Press({kVkRight});
    EXPECT_EQ(Caret(), (CaretPosition{1, last, 1, 1}));
    EXPECT_EQ(window.caret.x, c.left + c.perLine * 8);
    EXPECT_EQ(window.caret.y, lineY);
    Press({kVkRight});
    EXPECT_EQ(Caret(), (CaretPosition{1, c.perLine, 0, 1}));
    EXPECT_EQ(window.caret.x, c.left);
    EXPECT_EQ(window.caret.y, lineY + 16);
    Press({kVkLeft});
    EXPECT_EQ(Caret(), (CaretPosition{1, last, 1, 1}));
    EXPECT_EQ(window.caret.y, lineY);
    EXPECT_EQ(window.beeps, 0);
}

const WrapCase kWrapCases[] = {
    {"Table", Layout::Table, 640, 35, 56},
    {"Running", Layout::Running, 200, 24, 4},
    {"Dialog", Layout::Dialog, 240, 14, 4},
};

INSTANTIATE_TEST_SUITE_P(Layouts, WrappedLineEndTest, testing::ValuesIn(kWrapCases),
                         CaseName<WrapCase>);

// ---- Up and Down --------------------------------------------------------------------------

// They hit the line above or below at the caret's x (a caret between two characters
// hits as the end of the left one: a trailing count), across sentences where the layout
// shows more than one, and beep where there is no line. Sentence 1 is forty letters
// wrapped at 35 (table), 24 (running text, one paragraph with the separator and "x."
// on its second line) or 14 letters (dialog, which shows sentence 1 only); sentence 2
// is "x.".
struct VerticalCase {
    const char* name;
    Layout layout;
    int32_t width;
    CaretPosition from;
    int32_t key;
    CaretPosition to;
    int beeps;
};

class VerticalMoveTest : public CaretKeysTest,
                         public testing::WithParamInterface<VerticalCase> {};

TEST_P(VerticalMoveTest, HitsTheNextLineAtTheCaretsX) {
    const VerticalCase& c = GetParam();
    Open(c.layout, {std::string(40, 'a'), "x."}, c.width, 480, 1);
    Place(c.from);
    Press({c.key});
    EXPECT_EQ(Caret(), c.to);
    EXPECT_EQ(window.beeps, c.beeps);
}

const VerticalCase kVerticalCases[] = {
    {"TableDownInASentence", Layout::Table, 640, {1, 3, 0, 1}, kVkDown, {1, 37, 1, 1}, 0},
    {"TableUpInASentence", Layout::Table, 640, {1, 38, 0, 1}, kVkUp, {1, 2, 1, 1}, 0},
    {"TableDownToTheSentenceBelow", Layout::Table, 640, {1, 37, 0, 1}, kVkDown, {2, 1, 1, 1}, 0},
    {"TableUpToTheSentenceAbove", Layout::Table, 640, {2, 1, 0, 1}, kVkUp, {1, 35, 1, 1}, 0},
    {"TableDownAtTheEnd", Layout::Table, 640, {2, 1, 0, 1}, kVkDown, {2, 1, 0, 1}, 1},
    {"TableUpAtTheTop", Layout::Table, 640, {1, 1, 0, 1}, kVkUp, {1, 1, 0, 1}, 1},
    {"RunningDown", Layout::Running, 200, {1, 3, 0, 1}, kVkDown, {1, 26, 1, 1}, 0},
    {"RunningUp", Layout::Running, 200, {1, 27, 0, 1}, kVkUp, {1, 2, 1, 1}, 0},
    {"RunningUpFromTheNextEntry", Layout::Running, 200, {2, 1, 0, 1}, kVkUp, {1, 17, 1, 1}, 0},
    {"RunningDownAtTheEnd", Layout::Running, 200, {2, 2, 0, 1}, kVkDown, {2, 2, 0, 1}, 1},
    {"RunningUpAtTheTop", Layout::Running, 200, {1, 1, 0, 1}, kVkUp, {1, 1, 0, 1}, 1},
    {"DialogDown", Layout::Dialog, 240, {1, 3, 0, 1}, kVkDown, {1, 16, 1, 1}, 0},
    {"DialogUp", Layout::Dialog, 240, {1, 17, 0, 1}, kVkUp, {1, 2, 1, 1}, 0},
    {"DialogUpAtTheTop", Layout::Dialog, 240, {1, 3, 0, 1}, kVkUp, {1, 3, 0, 1}, 1},
    {"DialogDownAtTheEnd", Layout::Dialog, 240, {1, 40, 0, 1}, kVkDown, {1, 40, 0, 1}, 1},
};

INSTANTIATE_TEST_SUITE_P(Layouts, VerticalMoveTest, testing::ValuesIn(kVerticalCases),
                         CaseName<VerticalCase>);

// A vertical move to a line off the page brings it onto the page first; Ctrl with Up
// or Down only scrolls. Table and running text show three page lines of one-line
// sentences (running text: each followed by a line-break entry); the dialog two lines
// of a sentence wrapped into four.
struct OffPageCase {
    const char* name;
    Layout layout;
    CaretPosition from;
    struct Press press;
    CaretPosition to;
    int32_t firstShown;
};

class OffPageMoveTest : public CaretKeysTest, public testing::WithParamInterface<OffPageCase> {
  protected:
    void OpenLong(Layout layout) {
        const int32_t threeLines = 8 + 23 + 3 * 16;
        if (layout == Layout::Dialog) {
            Open(layout, {std::string(50, 'w')}, 240, 8 + 23 + 2 * 16, 1);
            return;
        }
        std::vector<std::string> many;
        for (int i = 1; i <= 12; ++i) many.push_back("Sentence " + std::to_string(i) + ".");
        if (layout == Layout::Table) {
            Open(layout, many, 640, threeLines);
            return;
        }
        layout_ = layout;
        Make(kDirectionEJ, kLayoutRunningText, 640, threeLines);
        for (const std::string& s : many) {
            Add(s, "");
            AddBreak();
        }
        Show();
        window.beeps = 0;
    }
};

TEST_P(OffPageMoveTest, BringsTheTargetLineOntoThePage) {
    const OffPageCase& c = GetParam();
    OpenLong(c.layout);
    Place(c.from);
    Press(c.press);
    EXPECT_EQ(Caret(), c.to);
    EXPECT_EQ(FirstShown(), c.firstShown);
    EXPECT_EQ(window.beeps, 0);
}

const OffPageCase kOffPageCases[] = {
    {"TableDown", Layout::Table, {2, 4, 0, 1}, {kVkDown}, {3, 3, 1, 1}, 2},
    {"TableCtrlDown", Layout::Table, {1, 4, 0, 1}, {kVkDown, false, true}, {1, 4, 0, 1}, 1},
    {"RunningDown", Layout::Running, {5, 4, 0, 1}, {kVkDown}, {7, 3, 1, 1}, 2},
    {"RunningCtrlDown", Layout::Running, {1, 4, 0, 1}, {kVkDown, false, true}, {1, 4, 0, 1}, 2},
    {"DialogDown", Layout::Dialog, {1, 16, 0, 1}, {kVkDown}, {1, 29, 1, 1}, 1},
    {"DialogCtrlDown", Layout::Dialog, {1, 3, 0, 1}, {kVkDown, false, true}, {1, 3, 0, 1}, 1},
};

INSTANTIATE_TEST_SUITE_P(Layouts, OffPageMoveTest, testing::ValuesIn(kOffPageCases),
                         CaseName<OffPageCase>);

// ---- Backspace and Delete ------------------------------------------------------------------

// They take one character (both bytes of a double-byte one), join the sentence with its
// neighbour at a side's ends and beep at the document's ends.
struct DeletionCase {
    std::string name;
    Layout layout;
    CaretPosition from;
    int32_t key;
    std::vector<std::string> texts;
    CaretPosition to;
    int beeps;
};

class DeletionKeyTest : public CaretKeysTest, public testing::WithParamInterface<DeletionCase> {};

TEST_P(DeletionKeyTest, TakesACharacterOrJoinsOrBeeps) {
    const DeletionCase& c = GetParam();
    Open(c.layout, kThree);
    Place(c.from);
    Press({c.key});
    EXPECT_EQ(Texts(), c.texts);
    EXPECT_EQ(Caret(), c.to);
    EXPECT_EQ(window.beeps, c.beeps);
}

std::vector<DeletionCase> DeletionCases() {
    const std::string nichi = Sjis("日");
    const std::string hon = Sjis("本");
    std::vector<DeletionCase> cases;
    for (Layout layout : {Layout::Table, Layout::Running}) {
        const bool table = layout == Layout::Table;
        auto add = [&](const char* name, CaretPosition from, int32_t key,
                       std::vector<std::string> texts, CaretPosition to, int beeps) {
            cases.push_back({std::string(table ? "Table" : "Running") + name, layout, from, key,
                             std::move(texts), to, beeps});
        };
        add("Backspace", {1, 2, 0, 1}, kVkBack, {"A.", "Cd" + kNihon, "Ef."}, {1, 1, 0, 1}, 0);
        add("BackspaceDoubleByte", {2, 6, 0, 1}, kVkBack, {"Ab.", "Cd" + nichi, "Ef."},
            {2, 4, 0, 1}, 0);
        add("BackspaceAfterALineEnd", {2, 4, 2, 1}, kVkBack, {"Ab.", "Cd" + nichi, "Ef."},
            {2, 4, 0, 1}, 0);
        add("Delete", {1, 0, 0, 1}, kVkDelete, {"b.", "Cd" + kNihon, "Ef."}, {1, 0, 0, 1}, 0);
        add("DeleteDoubleByte", {2, 2, 0, 1}, kVkDelete, {"Ab.", "Cd" + hon, "Ef."}, {2, 2, 0, 1},
            0);
        add("DeleteJoinsTheNext", {1, 3, 0, 1}, kVkDelete, {"Ab. Cd" + kNihon, "Ef."},
            {1, 4, 0, 1}, 0);
        add("BackspaceJoinsThePrevious", {2, 0, 0, 1}, kVkBack, {"Ab. Cd" + kNihon, "Ef."},
            {1, 4, 0, 1}, 0);
        add("DeleteAtTheLastEnd", {3, 3, 0, 1}, kVkDelete, kThree, {3, 3, 0, 1}, 1);
        add("BackspaceAtTheFirstStart", {1, 0, 0, 1}, kVkBack, kThree, {1, 0, 0, 1}, 1);
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Layouts, DeletionKeyTest, testing::ValuesIn(DeletionCases()),
                         CaseName<DeletionCase>);

// ---- Keys that edit over a selection ------------------------------------------------------

// A key that edits first deals with the selection: a text selection is deleted (and the
// key does nothing more), whole sentences stay and the key does nothing, an alignment
// highlight is only taken away. A typed character replaces a text selection and is
// inserted after any other selection is cleared.
enum class Selected { Text, Whole, Alignment };

struct SelectionCase {
    std::string name;
    Layout layout;
    Selected selected;
    int32_t key;  // 0: the character 'X'
    std::string text;
};

class SelectionKeyTest : public CaretKeysTest,
                         public testing::WithParamInterface<SelectionCase> {};

TEST_P(SelectionKeyTest, DealsWithTheSelectionFirst) {
    const SelectionCase& c = GetParam();
    Open(c.layout, {"Aa b c.", "Second."});
    Place({1, 0, 0, 1});
    switch (c.selected) {
        case Selected::Text:
            editor.SetSelection(1, 0, 1, 1, 3, 1, Mode(), 1);
            break;
        case Selected::Whole:
            editor.SelectSentences(1, 1, 1);
            break;
        case Selected::Alignment: {
            AlignmentSpans spans;
            spans.pairs[0] = {1, 1};
            spans.pairs[1] = {0, 2};
            spans.pairs[2] = {0, 2};
            editor.ShowAlignment(1, &spans, 1, nullptr, nullptr);
            ASSERT_EQ(editor.GetSelectionType(), kSelAlignment);
            break;
        }
    }
    ASSERT_NE(editor.GetSelectionType(), 0);
    Place({1, 0, 0, 1});
    if (c.key == 0) {
        Type("X");
    } else {
        // Running text takes Enter as a key only with Ctrl.
        Press({c.key, false, c.layout == Layout::Running && c.key == kVkReturn});
    }
    EXPECT_EQ(Text(1, 1, 0), c.text);
    EXPECT_EQ(doc().GetEntryCount(), 2);
    if (c.selected != Selected::Whole || c.key == 0) {
        EXPECT_EQ(editor.GetSelectionType(), 0);
    }
    EXPECT_EQ(window.beeps, 0);
}

std::vector<SelectionCase> SelectionCases() {
    struct Row {
        const char* name;
        Selected selected;
        int32_t key;
        const char* text;
    };
    const Row rows[] = {
        {"TextBackspace", Selected::Text, kVkBack, "b c."},
        {"TextDelete", Selected::Text, kVkDelete, "b c."},
        {"TextEnter", Selected::Text, kVkReturn, "b c."},
        {"TextTyped", Selected::Text, 0, "Xb c."},
        {"WholeBackspace", Selected::Whole, kVkBack, "Aa b c."},
        {"WholeDelete", Selected::Whole, kVkDelete, "Aa b c."},
        {"WholeEnter", Selected::Whole, kVkReturn, "Aa b c."},
        {"WholeTyped", Selected::Whole, 0, "XAa b c."},
        {"AlignmentBackspace", Selected::Alignment, kVkBack, "Aa b c."},
        {"AlignmentDelete", Selected::Alignment, kVkDelete, "Aa b c."},
        {"AlignmentTyped", Selected::Alignment, 0, "XAa b c."},
    };
    std::vector<SelectionCase> cases;
    for (Layout layout : {Layout::Table, Layout::Running}) {
        for (const Row& row : rows) {
            cases.push_back({std::string(layout == Layout::Table ? "Table" : "Running") + row.name,
                             layout, row.selected, row.key, row.text});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Layouts, SelectionKeyTest, testing::ValuesIn(SelectionCases()),
                         CaseName<SelectionCase>);

// ---- Where the layouts differ -------------------------------------------------------------

// In the table Shift+Enter breaks only the caret's side: the sides below move down one
// sentence, the others stay; Enter breaks the whole sentence.
struct EnterCase {
    const char* name;
    bool shift;
    std::vector<std::string> english;
    std::vector<std::string> japanese;
};

class TableEnterTest : public CaretKeysTest, public testing::WithParamInterface<EnterCase> {};

TEST_P(TableEnterTest, BreaksTheSentenceOrOnlyTheCaretsSide) {
    const EnterCase& c = GetParam();
    Make(kDirectionEJ);
    Add("One two.", "1");
    Add("Three.", "2");
    Show();
    Place({1, 3, 0, 1});
    Press({kVkReturn, c.shift});
    std::vector<std::string> english;
    std::vector<std::string> japanese;
    for (int32_t i = 1; i <= doc().GetSentenceCount(); ++i) {
        english.push_back(Text(i, 1));
        japanese.push_back(Text(i, 12));
    }
    EXPECT_EQ(english, c.english);
    EXPECT_EQ(japanese, c.japanese);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, TableEnterTest,
    testing::Values(EnterCase{"ShiftEnter", true, {"One", " two.", "Three."}, {"1", "2", ""}},
                    EnterCase{"Enter", false, {"One", " two.", "Three."}, {"1", "", "2"}}),
    CaseName<EnterCase>);

// Tab is no character of the table.
TEST_F(CaretKeysTest, TabIsNoCharacterOfTheTable) {
    Open(Layout::Table, {"One two."});
    Place({1, 3, 0, 1});
    editor.OnChar('\t');
    EXPECT_EQ(Text(1, 1, 0), "One two.");
    EXPECT_EQ(Caret(), (CaretPosition{1, 3, 0, 1}));
}

// Running text takes Tab and line breaks typed with Ctrl as nothing, and Ctrl+Enter
// breaks the sentence with or without Shift.
TEST_F(CaretKeysTest, RunningTextCtrlCharactersAndCtrlShiftEnter) {
    Open(Layout::Running, {"One two."});
    Place({1, 3, 0, 1});
    window.ctrl = true;
    editor.OnChar('\t');
    editor.OnChar('\r');
    window.ctrl = false;
    EXPECT_EQ(Text(1, 1, 0), "One two.");
    Press({kVkReturn, true, true});
    EXPECT_EQ(doc().GetEntryCount(), 2);
}

// Running text forgets the undo record on Backspace and Delete, the table keeps it.
class UndoOnDeletionTest : public CaretKeysTest, public testing::WithParamInterface<Layout> {};

TEST_P(UndoOnDeletionTest, OnlyRunningTextForgetsTheUndoRecord) {
    Open(GetParam(), {"Ab.", "Cd."});
    Place({2, 0, 0, 1});
    Press({kVkBack});  // a join leaves an undo record
    ASSERT_EQ(doc().GetEntryCount(), 1);
    ASSERT_NE(doc().CanUndo(), 0);
    Press({kVkEnd});
    Press({kVkDelete});  // at the end: a beep, nothing deleted
    EXPECT_EQ(window.beeps, 1);
    EXPECT_EQ(doc().CanUndo() != 0, GetParam() == Layout::Table);
}

INSTANTIATE_TEST_SUITE_P(Layouts, UndoOnDeletionTest,
                         testing::Values(Layout::Table, Layout::Running),
                         [](const testing::TestParamInfo<Layout>& info) {
                             return info.param == Layout::Table ? "Table" : "Running";
                         });

// The table scrolls one line when Right crosses a wrapped line end off the page.
TEST_F(CaretKeysTest, TableScrollsOneLineWhenTheCaretCrossesAWrapOffThePage) {
    Open(Layout::Table, {"x.", std::string(40, 'b')}, 640, 8 + 23 + 3 * 16);
    ASSERT_EQ(editor.linesPerPage(), 3);
    const auto& lines = editor.sentenceTable()->lines();
    Place({2, 34, 0, 1});
    Press({kVkRight});
    ASSERT_EQ(Caret(), (CaretPosition{2, 34, 1, 1}));
    ASSERT_EQ(lines[1].sentence, 1);
    ASSERT_EQ(lines[1].line, 1);
    Press({kVkRight});
    EXPECT_EQ(Caret(), (CaretPosition{2, 35, 0, 1}));
    EXPECT_EQ(lines[1].sentence, 1);
    EXPECT_EQ(lines[1].line, 2);
    editor.ScrollLines(1);
    editor.ScrollLines(1);
    ASSERT_EQ(lines[1].sentence, 2);
    ASSERT_EQ(lines[1].line, 2);
    // Left from the start of the top line: the end of the line above stands at the
    // start of the line below as well, so the page stays.
    Press({kVkLeft});
    EXPECT_EQ(Caret(), (CaretPosition{2, 34, 1, 1}));
    EXPECT_EQ(lines[1].sentence, 2);
    EXPECT_EQ(lines[1].line, 2);
    EXPECT_EQ(window.caret.y, LineY(1));
}

// Shift+Up from the start of a table sentence selects from the end of the sentence
// above.
TEST_F(CaretKeysTest, TableShiftUpFromASentenceStartSelectsTheLineAbove) {
    Open(Layout::Table, {"Ab c.", "Def."});
    Place({2, 0, 0, 1});
    Press({kVkUp, true});
    EXPECT_EQ(Caret(), (CaretPosition{1, 0, 0, 1}));
    EXPECT_EQ(editor.GetSelectionType(), kSelSide1);
    char buffer[kSelectedTextBytes] = {};
    ASSERT_EQ(editor.GetSelectedText(buffer, 1), 1);
    EXPECT_STREQ(buffer, "Ab c.");
}

// Page Down and Page Up reach the running text's paging from the shared key handling.
TEST_F(CaretKeysTest, PageKeysPageTheRunningText) {
    Make(kDirectionEJ, kLayoutRunningText, 640, 8 + 23 + 5 * 16);
    layout_ = Layout::Running;
    for (int i = 0; i < 12; ++i) {
        Add("Sentence " + std::to_string(i) + ".", "");
        AddBreak();
    }
    Show();
    Place({1, 2, 0, 1});
    Press({kVkNext});
    EXPECT_GT(FirstShown(), 1);
    EXPECT_GT(Caret().sentence, 1);
    Press({kVkPrior});
    EXPECT_EQ(FirstShown(), 1);
    EXPECT_EQ(Caret().sentence, 1);
}

}  // namespace
}  // namespace tq
