/*
 * Loads plain text through the importer and compares the document that results with the expected
 * entries, flags, hints, status line, message boxes and beeps. A test first opens a document in
 * one translation direction, then hands ImportText either a file path or a block in memory, and
 * reads the entries back through the fixture. The document, editor, host and message recorder are
 * shared by the steps of one test, so a second load works on what the first one left. Expected
 * Japanese is written as Shift JIS bytes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tq/core/error_codes.h"
#include "tq/import/import_messages.h"
#include "tq/import/tests/import_fixture.h"

namespace tq::imports {
namespace {

using platform::MessageAnswer;
using Strings = std::vector<std::string>;

class PlainTextImportTest : public ImportTest {
  protected:
    // The length -1 tells ImportText that its second argument is a path and not the text itself.
    // Position 0 means a load at the front, and the result is the importer's own: a count, or an
    // error code such as kErrRead.
    int32_t Load(const std::string& text, const char* name = "a.txt", int16_t claims = 0) {
        std::string path = Write(name, text);
        return importer->ImportText(-1, path.c_str(), 0, editor.addressMode, claims);
    }
    // An import that is refused, fails or stops early must still end the wait state and the editor
    // suspension it began, so both depths have to be back at zero on those paths too.
    void ExpectBalanced() {
        EXPECT_EQ(host.waitDepth, 0);
        EXPECT_EQ(editor.suspendDepth, 0);
    }
};

TEST_F(PlainTextImportTest, EnglishGapsAfterASentenceEndAreDropped) {
    Open(kDirectionEJ);
    // The end of the input closes the last sentence with an empty token: its line end
    // belongs to the sentence, not to a trailing separator.
    EXPECT_EQ(Load("One is here.  Two is here.    Four spaces before.\nLast\n"), 6);
    EXPECT_EQ(Column(kKindEnglish),
              (Strings{"One is here.", "Two is here.", "    ", "Four spaces before.", "\n",
                       "Last\n"}));
    // Two spaces behind a sentence vanish, while four become an entry of their own that is flagged
    // as not for translation. That gives six entries for four sentences.
    EXPECT_EQ(Flags(), (std::vector<int32_t>{0, 0, kFlagNotTarget, 0, kFlagNotTarget, 0}));
    // The English text is the original text; the Japanese side stays empty.
    EXPECT_STREQ(doc.GetOriginalText(1, 0), "One is here.");
    EXPECT_EQ(Text(1, kKindJapanese), "");
    EXPECT_EQ(importer->GetExtension(), std::string(".txt"));
    // The status line counts sentences, so it says 4 although the load returned 6 entries.
    EXPECT_EQ(LastStatus(), MessageText(kMsgSentencesRead, 4));
    EXPECT_EQ(doc.modified(), 0);
    ExpectBalanced();
}

TEST_F(PlainTextImportTest, SentenceAddressingCountsSentencesOnly) {
    Open(kDirectionEJ, 1);
    // The text is the same as in the test above, but the result is 4 instead of 6: the four-space
    // gap and the line break between sentences are not counted in this mode.
    EXPECT_EQ(Load("One is here.  Two is here.    Four spaces before.\nLast\n"), 4);
}

TEST_F(PlainTextImportTest, JapaneseGapsAllStay) {
    Open(kDirectionJE);
    const std::string a = "\x93\xFA\x96\x7B\x82\xCD\x8D\x91\x82\xC5\x82\xB7\x81\x42";  // 日本は国です。
    const std::string b = "\x82\xBB\x82\xA4\x82\xC5\x82\xB7\x81\x42";                  // そうです。
    // Even a single space between Japanese sentences is kept as an entry, so two sentences, the
    // space and the line break make four.
    EXPECT_EQ(Load(a + " " + b + "\n"), 4);
    EXPECT_EQ(Column(kKindJapanese), (Strings{a, " ", b, "\n"}));
    EXPECT_EQ(Text(1, kKindEnglish), "");
    EXPECT_STREQ(doc.GetOriginalText(1, 0), a.c_str());
}

TEST_F(PlainTextImportTest, SegmentsWithoutWordsAreLockedWithTheirTextAsTranslation) {
    Open(kDirectionEJ);
    Load("It was new.\n1999.\n");
    // The entries are the sentence, a line break, the year and a line break, which puts the year
    // at entry 3.
    ASSERT_EQ(doc.GetEntryCount(), 4);
    EXPECT_EQ(Text(3, kKindEnglish), "1999.");
    EXPECT_EQ(Text(3, kKindOutput), "1999.");
    // Flags() is a vector counted from 0 while Text() counts entries from 1, so index 2 is entry
    // 3.
    EXPECT_EQ(Flags()[2], kEntryLiteral);
    Open(kDirectionJE, 0, 2);
    Load("\x93\xFA\x96\x7B\x81\x42\n2001.\n");
    // The last entry is the line break, so the number stands one before it.
    const int32_t entry = doc.GetEntryCount() - 1;
    EXPECT_EQ(Text(entry, kKindJapanese), "2001.");
    EXPECT_EQ(Text(entry, kKindEnglish), "2001.");
    EXPECT_EQ(doc.GetSentenceFlags(entry, 0), kEntryLiteral);
}

TEST_F(PlainTextImportTest, ClaimsGiveTheirKindFromTheHeadingOn) {
    Open(kDirectionEJ);
    Load("A device is shown.\n\nWhat is claimed is:\n\nThe device has a part.\n\n1. The part is red.\n",
         "patent.doc", 1);
    EXPECT_EQ(importer->GetImportMode(), kImportClaims);
    // The extension follows the way the text was read, not the file name, which ends in .doc here.
    EXPECT_EQ(importer->GetExtension(), std::string(".txt"));
    std::vector<int16_t> hints;
    for (int32_t i = 1; i <= doc.GetEntryCount(); ++i) {
        // Gap entries are skipped so that the list lines up with the four sentences. The heading
        // itself already carries the claim hint; the sentence before it has none.
        if (!(doc.GetSentenceFlags(i, 0) & kFlagNotTarget)) hints.push_back(doc.GetSentenceHint(i, 0));
    }
    // A numbered item is a bulleted item, which wins over the claims.
    EXPECT_EQ(hints, (std::vector<int16_t>{0, kHintClaim, kHintClaim, kHintBullet}));
    EXPECT_EQ(Sentences(kKindEnglish)[1], "What is claimed is:");
}

TEST_F(PlainTextImportTest, EmptyFileInsertsNothing) {
    Open(kDirectionEJ);
    EXPECT_EQ(Load(""), 0);
    EXPECT_EQ(LastStatus(), MessageText(kMsgNothingLoaded));
    ASSERT_GE(doc.InsertSentence(0, "", "Here.", "", 0, 0, 0, "Here.", 1), 0);
    std::string path = Write("empty.txt", "");
    // Inserting nothing behind entry 1 also returns 0, but the status differs from that of an
    // empty load.
    EXPECT_EQ(importer->ImportText(-1, path.c_str(), 1, 0, 0), 0);
    EXPECT_EQ(LastStatus(), MessageText(kMsgNothingInserted));
    ExpectBalanced();
}

TEST_F(PlainTextImportTest, LoadReplacesALoneEmptyEntryAndInsertsAtTheFront) {
    Open(kDirectionEJ);
    ASSERT_GE(doc.InsertSentence(0, "", "", "", 0, 0, 0, "", 1), 0);
    Load("Alpha is one.");
    // The lone empty entry is gone rather than pushed behind the new text.
    EXPECT_EQ(Column(kKindEnglish), (Strings{"Alpha is one."}));
    // A whole-document load into a document that is not empty goes to its front.
    Load("Beta is two.");
    EXPECT_EQ(Column(kKindEnglish), (Strings{"Beta is two.", "Alpha is one."}));
}

TEST_F(PlainTextImportTest, InsertionGoesBehindTheSentence) {
    Open(kDirectionEJ, 1);
    Load("One is here.\nTwo is here.\n");
    ASSERT_EQ(doc.GetSentenceCount(), 2);
    const char block[] = "New is here.";
    // The length leaves out the terminating zero: the array has 13 bytes, the text 12. With
    // sentence addressing, position 1 is the first sentence, and the new one lands between it and
    // the second.
    EXPECT_EQ(importer->ImportText(sizeof block - 1, block, 1, 1, 0), 1);
    EXPECT_EQ(Sentences(kKindEnglish), (Strings{"One is here.", "New is here.", "Two is here."}));
}

TEST_F(PlainTextImportTest, OnlyAWholeFileLoadLeavesTheDocumentUnmodified) {
    Open(kDirectionEJ);
    Load("Loaded text.\n");
    EXPECT_EQ(doc.modified(), 0);
    // The mark is set by hand first, so the check below shows that pasting a block does not clear
    // it.
    doc.MarkModified();
    const char block[] = "Pasted text.";
    EXPECT_EQ(importer->ImportText(sizeof block - 1, block, 1, 0, 0), 1);
    EXPECT_EQ(doc.modified(), 1);
}

TEST_F(PlainTextImportTest, PasteAtTheFrontKeepsTheKindOfTheDocument) {
    Open(kDirectionEJ);
    // The kind is set by hand on an empty document. A paste at position 0 must not be taken for a
    // file load, which does set the kind back to plain, as the last step shows.
    importer->SetImportMode(kImportHtml);
    importer->SetName(".html");
    const char block[] = "Pasted text.";
    EXPECT_EQ(importer->ImportText(sizeof block - 1, block, 0, 0, 0), 1);
    EXPECT_EQ(importer->ImportBilingualText(sizeof block - 1, block, 0, 2, 0, 5), 2);
    EXPECT_EQ(importer->GetImportMode(), kImportHtml);
    EXPECT_STREQ(importer->GetExtension(), ".html");
    Load("Loaded text.\n");
    EXPECT_EQ(importer->GetImportMode(), kImportPlain);
}

TEST_F(PlainTextImportTest, PasteOnTheEnglishSideOfJejIsHalfLocked) {
    Open(kDirectionJEJ);
    // In this direction the caret's side decides which column takes the pasted text; side 1 is the
    // English one.
    editor.caretSide = 1;
    const char block[] = "Pasted words.";
    EXPECT_EQ(importer->ImportText(sizeof block - 1, block, 0, 0, 0), 1);
    EXPECT_EQ(Text(1, kKindEnglish), "Pasted words.");
    EXPECT_EQ(Text(1, kKindJapanese), "");
    EXPECT_EQ(doc.GetSentenceFlags(1, 0), kFlagHalfLocked);
}

TEST_F(PlainTextImportTest, Utf8FileIsConvertedAndCrLfFilesLoadAlike) {
    Open(kDirectionJE);
    // The file starts with a UTF-8 byte order mark, which must not show up in the first entry.
    // Each CR LF ends up as a single line feed entry.
    Load("\xEF\xBB\xBF\xE6\x97\xA5\xE6\x9C\xAC\xE3\x80\x82\r\n\xE6\x9C\x88\xE3\x80\x82\r\n");
    const Strings crlf = Column(kKindJapanese);
    EXPECT_EQ(crlf, (Strings{"\x93\xFA\x96\x7B\x81\x42", "\n", "\x8C\x8E\x81\x42", "\n"}));
    Open(kDirectionJE, 0, 2);
    // The same text in Shift JIS with bare line feeds has to give an identical column.
    Load("\x93\xFA\x96\x7B\x81\x42\n\x8C\x8E\x81\x42\n");
    EXPECT_EQ(Column(kKindJapanese), crlf);
}

TEST_F(PlainTextImportTest, CharacterShiftJisCannotHoldIsReportedWithItsPlace) {
    Open(kDirectionEJ);
    ASSERT_GE(doc.InsertSentence(0, "", "Kept.", "", 0, 0, 0, "Kept.", 1), 0);
    EXPECT_EQ(Load("Line one.\nNa\xC3\xAFve line.\n"), kErrRead);
    ASSERT_EQ(messages->boxes.size(), 1u);
    EXPECT_EQ(messages->boxes[0].text,
              MessageText(kMsgUnconvertibleChar, 2, 3, (dir.path() / "a.txt").string()));
    EXPECT_EQ(Column(kKindEnglish), (Strings{"Kept."}));
    ExpectBalanced();
}

TEST_F(PlainTextImportTest, SingleByteModeTransliterates) {
    SetJapaneseEnabled(false);
    Open(kDirectionEJ);
    Load("Caf\xE9 is open.\n");
    const std::string latin = Text(1, kKindEnglish);
    EXPECT_EQ(latin.substr(0, 3), "Caf");
    // Only the range is checked, not which plain letter replaces the accented one.
    for (unsigned char c : latin) EXPECT_LT(c, 0x80);
    // A UTF-8 file in that mode is read as the same Latin text.
    Load("Caf\xC3\xA9 is open.\n", "u.txt");
    // This load goes to the front of the document, so entry 1 is the new text and not the one read
    // before.
    EXPECT_EQ(Text(1, kKindEnglish), latin);
    EXPECT_TRUE(messages->boxes.empty());
}

TEST_F(PlainTextImportTest, NonTextDataIsLoadedOnlyWhenTheUserAgrees) {
    Open(kDirectionEJ);
    messages->ScriptAnswers({MessageAnswer::No});
    EXPECT_EQ(Load(std::string("Data \x01\x02 here.\n")), 0);
    EXPECT_EQ(doc.GetEntryCount(), 0);
    messages->ScriptAnswers({MessageAnswer::Yes});
    EXPECT_EQ(Load(std::string("Data \x01\x02 here.\n")), 2);
    // The two control bytes are dropped but the spaces on both sides of them stay, which leaves
    // two spaces in a row.
    EXPECT_EQ(Text(1, kKindEnglish), "Data  here.");
    ExpectBalanced();
}

TEST_F(PlainTextImportTest, MissingFileIsAnOpenError) {
    Open(kDirectionEJ);
    EXPECT_EQ(importer->ImportText(-1, (dir.path() / "none.txt").c_str(), 0, 0, 0), kErrOpen);
    // An empty path fails like a missing file, and each failure gives one beep and one box.
    EXPECT_EQ(importer->ImportText(-1, "", 0, 0, 0), kErrOpen);
    EXPECT_EQ(editor.beeps, 2);
    EXPECT_EQ(messages->boxes.size(), 2u);
    ExpectBalanced();
}

TEST_F(PlainTextImportTest, SentenceLimitStopsTheImportAndKeepsTheCount) {
    Open(kDirectionEJ);
    // With 9998 sentences in place there is room for one more before the limit of 9999.
    for (int32_t i = 0; i < 9998; ++i) {
        ASSERT_GE(doc.InsertSentence(doc.GetEntryCount(), "", "s", "", 0, 0, 0, "s", 1), 0);
    }
    std::string path = Write("more.txt", "Alpha is one.\nBeta is two.\nGamma is three.\n");
    // The first sentence fits; the line break after it is not inserted at the limit.
    EXPECT_EQ(importer->ImportText(-1, path.c_str(), doc.GetEntryCount(), 0, 0), 1);
    EXPECT_EQ(doc.GetSentenceCount(), 9999);
    EXPECT_EQ(editor.beeps, 2);  // the refused insert, and the import's failure
    ASSERT_EQ(messages->boxes.size(), 1u);
    EXPECT_EQ(messages->boxes[0].text, MessageText(kMsgSentenceLimit));
    EXPECT_EQ(LastStatus(), MessageText(kMsgSentencesRead, 1));
    ExpectBalanced();
}

TEST_F(PlainTextImportTest, LongInsertionAsksFirst) {
    Open(kDirectionEJ);
    for (int32_t i = 0; i < 2001; ++i) {
        ASSERT_GE(doc.InsertSentence(doc.GetEntryCount(), "", "s", "", 0, 0, 0, "s", 1), 0);
    }
    std::string text;
    for (int i = 0; i < 2001; ++i) text += "Line number " + std::to_string(i) + " is here.\n";
    std::string path = Write("long.txt", text);
    messages->ScriptAnswers({MessageAnswer::No});
    EXPECT_EQ(importer->ImportText(-1, path.c_str(), 1, 0, 0), 0);
    EXPECT_EQ(doc.GetEntryCount(), 2001);
    ASSERT_EQ(messages->boxes.size(), 1u);
    // Both counts are 2001, so this check does not tell which of them the message names first.
    EXPECT_EQ(messages->boxes[0].text, MessageText(kMsgLongInsertion, 2001, 2001));
}

TEST_F(PlainTextImportTest, SegmentTextFileWritesOneSentencePerLine) {
    Open(kDirectionEJ);
    std::string input = Write("in.txt", "First  one is\nhere. Second one.\n");
    std::string output = (dir.path() / "out.txt").string();
    EXPECT_EQ(importer->SegmentTextFile(input.c_str(), output.c_str()), 2);
    // The double space and the line break inside the first sentence each become one space, and
    // every output line ends in CR LF.
    EXPECT_EQ(Read(output), "First one is here.\r\nSecond one.\r\n");
    // The output folder does not exist, so opening the file for writing fails.
    EXPECT_EQ(importer->SegmentTextFile(input.c_str(), (dir.path() / "no/such/out.txt").c_str()),
              kErrOpen);
    const char text[] = "It is one. It is two.";
    EXPECT_EQ(importer->SegmentText(text, sizeof text - 1), 2);
}

// The document's paste reaches the importer through its seam with the arguments in the
// importer's order.
TEST_F(PlainTextImportTest, DocumentPasteGoesThroughTheImporter) {
    Open(kDirectionEJ, 1);
    ASSERT_GE(doc.InsertSentence(0, "", "First one.", "", 0, 0, 0, "First one.", 1), 0);
    const std::string text = "Alpha is one. Beta is two.";
    BilingualDocument::ClipboardInsert running{1, 0, kKindEnglish, text.c_str(),
                                               static_cast<int32_t>(text.size()), 3, 1};
    ASSERT_EQ(doc.InsertClipboardText(running), 0);
    EXPECT_EQ(Sentences(kKindEnglish), (Strings{"First one.", "Alpha is one.", "Beta is two."}));
    const std::string pairs = "Sun.\r\n\x93\xFA\r\n";
    // The document now has three sentences, so position 3 appends. The clip holds an English line
    // followed by its Japanese line, and the pair becomes one sentence with its translation.
    BilingualDocument::ClipboardInsert bilingual{3, 0, kKindEnglish, pairs.c_str(),
                                                 static_cast<int32_t>(pairs.size()), 5, 1};
    ASSERT_EQ(doc.InsertClipboardText(bilingual), 0);
    EXPECT_EQ(Sentences(kKindEnglish).back(), "Sun.");
    EXPECT_EQ(Sentences(kKindOutput).back(), "\x93\xFA");
}

}  // namespace
}  // namespace tq::imports
