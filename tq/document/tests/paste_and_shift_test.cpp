/*
 * Checks clipboard paste, its undo and the one-sided line break on whole documents. A paste either
 * edits one text in place or adds entries through the importer; the importer here makes one entry
 * per line, which keeps the expected columns easy to read. The successful pastes are undone and
 * compared with the starting texts. The line break tests also look at what the recording editor
 * was asked to show.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tq/document/bilingual_document.h"
#include "tq/document/result_codes.h"
#include "tq/document/tests/document_fixture.h"

namespace tq {
namespace {

using Strings = std::vector<std::string>;

// Inserts one sentence per line into the given side, after the given entry.
class LineImporter : public DocumentImporter {
  public:
    // Returns the number of entries added, or the first negative status, in which case earlier
    // lines stay inserted. The text is cut by length, not by a terminating zero.
    int32_t ImportSideText(int32_t length, const char* source, int32_t position, int16_t kind,
                           int16_t) override {
        std::string text(source, static_cast<size_t>(length));
        int32_t inserted = 0;
        size_t start = 0;
        // Equality gives a text that ends in a line break one more round with an empty line, which
        // is skipped. The loop then ends because start becomes size + 1.
        while (start <= text.size()) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            std::string line = text.substr(start, end - start);
            if (!line.empty()) {
                const char* t0 = kind == 0 ? line.c_str() : "";
                const char* t1 = kind == 1 ? line.c_str() : "";
                // Adding inserted keeps the lines in order; with a fixed position each line would
                // land before the one added earlier.
                int16_t status = document()->InsertSentence(position + inserted, t0, t1, "",
                                                            kind == 1 ? kFlagEnglishDefault : 0, 0,
                                                            0, line.c_str(), 1);
                if (status < 0) return status;
                ++inserted;
            }
            start = end + 1;
        }
        return inserted;
    }
};

class PasteTest : public DocumentTest {
  protected:
    void SetUp() override {}
    void OpenWithImporter(int16_t addressMode) {
        Open(kDirectionEJ, addressMode);
        doc.SetImporter(std::make_unique<LineImporter>());
    }
};

TEST_F(PasteTest, PasteIntoOneTextAndUndo) {
    OpenWithImporter(1);
    Add("abc", "");
    // The sixth value is -1 only in this test, and the text then goes into the sentence at offset
    // 1 without adding an entry.
    BilingualDocument::ClipboardInsert request{1, 1, kKindEnglish, "XY", 2, -1, 1};
    ASSERT_EQ(doc.InsertClipboardText(request), 0);
    EXPECT_EQ(doc.GetEntryCount(), 1);
    EXPECT_EQ(std::string(doc.GetText(1, kKindEnglish, 1)), "aXYbc");
    EXPECT_EQ(doc.undoState(), kUndoPaste);
    ASSERT_EQ(doc.Undo(), 0);
    EXPECT_EQ(Text(1, kKindEnglish), "abc");
}

TEST_F(PasteTest, PasteOfLinesAfterSentenceAndUndo) {
    OpenWithImporter(1);
    Add("one", "");
    Add("four", "");
    BilingualDocument::ClipboardInsert request{1, 0, kKindEnglish, "two\nthree", 9, 0, 1};
    ASSERT_EQ(doc.InsertClipboardText(request), 0);
    EXPECT_EQ(Column(kKindEnglish), (Strings{"one", "two", "three", "four"}));
    ASSERT_EQ(doc.Undo(), 0);
    EXPECT_EQ(Column(kKindEnglish), (Strings{"one", "four"}));
}

TEST_F(PasteTest, PasteReplacesEmptySentence) {
    OpenWithImporter(1);
    Add("one", "");
    Add("", "");
    BilingualDocument::ClipboardInsert request{2, 0, kKindEnglish, "two", 3, 0, 1};
    ASSERT_EQ(doc.InsertClipboardText(request), 0);
    // The empty sentence is replaced, not left in front of the pasted one, and undo has to bring
    // it back.
    EXPECT_EQ(Column(kKindEnglish), (Strings{"one", "two"}));
    ASSERT_EQ(doc.Undo(), 0);
    EXPECT_EQ(Column(kKindEnglish), (Strings{"one", ""}));
}

TEST_F(PasteTest, PasteInRunningTextSplitsEntry) {
    OpenWithImporter(0);
    Add("abcdef", "", kFlagEnglishDefault);
    // Offset 3 cuts "abcdef" into "abc" and "def" around the new entry, so undo must also join the
    // halves again.
    BilingualDocument::ClipboardInsert request{1, 3, kKindEnglish, "mid", 3, 0, 0};
    ASSERT_EQ(doc.InsertClipboardText(request), 0);
    EXPECT_EQ(Column(kKindEnglish), (Strings{"abc", "mid", "def"}));
    ASSERT_EQ(doc.Undo(), 0);
    EXPECT_EQ(Column(kKindEnglish), (Strings{"abcdef"}));
}

TEST_F(PasteTest, FailedImportLeavesNothingToUndo) {
    Open(kDirectionEJ, 1);  // the base importer imports nothing
    Add("one", "");
    BilingualDocument::ClipboardInsert request{1, 0, kKindEnglish, "two", 3, 0, 1};
    // An import that adds no entries is reported as an error, and no undo state stays behind.
    EXPECT_EQ(doc.InsertClipboardText(request), kErrBadArgument);
    EXPECT_EQ(doc.CanUndo(), 0);
}

TEST_F(DocumentTest, OneSidedLineBreakShiftsOneLanguage) {
    Open(kDirectionEJ, 1);
    for (const char* s : {"e1", "e2", "e3 tail", "e4", "e5"}) Add(s, "j");
    // The tail moves to sentence 4, and e4 and e5 move down one, while the output column gets an
    // empty sixth cell. Entries 4 to 6 now pair different texts and are locked; entry 3 keeps its
    // partner and is not.
    ASSERT_EQ(doc.InsertOneSidedLineBreak(3, 3, kKindEnglish), 0);
    EXPECT_EQ(Column(kKindEnglish), (Strings{"e1", "e2", "e3 ", "tail", "e4", "e5"}));
    EXPECT_EQ(Column(kKindOutput), (Strings{"j", "j", "j", "j", "j", ""}));
    for (int32_t s = 4; s <= 6; ++s) EXPECT_TRUE(doc.GetSentenceFlags(s, 1) & kFlagLocked) << s;
    EXPECT_FALSE(doc.GetSentenceFlags(3, 1) & kFlagLocked);
    ASSERT_FALSE(editor.carets.empty());
    EXPECT_EQ(editor.carets.back().position, 4);
}

TEST_F(DocumentTest, OneSidedLineBreakRefusesAtEmptyEnd) {
    Open(kDirectionEJ, 1);
    Add("e1", "j1");
    Add("", "j2");
    // The refusal still returns 0; the status text and the unchanged count are what show it.
    ASSERT_EQ(doc.InsertOneSidedLineBreak(2, 0, kKindEnglish), 0);
    EXPECT_EQ(editor.texts.size(), 1u);
    EXPECT_EQ(doc.GetEntryCount(), 2);
}

TEST_F(DocumentTest, OneSidedLineBreakAsksBeforeLosingRecords) {
    Open(kDirectionJE, 1);
    ASSERT_EQ(doc.InsertSentence(0, "\x8A\xBF", "one", "", 0, 0, 0, "", 1), 0);
    ASSERT_EQ(doc.InsertSentence(1, "\x8E\x9A", "two", "", 0, 0, 0, "", 1), 0);
    ASSERT_EQ(doc.StoreAnalysisRecord(2, 1, 3, "rec", nullptr, nullptr, 0, 1), 0);
    editor.answerYes = false;
    // Answering no also returns 0 and leaves both entries in place.
    ASSERT_EQ(doc.InsertOneSidedLineBreak(1, 0, kKindEnglish), 0);
    EXPECT_EQ(editor.questions, 1);
    EXPECT_EQ(doc.GetEntryCount(), 2);
    editor.answerYes = true;
    // At offset 0 the whole text moves down, so the first entry is left with an empty English
    // side. "two" reaches entry 3, which has no record, hence the offset -1.
    ASSERT_EQ(doc.InsertOneSidedLineBreak(1, 0, kKindEnglish), 0);
    EXPECT_EQ(Column(kKindEnglish), (Strings{"", "one", "two"}));
    EXPECT_EQ(doc.GetWorkRecordOffset(3, 1, 1), -1);
}

}  // namespace
}  // namespace tq
