#include "tq/dictionary/dict_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/testing/temp_dir.h"
#include "tq/dictionary/tests/file_size_limit.h"

namespace tq {
namespace {

std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string ReadBack(DictFile& f, int64_t at, size_t n) {
    std::string s(n, '\0');
    const int64_t got = f.ReadAt(at, s.data(), n);
    s.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return s;
}

class DictFileTest : public ::testing::Test {
  protected:
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    void Make(const std::string& name, const std::string& bytes) {
        std::ofstream(Path(name), std::ios::binary) << bytes;
    }
    tq_testing::TempDir dir_;
};

TEST_F(DictFileTest, WritesInPlaceWaitForTheCommitAndAppendsCanBeCutOff) {
    Make("a", "0123456789");
    DictFile f;
    ASSERT_EQ(f.Open(Path("a"), DictFileMode::kUpdate), 0);
    DictJournal journal(Path("a-journal"), true);
    journal.Attach(f);
    ASSERT_EQ(f.WriteAt(2, "AB", 2), 0);
    ASSERT_EQ(f.WriteAt(8, "XYZW", 4), 0);
    EXPECT_EQ(ReadBack(f, 0, 20), "01AB4567XYZW");
    // On disk only the appended part is there yet, and the journal's head.
    EXPECT_EQ(Contents(Path("a")), "0123456789ZW");
    EXPECT_TRUE(std::filesystem::exists(Path("a-journal")));
    journal.Rollback();
    EXPECT_EQ(ReadBack(f, 0, 20), "0123456789");
    EXPECT_EQ(Contents(Path("a")), "0123456789");
    EXPECT_FALSE(std::filesystem::exists(Path("a-journal")));
    ASSERT_EQ(f.WriteAt(0, "Z", 1), 0);
    ASSERT_EQ(f.WriteAt(12, "!", 1), 0);  // past the end: zeros fill the gap
    ASSERT_EQ(journal.Commit(), 0);
    EXPECT_EQ(Contents(Path("a")), std::string("Z123456789\0\0!", 13));
    // The journal file stays for the next transaction, voided: it undoes nothing.
    std::filesystem::copy_file(Path("a-journal"), Path("kept-journal"));
    ASSERT_EQ(DictJournal::Recover(Path("kept-journal"), Path("a"), {Path("a")}), 0);
    EXPECT_EQ(Contents(Path("a")), std::string("Z123456789\0\0!", 13));
}

// The kept journal file is overwritten by each transaction: the records of an earlier
// one that lie beyond the present ones never roll back what that one committed, at
// whatever point a crash stops the present one.
TEST_F(DictFileTest, ACrashNeverReplaysRecordsOfAnEarlierTransaction) {
    const std::string before(1024, 'a');
    Make("a", before);
    std::vector<std::pair<std::string, std::string>> snapshots;  // journal, file
    {
        DictFile f;
        ASSERT_EQ(f.Open(Path("a"), DictFileMode::kUpdate), 0);
        DictJournal journal(Path("a-journal"), true);
        journal.Attach(f);
        // The first transaction changes both blocks, the second only the first.
        ASSERT_EQ(f.WriteAt(0, "B", 1), 0);
        ASSERT_EQ(f.WriteAt(600, "B", 1), 0);
        ASSERT_EQ(journal.Commit(), 0);
        SetDictFileWriteHook([&] { snapshots.emplace_back(Contents(Path("a-journal")), Contents(Path("a"))); });
        ASSERT_EQ(f.WriteAt(1, "C", 1), 0);
        ASSERT_EQ(journal.Commit(), 0);
        SetDictFileWriteHook({});
    }
    EXPECT_FALSE(std::filesystem::exists(Path("a-journal")));
    std::string first = before;
    first[0] = 'B';
    first[600] = 'B';
    std::string second = first;
    second[1] = 'C';
    ASSERT_FALSE(snapshots.empty());
    for (size_t i = 0; i < snapshots.size(); ++i) {
        Make("a-journal", snapshots[i].first);
        Make("a", snapshots[i].second);
        ASSERT_EQ(DictJournal::Recover(Path("a-journal"), Path("a"), {Path("a")}), 0) << i;
        const std::string after = Contents(Path("a"));
        EXPECT_TRUE(after == first || after == second) << i;
    }
}

// A full disk lets an append write only part of its bytes: undoing the change cuts
// that part off too, so the file is as long as before.
TEST_F(DictFileTest, AnAppendCutShortByAFullDiskIsCutOffWhenUndone) {
    Make("a", "0123456789");
    DictFile f;
    ASSERT_EQ(f.Open(Path("a"), DictFileMode::kUpdate), 0);
    DictJournal journal(Path("a-journal"), true);
    journal.Attach(f);
    {
        testing_support::FileSizeLimit full(14);
        ASSERT_TRUE(full.active());
        EXPECT_NE(f.WriteAt(10, "ABCDEFGH", 8), 0);
    }
    EXPECT_EQ(std::filesystem::file_size(Path("a")), 14u);  // what the disk took
    journal.Rollback();
    EXPECT_EQ(Contents(Path("a")), "0123456789");
    EXPECT_EQ(f.Length(), 10);
}

TEST_F(DictFileTest, SavepointsUndoOnlyWhatCameAfterThem) {
    Make("a", "abcdef");
    DictFile f;
    ASSERT_EQ(f.Open(Path("a"), DictFileMode::kUpdate), 0);
    DictJournal journal(Path("a-journal"), false);
    journal.Attach(f);
    ASSERT_EQ(f.WriteAt(0, "A", 1), 0);
    journal.Savepoint();
    ASSERT_EQ(f.WriteAt(1, "B", 1), 0);
    ASSERT_EQ(f.WriteAt(6, "gh", 2), 0);
    journal.Savepoint();
    ASSERT_EQ(f.WriteAt(7, "H", 1), 0);
    journal.ReleaseSavepoint();
    EXPECT_EQ(ReadBack(f, 0, 10), "ABcdefgH");
    journal.RollbackToSavepoint();
    EXPECT_EQ(ReadBack(f, 0, 10), "Abcdef");
    ASSERT_EQ(journal.Commit(), 0);
    EXPECT_EQ(Contents(Path("a")), "Abcdef");
}

TEST_F(DictFileTest, AJournalLeftBehindIsRolledBackAndABrokenOneForgotten) {
    Make("a", "old content");
    DictFile f;
    ASSERT_EQ(f.Open(Path("a"), DictFileMode::kUpdate), 0);
    {
        DictJournal journal(Path("a-journal"), true);
        journal.Attach(f);
        ASSERT_EQ(f.WriteAt(0, "new", 3), 0);
        ASSERT_EQ(f.WriteAt(11, " and more", 9), 0);
        // The journal's head is on disk; simulate a crash by keeping it and the appended bytes.
        std::filesystem::copy_file(Path("a-journal"), Path("saved-journal"));
        journal.Rollback();
    }
    f.Close();
    {
        std::ofstream out(Path("a"), std::ios::binary | std::ios::app);
        out << " and more";
    }
    std::filesystem::copy_file(Path("saved-journal"), Path("a-journal"));
    ASSERT_EQ(DictJournal::Recover(Path("a-journal"), Path("a"), {Path("a")}), 0);
    EXPECT_EQ(Contents(Path("a")), "old content");
    EXPECT_FALSE(std::filesystem::exists(Path("a-journal")));
    Make("a-journal", "not a journal");
    ASSERT_EQ(DictJournal::Recover(Path("a-journal"), Path("a"), {Path("a")}), 0);
    EXPECT_EQ(Contents(Path("a")), "old content");
    EXPECT_FALSE(std::filesystem::exists(Path("a-journal")));
}

TEST_F(DictFileTest, OneWriterAtATime) {
    Make("a", "x");
    DictFile first, second, reader;
    ASSERT_EQ(first.Open(Path("a"), DictFileMode::kUpdate), 0);
    EXPECT_EQ(second.Open(Path("a"), DictFileMode::kUpdate), -2000);
    EXPECT_EQ(reader.Open(Path("a"), DictFileMode::kRead), 0);
    EXPECT_EQ(reader.WriteAt(0, "y", 1), -2004);
    first.Close();
    EXPECT_EQ(second.Open(Path("a"), DictFileMode::kUpdate), 0);
    EXPECT_EQ(first.Open(Path("missing"), DictFileMode::kRead), -2000);
}

}  // namespace
}  // namespace tq
