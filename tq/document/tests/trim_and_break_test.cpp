/*
 * Checks three smaller operations on a document from the fixture: copying a source text with its
 * blanks trimmed, splitting a long sentence at a limit, and setting a text together with the
 * default side.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tq/document/bilingual_document.h"
#include "tq/document/tests/document_fixture.h"

namespace tq {
namespace {

#define KAN "\x8A\xBF"

using Strings = std::vector<std::string>;

TEST_F(DocumentTest, TrimmedJapaneseSourceDropsBlankBeforeDoubleByte) {
    Open(kDirectionJE, 1);
    ASSERT_EQ(doc.InsertSentence(0, "ab " KAN, "", "", 0, 0, 0, "", 1), 0);
    char buffer[32];
    // Returns the length without the terminator: "ab " and KAN are 5 bytes, less the dropped blank
    // 4.
    EXPECT_EQ(doc.TrimFillerBlanks(1, buffer, 1, 1), 4);
    EXPECT_STREQ(buffer, "ab" KAN);
}

TEST_F(DocumentTest, TrimmedEnglishSourceKeepsBlankRuns) {
    Open(kDirectionEJ, 1);
    Add("ab " KAN "\tc", "");
    char buffer[32];
    // With an English source the blank before KAN stays and the tab becomes a blank, so all 7
    // bytes remain.
    EXPECT_EQ(doc.TrimFillerBlanks(1, buffer, 1, 1), 7);
    EXPECT_STREQ(buffer, "ab " KAN " c");
}

TEST_F(DocumentTest, BreakSentenceSplitsAfterLastSeparatorBeforeLimit) {
    Open(kDirectionEJ, 0);
    Add("Hello there. How are you?", "", kFlagEnglishDefault);
    // The limit 20 falls inside "How are you?". The split comes at 13, behind the full stop and
    // its blank, and not at the nearer blank behind "How".
    ASSERT_EQ(doc.BreakSentence(1, 20, 0, 0), 0);
    EXPECT_EQ(Column(kKindEnglish), (Strings{"Hello there. ", "How are you?"}));
    EXPECT_EQ(doc.CanUndo() & kUndoBreak, 0);  // nothing structural to undo
}

TEST_F(DocumentTest, TextAsDefaultSideSetsDefaultFlag) {
    Open(kDirectionJEJ, 1);
    ASSERT_EQ(doc.InsertSentence(0, KAN, "", "", 0, 0, 0, "", 1), 0);
    ASSERT_EQ(doc.SetTextAsDefaultSide(1, kKindOutput, KAN, 1, 0, 1), 0);
    // The default side follows the kind of the last text set: 1 for the output, 0 for the
    // Japanese. A null text is refused with -1.
    EXPECT_EQ(doc.GetDefaultSide(1, 1), 1);
    ASSERT_EQ(doc.SetTextAsDefaultSide(1, kKindJapanese, KAN KAN, 1, 0, 1), 0);
    EXPECT_EQ(doc.GetDefaultSide(1, 1), 0);
    EXPECT_EQ(doc.SetTextAsDefaultSide(1, kKindJapanese, nullptr, 1, 0, 1), -1);
}

}  // namespace
}  // namespace tq
