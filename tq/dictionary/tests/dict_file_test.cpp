#include "tq/dictionary/dict_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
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
    // On disk only the appended part is there yet, and the log's head.
    EXPECT_EQ(Contents(Path("a")), "0123456789ZW");
    EXPECT_TRUE(std::filesystem::exists(Path("a-journal")));
    journal.Rollback();
    EXPECT_EQ(ReadBack(f, 0, 20), "0123456789");
    EXPECT_EQ(Contents(Path("a")), "0123456789");
    ASSERT_EQ(f.WriteAt(0, "Z", 1), 0);
    ASSERT_EQ(f.WriteAt(12, "!", 1), 0);  // past the end: zeros fill the gap
    ASSERT_EQ(journal.Commit(), 0);
    const std::string committed("Z123456789\0\0!", 13);
    EXPECT_EQ(Contents(Path("a")), committed);
    // The log stays while the dictionary is open and brings the files to the commit.
    std::filesystem::copy_file(Path("a-journal"), Path("kept-journal"));
    Make("a", "0123456789");
    ASSERT_EQ(DictJournal::Recover(Path("kept-journal"), Path("b"), {Path("a")}), 0);
    EXPECT_EQ(Contents(Path("a")), committed);
    EXPECT_FALSE(std::filesystem::exists(Path("kept-journal")));
}

// A checkpoint writes the log anew: at whatever point a crash stops a later commit, the
// files come back as the earlier commit or the later one left them.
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
        ASSERT_EQ(journal.Checkpoint(), 0);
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

// Two files, commits with changes in place and small and large appends, a checkpoint, a
// rolled-back transaction and the close, stopped before every change that reaches a
// file: killed (what reached the kernel stays) or the machine stopped (only what was
// synced stays). Either way the files come back as the last commit that reported
// success left them, or as the one under way left them.
TEST_F(DictFileTest, AStopAtAnyPointLeavesTheLastCommitOrTheOneUnderWay) {
    const std::string a = Path("a"), b = Path("b"), log = Path("a-journal");
    Make("a", std::string(2048, 'a'));
    Make("b", std::string(100, 'b'));
    using Disk = std::map<std::string, std::optional<std::string>>;
    struct Point {
        size_t last;
        bool underWay;  // a commit is under way
        Disk killed, stopped;
    };
    std::vector<std::pair<std::string, std::string>> states = {{Contents(a), Contents(b)}};
    std::vector<Point> points;
    std::map<std::string, std::string> synced = {{a, Contents(a)}, {b, Contents(b)}};
    bool underWay = false;
    auto read = [&](const std::string& path) -> std::optional<std::string> {
        if (!std::filesystem::exists(path)) return std::nullopt;
        return Contents(path);
    };
    SetDictFileSyncHook([&](int fd) {
        const auto path = std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd)).string();
        synced[path] = Contents(path);
    });
    SetDictFileWriteHook([&] {
        Point point{states.size() - 1, underWay, {}, {}};
        for (const auto& path : {a, b, log}) {
            point.killed[path] = read(path);
            if (synced.count(path)) point.stopped[path] = synced[path];
        }
        points.push_back(std::move(point));
    });
    {
        DictFile fa, fb;
        ASSERT_EQ(fa.Open(a, DictFileMode::kUpdate), 0);
        ASSERT_EQ(fb.Open(b, DictFileMode::kUpdate, false), 0);
        DictJournal journal(log, true);
        journal.Attach(fa);
        journal.Attach(fb);
        auto commit = [&](const std::function<void()>& edit) {
            underWay = true;
            edit();
            ASSERT_EQ(journal.Commit(), 0);
            states.emplace_back(Contents(a), Contents(b));
            underWay = false;
        };
        commit([&] {
            ASSERT_EQ(fa.WriteAt(0, "A1", 2), 0);
            ASSERT_EQ(fb.WriteAt(100, "appended", 8), 0);
        });
        commit([&] {  // a large append is synced in its file rather than logged
            ASSERT_EQ(fa.WriteAt(700, "A2", 2), 0);
            const std::string large(3 << 19, 'x');
            ASSERT_EQ(fa.WriteAt(2048, large.data(), large.size()), 0);
        });
        commit([&] { ASSERT_EQ(fb.WriteAt(3, "b3", 2), 0); });
        ASSERT_EQ(journal.Checkpoint(), 0);
        commit([&] {
            ASSERT_EQ(fa.WriteAt(1, "B4", 2), 0);
            ASSERT_EQ(fb.WriteAt(0, "B4", 2), 0);
        });
        ASSERT_EQ(fa.WriteAt(0, "ZZ", 2), 0);
        ASSERT_EQ(fb.WriteAt(200, "tail", 4), 0);
        journal.Rollback();
        commit([&] { ASSERT_EQ(fb.WriteAt(5, "C5", 2), 0); });
    }
    SetDictFileWriteHook({});
    SetDictFileSyncHook({});
    EXPECT_FALSE(std::filesystem::exists(log));
    EXPECT_EQ(std::make_pair(Contents(a), Contents(b)), states.back());
    ASSERT_GT(points.size(), 20u);
    for (size_t i = 0; i < points.size(); ++i) {
        for (const Disk* disk : {&points[i].killed, &points[i].stopped}) {
            const char* how = disk == &points[i].killed ? "killed" : "stopped";
            for (const auto& [path, content] : *disk) {
                if (content) {
                    std::ofstream(path, std::ios::binary | std::ios::trunc) << *content;
                } else {
                    std::filesystem::remove(path);
                }
            }
            ASSERT_EQ(DictJournal::Recover(log, a, {a, b}), 0) << how << " at " << i;
            const auto after = std::make_pair(Contents(a), Contents(b));
            const size_t last = points[i].last;
            const bool same = after == states[last] || (points[i].underWay && after == states[last + 1]);
            EXPECT_TRUE(same) << how << " at " << i << " after commit " << last;
        }
    }
}

