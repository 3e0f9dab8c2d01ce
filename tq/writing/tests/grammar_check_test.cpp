/*
 * Runs the grammar check from start to end code against a scripted library and a view that holds
 * its text in a string. A test starts the engine, queues the library's answers in gcs, gives the
 * view a dialog function and calls Check. For an error the check calls RunErrorDialog, where a
 * real GrammarErrorModel is opened and the test acts as the user; the returned end code decides
 * how the check goes on. Engine and script are global, so the fixture resets them, and tests that
 * loop over cases do so again between rounds.
 */
#include "tq/writing/grammar_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>

#include "platform/codepage.h"
#include "platform/testing/temp_dir.h"
#include "tq/writing/grammar_engine.h"
#include "tq/writing/grammar_error_model.h"
#include "tq/writing/grammar_ui.h"
#include "tq/writing/tests/scripted_gcs.h"

namespace tq {
namespace {

using tq_test::ScriptedAnswer;
using tq_test::ScriptedError;
using tq_test::ScriptedGcs;

// A view over a text: Select records the span, Replace applies the shared text to it.
class FakeView : public GrammarUi {
  public:
    explicit FakeView(std::string text) : text(std::move(text)) {}
    void ShowErrorBox(const std::string& sjisText, const std::string&) override { boxes.push_back(sjisText); }
    // Keeps the history of spans, so a test can follow which sentence was selected when and see
    // the final 0..0 that clears the selection.
    void SendSelect() override {
        selections.push_back({TheGrammarShared().spanStart, TheGrammarShared().spanEnd});
    }
    // The span is in bytes of the current text. A replacement of another length moves what
    // follows, so the check has to find the next sentence from the new text.
    void SendReplace() override {
        const GrammarCheckShared& s = TheGrammarShared();
        text.replace(s.spanStart, s.spanEnd - s.spanStart, s.replacement);
        ++replaces;
    }
    void CollapseSelection(int end) override { collapsedAt = end; }
    // When Open fails, nothing is recorded, so the sizes of the shown lists count dialogs that
    // really came up. Sentence and candidates are copied before the dialog function runs, because
    // its actions may change the model. Without a function the error is skipped.
    int RunErrorDialog(GrammarErrorContext& context) override {
        GrammarErrorModel model(context);
        if (!model.Open()) return kDialogEndContinue;
        shownSentences.push_back(model.sentence);
        shownCandidates.push_back(model.candidates);
        return dialog ? dialog(model) : model.OnSkip();
    }

    std::string text;
    std::vector<std::string> boxes;
    std::vector<std::pair<int, int>> selections;
    int replaces = 0;
    int collapsedAt = -1;
    std::vector<std::string> shownSentences;
    std::vector<std::vector<std::string>> shownCandidates;
    std::function<int(GrammarErrorModel&)> dialog;
};

class GrammarCheckTest : public ::testing::Test {
  protected:
    // The engine is reset before the scripted functions are installed, since the reset drops them.
    // The two data files need to exist for Start to succeed; their content is a dummy byte.
    void SetUp() override {
        ResetGrammarEngine();
        ScriptedGcs::Get().Reset();
        SetGrammarLibraryForTesting(ScriptedGcs::Functions());
        std::filesystem::create_directories(folder.path() / "sys");
        std::ofstream(folder.path() / "sys/gen3mjpa.dat") << "x";
        std::ofstream(folder.path() / "sys/genpfjpa.dat") << "x";
    }
    void TearDown() override { ResetGrammarEngine(); }

    int Start(FakeView& view) {
        return GrammarCheckStart(&view, folder.path().string() + "/", 1, kGrammarDialogId);
    }
    // Checks the whole text, from 0 to its size, and answers the end code.
    int Check(FakeView& view) {
        // The check gets a copy: SendReplace edits view.text while the check runs, which could
        // leave a pointer into that string dangling.
        std::string text = view.text;
        return GrammarCheckText(1, &view, text.c_str(), static_cast<int>(text.size()), 0,
                                static_cast<int>(text.size()), 1);
    }

