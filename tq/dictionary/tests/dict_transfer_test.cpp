/*
 * Moves dictionary entries between text files and lists held in memory, and checks the results,
 * counts and log. On import a text file passes through DicTextReader and TransferDictEntries into
 * MemorySink, with ListCodec merging parsed lines into records; on export MemorySource feeds
 * ExportDictEntries, which writes a file. Source, sink and codec share the record layout that
 * ListCodec's Put and Texts define, so those two must change together. The fixture's sink keeps
 * growing over several imports in one test, whereas its log is that of the last import.
 */
#include "tq/dictionary/dict_transfer.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/testing/temp_dir.h"
#include "tq/dictionary/tests/entry_test_support.h"

namespace tq {
namespace {
using namespace testing_support;

// A stand-in for the user-dictionary value records: the headword and its translations
// as NUL-separated texts behind a count, refusing what the registration refuses (an
// empty headword, a translation registered twice).
class ListCodec : public UserDicRecordCodec {
  public:
    // Takes a 16-bit count, low byte first, then that many NUL-ended texts from byte 2 on. The
    // record must hold both count bytes and as many texts as they promise: 02 00, "dog", NUL,
    // "n:x", NUL gives "dog" and "n:x".
    static std::vector<std::string> Texts(std::span<const uint8_t> record) {
        std::vector<std::string> texts;
        const int count = record[0] | (record[1] << 8);
        const char* p = reinterpret_cast<const char*>(record.data()) + 2;
        for (int i = 0; i < count; ++i) {
            texts.emplace_back(p);
            p += texts.back().size() + 1;
        }
        return texts;
    }
    // Replaces the whole record. The caller provides room for the two count bytes and for every
    // text with its NUL.
    static void Put(std::span<uint8_t> record, const std::vector<std::string>& texts) {
        std::fill(record.begin(), record.end(), 0);
        // The fill has left byte 1 at zero, so the count reads back correctly as long as it stays
        // below 256.
        record[0] = static_cast<uint8_t>(texts.size());
        char* p = reinterpret_cast<char*>(record.data()) + 2;
        for (const auto& t : texts) {
            std::memcpy(p, t.c_str(), t.size() + 1);
            p += t.size() + 1;
        }
    }
    // A zero count is enough to empty the record: Texts then reads nothing, and the next Put
    // overwrites the old text bytes.
    void Clear(std::span<uint8_t> record) override { record[0] = record[1] = 0; }
    bool IsWritableEntry(std::span<const uint8_t> record) override {
        const auto texts = Texts(record);
        // A record needs a headword and at least one translation. The size test comes first
        // because texts[0] does not exist in an empty record.
        return texts.size() >= 2 && texts[0] != "!!!!TOP!!!!";
    }
    // Adds one translation to the record and returns 0, or returns a negative parser code and
    // leaves the record as it was. The headword is taken from the first line merged; later lines
    // are not compared with it here.
    int MergeLine(std::span<uint8_t> record, const UserDicLineFields& f) override {
        if (f.headword.empty()) return -10014;
        auto texts = Texts(record);
        if (texts.empty()) texts.push_back(f.headword);
        // The part of speech belongs to the compared text, so "n:run" and "v:run" can stand in one
        // record while a second "n:run" is refused.
        const std::string translation = f.posName + ":" + f.translation;
        for (size_t i = 1; i < texts.size(); ++i) {
            if (texts[i] == translation) return -10016;
        }
        texts.push_back(translation);
        Put(record, texts);
        return 0;
    }
    // Appends one line per translation and returns their number: the texts "say" and "v:x" become
    // "say(v):x". Splitting at the first colon keeps further colons in the translation. A cleared
    // record adds nothing and returns -1.
    int FormatLines(std::span<const uint8_t> record, std::string& text) override {
        const auto texts = Texts(record);
        for (size_t i = 1; i < texts.size(); ++i) {
            const size_t colon = texts[i].find(':');
            text += texts[0] + "(" + texts[i].substr(0, colon) + "):" + texts[i].substr(colon + 1) + "\n";
        }
        return static_cast<int>(texts.size()) - 1;
    }
    void TranslationPairs(std::span<const uint8_t> record, std::vector<std::pair<std::string, std::string>>& pairs) override {
        const auto texts = Texts(record);
        // The part of speech is dropped here. A text without a colon is passed on whole, since
        // npos + 1 wraps to 0.
        for (size_t i = 1; i < texts.size(); ++i) pairs.emplace_back(texts[0], texts[i].substr(texts[i].find(':') + 1));
    }
};

class MemorySink : public DicEntrySink {
  public:
    int Write(const EntryBuffer& entry, int32_t& entries, int32_t& translations) override {
        // A forced failure returns before anything is stored or counted, so a refused entry leaves
        // no trace in the sink.
        if (failWith) return failWith;
        const auto texts = ListCodec::Texts(entry);
        std::string line;
        for (const auto& t : texts) line += (line.empty() ? "" : "|") + t;
        written.push_back(line);
        ++entries;
        // The first text is the headword and is not counted as a translation.
        translations += static_cast<int32_t>(texts.size()) - 1;
        return 0;
    }
    bool IsOpen() const override { return true; }
    std::vector<std::string> written;
    int failWith = 0;
};

class MemorySource : public DicEntrySource {
  public:
    MemorySource(std::initializer_list<std::vector<std::string>> entries) : entries_(entries) {}
    explicit MemorySource(std::vector<std::vector<std::string>> entries) : entries_(std::move(entries)) {}
    // Returns 1 with the next entry in the buffer, or 0 once the list is used up.
    int ReadNext(EntryBuffer& entry) override {
        if (next_ >= entries_.size()) return 0;
        // Put writes without asking for the size, so the buffer is brought to its full length
        // first.
        entry.assign(kEntryBufferSize, 0);
        ListCodec::Put(entry, entries_[next_++]);
        return 1;
    }
    bool IsOpen() const override { return true; }
    int TotalCount() override { return static_cast<int>(entries_.size()); }
    int CurrentLine() override { return static_cast<int>(next_); }
    SmallString Name() override { return SmallString("memory"); }
    SmallString LastText() override { return SmallString(); }

