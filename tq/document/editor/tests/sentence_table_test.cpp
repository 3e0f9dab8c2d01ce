// The sentence table (layout 0) on the recording surface.
#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tq/document/editor/layout_strategy1.h"
#include "tq/document/editor/line_painter.h"
#include "tq/document/editor/tests/editor_fixture.h"

namespace tq {
namespace {

class SentenceTableTest : public EditorTest {
  protected:
    LayoutStrategy1& table() { return *editor.sentenceTable(); }
};

TEST_F(SentenceTableTest, GeometryFollowsMarginFontAndDirection) {
    Make(kDirectionEJ);
    Add("Hello.", Sjis("こんにちは。"));
    Show();
    EXPECT_EQ(editor.linesPerPage(), (480 - 8 - 23 + 1) / 16);
    EXPECT_EQ(table().markWidth(), 8 + 2 * 2);
    EXPECT_EQ(table().numberWidth(), 4 * 8 + 2 * 4);
    EXPECT_EQ(table().textColumnWidth(), (640 - 52) / 2);
    EXPECT_EQ(editor.GetTextLeft(), 52);
    // Source in the first column, translation in the second, number right-aligned.
    EXPECT_EQ(window.surface.TextAt(LineY(1), kEnglishLeft, 346), "Hello.");
    EXPECT_EQ(window.surface.TextAt(LineY(1), kJapaneseLeft), Sjis("こんにちは。"));
    const auto* number = window.surface.RunContaining("1");
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->x, 12 + 40 - 4 - 8 + 1);
    // The header strip: En label over the first column, the EJ icon in the number header.
    bool enLabel = false;
    bool icon = false;
    for (const auto& [id, at] : window.surface.bitmaps) {
        enLabel = enLabel || id == kBitmapEnLabelHighlighted || id == kBitmapEnLabel;
        icon = icon || (id == kBitmapIconEJ && at.x == 53 - 36 - 3);
    }
    EXPECT_TRUE(enLabel);
    EXPECT_TRUE(icon);
}

TEST_F(SentenceTableTest, JejHasThreeColumnsAndTheThirdTakesTheRest) {
    Make(kDirectionJEJ, 0, 353 + 52);  // W - mark - number = 353
    Show();
    EXPECT_EQ(table().textColumnWidth(), 117);
    EXPECT_EQ(table().ColumnLeft(2), 52 + 234);
    EXPECT_EQ(table().ColumnRight(2), 405);
    // Each column has a label of its own: the back-translation is no second "Jp".
    std::vector<int32_t> labels;
    for (const auto& [id, at] : window.surface.bitmaps)
        if (id != kBitmapIconJEJ) labels.push_back(id);
    std::sort(labels.begin(), labels.end());
    ASSERT_EQ(labels.size(), 3u);
    EXPECT_EQ(std::adjacent_find(labels.begin(), labels.end()), labels.end()) << labels[0] << " " << labels[1];
    EXPECT_TRUE(std::find(labels.begin(), labels.end(), kBitmapBackLabel) != labels.end() ||
                std::find(labels.begin(), labels.end(), kBitmapBackLabelHighlighted) != labels.end());
}

// The translation run breaks a long sentence into pieces and puts the caret on each in
// turn; every sentence number in that run once held the whole remaining tail, so what
// the table keeps of its wraps must not add up over the pieces.
TEST_F(SentenceTableTest, BreakingALongSentenceKeepsTheWrapsProportionalToIt) {
    Make(kDirectionEJ);
    std::string text;
    while (text.size() < 256 * 1024) text += "the river runs high in spring and low in late summer, ";
    text += "and that is all.";
    Add(text, "");
    Show();
    auto heapInUse = [] {
        const struct mallinfo2 m = mallinfo2();
        return m.uordblks + m.hblkhd;
    };
    const size_t before = heapInUse();
    size_t peak = before;
    for (int32_t piece = 1; doc().GetCharCount(piece, 1, 0, 0) > 1024; ++piece) {
        editor.MoveCaret(piece, 0, 1, 0);
        ASSERT_GE(doc().BreakSentence(piece, 1024, 0, 0), 0);
        peak = std::max(peak, heapInUse());
    }
    EXPECT_GT(doc().GetSentenceCount(), 250);
    EXPECT_LT(peak - before, 40 * text.size()) << "peak heap " << (peak - before) / 1024 << " KB";
}

TEST_F(SentenceTableTest, ANewTextOfTheSameLengthIsWrappedAfresh) {
    Make(kDirectionEJ);
    Add(std::string(40, 'a'), "");
    Show();
    ASSERT_EQ(table().SentenceLineCount(1), 3);
    // Forty letters again, now broken at a blank: the second line holds 19 letters.
    const std::string broken = std::string(20, 'b') + " " + std::string(19, 'b');
    ASSERT_GE(doc().SetText(1, 1, broken.c_str(), 1, 1, 0, 1), 0);
    window.surface.Clear();
    editor.Redraw(1, 1, -1, kColumnAll, 1);
    EXPECT_EQ(window.surface.TextAt(LineY(2), kEnglishLeft, 346), std::string(19, 'b'));
}

// A run colours each translation and marks its source: the colour and style bits of a
// side's attribute words leave its wrap as it was, so it is not measured again; a byte
// shown or hidden, or a new class, is wrapped afresh.
TEST_F(SentenceTableTest, OnlyShownBytesAndClassesMakeASideWrapAgain) {
    Make(kDirectionEJ);
    // Forty letters, each a different one: a wrap measures each letter it meets once.
    Add("abcdefghijklmnopqrst uvwxyzABCDEFGHIJKLM", "");
    Show();
    ASSERT_EQ(table().SentenceLineCount(1), 3);
    const int32_t length = 40;
    std::vector<uint16_t> words(doc().GetAttributes(1, kKindEnglish, 1),
                                doc().GetAttributes(1, kKindEnglish, 1) + length + 1);
    for (int32_t i = 0; i < length; ++i) words[i] = static_cast<uint16_t>(words[i] | 0x2A);  // a slot and style
    ASSERT_GE(doc().SetAttributes(1, kKindEnglish, words.data(), 1, 0), 0);
    ASSERT_EQ(doc().GetAttributes(1, kKindEnglish, 1)[0], words[0]);
    // At most the empty translation's blank is measured, not the forty letters.
    int64_t before = window.surface.measured;
    EXPECT_EQ(table().SentenceLineCount(1), 3);
    EXPECT_LE(window.surface.measured - before, 1);

    // The first twenty letters and the blank hidden: the rest fits in one line.
    for (int32_t i = 0; i < 21; ++i) words[i] = static_cast<uint16_t>(words[i] & ~kAttrVisible);
    ASSERT_GE(doc().SetAttributes(1, kKindEnglish, words.data(), 1, 0), 0);
    before = window.surface.measured;
    EXPECT_EQ(table().SentenceLineCount(1), 2);
    EXPECT_GE(window.surface.measured - before, 19);
}

// A run hides the trailing blank of each source after the source was first wrapped: a
// blank hidden at the end leaves the wrap as it was and is not measured again, unless
// the blank itself broke a line (35 letters fill one); a line broken before it does not
// count.
TEST_F(SentenceTableTest, ATrailingBlankHiddenKeepsTheWrapUnlessItBrokeALine) {
    const struct {
        std::string text;
        int32_t linesShown;
        int32_t linesHidden;
        bool measuredAgain;
    } cases[] = {
        {"abcdefghijklmnopqrst ", 2, 2, false},
        {"abcdefghijklmnopqrstuvwxyzABCDEFGHI ", 3, 2, true},
        {"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN ", 3, 3, false},
    };
    Make(kDirectionEJ);
    for (const auto& c : cases) Add(c.text, "");
    Show();
    int32_t sentence = 0;
    for (const auto& c : cases) {
        ++sentence;
        const auto length = static_cast<int32_t>(c.text.size());
        const uint16_t* stored = doc().GetAttributes(sentence, kKindEnglish, 1);
        std::vector<uint16_t> words(stored, stored + length + 1);
        uint16_t& blank = words[static_cast<size_t>(length - 1)];
        blank |= kAttrVisible;
        ASSERT_GE(doc().SetAttributes(sentence, kKindEnglish, words.data(), 1, 0), 0);
        ASSERT_EQ(table().SentenceLineCount(sentence), c.linesShown) << c.text;
        blank &= static_cast<uint16_t>(~kAttrVisible);
        ASSERT_GE(doc().SetAttributes(sentence, kKindEnglish, words.data(), 1, 0), 0);
        const int64_t before = window.surface.measured;
        EXPECT_EQ(table().SentenceLineCount(sentence), c.linesHidden) << c.text;
        // At most the empty translation's blank is measured when the wrap is kept.
        if (c.measuredAgain) {
            EXPECT_GE(window.surface.measured - before, 20) << c.text;
        } else {
            EXPECT_LE(window.surface.measured - before, 1) << c.text;
        }
    }
}

TEST_F(SentenceTableTest, SentencesTakeTheirLongestSidePlusASeparatorLine) {
    Make(kDirectionEJ);
    Add(std::string(40, 'a'), Sjis("短い。"));  // 35 letters fit in 286 pixels
    Add("Two.", "");
    Show();
    EXPECT_EQ(table().SentenceLineCount(1), 3);
    EXPECT_EQ(table().SentenceLineCount(2), 2);
    EXPECT_EQ(window.surface.TextAt(LineY(1), kEnglishLeft, 346), std::string(35, 'a'));
    EXPECT_EQ(window.surface.TextAt(LineY(2), kEnglishLeft, 346), std::string(5, 'a'));
    EXPECT_EQ(window.surface.TextAt(LineY(4), kEnglishLeft, 346), "Two.");
    const auto& lines = table().lines();
    EXPECT_EQ(lines[3].sentence, 1);
    EXPECT_EQ(lines[3].line, 3);
    EXPECT_EQ(lines[4].sentence, 2);
}

TEST_F(SentenceTableTest, NumberColumnWidensOnceTheCountNeedsFiveDigits) {
    EXPECT_EQ(SentenceNumberDigits(0), 4);
    EXPECT_EQ(SentenceNumberDigits(9999), 4);
    EXPECT_EQ(SentenceNumberDigits(10000), 5);
    EXPECT_EQ(SentenceNumberDigits(123456), 6);
}

TEST_F(SentenceTableTest, HitTestFindsAreasSidesAndCharacters) {
    Make(kDirectionEJ);
    Add("Hello.", Sjis("日本語"));
    Add("World.", "");
    Show();
    int32_t position = 0;
    int32_t offset = 0;
    int16_t area = 0;
    EXPECT_EQ(editor.HitTest(kEnglishLeft + 8 * 2 + 2, LineY(1) + 4, &position, &offset, &area), 1);
    EXPECT_EQ(position, 1);
    EXPECT_EQ(offset, 2);
    EXPECT_EQ(area, 1);
    // Right half of a double-byte character: after it (offset 2 + trailing 2).
    EXPECT_EQ(editor.HitTest(kJapaneseLeft + 16 + 12, LineY(1) + 4, &position, &offset, &area), 1);
    EXPECT_EQ(area, 12);
    EXPECT_EQ(offset, 4);
    EXPECT_EQ(editor.HitTest(20, LineY(1), &position, &offset, &area), kAreaNumber);
    EXPECT_EQ(editor.HitTest(5, LineY(3), &position, &offset, &area), kAreaMark);
    EXPECT_EQ(position, 2);
    EXPECT_EQ(editor.HitTest(100, 10, &position, &offset, &area), kAreaHeader);
    // Past the end of a line: the end of that side.
    EXPECT_EQ(editor.HitTest(300, LineY(1) + 2, &position, &offset, &area), 0);
    EXPECT_EQ(offset, 6);
    // The lower half of a separator line belongs to the next sentence.
    editor.HitTest(kEnglishLeft + 20, LineY(2) + 12, &position, &offset, &area);
    EXPECT_EQ(position, 2);
    EXPECT_EQ(offset, 0);
    editor.HitTest(kEnglishLeft + 20, LineY(2) + 2, &position, &offset, &area);
    EXPECT_EQ(position, 1);
    EXPECT_EQ(offset, 6);
}

TEST_F(SentenceTableTest, CaretCrossesWrappedLineEndsWithTheTrailingCount) {
    Make(kDirectionEJ);
    Add(std::string(40, 'a'), "");
    Show();
    editor.SetCaret(1, 34, 0, 1, 1, 0);
    EXPECT_EQ(window.caret.y, LineY(1));
    // Right over the last character of the line: drawn at that line's end.
    Key(kVkRight);
    EXPECT_EQ(Caret(), (CaretPosition{1, 34, 1, 1}));
    EXPECT_EQ(window.caret.x, kEnglishLeft + 35 * 8);
    EXPECT_EQ(window.caret.y, LineY(1));
    // Right again: the start of the next line without passing a character.
    Key(kVkRight);
    EXPECT_EQ(Caret(), (CaretPosition{1, 35, 0, 1}));
    EXPECT_EQ(window.caret.x, kEnglishLeft);
    EXPECT_EQ(window.caret.y, LineY(2));
    // Left from the start of a line: back to the end of the line above.
    Key(kVkLeft);
    EXPECT_EQ(Caret(), (CaretPosition{1, 34, 1, 1}));
    EXPECT_EQ(window.caret.y, LineY(1));
}

TEST_F(SentenceTableTest, CaretMovesAcrossSentencesAndBeepsAtTheEnds) {
    Make(kDirectionEJ);
    Add("Ab.", "");
    Add("Cd.", "");
    Show();
    Key(kVkLeft);
    EXPECT_EQ(window.beeps, 1);
    editor.SetCaret(1, 3, 0, 1, 1, 0);
    Key(kVkRight);
    EXPECT_EQ(Caret(), (CaretPosition{2, 0, 0, 1}));
    Key(kVkLeft);
    EXPECT_EQ(Caret(), (CaretPosition{1, 3, 0, 1}));
    Key(kVkDown);
    EXPECT_EQ(Caret().sentence, 2);
    Key(kVkDown);
    EXPECT_EQ(window.beeps, 2);
    Key(kVkEnd, false, true);
    EXPECT_EQ(Caret(), (CaretPosition{2, 3, 0, 1}));
    Key(kVkHome, false, true);
    EXPECT_EQ(Caret(), (CaretPosition{1, 0, 0, 1}));
    Key(kVkUp);
    EXPECT_EQ(window.beeps, 3);
    // Tab cycles the sides of the direction.
    Key(kVkTab);
    EXPECT_EQ(Caret().side, 12);
    Key(kVkTab);
    EXPECT_EQ(Caret().side, 1);
}

TEST_F(SentenceTableTest, ShiftSelectsAcrossSentencesAndRepaintsTheirLines) {
    Make(kDirectionEJ);
    Add("One.", "");
    Add("Two.", "");
    Add("Three.", "");
    Show();
    Key(kVkDown, true);
    EXPECT_EQ(editor.GetSelectionType(), kSelSide1Sentences);
    EXPECT_EQ(editor.GetSelectionKind(), 2);
    window.surface.Clear();
    Key(kVkDown, true);
    // Only the lines of the selected sentences were painted again.
    bool third = !window.surface.TextAt(LineY(5), kEnglishLeft, 346).empty();
    EXPECT_TRUE(third);
    EXPECT_EQ(window.surface.TextAt(LineY(1), kEnglishLeft, 346), "One.");
    int32_t s1 = 0;
    int32_t s2 = 0;
    editor.GetSelectionSentences(&s1, &s2, 1);
    EXPECT_EQ(s1, 1);
    EXPECT_EQ(s2, 3);
    // Selecting from side 0 of sentence 3 to side 1 of sentence 5 is two sides.
    EXPECT_EQ(SelectionTypeOf(3, 0, 5, 1, false), kSelSides0And1);
    EXPECT_EQ(SelectionTypeOf(3, 1, 3, 1, false), kSelSide1);
    EXPECT_EQ(SelectionTypeOf(3, 12, 4, 12, false), kSelSide12Sentences);
}

TEST_F(SentenceTableTest, EqualEndsAreNoSelection) {
    Make(kDirectionEJ);
    Add("Same.", "");
    Show();
    editor.SetSelection(1, 2, 1, 1, 4, 1, 0, 1);
    EXPECT_EQ(editor.GetSelectionType(), kSelSide1);
    editor.SetSelection(1, 3, 1, 1, 3, 1, 0, 1);
    EXPECT_EQ(editor.GetSelectionType(), 0);
}

TEST_F(SentenceTableTest, SelectAllOfSides1And12) {
    Make(kDirectionEJ);
    Add("A.", Sjis("あ。"));
    Add("B c.", Sjis("いう。"));
    Show();
    editor.SelectAll(15);
    int32_t p1 = 0;
    int32_t o1 = 0;
    int16_t k1 = 0;
    int32_t p2 = 0;
    int32_t o2 = 0;
    int16_t k2 = 0;
    EXPECT_EQ(editor.GetSelection(&p1, &o1, &k1, &p2, &o2, &k2), kSelSides1And12);
    EXPECT_EQ(p1, 1);
    EXPECT_EQ(o1, 0);
    EXPECT_EQ(k1, 1);
    EXPECT_EQ(p2, 2);
    EXPECT_EQ(o2, 6);
    EXPECT_EQ(k2, 12);
}

TEST_F(SentenceTableTest, TypingAndDeletingDoubleByteCharacters) {
    Make(kDirectionEJ);
    Add("Text.", "");
    Show();
    Key(kVkTab);  // to the Japanese column
    Type(Sjis("日本"));
    EXPECT_EQ(Text(1, 12), Sjis("日本"));
    EXPECT_EQ(Caret(), (CaretPosition{1, 4, 0, 12}));
    EXPECT_EQ(window.caret.x, kJapaneseLeft + 32);
    Key(kVkLeft);
    EXPECT_EQ(Caret().offset, 2);
    Key(kVkDelete);
    EXPECT_EQ(Text(1, 12), Sjis("日"));
    Type(Sjis("語"));
    Key(kVkBack);
    EXPECT_EQ(Text(1, 12), Sjis("日"));
    EXPECT_EQ(Caret().offset, 2);
    Type("ab");
    EXPECT_EQ(Text(1, 12), Sjis("日") + "ab");
    Key(kVkBack);
    EXPECT_EQ(Text(1, 12), Sjis("日") + "a");
}

TEST_F(SentenceTableTest, TypingReplacesTheSelection) {
    Make(kDirectionEJ);
    Add("Hello world.", "");
    Show();
    editor.SetSelection(1, 0, 1, 1, 5, 1, 0, 1);
    Type("Bye");
    EXPECT_EQ(Text(1, 1), "Bye world.");
    EXPECT_EQ(editor.GetSelectionType(), 0);
}

TEST_F(SentenceTableTest, EnterBreaksTheSentenceAndBackspaceJoinsItAgain) {
    Make(kDirectionEJ);
    Add("First part. Second part.", "");
    Show();
    editor.SetCaret(1, 12, 0, 1, 1, 0);
    Key(kVkReturn);
    EXPECT_EQ(doc().GetSentenceCount(), 2);
    EXPECT_EQ(Caret().sentence, 2);
    EXPECT_EQ(Caret().offset, 0);
    Key(kVkBack);
    EXPECT_EQ(doc().GetSentenceCount(), 1);
    editor.SetCaret(1, 0, 0, 1, 1, 0);
    Key(kVkBack);
    EXPECT_GE(window.beeps, 1);
}

TEST_F(SentenceTableTest, EnterAtTheSentenceLimitShowsTheMessageAndInsertsNothing) {
    Make(kDirectionEJ);
    for (int i = 0; i < kMaxSentences; ++i) Add("S.", "");
    Show();
    Key(kVkReturn);
    EXPECT_EQ(doc().GetSentenceCount(), kMaxSentences);
}

TEST_F(SentenceTableTest, ScrollingByLinesAndPagesKeepsTheLineTable) {
    Make(kDirectionEJ, 0, 640, 8 + 23 + 10 * 16);  // ten page lines
    for (int i = 1; i <= 30; ++i) Add("Sentence " + std::to_string(i) + ".", "");
    Show();
    ASSERT_EQ(editor.linesPerPage(), 10);
    EXPECT_EQ(table().lines()[1].sentence, 1);
    editor.ScrollLines(1);
    EXPECT_EQ(table().lines()[1].sentence, 1);
    EXPECT_EQ(table().lines()[1].line, 2);
    editor.ScrollLines(-1);
    editor.ScrollLines(-1);  // already at the top
    EXPECT_EQ(table().lines()[1].line, 1);
    // The last page line becomes the first, and back.
    editor.ScrollPages(1);
    EXPECT_EQ(table().lines()[1].sentence, 5);
    EXPECT_EQ(table().lines()[1].line, 2);
    editor.ScrollPages(-1);
    EXPECT_EQ(table().lines()[1].sentence, 1);
    EXPECT_EQ(table().lines()[1].line, 1);
    editor.OnVScroll(kSbBottom, 0);
    EXPECT_EQ(table().lines()[10].sentence, 30);
    EXPECT_EQ(window.scrollMax, 30);
    EXPECT_EQ(window.scrollPos, table().lines()[1].sentence);
    editor.OnVScroll(kSbTop, 0);
    EXPECT_EQ(table().lines()[1].sentence, 1);
    // The caret follows the document onto the page.
    editor.SetCaret(25, 0, 0, 1, 1, 0);
    editor.UpdateCaret();
    bool onPage = false;
    for (int k = 1; k <= 10; ++k)
        onPage = onPage || table().lines()[static_cast<size_t>(k)].sentence == 25;
    EXPECT_TRUE(onPage);
    EXPECT_GT(window.caret.y, 0);
}

TEST_F(SentenceTableTest, PageDownKeepsTheCaretOnItsPageLineOrTheNextWithText) {
    Make(kDirectionEJ, 0, 640, 8 + 23 + 10 * 16);
    for (int i = 1; i <= 30; ++i) Add("Sentence " + std::to_string(i) + ".", "");
    Show();
    editor.SetCaret(3, 3, 0, 1, 1, 0);  // page line 5
    int32_t y = window.caret.y;
    Key(kVkNext);  // the page now starts at line 2 of sentence 5
    EXPECT_EQ(Caret(), (CaretPosition{8, 3, 0, 1}));
    EXPECT_EQ(window.caret.y, y + 16);  // page line 5 is a separator line: the next one
    Key(kVkPrior);
    EXPECT_EQ(table().lines()[1].sentence, 1);
}

TEST_F(SentenceTableTest, LockCycleOfTheMarkColumn) {
    struct Case {
        int16_t direction;
        int16_t states[3];
    };
    for (const Case& c : {Case{kDirectionJEJ, {1, 2, 0}}, Case{kDirectionEJ, {1, 0, 1}}}) {
        SCOPED_TRACE(c.direction);
        FakeEditorWindow host;
        NEdit2 fresh;
        ASSERT_EQ(fresh.Create(&host, 0, nullptr, 4, "/opt/tq", dir.path().c_str(), 2), 0);
        fresh.document()->SetTranslationDirection(c.direction);
        fresh.document()->InsertSentence(0, "t", "t", "t", 0, 0, 0, "t", 1);
        fresh.RecalcLayout(0);
        fresh.Redraw(1, 1, -1, kColumnAll, 1);
        for (int16_t expected : c.states) {
            fresh.OnLButtonDown(4, 30, false);
            fresh.OnLButtonUp(4, 30);
            EXPECT_EQ(fresh.document()->GetLockState(1, 1), expected);
        }
    }
}

TEST_F(SentenceTableTest, LockedSentenceShowsTheLockGlyph) {
    Make(kDirectionEJ);
    Add("Locked.", "", kFlagLocked);
    Show();
    bool lock = false;
    for (const auto& shape : window.surface.shapes) lock = lock || shape.kind == 'e';
    EXPECT_TRUE(lock);
}

TEST_F(SentenceTableTest, NumberColumnDragSelectsWholeSentences) {
    Make(kDirectionEJ);
    for (int i = 1; i <= 6; ++i) Add("S" + std::to_string(i) + ".", "");
    Show();
    editor.OnLButtonDown(30, LineY(9), false);  // sentence 5
    window.capture = true;
    editor.OnMouseMove(30, LineY(3), true);  // sentence 2
    editor.OnLButtonUp(30, LineY(3));
    int32_t first = 0;
    int32_t last = 0;
    EXPECT_EQ(editor.GetSelectionSentences(&first, &last, 1), kSelWhole);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(last, 5);
}

TEST_F(SentenceTableTest, AlignmentHighlightShowsNineOfTenSpans) {
    g_CorrespondencePair = 0;
    Make(kDirectionEJ);
    Add("abcdefghijklmnopqrst", "");
    Show();
    AlignmentSpans spans;
    spans.pairs[0] = {10, 0};
    for (int i = 0; i < 10; ++i)
        spans.pairs[static_cast<size_t>(1 + i)] = {static_cast<int16_t>(2 * i), 1};
    editor.ShowAlignment(1, &spans, 1, nullptr, nullptr);
    EXPECT_EQ(editor.GetSelectionType(), kSelAlignment);
    EXPECT_EQ(Caret().offset, 0);
    Repaint();
    int highlighted = 0;
    PaletteSystemColours system;
    for (const auto& run : window.surface.runs) {
        if (run.y != LineY(1)) continue;
        if (run.back != 0xfffffe && run.back != 0xf0f0f0)
            highlighted += static_cast<int>(run.text.size());
    }
    EXPECT_EQ(highlighted, 9);
    // Typing clears the highlight and inserts at the caret.
    Type("X");
    EXPECT_EQ(editor.GetSelectionType(), 0);
    EXPECT_EQ(Text(1, 1), "Xabcdefghijklmnopqrst");
}

TEST_F(SentenceTableTest, SelectedTextNeverCutsACharacter) {
    Make(kDirectionEJ);
    std::string text;
    for (int i = 0; i < 200; ++i) text += Sjis("漢");
    Add("x", text);
    Show();
    editor.SetSelection(1, 1, 12, 1, 400, 12, 0, 1);  // starts on a trail byte's offset
    char buffer[kSelectedTextBytes] = {};
    ASSERT_EQ(editor.GetSelectedText(buffer, 12), 1);
    std::string got(buffer);
    EXPECT_LE(got.size(), 252u);
    EXPECT_GE(got.size(), 250u);
    EXPECT_EQ(got.size() % 2, 0u);
    EXPECT_TRUE(IsSjisLeadByte(static_cast<unsigned char>(got[0])));
    // Without a selection, the word around the caret.
    editor.ClearSelection(0);
    editor.SetCaret(1, 0, 0, 1, 1, 0);
    doc().SetText(1, 1, "hello world", 1, 1, 0, 1);
    editor.SetCaret(1, 8, 0, 1, 1, 0);
    ASSERT_EQ(editor.GetSelectedText(buffer, 1), 1);
    EXPECT_STREQ(buffer, "world");
}

TEST_F(SentenceTableTest, ClickingPlacesTheCaretAndShiftClickSelects) {
    Make(kDirectionEJ);
    Add("Hello world.", "");
    Show();
    Click(kEnglishLeft + 8 * 6 + 1, LineY(1) + 5);
    EXPECT_EQ(Caret(), (CaretPosition{1, 6, 0, 1}));
    Click(kEnglishLeft + 8 * 11 + 1, LineY(1) + 5, true);
    EXPECT_EQ(editor.GetSelectionType(), kSelSide1);
    char buffer[kSelectedTextBytes] = {};
    editor.GetSelectedText(buffer, 1);
    EXPECT_STREQ(buffer, "world");
    EXPECT_FALSE(window.capture);
}

TEST_F(SentenceTableTest, CursorsByZone) {
    Make(kDirectionEJ);
    Add("A.", "");
    Show();
    struct Case {
        int32_t x;
        int32_t y;
        EditorCursor cursor;
    };
    for (const Case& c : {Case{3, 100, EditorCursor::Key}, Case{20, 100, EditorCursor::Hand},
                          Case{100, 100, EditorCursor::IBeam}, Case{645, 100, EditorCursor::Arrow},
                          Case{40, 10, EditorCursor::Hand}}) {
        editor.OnMouseMove(c.x, c.y, false);
        editor.OnSetCursor(true);
        EXPECT_EQ(window.cursor, c.cursor) << c.x << "," << c.y;
    }
}

}  // namespace
}  // namespace tq
