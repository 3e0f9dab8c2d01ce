// The caret, selection and display commands of scripts on a real pane, and the
// translation commands: a run waited for while messages are handled, the user's stop,
// the engine's reservation and unknown words.
#include <gtest/gtest.h>

#include "tq/document/editor/nedit2.h"
#include "tq/workspace/script_view/tests/script_view_fixture.h"

namespace tq_testing {
namespace {

// Three sentences with both sides filled, so that the tests can tell source from translation by
// text length as well as by the pane's side number, 1 or 12.
class CaretCommandsTest : public ScriptViewTest {
  protected:
    void SetUp() override {
        Make(0);
        Add("The river runs.", "川が流れる。");
        Add("Birds sing.", "鳥が歌う。");
        Add("It is late.", "遅い。");
        pane.RecalcLayout(0);
    }
    // Reads the caret from the pane itself, which checks caretset without relying on caretget.
    tq::CaretPosition Caret() {
        tq::CaretPosition c;
        pane.GetCaret(&c.sentence, &c.offset, &c.trailing, &c.side);
        return c;
    }
};

TEST_F(CaretCommandsTest, CaretSetPlacesTheCaretAndCaretGetReadsIt) {
    // The numbers are what the pane must hold afterwards, with kind as the pane's own side number.
    // The string read is what caretget must report: sentence, offset and the script's side, 0 or
    // 1.
    struct Case {
        const char* call;
        int32_t sentence;
        int32_t offset;
        int16_t kind;
        const char* read;
    };
    // Side 7 lands on the translation and side -1 on the source. Sentence 0 moves to sentence 1
    // and drops the given offset 5 to 0.
    const Case cases[] = {
        {"caretset(2, 3, 0)", 2, 3, 1, "2 3 0"},
        {"caretset(2, 3, 1)", 2, 3, 12, "2 3 1"},
        {"caretset(2, 3, 7)", 2, 3, 12, "2 3 1"},
        {"caretset(2, 3, -1)", 2, 3, 1, "2 3 0"},
        {"caretset(0, 5, 1)", 1, 0, 12, "1 0 1"},
        // The end of the last sentence's source, its default side.
        {"caretset(-1)", 3, 11, 1, "3 11 0"},
        // Offsets count bytes: the translation is three double-byte characters.
        {"caretset(-1, 0, 1)", 3, 6, 12, "3 6 1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RunBody(std::string("$r = ") + c.call + "\r\ncaretget($s, $f, $d)\r\n&o = $r . \" \" . $s . \" \" . $f . \" \" . $d"),
                  std::string("1 ") + c.read)
            << c.call;
        tq::CaretPosition caret = Caret();
        EXPECT_EQ(caret.sentence, c.sentence) << c.call;
        // The pane keeps a position as an offset plus a trailing part; their sum is the byte
        // offset that scripts use.
        EXPECT_EQ(caret.offset + caret.trailing, c.offset) << c.call;
        EXPECT_EQ(caret.side, c.kind) << c.call;
    }
}

TEST_F(CaretCommandsTest, SelectionsOfSidesAndRanges) {
    // The digits are the answers in order: nothing selected yet, the selection made, then a
    // selection present.
    EXPECT_EQ(RunBody("$a = isselect()\r\n$b = selectset(1, 2, \"ORIG\")\r\n$c = isselect()\r\n&o = $a . $b . $c"),
              "011");
    // Selecting by side leaves both offsets at 0 although sentence 2 belongs to the range. The
    // running text further down differs, as its end offset must be above 0.
    tq::SelectionRange range = pane.Selection();
    EXPECT_EQ(range.startSentence, 1);
    EXPECT_EQ(range.startOffset, 0);
    EXPECT_EQ(range.startSide, 1);
    EXPECT_EQ(range.endSentence, 2);
    EXPECT_EQ(range.endOffset, 0);
    EXPECT_EQ(range.endSide, 1);
    EXPECT_EQ(RunBody("$a = selectclr()\r\n$b = isselect()\r\n&o = $a . $b"), "10");
    EXPECT_EQ(RunBody("$a = selectall(\"TRAN\")\r\n$b = isselect()\r\n&o = $a . $b"), "11");
    EXPECT_EQ(pane.Selection().startSide, 12);
    // In the running text the range runs from the start of the first sentence to the
    // end of the last, on whichever side they show.
    EXPECT_EQ(RunBody("dispmode(\"EDIT\")\r\n$a = selectclr()\r\n$b = selectset(1, 2)\r\n$c = isselect()\r\n"
                      "&o = $a . $b . $c"),
              "111");
    tq::SelectionRange edit = pane.Selection();
    EXPECT_EQ(edit.startOffset, 0);
    EXPECT_GT(edit.endOffset, 0);
}

TEST_F(CaretCommandsTest, DisplayModeSwitchesTheLayout) {
    // Setting a mode answers the new mode, 1 for "EDIT" and 0 for "pair", and a call without a
    // word only reads it. That gives 0, 1, 1, 0, 0; the small letters of "pair" are accepted too.
    EXPECT_EQ(RunBody("$a = dispmode()\r\n$b = dispmode(\"EDIT\")\r\n$c = dispmode()\r\n$d = dispmode(\"pair\")\r\n"
                      "$e = dispmode()\r\n&o = $a . $b . $c . $d . $e"),
              "01100");
    EXPECT_EQ(pane.Variant(), tq::kLayoutSentenceTable);
    // The suspended redraw outlasts the script that asked for it, so it takes the display(1) of
    // the next script to lift it.
    EXPECT_EQ(RunBody("$a = display(0)\r\n&o = $a"), "1");
    EXPECT_TRUE(pane.redrawSuspended());
    EXPECT_EQ(RunBody("$a = display(1)\r\n$b = update()\r\n$c = jump(3)\r\n&o = $a . $b . $c"), "111");
    EXPECT_FALSE(pane.redrawSuspended());
}

class TranslateCommandsTest : public ScriptViewTest {
  protected:
    void SetUp() override {
        Make(0);
        Add("The river runs.", "");
        Add("Birds sing.", "");
        Add("It is late.", "");
    }
};

// The call gives no last sentence, so the selection has to run from 2 to the final sentence, 3.
// The translate command must be sent once, and the script may go on only when the run is over.
TEST_F(TranslateCommandsTest, TranslateWaitsForTheRunWhileMessagesAreHandled) {
    services.runMessages = 5;
    workspace.pumps = 0;
    EXPECT_EQ(RunBody("$r = translate(2)\r\n&o = $r"), "1");
    EXPECT_EQ(services.sent, (std::vector<int>{tq::kCmdTranslate}));
    EXPECT_EQ(services.runLeft, 0);
    EXPECT_EQ(services.waits, 5);
    // The loop pumps before it looks at the run: five rounds of pump and wait, then a sixth pump
    // after which the run is found finished. More pumps than that are allowed.
    EXPECT_GE(workspace.pumps, 6);
    int32_t first = 0;
    int32_t last = 0;
    pane.GetSelectionSentences(&first, &last, 1);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(last, 3);
}

TEST_F(TranslateCommandsTest, AStoppedRunAnswersZero) {
    workspace.runStopFlag = 1;  // a stop of an earlier run does not count
    services.runMessages = 4;
    // The stop comes while the run still has messages left. The command keeps waiting until the
    // run has ended, so runLeft must reach 0, and only then does the raised flag turn the answer
    // into 0.
    services.stopAt = 2;
    EXPECT_EQ(RunBody("$r = translate()\r\n&o = $r"), "0");
    EXPECT_EQ(services.runLeft, 0);
}

TEST_F(TranslateCommandsTest, EngineReservationAndUnknownWords) {
    // The position argument is read and written. From 0 the search finds NASA at byte 4 with
    // length 4; 4 + 4 = 8 starts the next search, which finds ESA at 13. From 17 nothing is left,
    // so the answer is 0 and the position stays 17. The second call leaves out the word argument.
    std::string out = RunBody(
        "$a = transchk()\r\n$p = 0\r\n$r = unknown(\"The NASA and ESA craft.\", $p, $n, $w)\r\n"
        "&o = $a . \" \" . $r . \" \" . $p . \" \" . $n . \" \" . $w . \"\\n\"\r\n"
        "$p = $p + $n\r\n$r = unknown(\"The NASA and ESA craft.\", $p, $n)\r\n"
        "&o = $r . \" \" . $p . \" \" . $n . \"\\n\"\r\n"
        "$p = 17\r\n$r = unknown(\"The NASA and ESA craft.\", $p, $n, $w)\r\n&o = $r . \" \" . $p");
    EXPECT_EQ(out, "1 1 4 4 NASA\n1 13 3\n0 17");
    EXPECT_FALSE(services.locked);
    // Each reservation has to be given back, also after the search that found nothing; otherwise
    // the engine would stay reserved once the script is done.
    EXPECT_EQ(services.locks, services.unlocks);

    // With the lock refused, transchk just answers 0, while unknown returns an error that stops
    // the script. The message box is the sign of that stop.
    services.lockResult = -104;
    EXPECT_EQ(RunBody("$a = transchk()\r\n&o = $a"), "0");
    RunBody("$p = 0\r\nunknown(\"NASA\", $p, $n)\r\n&o = \"after\"");
    EXPECT_FALSE(messages->boxes.empty()) << "an engine in use stops the script";
}

}  // namespace
}  // namespace tq_testing
