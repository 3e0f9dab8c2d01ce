// The document as another program drives it: the connection's states and the result
// codes of every method, the calls as they arrive by DISPID, a text handed over,
// translated and read back, the caller's return item, and the return command's
// clipboard word.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/automation/dispatch_types.h"
#include "tq/core/error_codes.h"
#include "tq/workspace/requests/automation_windows.h"
#include "tq/workspace/requests/caller_messages.h"
#include "tq/workspace/view/dictionary_commands.h"
#include "tq/workspace/requests/document_automation.h"
#include "tq/workspace/testing/view_fixture.h"

namespace tq_testing {
namespace {

namespace pa = platform::automation;

// Stands in for the main window: it stores or counts what the document asks of it and shows
// nothing. Replacing the whole object by a fresh one resets the record while the document's
// pointer to it stays valid.
class RecordingAutomationWindows : public tq::AutomationWindows {
  public:
    bool visible = true;
    std::vector<std::string> returnItems;  // titles of the items shown, in order
    int removals = 0;
    std::vector<int> commands;
    int fronts = 0;
    int minimized = 0;
    int cancels = 0;
    int dispatches = 0;

    bool IsMainWindowVisible() override { return visible; }
    void ShowMainWindow(bool show) override { visible = show; }
    void AddReturnItem(const CString& title) override { returnItems.push_back(title.str()); }
    void RemoveReturnItem() override { ++removals; }
    void PostFrameCommand(int command) override { commands.push_back(command); }
    void BringToFront() override { ++fronts; }
    void Minimize() override { ++minimized; }
    void CancelDialogs() override { ++cancels; }
    // Answers that no event was waiting, but counts the question, so a test can see how often the
    // document pumped.
    bool DispatchOneWaitingEvent() override {
        ++dispatches;
        return false;
    }
};

// Drives the document with recorded windows and a memory clipboard of its own, apart from the
// pane's clipboard. The pending lookup word outlives a single test, so it is cleared on both sides
// of each one.
class AutomationTest : public ViewTest {
  protected:
    AutomationTest() {
        Open(0);
        document.SetAutomationWindows(&windows);
        document.SetAutomationClipboard(&clipboard);
        tq::PendingLookupWord().clear();
    }
    ~AutomationTest() override { tq::PendingLookupWord().clear(); }

    // Builds the argument as a caller would send it, UTF-16 in a BSTR. It takes a C string, so the
    // text ends at the first zero byte.
    static pa::DispArg Text(const char* utf8) {
        return pa::Bstr(pa::BstrFromUtf16(platform::Utf8ToUtf16(utf8)));
    }
    static std::string Utf8Of(const pa::DispArg& arg) {
        return platform::Utf16ToUtf8(pa::Utf16FromBstr(std::get<pa::BstrBytes>(arg)));
    }
    // Keeps the arguments in lastArgs, because by-reference values and text results come back in
    // them and the tests read them after the call.
    int32_t Invoke(int32_t dispid, std::vector<pa::DispArg> args, const std::string& caller = {}) {
        lastArgs = std::move(args);
        return tq::InvokeDocument(document, dispid, lastArgs, caller);
    }
    // Joins the English side of the entries with "|" and leaves empty ones out, so "The first.|The
    // second." says nothing about empty sentences between them; Entries shows those.
    std::string Sources() {
        std::string all;
        for (int32_t i = 1; i <= doc.GetEntryCount(); ++i) {
            const char* t = doc.GetText(i, tq::kKindEnglish, 0);
            if (t && *t) all += std::string(all.empty() ? "" : "|") + t;
        }
        return all;
    }

    // The English side of every entry, empty ones too.
    std::vector<std::string> Entries() {
        std::vector<std::string> all;
        for (int32_t i = 1; i <= doc.GetEntryCount(); ++i) {
            const char* t = doc.GetText(i, tq::kKindEnglish, 0);
            all.push_back(t ? t : "<null>");
        }
        return all;
    }