// Once the log is there, a commit syncs the log alone: the files wait for a checkpoint.
TEST_F(DictFileTest, ACommitSyncsOnlyTheLog) {
    Make("a", std::string(4096, 'a'));
    Make("b", std::string(4096, 'b'));
    DictFile fa, fb;
    ASSERT_EQ(fa.Open(Path("a"), DictFileMode::kUpdate), 0);
    ASSERT_EQ(fb.Open(Path("b"), DictFileMode::kUpdate, false), 0);
    DictJournal journal(Path("a-journal"), true);
    journal.Attach(fa);
    journal.Attach(fb);
    std::vector<std::string> syncs;
    SetDictFileSyncHook([&](int fd) {
        syncs.push_back(std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd)).filename().string());
    });
    for (int i = 0; i < 5; ++i) {
        syncs.clear();
        ASSERT_EQ(fa.WriteAt(i * 600, "x", 1), 0);
        ASSERT_EQ(fb.WriteAt(i * 700, "y", 1), 0);
        ASSERT_EQ(fb.WriteAt(fb.Length(), "z", 1), 0);
        ASSERT_EQ(journal.Commit(), 0);
        if (i > 0) EXPECT_EQ(syncs, std::vector<std::string>{"a-journal"}) << i;
    }
    syncs.clear();
    ASSERT_EQ(journal.Checkpoint(), 0);
    EXPECT_EQ(syncs, (std::vector<std::string>{"a", "b", "a-journal"}));
    SetDictFileSyncHook({});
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
        // The log's head is on disk; simulate a crash by keeping it and the appended bytes.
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

// Journal bytes as the writer lays them out, for logs made by hand.
void PutLe(std::string& out, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}

uint64_t Fnv(const std::string& s) {
    uint64_t h = 1469598103934665603ULL;
    for (unsigned char c : s) {
        h ^= c;
        h *= 1099511628211ULL;
    }
    return h;
}

std::string JournalHead(const char (&magic)[9], int64_t length, uint64_t salt) {
    std::string head(magic, 8);
    PutLe(head, 1, 4);
    PutLe(head, static_cast<uint64_t>(length), 8);
    PutLe(head, salt, 8);
    PutLe(head, Fnv(head), 8);
    return head;
}

// A crash under an earlier version leaves an undo journal: the bytes its commit was
// replacing and the lengths to cut back to. It is still rolled back.
TEST_F(DictFileTest, AnUndoJournalOfAnEarlierVersionIsRolledBack) {
    Make("a", "new content and more");
    const uint64_t salt = 0x1234;
    std::string record;
    PutLe(record, 0x4A524543, 4);
    PutLe(record, 0, 4);
    PutLe(record, 0, 8);
    PutLe(record, 3, 4);
    record += "old";
    PutLe(record, Fnv(record) ^ salt, 8);
    // "new content" was "old content".
    Make("a-journal", JournalHead("TQJRNL2\0", 11, salt) + record);
    ASSERT_EQ(DictJournal::Recover(Path("a-journal"), Path("a"), {Path("a")}), 0);
    EXPECT_EQ(Contents(Path("a")), "old content");
    EXPECT_FALSE(std::filesystem::exists(Path("a-journal")));
}

// A frame whose bytes would land past the length it gives its file is no commit of
// this writer's: it is not replayed, and neither is anything after it.
TEST_F(DictFileTest, AFrameReachingPastItsFileIsNotReplayed) {
    struct Case {
        int64_t offset;
        const char* bytes;
        const char* after;
    };
    for (const Case& c : {Case{0, "NEW", "NEW content"}, Case{9, "XXXXX", "old content"},
                          Case{int64_t{1} << 62, "X", "old content"}}) {
        Make("a", "old content");
        const uint64_t salt = 0x5678;
        std::string frame;
        PutLe(frame, 0x4D524646, 4);
        PutLe(frame, 1, 4);  // sequence
        PutLe(frame, 1, 4);  // files
        PutLe(frame, 11, 8);
        PutLe(frame, 1, 4);  // records
        PutLe(frame, 0, 4);
        PutLe(frame, static_cast<uint64_t>(c.offset), 8);
        PutLe(frame, std::strlen(c.bytes), 4);
        frame += c.bytes;
        PutLe(frame, Fnv(frame) ^ salt, 8);
        Make("a-journal", JournalHead("TQJRNL3\0", 11, salt) + frame);
        ASSERT_EQ(DictJournal::Recover(Path("a-journal"), Path("a"), {Path("a")}), 0) << c.offset;
        EXPECT_EQ(Contents(Path("a")), c.after) << c.offset;
        EXPECT_FALSE(std::filesystem::exists(Path("a-journal")));
    }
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
