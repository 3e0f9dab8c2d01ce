/*
 * Drives dictionary files through their modules: Open yields a DicFileRef carrying either an
 * object or an error code, and the object then imports, exports, merges, counts and describes its
 * entries. One fixture works on .udc user dictionaries, the other on .jdc files, both inside a
 * temporary folder. Text sources are written as raw bytes, imported, and checked through an
 * export, the counts or a log. A file that is open cannot be opened again, so tests close it
 * before reopening it by the same path. Some tests prepare or inspect files through the
 * lower-level handle and slot functions.
 */
#include "tq/dictionary/dic_file_objects.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tq/dictionary/jdc_file.h"
#include "tq/dictionary/tests/file_size_limit.h"
#include "tq/dictionary/tests/jdc_test_support.h"
#include "tq/dictionary/tests/user_dictionary_fixture.h"
#include "tq/dictionary/user_dic_file.h"

namespace tq {
namespace {
using namespace testing_support;

std::string ReadFile(const std::string& path) {
    // Binary mode keeps Shift-JIS bytes and line ends unchanged, so exports can be compared
    // exactly.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // a test opens it.
    std::ofstream(path, std::ios::binary) << bytes;
}

class UserDicFileTest : public UserDictionaryTest {
  protected:
    UserDicFileTest() : module_(std::make_unique<CUserDicModule>((tq_testing::SourceDir() / "tq/dictionary/data").string(), "")) {}
    ~UserDicFileTest() override {
        // The module is destroyed before the tables are loaded again from the source data. A test
        // may have built its module over another root, and tables loaded from there must not carry
        // over into later tests.
        module_.reset();
        UserDictionaryLoadTables((tq_testing::SourceDir() / "tq/dictionary/data").string().c_str());
    }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    std::unique_ptr<CUserDicModule> module_;
};

TEST_F(UserDicFileTest, OpeningRulesByKind) {
    WriteFile(Path("learn.ldc"), "x");
    // The file holds only "x", so the name alone decides here, and the same error comes back in
    // all three modes.
    for (int mode : {0, 1, 2}) EXPECT_EQ(module_->Open(Path("learn.ldc"), mode).error, kDicErrLearning);
    WriteFile(Path("other.xyz"), "x");
    EXPECT_EQ(module_->Open(Path("other.xyz"), 1).error, kDicErrOtherKind);
    EXPECT_EQ(module_->Open(Path("missing.udc"), 2).error, kDicErrOpen);
    // Mode 1 creates a missing file, whereas mode 2 above fails with kDicErrOpen.
    DicFileRef made = module_->Open(Path("made.udc"), 1);
    ASSERT_NE(made.object, nullptr);
    EXPECT_EQ(module_->Open(Path("made.udc"), 1).error, kDicErrAlreadyOpen);
    EXPECT_EQ(module_->Kind(Path("made.udc")), kDicKindUser);
    // Close also clears the caller's reference, so the object pointer cannot be used by mistake
    // afterwards.
    module_->Close(made);
    EXPECT_EQ(made.object, nullptr);
    // Made by opening, it is a current dictionary with its version.
    EXPECT_EQ(module_->Kind(Path("made.udc")), kDicKindUser);
    // Mode 2 opens for reading only. The import below names a file that does not exist, yet the
    // answer is kDicErrReadOnly, not an error about the source.
    DicFileRef ro = module_->Open(Path("made.udc"), 2);
    ASSERT_NE(ro.object, nullptr);
    auto* file = static_cast<CUserDicFile*>(ro.object);
    int32_t translations = 0;
    EntryBuffer record(kEntryBufferSize, 0);
    EXPECT_EQ(file->WriteEntry(record, translations), kDicErrReadOnly);
    EXPECT_EQ(ro.object->Import(Path("x.txt"), nullptr, nullptr, 3), kDicErrReadOnly);
}

TEST_F(UserDicFileTest, ImportExportAndMergeInEveryTextFormat) {
    // Exports come out in headword order, not input order: cat moves before dog, while the two dog
    // rows keep their order. In format 3 the line starting with "|" is skipped without counting as
    // an error, and the optional blanks around the colons disappear.
    struct Case {
        int format;
        const char* text;
        const char* exported;
    } cases[] = {
        {1, "dog\t犬\ndog\t猟犬\ncat\t猫\n", "cat\t猫\ndog\t犬\ndog\t猟犬\n"},
        {2, "\"say \"\"hi\"\"\",\"挨拶, する\"\n\"dog\",\"犬\"\n", "\"dog\",\"犬\"\n\"say \"\"hi\"\"\",\"挨拶, する\"\n"},
        {3, "walk (v,0000) :歩く(K)\n| a comment\nrun (v:+it1,0000) :[NOUN]走る(R):NP: [CN]\n",
         "run (v:+it1,0000):[NOUN]走る(R):NP:[CN]\nwalk (v,0000):歩く(K)\n"},
    };
    for (const auto& c : cases) {
        // Each format gets its own dictionary, so entries from one case cannot show up in the
        // export of the next.
        const std::string in = Path("in.txt"), out = Path("out.txt"), name = Path("d" + std::to_string(c.format) + ".udc");
        WriteFile(in, Sjis(c.text));
        DicFileRef ref = module_->Open(name, 0);
        ASSERT_NE(ref.object, nullptr);
        TransferCounts counts;
        EXPECT_EQ(ref.object->Import(in, nullptr, &counts, c.format), 0) << c.format;
        EXPECT_EQ(counts.errors, 0);
        EXPECT_EQ(ref.object->Export(out, nullptr, nullptr, c.format), 0);
        EXPECT_EQ(Utf8(ReadFile(out)), c.exported) << c.format;

        // Merged into another dictionary, the entries are the same.
        DicFileRef other = module_->Open(Path("m" + std::to_string(c.format) + ".udc"), 0);
        ASSERT_NE(other.object, nullptr);
        EXPECT_EQ(other.object->MergeFrom(*ref.object, nullptr, nullptr), 0);
        // A dictionary cannot be merged into itself. The export that follows shows that the
        // refused call added nothing.
        EXPECT_EQ(other.object->MergeFrom(*other.object, nullptr, nullptr), kDicErrAlreadyOpen);
        EXPECT_EQ(other.object->Export(out, nullptr, nullptr, c.format), 0);
        EXPECT_EQ(Utf8(ReadFile(out)), c.exported) << c.format;
        EXPECT_EQ(other.object->GetEntryCount(), ref.object->GetEntryCount());
        module_->Close(other);
        module_->Close(ref);
    }
}

// A disk that takes no more bytes (here a file-size limit): an import whose records
// could not be written says so (-3) and leaves the dictionary as it was.
TEST_F(UserDicFileTest, AnImportThatCannotWriteItsRecordsFailsAndKeepsTheDictionary) {
    DicFileRef ref = module_->Open(Path("full.udc"), 0);
    ASSERT_NE(ref.object, nullptr);
    WriteFile(Path("one.txt"), Sjis("dog\t犬\n"));
    ASSERT_EQ(ref.object->Import(Path("one.txt"), nullptr, nullptr, 1), 0);
    std::string rows;
    // The rows run from word0 to word2999, enough new records to outgrow the limit set below.
    for (int i = 0; i < 3000; ++i) rows += "word" + std::to_string(i) + "\t" + Sjis("語") + "\n";
    WriteFile(Path("many.txt"), rows);
    uintmax_t largest = 0;
    // A file-size limit applies to each file separately, so it is derived from the largest of the
    // three files that make up the dictionary.
    for (const char* ext : {".udc", ".key", ".dir"})
        largest = std::max(largest, std::filesystem::file_size(Path(std::string("full") + ext)));

    {
        // The spare 8192 bytes let the files grow a little before writes fail. The inner scope
        // ends the limit before the dictionary is closed and reopened and out.txt is written.
        FileSizeLimit full(largest + 8192);
        ASSERT_TRUE(full.active());
        EXPECT_EQ(ref.object->Import(Path("many.txt"), nullptr, nullptr, 1), kDicErrWrite);
    }

    // Closing and reopening makes the checks below read what is on disk, not what the object still
    // remembers.
    module_->Close(ref);
    ref = module_->Open(Path("full.udc"), 2);
    ASSERT_NE(ref.object, nullptr);
    // The 0 returned by CountEntries means success; the number itself comes from GetEntryCount.
    EXPECT_EQ(ref.object->CountEntries(), 0);
    EXPECT_EQ(ref.object->GetEntryCount(), 1);
    ASSERT_EQ(ref.object->Export(Path("out.txt"), nullptr, nullptr, 1), 0);
    EXPECT_EQ(Utf8(ReadFile(Path("out.txt"))), "dog\t犬\n");
    module_->Close(ref);
}

TEST_F(UserDicFileTest, CountsAreCachedAndRecountedAfterAnImport) {
    DicFileRef ref = module_->Open(Path("c.udc"), 0);
    ASSERT_NE(ref.object, nullptr);
    // Reading the count here puts 0 in the cache, so the 2 expected after the import shows that
    // the cached value was dropped.
    EXPECT_EQ(ref.object->GetEntryCount(), 0);
    WriteFile(Path("in.txt"), Sjis("dog\t犬\ncat\t猫\ncat\t子猫\n"));
    ASSERT_EQ(ref.object->Import(Path("in.txt"), nullptr, nullptr, 1), 0);
    // Three rows give two entries, because both cat rows share one headword, but three
    // translations.
    EXPECT_EQ(ref.object->GetEntryCount(), 2);
    EXPECT_EQ(ref.object->GetTranslationCount(), 3);
    ASSERT_EQ(ref.object->SetDescription(Sjis("私の辞書: 名詞")), 0);
    SmallString description;
    ref.object->GetDescription(description);
    EXPECT_EQ(Utf8(description.str()), "私の辞書: 名詞");
    // The reserved records are not entries of an export.
    ASSERT_EQ(ref.object->Export(Path("out.txt"), nullptr, nullptr, 3), 0);
    EXPECT_EQ(ReadFile(Path("out.txt")).find("ULMA"), std::string::npos);
    // Create on an open dictionary empties it, and the count must follow.
    ASSERT_EQ(ref.object->Create(), 0);
    EXPECT_EQ(ref.object->GetEntryCount(), 0);
}

TEST_F(UserDicFileTest, AnOldFormatDictionaryIsReadWithItsCodesRenumbered) {
    // An old name list numbers VERB 77; the current one 11.
    const std::string root = Path("root");
    // The system tables are copied into a private root, so sysold.ft can be replaced without
    // touching the source tree.
    std::filesystem::create_directories(root + "/sys");
    std::filesystem::copy(tq_testing::SourceDir() / "tq/dictionary/data/sys", root + "/sys",
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    // The old list gave 11 to ADJ, which is 12 now.
    WriteFile(root + "/sys/sysold.ft", "ADJ 11\n");
    // Emptied first, because a plain assignment would construct the new module while the old one
    // still exists.
    module_.reset();
    module_ = std::make_unique<CUserDicModule>(root, "");
    // A dictionary of the old numbering: its label 11 meant ADJ; no version record.
    const int h = UserDictionaryOpen(3, Base("old").c_str());
    ASSERT_GE(h, 0);
    // VERB is stored as 11, its current number. Read as an old dictionary, 11 is looked up in
    // sysold.ft and gives ADJ, whose current number is 12, so the record read below must carry 12.
    ASSERT_EQ(Add(h, "dog (n,0) :[VERB]犬"), 0);
    ASSERT_EQ(UserDictionaryClose(h), 0);
    DicFileRef ref = module_->Open(Base("old") + ".udc", 2);
    ASSERT_NE(ref.object, nullptr);
    EXPECT_EQ(ref.object->GetKind(), kDicKindOldUser);
    // The file was opened in mode 2, but its old format is reported in preference to its being
    // read-only.
    EXPECT_EQ(ref.object->Import(Path("x"), nullptr, nullptr, 1), kDicErrOldFormat);
    auto* file = static_cast<CUserDicFile*>(ref.object);
    EntryBuffer record;
    UserDicTables t;
    // Records with other headwords are passed over. The assertions inside the loop end the test if
    // the records run out or one cannot be parsed, so it cannot run forever.
    do {
        ASSERT_EQ(file->ReadNextEntry(record), 1);
        ASSERT_EQ(ParseValueRecord(record, t), 0);
    } while (t.Headword() != "dog");
    ASSERT_EQ(t.codes.size(), 1u);
    EXPECT_EQ(t.codes[0], 12);
}

class JdcFileTest : public JdcTest {
  protected:
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    CJdcModule module_;
};

TEST_F(JdcFileTest, CompilingStoresEveryGoodEntryAndLogsTheBadOne) {
    // The second line is the bad one. KindsTwiceOpenAndMerge accepts the same entry without its
    // IT= list, so that list of three forms on a noun is what gets it refused. The import still
    // returns 0 and goes on to the third line.
    WriteFile(Path("words.src"), Sjis("*犬/N/ +$/HUM/ =dog/N/\n*猫/N/ +$/HUM/ "
                                      "=cat/N/IT=cats,x,y/\n*書く/V/K5/ +1が =1 write/V/\n"));
    DicFileRef ref = module_.Open(Path("je.jdc"), 0);
    ASSERT_NE(ref.object, nullptr) << ref.error;
    ASSERT_EQ(ref.object->OpenLog(Path("words.log")), 0);
    TransferCounts counts;
    EXPECT_EQ(ref.object->Import(Path("words.src"), nullptr, &counts, 0), 0);
    EXPECT_EQ(counts.entries, 2);
    EXPECT_EQ(counts.errors, 1);
    EXPECT_NE(ReadFile(Path("words.log")).find("words.src:2 "), std::string::npos)
        << Utf8(ReadFile(Path("words.log")));
    // For .jdc files the counts are filled in by CountEntries, so it must run before the two
    // getters are read.
    ASSERT_EQ(ref.object->CountEntries(), 0);
    EXPECT_EQ(ref.object->GetEntryCount(), 2);
    EXPECT_EQ(ref.object->GetTranslationCount(), 2);
    // Exported, a verb's stem gets its dictionary form back.
    ASSERT_EQ(ref.object->Export(Path("out.src"), nullptr, nullptr, 0), 0);
    EXPECT_NE(Utf8(ReadFile(Path("out.src"))).find("*書く/V/K5/"), std::string::npos);
    ASSERT_EQ(ref.object->Export(Path("out.tab"), nullptr, nullptr, 1), 0);
    EXPECT_EQ(Utf8(ReadFile(Path("out.tab"))), "犬\tdog\n書く\twrite\n");
}

TEST_F(JdcFileTest, RowsAreCheckedCutAndLogged) {
    // One character over the 240 that are kept of a translation.
    const std::string longTranslation(241, 'a');
    std::string rows = Sjis("本\tbook\n");
    // One character over the 50 allowed in a headword, so this row is refused, not cut.
    rows += std::string(51, 'w') + "\tx\n";
    rows += Sjis("長い\t") + longTranslation + "\n";
    rows += "nothing here\n";
    WriteFile(Path("rows.txt"), rows);
    DicFileRef ref = module_.Open(Path("rows.jdc"), 0);
    ASSERT_NE(ref.object, nullptr);
    ASSERT_EQ(ref.object->OpenLog(Path("rows.log")), 0);
    TransferCounts counts;
    EXPECT_EQ(ref.object->Import(Path("rows.txt"), nullptr, &counts, 1), 0);
    // Of the four rows, the first is stored as it is and the third is stored with its translation
    // cut, which gives the one warning. The 51-letter headword and the row without a tab are the
    // two errors.
    EXPECT_EQ(counts.entries, 2);
    EXPECT_EQ(counts.errors, 2);
    EXPECT_EQ(counts.warnings, 1);
    const std::string log = Utf8(ReadFile(Path("rows.log")));
    SCOPED_TRACE(log);
    EXPECT_NE(log.find("50 文字を超える見出し語は登録できません"), std::string::npos);
    EXPECT_NE(log.find("見出しと訳語の区切りが認識できませんでした"), std::string::npos);
    const int slot = JdcSlotOpen(Path("rows").c_str(), "r", 1, false);
    ASSERT_GE(slot, 0);
    // The slash right after 240 letters marks the end of the stored translation, so the cut fell
    // exactly there.
    EXPECT_NE(Read(slot, "長い").find(std::string(240, 'a') + "/"), std::string::npos);
    EXPECT_EQ(Read(slot, "長い").find(std::string(241, 'a')), std::string::npos);
}

TEST_F(JdcFileTest, KindsTwiceOpenAndMerge) {
    // Files of modes 0 and 2 are made through the slot functions and closed again. The module
    // refuses each with its own error.
    const int s0 = JdcSlotOpen(Path("mode0").c_str(), "w", 0, false);
    const int s2 = JdcSlotOpen(Path("mode2").c_str(), "w", 2, false);
    JdcSlotClose(s0);
    JdcSlotClose(s2);
    EXPECT_EQ(module_.Open(Path("mode0.jdc"), 1).error, kDicErrKind0);
    EXPECT_EQ(module_.Open(Path("mode2.jdc"), 1).error, kDicErrKind1);
    EXPECT_EQ(module_.Open(Path("absent.jdc"), 2).error, kDicErrOpen);

    WriteFile(Path("a.src"), Sjis("*犬/N/ +$/HUM/ =dog/N/\n"));
    WriteFile(Path("b.src"), Sjis("*犬/N/ +$/HUM/ =hound/N/\n*猫/N/ +$/HUM/ =cat/N/\n"));
    DicFileRef a = module_.Open(Path("a.jdc"), 0);
    DicFileRef b = module_.Open(Path("b.jdc"), 0);
    ASSERT_NE(a.object, nullptr);
    ASSERT_NE(b.object, nullptr);
    // Paths are compared without regard to case, so this names the a.jdc that is already open.
    EXPECT_EQ(module_.Open(Path("A.JDC"), 1).error, kDicErrAlreadyOpen);
    ASSERT_EQ(a.object->Import(Path("a.src"), nullptr, nullptr, 0), 0);
    ASSERT_EQ(b.object->Import(Path("b.src"), nullptr, nullptr, 0), 0);
    EXPECT_EQ(a.object->GetEntryCount(), 0);  // not counted yet
    TransferCounts counts;
    EXPECT_EQ(a.object->MergeFrom(*b.object, nullptr, &counts), 0);
    // Both entries of b count as merged, including 犬, which a already has.
    EXPECT_EQ(counts.entries, 2);
    EXPECT_EQ(a.object->MergeFromFile(Path("a.jdc"), nullptr, nullptr), kDicErrAlreadyOpen);
    ASSERT_EQ(a.object->CountEntries(), 0);
    EXPECT_EQ(a.object->GetEntryCount(), 2);
    // The two 犬 entries became one with dog and hound; cat is the third translation.
    EXPECT_EQ(a.object->GetTranslationCount(), 3);
    ASSERT_EQ(a.object->SetDescription("mine"), 0);
    SmallString title;
    a.object->GetDescription(title);
    EXPECT_EQ(title.str(), "mine");
}

TEST_F(JdcFileTest, TheToolKitHandsOutOneModulePerFamily) {
    CDicToolKit kit;
    DicFileModule* jdc = kit.EnsureJdcModule("/sys", Path("work"));
    // The first call fixes the folders. Later calls return the same module and ignore their
    // arguments, so the work folder checked below is still the first one.
    EXPECT_EQ(kit.EnsureJdcModule("/other", "/elsewhere"), jdc);
    EXPECT_EQ(CJdcModule::Instance().workFolder(), Path("work"));
}

}  // namespace
}  // namespace tq
