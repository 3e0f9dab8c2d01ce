/*
 * Checks that bilingual documents survive being saved and read back, and that damaged files are
 * refused without touching the open document. The usual path builds a document in memory, writes
 * it, reads the file into a second document and compares the two through the document's getters.
 * Other tests change the saved bytes, or parse them into a content struct, alter one field and
 * serialize it again before reading. The fixture's environment, services and message recorders are
 * shared by the documents of one test, so several tests change or clear them between saving and
 * reading. The last group starts from one small good file and one open document that a refused
 * read must leave as it was.
 */
#include "tq/document/bilingual_file.h"

#include <random>

#include "platform/le_bytes.h"
#include "platform/testing/faulty_folder.h"
#include "platform/testing/sjis.h"
#include "tq/document/tests/bilingual_file_fixture.h"
#include "tq/document/tests/document_exerciser.h"

namespace tq {
namespace {

using tq_testing::Sjis;

// Texts are held as Shift-JIS bytes, so text sizes, attribute counts and alignment positions in
// these tests count bytes: a two-byte character takes two of each.
const std::string kJa1 = Sjis("日本語の文です。");
const std::string kJa2 = Sjis("二番目の文。");
const std::string kOut1 = Sjis("訳文です。");
const std::string kOut2 = Sjis("逆翻訳。");
const std::vector<uint8_t> kRecord1 = {1, 2, 3, 4, 5, 6, 7, 8};
// At 300 bytes the length does not fit in one byte; a length cut to 8 bits would come back as 44
// and fail the comparison.
const std::vector<uint8_t> kRecord2(300, 0x5A);

// A null pointer turns into a visible marker, so a side that is absent never compares equal to one
// that is present but empty.
std::string Text(BilingualDocument& doc, int32_t entry, int16_t kind) {
    const char* t = doc.GetText(entry, kind, 0);
    return t ? t : "<null>";
}
// The getter gives no length, so it is taken from the text: one word for each byte plus a
// terminator word. "This is a pen." has 14 bytes and yields 15 words.
std::vector<uint16_t> Words(BilingualDocument& doc, int32_t entry, int16_t kind) {
    const uint16_t* w = doc.GetAttributes(entry, kind, 0);
    size_t n = Text(doc, entry, kind).size() + 1;
    return w ? std::vector<uint16_t>(w, w + n) : std::vector<uint16_t>{};
}
// The array carries its own size: a count word, then five words for each mark. A null pointer
// gives an empty vector, which stays distinct from {0}, an array that is present but holds no
// marks.
std::vector<int16_t> Alignment(BilingualDocument& doc, int32_t entry, int16_t kind) {
    const int16_t* a = doc.GetAlignment(entry, kind, 0);
    if (!a) return {};
    return std::vector<int16_t>(a, a + AlignmentArrayWords(a));
}
// The load's return value is not checked. Length starts at 0 and is clamped to 0 from below, so an
// entry whose load reports no bytes compares as an empty vector.
std::vector<uint8_t> Record(BilingualDocument& doc, int32_t entry, int16_t jePass) {
    std::vector<uint8_t> buffer(70000);
    int32_t length = 0;
    doc.LoadAnalysisRecord(entry, 0, &length, buffer.data(), 70000, nullptr, nullptr, jePass);
    buffer.resize(static_cast<size_t>(std::max(length, 0)));
    return buffer;
}

// Gives a side colour slots and a phrase mark of its own.
void Decorate(BilingualDocument& doc, int32_t entry, int16_t kind, uint16_t slot) {
    std::vector<uint16_t> words = Words(doc, entry, kind);
    // The loop stops one short to leave the terminator word alone. Only the low seven bits are
    // replaced by the slot: 0x6800 with slot 12 becomes 0x680C, so the other attributes of the
    // byte are kept.
    for (size_t i = 0; i + 1 < words.size(); ++i)
        words[i] = static_cast<uint16_t>((words[i] & ~0x7F) | slot);
    ASSERT_GE(doc.SetAttributes(entry, kind, words.data(), 0, 0), 0);
    // The last valid byte index is two less than the word count, because of the terminator. A
    // 14-byte text has 15 words and last index 13, so the mark ends at 3; a two-byte text ends it
    // at 1. The side must hold text, since an empty one has a single word and the unsigned
    // subtraction wraps round.
    int16_t last = static_cast<int16_t>(std::min<size_t>(3, words.size() - 2));
    // One mark: the count, then its kind, the first and last byte (both included) and a second
    // pair left unused as -1, -1.
    const int16_t mark[] = {1, 2, 0, last, -1, -1};
    ASSERT_GE(doc.SetAlignment(entry, kind, 0, mark, 0), 0);
}

// Two sentences and a break between them; locks, hints, a record and marks.
void Fill(BilingualDocument& doc) {
    // The document's direction decides which sides get the source and the translation, so one
    // helper serves the three directions. It expects an empty document, as the records and marks
    // below go to entries 1 and 3 by number.
    const int16_t d = doc.direction();
    auto add = [&](const std::string& source, const std::string& translation,
                   const std::string& output, uint16_t flags, int16_t hint) {
        // For English to Japanese the source moves to the English side, the translation to the
        // output side, and the Japanese side stays empty. In the other directions the three sides
        // hold the source, the translation and the output text as given.
        const std::string t0 = d == kDirectionEJ ? "" : source;
        const std::string t1 = d == kDirectionEJ ? source : translation;
        const std::string t12 = d == kDirectionEJ ? translation : output;
        ASSERT_GE(doc.InsertSentence(doc.GetEntryCount(), t0.c_str(), t1.c_str(), t12.c_str(),
                                     flags, hint, 0, source.c_str(), 1),
                  0);
    };
    const bool ej = d == kDirectionEJ;
    add(ej ? "This is a pen." : kJa1, ej ? kOut1 : "This is a sentence.", kOut1, kFlagLocked, 3);
    ASSERT_GE(
        doc.InsertSentence(doc.GetEntryCount(), "\n", "\n", "\n", kFlagNotTarget, 0, 0, "", 1), 0);
    add(ej ? "Second one." : kJa2, ej ? kOut2 : "Second one.", kOut2, 0, 1);
    // Entries 1 and 3 get records of different lengths and the break between them gets none, so a
    // record attached to the wrong entry shows up in a comparison.
    ASSERT_GE(doc.StoreAnalysisRecord(1, 0, static_cast<int32_t>(kRecord1.size()), kRecord1.data(),
                                      nullptr, nullptr, 0, 1),
              0);
    ASSERT_GE(doc.StoreAnalysisRecord(3, 0, static_cast<int32_t>(kRecord2.size()), kRecord2.data(),
                                      nullptr, nullptr, 0, 1),
              0);
    const int16_t source = ej ? kKindEnglish : kKindJapanese;
    const int16_t target = ej ? kKindOutput : kKindEnglish;
    // Source and target get different slots, so swapped sides are noticed. The source of entry 3
    // stays undecorated to cover a side without marks next to one that has them.
    Decorate(doc, 1, source, 12);
    Decorate(doc, 1, target, 13);
    Decorate(doc, 3, target, 7);
    doc.FlushEditBuffer(1);
}

// The caller names the kinds to compare because a file stores only two sides, a source and a
// target; a third side filled in memory is not expected back. The entry counts are asserted first,
// since the loop runs over the entries of the first document and looks up the same numbers in the
// second.
void ExpectSameDocument(BilingualDocument& a, BilingualDocument& b, std::vector<int16_t> kinds) {
    ASSERT_EQ(a.GetEntryCount(), b.GetEntryCount());
    for (int32_t i = 1; i <= a.GetEntryCount(); ++i) {
        SCOPED_TRACE("entry " + std::to_string(i));
        EXPECT_EQ(a.GetSentenceFlags(i, 0), b.GetSentenceFlags(i, 0));
        EXPECT_EQ(a.GetSentenceHint(i, 0), b.GetSentenceHint(i, 0));
        EXPECT_STREQ(a.GetOriginalText(i, 0), b.GetOriginalText(i, 0));
        for (int16_t kind : kinds) {
            EXPECT_EQ(Text(a, i, kind), Text(b, i, kind)) << "kind " << kind;
            EXPECT_EQ(Words(a, i, kind), Words(b, i, kind)) << "kind " << kind;
            EXPECT_EQ(Alignment(a, i, kind), Alignment(b, i, kind)) << "kind " << kind;
        }
        EXPECT_EQ(Record(a, i, 1), Record(b, i, 1));
    }
}

TEST_F(BilingualFileTest, JapaneseToEnglishRoundTrip) {
    auto a = Open(kDirectionJE);
    Fill(a->doc);
    a->palette.SetColour(1, 40, 0x112233);
    a->doc.SetImportKind(0);
    env->SetSubject("<SUBJ>");
    const std::string path = PathOf("doc.JDR");
    ASSERT_EQ(FileOf(*a).WriteBilingualFile(path, 0, -1), 0);
    EXPECT_TRUE(StatusShown(kMsgSaved));

    // The subject is changed after the save, so finding the old one after the read proves that it
    // came from the file and not from the environment that both documents share.
    env->SetSubject("changed");
    auto b = Open(kDirectionJE);
    ASSERT_EQ(FileOf(*b).ReadBilingualFile(path), 3);
    ExpectSameDocument(a->doc, b->doc, {kKindJapanese, kKindEnglish});
    EXPECT_EQ(b->palette.SlotOfCode(40), 10);
    EXPECT_EQ(env->Subject(), "<SUBJ>");
    EXPECT_EQ(services.loadedPool, services.pool);
    EXPECT_EQ(b->doc.direction(), kDirectionJE);
    EXPECT_TRUE(StatusShown(kMsgSentencesRead, 2));
}

TEST_F(BilingualFileTest, EnglishToJapaneseRoundTripWithDictionarySettings) {
    const std::string userDict = env->UseUserDictionaryEJ();
    auto a = Open(kDirectionEJ);
    Fill(a->doc);
    env->SetDesumasu(0);
    const std::string path = PathOf("doc.edr");
    ASSERT_EQ(FileOf(*a).WriteBilingualFile(path, 1, -1), 0);

    // The used list and the style setting are changed after saving, so the values checked below
    // can only have been restored by the read.
    env->ClearUsedListEJ();
    env->SetDesumasu(1);
    // Opened in the opposite direction on purpose: the read must switch the document to English to
    // Japanese and report that change exactly once.
    auto b = Open(kDirectionJE);
    ASSERT_EQ(FileOf(*b).ReadBilingualFile(path), 3);
    EXPECT_EQ(b->doc.direction(), kDirectionEJ);
    ASSERT_EQ(services.directions, std::vector<int16_t>{kDirectionEJ});
    ExpectSameDocument(a->doc, b->doc, {kKindEnglish, kKindOutput});
    EXPECT_EQ(env->Desumasu(), 0);
    auto used = env->UsedListEJ();
    ASSERT_EQ(used.size(), 2u);
    EXPECT_EQ(used[0].first, userDict);
    EXPECT_EQ(used[1].second, 1);  // the basic dictionary
    EXPECT_GT(env->DictNameCallsEJ(), 0u);
}

TEST_F(BilingualFileTest, JejSavesBothFilesAndKeepsDirectionOnJeFile) {
    auto a = Open(kDirectionJEJ);
    Fill(a->doc);
    const std::string je = PathOf("doc.JDR");
    const std::string ejPath = PathOf("doc.EDR");
    // Taken before the save, because saving changes attribute words in the open document itself.
    const std::vector<uint16_t> englishBefore = Words(a->doc, 1, kKindEnglish);
    ASSERT_EQ(FileOf(*a).SaveDocument(je, ejPath, 1), 0);
    // The back-translation file marks the English side, in the document too.
    std::vector<uint16_t> marked = englishBefore;
    // Bit 0 is expected on the word of each text byte; the loop stops before the terminator, which
    // stays as it was.
    for (size_t k = 0; k + 1 < marked.size(); ++k) marked[k] |= 1;
    EXPECT_EQ(Words(a->doc, 1, kKindEnglish), marked);

    auto b = Open(kDirectionJEJ);
    ASSERT_EQ(FileOf(*b).ReadBilingualFile(je), 3);
    EXPECT_EQ(b->doc.direction(), kDirectionJEJ);
    // The document was already in this direction, so the read has no change to report. The second
    // file, read below, switches its document to English to Japanese.
    EXPECT_TRUE(services.directions.empty());
    EXPECT_EQ(Text(b->doc, 1, kKindJapanese), kJa1);
    EXPECT_EQ(Text(b->doc, 1, kKindEnglish), "This is a sentence.");
    EXPECT_EQ(Record(b->doc, 1, 1), kRecord1);
    EXPECT_EQ(Alignment(b->doc, 1, kKindJapanese), Alignment(a->doc, 1, kKindJapanese));

    auto c = Open(kDirectionJEJ);
    ASSERT_EQ(FileOf(*c).ReadBilingualFile(ejPath), 3);
    EXPECT_EQ(c->doc.direction(), kDirectionEJ);
    // In the back-translation file the English side plays the source, so the stored original is
    // the English sentence and no longer the Japanese one it was translated from.
    EXPECT_STREQ(c->doc.GetOriginalText(1, 0), "This is a sentence.");
    EXPECT_EQ(Text(c->doc, 1, kKindEnglish), "This is a sentence.");
    EXPECT_EQ(Text(c->doc, 1, kKindOutput), kOut1);
    EXPECT_EQ(Text(c->doc, 3, kKindOutput), kOut2);
    EXPECT_EQ(Words(c->doc, 1, kKindEnglish), marked);
    EXPECT_EQ(Alignment(c->doc, 1, kKindOutput), Alignment(a->doc, 1, kKindOutput));
}

// A document of many pieces' worth of bytes, its entries unlike their neighbours (one
// side empty, marks and records on some only): written as it is built, the file holds
// exactly the content collected whole, and it reads back the same, in both directions.
TEST_F(BilingualFileTest, LargeDocumentIsWrittenAsCollectedAndReadsBack) {
    for (int16_t direction : {kDirectionJE, kDirectionEJ}) {
        SCOPED_TRACE("direction " + std::to_string(direction));
        auto a = Open(direction);
        const bool ej = direction == kDirectionEJ;
        const int16_t source = ej ? kKindEnglish : kKindJapanese;
        const int16_t target = ej ? kKindOutput : kKindEnglish;
        const std::string english = "Sentence number ";
        for (int32_t i = 0; i < 1500; ++i) {
            const std::string number = std::to_string(i);
            const std::string from = (ej ? english : kJa1) + number;
            // Entries 3, 10, 17 and so on get an empty translation, which takes no bytes for text
            // or attributes in the file and so shifts what follows it.
            const std::string to = i % 7 == 3 ? "" : (ej ? kOut1 : english) + number;
            ASSERT_GE(a->doc.InsertSentence(i, ej ? "" : from.c_str(),
                                            ej ? from.c_str() : to.c_str(), ej ? to.c_str() : "", 0,
                                            static_cast<int16_t>(i % 4), 0, from.c_str(), 1),
                      0);
            if (i % 3 == 0) {
                // Every third entry, 500 in all, gets a record of 1000 to 1399 bytes. They alone
                // exceed 500000 bytes, and the texts and attributes bring the file over the size
                // checked below. The fill byte follows the entry number, so neighbouring records
                // differ in content as well as in length.
                const std::vector<uint8_t> record(1000 + i % 400, static_cast<uint8_t>(i));
                ASSERT_GE(a->doc.StoreAnalysisRecord(i + 1, 0, static_cast<int32_t>(record.size()),
                                                     record.data(), nullptr, nullptr, 0, 1),
                          0);
            }
            if (i % 4 == 1) Decorate(a->doc, i + 1, source, 12);
            // Entries with an empty translation are skipped, because Decorate sets a mark and
            // needs text to put it on.
            if (i % 4 == 2 && i % 7 != 3) Decorate(a->doc, i + 1, target, 7);
        }
        a->doc.FlushEditBuffer(1);
        const std::string path = PathOf(ej ? "large.EDR" : "large.JDR");
        ASSERT_EQ(FileOf(*a).WriteBilingualFile(path, 1, -1), 0);
        const std::vector<uint8_t> written = Bytes(path);
        EXPECT_GT(written.size(), 600000u);  // more than two pieces
        // The file was written piece by piece; here the same document is collected whole and
        // serialized in memory, and the two must agree byte for byte.
        EXPECT_TRUE(written == SerializeBilingualFile(FileOf(*a).Collect(ej, 1)));

        auto b = Open(direction);
        ASSERT_EQ(FileOf(*b).ReadBilingualFile(path), 1500);
        ExpectSameDocument(a->doc, b->doc, {source, target});
    }
}

TEST_F(BilingualFileTest, HalfLockIsStoredByDirection) {
    auto a = Open(kDirectionJE);
    ASSERT_GE(a->doc.InsertSentence(0, kJa1.c_str(), "x", "", kFlagHalfLocked, 0, 0, "", 1), 0);
    const std::string je = PathOf("h.JDR");
    const std::string ejPath = PathOf("h.EDR");
    // The last argument selects the form of the file: 1 writes Japanese to English and 0 English
    // to Japanese, whatever the extension suggests. The other tests pass -1 and leave the choice
    // to the writer.
    ASSERT_EQ(FileOf(*a).WriteBilingualFile(je, 1, 1), 0);
    ASSERT_EQ(FileOf(*a).WriteBilingualFile(ejPath, 1, 0), 0);
    BilingualFileContent content;
    ASSERT_EQ(ParseBilingualFile(Bytes(je), &content), 0);
    // A half lock is turned into a full lock in the Japanese to English file, while the English to
    // Japanese file below gets neither flag. The half-lock bit itself is thus stored in neither
    // form.
    EXPECT_EQ(content.entries.at(0).flags & (kFlagLocked | kFlagHalfLocked), kFlagLocked);
    EXPECT_EQ(content.modeWord, kModeWordJE);
    EXPECT_EQ(content.kind, "TovaruV5/je");
    ASSERT_EQ(ParseBilingualFile(Bytes(ejPath), &content), 0);
    EXPECT_EQ(content.entries.at(0).flags & (kFlagLocked | kFlagHalfLocked), 0);
    EXPECT_EQ(content.kind, "TovaruV5/ej");
}

TEST_F(BilingualFileTest, EmptyDocumentReadsNothing) {
    auto a = Open(kDirectionJE);
    // With no name pool at the time of saving, the read has nothing to load and must reset the
    // pool instead, which the counter at the end confirms.
    services.hasPool = false;
    const std::string path = PathOf("empty.JDR");
    ASSERT_EQ(FileOf(*a).WriteBilingualFile(path, 1, -1), 0);
    std::vector<uint8_t> bytes = Bytes(path);
    ASSERT_GE(bytes.size(), 40u);
    // Bytes 36 to 39 hold the 32-bit entry count. OR-ing them gives 0 only when all four are 0, so
    // the check does not depend on byte order.
    EXPECT_EQ(bytes[36] | bytes[37] | bytes[38] | bytes[39], 0);
    auto b = Open(kDirectionJE);
    ASSERT_EQ(FileOf(*b).ReadBilingualFile(path), 0);
    EXPECT_TRUE(StatusShown(kMsgNothingRead));
    EXPECT_EQ(services.poolResets, 1);
}

TEST_F(BilingualFileTest, ExtensionDecidesTheDirection) {
    // Only the last extension counts, in upper, lower or mixed case. A bare "EDR" without a dot is
    // a name and not an extension, and "a.EDR.bak" ends in something else.
    for (const char* name : {"a.EDR", "a.edr", "a.Edr"})
        EXPECT_TRUE(BilingualFile::IsEnglishToJapaneseFile(name));
    for (const char* name : {"a.JDR", "a.txt", "EDR", "a.EDR.bak"}) {
        EXPECT_FALSE(BilingualFile::IsEnglishToJapaneseFile(name)) << name;
    }
}

TEST_F(BilingualFileTest, MissingJeMarkInModeWordWarnsAndStillReads) {
    auto a = Open(kDirectionJE);
    Fill(a->doc);
    const std::string path = PathOf("m.JDR");
    ASSERT_EQ(FileOf(*a).WriteBilingualFile(path, 1, -1), 0);
    std::vector<uint8_t> bytes = Bytes(path);
    // Byte 2 belongs to the mode word near the start of the file. Clearing it removes the mark of
    // the direction but leaves the lengths and the entries intact, so the read can warn and still
    // return 3.
    bytes[2] = 0;
    WriteBytes(path, bytes);
    auto b = Open(kDirectionJE);
    EXPECT_EQ(FileOf(*b).ReadBilingualFile(path), 3);
    EXPECT_TRUE(BoxShown(kMsgReadFailed, kErrRead));
}

TEST_F(BilingualFileTest, ProgressEveryTenRecords) {
    auto a = Open(kDirectionJE);
    for (int i = 0; i < 30; ++i) {
        ASSERT_GE(a->doc.InsertSentence(i, kJa1.c_str(), "x", "", 0, 0, 0, "", 1), 0);
    }
    const std::string path = PathOf("p.JDR");
    ASSERT_EQ(FileOf(*a).WriteBilingualFile(path, 0, -1), 0);
    auto b = Open(kDirectionJE);
    // Saving posts status texts too. Clearing them here leaves just those of the read, which are
    // then compared as a whole list, so an extra or missing message fails the test.
    messages->statusTexts.clear();
    ASSERT_EQ(FileOf(*b).ReadBilingualFile(path), 30);
    std::vector<std::string> expected;
    // Each progress text gives the sentences done and those left: 10 and 20, then 20 and 10, then
    // 30 and 0. The final summary follows the last of them.
    for (long n : {10L, 20L, 30L})
        expected.push_back(LoadMessageText(kMsgReadingProgress, {n, 30 - n}).str());
    expected.push_back(LoadMessageText(kMsgSentencesRead, {30L}).str());
    EXPECT_EQ(messages->statusTexts, expected);
}

TEST_F(BilingualFileTest, RejectedSettingsBlocksAreReportedAndReadingGoesOn) {
    auto a = Open(kDirectionJE);
    Fill(a->doc);
    const std::string path = PathOf("s.JDR");
    BilingualFileContent content = SavedContent(*a, path);
    // A failure recorded inside the helper does not end this test by itself, so it is checked
    // before the content is used.
    ASSERT_FALSE(HasFailure());
    content.modeBlock.assign(8, 0x11);        // no end marker
    content.dictionaryBlock.assign(4, 0x7F);  // a string record longer than the block
    WriteBytes(path, SerializeBilingualFile(content));
    env->SetSubject("kept");
    auto b = Open(kDirectionJE);
    EXPECT_EQ(FileOf(*b).ReadBilingualFile(path), 3);
    EXPECT_EQ(env->Subject(), "kept");
    // One message for each rejected block. Neither stops the other from being looked at, nor the
    // three sentences from being read.
    EXPECT_EQ(messages->boxes.size(), 2u);
}

TEST_F(BilingualFileTest, TextTheDocumentStoresOtherwiseKeepsItsOwnWords) {
    auto a = Open(kDirectionJE);
    Fill(a->doc);
    const std::string path = PathOf("kana.JDR");
    BilingualFileContent content = SavedContent(*a, path);
    ASSERT_FALSE(HasFailure());
    // Half-width katakana: the document widens them, so the file's three words and its
    // mark no longer fit the stored text.
    BilingualFileSide& side = content.entries.at(0).source;
    side.text = "\xB1\xB2";
    side.attributes = {0x6800, 0x6800, 0x5800};
    side.alignment = {1, 2, 0, 1, -1, -1};
    WriteBytes(path, SerializeBilingualFile(content));
    auto b = Open(kDirectionJE);
    ASSERT_EQ(FileOf(*b).ReadBilingualFile(path), 3);
    const std::string stored = Text(b->doc, 1, kKindJapanese);
    // Each of the two half-width bytes becomes a two-byte character, giving 4 bytes. That text
    // needs 5 attribute words where the file brought 3, so the document keeps the words it made
    // itself and drops the mark.
    EXPECT_EQ(stored.size(), 4u);
    EXPECT_EQ(Words(b->doc, 1, kKindJapanese).back(), kAttrTerminator);
    EXPECT_EQ(Alignment(b->doc, 1, kKindJapanese), (std::vector<int16_t>{0}));
    EXPECT_EQ(Text(b->doc, 1, kKindEnglish), "This is a sentence.");
}

TEST_F(BilingualFileTest, UnopenableFileKeepsTheDocument) {
    auto a = Open(kDirectionJE);
    Fill(a->doc);
    EXPECT_EQ(FileOf(*a).ReadBilingualFile(PathOf("missing.JDR")), kErrOpen);
    // A folder given as the file must fail like a missing file, with the same code and with the
    // three entries still in place.
    EXPECT_EQ(FileOf(*a).ReadBilingualFile(env->folder().string()), kErrOpen);
    EXPECT_EQ(a->doc.GetEntryCount(), 3);
    EXPECT_EQ(FileOf(*a).WriteBilingualFile(PathOf("no/such/folder/x.JDR"), 1, -1), kErrOpen);
}

TEST_F(BilingualFileTest, FailedWriteKeepsThePreviousFile) {
    auto a = Open(kDirectionJE);
    Fill(a->doc);
    const std::string path = PathOf("keep.JDR");
    WriteBytes(path, {1, 2, 3});
    // A folder where the file should go: the rename fails, the temporary file goes.
    const std::string folder = PathOf("folder.JDR");
    std::filesystem::create_directories(std::filesystem::path(folder) / "inside");
    int32_t result = FileOf(*a).WriteBilingualFile(folder, 1, -1);
    EXPECT_EQ(result, kErrWrite);
    EXPECT_TRUE(StatusShown(kMsgSaveFailedStatus));
    int files = 0;
    // Counts leftovers of the temporary file, whose name is the target's name with something added
    // after a dot. The folder itself has no trailing dot in its name and is not counted.
    for (auto& e : std::filesystem::directory_iterator(env->folder()))
        files += e.path().filename().string().rfind("folder.JDR.", 0) == 0;
    EXPECT_EQ(files, 0);
    EXPECT_EQ(Bytes(path), (std::vector<uint8_t>{1, 2, 3}));
}

// A full disk fails the save with a negative code, as every caller tests it, and the
// file saved before stays as it was.
TEST_F(BilingualFileTest, FullDiskFailsTheWriteWithANegativeCode) {
    auto a = Open(kDirectionJE);
    Fill(a->doc);
    // Each of the 200 entries takes (600 + 1) * 3 = 1803 bytes for text and attributes, so the
    // save has to write over 360000 bytes.
    const std::string big(600, 'a');
    for (int i = 0; i < 200; ++i)
        ASSERT_GE(a->doc.InsertSentence(a->doc.GetEntryCount(), big.c_str(), "", "", 0, 0, 0, "", 0), 0);
    const std::filesystem::path disk = env->folder() / "disk";
    std::filesystem::create_directory(disk);
    const std::string path = (disk / "full.JDR").string();
    int code = tq_testing::RunWithFaultyFolder(disk, tq_testing::FolderFault::Full, [&] {
        WriteBytes(path, {1, 2, 3});
        // Each condition has its own bit, so the number tells what went wrong: 3 is success, 2
        // means the wrong result code and 1 means that the earlier file was changed.
        int bits = FileOf(*a).WriteBilingualFile(path, 1, -1) == kErrWrite ? 1 : 0;
        if (Bytes(path) == std::vector<uint8_t>{1, 2, 3}) bits |= 2;
        return bits;
    });
    EXPECT_EQ(code, 3);
}

// A save that fails ends with the failure on the status bar, not with the progress of
// the collection; a folder that takes no new file is told as a write failure, not as
// a file that cannot be opened or found.
TEST_F(BilingualFileTest, FailedSaveIsToldOnTheStatusBarAndAsAWriteFailure) {
    auto a = Open(kDirectionJE);
    Fill(a->doc);
    for (int i = 0; i < 20; ++i)
        ASSERT_GE(a->doc.InsertSentence(a->doc.GetEntryCount(), kJa1.c_str(), "", "", 0, 0, 0, "", 0), 0);
    EXPECT_EQ(FileOf(*a).WriteBilingualFile(PathOf("no/such/folder/x.JDR"), 0, -1), kErrOpen);
    ASSERT_FALSE(messages->statusTexts.empty());
    EXPECT_EQ(messages->statusTexts.back(), LoadMessageText(kMsgSaveFailedStatus).str());

    const std::filesystem::path folder = env->folder() / "read-only";
    std::filesystem::create_directory(folder);
    const std::string path = (folder / "x.JDR").string();
    const std::string writeFailed = Sjis("ファイルへの書き込みに失敗");
    tq_testing::FaultMedium medium{};
    int code = tq_testing::RunWithFaultyFolder(
        folder, tq_testing::FolderFault::ReadOnly,
        [&] {
            messages->boxes.clear();
            // Bit 1 stands for a negative result, 2 for exactly one box that starts with the write
            // failure text and names the path, and 4 for the failure as the last status text. A
            // result of 5 therefore points at the box.
            int bits = FileOf(*a).WriteBilingualFile(path, 0, -1) < 0 ? 1 : 0;
            if (messages->boxes.size() == 1 && messages->boxes[0].text.rfind(writeFailed, 0) == 0 &&
                messages->boxes[0].text.find(path) != std::string::npos)
                bits |= 2;
            if (!messages->statusTexts.empty() &&
                messages->statusTexts.back() == LoadMessageText(kMsgSaveFailedStatus).str())
                bits |= 4;
            return bits;
        },
        &medium);
    EXPECT_EQ(code, 7) << "read-only folder made by medium " << static_cast<int>(medium);
}

// A side whose text is replaced keeps only the alignment that still fits it, so the
// file it is saved in reads back whole.
TEST_F(BilingualFileTest, ReplacedSideKeepsOnlyAlignmentThatFitsAndReadsBack) {
    for (int16_t direction : {kDirectionEJ, kDirectionJE}) {
        SCOPED_TRACE("direction " + std::to_string(direction));
        auto a = Open(direction);
        Fill(a->doc);
        const int16_t target = direction == kDirectionEJ ? kKindOutput : kKindEnglish;
        // Three marks covering bytes 0 to 1, 3 to 7 and 8 to 9, both ends included. They are
        // chosen so that a shorter text keeps one, cuts one and loses one.
        const int16_t spans[] = {3, 1, 0, 1, -1, -1, 1, 3, 7, -1, -1, 1, 8, 9, -1, -1};
        ASSERT_GE(a->doc.SetAlignment(3, target, 0, spans, 0), 0);
        // What the "clear side" command does: a shorter text, then an empty one.
        ASSERT_GE(a->doc.SetTextAsDefaultSide(3, target, "abcde", 0, 1, 1), 0);
        // "abcde" has bytes 0 to 4: the first mark stays, the second is cut from 3 to 7 down to 3
        // to 4, the third starts beyond the end and goes, and the count falls from 3 to 2.
        EXPECT_EQ(Alignment(a->doc, 3, target),
                  (std::vector<int16_t>{2, 1, 0, 1, -1, -1, 1, 3, 4, -1, -1}));
        const std::string path0 = PathOf(direction == kDirectionEJ ? "short.EDR" : "short.JDR");
        ASSERT_EQ(FileOf(*a).WriteBilingualFile(path0, 1, -1), 0);
        // Read back before the side is cleared, so the cut mark is checked through a file too and
        // not only in memory.
        auto shortened = Open(direction);
        ASSERT_EQ(FileOf(*shortened).ReadBilingualFile(path0), 3);
        EXPECT_EQ(Alignment(shortened->doc, 3, target), Alignment(a->doc, 3, target));
        ASSERT_GE(a->doc.SetTextAsDefaultSide(3, target, "", 0, 1, 1), 0);
        EXPECT_EQ(Alignment(a->doc, 3, target), (std::vector<int16_t>{0}));
        a->doc.FlushEditBuffer(1);

        const std::string path = PathOf(direction == kDirectionEJ ? "cleared.EDR" : "cleared.JDR");
        ASSERT_EQ(FileOf(*a).WriteBilingualFile(path, 1, -1), 0);
        auto b = Open(direction);
        ASSERT_EQ(FileOf(*b).ReadBilingualFile(path), 3);
        ExpectSameDocument(a->doc, b->doc,
                           direction == kDirectionEJ
                               ? std::vector<int16_t>{kKindEnglish, kKindOutput}
                               : std::vector<int16_t>{kKindJapanese, kKindEnglish});
    }
}

// Files written before that still open: an entry outside its text is dropped, the
// rest of the file is read, and the message bar says what was dropped.
TEST_F(BilingualFileTest, AlignmentOutsideItsTextIsDroppedWhenRead) {
    auto a = Open(kDirectionJE);
    Fill(a->doc);
    const std::string path = PathOf("stale.JDR");
    BilingualFileContent content = SavedContent(*a, path);
    ASSERT_FALSE(HasFailure());
    // "Second one." has 11 bytes: the first entry fits, the one reaching to 40 and
    // the tag mark starting before the text do not.
    content.entries.at(2).target.alignment = {3,  1,  0,  3,    -1, -1, 1, 5,
                                              40, -1, -1, 0x12, -1, 5,  2, 4};
    content.entries.at(0).source.alignment = {1, 1, 30, 31, -1, -1};
    WriteBytes(path, SerializeBilingualFile(content));

    // Cleared after the save that produced the file, so the last status text checked below must
    // come from the read.
    messages->statusTexts.clear();
    auto b = Open(kDirectionJE);
    ASSERT_EQ(FileOf(*b).ReadBilingualFile(path), 3);
    EXPECT_EQ(Alignment(b->doc, 3, kKindEnglish), (std::vector<int16_t>{1, 1, 0, 3, -1, -1}));
    EXPECT_EQ(Alignment(b->doc, 1, kKindJapanese), (std::vector<int16_t>{0}));
    EXPECT_EQ(Text(b->doc, 3, kKindEnglish), "Second one.");
    ASSERT_FALSE(messages->statusTexts.empty());
    // Three marks are dropped, two in entry 3 and one in entry 1, yet the notice carries 2: it
    // does not count single marks.
    EXPECT_EQ(messages->statusTexts.back(), DroppedAlignmentNotice(2));
}

// A tag mark starting before its text (first -1) once made typing and the one-sided
// line break write before the text buffer.
TEST_F(BilingualFileTest, CraftedTagMarkBeforeTheTextIsDroppedAndEditingStaysInside) {
    auto a = Open(kDirectionEJ);
    Fill(a->doc);
    const std::string path = PathOf("crafted.EDR");
    BilingualFileContent content = SavedContent(*a, path);
    ASSERT_FALSE(HasFailure());
    // One tag mark whose first range starts at -1, while its second range, 2 to 4, lies within the
    // text. One bad end is enough for the whole mark to be dropped.
    content.entries.at(0).source.alignment = {1, 0x12, -1, 5, 2, 4};
    WriteBytes(path, SerializeBilingualFile(content));

    auto b = Open(kDirectionEJ);
    ASSERT_EQ(FileOf(*b).ReadBilingualFile(path), 3);
    b->editor.addressMode = 1;
    // Both edits happen at position 3, inside the range the mark claimed to cover. The insertion
    // turns "This" into "Thixs", and the line break then leaves "Thi" in entry 1.
    ASSERT_GE(b->doc.InsertCharAt(1, 3, kKindEnglish, 'x', 0x0801, 1), 0);
    EXPECT_EQ(Text(b->doc, 1, kKindEnglish), "Thixs is a pen.");
    ASSERT_EQ(b->doc.InsertOneSidedLineBreak(1, 3, kKindEnglish), 0);
    EXPECT_EQ(Text(b->doc, 1, kKindEnglish), "Thi");
}

// Damaged files: every truncation of a small valid file and every count field set to
// an extreme fail with the read error and leave the open document, its palette, the
// settings and the name pool as they were.
class DamagedFileTest : public BilingualFileTest {
  protected:
    void SetUp() override {
        BilingualFileTest::SetUp();
        auto source = Open(kDirectionJE);
        Fill(source->doc);
        path = PathOf("small.JDR");
        ASSERT_EQ(FileOf(*source).WriteBilingualFile(path, 1, -1), 0);
        good = Bytes(path);
        // The open document differs from the file in direction, entry count, text and palette, so
        // a refused read that had applied any of these would be seen.
        target = Open(kDirectionEJ);
        ASSERT_GE(target->doc.InsertSentence(0, "", "Keep me.", "", 0, 0, 0, "Keep me.", 1), 0);
        target->palette.SetColour(1, 55, 1);
        // Set after the file was written, so the file does not carry this subject.
        env->SetSubject("before");
    }
    void ExpectRefused(const std::vector<uint8_t>& bytes, const std::string& what) {
        WriteBytes(path, bytes);
        // The counters are noted first and compared with their own earlier values, so this can run
        // many times in one test. The list of directions is expected to be empty, so a caller that
        // has read a file successfully must clear it beforehand.
        int loads = services.poolLoads;
        int resets = services.poolResets;
        EXPECT_EQ(FileOf(*target).ReadBilingualFile(path), kErrRead) << what;
        EXPECT_EQ(target->doc.GetEntryCount(), 1) << what;
        EXPECT_EQ(Text(target->doc, 1, kKindEnglish), "Keep me.") << what;
        EXPECT_EQ(target->doc.direction(), kDirectionEJ) << what;
        EXPECT_EQ(target->palette.SlotOfCode(55), 10) << what;
        EXPECT_EQ(env->Subject(), "before") << what;
        EXPECT_EQ(services.poolLoads, loads) << what;
        EXPECT_EQ(services.poolResets, resets) << what;
        EXPECT_TRUE(services.directions.empty()) << what;
    }

