/*
 * Checks copying, cutting and pasting between bilingual documents and the clipboard, using an
 * in-memory clipboard and a recorder in place of the message display. A typical test opens a
 * document through the fixture, binds its doc and editor to an exchange, sets the editor's
 * selection or caret, runs one operation, and compares the clipboard content, the document's
 * columns and the last status text. The content code stored beside the text is what lets a later
 * paste tell which sides the lines belong to; text without a code is treated as foreign. The
 * splitting, quote-cutting and byte-counting helpers are static and are tested on plain strings,
 * with no document bound.
 */
#include "tq/document/clipboard_exchange.h"

#include <gtest/gtest.h>

#include "platform/profile.h"
#include "platform/registry.h"
#include "platform/testing/recording_message_ui.h"
#include "platform/testing/private_hive.h"
#include "tq/core/message_display.h"
#include "tq/document/result_codes.h"
#include "tq/document/tests/clipboard_test_support.h"

namespace tq {
namespace {

using Strings = std::vector<std::string>;
const std::string kJa1 = "\x93\xFA\x96\x7B";  // 日本
const std::string kJa2 = "\x8C\xEA";          // 語

// Holds what a test shares: the application profile, the recorded messages, one clipboard and the
// documents opened so far. Exchanges are locals of the tests, so they are destroyed before the
// documents and the clipboard they point to.
class ClipboardExchangeTest : public ::testing::Test {
  protected:
    // The profile is reached through a static accessor, so a value written by one test, such as
    // RefCut, would carry over to the next without the reset here and in the destructor.
    ClipboardExchangeTest() {
        platform::AppProfile::Reset();
        messages->SetHasMainWindow(true);
    }
    ~ClipboardExchangeTest() override {
        platform::AppProfile::Reset();
    }
    // Opens a further document in the fixture's folder, numbered by its place in docs_ (1 for the
    // first, 2 for the second). The list holds pointers, so a reference returned earlier stays
    // valid when another document is added. The check is an EXPECT because a fatal ASSERT can only
    // be used in a function returning void.
    ClipboardDocument& Open(int16_t direction, int16_t addressMode) {
        docs_.push_back(std::make_unique<ClipboardDocument>());
        EXPECT_EQ(docs_.back()->Open(direction, addressMode, dir_.path().string(),
                                     static_cast<int32_t>(docs_.size())),
                  0);
        return *docs_.back();
    }
    // Compares only the latest status text, so it must be called right after the operation it is
    // about. It is false when no status has been shown yet.
    bool Status(unsigned id) {
        std::string text = LoadMessageText(id).str();
        return !messages->statusTexts.empty() && messages->statusTexts.back() == text;
    }

