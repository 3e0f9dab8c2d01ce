// The bilingual pane and the editor's file operations, with a recording view.
#include "tq/document/editor/bilingual_pane.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/message_ui.h"
#include "platform/testing/recording_message_ui.h"
#include "tq/core/error_codes.h"
#include "tq/document/editor/layout_strategy1.h"
#include "tq/document/editor/tests/editor_fixture.h"

namespace tq {
namespace {

// Serves a prepared list of records in place of a real exchange file. Paths are ignored, and the
// text and binary readers share one cursor, so the same list can feed either import.
class FakeReader : public ExchangeFileReader {
  public:
    std::vector<Record> records;
    int32_t openResult = 1;
    int32_t kind = 0;
    size_t next = 0;
    int32_t Open(const char*) override { return openResult; }
    int32_t OpenText(const char*) override { return openResult; }
    int32_t ErrorCode() const override { return -2000; }
    int32_t GetInfo() override { return kind; }
    int32_t ReadRecord(Record* record) override {
        // The end is reported as 0 without moving the cursor, so further reads keep returning 0.
        if (next >= records.size()) return 0;
        *record = records[next++];
        return 1;
    }
    int32_t ReadTextRecord(Record* record) override { return ReadRecord(record); }
    int32_t Close() override { return 0; }
};

// Records each command the pane forwards as a string in calls, in order of arrival, so a test can
// compare the whole sequence. The other members are inputs a test sets before it drives the pane.
class FakeView : public PaneView {
  public:
    bool busy = false;
    std::vector<std::string> calls;
    std::vector<FakeReader::Record> records;
    int32_t convertResult = 0;
    std::string convertedText;
    CString userFolder;