  private:
    std::vector<std::vector<std::string>> entries_;
    size_t next_ = 0;
};

class DictTransferTest : public ::testing::Test {
  protected:
    // The line parser's memory of the last headword is static state, so it is cleared before each
    // test to keep one test from feeding another.
    DictTransferTest() { UserDicLineState::Reset(); }
    std::string Write(const char* name, const std::string& bytes) {
        const std::string path = (dir_ / name).string();
        // The temporary stream is destroyed at the end of this statement, which puts the bytes on
        // disk before the path is handed out. Binary mode keeps line ends as given.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Imports a text file into the memory sink; the result, with the log in log_.
    int Import(const std::string& path, int format, const TransferProgress& progress = nullptr) {
        DicTextReader reader(path, format, codec_);
        const std::string logPath = (dir_ / "import.log").string();
        // Opening with "w" empties the log of an earlier import in the same test.
        std::FILE* log = std::fopen(logPath.c_str(), "w");
        const int r = TransferDictEntries(reader, sink_, codec_, progress, &counts_, log);
        // The log must be closed before it is read back, or buffered text would be missing.
        std::fclose(log);
        log_ = Utf8(Read(logPath));
        return r;
    }
    tq_testing::TempDir dir_;
    ListCodec codec_;
    MemorySink sink_;
    TransferCounts counts_;
    std::string log_;
};

TEST_F(DictTransferTest, RowsOfOneHeadwordMakeOneEntry) {
    const std::string path =
        Write("rows.txt", Sjis("犬\tdog\n犬\thound\n| a comment\n\n猫\t cat \n"));
    // Format 1 separates headword and translation by a tab. The two neighbouring rows for 犬 join
    // into one record, the blanks around "cat" are trimmed, and rows without a part of speech come
    // out as "n".
    EXPECT_EQ(Import(path, 1), 0);
    EXPECT_EQ(sink_.written,
              (std::vector<std::string>{Sjis("犬|n:dog|n:hound"), Sjis("猫|n:cat")}));
    EXPECT_EQ(counts_.entries, 2);
    EXPECT_EQ(counts_.translations, 3);
    // The comment and the blank line yield no entry but still count as lines: 3 rows + 1 comment +
    // 1 blank = 5.
    EXPECT_EQ(counts_.totalLines, 5);
    EXPECT_EQ(counts_.errors, 0);
    EXPECT_NE(log_.find(" rows.txt -----------"), std::string::npos);
    EXPECT_NE(log_.find("見出し語数=2 訳語数=3 エラー数=0 警告数=0"), std::string::npos);
}

TEST_F(DictTransferTest, CommaRowsWithQuotesAndWidening) {
    const std::string path = Write("rows.csv", "\"a, b\",\"x \"\"y\"\"\"\n\xB6\xB9,z\n");
    // Format 2 separates by commas. A comma inside quotes belongs to the text, a doubled quote
    // stands for one, and the half-width kana bytes B6 B9 are widened to カケ.
    EXPECT_EQ(Import(path, 2), 0);
    EXPECT_EQ(sink_.written, (std::vector<std::string>{"a, b|n:x \"y\"", Sjis("カケ|n:z")}));
}

TEST_F(DictTransferTest, BadLinesAreLoggedAndTheRunGoesOn) {
    const std::string longLine = "long\t" + std::string(1100, 'x') + "\n";
    const std::string path =
        Write("rows.txt", "no separator\n" + longLine + Sjis("犬\tdog\n犬\tdog\n"));
    EXPECT_EQ(Import(path, 1), 0);
    EXPECT_EQ(sink_.written, (std::vector<std::string>{Sjis("犬|n:dog")}));
    // The row without a tab, the overlong row and the repeated 犬/dog row make the three errors.
    // The result is still 0, and the first 犬 row survives its duplicate.
    EXPECT_EQ(counts_.errors, 3);
    EXPECT_NE(log_.find("rows.txt:1:no separator\n\t見出しと訳語の区切りが認識できませんでした\n"), std::string::npos) << log_;
    EXPECT_NE(log_.find("rows.txt:2:long\t" + std::string(1020, 'x')), std::string::npos);
    EXPECT_NE(log_.find("\t１行の文字数が多すぎます\n"), std::string::npos);
    EXPECT_NE(log_.find("\t同じ訳語が登録されています\n"), std::string::npos);
}

TEST_F(DictTransferTest, UserDictionaryLinesKeepWhatCameBeforeABadLine) {
    const std::string path =
        Write("lines.txt", Sjis("run(v):走る\nrun(v):駆ける\nrun(zz):逃げる\nrun(v):流れる\n"));
    // In format 3 a bad line closes the entry being gathered. The two translations before it are
    // written, and the fourth line starts a second "run" entry instead of joining the first.
    EXPECT_EQ(Import(path, 3), 0);
    EXPECT_EQ(sink_.written,
              (std::vector<std::string>{Sjis("run|v:走る|v:駆ける"), Sjis("run|v:流れる")}));
    EXPECT_NE(log_.find("lines.txt:3:run(zz):逃げる\n\t品詞の記述に誤りがあります\n"), std::string::npos) << log_;
}

TEST_F(DictTransferTest, EveryTransferForgetsThePreviousHeadword) {
    EXPECT_EQ(Import(Write("a.txt", Sjis("go(v):行く\n")), 3), 0);
    // The sink still holds the entry for "go", which would hide whether the second import wrote
    // anything.
    sink_.written.clear();
    // This line has no headword of its own, and it must not be filled in with the "go" that the
    // previous import left behind.
    EXPECT_EQ(Import(Write("b.txt", Sjis(" :進む\n")), 3), 0);
    EXPECT_TRUE(sink_.written.empty());
    EXPECT_NE(log_.find("\t見出しと訳語の区切りが認識できませんでした\n"), std::string::npos) << log_;
    // The transfer started from an empty memory: a line without headword has none.
    const std::string line = Sjis(" :進む");
    const char* cursor = line.c_str();
    UserDicLineFields fields;
    EXPECT_EQ(ParseUserDicLineForImport(cursor, fields), -10014);
}

TEST_F(DictTransferTest, BinaryAndMissingFilesAreNotOpened) {
    // The byte 01 makes the file count as binary. The explicit length of 5 covers a, tab, b, 01
    // and the line end.
    EXPECT_EQ(Import(Write("bin.txt", std::string("a\tb\x01\n", 5)), 1), -1);
    EXPECT_TRUE(sink_.written.empty());
    // The log stays empty because a file that is not opened does not even get a log header.
    EXPECT_EQ(log_, "");
    EXPECT_EQ(Import((dir_ / "missing.txt").string(), 1), -1);
}

TEST_F(DictTransferTest, TheProgressCallbackStopsTheRun) {
    const std::string path = Write("rows.txt", "a\t1\nb\t2\nc\t3\n");
    int calls = 0;
    EXPECT_EQ(Import(path, 1, [&](const TransferCounts& c) {
                  // The total is known from the first call on, so a caller can show how far the
                  // run has come.
                  EXPECT_EQ(c.totalLines, 3);
                  return ++calls == 2 ? 1 : 0;
              }),
              -11);
    // The second call asks for the stop by returning 1. Both entries handed over by then stay in
    // the sink; a stop does not undo them.
    EXPECT_EQ(sink_.written.size(), 2u);
}

TEST_F(DictTransferTest, ReadAndWriteErrorsEndTheRun) {
    const std::string path = Write("rows.txt", "a\t1\nb\t2\n");
    sink_.failWith = kTransferWrite;
    EXPECT_EQ(Import(path, 1), kTransferWrite);
    // A write failure ends the run at the first of the two entries, so only one error is counted.
    EXPECT_EQ(counts_.errors, 1);
    sink_.failWith = -21;
    // Code -21 concerns a single entry: it is counted and the run goes on to a result of 0. The 2
    // errors are one for each entry, without the 1 of the previous run.
    EXPECT_EQ(Import(path, 1), 0);
    EXPECT_EQ(counts_.errors, 2);
}

TEST_F(DictTransferTest, ExportsEachFormatAndSkipsReservedRecords) {
    MemorySource source(
        {{"!!!!TOP!!!!", "n:!!!!TOP!!!!"}, {"say", "n:\"hi\""}, {Sjis("犬"), "n:dog", "n:hound"}});
    const std::string path = (dir_ / "out.csv").string();
    // The first record is left out because IsWritableEntry refuses its headword, which is why 2
    // entries are counted, not 3.
    EXPECT_EQ(ExportDictEntries(source, path, 2, codec_, nullptr, &counts_), 0);
    // Every translation gets its own row with the headword repeated. Quotes inside a field are
    // doubled, so "hi" with its quotes ends up between three quotes on either side.
    EXPECT_EQ(Utf8(Read(path)), "\"say\",\"\"\"hi\"\"\"\n\"犬\",\"dog\"\n\"犬\",\"hound\"\n");
    EXPECT_EQ(counts_.entries, 2);
    EXPECT_EQ(counts_.translations, 3);
    MemorySource again({{"say", "v:x"}});
    // Format 3 keeps the part of speech, unlike the two separated formats. The counts pointer may
    // be null.
    EXPECT_EQ(ExportDictEntries(again, path, 3, codec_, nullptr, nullptr), 0);
    EXPECT_EQ(Read(path), "say(v):x\n");
    MemorySource tabs({{"a", "n:b"}});
    EXPECT_EQ(ExportDictEntries(tabs, path, 1, codec_, nullptr, nullptr), 0);
    EXPECT_EQ(Read(path), "a\tb\n");
    // A new export has the mode of a new file, a replaced one keeps its mode.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // With a mask of 022, for example, this is 0644.
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
    ::chmod(path.c_str(), 0640);
    MemorySource more({{"c", "n:d"}});
    EXPECT_EQ(ExportDictEntries(more, path, 1, codec_, nullptr, nullptr), 0);
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(DictTransferTest, AFailedExportLeavesTheOldFileInPlace) {
    const std::string path = Write("out.txt", "the old export\n");
    MemorySource source({{"a", "n:b"}, {"c", "n:d"}});
    // The callback stops the export at its first call. The old content must survive, so the target
    // may be replaced only after a complete export.
    EXPECT_EQ(ExportDictEntries(source, path, 1, codec_, [](const TransferCounts&) { return 1; }, nullptr), -11);
    EXPECT_EQ(Read(path), "the old export\n");
    MemorySource missing({{"a", "n:b"}});
    EXPECT_EQ(ExportDictEntries(missing, (dir_ / "no/such/folder.txt").string(), 1, codec_, nullptr, nullptr), -1);
    // Nothing but the old export is left behind.
    int files = 0;
    // A leftover partial file next to the target would raise this count to 2.
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir_.path())) ++files;
    EXPECT_EQ(files, 1);
}

// Lowers the file-size limit for one scope, so that writes past it fail.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        // The signal is ignored before the limit is lowered, because its default action ends the
        // process. Once ignored, a write past the limit just fails with an error.
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        // Only the soft limit changes. The hard limit stays, so the destructor can raise the soft
        // one again without privileges.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        // The limit goes back up before the old signal handling returns, so no write can meet the
        // low limit with the signal active.
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, previous_);
    }

  private:
    rlimit old_{};
    void (*previous_)(int) = nullptr;
};