    RecordingAutomationWindows windows;
    platform::MemoryClipboard clipboard;
    std::vector<pa::DispArg> lastArgs;
};

// What each method answers in each state of the connection.
TEST_F(AutomationTest, ResultCodesFollowTheConnection) {
    // Each row is one call with its answer while closed and while open. The table runs three times
    // (before the open, after it, after the close), so a state that the close failed to reset
    // shows up in the last pass.
    struct Case {
        const char* what;
        std::function<int32_t()> call;
        int32_t closed;  // before TranOpen
        int32_t open;    // after it
    };
    const CString title("caller");
    // TranGet reports through its by-reference result, preset to 9 here so that a result left
    // untouched would fail. The rows also fix the order of the checks: an unknown type answers -1
    // while closed and -5 only once open, whereas a second open answers -2 even when its mode is
    // bad.
    std::vector<Case> cases = {
        {"TranSetup", [&] { return document.TranSetup(); }, -1, 0},
        {"TranDict", [&] { return document.TranDict("word"); }, -1, 0},
        {"TranHtml", [&] { return document.TranHtml("a", "b", "c", 1, 2); }, 0, 0},
        {"TranGet 0", [&] { int32_t r = 9; document.TranGet(0, &r, ""); return r; }, -1, 0},
        {"TranGet 7", [&] { int32_t r = 9; document.TranGet(7, &r, ""); return r; }, -1, -5},
        {"TranStart 9", [&] { return document.TranStart(9, "", 0, 0, 0); }, -1, -5},
        {"TranOpen mode 2", [&] { return document.TranOpen(2, 1, title); }, -5, -2},
    };
    for (const Case& c : cases) EXPECT_EQ(c.call(), c.closed) << c.what;
    // Succeeds only because the refused open with mode 2 in the pass above left the connection
    // closed.
    ASSERT_EQ(document.TranOpen(1, 7, title), 0);
    // The refused second open must leave the first one standing, as the next pass shows.
    EXPECT_EQ(document.TranOpen(1, 7, title), -2);
    for (const Case& c : cases) EXPECT_EQ(c.call(), c.open) << c.what;
    document.TranClose();
    EXPECT_FALSE(document.automationOpen());
    for (const Case& c : cases) EXPECT_EQ(c.call(), c.closed) << "after close: " << c.what;
    EXPECT_EQ(document.TranOpen(1, 0, ""), 0);
}

TEST_F(AutomationTest, WithoutAPaneTranGetAndTranStartAnswerMinusSix) {
    view.SetPane(nullptr);
    int32_t result = 0;
    // Asked before any open: the missing pane is reported ahead of the closed connection, which
    // would be -1.
    EXPECT_EQ(document.TranGet(0, &result, "").str(), "");
    EXPECT_EQ(result, -6);
    ASSERT_EQ(document.TranOpen(1, 1, "x"), 0);
    EXPECT_EQ(document.TranStart(0, "Text.", 0, 0, 1), -6);
    document.TranGet(0, &result, "");
    EXPECT_EQ(result, -6);
}

TEST_F(AutomationTest, PostingMethodsPostTheirCommandAndTheirState) {
    ASSERT_EQ(document.TranOpen(1, 1, "x"), 0);
    // The settings sheet opens on the page of the direction in force: 1 gives page 1, and 0 gives
    // page 0 below.
    settings.g_TranslationDirection = 1;
    EXPECT_EQ(document.TranSetup(), 0);
    EXPECT_EQ(settings.setupSheetPage, 1);
    settings.g_TranslationDirection = 0;
    EXPECT_EQ(document.TranSetup(), 0);
    EXPECT_EQ(settings.setupSheetPage, 0);
    EXPECT_EQ(document.TranDict(Sjis("辞書")), 0);
    // The posted command carries a number only, so the word waits here until the lookup command
    // picks it up.
    EXPECT_EQ(tq::PendingLookupWord(), Sjis("辞書"));
    // Compares the whole list, so an extra command or another order fails as well.
    EXPECT_EQ(windows.commands, (std::vector<int>{tq::kCmdSettings, tq::kCmdSettings, tq::kCmdDictionaryLookup}));
    EXPECT_EQ(Utf8(document.TranVersion().str()), "トヴァル V6");
    document.SetVisible(0);
    EXPECT_EQ(document.GetVisible(), 0);
    document.SetVisible(1);
    EXPECT_EQ(document.GetVisible(), 1);
}

// The road of a caller: a text handed over and translated, both sides read back.
TEST_F(AutomationTest, HandedTextIsTranslatedAndReadBack) {
    Add("Left over.");
    ASSERT_EQ(document.TranOpen(1, 1, "caller"), 0);
    // The arguments after the type (0 text, 1 file) and the data are the return item, clearing the
    // document, and starting the run. Clearing takes "Left over." away.
    ASSERT_EQ(document.TranStart(0, "The first. The second.", 1, 1, 1), 0);
    EXPECT_EQ(Sources(), "The first.|The second.");
    ASSERT_EQ(windows.commands, std::vector<int>{tq::kCmdTranslate});
    // The recorder only notes the translate command, so the test runs it itself and pumps the
    // events until the run is over.
    view.OnTranslate();
    Pump();
    EXPECT_EQ(view.busyWord(), 0);

    int32_t result = 9;
    // Type 0 reads the English side, with two blanks after each sentence.
    EXPECT_EQ(document.TranGet(0, &result, "").str(), "The first.  The second.  ");
    EXPECT_EQ(result, 0);
    // The Japanese comes back to the caller, and also goes to the clipboard.
    EXPECT_EQ(document.TranGet(2, &result, "").str(), "<The first.><The second.>");
    EXPECT_EQ(result, 0);
    ASSERT_TRUE(pane.clipboard.content);
    EXPECT_EQ(pane.clipboard.content->text, "<The first.><The second.>");
    // Type 1 writes to the named file through the pane, which records the path here instead of
    // exporting.
    document.TranGet(1, &result, "/tmp/out.txt");
    EXPECT_EQ(result, 0);
    ASSERT_EQ(pane.exports.size(), 1u);
    EXPECT_EQ(pane.exports[0], std::make_pair(std::string("/tmp/out.txt"), static_cast<int16_t>(0x8000)));
}

// Japanese to English: the Japanese side is the source, the English the translation.
class JapaneseToEnglishAutomationTest : public ViewTest {
  protected:
    // Built on ViewTest directly because AutomationTest opens the view with direction 0, and this
    // one needs 1.
    JapaneseToEnglishAutomationTest() {
        Open(1);
        document.SetAutomationWindows(&windows);
    }
    RecordingAutomationWindows windows;
};

TEST_F(JapaneseToEnglishAutomationTest, BothSidesAreReadBack) {
    ASSERT_EQ(document.TranOpen(1, 1, "caller"), 0);
    ASSERT_EQ(document.TranStart(0, Sjis("川は長い。"), 1, 1, 1), 0);
    view.OnTranslate();
    Pump();
    int32_t result = 9;
    // The types name languages, not roles: type 0 is the English side, which is the translation
    // here, and type 2 the Japanese, which is the source.
    EXPECT_EQ(Utf8(document.TranGet(0, &result, "").str()), "<川は長い。>");
    EXPECT_EQ(Utf8(document.TranGet(2, &result, "").str()), "川は長い。");
    EXPECT_EQ(result, 0);
    ASSERT_TRUE(pane.clipboard.content);
    // The text of type 2 goes to the clipboard in this direction too, although it is the caller's
    // own source.
    EXPECT_EQ(Utf8(pane.clipboard.content->text), "川は長い。");
}

TEST_F(AutomationTest, MissingFileAnswersMinusThreeAfterTheResetTookEffect) {
    Add("Kept until the reset.");
    ASSERT_EQ(document.TranOpen(1, 1, "caller"), 0);
    // Starts without clearing, so the sentence added above is still there when the next start asks
    // for the reset.
    ASSERT_EQ(document.TranStart(0, "One.", 1, 0, 0), 0);
    ASSERT_EQ(windows.returnItems.size(), 1u);
    // The file does not exist, but the return item is removed and the document emptied before that
    // is found out. The -3 therefore undoes nothing, and it only keeps the translate command from
    // being posted.
    EXPECT_EQ(document.TranStart(1, (dir / "none.txt").string().c_str(), 0, 1, 1), -3);
    EXPECT_EQ(windows.removals, 1);
    EXPECT_EQ(Sources(), "");
    EXPECT_TRUE(windows.commands.empty());
    std::filesystem::path file = dir / "in.txt";
    std::ofstream(file) << "From a file.\n";
    EXPECT_EQ(document.TranStart(1, file.string().c_str(), 1, 1, 0), 0);
    // The line end at the end of the file becomes an entry of its own.
    EXPECT_EQ(Sources(), "From a file.|\n");
}

// A text or a file started into an empty document is all that the document holds, and
// the run starts on its first sentence; into a document with sentences it goes in
// behind the caret's sentence.
TEST_F(AutomationTest, StartIntoAnEmptyDocumentHoldsOnlyTheGivenText) {
    // The file has no line end, so it gives exactly two sentences; with one, an entry holding the
    // line end would follow, as in the test above.
    const std::filesystem::path file = dir / "given.txt";
    std::ofstream(file) << "From a file. Second one.";
    struct Case {
        const char* what;
        int32_t type;
        std::string data;
        int32_t clear;
        std::vector<std::string> entries;
    };
    const std::vector<Case> cases = {
        {"text, new document", 0, "The first. The second.", 0, {"The first.", "The second."}},
        {"text, emptied document", 0, "The first. The second.", 1, {"The first.", "The second."}},
        {"file, new document", 1, file.string(), 0, {"From a file.", "Second one."}},
        {"file, emptied document", 1, file.string(), 1, {"From a file.", "Second one."}},
    };
    for (const Case& c : cases) {
        // Each row starts from a closed connection and an empty command list, since the document
        // and the recorder are shared by all rows.
        document.TranClose();
        windows.commands.clear();
        view.ResetDocument();
        // The window paints an empty document with one empty sentence.
        ASSERT_GE(doc.InsertSentence(0, "", "", "", tq::kFlagEnglishDefault, 0, 1, "", 1), 0);
        // Makes sure that the placeholder is there; otherwise the rows could not show that it is
        // replaced.
        ASSERT_EQ(Entries(), std::vector<std::string>{""}) << c.what;
        pane.caretSentence = 1;
        ASSERT_EQ(document.TranOpen(1, 1, "caller"), 0);
        ASSERT_EQ(document.TranStart(c.type, c.data.c_str(), 1, c.clear, 1), 0) << c.what;
        // The empty placeholder must be gone whether or not the caller asked for clearing.
        EXPECT_EQ(Entries(), c.entries) << c.what;
        EXPECT_EQ(pane.caretSentence, 1) << c.what;
        EXPECT_EQ(windows.commands, std::vector<int>{tq::kCmdTranslate}) << c.what;
    }
    pane.caretSentence = 1;
    // Goes on with the document of the last row, "From a file." and "Second one.". With the caret
    // on sentence 1 and no clearing, the new text lands between them.
    ASSERT_EQ(document.TranStart(0, "Added here.", 1, 0, 0), 0);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"From a file.", "Added here.", "Second one."}));
}