    bool IsBusy() override { return busy; }
// The # operator turns the method's name into the recorded string, so the texts that tests expect
// must match the PaneView names exactly.
#define TQ_FAKE_VIEW_CALL(name) \
    void name() override {      \
        calls.push_back(#name); \
    }
    TQ_FAKE_VIEW_CALL(OnEditCut)
    TQ_FAKE_VIEW_CALL(OnEditCopy)
    TQ_FAKE_VIEW_CALL(OnEditPaste)
    TQ_FAKE_VIEW_CALL(OnPhraseSpecify)
    TQ_FAKE_VIEW_CALL(OnPhraseNoTranslate)
    TQ_FAKE_VIEW_CALL(OnPhraseNoun)
    TQ_FAKE_VIEW_CALL(OnPhraseVerb)
    TQ_FAKE_VIEW_CALL(OnPhraseAdjective)
    TQ_FAKE_VIEW_CALL(OnPhraseAdverb)
    TQ_FAKE_VIEW_CALL(OnPhrasePostAdjective)
    TQ_FAKE_VIEW_CALL(OnPhrasePreposition)
    TQ_FAKE_VIEW_CALL(OnPhraseClause)
    TQ_FAKE_VIEW_CALL(OnChangePhraseNoTranslate)
    TQ_FAKE_VIEW_CALL(OnChangePhraseNoun)
    TQ_FAKE_VIEW_CALL(OnChangePhraseVerb)
    TQ_FAKE_VIEW_CALL(OnChangePhraseAdjective)
    TQ_FAKE_VIEW_CALL(OnChangePhraseAdverb)
    TQ_FAKE_VIEW_CALL(OnChangePhrasePostAdjective)
    TQ_FAKE_VIEW_CALL(OnChangePhrasePreposition)
    TQ_FAKE_VIEW_CALL(OnChangePhraseClause)
    TQ_FAKE_VIEW_CALL(OnChangePhraseAuto)
    TQ_FAKE_VIEW_CALL(OnPhraseRelease)
    TQ_FAKE_VIEW_CALL(OnChangeTranslation)
    TQ_FAKE_VIEW_CALL(OnChangePartOfSpeech)
    TQ_FAKE_VIEW_CALL(OnDictionaryLookup)
    TQ_FAKE_VIEW_CALL(OnDictionaryRegister)
    TQ_FAKE_VIEW_CALL(OnTranslateSentence)
    TQ_FAKE_VIEW_CALL(OnTranslateStop)
    TQ_FAKE_VIEW_CALL(OnNotifyNothing)
#undef TQ_FAKE_VIEW_CALL
    void OnShowCorrespondence(int32_t command) override {
        // The command number becomes part of the entry because three menu ids share this one
        // method; 33015 is recorded as "OnShowCorrespondence 33015".
        calls.push_back("OnShowCorrespondence " + std::to_string(command));
    }
    // Stands in for the workspace's side handling, but only for side 0; other sides are recorded
    // and leave the popups as they are, so nothing is put back here.
    void GetPhraseSide(PaneMenuItem* kinds, PaneMenuItem* changes, int16_t side) override {
        calls.push_back("GetPhraseSide " + std::to_string(side));
        if (side != 0 || kinds == nullptr || changes == nullptr) return;
        // Copies of both popups go into a temporary menu so that Remove can search inside them.
        // The popups themselves have id 0 and match none of the ids below, so they remain items 0
        // and 1 for copying back.
        PaneMenu popups;
        popups.items = {*kinds, *changes};
        for (int32_t id : {kCmdPhrasePostAdjective, kCmdPhrasePreposition, kCmdPhraseClause,
                           kCmdChangePostAdjective, kCmdChangePreposition, kCmdChangeClause}) {
            popups.Remove(id);
        }
        *kinds = popups.items[0];
        *changes = popups.items[1];
    }
    // The target is written only for a result of 0 or more, so a test that sets a negative result
    // gets the failure code and no file from the engine.
    int32_t ConvertOldFile(const char*, const char* target) override {
        if (convertResult >= 0) std::ofstream(target) << convertedText;
        return convertResult;
    }
    CString UserFolder() override {
        return userFolder;
    }
    // The old-file test looks for a work file named $ej00007, which ends in this id; change the
    // two together.
    int32_t JeClientId() override {
        return 7;
    }
    // Every call hands out a new reader with its own copy of the records and its cursor at 0, so
    // one import cannot use up the records of the next.
    std::unique_ptr<ExchangeFileReader> NewExchangeFileReader() override {
        auto reader = std::make_unique<FakeReader>();
        reader->records = records;
        return reader;
    }
    BilingualFileSettings* FileSettings() override {
        return nullptr;
    }
    BilingualFileServices* FileServices() override {
        return nullptr;
    }
};

// Gives each test a pane on a fake window and a temporary folder. The pane is declared last
// because it is built with the view's address; members are destroyed in reverse order, so it goes
// before the view, the window and the folder.
class BilingualPaneTest : public ::testing::Test {
  protected:
    BilingualPaneTest() : ui_(std::make_unique<tq_testing::RecordingMessageUi>()) {}
    // Creates the pane before touching its document, then sets the direction. A failed ASSERT here
    // leaves only this helper, not the calling test.
    void Make(int16_t direction, int16_t layout = 0) {
        window.parent = {656, 480};
        ASSERT_EQ(pane.Create(&window, layout, nullptr, 4, "/opt/tq", dir.path().c_str(), 5), 0);
        pane.document()->SetTranslationDirection(direction);
    }
    BilingualDocument& doc() { return *pane.document(); }
    // Appends one entry at the end. The arguments are the texts of sides 0, 1 and 12: the EJ tests
    // put the source in t1 and the translation in t12, the JE tests use t0 and t1.
    void Add(const std::string& t0, const std::string& t1, const std::string& t12,
             uint16_t flags = 0) {
        ASSERT_GE(doc().InsertSentence(doc().GetEntryCount(), t0.c_str(), t1.c_str(), t12.c_str(),
                                       flags, 0, 0, t0.c_str(), 1),
                  0);
    }
    // Brings the pane to a displayed state: layout first, then caret, focus and drawing. Tests
    // that click or look at lines call it after adding their sentences.
    void Show() {
        pane.RecalcLayout(0);
        pane.ResetCaret(0);
        pane.OnSetFocus();
        pane.Redraw(1, 1, -1, kColumnAll, 1);
    }
    // Reads in binary mode so that line ends and Shift-JIS bytes are compared unchanged. A file
    // that does not exist gives an empty string, just like an empty one.
    std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }
    std::string Path(const char* name) { return (dir.path() / name).string(); }