    // Saves the document and reads the file back into a fresh one: it must read whole.
    void ExpectSavedAndReadBack(OpenDocument& d, const std::string& what) {
        const std::string saved =
            PathOf(d.doc.direction() == kDirectionEJ ? "saved.EDR" : "saved.JDR");
        ASSERT_EQ(FileOf(d).WriteBilingualFile(saved, 1, -1), 0) << what;
        BilingualFileContent content;
        ASSERT_EQ(ParseBilingualFile(Bytes(saved), &content), 0) << what;
        // The reader drops marks that do not fit their text and still returns the full count, so
        // the count alone would hide them. The parsed entries are checked for dropped marks first.
        for (const BilingualFileEntry& e : content.entries)
            ASSERT_EQ(e.droppedAlignment, 0) << what;
        auto back = Open(d.doc.direction());
        EXPECT_EQ(FileOf(*back).ReadBilingualFile(saved), d.doc.GetEntryCount()) << what;
    }

    std::string path;
    // The undamaged bytes. Tests alter copies of them, because the file on disk is overwritten
    // with each damaged variant.
    std::vector<uint8_t> good;
    std::unique_ptr<OpenDocument> target;
};

TEST_F(DamagedFileTest, EveryTruncationIsRefused) {
    // Runs from the empty file up to one byte short of the whole; the full length is left out
    // because it is valid.
    for (size_t n = 0; n < good.size(); ++n) {
        ExpectRefused(
            std::vector<uint8_t>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n)),
            "cut at " + std::to_string(n));
        // Stops at the first cut that fails, since the following ones would mostly repeat the same
        // messages.
        if (HasFailure()) break;
    }
    // The error table's message of the read error (or box 40224 when it has none).
    EXPECT_FALSE(messages->boxes.empty());
    EXPECT_TRUE(StatusShown(kMsgNothingRead));
}

