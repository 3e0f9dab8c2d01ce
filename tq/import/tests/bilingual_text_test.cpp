/*
 * Runs the importer against a real document and temporary files, covering the bilingual forms it
 * reads (records, pairs, alternating lines, pasted blocks, template records), single-side import
 * and both ways of saving. A typical test opens a document in one direction, loads or pastes a
 * text, then compares the sentences as joined strings and their flags as a list. The round-trip
 * tests go on to save, reopen and load again, expecting the same sentences. Message boxes, status
 * lines, direction switches and caret moves are read back from the fixture's recording objects.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <string>
#include <vector>

#include "tq/core/error_codes.h"
#include "tq/import/import_messages.h"
#include "tq/import/tests/import_fixture.h"

namespace tq::imports {
namespace {

using platform::MessageAnswer;
using Strings = std::vector<std::string>;

// The Japanese texts are spelled as Shift-JIS bytes, two to a character, so the tests do not
// depend on the encoding of this source.
const std::string kNichi = "\x93\xFA";                   // 日
const std::string kHon = "\x96\x7B";                     // 本
const std::string kGetsu = "\x8C\x8E";                   // 月
const std::string kSentence = "\x93\xFA\x96\x7B\x81\x42";  // 日本。

// Adds short calls for loading and pasting, and two views of the document that pass over its
// line-break entries, so that expectations can list just the sentences.
class BilingualTextTest : public ImportTest {
  protected:
    // A length of -1 makes the importer take its second argument as a path. The tests pass form 1
    // for ordinary files and 0 for templates.
    int32_t LoadFile(const std::string& path, int16_t form = 1, int16_t addressing = 0) {
        return importer->ImportBilingualText(-1, path.c_str(), 0, form, addressing, -1);
    }
    // Here the length is that of the block itself and the form is 2; kind is the content code that
    // says which sides the lines hold.
    int32_t Paste(const std::string& block, int16_t kind, int32_t position = 0) {
        return importer->ImportBilingualText(static_cast<int32_t>(block.size()), block.c_str(),
                                             position, 2, 0, kind);
    }
    // The sentences as source|translation[|third] by direction.
    Strings Pairs() {
        // Entries count from 1. Those flagged kFlagNotTarget are skipped, since an import may put
        // a "\n" entry in front of each sentence.
        Strings all;
        for (int32_t i = 1; i <= doc.GetEntryCount(); ++i) {
            if (doc.GetSentenceFlags(i, 0) & kFlagNotTarget) continue;
            // The side that holds the translation depends on the direction: English to Japanese
            // keeps it in the output text, the other two in the English text. The three-sided
            // direction adds its output as a third part.
            switch (doc.direction()) {
                case kDirectionEJ:
                    all.push_back(Text(i, kKindEnglish) + "|" + Text(i, kKindOutput));
                    break;
                case kDirectionJE:
                    all.push_back(Text(i, kKindJapanese) + "|" + Text(i, kKindEnglish));
                    break;
                default:
                    all.push_back(Text(i, kKindJapanese) + "|" + Text(i, kKindEnglish) + "|" +
                                  Text(i, kKindOutput));
            }
        }
        return all;
    }
    // Skips the same entries as Pairs(), so index i here belongs to string i there.
    std::vector<int32_t> SentenceFlags() {
        std::vector<int32_t> all;
        for (int32_t i = 1; i <= doc.GetEntryCount(); ++i) {
            int32_t f = doc.GetSentenceFlags(i, 0);
            if (!(f & kFlagNotTarget)) all.push_back(f);
        }
        return all;
    }
};

// ---- Record form: save and load back ------------------------------------------------

struct RoundTripCase {
    const char* name;
    int16_t direction;
};

class RecordRoundTripTest : public BilingualTextTest,
                            public ::testing::WithParamInterface<RoundTripCase> {
  protected:
    // A document of the direction, edited as a translator would: a translation typed,
    // one marked as machine translation, a sentence deleted, one inserted, one cleared.
    void BuildEdited() {
        const int16_t d = GetParam().direction;
        const bool ej = d == kDirectionEJ;
        // Puts source and translation on the sides the direction uses. English to Japanese leaves
        // the Japanese side empty and has no place for the third text, so back is dropped there.
        auto add = [&](const std::string& source, const std::string& translation,
                       const std::string& back) {
            ASSERT_GE(doc.InsertSentence(doc.GetEntryCount(), ej ? "" : source.c_str(),
                                         ej ? source.c_str() : translation.c_str(),
                                         ej ? translation.c_str() : back.c_str(), 0, 0, 0,
                                         source.c_str(), 1),
                      0);
        };
        const std::string s1 = ej ? "The sun rises." : kSentence;
        const std::string s2 = ej ? "The moon sets." : kGetsu + "\x81\x42";
        const std::string s3 = ej ? "Stars shine." : kHon + "\x81\x42";
        add(s1, "", "");
        add(s2, ej ? kGetsu : "moon", d == kDirectionJEJ ? kGetsu : "");
        add(s3, ej ? kHon : "book", "");
        // This sentence is there to be deleted below, which shows that a deleted sentence does not
        // reach the saved file.
        add("gone", "gone", "");
        const int16_t translation = ej ? kKindOutput : kKindEnglish;
        // After these edits sentence 1 has a translation, 2 has one and carries 0x100, 3 has lost
        // its own, and a new sentence stands at 4, translated except in the English to Japanese
        // case.
        ASSERT_GE(doc.SetText(1, translation, ej ? kNichi.c_str() : "sun", 1, 1, 1, 1), 0);
        ASSERT_GE(doc.SetSentenceFlags(2, 0x100, 1, 0), 0);
        ASSERT_GE(doc.DeleteSentence(4, 0), 0);
        add(ej ? "A new line." : kNichi + kGetsu, ej ? "" : "new", "");
        ASSERT_GE(doc.SetText(3, translation, "", 1, 1, 1, 1), 0);
        // The flush comes last, so that both Pairs() and the save that follow see the typed texts.
        ASSERT_GE(doc.FlushEditBuffer(1), 0);
    }
};

TEST_P(RecordRoundTripTest, SavedFileLoadsBackInItsOwnDirection) {
    const int16_t d = GetParam().direction;
    Open(d, 1);
    BuildEdited();
    const Strings saved = Pairs();
    const std::string path = (dir.path() / "saved.txt").string();
    ASSERT_EQ(importer->SaveBilingualText(d, path.c_str(), 1, -1), 0);
    EXPECT_EQ(LastStatus(), MessageText(kMsgBilingualTextSaved));
    const std::string bytes = Read(path);
    // The first record opens with "--/H", four bytes plus CR LF, hence the 6. "--/M" must occur
    // too, for the sentence flagged 0x100.
    EXPECT_EQ(bytes.substr(0, 6), "--/H\r\n");
    EXPECT_NE(bytes.find("--/M\r\n"), std::string::npos);

    Open(d, 1, 2);
    // Four sentences give 4 here: with addressing 1 no line-break entries are added between them,
    // unlike the tests that open without it and get two entries per sentence.
    EXPECT_EQ(LoadFile(path, 1, 1), 4);
    // The document was reopened in the direction of the file, so loading records has no reason to
    // ask for another.
    EXPECT_TRUE(host.switches.empty());
    EXPECT_EQ(doc.direction(), d);
    EXPECT_EQ(Pairs(), saved);
    // Translated sentences come back locked; the machine translation keeps its status.
    const std::vector<int32_t> flags = SentenceFlags();
    ASSERT_EQ(flags.size(), 4u);
    EXPECT_EQ(flags[0], kEntryLiteral);
    EXPECT_EQ(flags[1], 0x100 | kEntryLiteral);
    // Sentence 3 was cleared, so it comes back without a lock. Sentence 4 is locked in the two
    // directions where it was added with "new" and stays open in the third, where its translation
    // is empty.
    EXPECT_EQ(flags[2], 0);
    EXPECT_EQ(flags[3], d == kDirectionEJ ? 0 : kEntryLiteral);

    // Edit what was loaded, and round-trip it once more.
    const int16_t translation = d == kDirectionEJ ? kKindOutput : kKindEnglish;
    // Sentence 3 had no translation in the first file, so this pass also covers an empty record
    // that gets filled after loading.
    ASSERT_GE(doc.SetText(3, translation, "edited", 1, 1, 1, 1), 0);
    ASSERT_GE(doc.FlushEditBuffer(1), 0);
    const Strings edited = Pairs();
    ASSERT_EQ(importer->SaveBilingualText(d, path.c_str(), 1, -1), 0);
    Open(d, 1, 3);
    EXPECT_EQ(LoadFile(path, 1, 1), 4);
    EXPECT_EQ(Pairs(), edited);
}

// The lambda turns each case's name into the test's suffix. GoogleTest takes letters, digits and
// underscores there, and each name must be unique within the suite.
INSTANTIATE_TEST_SUITE_P(Directions, RecordRoundTripTest,
                         ::testing::Values(RoundTripCase{"EnglishToJapanese", kDirectionEJ},
                                           RoundTripCase{"JapaneseToEnglish", kDirectionJE},
                                           RoundTripCase{"JapaneseEnglishJapanese", kDirectionJEJ}),
                         [](const auto& info) { return std::string(info.param.name); });

// One input file and the sentences it must give. The direction is also the one the document is
// opened in.
struct FormCase {
    const char* name;
    int16_t direction;
    std::string file;  // read as form 1; an unknown form is read as alternating lines
    Strings pairs;
};

class FormRoundTripTest : public BilingualTextTest,
                          public ::testing::WithParamInterface<FormCase> {};

// Pair and alternating files come back the same after an edit, a save (as records) and a
// load.
TEST_P(FormRoundTripTest, LoadsEditsSavesAndLoadsBack) {
    const FormCase& c = GetParam();
    Open(c.direction, 1);
    // Alternating files have no header and make the importer ask first, so a Yes is scripted for
    // all the cases alike.
    messages->ScriptAnswers({MessageAnswer::Yes});
    LoadFile(Write("in.txt", c.file), 1, 1);
    ASSERT_EQ(doc.direction(), c.direction);
    EXPECT_EQ(Pairs(), c.pairs);
    const int16_t translation = c.direction == kDirectionEJ ? kKindOutput : kKindEnglish;
    // Number 2 is the second sentence itself, because with addressing 1 the sentences follow each
    // other without line-break entries.
    ASSERT_GE(doc.SetText(2, translation, "changed", 1, 1, 1, 1), 0);
    ASSERT_GE(doc.FlushEditBuffer(1), 0);
    const Strings edited = Pairs();
    const std::string path = (dir.path() / "out.txt").string();
    ASSERT_EQ(importer->SaveBilingualText(c.direction, path.c_str(), 1, -1), 0);
    Open(c.direction, 1, 2);
    LoadFile(path, 1, 1);
    EXPECT_EQ(Pairs(), edited);
    // Both sentences have a translation after the edit, so the list expected is kEntryLiteral
    // repeated once per sentence.
    EXPECT_EQ(SentenceFlags(), (std::vector<int32_t>(edited.size(), kEntryLiteral)));
}

// The first pair of the first case has no markers while the second uses #L and #R, so both ways of
// writing a pair meet in one file. The cases also divide between LF and CR LF line ends.
INSTANTIATE_TEST_SUITE_P(
    Forms, FormRoundTripTest,
    ::testing::Values(
        FormCase{"PairsEnglishToJapanese", kDirectionEJ,
                 "#TQ 00\nSun.\n" + kNichi + "\n#L\nMoon.\n#R\n" + kGetsu + "\n",
                 {"Sun.|" + kNichi, "Moon.|" + kGetsu}},
        FormCase{"PairsJapaneseToEnglish", kDirectionJE,
                 "#TQ 01\r\n" + kNichi + "\r\nsun\r\n" + kGetsu + "\r\nmoon\r\n",
                 {kNichi + "|sun", kGetsu + "|moon"}},
        FormCase{"AlternatingEnglishToJapanese", kDirectionEJ,
                 "Sun.\n" + kNichi + "\nMoon.\n" + kGetsu + "\n",
                 {"Sun.|" + kNichi, "Moon.|" + kGetsu}},
        FormCase{"AlternatingJapaneseToEnglish", kDirectionJE,
                 kNichi + "\r\nsun\r\n" + kGetsu + "\r\nmoon\r\n",
                 {kNichi + "|sun", kGetsu + "|moon"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BilingualTextTest, SavedRangeAndTextsWithLineBreaksStayOneRecordEach) {
    Open(kDirectionEJ, 1);
    ASSERT_GE(doc.InsertSentence(0, "", "A wrapped\nline.", "", 0, 0, 0, "", 1), 0);
    ASSERT_GE(doc.InsertSentence(1, "", "Second.", "", 0, 0, 0, "", 1), 0);
    const std::string path = (dir.path() / "r.txt").string();
    ASSERT_EQ(importer->SaveBilingualText(0, path.c_str(), 2, 99), 0);
    // The end, 99, lies past the last sentence and is cut to it. The empty line after "Second." is
    // the missing translation, which still takes its place in the record.
    EXPECT_EQ(Read(path), "--/H\r\nSecond.\r\n\r\n");
    ASSERT_EQ(importer->SaveBilingualText(0, path.c_str(), 0, -1), 0);
    // The line break inside the first sentence is written as a blank. Written as it stands,
    // "line." would be read back as the translation, because a record holds the source on one line
    // and the translation on the next.
    EXPECT_EQ(Read(path), "--/H\r\nA wrapped line.\r\n\r\n--/H\r\nSecond.\r\n\r\n");
}

TEST_F(BilingualTextTest, RecordLinesOfWindowsAndLinuxBothLoad) {
    Open(kDirectionJE);
    // A line between two records is passed over.
    const std::string lf =
        Write("lf.txt", "--/m\n" + kNichi + "\nday\nstray\n--\n" + kGetsu + "\n\n");
    const std::string crlf = Write(
        "crlf.txt", "--/m\r\n" + kNichi + "\r\nday\r\nstray\r\n--\r\n" + kGetsu + "\r\n\r\n");
    LoadFile(lf);
    const Strings fromLf = Pairs();
    // The extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ(fromLf, (Strings{kNichi + "|day", kGetsu + "|"}));
    // The record under "--/m" comes back with 0x100 and the lock; the one under a bare "--" has no
    // translation and stays open. The lower-case letter works like the "--/M" the save writes.
    EXPECT_EQ(SentenceFlags(), (std::vector<int32_t>{0x100 | kEntryLiteral, 0}));
    Open(kDirectionJE, 0, 2);
    LoadFile(crlf);
    EXPECT_EQ(Pairs(), fromLf);
}

TEST_F(BilingualTextTest, LongLinesAreReadWhole) {
    Open(kDirectionEJ);
    // 100000 bytes is more than 65535, so a length held in 16 bits or a 64 KB line buffer would
    // show up as a cut sentence.
    const std::string longLine(100000, 'w');
    LoadFile(Write("long.txt", "--/H\n" + longLine + "\n" + kNichi + "\n"));
    EXPECT_EQ(Pairs(), (Strings{longLine + "|" + kNichi}));
}

// ---- Pair form -------------------------------------------------------------------------

TEST_F(BilingualTextTest, PairHeaderSwitchesTheDirectionAndLocksTranslatedPairs) {
    // Opens in the other direction on purpose: the header's 01 stands for Japanese to English, so
    // the load has to ask the host for a switch. The word after the number is passed over.
    Open(kDirectionEJ);
    const std::string path =
        Write("pairs.txt", "#TQ 01 pairs\n" + kNichi + "\nday\n#L\n" + kGetsu + "\n#R\nmonth\n");
    // Two pairs give 4, as each sentence comes with a line-break entry in front of it; the last
    // two checks look at the first of these.
    EXPECT_EQ(LoadFile(path), 4);
    EXPECT_EQ(host.switches, (std::vector<int16_t>{kDirectionJE}));
    EXPECT_EQ(Pairs(), (Strings{kNichi + "|day", kGetsu + "|month"}));
    EXPECT_EQ(SentenceFlags(), (std::vector<int32_t>{kEntryLiteral, kEntryLiteral}));
    EXPECT_EQ(Column(kKindJapanese)[0], "\n");
    EXPECT_EQ(Flags()[0], kFlagNotTarget);
}

TEST_F(BilingualTextTest, TemplatePairsStayUnlocked) {
    Open(kDirectionJE);
    // Form 0 reads the file as a template. The pair is complete, yet its flags stay 0, where the
    // same kind of pair read with form 1 is locked.
    EXPECT_EQ(LoadFile(Write("t.tpl", "#TQ 01\n" + kNichi + "\nday\n"), 0), 2);
    EXPECT_EQ(SentenceFlags(), (std::vector<int32_t>{0}));
}

TEST_F(BilingualTextTest, TwoMarkersInARowGiveTheSecondAsText) {
    Open(kDirectionJE);
    // A marker takes the line after it as text, whatever that line holds. So "#R" becomes the
    // source and "day" is the next plain line, its translation.
    LoadFile(Write("m.txt", "#TQ 01\n#L\n#R\nday\n"));
    EXPECT_EQ(Pairs(), (Strings{"#R|day"}));
}

TEST_F(BilingualTextTest, EnglishPairsKeepTheirTranslation) {
    Open(kDirectionJE);
    // 00 stands for English to Japanese. The file ends after an odd line, so "Last one." gets an
    // empty translation and no lock.
    LoadFile(Write("ej.txt", "#TQ 00\nThe sun.\n" + kNichi + "\nLast one.\n"));
    EXPECT_EQ(doc.direction(), kDirectionEJ);
    EXPECT_EQ(Pairs(), (Strings{"The sun.|" + kNichi, "Last one.|"}));
    EXPECT_EQ(SentenceFlags(), (std::vector<int32_t>{kEntryLiteral, 0}));
}

TEST_F(BilingualTextTest, HeaderWithAnotherNumberImportsNothing) {
    Open(kDirectionJE);
    // 5 names no direction and "#a" is too short for a header. Both loads must leave the document
    // empty and the host unasked, which the two checks below confirm.
    EXPECT_EQ(LoadFile(Write("bad.txt", "#TQ 05\na\nb\n")), 0);
    EXPECT_EQ(LoadFile(Write("short.txt", "#a\n")), 0);
    EXPECT_EQ(doc.GetEntryCount(), 0);
    EXPECT_TRUE(host.switches.empty());
    // Seven is read as one.
    EXPECT_EQ(LoadFile(Write("seven.txt", "#TQ 07\na\nb\n")), 2);
    // The switch is recorded although the document was already opened in this direction.
    EXPECT_EQ(host.switches, (std::vector<int16_t>{kDirectionJE}));
}

TEST_F(BilingualTextTest, SwitchToJejFromAnotherDirectionLeavesTheThirdTextEmpty) {
    Open(kDirectionJE);
    // 02 stands for the three-sided direction, but the pair form still gives two lines per
    // sentence, so nothing fills the third text.
    LoadFile(Write("jej.txt", "#TQ 02\n" + kNichi + "\nday\n"));
    EXPECT_EQ(doc.direction(), kDirectionJEJ);
    EXPECT_EQ(Pairs(), (Strings{kNichi + "|day|"}));
}

// ---- Alternating lines -----------------------------------------------------------------

TEST_F(BilingualTextTest, UnknownFormIsReadAsAlternatingLinesOnlyWhenTheUserSaysSo) {
    Open(kDirectionJE);
    // The file ends with an empty line, which is read as the empty translation of the second
    // sentence, leaving it unlocked.
    const std::string path = Write("alt.txt", kNichi + "\nday\n" + kGetsu + "\n\n");
    messages->ScriptAnswers({MessageAnswer::No});
    EXPECT_EQ(LoadFile(path), 0);
    // Box 0 is the question and box 1 the notice that reading was cancelled. They are checked
    // before the second load, which starts from a document the No left unchanged.
    ASSERT_EQ(messages->boxes.size(), 2u);
    EXPECT_EQ(messages->boxes[1].text, MessageText(kMsgFileReadCancelled));
    messages->ScriptAnswers({MessageAnswer::Yes});
    EXPECT_EQ(LoadFile(path), 4);
    EXPECT_EQ(Pairs(), (Strings{kNichi + "|day", kGetsu + "|"}));
    EXPECT_EQ(SentenceFlags(), (std::vector<int32_t>{kEntryLiteral, 0}));
}

// A pasted block with its content code, and the sentences and flags expected from it.
struct PasteCase {
    const char* name;
    int16_t direction;
    int16_t kind;
    std::string block;
    Strings pairs;
    std::vector<int32_t> flags;
};

class PasteBilingualTest : public BilingualTextTest,
                           public ::testing::WithParamInterface<PasteCase> {};

TEST_P(PasteBilingualTest, LinesFollowTheContentCode) {
    const PasteCase& c = GetParam();
    Open(c.direction);
    // Each sentence brings a line-break entry with it, so one pair returns 2 and two pairs return
    // 4.
    EXPECT_EQ(Paste(c.block, c.kind), static_cast<int32_t>(2 * c.pairs.size()));
    EXPECT_EQ(Pairs(), c.pairs);
    EXPECT_EQ(SentenceFlags(), c.flags);
}

// Codes 2 and 5 take two lines per sentence: Japanese and English, or English and output. Code 6
// takes three, so its three lines make one sentence, and the 月 of the first case needs the empty
// line behind it.
INSTANTIATE_TEST_SUITE_P(
    Codes, PasteBilingualTest,
    ::testing::Values(
        PasteCase{"JapaneseEnglishInJe", kDirectionJE, 2, kNichi + "\r\nday\r\n" + kGetsu + "\r\n\r\n",
                  {kNichi + "|day", kGetsu + "|"}, {kEntryLiteral, 0}},
        PasteCase{"EnglishOutputInEj", kDirectionEJ, 5, "Sun.\r\n" + kNichi + "\r\nMoon.\r\n\r\n",
                  {"Sun.|" + kNichi, "Moon.|"}, {kEntryLiteral, 0}},
        PasteCase{"AllSidesInJej", kDirectionJEJ, 6, kNichi + "\r\nday\r\n" + kHon + "\r\n",
                  {kNichi + "|day|" + kHon}, {kEntryLiteral}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BilingualTextTest, PasteRefusesNonTextAndNothing) {
    Open(kDirectionJE);
    // The byte 0x01 marks the block as something other than text, and it is refused with a message
    // box.
    EXPECT_EQ(Paste(std::string("a\x01\nb\n"), 2), kErrBadArgument);
    EXPECT_EQ(messages->boxes.back().text, MessageText(kMsgNonTextRefused));
    // A null block is not an error even with a length of 5: the result is 0, and the notice goes
    // to the status line instead of a box.
    EXPECT_EQ(importer->ImportBilingualText(5, nullptr, 0, 2, 0, 2), 0);
    EXPECT_EQ(LastStatus(), MessageText(kMsgNoSentenceRead));
    EXPECT_EQ(LoadFile((dir.path() / "none.txt").string()), kErrOpen);
    EXPECT_EQ(messages->boxes.back().text, MessageText(kMsgFileOpenFailed));
}

// ---- Template records -------------------------------------------------------------------

TEST_F(BilingualTextTest, TemplateRecordsDropTheirPrefixesAndStayOpenOnlyWithTags) {
    Open(kDirectionJEJ);
    // The first record has "<$T=>" and "<$T>" in front of its texts, which must disappear, and a
    // further tag in each text, which must stay.
    const std::string path = Write(
        "t.tpl", "--/H\n<$T=>" + kNichi + "<$a=x>\n<$T>I <$a> it\n\n--/H\n" + kGetsu + "\nplain\n\n");
    EXPECT_EQ(LoadFile(path, 0), 4);
    EXPECT_EQ(Pairs(), (Strings{kNichi + "<$a=x>|I <$a> it|", kGetsu + "|plain|"}));
    // Both sentences are translated, but the first still holds the tag "<$a>" and is left unlocked
    // so it can be filled in; the second has no tags and is locked.
    EXPECT_EQ(SentenceFlags(), (std::vector<int32_t>{0, kEntryLiteral}));
}

// ---- One side, line by line -------------------------------------------------------------

TEST_F(BilingualTextTest, SideTextGivesASentencePerLine) {
    Open(kDirectionJEJ);
    const std::string block = "a\r\nb\r\nc\r\n";
    // Three lines give 6 entries, a "\n" in front of each line, as the column below shows.
    EXPECT_EQ(importer->ImportSideText(static_cast<int32_t>(block.size()), block.c_str(), 0,
                                       kKindOutput, 0),
              6);
    EXPECT_EQ(Column(kKindOutput), (Strings{"\n", "a", "\n", "b", "\n", "c"}));
    EXPECT_EQ(SentenceFlags(), (std::vector<int32_t>{kEntryLiteral, kEntryLiteral, kEntryLiteral}));
    const std::string path = Write("e.txt", "one\ntwo\n");
    // The same call reads a file when the length is -1. With addressing 1 the two lines count as
    // 2, and the file's extension can be asked for afterwards.
    EXPECT_EQ(importer->ImportSideText(-1, path.c_str(), 0, kKindEnglish, 1), 2);
    EXPECT_EQ(importer->GetExtension(), std::string(".txt"));
    EXPECT_EQ(Text(2, kKindEnglish), "one");
    // A line loaded on the English side this way is marked half locked, where the output lines
    // above got the full lock.
    EXPECT_EQ(doc.GetSentenceFlags(2, 0), kFlagHalfLocked);
    EXPECT_EQ(editor.carets.back().position, 1);
    EXPECT_EQ(editor.carets.back().side, 0);
}

// ---- Writing ---------------------------------------------------------------------------

TEST_F(BilingualTextTest, SaveTextSpacesTheJapaneseSideLikeRunningText) {
    Open(kDirectionJE);
    // The texts differ in how they end and begin, so each join tests another spacing rule. The
    // "\n" entry added afterwards must come out as CR LF.
    for (const char* text : {"A.", "B", " C", "D:", "E", "F?"}) {
        ASSERT_GE(doc.InsertSentence(doc.GetEntryCount(), text, "x", "", 0, 0, 0, text, 1), 0);
    }
    ASSERT_GE(doc.InsertSentence(doc.GetEntryCount(), "\n", "\n", "\n", kFlagNotTarget, 0, 0,
                                 nullptr, 1),
              0);
    const std::string path = (dir.path() / "side.txt").string();
    EXPECT_EQ(importer->SaveText(path.c_str(), kKindJapanese, 0, -1), 0);
    // Two blanks follow the full stop of "A." and one follows the colon of "D:". " C" brings its
    // own blank, the other joins get none, and no blank is put between "F?" and the line break.
    EXPECT_EQ(Read(path), "A.  B CD: EF?\r\n");
    EXPECT_EQ(importer->SaveText(path.c_str(), kKindEnglish, 2, 3), 0);
    // Entries 2 and 3 are both "x", which ends without punctuation, so they stand side by side,
    // and no line break is written because the range stops before it.
    EXPECT_EQ(Read(path), "xx");
}

TEST_F(BilingualTextTest, WritesThatFailAreReportedAsFailures) {
    Open(kDirectionJE);
    ASSERT_GE(doc.InsertSentence(0, "x", std::string(4096, 'e').c_str(), "", 0, 0, 0, "x", 1), 0);
    const std::string path = (dir.path() / "out.txt").string();
    // The folder does not exist, so neither save can open its file. The two report it with
    // different codes, and a box is expected from the second.
    EXPECT_EQ(importer->SaveText((dir.path() / "no/such/f.txt").c_str(), kKindEnglish, 0, -1),
              kErrOpen);
    EXPECT_EQ(importer->SaveBilingualText(1, (dir.path() / "no/such/f.txt").c_str(), 0, -1),
              kErrBadArgument);
    EXPECT_EQ(messages->boxes.back().text, MessageText(kMsgFileOpenFailed));

    // A disk that fills up: files may not grow past 100 bytes for the two saves.
    struct rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    // Writing past the limit raises SIGXFSZ, which ends the process by default. Once it is ignored
    // the write itself fails, and that is the failure the importer has to notice.
    auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Lowering just the soft limit leaves the hard one as it was, so the old value can be set
    // again without special rights. The 4096 bytes of English text go well past 100.
    small.rlim_cur = 100;
    setrlimit(RLIMIT_FSIZE, &small);
    // The results are stored and checked after the limit and the handler are back, because both
    // apply to the whole process, including whatever the test framework writes.
    const int32_t text = importer->SaveText(path.c_str(), kKindEnglish, 0, -1);
    const int32_t records = importer->SaveBilingualText(1, path.c_str(), 0, -1);
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(text, -1);
    EXPECT_EQ(records, -1);
    EXPECT_EQ(messages->boxes.back().text, MessageText(kMsgWriteFailed, path));
    // After a failed save no partly written file may remain under the name asked for.
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(BilingualTextTest, SaveBilingualTextNeedsAnEditor) {
    // Builds its own importer from the host alone and opens the document directly, without the
    // fixture's Open.
    editor.addressMode = 0;
    doc.SetTranslationDirection(kDirectionEJ);
    auto owned = std::make_unique<DocumentImporter>(&host);
    // The plain pointer is taken before the move, since the document owns the importer from then
    // on and owned is empty.
    DocumentImporter* bare = owned.get();
    doc.SetImporter(std::move(owned));
    ASSERT_EQ(doc.Open(nullptr, 1, ProgramFolder().c_str(), WorkFolder().c_str(), 1), 0);
    // The path is in a folder that exists, so the refusal comes from the missing editor and not
    // from the file.
    EXPECT_EQ(bare->SaveBilingualText(0, (dir.path() / "x.txt").c_str(), 0, -1), kErrBadArgument);
}

}  // namespace
}  // namespace tq::imports