    platform::ScopedMessageUi ui_;
    tq_testing::TempDir dir;
    FakeEditorWindow window;
    FakeView view;
    CBilingualPane pane{&view};
};

// The key is reported as handled although nothing reaches the view. The two beeps are the total
// for the whole test, not only for the click and the typed character.
TEST_F(BilingualPaneTest, WhileBusyOnlyEscapeAndTheWheelAct) {
    Make(kDirectionEJ);
    Add("", "One.", "");
    Show();
    view.busy = true;
    EXPECT_TRUE(pane.OnKeyDown(kVkRight));
    EXPECT_TRUE(view.calls.empty());
    pane.OnKeyDown(kVkEscape);
    EXPECT_EQ(view.calls, (std::vector<std::string>{"OnTranslateStop"}));
    pane.OnLButtonDown(100, 30, false);
    pane.OnChar('a');
    EXPECT_EQ(window.beeps, 2);
    EXPECT_EQ(Read(Path("none")), "");
    EXPECT_STREQ(doc().GetText(1, 1, 1), "One.");
}

TEST_F(BilingualPaneTest, WheelScrollsByNotchesAndModifiers) {
    Make(kDirectionEJ);
    for (int i = 0; i < 60; ++i) Add("", "Line.", "");
    Show();
    struct Case {
        bool ctrl;
        bool shift;
        int32_t lines;
    };
    // One notch towards the user is -120. It moves 4 lines plain, 10 with Ctrl and 13 with Ctrl
    // and Shift; sixty sentences leave room for the longest step.
    for (const Case& c : {Case{false, false, 4}, Case{true, false, 10}, Case{true, true, 13}}) {
        // Each case starts from the top again, otherwise the distances would add up.
        pane.ScrollTo(1);
        pane.OnMouseWheel(-120, c.ctrl, c.shift);
        const auto& top = pane.sentenceTable()->lines()[1];
        EXPECT_EQ((top.sentence - 1) * 2 + top.line - 1, c.lines);
    }
}

// Checks both adaptations of the resource menu: the pane keeps one of the three correspondence
// commands, and the view trims the phrase popups. The missing clause item therefore also shows
// that side 0 was passed to GetPhraseSide.
TEST_F(BilingualPaneTest, ContextMenuKeepsTheDirectionsCorrespondenceCommand) {
    Make(kDirectionJE);
    Add("日本", "Japan", "");
    Show();
    PaneMenu menu = pane.BuildContextMenu(0);
    EXPECT_NE(menu.Find(kCmdCorrespondenceJE), nullptr);
    EXPECT_EQ(menu.Find(kCmdCorrespondenceEJ), nullptr);
    EXPECT_EQ(menu.Find(kCmdCorrespondenceJEJ), nullptr);
    // The Japanese side loses the English-only phrase kinds.
    EXPECT_EQ(menu.Find(kCmdPhraseClause), nullptr);
    EXPECT_NE(menu.Find(kCmdPhraseNoun), nullptr);
    // Nothing selected: no cut or copy.
    EXPECT_FALSE(menu.Find(kCmdEditCut)->enabled);
    EXPECT_FALSE(menu.Find(kCmdEditPaste)->enabled);
    // Side 12 is not a side of JE: no menu.
    EXPECT_TRUE(pane.BuildContextMenu(12).items.empty());
}

TEST_F(BilingualPaneTest, MenuCommandsGoToTheViewsOperations) {
    Make(kDirectionEJ);
    struct Case {
        int32_t id;
        const char* call;
    };
    const Case cases[] = {
        {kCmdEditCut, "OnEditCut"},
        {kCmdEditCopy, "OnEditCopy"},
        {kCmdEditPaste, "OnEditPaste"},
        {kCmdPhraseSpecify, "OnPhraseSpecify"},
        {kCmdPhraseNoTranslate, "OnPhraseNoTranslate"},
        {kCmdPhraseNoun, "OnPhraseNoun"},
        {kCmdPhraseVerb, "OnPhraseVerb"},
        {kCmdPhraseAdjective, "OnPhraseAdjective"},
        {kCmdPhraseAdverb, "OnPhraseAdverb"},
        {kCmdPhrasePostAdjective, "OnPhrasePostAdjective"},
        {kCmdPhrasePreposition, "OnPhrasePreposition"},
        {kCmdPhraseClause, "OnPhraseClause"},
        {kCmdChangeNoTranslate, "OnChangePhraseNoTranslate"},
        {kCmdChangeNoun, "OnChangePhraseNoun"},
        {kCmdChangeVerb, "OnChangePhraseVerb"},
        {kCmdChangeAdjective, "OnChangePhraseAdjective"},
        {kCmdChangeAdverb, "OnChangePhraseAdverb"},
        {kCmdChangePostAdjective, "OnChangePhrasePostAdjective"},
        {kCmdChangePreposition, "OnChangePhrasePreposition"},
        {kCmdChangeClause, "OnChangePhraseClause"},
        {kCmdChangeAuto, "OnChangePhraseAuto"},
        {kCmdPhraseRelease, "OnPhraseRelease"},
        {kCmdCorrespondenceJEJ, "OnShowCorrespondence 33015"},
        {kCmdChangeTranslation, "OnChangeTranslation"},
        {kCmdDictionaryLookup, "OnDictionaryLookup"},
        {kCmdDictionaryRegister, "OnDictionaryRegister"},
    };
    for (const Case& c : cases) {
        // Clearing before each command makes the comparison strict: the command must cause exactly
        // one call, and the right one.
        view.calls.clear();
        EXPECT_TRUE(pane.OnCommand(c.id));
        EXPECT_EQ(view.calls, (std::vector<std::string>{c.call})) << c.id;
    }
    // An id the pane does not know is reported as unhandled.
    EXPECT_FALSE(pane.OnCommand(12345));
}

// The press and the release fall on the same point in the number column. Only the last recorded
// call is compared, so other calls may come before it.
TEST_F(BilingualPaneTest, NumberColumnClickTranslatesThatSentence) {
    Make(kDirectionEJ);
    Add("", "One.", "");
    Show();
    pane.OnLButtonDown(20, 30, false);
    pane.OnLButtonUp(20, 30);
    EXPECT_EQ(view.calls.back(), "OnTranslateSentence");
}

// The gap depends on how a sentence ends: two blanks after the full stop, one after the semicolon.
// Between "Third" and " Fourth" there is just one blank, the one the text already brings.
TEST_F(BilingualPaneTest, ExportOfTheSourceSideSpacesSentencesByTheirEnd) {
    Make(kDirectionEJ);
    Add("", "First.", "");
    Add("", "Second;", "");
    Add("", "Third", "");
    Add("", " Fourth", "");
    ASSERT_EQ(pane.SaveText(Path("en.txt").c_str(), 1, 0, -1), 0);
    EXPECT_EQ(Read(Path("en.txt")), "First.  Second; Third Fourth");
}

// The second translation is a single blank and follows an ideographic full stop, so it vanishes
// and the first and third texts meet directly. The last check covers a target folder that does not
// exist.
TEST_F(BilingualPaneTest, ExportOfTheTranslationDropsBlanksAfterAFullStop) {
    Make(kDirectionEJ);
    std::string maru = Sjis("文です。");
    Add("", "A.", maru);
    Add("", "B.", " ");
    Add("", "C.", Sjis("次"));
    ASSERT_EQ(pane.ExportText(Path("ja.txt").c_str(), 12, 1, 3), 0);
    EXPECT_EQ(Read(Path("ja.txt")), maru + Sjis("次"));
    EXPECT_EQ(pane.ExportText((dir.path() / "no/such/folder/x.txt").string().c_str(), 12, 1, 3),
              kErrOpen);
}

// Three entries give two texts. The ideographic space is the only double-byte character on side 0;
// it is dropped from "ab", yet wide still becomes true.
TEST_F(BilingualPaneTest, CollectedTextsLoseIdeographicSpacesAndLoneLineBreaks) {
    Make(kDirectionJE);
    Add("a" + Sjis("　") + "b", "", "");
    ASSERT_GE(
        doc().InsertSentence(doc().GetEntryCount(), "\n", "\n", "\n", kFlagNotTarget, 0, 0, "", 1),
        0);
    Add("", "", "");
    std::vector<std::string> texts;
    bool wide = false;
    EXPECT_EQ(pane.CollectSentenceTexts(0, &texts, &wide), 1);
    EXPECT_EQ(texts, (std::vector<std::string>{"ab", "\r\n"}));
    EXPECT_TRUE(wide);
}

// Starts with capacity 0 and a 3000-character sentence to force growth. The joined text has 3000 +
// 7 = 3007 characters, so the capacity must reach at least 3009. The break entry ends the run:
// sentence stops at 2, and "Next." stays out.
TEST_F(BilingualPaneTest, JoinedTextsStopAtAParagraphEndAndGrowTheBuffer) {
    Make(kDirectionEJ);
    std::string longText(3000, 'x');
    Add("", longText, "");
    Add("", "Short.", "");
    ASSERT_GE(
        doc().InsertSentence(doc().GetEntryCount(), "\n", "\n", "\n", kFlagNotTarget, 0, 0, "", 1),
        0);
    Add("", "Next.", "");
    int32_t sentence = 1;
    std::string buffer;
    int32_t capacity = 0;
    int32_t count = -1;
    EXPECT_EQ(pane.JoinSentenceTexts(1, &sentence, 3, &buffer, &capacity, &count, 0), 0);
    EXPECT_EQ(buffer, longText + "Short.\n");
    EXPECT_EQ(sentence, 2);
    EXPECT_EQ(count, 2);
    EXPECT_GE(capacity, static_cast<int32_t>(buffer.size()) + 2);
    // With 2 as the first argument the call is refused with -1.
    EXPECT_EQ(pane.JoinSentenceTexts(2, &sentence, 3, &buffer, &capacity, &count, 0), -1);
}

// Two records become four entries. Entry 1 is a line break and entry 2 holds the first pair with
// both low flag bits set; entry 4 has neither bit, as the second record brings no translation.
TEST_F(BilingualPaneTest, TextRecordsBecomeBreaksAndLockedSentences) {
    Make(kDirectionJE);
    Show();
    view.records = {{0, "一", "One", "", 3, 0}, {0, "二", "", "", 0, 0}};
    EXPECT_EQ(pane.ImportTextRecords("records.txt"), 4);
    ASSERT_EQ(doc().GetEntryCount(), 4);
    EXPECT_STREQ(doc().GetText(1, 0, 0), "\n");
    EXPECT_STREQ(doc().GetText(2, 1, 0), "One");
    EXPECT_EQ(doc().GetSentenceFlags(2, 0) & 0x3, 0x3);
    EXPECT_EQ(doc().GetSentenceFlags(4, 0) & 0x3, 0);
}

// The records differ in group and each carries one of the two break flags, so a single list shows
// all the causes of breaks. Two sentences and five break entries make the seven.
TEST_F(BilingualPaneTest, BinaryRecordsBreakByGroupAndFlags) {
    Make(kDirectionJE);
    Show();
    view.records = {{1, "一", "One", "", 0, 0x40}, {2, "二", "Two", "", 0, 0x20}};
    EXPECT_EQ(pane.ImportBilingualRecordFile("records.bin"), 7);
    std::vector<std::string> texts;
    // Entry numbers start at 1, so the loop includes the count itself.
    for (int32_t e = 1; e <= doc().GetEntryCount(); ++e) texts.push_back(doc().GetText(e, 1, 0));
    EXPECT_EQ(texts, (std::vector<std::string>{"\t", "One", "\n", "\n\n", "\n\n", "Two", "\n\n"}))
        << texts.size();
}

// The engine's code must come back unchanged, with a beep and no work file left behind. The work
// folder is created first, so its absence cannot be the cause of the failure.
TEST_F(BilingualPaneTest, OldTranslationFileGoesThroughTheEngineAndFailsWithItsMessage) {
    Make(kDirectionJE);
    view.userFolder = CString(dir.path().string());
    std::filesystem::create_directories(dir.path() / "work");
    view.convertResult = -3;
    EXPECT_EQ(pane.ImportOldTranslationFile("old.tr"), -3);
    EXPECT_GE(window.beeps, 1);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "work/$ej00007"));
}