// The return item and the automatic return, start by start.
TEST_F(AutomationTest, ReturnItemAndAutomaticReturn) {
    struct Case {
        const char* title;
        int32_t value;
        int32_t add;
        // Adds up over the rows, because the recorder is not reset between them: the third row
        // brings it to 1 and the last one to 2.
        size_t items;       // items shown so far
        int automatic;      // the automatic return afterwards
        int suspendDepth;   // the pane's redraw held
    };
    const Case cases[] = {
        {"", 5, 1, 0, 0, 0},         // no title: no item
        {"Caller", 0, 1, 0, 0, 0},   // value 0: no item
        {"Caller", 5, 1, 1, 0, 0},
        {"Caller", 5, 0, 1, 1, 1},   // no item: the run's end returns
        {"Caller", 5, 0, 1, 1, 1},   // held once however often
        {"Caller", 5, 1, 2, 0, 0},
    };
    for (const Case& c : cases) {
        // Gives back the pane held by the row before, so each row's depth is its own: two rows in
        // a run hold it, and both expect 1, not 2.
        document.TranClose();
        ASSERT_EQ(document.TranOpen(1, c.value, c.title), 0);
        // TranClose took the earlier item away; the depth starts from there.
        ASSERT_EQ(document.TranStart(0, "", c.add, 0, 0), 0) << c.title << c.value << c.add;
        EXPECT_EQ(windows.returnItems.size(), c.items) << c.title << c.value << c.add;
        EXPECT_EQ(tq::TheWorkspace().automaticReturn, c.automatic) << c.title << c.value << c.add;
        EXPECT_EQ(pane.suspendDepth, c.suspendDepth) << c.title << c.value << c.add;
    }
    // The last row showed an item, so there is one for the close to take away.
    EXPECT_TRUE(document.returnItemShown());
    document.TranClose();
    EXPECT_FALSE(document.returnItemShown());
    EXPECT_EQ(pane.suspendDepth, 0);
}

