// The translation run as a chain of posted commands, against scripted engines.
#include <dlfcn.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>

#include <string>

#include "tq/workspace/testing/view_fixture.h"

namespace tq_testing {
namespace {



// Opens the document in direction 0, where the English to Japanese engine ej_ does the work. A
// test queues a run through a view command, lets Pump carry out the posted steps, and then checks
// the engine's input, the document and the messages.
class RunTest : public ViewTest {
  protected:
    void SetUp() override { Open(0); }
    void AddSentences(int n) {
        for (int i = 1; i <= n; ++i) Add(("Sentence " + std::to_string(i) + ".").c_str());
    }
    // What the engine was sent, in call order, turned into UTF-8 so that it compares with plain
    // literals. The list grows over several runs until a test clears it.
    std::vector<std::string> Sources() {
        std::vector<std::string> all;
        for (const auto& s : ej_.sources) all.push_back(Utf8(s));
        return all;
    }
    // A holder of 0 means nobody has the engine reserved. Both are checked because a run must give
    // back whatever it took, whichever way it ends.
    bool EnginesFree() { return ejLockHolder_ == 0 && jeLockHolder_ == 0; }
};

// "All" runs from the caret to the end, not from the first sentence: with the caret at 5 of 7 it
// sends 5, 6 and 7. A selection overrides both the caret and the choice of command, so 3 to 4
// gives the same two sentences either way.
TEST_F(RunTest, RangesFollowCaretSelectionAndCommand) {
    struct Case {
        const char* name;
        int caret;
        int selFirst, selLast;
        bool all;
        std::vector<std::string> expected;
    } cases[] = {
        {"all from the caret", 5, 0, 0, true, {"Sentence 5.", "Sentence 6.", "Sentence 7."}},
        {"one sentence", 5, 0, 0, false, {"Sentence 5."}},
        {"selection, all", 1, 3, 4, true, {"Sentence 3.", "Sentence 4."}},
        {"selection, one", 1, 3, 4, false, {"Sentence 3.", "Sentence 4."}},
    };
    AddSentences(7);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one engine and one document, so the sources of the case before must go
        // first.
        ej_.sources.clear();
        pane.caretSentence = c.caret;
        pane.selFirst = c.selFirst;
        pane.selLast = c.selLast;
        pane.selType = c.selFirst ? 1 : 0;
        c.all ? view.OnTranslate() : view.OnTranslateSentence();
        Pump();
        EXPECT_EQ(Sources(), c.expected);
        EXPECT_EQ(view.busyWord(), 0);
        EXPECT_TRUE(EnginesFree());
        EXPECT_TRUE(ModeIsFree());
    }
    EXPECT_EQ(Text(5, 12), "<Sentence 5.>");
    EXPECT_EQ(Flags(5) & 0xF00, 0x100);  // machine translation
    // A work record offset of 0 or more means the analysis was stored along with the translation.
    EXPECT_GE(doc.GetWorkRecordOffset(5, 1, 1), 0);
}

// No Pump here: the refusal has to be complete when OnTranslate returns, with no command left in
// the queue.
TEST_F(RunTest, EmptyDocumentStartsNoRunAndLeavesModeAndEnginesFree) {
    view.OnTranslate();
    EXPECT_EQ(view.busyWord(), 0);
    EXPECT_TRUE(host.viewCommands.empty());
    EXPECT_TRUE(ej_.sources.empty());
    EXPECT_TRUE(EnginesFree());
    EXPECT_TRUE(ModeIsFree());
}

TEST_F(RunTest, LockedSentencesArePassedOver) {
    Add("One.");
    Add("Two.", tq::kFlagLocked);
    Add("Three.");
    pane.caretSentence = 1;
    view.OnTranslate();
    Pump();
    // The locked sentence never reaches the engine, yet the closing text still counts it in the
    // range 1 to 3.
    EXPECT_EQ(Sources(), (std::vector<std::string>{"One.", "Three."}));
    EXPECT_TRUE(StatusShows("ロックされています。"));
    EXPECT_EQ(LastStatus(), "1 文目から 3 文目まで翻訳しました。");
    EXPECT_EQ(Text(2, 12), "");

    // Alone, a locked sentence beeps and the closing message is left out.
    messages->statusTexts.clear();
    // Only the difference counts, since the run above may have beeped too.
    int beeps = host.beeps;
    pane.caretSentence = 2;
    view.OnTranslateSentence();
    Pump();
    EXPECT_EQ(host.beeps, beeps + 1);
    EXPECT_EQ(LastStatus(), "ロックされています。");
}

TEST_F(RunTest, LongSentenceIsBrokenAt1024CharactersAndBothPartsTranslated) {
    // 300 times "word " makes 1,500 characters, which need two pieces of at most 1,024. With
    // "After." that gives three engine calls and three sentences, and the closing text counts the
    // pieces as sentences.
    std::string longText;
    while (longText.size() < 1500) longText += "word ";
    Add(longText.c_str());
    Add("After.");
    pane.caretSentence = 1;
    view.OnTranslate();
    Pump();
    ASSERT_EQ(ej_.sources.size(), 3u);
    EXPECT_LE(ej_.sources[0].size(), 1024u);
    EXPECT_EQ(Sources()[2], "After.");
    EXPECT_EQ(doc.GetSentenceCount(), 3);
    EXPECT_EQ(LastStatus(), "1 文目から 3 文目まで翻訳しました。");
}

// The pieces of a sentence broken for its length are still the one sentence asked for:
// a piece the engine refuses is reported as that sentence's failure would be (a box),
// not only in the message bar as in a run of many sentences.
TEST_F(RunTest, AFailedPieceOfALongSentenceIsReportedAsTheSentencesFailure) {
    std::string longText;
    while (longText.size() < 1500) longText += "word ";
    Add(longText.c_str());
    // Both failures fall on the first piece: its first call and its one retry. The second piece
    // then succeeds, which explains three calls, one box, and a translation in sentence 2 but not
    // in sentence 1.
    ej_.Script({0, -1003, 0, ""});
    ej_.Script({0, -1003, 0, ""});
    pane.caretSentence = 1;
    view.OnTranslateSentence();
    Pump();
    ASSERT_EQ(ej_.sources.size(), 3u);
    ASSERT_EQ(messages->boxes.size(), 1u);
    EXPECT_EQ(Utf8(messages->boxes[0].text), "構文解析に失敗しました[2]。");
    EXPECT_FALSE(StatusShows("構文解析に失敗しました[2]。"));
    EXPECT_EQ(Text(1, 12), "");
    EXPECT_FALSE(Text(2, 12).empty());
    EXPECT_EQ(view.busyWord(), 0);
}

// A sentence far over the limit is broken piece by piece as the run goes; every piece
// keeps the sentence's original text, and the heap the run takes must stay a small
// multiple of the sentence, not grow with the number of pieces times its length.
TEST_F(RunTest, BreakingALongSentenceKeepsMemoryProportionalToIt) {
    std::string text;
    while (text.size() < 256 * 1024) text += "the river runs high in spring and low in late summer, ";
    text += "and that is all.";
    Add(text.c_str());
    auto heapInUse = [] {
        // glibc counts large blocks that it maps directly in hblkhd and not in uordblks, so a text
        // of this size would be missed without the sum.
        const struct mallinfo2 m = mallinfo2();
        return m.uordblks + m.hblkhd;
    };
    const size_t before = heapInUse();
    size_t peak = before;
    pane.caretSentence = 1;
    view.OnTranslate();
    // Does the work of Pump by hand, one command at a time, so that the heap can be measured after
    // each step and a passing peak is seen.
    while (!host.viewCommands.empty()) {
        const int command = host.viewCommands.front();
        host.viewCommands.pop_front();
        view.run().Dispatch(command);
        peak = std::max(peak, heapInUse());
    }
    // At least 262,144 characters in pieces of at most 1,024 make no fewer than 256 pieces.
    EXPECT_GT(doc.GetSentenceCount(), 250);
    // The bound is about 10 MB for a text of 256 KB. A full copy of the text for each of 256
    // pieces would take 64 MB and fail here.
    EXPECT_LT(peak - before, 40 * text.size()) << "peak heap " << (peak - before) / 1024 << " KB";
}

// A long sentence is broken whole when the run comes to it, not a piece a step (which
// copied the rest of the sentence again at every step): by the first engine call every
// piece is in place, and the pieces still hold the sentence, each sent once.
TEST_F(RunTest, ALongSentenceIsBrokenWholeBeforeItsFirstPieceIsTranslated) {
    std::string text;
    while (text.size() < 24 * 1024) text += "the river runs high in spring and low in late summer, ";
    text += "and that is all.";
    Add(text.c_str());
    Add("After.");
    pane.caretSentence = 1;
    view.OnTranslate();
    while (ej_.sources.empty() && !host.viewCommands.empty()) Pump(1);
    ASSERT_EQ(ej_.sources.size(), 1u);
    // The one sentence taken off is "After.".
    const int32_t pieces = doc.GetSentenceCount() - 1;
    EXPECT_GE(pieces, 24);
    Pump();
    EXPECT_EQ(doc.GetSentenceCount(), pieces + 1);
    ASSERT_EQ(ej_.sources.size(), static_cast<size_t>(pieces + 1));
    std::string joined;
    for (int32_t i = 1; i <= pieces; ++i) {
        EXPECT_LE(ej_.sources[static_cast<size_t>(i - 1)].size(), 1024u);
        // The pieces are joined with nothing between them, so the comparison below fails if
        // breaking drops or doubles even a blank.
        joined += Text(i, 1);
    }
    EXPECT_EQ(joined, text);
    EXPECT_EQ(Sources().back(), "After.");
    EXPECT_EQ(LastStatus(), "1 文目から " + std::to_string(pieces + 1) + " 文目まで翻訳しました。");
}

// The progress text of a run changes no more often than it can be read (each change
// also repaints the status bar at once); the closing text is exact.
TEST_F(RunTest, ProgressTextChangesAtMostOncePerIntervalAndTheClosingTextIsExact) {
    AddSentences(30);
    auto progressTexts = [this] {
        // Counts only the texts that say a sentence is being translated, so the closing text does
        // not add to the number.
        int n = 0;
        for (const auto& s : messages->statusTexts) n += Utf8(s).find("文目を翻訳中") != std::string::npos;
        return n;
    };
    struct Case {
        const char* name;
        std::chrono::milliseconds interval;
        // With an hour between changes only the first progress text appears; with no interval all
        // 30 sentences show theirs.
        int texts;
    } cases[] = {{"a long interval", std::chrono::hours(1), 1}, {"none", std::chrono::milliseconds(0), 30}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        messages->statusTexts.clear();
        view.run().SetProgressTextInterval(c.interval);
        pane.caretSentence = 1;
        view.OnTranslate();
        Pump();
        // The sources are not cleared between the cases: 30 after the first and 60 after the
        // second, so the remainder shows that no run was cut short.
        EXPECT_EQ(Sources().size() % 30, 0u);
        EXPECT_EQ(progressTexts(), c.texts);
        EXPECT_EQ(LastStatus(), "1 文目から 30 文目まで翻訳しました。");
    }
}

// Blanks and a tab alone are not worth an engine call; the run goes straight on to the next
// sentence.
TEST_F(RunTest, BlankSentenceGetsAnEmptyTranslationAndIsPassedOver) {
    Add("   \t ");
    Add("Real.");
    pane.caretSentence = 1;
    view.OnTranslate();
    Pump();
    EXPECT_EQ(Sources(), std::vector<std::string>{"Real."});
    EXPECT_EQ(Text(1, 12), "");
}

TEST_F(RunTest, StopDuringAStepDiscardsItsResultAndFreesEverything) {
    AddSentences(3);
    // With completions held back, Pump comes to rest in the middle of sentence 1, the state in
    // which a stop has to work.
    ej_.HoldCompletions(true);
    pane.caretSentence = 1;
    view.OnTranslate();
    Pump();
    ASSERT_TRUE(ej_.held());
    EXPECT_TRUE(view.busyWord() & tq::kBusyRun);
    view.OnTranslateStop();  // Esc
    // A stop only sets the request and interrupts the engine. The run is closed when the
    // completion arrives, which is why Complete and Pump must follow before the busy word is
    // checked.
    EXPECT_EQ(view.run().g_StopRequested, 1);
    EXPECT_EQ(ej_.interrupts, 1);
    ej_.Complete();
    Pump();
    EXPECT_EQ(view.busyWord(), 0);
    // The engine did finish, but a result that comes after the stop is not stored.
    EXPECT_EQ(Text(1, 12), "");
    EXPECT_EQ(LastStatus(), "1 文目で翻訳は中止されました。");
    EXPECT_TRUE(EnginesFree());
    EXPECT_TRUE(ModeIsFree());
    EXPECT_EQ(ej_.sources.size(), 1u);
}

TEST_F(RunTest, CtrlEscForcesTheEndAfterAQuestion) {
    AddSentences(2);
    ej_.HoldCompletions(true);
    pane.caretSentence = 1;
    view.OnTranslate();
    Pump();
    view.OnTranslateStop();
    // The first stop was an ordinary one and is still waiting for the engine. With Ctrl down the
    // second one asks, and after Yes the run ends at once, without any Pump.
    host.ctrlDown = true;
    messages->ScriptAnswers({platform::MessageAnswer::Yes});
    view.OnTranslateStop();
    EXPECT_EQ(view.busyWord(), 0);
    ASSERT_GE(messages->boxes.size(), 2u);
    EXPECT_EQ(Utf8(messages->boxes[0].text), "翻訳状態を強制中断します。\n本当によろしいですか？");
    EXPECT_EQ(Utf8(messages->boxes[1].text), "翻訳状態は強制中断されました。\n保存をした後終了して下さい。");
    // The engine's late completion finds no run.
    int beeps = host.beeps;
    ej_.Complete();
    Pump();
    // A beep is all that the late completion causes; it must not start another step or take the
    // engine again.
    EXPECT_EQ(host.beeps, beeps + 1);
    EXPECT_TRUE(EnginesFree());
}

TEST_F(RunTest, StopWhileSentencesArePassedOverEndsBeforeTheNextEngineCall) {
    Add("One.");
    Add("Two.", tq::kFlagLocked);
    Add("Three.");
    ej_.HoldCompletions(true);
    pane.caretSentence = 1;
    view.OnTranslate();
    Pump();
    // Holding ends before Complete so that a wrongly continued run would reach "Three." and show
    // up as a second source.
    ej_.HoldCompletions(false);
    ej_.Complete();
    // Completion of sentence 1 is queued; stop before it and the passed-over step run.
    view.OnTranslateStop();
    Pump();
    EXPECT_EQ(view.busyWord(), 0);
    EXPECT_EQ(ej_.sources.size(), 1u);
}

TEST_F(RunTest, LackOfRoomRetriesOnceWithTwoPhraseMarks) {
    // Trimmed, the text ends at byte 63, so the middle half is 15 to 47 and the comma at 31 lies
    // inside it. One split gives the parts 0..30 and 33..62, which become the two phrases of the
    // retry.
    Add("The first part of this sentence, and then the second part of it.");
    ej_.Script({0, -1000, 0, ""});
    ej_.Script({0, -1000, 0, ""});
    pane.caretSentence = 1;
    view.OnTranslateSentence();
    Pump();
    ASSERT_EQ(ej_.sources.size(), 2u);
    // The first call goes out without phrases and the retry with two. A second failure for the
    // same reason is reported and not tried a third time.
    EXPECT_EQ(ej_.phraseCounts[0], 0);
    EXPECT_EQ(ej_.phraseCounts[1], 2);
    // The second failure removed the marks and reported the engine's error.
    tq::SpanWords words{};
    doc.GetAlignmentSpans(1, 1, 1, words.data(), 1);
    EXPECT_EQ(words[0], 0);
    ASSERT_FALSE(messages->boxes.empty());
    EXPECT_EQ(Utf8(messages->boxes.back().text), "構文解析に失敗しました[1]。");
    EXPECT_EQ(view.busyWord(), 0);
}

TEST_F(RunTest, LackOfRoomThenSuccessStoresTheTranslation) {
    Add("The first part of this sentence, and then the second part of it.");
    // Code -3000 leads to the same retry as -1000 above. Only the first call is scripted, so the
    // second one succeeds.
    ej_.Script({0, -3000, 0, ""});
    pane.caretSentence = 1;
    view.OnTranslateSentence();
    Pump();
    ASSERT_EQ(ej_.sources.size(), 2u);
    EXPECT_FALSE(Text(1, 12).empty());
    // The note of which sentence is being retried has to be cleared on success as well, or it
    // would outlast the run.
    EXPECT_EQ(view.retrySentence(), 0);
}

TEST_F(RunTest, EngineErrorsFollowTheFailureTable) {
    AddSentences(3);
    // A warning-severity refusal in a run of several passes the sentence over with the
    // message in the message bar; an error-severity one ends the run with a box.
    ej_.Script({-103, 0, 0, ""});
    // In a script the first number refuses the call before translation and the second is the
    // outcome of the translation. Sentence 1 is refused and passed over, sentence 2 ends the run,
    // and sentence 3 is never sent, hence two sources.
    ej_.Script({0, -101, 0, ""});
    pane.caretSentence = 1;
    view.OnTranslate();
    Pump();
    EXPECT_TRUE(StatusShows("通信時の関数の引数が一致しませんでした。"));
    ASSERT_EQ(messages->boxes.size(), 1u);
    EXPECT_EQ(Utf8(messages->boxes[0].text), "翻訳エンジンの初期化が行えませんでした。");
    EXPECT_EQ(ej_.sources.size(), 2u);
    EXPECT_EQ(view.busyWord(), 0);
    EXPECT_TRUE(EnginesFree());
}

// A code outside the failure table cannot be judged by severity, so the run ends at sentence 1 of
// 2 and the box shows the raw number.
TEST_F(RunTest, UnknownEngineCodeShowsTheFallbackBoxAndEndsTheRun) {
    AddSentences(2);
    ej_.Script({-7777, 0, 0, ""});
    pane.caretSentence = 1;
    view.OnTranslate();
    Pump();
    ASSERT_EQ(messages->boxes.size(), 1u);
    EXPECT_EQ(Utf8(messages->boxes[0].text), "1 文目を翻訳前にエラーがありました。エラー番号 = -7777");
    EXPECT_EQ(ej_.sources.size(), 1u);
}

// No stop command is given here: the outcome -3001 alone makes the run close with the same text as
// a stop by the user.
TEST_F(RunTest, InterruptedOutcomeStopsTheRun) {
    AddSentences(2);
    ej_.Script({0, -3001, 0, ""});
    pane.caretSentence = 1;
    view.OnTranslate();
    Pump();
    EXPECT_EQ(LastStatus(), "1 文目で翻訳は中止されました。");
    EXPECT_EQ(ej_.sources.size(), 1u);
}

TEST_F(RunTest, FailedAnalysisRecordKeepsTheTranslation) {
    AddSentences(2);
    // The third number fails the analysis record only. The translation is stored all the same, the
    // record offset stays negative, and the run goes on to sentence 2.
    ej_.Script({0, 0, -2002, Sjis("訳")});
    pane.caretSentence = 1;
    view.OnTranslate();
    Pump();
    EXPECT_EQ(Text(1, 12), "訳");
    EXPECT_LT(doc.GetWorkRecordOffset(1, 1, 1), 0);
    EXPECT_TRUE(StatusShows("ファイルを読み込む時に異常がありました。"));
    EXPECT_EQ(ej_.sources.size(), 2u);
}

TEST_F(RunTest, MissingClientRefusesTheRunWithoutACrash) {
    AddSentences(1);
    // The second argument is the English to Japanese client, the one this direction needs. The run
    // must refuse with one box and give back the mode.
    view.SetEngines(&je_, nullptr);
    view.OnTranslate();
    EXPECT_EQ(view.busyWord(), 0);
    EXPECT_TRUE(ModeIsFree());
    ASSERT_EQ(messages->boxes.size(), 1u);
}

TEST_F(RunTest, ModeHeldByAnotherProgramRefusesTheRun) {
    AddSentences(1);
    // Another user of the mode-sharing library holds the mode.
    void* library = dlopen((BinaryDir() / "bin/Comvell.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr);
    auto setTMode = reinterpret_cast<int (*)(int)>(dlsym(library, "setTMode"));
    auto release = reinterpret_cast<void (*)()>(dlsym(library, "releaseTMode"));
    // The mode is taken before the run starts, so the view finds it in use. The run must then let
    // go of the engines too and send nothing.
    ASSERT_EQ(setTMode(1), 1);
    view.OnTranslate();
    EXPECT_EQ(view.busyWord(), 0);
    ASSERT_EQ(messages->boxes.size(), 1u);
    EXPECT_EQ(Utf8(messages->boxes[0].text), "翻訳エンジンは使用中です。");
    EXPECT_TRUE(EnginesFree());
    EXPECT_TRUE(ej_.sources.empty());
    // Released before the library is closed, so that the mode does not stay held for the tests
    // that follow.
    release();
    dlclose(library);
}

TEST_F(RunTest, EngineReservedByAnotherClientRefusesTheRun) {
    AddSentences(1);
    // Any holder other than 0 will do. The reverse of the test above: here the mode is free and
    // the engine is not, so the mode must be given back and the minimize box left enabled.
    ejLockHolder_ = 99;
    view.OnTranslate();
    EXPECT_EQ(view.busyWord(), 0);
    ASSERT_EQ(messages->boxes.size(), 1u);
    EXPECT_EQ(Utf8(messages->boxes[0].text), "翻訳エンジンは使用中です。");
    EXPECT_TRUE(ModeIsFree());
    EXPECT_TRUE(host.minimizeBox);
}

TEST_F(RunTest, ProgressDialogFollowsTheRunAndItsCancelStops) {
    AddSentences(3);
    pane.caretSentence = 1;
    view.OnTranslate();
    Pump();
    EXPECT_EQ(host.progressWindows, 1);
    // Percentages are cut to whole numbers: 1 of 3 gives 33, 2 of 3 gives 66, 3 of 3 gives 100.
    EXPECT_EQ(host.progress, (std::vector<int>{33, 66, 100}));
    EXPECT_EQ(view.progressDialog(), nullptr);

    host.progress.clear();
    ej_.HoldCompletions(true);
    view.OnTranslate();
    Pump();
    ASSERT_NE(view.progressDialog(), nullptr);
    // Cancel in the dialog has to act like the stop command: the run ends with the next completion
    // and shows the same closing text.
    view.progressDialog()->OnCancel();
    ej_.Complete();
    Pump();
    EXPECT_EQ(view.busyWord(), 0);
    EXPECT_EQ(LastStatus(), "1 文目で翻訳は中止されました。");

    // Over many sentences the gauge is set as it moves, never twice to one percentage.
    ej_.HoldCompletions(false);
    AddSentences(297);
    host.progress.clear();
    pane.caretSentence = 1;
    view.OnTranslate();
    Pump();
    // 3 and 297 make 300 sentences, three to a percent, so 300 steps may move the gauge only 100
    // times.
    ASSERT_EQ(host.progress.size(), 100u);
    EXPECT_TRUE(std::is_sorted(host.progress.begin(), host.progress.end()));
    EXPECT_EQ(std::adjacent_find(host.progress.begin(), host.progress.end()), host.progress.end());
    EXPECT_EQ(host.progress.back(), 100);
}

// Idle and busy are opposites for the commands: the direction can be changed only when idle, stop
// is offered only when busy, and the minimize box is off for as long as the run lasts.
TEST_F(RunTest, CommandsAreDisabledWhileBusyAndStopOnlyThen) {
    AddSentences(2);
    bool checked = false;
    EXPECT_TRUE(view.IsIdle());
    EXPECT_TRUE(view.OnUpdateDirection(tq::kCmdDirectionJE, &checked));
    EXPECT_FALSE(view.OnUpdateTranslateStop());
    ej_.HoldCompletions(true);
    view.OnTranslate();
    Pump();
    EXPECT_FALSE(view.IsIdle());
    EXPECT_FALSE(view.OnUpdateDirection(tq::kCmdDirectionJE, &checked));
    EXPECT_TRUE(view.OnUpdateTranslateStop());
    EXPECT_FALSE(host.minimizeBox);
    ej_.HoldCompletions(false);
    ej_.Complete();
    Pump();
    EXPECT_TRUE(view.IsIdle());
    EXPECT_TRUE(host.minimizeBox);
}

// SetUp is empty on purpose of the direction: the base class would open the document in direction
// 0, while these tests call Open themselves with 1 or 2.
class JapaneseRunTest : public RunTest {
  protected:
    void SetUp() override {}
};

TEST_F(JapaneseRunTest, JejTranslatesThenBackTranslatesEachSentence) {
    Open(2);
    Add("一つ目の文。");
    // A half-locked sentence keeps its English and gets only its back-translation.
    std::string second = Sjis("二つ目の文。");
    // Inserted behind sentence 1 with its English already present, which the run has to leave as
    // it is.
    ASSERT_GE(doc.InsertSentence(1, second.c_str(), "The second.", "", tq::kFlagHalfLocked, 0, 0,
                                 second.c_str(), 1), 0);
    Add("三つ目の文。");
    pane.caretSentence = 1;
    pane.caretSide = 0;
    view.OnTranslate();
    Pump();
    // JE 1, EJ 1, EJ 2 (half-locked: back-translation only), JE 3, EJ 3.
    ASSERT_EQ(je_.sources.size(), 2u);
    ASSERT_EQ(ej_.sources.size(), 3u);
    EXPECT_EQ(Utf8(je_.sources[0]), "一つ目の文。");
    EXPECT_EQ(Utf8(je_.sources[1]), "三つ目の文。");
    EXPECT_EQ(Text(1, 1), "<一つ目の文。>");
    // The scripted engine puts its input in angle brackets. Two pairs show that the
    // back-translation was made from the new English and not from the Japanese source.
    EXPECT_EQ(Text(1, 12), "<<一つ目の文。>>");
    EXPECT_EQ(view.busyWord(), 0);
    EXPECT_TRUE(EnginesFree());
}

TEST_F(JapaneseRunTest, TemplateTagOnOneSideOnlyIsReportedAndPassedOver) {
    Open(1);
    // The Japanese holds one tag and the English none. The mismatch is reported in the message bar
    // and costs no engine call, so only the second sentence is sent.
    std::string source = Sjis("<$A=本>を読む。");
    ASSERT_GE(doc.InsertSentence(0, source.c_str(), "I read a book.", "", 0, 0, 0, source.c_str(), 1), 0);
    Add("次の文。");
    pane.caretSentence = 1;
    pane.caretSide = 0;
    view.OnTranslate();
    Pump();
    EXPECT_TRUE(StatusShows("原文と訳文のテンプレートタグ数が合っていません。"));
    ASSERT_EQ(je_.sources.size(), 1u);
    EXPECT_EQ(Utf8(je_.sources[0]), "次の文。");
}

TEST_F(JapaneseRunTest, TemplateMarksCountCharactersAfterDoubleByteText) {
    Open(1);
    std::string source = Sjis("日本<$A=本>を読む。");
    std::string target = "I read <$A>.";
    ASSERT_GE(doc.InsertSentence(0, source.c_str(), target.c_str(), "", 0, 0, 0, source.c_str(), 1), 0);
    pane.caretSentence = 1;
    pane.caretSide = 0;
    view.OnTranslateSentence();
    Pump();
    ASSERT_EQ(je_.sources.size(), 1u);
    EXPECT_EQ(Utf8(je_.sources[0]), "日本本を読む。");
    // The tag in the English carries no value, so it is taken out and leaves nothing behind, while
    // the one in the Japanese is replaced by its value.
    EXPECT_EQ(je_.preTranslations[0], "I read .");
    // The tag's value stands at characters 2..2 (after two double-byte characters),
    // not at bytes 4..5.
    ASSERT_EQ(je_.lastPhrases.count, 1);
    EXPECT_EQ(je_.lastPhrases.entries[0].second, 2);
    EXPECT_EQ(je_.lastPhrases.entries[0].third, 2);
}

TEST_F(JapaneseRunTest, SubjectKindRunsAsJapaneseToEnglishStep) {
    Open(1);
    Add("本を読む。");
    pane.caretSentence = 1;
    pane.caretSide = 0;
    tq::TheSettings().iSyugo = 1;  // "I"
    view.OnTranslateSupplySubject();
    Pump();
    ASSERT_EQ(je_.sources.size(), 1u);
    EXPECT_TRUE(ej_.sources.empty());
    // Setting 1 becomes hint 2, which goes to the engine four bits higher, as 32. The document
    // keeps the plain 2, as the last check shows.
    EXPECT_EQ(je_.hints[0], 2 << 4);
    EXPECT_EQ(LastStatus(), "1 文目を主語を補って翻訳しました。");
    EXPECT_EQ(doc.GetSentenceHint(1, 1), 2);
}

// A title takes the same English step as a normal sentence; only the hint of 1 and the closing
// text tell them apart.
TEST_F(RunTest, TitleKindRunsAsEnglishStepWithItsKindWord) {
    AddSentences(1);
    pane.caretSentence = 1;
    view.OnTranslateAsTitle();
    Pump();
    ASSERT_EQ(ej_.hints.size(), 1u);
    EXPECT_EQ(ej_.hints[0], 1);
    EXPECT_EQ(LastStatus(), "1 文目をタイトル翻訳しました。");
}

TEST_F(RunTest, StoppedClipboardRequestCopiesOnlyWhatWasTranslated) {
    AddSentences(5);
    // Marks the run as a clipboard request, whose end copies the result and then posts the command
    // to leave the program.
    tq::TheWorkspace().requests.clip = 1;
    ej_.HoldCompletions(true);
    pane.caretSentence = 1;
    view.OnTranslate();
    Pump();
    ej_.HoldCompletions(false);
    ej_.Complete();
    Pump(2);  // sentence 1 done, sentence 2 under way (its completion is queued)
    // Stopping such a request with something already translated asks a question; Yes is what lets
    // the copy go ahead.
    messages->ScriptAnswers({platform::MessageAnswer::Yes});
    view.OnTranslateStop();
    Pump();
    ASSERT_EQ(pane.copied.size(), 1u);
    EXPECT_EQ(pane.copied[0], 1);
    EXPECT_EQ(host.frameCommands.back(), tq::kCmdAppExit);
}

TEST_F(RunTest, StoppedClipboardRequestWithNothingTranslatedCopiesNothing) {
    AddSentences(3);
    tq::TheWorkspace().requests.clip = 1;
    ej_.HoldCompletions(true);
    pane.caretSentence = 1;
    view.OnTranslate();
    Pump();
    // Stopped during sentence 1, so there is no finished translation. No answer is scripted
    // either, and nothing may be copied.
    view.OnTranslateStop();
    ej_.Complete();
    Pump();
    EXPECT_TRUE(pane.copied.empty());
}

// The texts are UTF-8 for reading, but the split runs on their Shift-JIS form. The last two
// members are not looked at when no split is expected.
struct SplitCase {
    const char* name;
    const char* text;  // UTF-8
    bool english;
    bool found;
    const char* first;   // UTF-8
    const char* second;  // UTF-8
};

class SplitTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitTest, FindsTheSplitPointOfTheMiddleHalf) {
    const SplitCase& c = GetParam();
    std::string text = Sjis(c.text);
    tq::SplitResult r;
    ASSERT_EQ(tq::SplitOneLineSentence(text.c_str(), c.english, &r), c.found);
    if (!c.found) return;
    // The ends are inclusive, hence the + 1. The part is cut out of the Shift-JIS text first and
    // converted afterwards, because the positions are bytes of that form.
    EXPECT_EQ(Utf8(text.substr(r.firstStart, r.firstEnd - r.firstStart + 1)), c.first);
    EXPECT_EQ(Utf8(text.substr(r.secondStart, r.secondEnd - r.secondStart + 1)), c.second);
}

// In the Japanese mark case the text ends at byte 38 after trimming; the mark at 18 lies in 9 to
// 28, giving 0..17 and 20..37. In the hiragana case, 44 bytes long, the window is 11 to 33 and the
// first kanji starts at 20, so the parts are 0..19 and 20..43.
INSTANTIATE_TEST_SUITE_P(
    Sentences, SplitTest,
    ::testing::Values(
        SplitCase{"comma", "We walked along the river, and then we went home.", true, true,
                  "We walked along the river", "and then we went home"},
        // Each later blank is taken only while it lies closer to the start than the
        // end, so the split stays near the middle.
        SplitCase{"blank near the middle", "We walked along the quiet river today", true, true,
                  "We walked along the", "quiet river today"},
        SplitCase{"one word", "Supercalifragilistic.", true, false, "", ""},
        SplitCase{"japanese mark", "私は本を読みました。彼は歌を歌いました。", false, true,
                  "私は本を読みました", "彼は歌を歌いました"},
        SplitCase{"hiragana before kanji", "あいうえおかきくけこ漢字さしすせそたちつてと", false,
                  true, "あいうえおかきくけこ", "漢字さしすせそたちつてと"}),
    [](const auto& info) {
        // Google Test accepts only letters, digits and underscores in the name of a case, so the
        // blanks have to go.
        std::string name = info.param.name;
        for (char& ch : name)
            if (ch == ' ') ch = '_';
        return name;
    });

}  // namespace
}  // namespace tq_testing
