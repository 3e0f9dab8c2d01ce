#include "tq/dictionary/dict_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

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
#include "tq/dictionary/tests/commit_log_support.h"
#include "tq/dictionary/tests/file_size_limit.h"

namespace tq {
namespace {
using namespace testing_support;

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

// Two files a writer commits to together through one log (the first holds the lock).
struct CommittedPair {
    CommittedPair(const std::string& a, const std::string& b, const std::string& log) : journal(log, true) {
        EXPECT_EQ(fa.Open(a, DictFileMode::kUpdate), 0);
        EXPECT_EQ(fb.Open(b, DictFileMode::kUpdate, false), 0);
        journal.Attach(fa);
        journal.Attach(fb);
    }
    DictFile fa, fb;
    DictJournal journal;
};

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
        CommittedPair pair(a, b, log);
        DictFile &fa = pair.fa, &fb = pair.fb;
        DictJournal& journal = pair.journal;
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

TEST_F(DictFileTest, AJournalLeftBehindIsRolledBackAndOneThatIsNoLogIsSetAside) {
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
    // Bytes that are no log of this writer's: nothing is done to the file, and the bytes
    // stay for a look, under another name.
    Make("a", "old content and more");
    Make("a-journal", "not a journal");
    EXPECT_EQ(DictJournal::Recover(Path("a-journal"), Path("a"), {Path("a")}), kDictErrNotRestored);
    EXPECT_EQ(Contents(Path("a")), "old content and more");
    EXPECT_FALSE(std::filesystem::exists(Path("a-journal")));
    const auto aside = LogsSetAside(Path("a-journal"));
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(Contents(aside[0].string()), "not a journal");
    // An empty log stood for no change.
    Make("a-journal", "");
    EXPECT_EQ(DictJournal::Recover(Path("a-journal"), Path("a"), {Path("a")}), 0);
    EXPECT_FALSE(std::filesystem::exists(Path("a-journal")));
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
    Make("a-journal", OldLogHead("TQJRNL2\0", 11, salt) + record);
    ASSERT_EQ(DictJournal::Recover(Path("a-journal"), Path("a"), {Path("a")}), 0);
    EXPECT_EQ(Contents(Path("a")), "old content");
    EXPECT_FALSE(std::filesystem::exists(Path("a-journal")));
}

// A frame whose bytes would land outside its file's bounds is no commit of this
// writer's: nothing of the log is replayed, the file is left as it is (never made huge),
// and the log is set aside.
TEST_F(DictFileTest, AFrameReachingPastItsFileIsNotReplayed) {
    struct Case {
        int64_t offset;
        const char* bytes;
        const char* after;
    };
    for (const Case& c : {Case{0, "NEW", "NEW content"}, Case{9, "XXXXX", "old content"},
                          Case{int64_t{1} << 40, "X", "old content"}, Case{int64_t{1} << 62, "X", "old content"}}) {
        Make("a", "old content");
        const uint64_t salt = 0x5678;
        const std::string frame = MakeFrame(1, {11}, {{0, static_cast<uint64_t>(c.offset), c.bytes}}, salt);
        Make("a-journal", OldLogHead("TQJRNL3\0", 11, salt) + frame);
        const bool sound = c.offset == 0;
        EXPECT_EQ(DictJournal::Recover(Path("a-journal"), Path("a"), {Path("a")}), sound ? 0 : kDictErrNotRestored)
            << c.offset;
        EXPECT_EQ(Contents(Path("a")), c.after) << c.offset;
        EXPECT_FALSE(std::filesystem::exists(Path("a-journal")));
        EXPECT_EQ(LogsSetAside(Path("a-journal")).size(), sound ? 0u : 1u) << c.offset;
        for (const auto& aside : LogsSetAside(Path("a-journal"))) std::filesystem::remove(aside);
    }
}

// A log found damaged (cut at any frame boundary or inside a frame, a byte changed in
// the head or any frame, frames with crafted lengths or offsets), beside files its
// commits were written to in place as a killed writer leaves them: nothing is replayed
// or cut, the files stay exactly as they were found, the log is set aside as it was, and
// the damage is answered. The whole log is replayed as usual.
TEST_F(DictFileTest, ADamagedLogLeavesTheFilesAsTheyWereFound) {
    const std::string a = Path("a"), b = Path("b"), log = Path("a-journal");
    Make("a", std::string(2048, 'a'));
    Make("b", std::string(100, 'b'));
    std::string foundLog, foundA, foundB;
    {
        CommittedPair pair(a, b, log);
        DictFile &fa = pair.fa, &fb = pair.fb;
        DictJournal& journal = pair.journal;
        for (int i = 0; i < 5; ++i) {
            const std::string text = "commit " + std::to_string(i);
            ASSERT_EQ(fa.WriteAt(i * 300, text.data(), text.size()), 0);
            ASSERT_EQ(fb.WriteAt(fb.Length(), text.data(), text.size()), 0);
            ASSERT_EQ(fb.WriteAt(i, "!", 1), 0);
            ASSERT_EQ(journal.Commit(), 0);
        }
        foundLog = Contents(log);
        foundA = Contents(a);
        foundB = Contents(b);
    }
    const LogLayout layout = ReadLogLayout(foundLog);
    ASSERT_EQ(layout.frameEnds.size(), 5u);
    ASSERT_EQ(layout.counted, 5u);
    ASSERT_EQ(layout.frameEnds.back(), foundLog.size());
    struct Case {
        std::string what;
        std::string log;
    };
    std::vector<Case> cases;
    std::vector<size_t> starts = {layout.head};
    starts.insert(starts.end(), layout.frameEnds.begin(), layout.frameEnds.end() - 1);
    for (size_t k = 0; k < starts.size(); ++k) {
        const size_t start = starts[k], end = layout.frameEnds[k];
        const std::string frame = "frame " + std::to_string(k + 1);
        cases.push_back({"cut before " + frame, foundLog.substr(0, start)});
        cases.push_back({"cut inside " + frame, foundLog.substr(0, (start + end) / 2)});
        cases.push_back({"cut at the end of " + frame + " but a byte", foundLog.substr(0, end - 1)});
        for (size_t at : {start + 4, (start + end) / 2, end - 1}) {
            std::string flipped = foundLog;
            flipped[at] = static_cast<char>(flipped[at] ^ 0x40);
            cases.push_back({"a byte of " + frame + " changed at " + std::to_string(at - start), flipped});
        }
    }
    for (size_t at : {size_t{9}, size_t{14}, layout.head - 12, layout.head - 1}) {
        std::string flipped = foundLog;
        flipped[at] = static_cast<char>(flipped[at] ^ 0x01);
        cases.push_back({"a byte of the head changed at " + std::to_string(at), flipped});
    }
    // Frames that pass their checksum but leave their files' bounds.
    const int64_t la = layout.lengths[0], lb = layout.lengths[1];
    const int64_t huge = int64_t{1} << 40;
    const std::vector<std::pair<std::string, std::string>> crafted = {
        {"a record far past its file", MakeFrame(6, {la, lb}, {{0, uint64_t{1} << 40, "X"}}, layout.salt)},
        {"a file grown to 2^40 by one byte", MakeFrame(6, {la, huge}, {{1, static_cast<uint64_t>(lb), "X"}}, layout.salt)},
        {"a file grown to 2^40 with no bytes", MakeFrame(6, {huge, lb}, {}, layout.salt)},
        {"a record past the length before it", MakeFrame(6, {la, lb + 8}, {{1, static_cast<uint64_t>(lb + 4), "XXXX"}}, layout.salt)},
        {"a file cut shorter", MakeFrame(6, {la - 1, lb}, {}, layout.salt)},
        {"a record of a file the log does not name", MakeFrame(6, {la, lb}, {{2, 0, "X"}}, layout.salt)},
    };
    for (const auto& [what, frame] : crafted) cases.push_back({what, foundLog + frame});
    cases.push_back({"the head counting a frame after the last", [&] {
                         std::string counted = foundLog;
                         counted[layout.countAt] = 6;
                         const uint64_t sum = Fnv(counted.substr(0, layout.head - 8));
                         for (int i = 0; i < 8; ++i) counted[layout.head - 8 + i] = static_cast<char>(sum >> (8 * i));
                         return counted;
                     }()});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Make("a", foundA);
        Make("b", foundB);
        Make("a-journal", c.log);
        EXPECT_EQ(DictJournal::Recover(log, a, {a, b}), kDictErrNotRestored);
        EXPECT_EQ(Contents(a), foundA);
        EXPECT_EQ(Contents(b), foundB);
        EXPECT_FALSE(std::filesystem::exists(log));
        const auto aside = LogsSetAside(log);
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(Contents(aside[0].string()), c.log);
        std::filesystem::remove(aside[0]);
    }
    // The whole log, and the log of a writer that stopped before the head counted its
    // last frame, bring the files to the last commit.
    std::string lagging = foundLog;
    lagging[layout.countAt] = 4;
    const uint64_t sum = Fnv(lagging.substr(0, layout.head - 8));
    for (int i = 0; i < 8; ++i) lagging[layout.head - 8 + i] = static_cast<char>(sum >> (8 * i));
    for (const std::string& whole : {foundLog, lagging}) {
        Make("a", foundA);
        Make("b", foundB + "uncommitted");
        Make("a-journal", whole);
        EXPECT_EQ(DictJournal::Recover(log, a, {a, b}), 0);
        EXPECT_EQ(Contents(a), foundA);
        EXPECT_EQ(Contents(b), foundB);
        EXPECT_FALSE(std::filesystem::exists(log));
        EXPECT_TRUE(LogsSetAside(log).empty());
    }
}

// A reader sees the files as the last commit before it opened left them, however the
// writer goes on: the writer's blocks wait in the log and in memory while a reader
// holds the files, and go in place once none does. A writer that closes meanwhile
// leaves its log; the next writer carries on with it.
TEST_F(DictFileTest, AReaderKeepsTheCommitItOpenedWithWhileAWriterGoesOn) {
    const std::string a = Path("a"), b = Path("b"), log = Path("a-journal");
    Make("a", std::string(1024, 'a'));
    Make("b", "0");
    auto read = [](DictFile& f, size_t n = 3) { return ReadBack(f, 0, n); };
    auto commit = [](DictJournal& journal, DictFile& fa, DictFile& fb, const std::string& text) {
        ASSERT_EQ(fa.WriteAt(0, text.data(), text.size()), 0);
        ASSERT_EQ(fb.WriteAt(fb.Length(), text.data(), 1), 0);
        ASSERT_EQ(journal.Commit(), 0);
    };
    auto share = [&](DictFile& ra, DictFile& rb) {
        ASSERT_EQ(ra.Open(a, DictFileMode::kRead), 0);
        ASSERT_EQ(rb.Open(b, DictFileMode::kRead), 0);
        ASSERT_EQ(DictJournal::Share(log, {&ra, &rb}), 0);
    };
    DictFile first, firstB;
    {
        CommittedPair writer(a, b, log);
        DictFile &wa = writer.fa, &wb = writer.fb;
        DictJournal& journal = writer.journal;
        commit(journal, wa, wb, "111");
        share(first, firstB);
        commit(journal, wa, wb, "222");
        EXPECT_EQ(read(first), "111");
        EXPECT_EQ(firstB.Length(), 2);
        EXPECT_EQ(read(wa), "222");
        EXPECT_EQ(Contents(a).substr(0, 3), "111");
        {
            // A reader opening now sees the last commit, through the log.
            DictFile second, secondB;
            share(second, secondB);
            EXPECT_EQ(read(second), "222");
            EXPECT_EQ(ReadBack(secondB, 0, 10), "012");
        }
        commit(journal, wa, wb, "333");
        EXPECT_EQ(read(first), "111");
        EXPECT_EQ(ReadBack(firstB, 0, 10), "01");
    }
    // The writer closed while the first reader holds the files: its log stays.
    EXPECT_TRUE(std::filesystem::exists(log));
    EXPECT_EQ(Contents(a).substr(0, 3), "111");
    {
        CommittedPair writer(a, b, log);
        DictFile &wa = writer.fa, &wb = writer.fb;
        DictJournal& journal = writer.journal;
        ASSERT_EQ(journal.Recover(), 0);
        EXPECT_EQ(read(wa), "333");
        EXPECT_EQ(ReadBack(wb, 0, 10), "0123");
        commit(journal, wa, wb, "444");
        EXPECT_EQ(read(first), "111");
        first.Close();
        firstB.Close();
        // With no reader left, the blocks go in place at the next commit.
        commit(journal, wa, wb, "555");
        EXPECT_EQ(Contents(a).substr(0, 3), "555");
    }
    EXPECT_FALSE(std::filesystem::exists(log));
    EXPECT_EQ(Contents(a).substr(0, 3), "555");
    EXPECT_EQ(Contents(b), "012345");
}

// No FIFO (or other file that is not a regular one) in a dictionary's place or its
// log's makes an open wait for a writer that never comes.
TEST_F(DictFileTest, NothingThatIsNoRegularFileIsWaitedFor) {
    Make("a", "content");
    ASSERT_EQ(::mkfifo(Path("a-journal").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0600), 0);
    const std::string a = Path("a"), log = Path("a-journal"), fifo = Path("fifo");
    auto recovered = RunInChild([&] { return DictJournal::Recover(log, a, {a}) == kDictErrNotRestored ? 0 : 1; });
    ASSERT_TRUE(recovered.has_value()) << "recovery waited on a FIFO";
    EXPECT_EQ(*recovered, 0);
    EXPECT_EQ(LogsSetAside(log).size(), 1u);
    EXPECT_EQ(Contents(a), "content");
    ASSERT_EQ(::mkfifo(log.c_str(), 0600), 0);
    auto shared = RunInChild([&] {
        DictFile f;
        if (f.Open(a, DictFileMode::kRead) != 0) return 2;
        return DictJournal::Share(log, {&f}) == kDictErrNotRestored ? 0 : 1;
    });
    ASSERT_TRUE(shared.has_value()) << "a reader waited on a FIFO";
    EXPECT_EQ(*shared, 0);
    auto opened = RunInChild([&] {
        DictFile f;
        return f.Open(fifo, DictFileMode::kRead) == -2000 && f.Open(fifo, DictFileMode::kUpdate) == -2000 ? 0 : 1;
    });
    ASSERT_TRUE(opened.has_value()) << "an open waited on a FIFO";
    EXPECT_EQ(*opened, 0);
    // A FIFO where a writer starts its log: the commit fails, without waiting.
    ASSERT_EQ(::mkfifo(log.c_str(), 0600), 0);
    auto committed = RunInChild([&] {
        DictFile f;
        if (f.Open(a, DictFileMode::kUpdate) != 0) return 2;
        DictJournal journal(log, true);
        journal.Attach(f);
        f.WriteAt(0, "C", 1);
        return journal.Commit() == -2004 ? 0 : 1;
    });
    ASSERT_TRUE(committed.has_value()) << "a commit waited on a FIFO";
    EXPECT_EQ(*committed, 0);
}

TEST_F(DictFileTest, NewFilesAndTheirLogAreForTheUserAlone) {
    const mode_t previous = ::umask(022);
    {
        DictFile f;
        ASSERT_EQ(f.Open(Path("new"), DictFileMode::kUpdateOrCreate), 0);
        DictJournal journal(Path("new-journal"), true);
        journal.Attach(f);
        ASSERT_EQ(f.WriteAt(0, "x", 1), 0);
        ASSERT_EQ(journal.Commit(), 0);
        for (const char* name : {"new", "new-journal"}) {
            struct stat st {};
            ASSERT_EQ(::stat(Path(name).c_str(), &st), 0) << name;
            EXPECT_EQ(st.st_mode & 0777, 0600u) << name;
        }
    }
    ::umask(previous);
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
