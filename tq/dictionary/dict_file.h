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
// A file open for writing is locked against other writers (an exclusive flock on the
// file, which the kernel drops when the process dies); read-only opens share freely.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace tq {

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

    // 0, or -2000 when the file cannot be opened or another process holds it for
    // writing (writable modes only, and only with `lock`).
    int Open(const std::string& path, DictFileMode mode, bool lock = true);
    // Drops held-back writes that were not committed; 0, or -2001.
    int Close();
    bool IsOpen() const { return fd_ >= 0; }
    bool IsWritable() const { return writable_; }
    const std::string& path() const { return path_; }

    // Length with every write of the transaction included.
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
    int WriteNow(int64_t position, const void* data, size_t count);
    using Block = std::array<uint8_t, kBlock>;

    int fd_ = -1;
    std::string path_;
    bool writable_ = false;
    bool dirty_ = false;  // changed on the file since its last sync
    DictJournal* journal_ = nullptr;
    int64_t diskLength_ = 0;
    // Length when the transaction began; bytes below it are held back.
    int64_t baseLength_ = 0;
    std::map<int64_t, Block> held_;  // by block number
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
    // log names them by).
    void Attach(DictFile& file);
    void Detach(DictFile& file);
    const std::string& path() const { return path_; }

    // Writes begin a transaction by themselves; this only marks the start explicitly.
    void Begin();
    bool InTransaction() const { return active_; }
    // 0, or -2004 when a write failed (the transaction is then rolled back).
    int Commit();
    // Forgets the held-back writes and cuts off what the transaction appended.
    void Rollback();
    // Syncs the files and empties the log (a durable journal's log then names only the
    // committed lengths). Commits do this by themselves when the log grows. 0, or -2004.
    int Checkpoint();

    // Savepoints inside a transaction: a later rollback to one undoes every write made
    // since, in memory and in the files, and keeps what came before.
    void Savepoint();
    void ReleaseSavepoint();
    void RollbackToSavepoint();
    bool HasSavepoint() const { return !savepoints_.empty(); }

    // Before a dictionary is opened: brings the files to the last commit of a log that a
    // writer left behind (earlier versions' undo journals are rolled back), unless a live
    // process holds `lockPath` for writing. `files` in journal order. 0, or -2004 when
    // the files could not be written.
    static int Recover(const std::string& journalPath, const std::string& lockPath,
                       const std::vector<std::string>& files);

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
    // lengths of the attached files and no frame. False when that failed.
    bool StartLog();
    // Appends one commit's frame to the log and syncs it; false when that failed.
    bool AppendFrame(const std::vector<uint8_t>& frame);
    // Makes the frame at `start` stand for nothing; the next frame goes there.
    void SpoilFrameAt(int64_t start);
    // Syncs the files and removes the log (nothing is pending).
    void FinishLog();

    std::string path_;
    bool durable_;
    bool active_ = false;
    int logFd_ = -1;
    bool logReady_ = false;    // the log holds a whole head naming files_
    bool headStale_ = false;   // files were attached or detached since the head
    uint64_t salt_ = 0;        // of the head: frames of an earlier log never pass
    uint32_t frames_ = 0;      // frames after the head
    int64_t logEnd_ = 0;
    std::vector<DictFile*> files_;
    std::vector<Level> savepoints_;
};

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
