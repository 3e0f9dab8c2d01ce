// The files of one dictionary, read and written by position, with atomic, durable commits.
//
// A dictionary is several files that must change together (a user dictionary's value,
// page and reference files; a compiled dictionary's value file and hash index), and
// most changes rewrite bytes in place. So writes below the length a file had when the
// current transaction began are held back in memory; appended bytes go to the file at
// once. A commit appends one frame to a write-ahead log beside the files (the new
// bytes of every changed block, the appended bytes and the new lengths, under one
// checksum), syncs the log and only then writes in place, without syncing the files:
// one sync a commit, which keeps registering words one after another fast. Now and
// then (when the log grows, and when the dictionary closes) a checkpoint syncs the
// files and empties the log. The next open replays a log left behind by a crash onto
// the files and cuts off what was appended after the last commit, so a writer killed
// or a machine stopped at any point leaves the state of the last commit that reported
// success, or of the one under way.
//
// The log's head names the frames committed so far and how many of them were written in
// place. A log that is damaged (a frame missing or failing its checksum before the last
// one the head names, a frame whose lengths or offsets leave its files' bounds, an
// unreadable head, something that is no regular file) is replayed up to the damage when
// no frame after it can be in place, else not at all; it is moved aside
// ("<log>.damaged-<date>") and the open answers kDictErrNotRestored.
//
// A file open for writing is locked against other writers (an exclusive flock on the
// file, which the kernel drops when the process dies). Readers see the files as the
// last commit before they opened left them, for as long as they keep them open: they
// hold a shared lock that the writer's in-place writes need exclusively, and read the
// log's frames into memory. While readers hold it, a writer keeps its committed blocks
// in memory and in the log, and writes them in place once the readers are gone; at a
// checkpoint and at its close it gives them a moment to let go, while new readers wait,
// so that readers that come and go never keep the log growing. A reader that finds a log
// of commits not in place, with no writer and no other reader left, brings them into
// the files and removes the log, as a writer's open would.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace tq {

// An open found a commit log it could not use: the files are as they were found and
// the log was moved aside (or, held by a live writer, left where it is).
constexpr int kDictErrNotRestored = -30011;

enum class DictFileMode {
    kRead,            // existing file, read only
    kUpdate,          // existing file, read and write
    kCreate,          // created or emptied, read and write
    kUpdateOrCreate,  // existing file, or a new one
};

class DictJournal;

class DictFile {
  public:
    DictFile() = default;
    ~DictFile();
    DictFile(const DictFile&) = delete;
    DictFile& operator=(const DictFile&) = delete;

    // 0, or -2000 when the file cannot be opened (or is no regular file) or another
    // process holds it for writing (writable modes only, and only with `lock`). New
    // files are for the user alone.
    int Open(const std::string& path, DictFileMode mode, bool lock = true);
    // Drops held-back writes that were not committed; 0, or -2001.
    int Close();
    bool IsOpen() const { return fd_ >= 0; }
    bool IsWritable() const { return writable_; }
    const std::string& path() const { return path_; }

    // Length with every write of the transaction included (for a reader: as committed).
    int64_t Length() const { return diskLength_; }
    // Bytes read (fewer at the end of the file), or -1 on an error.
    int64_t ReadAt(int64_t position, void* out, size_t count);
    // 0, or -2004 (a read-only file, a failed write or a negative position). Writing
    // past the end fills the gap with zeros.
    int WriteAt(int64_t position, const void* data, size_t count);

    // A current position for the callers that read and write as a stream.
    int64_t position() const { return position_; }
    void Seek(int64_t position) { position_ = position; }

  private:
    friend class DictJournal;
    static constexpr int64_t kBlock = 512;
    using Block = std::array<uint8_t, kBlock>;
    // Committed bytes the file on disk does not hold (yet): bytes [0, end) of a block.
    struct Patch {
        Block bytes{};
        int32_t end = 0;
    };
    int WriteNow(int64_t position, const void* data, size_t count);
    // The committed content: the disk with the patches over it, zeros past the disk.
    bool ReadCommitted(int64_t position, uint8_t* out, size_t count);
    // Lays committed bytes into the patches (the rest of a block as committed so far).
    bool LayPatch(int64_t position, const uint8_t* bytes, size_t count);

    int fd_ = -1;
    std::string path_;
    bool writable_ = false;
    bool dirty_ = false;  // changed on the file since its last sync
    DictJournal* journal_ = nullptr;
    int64_t diskLength_ = 0;
    // Length when the transaction began; bytes below it are held back.
    int64_t baseLength_ = 0;
    std::map<int64_t, Block> held_;     // by block number
    std::map<int64_t, Patch> patches_;  // by block number
    int64_t position_ = 0;
};

class DictJournal {
  public:
    // `durable`: commits go through the log file at `path`; without it a commit writes in
    // place directly and nothing is synced (a crash may then leave a mixed state).
    DictJournal(std::string path, bool durable) : path_(std::move(path)), durable_(durable) {}
    // Rolls back a transaction under way, checkpoints and removes the log.
    ~DictJournal();
    DictJournal(const DictJournal&) = delete;
    DictJournal& operator=(const DictJournal&) = delete;