TEST_F(BilingualPaneTest, BilingualFileRoundTripAfterEdits) {
    Make(kDirectionEJ);
    Add("", "Hello.", Sjis("こんにちは。"));
    Show();
    // Position 5 lies between "Hello" and the full stop, so the typed character produces
    // "Hello!.".
    pane.SetCaret(1, 5, 0, 1, 1, 0);
    pane.OnChar('!');
    ASSERT_EQ(pane.WriteBilingualFile(Path("doc.EDR").c_str(), 1, -1), 0);
    // A second pane with its own window and document reads the file, so the texts checked below
    // can only come from what was written. Its direction is set before reading, like the writer's.
    FakeEditorWindow otherWindow;
    CBilingualPane reader(&view);
    ASSERT_EQ(reader.Create(&otherWindow, 0, nullptr, 4, "/opt/tq", dir.path().c_str(), 6), 0);
    reader.document()->SetTranslationDirection(kDirectionEJ);
    EXPECT_GT(reader.ReadBilingualFile(Path("doc.EDR").c_str()), 0);
    EXPECT_STREQ(reader.document()->GetText(1, 1, 1), "Hello!.");
    EXPECT_EQ(std::string(reader.document()->GetText(1, 12, 1)), Sjis("こんにちは。"));
}

// The code depends on the kind and the language flag together: kind 12 gives 40054 with true but
// 40040 with false, the same code as kind 4 with true.
TEST(PhraseTypeMessageIdTest, CodesByLanguage) {
    EXPECT_EQ(PhraseTypeMessageId(4, true), 40040);
    EXPECT_EQ(PhraseTypeMessageId(12, true), 40054);
    EXPECT_EQ(PhraseTypeMessageId(12, false), 40040);
    EXPECT_EQ(PhraseTypeMessageId(10, false), 40044);
    EXPECT_EQ(PhraseTypeMessageId(5, false), 40047);
}