    tq_testing::TempDir folder;
    // A reference to the one global script, so queued answers and recorded calls last until its
    // Reset.
    ScriptedGcs& gcs = ScriptedGcs::Get();
};

TEST_F(GrammarCheckTest, StartNeedsBothDataFilesAndShowsNoBox) {
    FakeView view("");
    std::filesystem::remove(folder.path() / "sys/genpfjpa.dat");
    EXPECT_EQ(Start(view), kGrammarNotStarted);
    EXPECT_TRUE(view.boxes.empty());
    // A second try with the file still absent gives the same answer, and once the file is back the
    // same engine starts: a failed start leaves nothing behind that blocks a later one.
    EXPECT_EQ(Start(view), kGrammarNotStarted);
    std::ofstream(folder.path() / "sys/genpfjpa.dat") << "x";
    EXPECT_EQ(Start(view), kGrammarStarted);
    EXPECT_EQ(TheGrammarEngine().ginit->strictness, 2);
    EXPECT_EQ(TheGrammarEngine().user->tableSize, 128);
}

// Start-up sets the check up and reads nothing: the library starts at the first check,
// which then sets the level, and only once.
TEST_F(GrammarCheckTest, TheFirstCheckLoadsTheLibraryStartDoesNot) {
    FakeView view("One. Two.");
    ASSERT_EQ(Start(view), kGrammarStarted);
    EXPECT_TRUE(TheGrammarEngine().started);
    EXPECT_FALSE(TheGrammarEngine().loaded);
    EXPECT_TRUE(gcs.ginitCommands.empty());
    // The level is accepted before the library is loaded, but no library call is made yet. At the
    // first check GINIT_START comes first and GINIT_RESTART then carries the strictness for level
    // 0, which is 3.
    EXPECT_EQ(GrammarCheckSetLevel(0), 1);  // kept for the load
    EXPECT_TRUE(gcs.ginitCommands.empty());

    EXPECT_EQ(Check(view), 0);
    EXPECT_TRUE(TheGrammarEngine().loaded);
    EXPECT_EQ(gcs.ginitCommands, (std::vector<uint8_t>{GINIT_START, GINIT_RESTART}));
    EXPECT_EQ(gcs.ginitStrictness.back(), StrictnessOfLevel(0));
    // No answer is queued here, so the script takes the whole text in a single call.
    EXPECT_EQ(gcs.sentences, std::vector<std::string>{"One. Two."});
    EXPECT_EQ(Check(view), 0);
    // Still the two calls of the first check: the second one neither loads again nor sets the
    // level again.
    EXPECT_EQ(gcs.ginitCommands.size(), 2u);
    EXPECT_TRUE(view.boxes.empty());
}

// A view that takes work back to its own thread, as the main window does: the load runs
// on a thread of its own and answers through the posted work.
class PostingView : public FakeView {
  public:
    PostingView() : FakeView("") {}
    // Counts up and down, so 0 at the end of a test means each BeginWait had its EndWait.
    void BeginWait() override { ++waits; }
    void EndWait() override { --waits; }
    bool TakesWorkBack() const override { return true; }
    // Called from the loading thread, hence the lock. There is one slot: a second post before
    // RunPosted would overwrite the first.
    void Post(std::function<void()> work) override {
        std::lock_guard lock(mutex);
        posted = std::move(work);
        arrived.notify_all();
    }
    // Runs the posted work on this thread once it has come.
    bool RunPosted() {
        std::function<void()> work;
        {
            // The predicate also covers work that came before the wait began, when the
            // notification has already passed. The 30 seconds turn a post that does not come into
            // a failed test instead of a hang.
            std::unique_lock lock(mutex);
            if (!arrived.wait_for(lock, std::chrono::seconds(30), [this] { return bool(posted); })) return false;
            work = std::move(posted);
            // A moved-from std::function has no specified state, so it is emptied by hand;
            // otherwise the next wait might take it for new work.
            posted = nullptr;
        }
        // Runs after the lock is released, so work that calls Post itself would not deadlock.
        work();
        return true;
    }
    int waits = 0;
    std::mutex mutex;
    std::condition_variable arrived;
    std::function<void()> posted;
};

TEST_F(GrammarCheckTest, LoadOffTheUiThreadAnswersOnIt) {
    PostingView view;
    ASSERT_EQ(Start(view), kGrammarStarted);
    int answers = 0;
    bool ready = false;
    WhenGrammarEngineLoaded([&](bool loaded) { ++answers, ready = loaded; });
    // Not a race with the loading thread: the load is finished by the posted work, which waits
    // until this thread calls RunPosted.
    EXPECT_TRUE(TheGrammarEngine().loading);
    EXPECT_EQ(view.waits, 1);
    WhenGrammarEngineLoaded([&](bool) { ++answers; });  // dropped while loading
    ASSERT_TRUE(view.RunPosted());
    // One answer for two requests: the second callback was not queued behind the first. Once the
    // library is loaded, a further request is answered before the call returns, which brings the
    // count to 2.
    EXPECT_EQ(answers, 1);
    EXPECT_TRUE(ready);
    EXPECT_EQ(view.waits, 0);
    EXPECT_TRUE(TheGrammarEngine().loaded);
    EXPECT_FALSE(TheGrammarEngine().loading);
    // Loaded: at once, on this thread.
    WhenGrammarEngineLoaded([&](bool loaded) { ++answers, ready = loaded; });
    EXPECT_EQ(answers, 2);
    EXPECT_EQ(gcs.ginitCommands.front(), GINIT_START);
    EXPECT_EQ(std::count(gcs.ginitCommands.begin(), gcs.ginitCommands.end(), GINIT_START), 1);
}

// The posted work outlives the engine it was started for. It must still end the wait cursor, but
// may neither call the callback nor mark the new engine as started or loaded.
TEST_F(GrammarCheckTest, EngineEndedDuringTheLoadDropsItsAnswer) {
    PostingView view;
    ASSERT_EQ(Start(view), kGrammarStarted);
    int answers = 0;
    WhenGrammarEngineLoaded([&](bool) { ++answers; });
    ResetGrammarEngine();
    // The reset also dropped the scripted functions, so they are installed again for the fresh
    // engine.
    SetGrammarLibraryForTesting(ScriptedGcs::Functions());
    ASSERT_TRUE(view.RunPosted());
    EXPECT_EQ(answers, 0);
    EXPECT_EQ(view.waits, 0);
    EXPECT_FALSE(TheGrammarEngine().started);
    EXPECT_FALSE(TheGrammarEngine().loaded);
}

// A library that cannot be read at the first check says so once; the check is no longer
// offered.
TEST_F(GrammarCheckTest, LibraryThatFailsAtTheFirstCheckEndsTheEngine) {
    // Drops the scripted functions that SetUp installed, so that the load turns to the file in
    // bin. That file is plain text and cannot be loaded as a library, yet Start succeeds because
    // it does not open it.
    ResetGrammarEngine();
    FakeView view("One.");
    std::filesystem::create_directories(folder.path() / "bin");
    std::ofstream(folder.path() / "bin/GCDLLWNT.so") << "not a library";
    ASSERT_EQ(Start(view), kGrammarStarted);
    EXPECT_EQ(Check(view), kGrammarCheckNoMemory);
    EXPECT_FALSE(TheGrammarEngine().started);
    EXPECT_FALSE(TheGrammarEngine().loaded);
}

TEST_F(GrammarCheckTest, LevelsMapToStrictness) {
    // 7 lies past the other levels listed and gets the same strictness as level 2.
    for (auto [level, strictness] : {std::pair{0, 3}, {1, 2}, {2, 1}, {7, 1}})
        EXPECT_EQ(StrictnessOfLevel(level), strictness);
}

TEST_F(GrammarCheckTest, ReplacedWordIsWrittenBackAndTheSentenceCheckedAgain) {
    FakeView view("Ths is it.  Next one.");
    ASSERT_EQ(Start(view), kGrammarStarted);
    // The library reports 12 bytes: the 10 of "Ths is it." and the two blanks after it. The error
    // has no alternatives of its own; with the spelling flag the candidates "This" and "Thus" come
    // from the script's spelling answers.
    gcs.answers.push_back(ScriptedAnswer{GCS_PROCESSED, 12, {ScriptedError{0, 3, {}, GCS_FLAG_SPELL_ALTERNATIVES}}});
    gcs.answers.push_back(ScriptedAnswer{GCS_PROCESSED, -1, {}});  // the corrected sentence
    gcs.answers.push_back(ScriptedAnswer{GCS_PROCESSED, -1, {}});
    view.dialog = [](GrammarErrorModel& model) { return model.OnReplace(model.sentence, 0); };
    EXPECT_EQ(Check(view), 0);
    EXPECT_EQ(view.text, "This is it.  Next one.");
    EXPECT_EQ(view.replaces, 1);
    ASSERT_EQ(view.shownCandidates.size(), 1u);
    EXPECT_EQ(view.shownCandidates[0], (std::vector<std::string>{"This", "Thus"}));
    ASSERT_EQ(gcs.sentences.size(), 3u);
    EXPECT_EQ(gcs.sentences[1], "This is it.");
    EXPECT_EQ(gcs.modes[0], GCS_MODE_GRAMMAR + GCS_MODE_FIRST);
    // The corrected sentence is still the first one of the text, so its second pass keeps
    // GCS_MODE_FIRST and adds GCS_MODE_RECHECK. The sentence after it has neither.
    EXPECT_EQ(gcs.modes[1], GCS_MODE_GRAMMAR + GCS_MODE_FIRST + GCS_MODE_RECHECK);
    EXPECT_EQ(gcs.modes[2], GCS_MODE_GRAMMAR);
    // The next sentence is found from the new text: its blanks start it.
    EXPECT_EQ(gcs.sentences[2], "  Next one.");
    // "This is it." is 11 bytes, one more than before, so the next span starts at 11 and ends at
    // the new text size of 22.
    EXPECT_EQ(view.selections.back(), (std::pair<int, int>{11, 22}));
    EXPECT_EQ(view.collapsedAt, 21);
}

TEST_F(GrammarCheckTest, LineFeedAloneDropsOneByte) {
    FakeView view("Hello wrld\nNext.");
    ASSERT_EQ(Start(view), kGrammarStarted);
    // 11 bytes are "Hello wrld" and the line feed. The selection stops at 10, before the line
    // feed, which then opens the next sentence: 10 plus its 6 bytes gives 16.
    gcs.answers.push_back(ScriptedAnswer{GCS_PROCESSED, 11, {}});
    gcs.answers.push_back(ScriptedAnswer{GCS_PROCESSED, 6, {}});
    EXPECT_EQ(Check(view), 0);
    ASSERT_GE(view.selections.size(), 2u);
    ASSERT_EQ(gcs.sentences.size(), 2u);
    EXPECT_EQ(view.selections[0], (std::pair<int, int>{0, 10}));
    EXPECT_EQ(gcs.sentences[1], "\nNext.");
    EXPECT_EQ(view.selections[1], (std::pair<int, int>{10, 16}));
}

TEST_F(GrammarCheckTest, CrLfAndBlanksAreLeftForTheNextSentence) {
    FakeView view("One.\r\n  Two.");
    ASSERT_EQ(Start(view), kGrammarStarted);
    // The 8 bytes are "One.", CR LF and two blanks. All four trailing bytes are given back, so the
    // selection is 0..4 and the next sentence starts with the line break.
    gcs.answers.push_back(ScriptedAnswer{GCS_PROCESSED, 8, {}});
    gcs.answers.push_back(ScriptedAnswer{GCS_PROCESSED, 8, {}});
    EXPECT_EQ(Check(view), 0);
    EXPECT_EQ(view.selections[0], (std::pair<int, int>{0, 4}));
    ASSERT_EQ(gcs.sentences.size(), 2u);
    EXPECT_EQ(gcs.sentences[1], "\r\n  Two.");
}

TEST_F(GrammarCheckTest, SkipCodesShowTheirBoxAndGoOn) {
    struct Case { int32_t result; const char* box; } cases[] = {
        {GCS_TOO_MANY_ERRORS, "この文は多量のエラーを含んでいるので、処理できません。"},
        {GSKIPSENT, "この文はスキップします。"},
        {GSPELLONLY, "この文に対して文法チェックをすることができませんでした。スペルチェックのみを行ないます。"},
        {GNEEDMEM, "メモリが不足したため、この文の処理をスキップします。"},
    };
    // Each round needs a new view, so its box count starts at 0, and an empty script, so no answer
    // or recorded sentence carries over. The second call to the library shows that the check went
    // on after the box.
    for (const Case& c : cases) {
        gcs.Reset();
        FakeView view("First one. Second one.");
        ASSERT_EQ(Start(view), kGrammarStarted);
        gcs.answers.push_back(ScriptedAnswer{c.result, -1, {}});
        gcs.answers.push_back(ScriptedAnswer{GCS_PROCESSED, -1, {}});
        EXPECT_EQ(Check(view), 0);
        ASSERT_EQ(view.boxes.size(), 1u);
        EXPECT_EQ(view.boxes[0], platform::Utf8ToSjis(c.box));
        EXPECT_EQ(gcs.sentences.size(), 2u);
        ResetGrammarEngine();
        SetGrammarLibraryForTesting(ScriptedGcs::Functions());
    }
}

// A result that is not among the known skip codes ends the check: it is shown in a box, returned
// unchanged, and the second sentence is not sent to the library.
TEST_F(GrammarCheckTest, FatalResultEndsTheText) {
    FakeView view("First one. Second one.");
    ASSERT_EQ(Start(view), kGrammarStarted);
    gcs.answers.push_back(ScriptedAnswer{-99, -1, {}});
    EXPECT_EQ(Check(view), -99);
    ASSERT_EQ(view.boxes.size(), 1u);
    EXPECT_EQ(view.boxes[0], "Return code -99 received from GCS()");
    EXPECT_EQ(gcs.sentences.size(), 1u);
}

TEST_F(GrammarCheckTest, SkipSentenceLeavesItsOtherErrors) {
    FakeView view("Ths iz one. Second.");
    ASSERT_EQ(Start(view), kGrammarStarted);
    // Two errors in the first sentence and one in the second would make three dialogs. Skipping
    // the sentence at its first error drops the other one, which leaves two.
    gcs.answers.push_back(ScriptedAnswer{GCS_PROCESSED, -1, {ScriptedError{0, 3, {"This"}}, ScriptedError{4, 2, {"is"}}}});
    gcs.answers.push_back(ScriptedAnswer{GCS_PROCESSED, -1, {ScriptedError{0, 6, {"Secnd"}}}});
    view.dialog = [](GrammarErrorModel& model) { return model.OnSkipSentence(); };
    EXPECT_EQ(Check(view), 0);
    EXPECT_EQ(view.shownSentences.size(), 2u);  // one per sentence
    EXPECT_EQ(view.text, "Ths iz one. Second.");
}

TEST_F(GrammarCheckTest, StopEndsWithNoSelection) {
    FakeView view("One. Two. Three wrng. Four.");
    ASSERT_EQ(Start(view), kGrammarStarted);
    gcs.answers.push_back(ScriptedAnswer{GCS_PROCESSED, -1, {}});
    gcs.answers.push_back(ScriptedAnswer{GCS_PROCESSED, -1, {}});
    gcs.answers.push_back(ScriptedAnswer{GCS_PROCESSED, -1, {ScriptedError{6, 4, {"wrong"}}}});
    view.dialog = [](GrammarErrorModel& model) { return model.OnStop(); };
    EXPECT_EQ(Check(view), kGrammarStopped);
    // The shared span is set to 0..0 and sent once more, so the stopped sentence does not stay
    // selected. "Four." is not sent: three calls for four sentences.
    EXPECT_EQ(view.selections.back(), (std::pair<int, int>{0, 0}));
    EXPECT_EQ(gcs.sentences.size(), 3u);
}

// Blanks alone make no sentence; the check ends normally with 0 and opens no dialog.
TEST_F(GrammarCheckTest, EmptySentenceEndsTheTextWithoutADialog) {
    FakeView view("   ");
    ASSERT_EQ(Start(view), kGrammarStarted);
    EXPECT_EQ(Check(view), 0);
    EXPECT_TRUE(view.shownSentences.empty());
}

TEST_F(GrammarCheckTest, EditOverTheCorrectedBlockIsRefusedNotCut) {
    FakeView view("Ths is it.");
    ASSERT_EQ(Start(view), kGrammarStarted);
    gcs.answers.push_back(ScriptedAnswer{GCS_PROCESSED, -1, {ScriptedError{0, 3, {"This"}}}});
    view.dialog = [](GrammarErrorModel& model) {
        // One byte too many: the block of kCorrectedSentenceBytes must also hold the terminating
        // zero, so the longest text it takes is one byte shorter.
        std::string tooLong(kCorrectedSentenceBytes, 'a');
        // Typing switches the model to edit mode. The Replace button then reads as an edit button
        // and writes the whole box, not the candidate at the given index.
        model.OnSentenceChanged(tooLong);
        EXPECT_EQ(model.ReplaceLabel(), platform::Utf8ToSjis("編集(&A)"));
        return model.OnReplace(tooLong, 0);
    };
    EXPECT_EQ(Check(view), 0);
    EXPECT_EQ(view.replaces, 0);
    EXPECT_EQ(view.text, "Ths is it.");
    // A single box: the refused edit answers 0 and the check goes on without showing the dialog
    // again.
    ASSERT_EQ(view.boxes.size(), 1u);
}

TEST_F(GrammarCheckTest, EditJustUnderTheLimitIsWritten) {
    FakeView view("Ths is it.");
    ASSERT_EQ(Start(view), kGrammarStarted);
    gcs.answers.push_back(ScriptedAnswer{GCS_PROCESSED, -1, {ScriptedError{0, 3, {"This"}}}});
    std::string longest(kCorrectedSentenceBytes - 1, 'a');
    view.dialog = [&](GrammarErrorModel& model) {
        model.OnSentenceChanged(longest);
        return model.OnReplace(longest, 0);
    };
    // The edit replaces the whole sentence, not just the marked word. No answer is queued for the
    // second pass, so the script finds no error in it.
    EXPECT_EQ(Check(view), 0);
    EXPECT_EQ(view.text, longest);
}

TEST_F(GrammarCheckTest, IgnoreAddsTheWordToThePersonalDictionary) {
    FakeView view("Orvanta is here.");
    ASSERT_EQ(Start(view), kGrammarStarted);
    gcs.answers.push_back(ScriptedAnswer{GCS_PROCESSED, -1,
                                         {ScriptedError{0, 7, {}, GCS_FLAG_SPELL_ALTERNATIVES | GCS_FLAG_PERSONAL_DICT}}});
    bool ignoreEnabled = false;
    view.dialog = [&](GrammarErrorModel& model) {
        ignoreEnabled = model.ignoreEnabled;
        return model.OnIgnore();
    };
    EXPECT_EQ(Check(view), 0);
    EXPECT_TRUE(ignoreEnabled);
    EXPECT_EQ(gcs.personal, std::vector<std::string>{"Orvanta"});
    EXPECT_EQ(view.text, "Orvanta is here.");
}

TEST_F(GrammarCheckTest, PersonalDictionaryFailuresSayWhy) {
    struct Case { int32_t result; const char* box; } cases[] = {
        {GPDICT_NO_MEMORY, "Insufficient memory to initialize Personal Dictionary"},
        {GPDICT_NOT_IMPLEMENTED, "Personal Dictionary Not Implemented."},
        {-7, "Unable to initialize Personal Dictionary"},
    };
    for (const Case& c : cases) {
        FakeView view("Orvanta is here.");
        ASSERT_EQ(Start(view), kGrammarStarted);
        gcs.pdictOpenResult = c.result;
        gcs.answers.push_back(ScriptedAnswer{GCS_PROCESSED, -1, {ScriptedError{0, 7, {}, GCS_FLAG_PERSONAL_DICT}}});
        view.dialog = [](GrammarErrorModel& model) { return model.OnIgnore(); };
        // A dictionary that cannot be opened costs the user a box, not the check, which still ends
        // with 0.
        EXPECT_EQ(Check(view), 0);
        ASSERT_EQ(view.boxes.size(), 1u);
        EXPECT_EQ(view.boxes[0], c.box);
        ResetGrammarEngine();
        // Clears pdictOpenResult and the recorded calls, so the next case starts from the script's
        // defaults.
        gcs.Reset();
        SetGrammarLibraryForTesting(ScriptedGcs::Functions());
    }
}

TEST_F(GrammarCheckTest, SkipWhileEditingShowsTheDialogAgain) {
    FakeView view("Ths is it.");
    ASSERT_EQ(Start(view), kGrammarStarted);
    gcs.answers.push_back(ScriptedAnswer{GCS_PROCESSED, -1, {ScriptedError{0, 3, {"This"}}}});
    // Lives outside the dialog function because the dialog is built anew for its second showing.
    int shown = 0;
    view.dialog = [&](GrammarErrorModel& model) {
        if (++shown == 1) {
            model.OnSentenceChanged("typed");
            // Skip in edit mode throws the typed text away and brings the same error up again with
            // its original sentence. The second Skip, with nothing typed, moves on.
            return model.OnSkip();
        }
        EXPECT_EQ(model.sentence, "Ths is it.");
        return model.OnSkip();
    };
    EXPECT_EQ(Check(view), 0);
    EXPECT_EQ(shown, 2);
}

TEST_F(GrammarCheckTest, ErrorWithoutAlternativesKeepsReplaceDisabled) {
    FakeView view("Because it.");
    ASSERT_EQ(Start(view), kGrammarStarted);
    gcs.answers.push_back(ScriptedAnswer{GCS_PROCESSED, -1, {ScriptedError{0, 7, {}}}});
    view.dialog = [](GrammarErrorModel& model) {
        EXPECT_FALSE(model.replaceEnabled);
        EXPECT_FALSE(model.listEnabled);
        // The list holds one empty entry rather than none, so code that reads the first candidate
        // finds a string there, while list and Replace stay disabled.
        EXPECT_EQ(model.candidates, std::vector<std::string>{""});
        // The text names 'Ths' although the sentence starts with "Because": the message comes from
        // the script, not from the checked word. Two CR LF pairs separate the short message from
        // the long one.
        EXPECT_EQ(model.message, "Possible spelling error: 'Ths'.\r\n\r\nNot in the dictionary.");
        return model.OnSkip();
    };
    EXPECT_EQ(Check(view), 0);
}

// Two errors that are alternative readings of one mistake share a dialog instead of coming one
// after the other. The last field of each scripted error, 1 and then -1, joins them.
TEST_F(GrammarCheckTest, ReadingsJoinedByOrAreShownTogether) {
    FakeView view("He go home.");
    ASSERT_EQ(Start(view), kGrammarStarted);
    gcs.answers.push_back(ScriptedAnswer{
        GCS_PROCESSED, -1, {ScriptedError{3, 2, {"goes"}, 0, -1, 1}, ScriptedError{0, 2, {"They"}, 0, -1, -1}}});
    view.dialog = [](GrammarErrorModel& model) {
        EXPECT_EQ(model.readings.size(), 2u);
        EXPECT_EQ(model.candidates, std::vector<std::string>{"goes"});
        // Choosing a reading swaps the candidate list and the span that Replace works on. Reading
        // 1 covers bytes 0 to 2, so "He" becomes "They", while "go" at byte 3, the span of the
        // other reading, is left alone.
        model.OnChooseReading(1);
        EXPECT_EQ(model.candidates, std::vector<std::string>{"They"});
        return model.OnReplace(model.sentence, 0);
    };
    EXPECT_EQ(Check(view), 0);
    EXPECT_EQ(view.text, "They go home.");
}

}  // namespace
}  // namespace tq