TEST_F(DictTransferTest, AWriteErrorIsReportedAndTheOldFileKept) {
    const std::string path = Write("out.txt", "the old export\n");
    std::vector<std::vector<std::string>> entries;
    // Lines such as "word0", tab, "x" take 8 to 11 bytes, 20,890 bytes in all, well past the limit
    // of 4096.
    for (int i = 0; i < 2000; ++i) entries.push_back({"word" + std::to_string(i), "n:x"});
    MemorySource source(std::move(entries));
    int result = 0;
    {
        // The limit holds for the whole process, so the scope covers just the export and the
        // checks wait until it has ended.
        FileSizeLimit limit(4096);
        result = ExportDictEntries(source, path, 1, codec_, nullptr, &counts_);
    }
    EXPECT_EQ(result, kTransferWrite);
    // About 420 lines fit into 4096 bytes: 890 bytes for the first hundred, then 10 bytes each.
    // The wide bounds leave room for output buffering, and the counts are filled in even when the
    // export fails.
    EXPECT_GT(counts_.entries, 100);
    EXPECT_LT(counts_.entries, 2000);
    EXPECT_EQ(Read(path), "the old export\n");
}

TEST_F(DictTransferTest, LineReading) {
    const std::string path = Write("lines.txt", std::string("ab\r\ncd") + Sjis("あい") + "\n" +
                                                    std::string(1030, 'x') + "\nlast");
    std::FILE* f = std::fopen(path.c_str(), "r");
    std::string line;
    EXPECT_EQ(ReadDicLine(line, 16, f), 0);
    EXPECT_EQ(line, "ab");
    // The limit includes the terminator, so 5 leaves 4 bytes: "cd" and the two-byte あ. The rest of
    // the line is dropped, and the next read starts on the following line.
    EXPECT_EQ(ReadDicLine(line, 5, f), 0);
    EXPECT_EQ(Utf8(line), "cdあ");
    EXPECT_EQ(ReadDicLine(line, 1026, f), 0);
    EXPECT_EQ(line.size(), 1025u);
    // A last line without a line end is still returned as a normal line; only the read after it
    // reports the end with 1.
    EXPECT_EQ(ReadDicLine(line, 16, f), 0);
    EXPECT_EQ(line, "last");
    EXPECT_EQ(ReadDicLine(line, 16, f), 1);
    std::fclose(f);

    CDicLineReader reader(path);
    ASSERT_TRUE(reader.IsOpen());
    EXPECT_EQ(reader.totalLines(), 4);
    SmallString first;
    ASSERT_TRUE(reader.ReadLine(first));
    EXPECT_EQ(reader.currentLine(), 1);
    // Pushing a line back also takes back its line number, so reading it again does not count it
    // twice.
    reader.PushBack(first);
    EXPECT_EQ(reader.currentLine(), 0);
    SmallString again;
    ASSERT_TRUE(reader.ReadLine(again));
    EXPECT_STREQ(again.text(), "ab");
}

TEST_F(DictTransferTest, CodesOfTheParserBecomeTransferCodes) {
    struct Case {
        int code, transfer;
    } cases[] = {{-10016, -21}, {-10015, -20}, {-10014, -19}, {-10011, -16}, {-10007, -14}, {-10000, -7},
                 {-10008, -15}, {-1003, -15}, {-10010, -32},
                 {-2004, -3},   {-2002, -2},   {-1002, -5},   {-10009, -32}, {-10017, -32}, {-7, -32}, {0, 0}};
    // The mapping is not one fixed offset: -10016 becomes -21 but -10007 becomes -14, and
    // different codes can share a result, as -10008 and -1003 do. Codes without a counterpart,
    // such as -7, become -32.
    for (const auto& c : cases) EXPECT_EQ(TransferCodeOf(c.code), c.transfer) << c.code;
    EXPECT_EQ(Utf8(TransferErrorText(-99)), "辞書登録できませんでした");
}

}  // namespace
}  // namespace tq
