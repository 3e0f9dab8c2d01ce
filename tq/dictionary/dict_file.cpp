#include "tq/dictionary/dict_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <random>
#include <cerrno>
#include <cstring>

#include "platform/le_bytes.h"

namespace tq {

namespace {

constexpr int kOpenFailed = -2000;
constexpr int kCloseFailed = -2001;
constexpr int kWriteFailed = -2004;

// Log file: a head naming the files' committed lengths, then one frame per commit with
// the new lengths and the bytes the commit wrote, each under its own checksum mixed
// with the head's salt, so a log cut short by a crash still tells which commits it
// holds whole, and frames of an earlier log left further on in the file never pass.
constexpr char kLogMagic[8] = {'T', 'Q', 'J', 'R', 'N', 'L', '3', 0};
constexpr uint32_t kFrameMark = 0x4D524646;  // "FFRM"
// Undo journals of earlier versions: a head with the lengths when a transaction began
// and records of the bytes its commit replaced; version 2 salts its records.
constexpr char kJournalMagic[8] = {'T', 'Q', 'J', 'R', 'N', 'L', '1', 0};
constexpr char kJournalMagic2[8] = {'T', 'Q', 'J', 'R', 'N', 'L', '2', 0};
constexpr uint32_t kRecordMark = 0x4A524543;  // "CERJ"
constexpr uint32_t kMaxFiles = 16;
// Appended bytes up to this much go into the frame; more are synced in the files
// before the frame is written (they lie past the committed lengths until then).
constexpr int64_t kLogAppendLimit = int64_t{1} << 20;
// A log grown past this is checkpointed after the commit.
constexpr int64_t kCheckpointBytes = int64_t{4} << 20;

std::function<void()>& WriteHook() {
    static std::function<void()> hook;
    return hook;
}

std::function<void(int)>& SyncHook() {
    static std::function<void(int)> hook;
    return hook;
}

void BeforeChange() {
    if (auto& hook = WriteHook()) hook();
}

bool& SyncEnabled() {
    static bool enabled = true;
    return enabled;
}

uint64_t Checksum(const uint8_t* data, size_t size) {
    uint64_t h = 1469598103934665603ULL;
    for (size_t i = 0; i < size; ++i) {
        h ^= data[i];
        h *= 1099511628211ULL;
    }
    return h;
}

bool WriteAll(int fd, const void* data, size_t count, int64_t position) {
    auto p = static_cast<const uint8_t*>(data);
    while (count > 0) {
        const ssize_t n = ::pwrite(fd, p, count, position);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        count -= static_cast<size_t>(n);
        position += n;
    }
    return true;
}

int64_t ReadAll(int fd, void* out, size_t count, int64_t position) {
    auto p = static_cast<uint8_t*>(out);
    size_t done = 0;
    while (done < count) {
        const ssize_t n = ::pread(fd, p + done, count - done, position + static_cast<int64_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    return static_cast<int64_t>(done);
}

bool SyncFile(int fd) {
    BeforeChange();
    if (SyncEnabled() && ::fdatasync(fd) != 0) return false;
    if (auto& hook = SyncHook()) hook(fd);
    return true;
}

void SyncFolderOf(const std::string& path) {
    if (!SyncEnabled()) return;
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

std::vector<uint8_t> LogHead(const std::vector<int64_t>& lengths, uint64_t salt) {
    platform::ByteWriter w;
    w.Bytes(kLogMagic, sizeof kLogMagic);
    w.U32(static_cast<uint32_t>(lengths.size()));
    for (int64_t length : lengths) w.U64(static_cast<uint64_t>(length));
    w.U64(salt);
    const uint64_t sum = Checksum(w.bytes().data(), w.size());
    w.U64(sum);
    return w.Take();
}

struct JournalRecord {
    uint32_t file = 0;
    int64_t offset = 0;
    std::vector<uint8_t> bytes;
};

// What a log or an old undo journal asks of the files.
struct ParsedJournal {
    bool redo = false;             // a log: records are new bytes, in order
    std::vector<int64_t> lengths;  // the lengths to cut the files to
    std::vector<JournalRecord> records;
};

bool ReadLengths(platform::ByteReader& r, std::vector<int64_t>& lengths) {
    const uint32_t count = r.U32();
    if (!r.ok() || count > kMaxFiles) return false;
    lengths.clear();
    for (uint32_t i = 0; i < count; ++i) {
        const auto length = static_cast<int64_t>(r.U64());
        if (length < 0) return false;
        lengths.push_back(length);
    }
    return r.ok();
}

// One record of either kind; false when it is not whole or reaches past the length its
// file has (every write of a commit, and every byte it replaced, lies within it).
bool ReadRecord(platform::ByteReader& r, const std::vector<int64_t>& lengths, JournalRecord& record) {
    record.file = r.U32();
    record.offset = static_cast<int64_t>(r.U64());
    const uint32_t size = r.U32();
    if (!r.ok() || record.file >= lengths.size() || record.offset < 0 || size > r.remaining() ||
        record.offset > lengths[record.file] - static_cast<int64_t>(size))
        return false;
    auto bytes = r.View(size);
    record.bytes.assign(bytes.begin(), bytes.end());
    return r.ok();
}

// The frames of a log after its head, as far as they are whole and in sequence: the
// first damaged one was never followed by writes in place.
void ParseFrames(const std::vector<uint8_t>& data, platform::ByteReader& r, uint64_t salt, ParsedJournal& out) {
    const size_t files = out.lengths.size();
    for (uint32_t sequence = 1; r.remaining() > 0; ++sequence) {
        const size_t start = r.position();
        std::vector<int64_t> lengths;
        if (r.U32() != kFrameMark || r.U32() != sequence || !ReadLengths(r, lengths) || lengths.size() != files)
            return;
        const uint32_t count = r.U32();
        if (!r.ok()) return;
        std::vector<JournalRecord> records;
        for (uint32_t i = 0; i < count; ++i) {
            JournalRecord record;
            if (!ReadRecord(r, lengths, record)) return;
            records.push_back(std::move(record));
        }
        const size_t end = r.position();
        const uint64_t sum = r.U64();
        if (!r.ok() || sum != (Checksum(data.data() + start, end - start) ^ salt)) return;
        out.lengths = std::move(lengths);
        for (auto& record : records) out.records.push_back(std::move(record));
    }
}

// False when even the head is not whole: the file then stood for no change.
bool ParseJournal(const std::vector<uint8_t>& data, ParsedJournal& out) {
    platform::ByteReader r(data);
    char magic[8];
    if (!r.Bytes(magic, 8)) return false;
    const bool log = std::memcmp(magic, kLogMagic, 8) == 0;
    const bool salted = log || std::memcmp(magic, kJournalMagic2, 8) == 0;
    if (!salted && std::memcmp(magic, kJournalMagic, 8) != 0) return false;
    if (!ReadLengths(r, out.lengths)) return false;
    const uint64_t salt = salted ? r.U64() : 0;
    const size_t headSize = r.position();
    const uint64_t sum = r.U64();
    if (!r.ok() || sum != Checksum(data.data(), headSize)) return false;
    out.redo = log;
    if (log) {
        ParseFrames(data, r, salt, out);
        return true;
    }
    while (r.remaining() > 0) {
        const size_t start = r.position();
        JournalRecord record;
        if (r.U32() != kRecordMark || !ReadRecord(r, out.lengths, record)) break;
        const size_t end = r.position();
        const uint64_t recordSum = r.U64();
        if (!r.ok() || recordSum != (Checksum(data.data() + start, end - start) ^ salt)) break;
        out.records.push_back(std::move(record));
    }
    return true;
}

uint64_t NextSalt() {
    static std::atomic<uint64_t> counter{0};
    static const uint64_t start = [] {
        std::random_device device;
        return (static_cast<uint64_t>(device()) << 32) ^ device();
    }();
    return start + 0x9E3779B97F4A7C15ULL * ++counter;
}

bool RemoveJournal(const std::string& path) {
    BeforeChange();
    return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

}  // namespace

void SetDictFileWriteHook(std::function<void()> hook) {
    WriteHook() = std::move(hook);
}

void SetDictFileSyncHook(std::function<void(int fd)> hook) {
    SyncHook() = std::move(hook);
}

void SetDictFileSyncEnabled(bool enabled) {
    SyncEnabled() = enabled;
}

// ---- DictFile ----

DictFile::~DictFile() {
    Close();
}

int DictFile::Open(const std::string& path, DictFileMode mode, bool lock) {
    Close();
    int flags = O_CLOEXEC;
    switch (mode) {
        case DictFileMode::kRead: flags |= O_RDONLY; break;
        case DictFileMode::kUpdate: flags |= O_RDWR; break;
        case DictFileMode::kCreate:
        case DictFileMode::kUpdateOrCreate: flags |= O_RDWR | O_CREAT; break;
    }
    const int fd = ::open(path.c_str(), flags, 0666);
    if (fd < 0) return kOpenFailed;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return kOpenFailed;
    }
    const bool writable = mode != DictFileMode::kRead;
    // Another writer keeps the file: it stays as that writer leaves it.
    if (writable && lock && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return kOpenFailed;
    }
    int64_t length = st.st_size;
    if (mode == DictFileMode::kCreate && length > 0) {
        BeforeChange();
        if (::ftruncate(fd, 0) != 0) {
            ::close(fd);
            return kOpenFailed;
        }
        length = 0;
    }
    fd_ = fd;
    path_ = path;
    writable_ = writable;
    dirty_ = mode == DictFileMode::kCreate;
    diskLength_ = length;
    baseLength_ = length;
    held_.clear();
    position_ = 0;
    return 0;
}

int DictFile::Close() {
    if (journal_) journal_->Detach(*this);
    if (fd_ < 0) return 0;
    held_.clear();
    const int rc = ::close(fd_);
    fd_ = -1;
    writable_ = false;
    return rc == 0 ? 0 : kCloseFailed;
}

int64_t DictFile::ReadAt(int64_t position, void* out, size_t count) {
    if (fd_ < 0 || position < 0) return -1;
    const int64_t n = ReadAll(fd_, out, count, position);
    if (n < 0 || held_.empty()) return n;
    // Held-back writes lie below the base length, which the file on disk reaches.
    const int64_t end = position + n;
    auto bytes = static_cast<uint8_t*>(out);
    for (auto it = held_.lower_bound(position / kBlock); it != held_.end() && it->first * kBlock < end; ++it) {
        const int64_t blockStart = it->first * kBlock;
        const int64_t from = std::max(position, blockStart);
        const int64_t to = std::min({end, blockStart + kBlock, baseLength_});
        if (from < to)
            std::memcpy(bytes + (from - position), it->second.data() + (from - blockStart), static_cast<size_t>(to - from));
    }
    return n;
}

int DictFile::WriteAt(int64_t position, const void* data, size_t count) {
    if (fd_ < 0 || !writable_ || position < 0) return kWriteFailed;
    if (count == 0) return 0;
    if (journal_ && !journal_->InTransaction()) journal_->Begin();
    if (journal_ && journal_->HasSavepoint()) journal_->Remember(*this, position, count);
    return WriteNow(position, data, count);
}

int DictFile::WriteNow(int64_t position, const void* data, size_t count) {
    const bool held = journal_ != nullptr;
    auto bytes = static_cast<const uint8_t*>(data);
    const int64_t end = position + static_cast<int64_t>(count);
    const int64_t limit = held ? baseLength_ : 0;
    // Bytes below the base length wait for the commit.
    for (int64_t at = position; at < std::min(end, limit);) {
        const int64_t block = at / kBlock;
        const int64_t blockStart = block * kBlock;
        auto it = held_.find(block);
        if (it == held_.end()) {
            Block original{};
            const int64_t valid = std::min(kBlock, baseLength_ - blockStart);
            if (ReadAll(fd_, original.data(), static_cast<size_t>(valid), blockStart) != valid) return kWriteFailed;
            it = held_.emplace(block, original).first;
        }
        const int64_t to = std::min({end, blockStart + kBlock, limit});
        std::memcpy(it->second.data() + (at - blockStart), bytes + (at - position), static_cast<size_t>(to - at));
        at = to;
    }
    if (end > limit) {
        const int64_t from = std::max(position, limit);
        BeforeChange();
        dirty_ = true;
        if (!WriteAll(fd_, bytes + (from - position), static_cast<size_t>(end - from), from)) {
            // A write cut short by a full disk may still have lengthened the file: what it
            // left is counted, so that undoing the change cuts it off again.
            struct stat st {};
            if (::fstat(fd_, &st) == 0) diskLength_ = std::max<int64_t>(diskLength_, st.st_size);
            return kWriteFailed;
        }
        diskLength_ = std::max(diskLength_, end);
    }
    return 0;
}

// ---- DictJournal ----

namespace {

class FrameWriter {
  public:
    FrameWriter(uint32_t sequence, const std::vector<int64_t>& lengths) {
        w_.U32(kFrameMark);
        w_.U32(sequence);
        w_.U32(static_cast<uint32_t>(lengths.size()));
        for (int64_t length : lengths) w_.U64(static_cast<uint64_t>(length));
        countAt_ = w_.size();
        w_.U32(0);
    }
    void Add(uint32_t file, int64_t offset, const uint8_t* bytes, size_t size) {
        w_.U32(file);
        w_.U64(static_cast<uint64_t>(offset));
        w_.U32(static_cast<uint32_t>(size));
        w_.Bytes(bytes, size);
        ++count_;
    }
    uint32_t count() const { return count_; }
    std::vector<uint8_t> Take(uint64_t salt) {
        std::vector<uint8_t> bytes = w_.Take();
        for (int i = 0; i < 4; ++i) bytes[countAt_ + i] = static_cast<uint8_t>(count_ >> (8 * i));
        const uint64_t sum = Checksum(bytes.data(), bytes.size()) ^ salt;
        for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<uint8_t>(sum >> (8 * i)));
        return bytes;
    }

  private:
    platform::ByteWriter w_;
    size_t countAt_ = 0;
    uint32_t count_ = 0;
};

}  // namespace

DictJournal::~DictJournal() {
    if (active_) Rollback();
    if (durable_) FinishLog();
    if (logFd_ >= 0) ::close(logFd_);
    for (DictFile* file : files_) file->journal_ = nullptr;
}

void DictJournal::FinishLog() {
    if (logFd_ < 0 && !logReady_) return;
    bool synced = true;
    for (DictFile* file : files_) {
        if (!file->writable_ || !file->dirty_) continue;
        if (SyncFile(file->fd_)) file->dirty_ = false;
        else synced = false;
    }
    // With a file not on disk, the log has to stay to bring it there at the next open.
    if (!synced) return;
    if (logFd_ >= 0) ::close(logFd_);
    logFd_ = -1;
    RemoveJournal(path_);
    logReady_ = false;
    frames_ = 0;
}

void DictJournal::Attach(DictFile& file) {
    if (std::find(files_.begin(), files_.end(), &file) != files_.end()) return;
    files_.push_back(&file);
    file.journal_ = this;
    file.baseLength_ = file.diskLength_;
    headStale_ = true;
}

void DictJournal::Detach(DictFile& file) {
    // The log stops naming the file: what it committed has to be on disk first.
    if (durable_ && logReady_ && file.writable_ && file.dirty_ && file.fd_ >= 0 && SyncFile(file.fd_))
        file.dirty_ = false;
    files_.erase(std::remove(files_.begin(), files_.end(), &file), files_.end());
    file.journal_ = nullptr;
    file.held_.clear();
    headStale_ = true;
    if (files_.empty()) {
        active_ = false;
        if (durable_) FinishLog();
    } else if (durable_ && logReady_ && !active_) {
        StartLog();
    }
}

bool DictJournal::StartLog() {
    // The head names the committed lengths, so the files must hold them on disk.
    for (DictFile* file : files_) {
        if (!file->writable_ || !file->dirty_) continue;
        if (!SyncFile(file->fd_)) return false;
        file->dirty_ = false;
    }
    bool created = false;
    if (logFd_ < 0) {
        BeforeChange();
        struct stat st {};
        created = ::stat(path_.c_str(), &st) != 0;
        logFd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (logFd_ < 0) return logReady_ = false;
    }
    std::vector<int64_t> lengths;
    for (DictFile* file : files_) lengths.push_back(file->baseLength_);
    salt_ = NextSalt();
    const auto head = LogHead(lengths, salt_);
    // A crash between the head and the cut leaves the new head before frames of the old
    // salt, which never pass; the files are already synced either way.
    BeforeChange();
    logReady_ = WriteAll(logFd_, head.data(), head.size(), 0) &&
                (BeforeChange(), ::ftruncate(logFd_, static_cast<off_t>(head.size())) == 0) && SyncFile(logFd_);
    if (!logReady_) return false;
    if (created) SyncFolderOf(path_);
    headStale_ = false;
    logEnd_ = static_cast<int64_t>(head.size());
    frames_ = 0;
    return true;
}

bool DictJournal::AppendFrame(const std::vector<uint8_t>& frame) {
    const int64_t start = logEnd_;
    BeforeChange();
    if (WriteAll(logFd_, frame.data(), frame.size(), start) && SyncFile(logFd_)) {
        logEnd_ += static_cast<int64_t>(frame.size());
        ++frames_;
        return true;
    }
    SpoilFrameAt(start);
    return false;
}

void DictJournal::SpoilFrameAt(int64_t start) {
    // Whether the frame reached the disk is not known: with its mark spoilt the log never
    // brings it back, and the next frame takes its place. If even that fails, the log is
    // written anew before the next commit.
    static constexpr uint8_t kSpoilt[4] = {};
    BeforeChange();
    if (!WriteAll(logFd_, kSpoilt, sizeof kSpoilt, start) || !SyncFile(logFd_)) logReady_ = false;
    logEnd_ = start;
}

void DictJournal::Begin() {
    if (active_) return;
    active_ = true;
    for (DictFile* file : files_) file->baseLength_ = file->diskLength_;
    // The head has to be on disk before anything is appended, so that a crash never
    // leaves appended bytes without the lengths to cut them back to. A head that cannot
    // be written fails the commit, which then rolls everything back.
    if (durable_ && (!logReady_ || headStale_)) StartLog();
}

int DictJournal::Checkpoint() {
    if (!durable_ || active_) return 0;
    return StartLog() ? 0 : kWriteFailed;
}

int DictJournal::Commit() {
    if (!active_) return 0;
    // A file attached or detached inside the transaction: the head has to name the files
    // as they are before a frame can.
    if (durable_ && logReady_ && headStale_) StartLog();
    if (durable_ && !logReady_) {
        Rollback();
        return kWriteFailed;
    }
    struct Change {
        DictFile* file;
        uint32_t index;
        int64_t offset;
        std::vector<uint8_t> original;
        const uint8_t* now;
    };
    std::vector<Change> changes;
    int64_t appended = 0;
    for (uint32_t i = 0; i < files_.size(); ++i) {
        DictFile* file = files_[i];
        appended += file->diskLength_ - file->baseLength_;
        for (const auto& [block, content] : file->held_) {
            const int64_t start = block * DictFile::kBlock;
            const int64_t length = std::min(DictFile::kBlock, file->baseLength_ - start);
            if (length <= 0) continue;
            std::vector<uint8_t> original(static_cast<size_t>(length));
            if (ReadAll(file->fd_, original.data(), original.size(), start) != length) {
                Rollback();
                return kWriteFailed;
            }
            if (std::memcmp(original.data(), content.data(), original.size()) == 0) continue;
            changes.push_back({file, i, start, std::move(original), content.data()});
        }
    }
    bool ok = true;
    int64_t frameStart = -1;
    if (durable_ && (!changes.empty() || appended > 0)) {
        std::vector<int64_t> lengths;
        for (DictFile* file : files_) lengths.push_back(file->diskLength_);
        FrameWriter frame(frames_ + 1, lengths);
        for (const Change& c : changes) frame.Add(c.index, c.offset, c.now, c.original.size());
        // Appended bytes lie past the committed lengths: a lot of them are synced where
        // they are, a little goes into the frame with the rest.
        const bool logAppends = appended <= kLogAppendLimit;
        std::vector<uint8_t> tail;
        for (uint32_t i = 0; ok && i < files_.size(); ++i) {
            DictFile* file = files_[i];
            if (file->diskLength_ <= file->baseLength_) continue;
            if (!logAppends) {
                ok = SyncFile(file->fd_);
                continue;
            }
            tail.resize(static_cast<size_t>(file->diskLength_ - file->baseLength_));
            ok = ReadAll(file->fd_, tail.data(), tail.size(), file->baseLength_) == static_cast<int64_t>(tail.size());
            if (ok) frame.Add(i, file->baseLength_, tail.data(), tail.size());
        }
        frameStart = logEnd_;
        ok = ok && AppendFrame(frame.Take(salt_));
        if (!ok) frameStart = -1;
    }
    // The commit stands from here on: the frame brings the files to it after a crash.
    size_t written = 0;
    for (; ok && written < changes.size(); ++written) {
        const Change& c = changes[written];
        BeforeChange();
        c.file->dirty_ = true;
        ok = WriteAll(c.file->fd_, c.now, c.original.size(), c.offset);
    }
    if (!ok) {
        // Put back what was written in place; a frame already synced is spoilt, so the
        // log does not bring this change back either.
        for (size_t i = 0; i < written && i < changes.size(); ++i)
            WriteAll(changes[i].file->fd_, changes[i].original.data(), changes[i].original.size(), changes[i].offset);
        if (frameStart >= 0) {
            SpoilFrameAt(frameStart);
            --frames_;
        }
        Rollback();
        return kWriteFailed;
    }
    for (DictFile* file : files_) {
        file->held_.clear();
        file->baseLength_ = file->diskLength_;
    }
    active_ = false;
    savepoints_.clear();
    if (durable_ && logEnd_ > kCheckpointBytes) StartLog();
    return 0;
}

void DictJournal::Savepoint() {
    if (!active_) Begin();
    Level level;
    for (DictFile* file : files_) level.lengths.emplace_back(file, file->diskLength_);
    savepoints_.push_back(std::move(level));
}

void DictJournal::Remember(DictFile& file, int64_t position, size_t count) {
    Level& top = savepoints_.back();
    int64_t limit = 0;
    for (const auto& [f, length] : top.lengths)
        if (f == &file) limit = length;
    const int64_t end = std::min(position + static_cast<int64_t>(count), limit);
    if (position >= end) return;
    Undo undo{&file, position, std::vector<uint8_t>(static_cast<size_t>(end - position))};
    const int64_t n = file.ReadAt(position, undo.bytes.data(), undo.bytes.size());
    if (n < 0) return;
    undo.bytes.resize(static_cast<size_t>(n));
    top.undo.push_back(std::move(undo));
}

void DictJournal::ReleaseSavepoint() {
    if (savepoints_.empty()) return;
    Level level = std::move(savepoints_.back());
    savepoints_.pop_back();
    if (savepoints_.empty()) return;
    // The outer savepoint has to be able to undo these writes as well.
    auto& outer = savepoints_.back().undo;
    for (auto& undo : level.undo) outer.push_back(std::move(undo));
}

void DictJournal::RollbackToSavepoint() {
    if (savepoints_.empty()) return;
    Level level = std::move(savepoints_.back());
    savepoints_.pop_back();
    for (auto it = level.undo.rbegin(); it != level.undo.rend(); ++it)
        it->file->WriteNow(it->position, it->bytes.data(), it->bytes.size());
    for (const auto& [file, length] : level.lengths) {
        if (file->diskLength_ > length && file->writable_) {
            BeforeChange();
            file->dirty_ = true;
            if (::ftruncate(file->fd_, length) == 0) file->diskLength_ = length;
        }
    }
}

void DictJournal::Rollback() {
    // The log names only committed lengths: a cut that does not reach the disk before a
    // crash is made again at the next open.
    for (DictFile* file : files_) {
        file->held_.clear();
        if (file->writable_ && file->diskLength_ > file->baseLength_) {
            BeforeChange();
            file->dirty_ = true;
            if (::ftruncate(file->fd_, file->baseLength_) == 0) file->diskLength_ = file->baseLength_;
        }
    }
    active_ = false;
    savepoints_.clear();
}

int DictJournal::Recover(const std::string& journalPath, const std::string& lockPath,
                         const std::vector<std::string>& files) {
    struct stat st {};
    if (::stat(journalPath.c_str(), &st) != 0) return 0;
    // A live writer is in the middle of a commit: leave its journal alone.
    const int lockFd = ::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (lockFd >= 0 && ::flock(lockFd, LOCK_EX | LOCK_NB) != 0) {
        ::close(lockFd);
        return 0;
    }
    std::vector<uint8_t> data;
    const int jfd = ::open(journalPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (jfd >= 0) {
        struct stat js {};
        if (::fstat(jfd, &js) == 0 && js.st_size > 0 && js.st_size < (int64_t{1} << 31)) {
            data.resize(static_cast<size_t>(js.st_size));
            if (ReadAll(jfd, data.data(), data.size(), 0) != js.st_size) data.clear();
        }
        ::close(jfd);
    }
    ParsedJournal journal;
    int rc = 0;
    // A log names the files attached when it was written, which come first in `files`.
    const bool parsed = ParseJournal(data, journal);
    const size_t named = journal.lengths.size();
    if (parsed && (named == files.size() || (journal.redo && named < files.size()))) {
        std::vector<int> fds;
        for (size_t i = 0; i < named; ++i) fds.push_back(::open(files[i].c_str(), O_RDWR | O_CLOEXEC));
        for (const auto& record : journal.records) {
            const int fd = fds[record.file];
            BeforeChange();
            if (fd < 0 || !WriteAll(fd, record.bytes.data(), record.bytes.size(), record.offset)) rc = kWriteFailed;
        }
        for (size_t i = 0; i < fds.size(); ++i) {
            if (fds[i] < 0) continue;
            struct stat fs {};
            if (::fstat(fds[i], &fs) == 0 && fs.st_size > journal.lengths[i]) {
                BeforeChange();
                if (::ftruncate(fds[i], journal.lengths[i]) != 0) rc = kWriteFailed;
            }
            if (!SyncFile(fds[i])) rc = kWriteFailed;
            ::close(fds[i]);
        }
    }
    // A journal whose head never reached the disk whole stood for no change at all.
    if (rc == 0) RemoveJournal(journalPath);
    if (lockFd >= 0) ::close(lockFd);
    return rc;
}

}  // namespace tq