TEST_F(DamagedFileTest, ExtremeCountsAreRefused) {
    BilingualFileContent content;
    ASSERT_EQ(ParseBilingualFile(good, &content), 0);
    // Offsets of the counts: header, colours, pool, blocks, then each entry head.
    std::vector<std::pair<std::string, size_t>> fields32 = {{"entry count", 36}, {"colours", 40}};
    // The colour count at 40 is followed by 119 values of two bytes, which puts the length of the
    // pool at 40 + 4 + 238 = 282. The pool and the two blocks are each a 32-bit length followed by
    // that many bytes.
    size_t at = 40 + 4 + 2 * 119;
    fields32.push_back({"pool", at});
    at += 4 + content.namePool.size();
    fields32.push_back({"mode block", at});
    at += 4 + content.modeBlock.size();
    fields32.push_back({"dictionary block", at});
    at += 4 + content.dictionaryBlock.size();
    std::vector<std::pair<std::string, size_t>> fields16;
    // An entry head takes 24 bytes: 4 bytes that hold no length, four 32-bit lengths from offset
    // 4, and two 16-bit mark counts at 20 and 22. The variable parts follow it, so each entry's
    // offset depends on the sizes of those before.
    for (size_t e = 0; e < content.entries.size(); ++e) {
        const BilingualFileEntry& entry = content.entries[e];
        const std::string n = " of entry " + std::to_string(e + 1);
        fields32.push_back({"original" + n, at + 4});
        fields32.push_back({"source" + n, at + 8});
        fields32.push_back({"target" + n, at + 12});
        fields32.push_back({"record" + n, at + 16});
        fields16.push_back({"source alignment" + n, at + 20});
        fields16.push_back({"target alignment" + n, at + 22});
        auto stored = [](const BilingualFileSide& s) {
            // A side stores its text with a terminator and a two-byte attribute word for each of
            // those bytes, 3 bytes apiece. "This is a sentence." has 19 bytes and takes 60; an
            // empty side takes none.
            return s.text.empty() ? 0 : (s.text.size() + 1) * 3;
        };
        auto aligned = [](const BilingualFileSide& s) {
            // The marks of a side take a count word and five words each, two bytes a word: 12
            // bytes for one mark, and nothing when there are none.
            return s.alignment[0] ? (s.alignment[0] * 5 + 1) * 2u : 0u;
        };
        at += 24 + entry.original.size() + stored(entry.source) + stored(entry.target) +
              entry.analysisRecord.size() + aligned(entry.source) + aligned(entry.target);
    }
    // The walk must end exactly at the end of the file. If the layout ever changes, this fails
    // here, before the loops below start to overwrite bytes that are not counts.
    ASSERT_EQ(at, good.size());
    for (const auto& [name, offset] : fields32) {
        // Large, negative and moderately large values. A side's length is multiplied by 3, so
        // INT32_MAX also tries a product that does not fit in 32 bits.
        for (int32_t v : {INT32_MAX, INT32_MIN, -2, 0x10000, 64001}) {
            std::vector<uint8_t> b = good;
            std::memcpy(b.data() + offset, &v, 4);
            ExpectRefused(b, name + " = " + std::to_string(v));
        }
    }
    for (const auto& [name, offset] : fields16) {
        // Even the mildest value asks for (33 * 5 + 1) * 2 = 332 bytes of marks.
        for (int16_t v : {int16_t{INT16_MAX}, int16_t{INT16_MIN}, int16_t{-1}, int16_t{33}}) {
            std::vector<uint8_t> b = good;
            std::memcpy(b.data() + offset, &v, 2);
            ExpectRefused(b, name + " = " + std::to_string(v));
        }
    }
}