// Two callers on the bus: while one holds the connection, whatever another does to it
// is refused as its open is, and changes nothing; the holder's leaving frees it.
TEST_F(AutomationTest, OnlyTheCallerThatOpenedActsOnTheConnection) {
    // The third argument of Invoke is the caller's bus name; the connection remembers it, and the
    // rest of the test depends on it.
    ASSERT_EQ(Invoke(tq::kDispTranOpen, {pa::I4(1), pa::I4(1), Text("A")}, ":1.10"), 0);
    ASSERT_EQ(Invoke(tq::kDispTranStart, {pa::I4(0), Text("From A."), pa::I4(1), pa::I4(1), pa::I4(0)}, ":1.10"), 0);
    // Emptied so that a command found below can only come from the second caller.
    windows.commands.clear();
    struct Case {
        const char* what;
        int32_t dispid;
        std::vector<pa::DispArg> args;
    };
    // Arguments that would succeed for the holder, so a refusal can only be due to who is calling.
    const Case refused[] = {
        {"TranOpen", tq::kDispTranOpen, {pa::I4(1), pa::I4(1), Text("B")}},
        {"TranStart", tq::kDispTranStart, {pa::I4(0), Text("From B."), pa::I4(1), pa::I4(1), pa::I4(1)}},
        {"TranGet", tq::kDispTranGet, {pa::I4(0), pa::I4(0), Text(""), pa::Bstr({})}},
        {"TranSetup", tq::kDispTranSetup, {}},
        {"TranDict", tq::kDispTranDict, {Text("word")}},
        {"SetVisible", tq::kDispSetVisible, {pa::I4(0)}},
        {"TranClose", tq::kDispTranClose, {}},
    };
    for (const Case& c : refused) {
        EXPECT_EQ(Invoke(c.dispid, c.args, ":1.11"), tq::kCallerAlreadyOpen) << c.what;
        // A served TranGet returns 0 and puts its code in the by-reference argument. A refused one
        // gives the code in both places, and its text stays empty.
        if (c.dispid == tq::kDispTranGet) {
            EXPECT_EQ(std::get<int32_t>(lastArgs[1]), tq::kCallerAlreadyOpen);
            EXPECT_TRUE(std::get<pa::BstrBytes>(lastArgs[3]).empty());
        }
    }
    // The second caller's TranClose was among the refused calls: the connection is still open, and
    // no dialog was cancelled either.
    EXPECT_TRUE(document.automationOpen());
    EXPECT_EQ(Sources(), "From A.");
    EXPECT_TRUE(windows.commands.empty());
    EXPECT_TRUE(windows.visible);
    EXPECT_EQ(windows.cancels, 0);
    // What needs no connection is anyone's.
    EXPECT_EQ(Invoke(tq::kDispGetVisible, {}, ":1.11"), 1);
    EXPECT_EQ(Invoke(tq::kDispTranVersion, {pa::Bstr({})}, ":1.11"), 0);

    // The holder still reads its own text, with the two blanks that follow each sentence.
    EXPECT_EQ(Invoke(tq::kDispTranGet, {pa::I4(0), pa::I4(0), Text(""), pa::Bstr({})}, ":1.10"), 0);
    EXPECT_EQ(std::get<int32_t>(lastArgs[1]), 0);
    EXPECT_EQ(Utf8Of(lastArgs[3]), "From A.  ");
    // Any client may leave the bus; only the holder's leaving closes the connection.
    tq::DocumentCallerGone(document, ":1.11");
    EXPECT_TRUE(document.automationOpen());
    tq::DocumentCallerGone(document, ":1.10");
    EXPECT_FALSE(document.automationOpen());
    EXPECT_EQ(Invoke(tq::kDispTranOpen, {pa::I4(1), pa::I4(1), Text("B")}, ":1.11"), 0);
    // The freed connection now belongs to the new caller, not to the one that left.
    EXPECT_EQ(document.callerName(), ":1.11");
}