// An importer of the import layer as the file operations see it.
class FakeImporter : public DocumentImporter, public EditorFileImporter {
  public:
    // Both import methods append here, although the mode is the fourth argument of one and the
    // fifth of the other.
    std::vector<int16_t> modes;
    // Shared by both save methods, so the returned numbers 1 and 2 also show the order of the
    // calls.
    int saves = 0;
    int32_t ImportText(int32_t, const char*, int32_t, int16_t mode, int16_t) override {
        modes.push_back(mode);
        return 0;
    }
    int32_t ImportSideText(int32_t, const char*, int32_t, int16_t, int16_t mode) override {
        modes.push_back(mode);
        return 0;
    }
    int32_t ImportSgml(const char*, const char*) override { return 3; }
    int32_t SaveText(const char*, int16_t, int32_t, int32_t) override { return ++saves; }
    int32_t SaveBilingualText(int16_t, const char*, int32_t, int32_t) override { return ++saves; }
    int32_t SegmentTextFile(const char*, const char*) override { return 9; }
};

// Each operation is recognised by the fake's distinct return value. The mode is 1 while the editor
// has the layout it was created with, and 0 for both loads after the switch to running text.
TEST_F(BilingualPaneTest, FileOperationsPassTheEditorsAddressingMode) {
    NEdit2File files;
    ASSERT_EQ(files.Create(&window, 0, nullptr, 4, "/opt/tq", dir.path().c_str(), 8), 0);
    auto importer = std::make_unique<FakeImporter>();
    // Taken before the move, which leaves importer empty. It is valid only while the document
    // keeps the importer alive.
    FakeImporter* fake = importer.get();
    files.document()->SetImporter(std::move(importer));
    files.RecalcLayout(0);
    files.LoadTextWhole("text.txt", 0);
    files.SetLayoutMode(kLayoutRunningText);
    files.LoadTextFile("text.txt");
    files.LoadLines(2, "lines.txt", 0, 1);
    EXPECT_EQ(fake->modes, (std::vector<int16_t>{1, 0, 0}));
    EXPECT_EQ(files.SaveSectionedText(2, "out.txt", 1, -1), 1);
    EXPECT_EQ(files.SaveText("out.txt", 1, 1, -1), 2);
    EXPECT_EQ(files.LoadMarkup256("page.html", "html.cat"), 3);
    EXPECT_EQ(fake->GetKind(), 256);
    EXPECT_EQ(files.InsertFileText("in", "out"), 9);
}

}  // namespace
}  // namespace tq