// Where each record starts in a file, and where the last one ends.
std::vector<size_t> RecordBoundaries(const std::vector<uint8_t>& file,
                                     const BilingualFileContent& content) {
    // The records come last in the file, so subtracting their sizes from the end gives the start
    // of the first one without knowing the layout of the header.
    size_t end = file.size();
    for (const BilingualFileEntry& entry : content.entries) {
        auto stored = [](const BilingualFileSide& s) {
            return s.text.empty() ? 0 : (s.text.size() + 1) * 3;
        };
        auto aligned = [](const BilingualFileSide& s) {
            return s.alignment[0] ? (s.alignment[0] * 5 + 1) * 2u : 0u;
        };
        end -= 24 + entry.original.size() + stored(entry.source) + stored(entry.target) +
               entry.analysisRecord.size() + aligned(entry.source) + aligned(entry.target);
    }
    std::vector<size_t> at{end};
    platform::ByteReader in(file);
    for (size_t e = 0; e < content.entries.size(); ++e) {
        in.Seek(at.back() + 4);
        // Unlike the in-memory text, the stored length of a side already includes the terminator,
        // so below it is multiplied by 3 without adding 1. The reads advance through the head in
        // the order written and must keep it.
        const size_t original = in.U32(), source = in.U32(), target = in.U32(), record = in.U32();
        const size_t sourceMarks = in.U16(), targetMarks = in.U16();
        at.push_back(at.back() + 24 + original + 3 * source + 3 * target + record +
                     (sourceMarks ? (sourceMarks * 5 + 1) * 2 : 0) +
                     (targetMarks ? (targetMarks * 5 + 1) * 2 : 0));
    }
    // Holds one more value than there are records. The caller checks that the last one equals the
    // file size, which ties the lengths read from the file to the sizes computed from the parsed
    // content.
    return at;
}