    // The files take part in this journal's transactions, in this order (the order the
    // log names them by). The first one's lock stands for the set.
    void Attach(DictFile& file);
    void Detach(DictFile& file);
    const std::string& path() const { return path_; }

    // Once every file is attached, before anything is read: brings the files to the last
    // commit of a log a writer left behind (earlier versions' undo journals are rolled
    // back). While readers hold the files, the log's commits are kept in memory and the
    // log goes on as this journal's own. 0, kDictErrNotRestored for a damaged log, -2004
    // when the files could not be written, -2000 when readers keep a journal without a
    // log from taking over.
    int Recover();
    // Makes the attached files empty (a dictionary made anew): 0, or -2000 while
    // readers hold them.
    int Empty();

    // Writes begin a transaction by themselves; this only marks the start explicitly.
    void Begin();
    bool InTransaction() const { return active_; }
    // 0, or -2004 when the log could not be written (the transaction is then rolled back).
    int Commit();
    // Forgets the held-back writes and cuts off what the transaction appended.
    void Rollback();
    // Syncs the files and empties the log (a durable journal's log then names only the
    // committed lengths). Commits do this by themselves when the log grows; while
    // readers hold the files it waits. 0, or -2004.
    int Checkpoint();

    // Savepoints inside a transaction: a later rollback to one undoes every write made
    // since, in memory and in the files, and keeps what came before.
    void Savepoint();
    void ReleaseSavepoint();
    void RollbackToSavepoint();
    bool HasSavepoint() const { return !savepoints_.empty(); }

    // Recovery of files no one has open, as a writer's open does it (tests, tools):
    // nothing is done while a live process holds `lockPath` for writing. `files` in
    // journal order.
    static int Recover(const std::string& journalPath, const std::string& lockPath,
                       const std::vector<std::string>& files);
    // Read-only opens: `files` (opened kRead, in journal order, the first holding the
    // lock) show the last commit, through the log when a writer's commits are not in
    // place. 0, kDictErrNotRestored for a damaged log (moved aside when no writer has
    // the files), or -2000 when a writer's in-place writes never let go.
    static int Share(const std::string& journalPath, const std::vector<DictFile*>& files);

  private:
    friend class DictFile;
    struct Undo {
        DictFile* file;
        int64_t position;
        std::vector<uint8_t> bytes;
    };
    struct Level {
        std::vector<std::pair<DictFile*, int64_t>> lengths;
        std::vector<Undo> undo;
    };
    // Keeps what a write is about to replace below the top savepoint's lengths.
    void Remember(DictFile& file, int64_t position, size_t count);
    // Syncs the changed files, then writes the log anew: a head naming the committed
    // lengths of the attached files and no frame. False when that failed; true without
    // a new head when readers keep committed blocks from their place and the log holds
    // them (with `wait`, after giving the readers a moment to let go).
    bool StartLog(bool wait = false);
    // Appends one commit's frame to the log, syncs it and counts it in the head; false
    // when that failed.
    bool AppendFrame(const std::vector<uint8_t>& frame);
    // Makes the frame at `start` stand for nothing; the next frame goes there.
    void SpoilFrameAt(int64_t start);
    // Writes the committed blocks in place unless readers hold the files (with `wait`,
    // for longer than a moment): true when none is left over.
    bool PlacePatches(bool wait = false);
    bool HasPatches() const;
    // Syncs the files and removes the log (nothing is pending).
    void FinishLog();
    std::vector<uint8_t> Head() const;

    std::string path_;
    bool durable_;
    bool active_ = false;
    int logFd_ = -1;
    bool logReady_ = false;    // the log holds a whole head naming files_
    bool headStale_ = false;   // files were attached or detached since the head
    bool keepLog_ = false;     // the log holds commits of a detached file not in place
    uint64_t salt_ = 0;        // of the head: frames of an earlier log never pass
    uint32_t frames_ = 0;      // frames after the head
    uint32_t placed_ = 0;      // of them, written in place
    int64_t waitAt_ = int64_t{4} << 20;  // a log this long waits for readers to let go
    int64_t logEnd_ = 0;
    std::vector<int64_t> headLengths_;
    std::vector<DictFile*> files_;
    std::vector<Level> savepoints_;
};

// A mark of the state of a dictionary's files (in journal order) and their commit log
// as they are now, for a cache of what was read from them: after any later change of
// them by any process (a commit, a transaction's appended bytes, a replay, a log made,
// emptied, moved aside or removed) the mark differs, so that a reader that finds the
// same mark would read the same last commit. A change leaves its mark in the files'
// change times, which come from a clock coarser than the changes: "" while a file
// changed too recently for a later change to be told apart (read the files instead).
std::string DictCommitStamp(const std::string& journalPath, const std::vector<std::string>& files);

// Tests of crash safety: called before every change that reaches a file (write, cut,
// sync, journal creation and removal). Process-wide; empty by default.
void SetDictFileWriteHook(std::function<void()> hook);
// Tests of crash safety: called with the descriptor after every sync of a file (also
// when syncing is turned off), so a test can tell what a stopped machine would keep.
void SetDictFileSyncHook(std::function<void(int fd)> hook);
// Tests whose crashes are killed processes (which keep what reached the kernel) can do
// without syncing the disk: process-wide, on by default.
void SetDictFileSyncEnabled(bool enabled);

}  // namespace tq