// No call waits on a box: what the call would have shown is its code, and the message
// bar says it.
TEST_F(AutomationTest, BoxesACallWouldRaiseBecomeItsCode) {
    ASSERT_EQ(Invoke(tq::kDispTranOpen, {pa::I4(1), pa::I4(1), Text("")}), 0);
    // 10000 sentences, one more than the document takes.
    std::string many;
    for (int i = 1; i <= 10000; ++i) many += "Line " + std::to_string(i) + ". ";
    EXPECT_EQ(Invoke(tq::kDispTranStart, {pa::I4(0), Text(many.c_str()), pa::I4(1), pa::I4(1), pa::I4(0)}),
              tq::kErrSentenceLimit);
    // The limit does not undo the insertion: the first 9999 sentences stay, and the code tells the
    // caller that the text is cut.
    EXPECT_EQ(doc.GetSentenceCount(), 9999);
    EXPECT_TRUE(StatusShows("最大処理行数を超えています"));

    // A question (a long text into a long document) is answered as nobody there would.
    ASSERT_EQ(Invoke(tq::kDispTranStart, {pa::I4(0), Text(""), pa::I4(1), pa::I4(1), pa::I4(0)}), 0);
    // Each text has 2100 sentences. The first goes into an empty document without a question; only
    // the second one, meeting the 2100 already there, raises it.
    std::string long1, long2;
    for (int i = 1; i <= 2100; ++i) long1 += "First " + std::to_string(i) + ". ";
    for (int i = 1; i <= 2100; ++i) long2 += "Second " + std::to_string(i) + ". ";
    ASSERT_EQ(Invoke(tq::kDispTranStart, {pa::I4(0), Text(long1.c_str()), pa::I4(1), pa::I4(0), pa::I4(0)}), 0);
    EXPECT_EQ(Invoke(tq::kDispTranStart, {pa::I4(0), Text(long2.c_str()), pa::I4(1), pa::I4(0), pa::I4(0)}),
              tq::kCallerOtherError);
    // The unanswered question leaves the second text out, so the count is 2100 and not 4200.
    EXPECT_EQ(doc.GetSentenceCount(), 2100);
    // The method's own codes stay as they are.
    EXPECT_EQ(Invoke(tq::kDispTranStart, {pa::I4(1), Text((dir / "none.txt").c_str()), pa::I4(1), pa::I4(0), pa::I4(0)}),
              tq::kCallerNoFile);
    EXPECT_TRUE(messages->boxes.empty());
}