// A file cut, extended or miscounted at each record boundary reads exactly the records
// its count names when they are all there (what follows them is not looked at), and is
// refused whole when the count names a record the file does not hold.
TEST_F(DamagedFileTest, DamageAtEachRecordBoundaryReadsAsBefore) {
    BilingualFileContent content;
    ASSERT_EQ(ParseBilingualFile(good, &content), 0);
    const std::vector<size_t> bounds = RecordBoundaries(good, content);
    ASSERT_EQ(bounds.back(), good.size());
    // The reference document must be read now, while the path still holds the undamaged file; the
    // checks below overwrite it.
    auto whole = Open(kDirectionJE);
    ASSERT_EQ(FileOf(*whole).ReadBilingualFile(path), 3);
    const int32_t records = static_cast<int32_t>(content.entries.size());
    auto withCount = [](std::vector<uint8_t> b, int32_t count) {
        std::memcpy(b.data() + 36, &count, 4);
        return b;
    };
    auto expectFirstRecords = [&](const std::vector<uint8_t>& b, int32_t count,
                                  const std::string& what) {
        WriteBytes(path, b);
        auto read = Open(kDirectionJE);
        ASSERT_EQ(FileOf(*read).ReadBilingualFile(path), count) << what;
        // With no records there is nothing to compare; the returned 0 is the whole expectation.
        if (count == 0) return;
        ASSERT_EQ(read->doc.GetEntryCount(), count) << what;
        for (int32_t i = 1; i <= count; ++i) {
            SCOPED_TRACE(what + ", entry " + std::to_string(i));
            EXPECT_EQ(read->doc.GetSentenceFlags(i, 0), whole->doc.GetSentenceFlags(i, 0));
            EXPECT_STREQ(read->doc.GetOriginalText(i, 0), whole->doc.GetOriginalText(i, 0));
            for (int16_t kind : {kKindJapanese, kKindEnglish}) {
                EXPECT_EQ(Text(read->doc, i, kind), Text(whole->doc, i, kind));
                EXPECT_EQ(Words(read->doc, i, kind), Words(whole->doc, i, kind));
                EXPECT_EQ(Alignment(read->doc, i, kind), Alignment(whole->doc, i, kind));
            }
            EXPECT_EQ(Record(read->doc, i, 1), Record(whole->doc, i, 1));
        }
    };
    // Both ends are included: at 0 no record is left after the header, and at the last value the
    // file is complete and only the count can be wrong.
    for (int32_t k = 0; k <= records; ++k) {
        const std::string at = "boundary " + std::to_string(k);
        const auto cut = static_cast<std::ptrdiff_t>(bounds[static_cast<size_t>(k)]);
        std::vector<uint8_t> head(good.begin(), good.begin() + cut);
        expectFirstRecords(withCount(head, k), k, at + ", cut and counted there");
        expectFirstRecords(withCount(good, k), k, at + ", counted there, rest left");
        std::vector<uint8_t> extended = head;
        // Five bytes are fewer than the 24 of an entry head, so they cannot pass for another
        // record.
        extended.insert(extended.end(), {0x01, 0x00, 0x02, 0x00, 0xFF});
        expectFirstRecords(withCount(extended, k), k, at + ", stray bytes after it");
        // The reads above set the view's direction and the settings; the refusal must not.
        services.directions.clear();
        env->SetSubject("before");
        ExpectRefused(withCount(head, k + 1), at + ", counting one record more");
        if (HasFailure()) break;
    }
}