    tq_testing::PrivateHive dir_;
    tq_testing::ScopedRecordingMessageUi messages;
    platform::MemoryClipboard clipboard;
    // Declared last and therefore destroyed first, while the clipboard, the message recorder and
    // the folder holding the document files still exist.
    std::vector<std::unique_ptr<ClipboardDocument>> docs_;
};

TEST_F(ClipboardExchangeTest, WholeSentencesCopyAsLinesWithTheirCode) {
    auto& a = Open(kDirectionJE, 1);
    a.Add(kJa1, "Japan");
    a.Add(kJa2, "Word");
    ClipboardExchange x(&clipboard);
    x.Bind(&a.doc, &a.editor);
    struct Case {
        // Bit mask of the sides to copy: in this document 0x1 is the Japanese source and 0x2 the
        // English output.
        uint16_t sides;
        int16_t code;
        std::string text;
    };
    // With both sides chosen, the texts alternate sentence by sentence, source first. Each text
    // ends in CR LF, the last one included, so a paste can count the lines off in pairs.
    const Case cases[] = {
        {0x1 | 0x2, 2, kJa1 + "\r\nJapan\r\n" + kJa2 + "\r\nWord\r\n"},
        {0x2, 1, "Japan\r\nWord\r\n"},
        {0x1, 0, kJa1 + "\r\n" + kJa2 + "\r\n"},
    };
    for (const Case& c : cases) {
        a.editor.SelectSentences(1, 2, c.sides);
        // Success is 1 for a copy but 0 for a paste, so the two results cannot be tested the same
        // way.
        ASSERT_EQ(x.Copy(), 1);
        ASSERT_TRUE(clipboard.content);
        EXPECT_EQ(clipboard.content->text, c.text);
        EXPECT_EQ(clipboard.content->contentCode, c.code);
    }
    EXPECT_TRUE(Status(kMsgCopyDone));
}

TEST_F(ClipboardExchangeTest, ContentCodeOfEverySideCombination) {
    auto& a = Open(kDirectionJEJ, 1);
    a.Add(kJa1, "Japan", kJa2);
    ClipboardExchange x(&clipboard);
    x.Bind(&a.doc, &a.editor);
    // 0x4000 adds the third text of a Japanese-English-Japanese document. The codes are not a
    // plain sum of the bits: 0x4001, the source with the third text, gives 0, the same as the
    // source alone.
    const std::pair<uint16_t, int16_t> cases[] = {{0x1, 0},    {0x2, 1},    {0x3, 2},   {0x4000, 4},
                                                  {0x4002, 5}, {0x4003, 6}, {0x4001, 0}};
    for (auto [sides, code] : cases) {
        a.editor.SelectSentences(1, 1, sides);
        // 99 is none of the expected codes, so a call that left the code unwritten would fail the
        // comparison.
        int16_t got = 99;
        std::string text;
        ASSERT_TRUE(x.CopyText(&text, &got));
        EXPECT_EQ(got, code) << std::hex << sides;
    }
}

TEST_F(ClipboardExchangeTest, PartOfOneTextAndRefusedSelections) {
    auto& a = Open(kDirectionEJ, 1);
    a.Add("", "Hello world.");
    ClipboardExchange x(&clipboard);
    x.Bind(&a.doc, &a.editor);
    // The end offset is exclusive: in "Hello world." 6 is the "w" and 11 the full stop, which
    // stays out.
    a.editor.SelectText(1, kKindEnglish, 6, 11);
    ASSERT_EQ(x.Copy(), 1);
    EXPECT_EQ(clipboard.content->text, "world");
    EXPECT_EQ(clipboard.content->contentCode, ClipboardExchange::kCodeInText);
    // An empty range is not an error: it copies nothing and returns 0, whereas a cleared selection
    // returns kErrBadArgument.
    a.editor.SelectText(1, kKindEnglish, 3, 3);
    EXPECT_EQ(x.Copy(), 0);
    a.editor.selection = {};
    EXPECT_EQ(x.Copy(), kErrBadArgument);
    a.editor.selection = {1, 0, 1, 1, 2, 12, 0x1};  // two sides
    EXPECT_EQ(x.Copy(), kErrBadArgument);
    // The selection set next is a valid one, so this failure comes from the clipboard alone,
    // though it returns the same code as a bad selection.
    clipboard.busy = true;
    a.editor.SelectText(1, kKindEnglish, 0, 5);
    EXPECT_EQ(x.Copy(), kErrBadArgument);
    EXPECT_TRUE(Status(kMsgCopyFailed));
    // The total for the whole test: the refused selections and the busy clipboard together beep
    // once.
    EXPECT_EQ(a.editor.beeps, 1);
}

TEST_F(ClipboardExchangeTest, RunningTextAcrossEntries) {
    auto& a = Open(kDirectionEJ, 0);
    a.doc.InsertSentence(0, "", "First one.", "", kFlagEnglishDefault, 0, 0, "", 1);
    a.doc.InsertSentence(1, "", "Middle.", "", kFlagEnglishDefault, 0, 0, "", 1);
    a.doc.InsertSentence(2, "", "Last one.", "", kFlagEnglishDefault, 0, 0, "", 1);
    ClipboardExchange x(&clipboard);
    x.Bind(&a.doc, &a.editor);
    // Starts at offset 6 of entry 1 ("one.") and ends before offset 4 of entry 3 ("Last"). The
    // middle entry is taken whole, and nothing is put between the entries.
    a.editor.selection = {1, 6, -1, 3, 4, -1, 0x1};
    ASSERT_EQ(x.Copy(), 1);
    EXPECT_EQ(clipboard.content->text, "one.Middle.Last");
    EXPECT_EQ(clipboard.content->contentCode, ClipboardExchange::kCodeRunningText);
}

TEST_F(ClipboardExchangeTest, PasteOfSentencesKeepsBothSides) {
    auto& a = Open(kDirectionJE, 1);
    a.Add(kJa1, "Japan");
    a.Add(kJa2, "Word");
    auto& b = Open(kDirectionJE, 1);
    b.Add("\x82\xA0", "A");
    ClipboardExchange from(&clipboard);
    from.Bind(&a.doc, &a.editor);
    a.editor.SelectSentences(1, 2, 0x3);
    ASSERT_EQ(from.Copy(), 1);
    // A second exchange bound to another document shares nothing with the first but the clipboard,
    // so the pairing of the lines has to travel in the content code.
    ClipboardExchange to(&clipboard);
    to.Bind(&b.doc, &b.editor);
    b.editor.caret = {1, 0, 0, kKindJapanese};
    ASSERT_EQ(to.Paste(1, 1, 0), 0);
    // The pasted sentences follow the sentence holding the caret; that sentence itself is
    // unchanged, although the caret stands at its offset 0.
    EXPECT_EQ(b.Column(kKindJapanese), (Strings{"\x82\xA0", kJa1, kJa2}));
    EXPECT_EQ(b.Column(kKindEnglish), (Strings{"A", "Japan", "Word"}));
    EXPECT_TRUE(Status(kMsgPasteDone));
}

TEST_F(ClipboardExchangeTest, ForeignTextGoesIntoOneTextOrBecomesSentences) {
    auto& a = Open(kDirectionJE, 1);
    a.Add(kJa1, "Japan");
    ClipboardExchange x(&clipboard);
    x.Bind(&a.doc, &a.editor);
    // Short text on the output side goes into that text.
    clipboard.content = platform::ClipboardContent{"big ", std::nullopt};
    a.editor.caret = {1, 0, 0, kKindEnglish};
    ASSERT_EQ(x.Paste(1, 1, 0), 0);
    EXPECT_EQ(a.Column(kKindEnglish), (Strings{"big Japan"}));
    // On the source side it is segmented into sentences.
    clipboard.content = platform::ClipboardContent{kJa2 + "\r\n" + kJa2 + kJa2, std::nullopt};
    a.editor.caret = {1, 0, 0, kKindJapanese};
    ASSERT_EQ(x.Paste(1, 1, 0), 0);
    EXPECT_EQ(a.Column(kKindJapanese), (Strings{kJa1, kJa2, kJa2 + kJa2}));
    // Longer than 1024 bytes on the output side: sentences too.
    clipboard.content = platform::ClipboardContent{std::string(1100, 'x'), std::nullopt};
    a.editor.caret = {1, 0, 0, kKindEnglish};
    ASSERT_EQ(x.Paste(1, 1, 0), 0);
    // The 1100 bytes become a single new sentence: three entries before the paste, four after.
    EXPECT_EQ(a.doc.GetEntryCount(), 4);
}

TEST_F(ClipboardExchangeTest, PasteRefusedOnWholeSentenceSelectionOrEmptyClipboard) {
    auto& a = Open(kDirectionJE, 1);
    a.Add(kJa1, "Japan");
    ClipboardExchange x(&clipboard);
    x.Bind(&a.doc, &a.editor);
    EXPECT_EQ(x.CanPaste(), 0);
    clipboard.content = platform::ClipboardContent{"t", std::nullopt};
    EXPECT_EQ(x.CanPaste(), 1);
    // The clipboard still holds "t", so the refusal now comes from the selection and not from an
    // empty clipboard.
    a.editor.SelectSentences(1, 1, 0x1);
    EXPECT_EQ(x.CanPaste(), 0);
    EXPECT_EQ(x.Paste(1, 1, 0), kErrBadArgument);
    EXPECT_TRUE(Status(kMsgPasteFailed));
    a.editor.selection = {1, 0, 0, 1, 0, 0, 0x4};
    EXPECT_EQ(x.CanPaste(), 0);
    x.Unbind();
    EXPECT_EQ(x.CanPaste(), 0);
    EXPECT_EQ(x.Bind(nullptr, nullptr), kErrBadArgument);
}

TEST_F(ClipboardExchangeTest, PasteAtEndAppendsOrReplaces) {
    auto& a = Open(kDirectionJE, 1);
    a.Add(kJa1, "Japan");
    ClipboardExchange x(&clipboard);
    x.Bind(&a.doc, &a.editor);
    clipboard.content = platform::ClipboardContent{"\r\n", std::nullopt};
    // A lone line break yields no sentence, so the paste is refused and the document keeps its one
    // entry.
    EXPECT_EQ(x.PasteAtEnd(0, 0), kErrBadArgument);
    EXPECT_EQ(a.doc.GetEntryCount(), 1);
    clipboard.content = platform::ClipboardContent{kJa2 + "\r\n" + kJa2, std::nullopt};
    ASSERT_EQ(x.PasteAtEnd(0, 0), 0);
    EXPECT_EQ(a.Column(kKindJapanese), (Strings{kJa1, kJa2, kJa2}));
    // The editor is given the new total of sentences, 3, not the 2 that were added.
    EXPECT_EQ(a.editor.scrollCounts.back(), 3);
    EXPECT_EQ(a.doc.modified(), 1);

    // Reset and split: the document becomes the pasted sentences.
    const std::string maru = "\x81\x42";  // 。
    clipboard.content =
        platform::ClipboardContent{kJa1 + maru + kJa2 + maru + "\n" + kJa2, std::nullopt};
    ASSERT_EQ(x.PasteAtEnd(1, 1), 0);
    // When split, the line break is an entry of its own, the third, and is flagged as not to be
    // translated. An empty entry follows the last sentence.
    EXPECT_EQ(a.Column(kKindJapanese), (Strings{kJa1 + maru, kJa2 + maru, "\n", kJa2, ""}));
    EXPECT_EQ(a.doc.GetSentenceFlags(3, 0) & kFlagNotTarget, kFlagNotTarget);
}

TEST_F(ClipboardExchangeTest, SplitCutsAtSentenceEndsTabsBreaksAndLength) {
    using P = ClipboardExchange::Piece;
    // Marks break pieces with "#", so that one list comparison checks both the texts and the
    // breakEntry flags.
    auto texts = [](const std::vector<P>& pieces) {
        Strings s;
        for (const P& p : pieces) s.push_back((p.breakEntry ? "#" : "") + p.text);
        return s;
    };
    // A stop ends an English sentence here only with two blanks after it, and the blanks stay with
    // the sentence before; the single blank in "Three. Four" does not cut.
    EXPECT_EQ(texts(ClipboardExchange::SplitPastedText("One.  Two?  Three. Four", true)),
              (Strings{"One.  ", "Two?  ", "Three. Four"}));
    EXPECT_EQ(texts(ClipboardExchange::SplitPastedText("a\tb\nc", true)),
              (Strings{"a", "#\t", "b", "#\n", "c"}));
    // Breaks in a row give one piece each, with no empty text piece between them.
    EXPECT_EQ(texts(ClipboardExchange::SplitPastedText("\n\n", false)), (Strings{"#\n", "#\n"}));
    // Full-width stops end Japanese sentences; a trail byte that looks like one does not.
    const std::string text = "\x82\xA0\x81\x42\x82\xA2\x81\x49\x82\xA4";
    EXPECT_EQ(texts(ClipboardExchange::SplitPastedText(text, false)),
              (Strings{"\x82\xA0\x81\x42", "\x82\xA2\x81\x49", "\x82\xA4"}));
    // A piece holds at most 1023 bytes, so 2500 bytes need three: 1023 + 1023 + 454.
    auto longOne = ClipboardExchange::SplitPastedText(std::string(2500, 'x'), true);
    ASSERT_EQ(longOne.size(), 3u);
    EXPECT_EQ(longOne[0].text.size(), 1023u);
    // A double-byte character is never cut in two.
    std::string kana;
    // 600 characters of two bytes make 1200 bytes, past the limit of 1023. Since that limit is
    // odd, a cut made exactly there would split a character; the piece has to end one byte
    // earlier.
    for (int i = 0; i < 600; ++i) kana += "\x82\xA0";
    for (const P& p : ClipboardExchange::SplitPastedText(kana, false))
        EXPECT_EQ(p.text.size() % 2, 0u);
}

TEST_F(ClipboardExchangeTest, QuotePrefixesAreCut) {
    const char* chars = ">|";
    struct Case {
        std::string in, out;
    };
    // A prefix is cut up to and including its last quote mark, with any name before it, but the
    // blank after the mark stays. Each line is judged by itself, and one that begins with blanks
    // is left whole even if a mark comes later.
    const Case cases[] = {
        {"> quoted\n", " quoted\n"},     {">> twice\n", " twice\n"},
        {"Name> said\n", " said\n"},     {"  indented > not\n", "  indented > not\n"},
        {"plain line", "plain line"},    {"| bar\n> a\nb\n", " bar\n a\nb\n"},
        {"\x82\x3E> kana\n", " kana\n"},  // a double-byte character whose trail byte is '>'
    };
    for (const Case& c : cases) {
        std::string out;
        EXPECT_EQ(ClipboardExchange::CutQuotePrefixes(
                      c.in.data(), static_cast<int32_t>(c.in.size()), &out, chars),
                  static_cast<int32_t>(c.out.size()));
        EXPECT_EQ(out, c.out) << c.in;
    }
}

TEST_F(ClipboardExchangeTest, PasteHonoursTheQuoteSetting) {
    auto& a = Open(kDirectionJE, 1);
    a.Add(kJa1, "Japan");
    ClipboardExchange x(&clipboard);
    x.Bind(&a.doc, &a.editor);
    a.editor.caret = {1, 0, 0, kKindEnglish};
    clipboard.content = platform::ClipboardContent{"> a ", std::nullopt};
    ASSERT_EQ(x.Paste(1, 1, 0), 0);
    EXPECT_EQ(a.Column(kKindEnglish), (Strings{" a Japan"}));
    // Cutting is on by default, as the first paste shows. The same exchange obeys the change
    // without being bound again, so the setting must not be fixed when the exchange is created.
    platform::AppProfile::Current().WriteProfileInt("SYSTEM", "RefCut", 0);
    a.Add(kJa2, "Word");
    a.editor.caret = {2, 0, 0, kKindEnglish};
    clipboard.content = platform::ClipboardContent{"> b ", std::nullopt};
    ASSERT_EQ(x.Paste(1, 1, 0), 0);
    EXPECT_EQ(a.Column(kKindEnglish), (Strings{" a Japan", "> b Word"}));
}

TEST_F(ClipboardExchangeTest, CountCopyBytesDoublesLineBreaks) {
    EXPECT_EQ(ClipboardExchange::CountCopyBytes("ab\ncd", 5), 6);
    EXPECT_EQ(ClipboardExchange::CountCopyBytes("\x82\xA0x", 3), 3);
    EXPECT_EQ(ClipboardExchange::CountCopyBytes("ab\ncd", 2), 2);
    // CR and LF each count as two bytes, so text that already has CR LF is counted generously: 1 +
    // 2 + 2 = 5.
    EXPECT_EQ(ClipboardExchange::CountCopyBytes("a\r\n", 3), 5);
}

TEST_F(ClipboardExchangeTest, CopyAllMeasureAllFormatAll) {
    auto& a = Open(kDirectionEJ, 1);
    a.Add("", "First.");
    a.Add("", "Line\nbreak");
    a.Add("", "Third!");
    ClipboardExchange x(&clipboard);
    x.Bind(&a.doc, &a.editor);
    // Two blanks follow a sentence that ends in a stop or an exclamation mark, but none follow
    // "break", which has no end mark. The inner line break becomes CR LF.
    const std::string all = "First.  Line\r\nbreakThird!  ";
    // Measuring includes the terminating zero and formatting does not return it, so a buffer of
    // the measured size fits the text exactly.
    EXPECT_EQ(x.MeasureAll(kKindEnglish, 0), static_cast<int32_t>(all.size()) + 1);
    std::vector<char> buffer(100);
    EXPECT_EQ(x.FormatAll(100, buffer.data(), kKindEnglish, 0), static_cast<int32_t>(all.size()));
    EXPECT_EQ(std::string(buffer.data()), all);
    // The size given covers the terminating zero: 5 bytes leave room for 4 characters.
    EXPECT_EQ(x.FormatAll(5, buffer.data(), kKindEnglish, 0), 4);
    EXPECT_EQ(std::string(buffer.data()), "Firs");
    EXPECT_EQ(x.FormatAll(0, buffer.data(), kKindEnglish, 0), kErrBadArgument);
    // The last argument limits the number of sentences, 0 meaning no limit. One sentence is
    // "First." with two blanks and the zero: 6 + 2 + 1 = 9.
    EXPECT_EQ(x.MeasureAll(kKindEnglish, 1), 9);
    ASSERT_EQ(x.CopyAll(2), 1);
    EXPECT_EQ(clipboard.content->text, "First.  Line\r\nbreak");
    EXPECT_FALSE(clipboard.content->contentCode);
    ASSERT_EQ(x.CopyAll(0), 1);
    EXPECT_EQ(clipboard.content->text, all);
}

TEST_F(ClipboardExchangeTest, InsertTextAtCaretAndPasteWithoutContentCode) {
    auto& a = Open(kDirectionEJ, 1);
    a.Add("", "One.");
    ClipboardExchange x(&clipboard);
    x.Bind(&a.doc, &a.editor);
    a.editor.caret = {1, 0, 0, kKindEnglish};
    ASSERT_EQ(x.InsertTextAtCaret("Two.\nThree."), 0);
    EXPECT_EQ(a.Column(kKindEnglish), (Strings{"One.", "Two.", "Three."}));
    // Without the content code the clipboard's own code is ignored: one side only.
    clipboard.content =
        platform::ClipboardContent{"Four.\r\nFive.\r\n", ClipboardExchange::kCodeJapaneseEnglish};
    a.editor.caret = {3, 0, 0, kKindEnglish};
    // The second argument, 0, drops the content code. With it, the two lines would be read as one
    // Japanese-English pair; without it, both become English sentences.
    ASSERT_EQ(x.Paste(1, 0, 0), 0);
    EXPECT_EQ(a.Column(kKindEnglish), (Strings{"One.", "Two.", "Three.", "Four.", "Five."}));
    a.editor.SelectSentences(1, 1, 0x2);
    EXPECT_EQ(x.InsertTextAtCaret("x"), kErrBadArgument);
    EXPECT_TRUE(Status(kMsgPasteFailed));
}

// Text pasted or dropped is an edit: the document asks to be saved afterwards.
TEST_F(ClipboardExchangeTest, PastedAndInsertedTextMarkTheDocumentModified) {
    auto& a = Open(kDirectionEJ, 1);
    a.Add("", "One.");
    ClipboardExchange x(&clipboard);
    x.Bind(&a.doc, &a.editor);
    a.editor.caret = {1, 0, 0, kKindEnglish};
    // Adding the first sentence may already count as a change, so the flag is cleared before each
    // operation to tie the result to that operation.
    a.doc.ClearModified();
    ASSERT_EQ(x.InsertTextAtCaret("Two."), 0);
    EXPECT_EQ(a.doc.modified(), 1);
    a.doc.ClearModified();
    clipboard.content = platform::ClipboardContent{"Three.", std::nullopt};
    ASSERT_EQ(x.Paste(1, 0, 0), 0);
    EXPECT_EQ(a.doc.modified(), 1);
}

// Both ways of pasting delete a text selection before the text goes in (here the line
// importer makes it a sentence of its own); a selection that cannot be deleted fails
// the paste and leaves the document as it was.
TEST_F(ClipboardExchangeTest, PastingReplacesTheSelectionOrFailsWithIt) {
    enum class Path { Paste, InsertAtCaret };
    struct Case {
        Path path;
        int32_t selectedPosition;
        Strings column;
        unsigned status;
    };
    // Position 9 does not exist in a document of one entry, so deleting that selection fails. In
    // the other cases offsets 0 to 6 remove "Hello " and leave "world." behind the new sentence.
    const Case cases[] = {
        {Path::Paste, 1, {"Bye ", "world."}, kMsgPasteDone},
        {Path::InsertAtCaret, 1, {"Bye ", "world."}, kMsgPasteDone},
        {Path::Paste, 9, {"Hello world."}, kMsgPasteFailed},
        {Path::InsertAtCaret, 9, {"Hello world."}, kMsgPasteFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.path == Path::Paste ? "paste" : "insert")
                                        << " over position " << c.selectedPosition);
        // Each case gets a fresh document, since a successful paste changes the text the next case
        // starts from.
        auto& a = Open(kDirectionEJ, 0);
        a.Add("", "Hello world.");
        ClipboardExchange x(&clipboard);
        x.Bind(&a.doc, &a.editor);
        a.editor.SelectText(c.selectedPosition, kKindEnglish, 0, 6);
        a.editor.caret = {1, 0, 0, kKindEnglish};
        int16_t result;
        if (c.path == Path::Paste) {
            clipboard.content = platform::ClipboardContent{"Bye ", std::nullopt};
            result = x.Paste(1, 0, 0);
        } else {
            result = x.InsertTextAtCaret("Bye ");
        }
        EXPECT_EQ(result < 0, c.status == kMsgPasteFailed);
        EXPECT_EQ(a.Column(kKindEnglish), c.column);
        EXPECT_TRUE(Status(c.status));
    }
}

TEST_F(ClipboardExchangeTest, CutCopiesThenDeletes) {
    auto& a = Open(kDirectionEJ, 1);
    a.Add("", "Hello world.");
    ClipboardExchange x(&clipboard);
    x.Bind(&a.doc, &a.editor);
    a.editor.SelectText(1, kKindEnglish, 0, 6);
    // Returns 1 like a copy. The text must reach the clipboard and also leave the document, so
    // both are checked.
    ASSERT_EQ(x.Cut(), 1);
    EXPECT_EQ(clipboard.content->text, "Hello ");
    EXPECT_EQ(a.Column(kKindEnglish), (Strings{"world."}));
    EXPECT_TRUE(Status(kMsgCutDone));
    a.editor.selection = {};
    EXPECT_EQ(x.Cut(), kErrBadArgument);
}

}  // namespace
}  // namespace tq