// A caller's text never goes into the user's file or over the user's unsaved work.
TEST_F(AutomationTest, CallersTextNeverTakesTheUsersDocument) {
    // A real file with known content, read again at the end to show that no row wrote to it.
    const std::filesystem::path usersFile = dir / "users.EDR";
    std::ofstream(usersFile) << "the user's file";
    struct Case {
        const char* what;
        bool named;      // the user's file is open
        bool modified;   // the user has changes
        int32_t clear;
        int32_t result;
        std::string sources;  // afterwards
    };
    // The refusal depends on the changes, not on the name: untitled work with changes is refused,
    // while an unchanged named file is not. In the last row nothing asks for clearing, yet the
    // user's sentence is absent afterwards, because the caller's text goes into a new document.
    const Case cases[] = {
        {"changed file, clear", true, true, 1, tq::kCallerUserDocument, "Users text."},
        {"changed file, insert", true, true, 0, tq::kCallerUserDocument, "Users text."},
        {"changed untitled work", false, true, 1, tq::kCallerUserDocument, "Users text."},
        {"unchanged file, clear", true, false, 1, 0, "From the caller."},
        {"unchanged file, insert", true, false, 0, 0, "From the caller."},
    };
    for (const Case& c : cases) {
        // Puts the document back to the user's state: no connection, a new document, one sentence,
        // then the row's name and change flag. Without the new document, the one that the caller
        // took over in an earlier row would still count as the caller's.
        document.TranClose();
        document.OpenNewDocument();
        view.ResetDocument();
        Add("Users text.");
        if (c.named) document.SetPathName(usersFile.c_str(), false);
        // Set last, because adding the sentence and setting the path could otherwise decide the
        // flag.
        document.SetModifiedFlag(c.modified);
        windows = RecordingAutomationWindows();
        ASSERT_EQ(document.TranOpen(1, 1, "caller"), 0) << c.what;
        EXPECT_EQ(document.TranStart(0, "From the caller.", 1, c.clear, 1), c.result) << c.what;
        EXPECT_EQ(Sources(), c.sources) << c.what;
        // The refused rows stop here, after showing that the path is kept and that no item or
        // command appeared; the checks below are for texts that went in.
        if (c.result < 0) {
            // Refused before anything took effect.
            EXPECT_EQ(document.GetPathName().str(), c.named ? usersFile.string() : "") << c.what;
            EXPECT_TRUE(windows.returnItems.empty()) << c.what;
            EXPECT_TRUE(windows.commands.empty()) << c.what;
            continue;
        }
        // The path is let go together with the user's text, so a later save has no file of the
        // user's to fall back on.
        EXPECT_EQ(document.GetPathName().str(), "") << c.what;
        EXPECT_EQ(Utf8(document.GetTitle().str()), "無題") << c.what;
        // The caller's own document takes its next texts, changed as it is.
        document.SetModifiedFlag(true);
        // This start clears a changed document and still succeeds, since the changes are now in
        // the caller's own text.
        EXPECT_EQ(document.TranStart(0, "Again.", 1, 1, 0), 0) << c.what;
        EXPECT_EQ(Sources(), "Again.") << c.what;
        // A save asks for a name; the user's file is never written.
        EXPECT_FALSE(document.DoFileSave()) << c.what;
    }
    std::ifstream in(usersFile);
    std::string onDisk((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(onDisk, "the user's file");
}

TEST_F(AutomationTest, SuspendedPaneIsGivenBackByClose) {
    ASSERT_EQ(document.TranOpen(1, 1, "x"), 0);
    // A start without a return item holds the pane's redraw. Two of them in a row must hold it
    // once, as the close gives it back once.
    ASSERT_EQ(document.TranStart(0, "", 0, 0, 0), 0);
    ASSERT_EQ(document.TranStart(0, "", 0, 0, 0), 0);
    EXPECT_EQ(pane.suspendDepth, 1);
    document.TranClose();
    EXPECT_EQ(pane.suspendDepth, 0);
}

TEST_F(AutomationTest, RunEndReturnsToAnAutomaticCaller) {
    Add("One.");
    // Set directly, without a connection: the end of the run looks at this value alone.
    tq::TheWorkspace().automaticReturn = 1;
    pane.caretSentence = 1;
    view.OnTranslate();
    Pump();
    // Looks for the command among others, because the run may post more; it goes through the
    // view's host and not through the recorded windows.
    EXPECT_NE(std::find(host.frameCommands.begin(), host.frameCommands.end(), tq::kCmdReturnToCaller),
              host.frameCommands.end());
}

TEST_F(AutomationTest, CloseCancelsDialogsAndPumpsCancelWaitCntTimes) {
    // The number of times the close lets waiting events run comes from the profile.
    platform::AppProfile::Current().WriteProfileInt("System", "CancelWaitCnt", 3);
    ASSERT_EQ(document.TranOpen(1, 1, "x"), 0);
    document.TranClose();
    EXPECT_EQ(windows.cancels, 1);
    // Three turns although the recorder says each time that nothing was waiting: a false answer
    // does not end the loop early.
    EXPECT_EQ(windows.dispatches, 3);
}

// RemoveChars works in place on a C string, so each row gets a writable buffer. An empty set
// removes nothing, and a text made only of characters in the set becomes empty.
TEST(RemoveChars, DeletesEveryCharacterOfTheSet) {
    struct Case {
        const char* text;
        const char* set;
        const char* expected;
    };
    const Case cases[] = {
        {"a\r\nb\tc", "\r\n\t", "abc"},
        {"\r\n\r\n", "\r\n", ""},
        {"plain", "\r\n", "plain"},
        {"", "\r", ""},
        {"xyx", "", "xyx"},
    };
    for (const Case& c : cases) {
        std::string buffer(c.text);
        // Makes the terminator part of the buffer's own content; the comparison below stops at the
        // first one, which is where the shortened text ends.
        buffer.push_back('\0');
        tq::CWembleDoc::RemoveChars(buffer.data(), c.set);
        EXPECT_STREQ(buffer.c_str(), c.expected) << c.text;
    }
}

// The word the return command looks up, from the clipboard's text.
TEST_F(AutomationTest, ReturnLooksUpTheTrimmedClipboardWord) {
    struct Case {
        std::string clipboard;
        std::string word;
    };
    const std::string kanji = Sjis("漢");  // two bytes
    // 1022 letters and one two-byte character make 1024 bytes, so the limit of 1023 falls between
    // the two halves of the character.
    const std::string longText = std::string(1022, 'a') + kanji;
    // Line breaks and tabs are removed, also between words, which then run together. Cutting keeps
    // 1023 bytes, but a lead byte left alone at the end is dropped as well, so the long text with
    // the two-byte character ends at 1022.
    const Case cases[] = {
        {"word\r\n", "word"},
        {"two\twords\r\nacross", "twowordsacross"},
        {"a" + kanji + kanji, "a" + kanji + kanji},
        // The 1,023rd byte is a lead byte whose second byte did not fit.
        {longText, std::string(1022, 'a')},
        {std::string(2000, 'b'), std::string(1023, 'b')},
        // Half a character at the end of the text itself.
        {"x" + kanji.substr(0, 1), "x"},
        {"", ""},
    };
    for (const Case& c : cases) {
        clipboard.content = platform::ClipboardContent{c.clipboard, std::nullopt};
        // A fresh record for each row, so the single command and the counts of 1 belong to that
        // row alone.
        windows = RecordingAutomationWindows();
        document.OnReturnToCaller();
        EXPECT_EQ(tq::PendingLookupWord(), c.word) << c.clipboard.size();
        // The empty clipboard posts the lookup too, with an empty word.
        EXPECT_EQ(windows.commands, std::vector<int>{tq::kCmdDictionaryLookup});
        EXPECT_EQ(windows.fronts, 1);
        EXPECT_EQ(windows.minimized, 1);
    }
    // A clipboard that cannot be opened: nothing happens.
    tq::PendingLookupWord() = "kept";
    // The word set just before would be overwritten if the command went on after failing to open
    // the clipboard.
    clipboard.busy = true;
    windows = RecordingAutomationWindows();
    document.OnReturnToCaller();
    EXPECT_EQ(tq::PendingLookupWord(), "kept");
    EXPECT_TRUE(windows.commands.empty());
}

// The calls as they arrive by DISPID: shapes, results and what comes back.
TEST_F(AutomationTest, CallsByDispidAnswerTheirResults) {
    // The empty BSTR is the place for the text result; the call itself answers 0.
    EXPECT_EQ(Invoke(tq::kDispTranVersion, {pa::Bstr({})}), 0);
    ASSERT_EQ(lastArgs.size(), 1u);
    EXPECT_EQ(Utf8Of(lastArgs[0]), "トヴァル V6");

    EXPECT_EQ(Invoke(tq::kDispTranGet, {pa::I4(0), pa::I4(0), Text(""), pa::Bstr({})}), 0);
    ASSERT_EQ(lastArgs.size(), 4u);
    // The connection is not open yet: the call succeeds as a call, and the method's own code, -1,
    // is in the by-reference argument.
    EXPECT_EQ(std::get<int32_t>(lastArgs[1]), -1);

    // A text may carry its terminator.
    EXPECT_EQ(Invoke(tq::kDispTranOpen, {pa::I4(1), pa::I4(3), Text(std::string("呼び出し元\0", 16).c_str())}), 0);
    // A BSTR that the document only reads comes back empty.
    EXPECT_TRUE(std::get<pa::BstrBytes>(lastArgs[2]).empty());
    EXPECT_EQ(Invoke(tq::kDispTranOpen, {pa::I4(1), pa::I4(3), Text("again")}), -2);
    EXPECT_EQ(Invoke(tq::kDispTranStart, {pa::I4(0), Text("Hello there."), pa::I4(1), pa::I4(1), pa::I4(0)}), 0);
    // The title arrived as UTF-16 and reaches the window in Shift-JIS.
    EXPECT_EQ(windows.returnItems, std::vector<std::string>{Sjis("呼び出し元")});
    EXPECT_EQ(Invoke(tq::kDispTranGet, {pa::I4(0), pa::I4(0), Text(""), pa::Bstr({})}), 0);
    EXPECT_EQ(std::get<int32_t>(lastArgs[1]), 0);
    EXPECT_EQ(Utf8Of(lastArgs[3]), "Hello there.  ");
    EXPECT_EQ(Invoke(tq::kDispGetVisible, {}), 1);
    EXPECT_EQ(Invoke(tq::kDispSetVisible, {pa::I4(0)}), 0);
    EXPECT_EQ(Invoke(tq::kDispGetVisible, {}), 0);
    EXPECT_EQ(Invoke(tq::kDispTranHtml, {Text("a"), Text("b"), Text("c"), pa::I4(1), pa::I4(2)}), 0);
    EXPECT_EQ(Invoke(tq::kDispTranDict, {Text("word")}), 0);
    EXPECT_EQ(Invoke(tq::kDispTranClose, {}), 0);
    EXPECT_FALSE(document.automationOpen());
}

TEST_F(AutomationTest, MalformedCallsAreRefusedBeforeTheyAct) {
    struct Case {
        int32_t dispid;
        std::vector<pa::DispArg> args;
        std::string error;
    };
    // Three bytes cannot be whole UTF-16 units, so the argument is refused as a wrong type before
    // its text is looked at.
    pa::BstrBytes odd{0x41, 0x00, 0x42};
    pa::BstrBytes lone{0x00, 0xD8};  // half a surrogate pair
    // 0 and 11 lie just outside the range of the methods. The rest go from the shape to the
    // content: a missing argument is a wrong count, an integer in the place of a BSTR or the
    // reverse is a wrong type, and text that cannot be converted is a fault.
    const Case cases[] = {
        {0, {}, pa::kErrorUnknownMember},
        {11, {}, pa::kErrorUnknownMember},
        {tq::kDispTranOpen, {pa::I4(1), pa::I4(1)}, pa::kErrorBadParamCount},
        {tq::kDispTranVersion, {}, pa::kErrorBadParamCount},
        {tq::kDispTranVersion, {pa::I4(1)}, pa::kErrorTypeMismatch},
        {tq::kDispTranOpen, {pa::I4(1), Text("x"), Text("y")}, pa::kErrorTypeMismatch},
        {tq::kDispSetVisible, {Text("1")}, pa::kErrorTypeMismatch},
        {tq::kDispTranOpen, {pa::I4(1), pa::I4(1), pa::Bstr(odd)}, pa::kErrorTypeMismatch},
        {tq::kDispTranOpen, {pa::I4(1), pa::I4(1), Text("Ω≠\xF0\x9F\x98\x80")}, pa::kErrorFault},
        {tq::kDispTranOpen, {pa::I4(1), pa::I4(1), pa::Bstr(lone)}, pa::kErrorFault},
    };
    for (const Case& c : cases) {
        // A copy, since InvokeDocument writes into the arguments it is given and the table is
        // constant.
        std::vector<pa::DispArg> args = c.args;
        try {
            tq::InvokeDocument(document, c.dispid, args);
            ADD_FAILURE() << "dispid " << c.dispid << " was served";
        } catch (const pa::DispatchFault& fault) {
            EXPECT_EQ(fault.errorName(), c.error) << "dispid " << c.dispid;
        }
        // Most rows try to open the connection, so a closed one shows that the fault came before
        // the method ran.
        EXPECT_FALSE(document.automationOpen()) << "dispid " << c.dispid;
    }
}

TEST(DocumentContract, EveryMethodHasItsShape) {
    // Covers the whole range of DISPIDs, so a new one needs its shape and a new upper bound here;
    // 11 is the first number without a method.
    for (int32_t dispid = 1; dispid <= 10; ++dispid) EXPECT_NE(tq::DocumentArguments(dispid), nullptr) << dispid;
    EXPECT_EQ(tq::DocumentArguments(11), nullptr);
    EXPECT_TRUE(tq::DocumentReturnsText(tq::kDispTranGet));
    EXPECT_TRUE(tq::DocumentReturnsText(tq::kDispTranVersion));
    EXPECT_FALSE(tq::DocumentReturnsText(tq::kDispTranStart));
}

}  // namespace
}  // namespace tq_testing