// Bytes changed anywhere (attribute words and marks included) either fail cleanly or
// give a document that can be walked; run under the sanitizer build.
TEST_F(DamagedFileTest, RandomDamageFailsCleanlyOrReadsUsably) {
    // A fixed seed makes each round repeatable, and the generator's sequence is laid down by the
    // standard, so a failing round fails alike on other platforms.
    std::mt19937 random(20261216);
    for (int round = 0; round < 300; ++round) {
        std::vector<uint8_t> b = good;
        const int changes = 1 + static_cast<int>(random() % 8);
        for (int c = 0; c < changes; ++c) b[random() % b.size()] = static_cast<uint8_t>(random());
        WriteBytes(path, b);
        int32_t result = FileOf(*target).ReadBilingualFile(path);
        // A refused round leaves the target as the last successful round and its edits left it.
        // The same document is reused throughout, so reads also have to replace heavily edited
        // content.
        if (result < 0) continue;
        BilingualDocument& doc = target->doc;
        for (int32_t i = 1; i <= doc.GetEntryCount(); ++i) {
            // The output side is walked as well, although the original file does not store it; the
            // getters must cope with a side that was never filled.
            for (int16_t kind : {kKindJapanese, kKindEnglish, kKindOutput}) {
                for (int16_t type = 0; type < 4; ++type) doc.GetCharCount(i, kind, type, 1);
                int32_t n = doc.GetCharCount(i, kind, 3, 0);
                // Goes up to and including the count, so the position just after the last
                // character is converted too.
                for (int32_t k = 0; k <= n; ++k) doc.CharToByteOffset(i, kind, k, 0, 0);
                doc.GetAlignmentKind(i, kind, 0);
            }
            std::vector<char> buffer(4096);
            doc.GetTextExpandingMarks(i, kKindEnglish, buffer.data(), 4096, 0);
        }
        // Saved once before editing, so that a document which cannot be written straight after a
        // damaged read is told apart from one spoilt by the edits.
        ASSERT_EQ(FileOf(*target).WriteBilingualFile(PathOf("again.JDR"), 1, -1), 0);
        // Then edited as a user would: what is saved afterwards reads back.
        std::vector<uint8_t> ops(160);
        for (uint8_t& op : ops) op = static_cast<uint8_t>(random());
        ExerciseDocument(doc, target->editor, ops);
        ExpectSavedAndReadBack(*target, "edited" + std::to_string(round));
        if (HasFailure()) break;
    }
}

// Documents edited every way a user can, in both addressing modes and every direction,
// are saved in files that read back whole.
TEST_F(DamagedFileTest, EditedDocumentsReadBack) {
    std::mt19937 random(7);
    for (int round = 0; round < 60; ++round) {
        const int16_t direction = static_cast<int16_t>(round % 3);
        auto d = Open(direction);
        Fill(d->doc);
        // The mode changes every three rounds while the direction changes every round, so six
        // rounds cover each pairing once and sixty cover it ten times.
        d->editor.addressMode = static_cast<int16_t>((round / 3) % 2);
        std::vector<uint8_t> ops(400);
        for (uint8_t& op : ops) op = static_cast<uint8_t>(random());
        ExerciseDocument(d->doc, d->editor, ops);
        ExpectSavedAndReadBack(*d, "round" + std::to_string(round));
        if (HasFailure()) break;
    }
}

TEST_F(DamagedFileTest, RefusedNamePoolChangesNothing) {
    WriteBytes(path, good);
    // The file itself is good here and only the pool service refuses it. The pool therefore has to
    // be accepted before the document, the palette or the settings are changed. The two refusals
    // also map to different codes, a read error and lack of memory.
    services.loadResult = -3;  // a blob the pool does not take
    EXPECT_EQ(FileOf(*target).ReadBilingualFile(path), kErrRead);
    services.loadResult = -1;  // no memory for it
    EXPECT_EQ(FileOf(*target).ReadBilingualFile(path), kErrNoMemory);
    EXPECT_EQ(target->doc.GetEntryCount(), 1);
    EXPECT_EQ(target->doc.direction(), kDirectionEJ);
    EXPECT_EQ(target->palette.SlotOfCode(55), 10);
    EXPECT_EQ(env->Subject(), "before");
}

TEST_F(DamagedFileTest, TooManySentencesAreRefusedBeforeReading) {
    BilingualFileContent content;
    ASSERT_EQ(ParseBilingualFile(good, &content), 0);
    // A valid entry copied out first, because the vector it comes from is then refilled with it.
    // Its record is dropped to keep 10000 copies small, and as each copy is sound, only their
    // number can cause the refusal.
    BilingualFileEntry one = content.entries.at(0);
    one.analysisRecord.clear();
    content.entries.assign(10000, one);
    WriteBytes(path, SerializeBilingualFile(content));
    EXPECT_EQ(FileOf(*target).ReadBilingualFile(path), kErrSentenceLimit);
    EXPECT_EQ(target->doc.GetEntryCount(), 1);
}

}  // namespace
}  // namespace tq
