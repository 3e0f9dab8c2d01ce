#include "tq/dictionary/dict_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <limits>
#include <memory>
#include <random>
#include <thread>

#include "platform/le_bytes.h"
#include "platform/regular_file.h"
#include "tq/core/error_codes.h"

namespace tq {

namespace {


// Log file: a head naming the files' committed lengths and the number of frames
// committed after it and how many of them were written in place, then one frame per
// commit with the new lengths and the bytes the commit wrote, each under its own
// checksum mixed with the head's salt, so a log cut short by a crash still tells which
// commits it holds whole, and frames of an earlier log left further on in the file never
// pass. Version 4 heads do not count the frames in place, version 3 heads no frames.
constexpr char kLogMagic[8] = {'T', 'Q', 'J', 'R', 'N', 'L', '5', 0};
constexpr char kLogMagic4[8] = {'T', 'Q', 'J', 'R', 'N', 'L', '4', 0};
constexpr char kLogMagic3[8] = {'T', 'Q', 'J', 'R', 'N', 'L', '3', 0};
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
// Logs are read whole; none of a writer's comes near this.
constexpr int64_t kMaxLogBytes = int64_t{1} << 31;
// While readers keep a writer from its checkpoints for good, its log grows; past this
// the writer refuses commits rather than grow it on towards a size no reader takes.
constexpr int64_t kLogLimit = kMaxLogBytes / 8;

// The byte of the first file that stands for the committed content of the set: readers
// share it, in-place writes take it alone. Far past any data, and apart from the flock
// that keeps writers out.
constexpr off_t kPlaceLockByte = off_t{1} << 62;
// Readers wait this long for a writer's in-place writes, in steps.
constexpr int kPlaceWaitSteps = 5000;
// The byte after it marks a writer waiting for the place: readers opening meanwhile
// wait for it, so that those that hold the files, once done, let the writer in.
constexpr off_t kPendingLockByte = kPlaceLockByte + 1;
// A writer waits this long for the readers that hold the files to let go, at a
// checkpoint and when it closes (a reader's listing takes far less). A reader that
// holds them longer keeps the commits since in the log, and in the writer's memory.
constexpr auto kReaderWait = std::chrono::seconds(2);
// A reader that finds a live writer's log in a state it cannot use tries again for up
// to about two seconds: a writer descheduled in the middle of a write on a busy machine
// finishes it in that time, and only a log still unusable then is reported.
constexpr int kShareRetries = 2000;
constexpr auto kStep = std::chrono::milliseconds(1);
// A writer's open waits out another process that holds the flock for a moment.
constexpr int kWriterLockSteps = 10;
constexpr auto kWriterLockStep = std::chrono::milliseconds(5);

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

int64_t SizeOf(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 ? static_cast<int64_t>(st.st_size) : -1;
}

// A lock byte. A file system without open-file-description locks takes any lock.
bool LockByte(int fd, short type, off_t byte) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = byte;
    lock.l_len = 1;
    if (::fcntl(fd, F_OFD_SETLK, &lock) == 0) return true;
    return errno != EAGAIN && errno != EACCES;
}

bool PlaceLock(int fd, short type) {
    return LockByte(fd, type, kPlaceLockByte);
}

void PlaceUnlock(int fd) {
    PlaceLock(fd, F_UNLCK);
}

// Readers: the shared lock, once a writer's in-place writes are done and no writer
// waits for them.
bool WaitPlaceShared(int fd) {
    for (int step = 0; step < kPlaceWaitSteps; ++step) {
        if (LockByte(fd, F_RDLCK, kPendingLockByte)) {
            const bool shared = PlaceLock(fd, F_RDLCK);
            LockByte(fd, F_UNLCK, kPendingLockByte);
            if (shared) return true;
        }
        std::this_thread::sleep_for(kStep);
    }
    return false;
}

// Writers: the place alone. With `wait`, new readers are held off while those that hold
// the files get kReaderWait to let go. ReleasePlace gives both back.
bool TakePlace(int fd, bool wait) {
    if (PlaceLock(fd, F_WRLCK)) return true;
    if (!wait) return false;
    const auto until = std::chrono::steady_clock::now() + kReaderWait;
    bool pending = false;
    for (;;) {
        if (!pending) pending = LockByte(fd, F_WRLCK, kPendingLockByte);
        if (pending && PlaceLock(fd, F_WRLCK)) return true;
        if (std::chrono::steady_clock::now() >= until) break;
        std::this_thread::sleep_for(kStep);
    }
    if (pending) LockByte(fd, F_UNLCK, kPendingLockByte);
    return false;
}

void ReleasePlace(int fd) {
    PlaceUnlock(fd);
    LockByte(fd, F_UNLCK, kPendingLockByte);
}

bool LockWriter(int fd) {
    for (int step = 0;; ++step) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
        if (errno != EWOULDBLOCK || step == kWriterLockSteps) return false;
        std::this_thread::sleep_for(kWriterLockStep);
    }
}

std::vector<uint8_t> LogHead(const std::vector<int64_t>& lengths, uint64_t salt, uint32_t frames, uint32_t placed) {
    platform::ByteWriter w;
    w.Bytes(kLogMagic, sizeof kLogMagic);
    w.U32(static_cast<uint32_t>(lengths.size()));
    for (int64_t length : lengths) w.U64(static_cast<uint64_t>(length));
    w.U64(salt);
    w.U32(frames);
    w.U32(placed);
    const uint64_t sum = Checksum(w.bytes().data(), w.size());
    w.U64(sum);
    return w.Take();
}

struct JournalRecord {
    uint32_t file = 0;
    int64_t offset = 0;
    std::vector<uint8_t> bytes;
};

// What a log (or an old undo journal) asks of the files, and whether it can be used.
struct ParsedLog {
    enum Kind { kEmpty, kUsable, kDamaged } kind = kEmpty;
    int version = 0;
    bool redo = false;               // a log: records are new bytes, in order
    std::vector<int64_t> head;       // the head's lengths
    std::vector<int64_t> lengths;    // the lengths to cut the files to
    std::vector<JournalRecord> records;
    uint64_t salt = 0;
    uint32_t frames = 0;             // whole frames
    uint32_t placed = 0;             // frames the head says were written in place
    int64_t end = 0;                 // where the next frame goes
    // A damaged log whose whole, checked frames before the damage can still be replayed:
    // lengths, records and frames are theirs, and no later commit reached the files.
    bool replayable = false;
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

// One record of an undo journal; false when it is not whole or reaches past the length
// its file had (every byte a commit replaced lies within it).
bool ReadUndoRecord(platform::ByteReader& r, const std::vector<int64_t>& lengths, JournalRecord& record) {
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

// Whether a whole, checked frame keeps to its files' bounds: the files only grow; every
// record is either a block below the length its file had before the frame, or the
// bytes appended to it, from that length to the new one; a file grown without its
// appended bytes in the frame had them synced before, so it is at least that long on
// disk. (`disk` may name fewer files than the frame; the others' lengths are unknown.)
bool FrameKeepsBounds(const std::vector<int64_t>& before, const std::vector<int64_t>& after,
                      const std::vector<JournalRecord>& records, const std::vector<int64_t>& disk) {
    std::vector<bool> appended(after.size(), false);
    for (size_t f = 0; f < after.size(); ++f)
        if (after[f] < before[f]) return false;
    for (const JournalRecord& record : records) {
        if (record.file >= after.size() || record.offset < 0) return false;
        const int64_t size = static_cast<int64_t>(record.bytes.size());
        const int64_t start = before[record.file];
        if (record.offset <= start - size) continue;  // a block in place
        if (record.offset != start || start + size != after[record.file] || appended[record.file]) return false;
        appended[record.file] = true;
    }
    for (size_t f = 0; f < after.size(); ++f) {
        if (after[f] > before[f] && !appended[f] && f < disk.size() && disk[f] < after[f]) return false;
    }
    return true;
}

// The frames of a log after its head, as far as they are whole and in sequence: the
// first that is not was never followed by writes in place. False when a whole frame
// breaks its files' bounds.
bool ParseFrames(const std::vector<uint8_t>& data, platform::ByteReader& r, const std::vector<int64_t>& disk,
                 ParsedLog& out) {
    const size_t files = out.lengths.size();
    for (uint32_t sequence = 1; r.remaining() > 0; ++sequence) {
        const size_t start = r.position();
        std::vector<int64_t> lengths;
        if (r.U32() != kFrameMark || r.U32() != sequence || !ReadLengths(r, lengths) || lengths.size() != files)
            return true;
        const uint32_t count = r.U32();
        if (!r.ok()) return true;
        std::vector<JournalRecord> records;
        for (uint32_t i = 0; i < count; ++i) {
            JournalRecord record;
            record.file = r.U32();
            const uint64_t offset = r.U64();
            const uint32_t size = r.U32();
            if (!r.ok() || size > r.remaining()) return true;
            record.offset = offset > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) / 2
                                ? -1
                                : static_cast<int64_t>(offset);
            auto bytes = r.View(size);
            record.bytes.assign(bytes.begin(), bytes.end());
            records.push_back(std::move(record));
        }
        const size_t end = r.position();
        const uint64_t sum = r.U64();
        if (!r.ok() || sum != (Checksum(data.data() + start, end - start) ^ out.salt)) return true;
        if (!FrameKeepsBounds(out.lengths, lengths, records, disk)) return false;
        out.lengths = std::move(lengths);
        for (auto& record : records) out.records.push_back(std::move(record));
        out.frames = sequence;
        out.end = static_cast<int64_t>(r.position());
    }
    return true;
}

// Reads what a log asks of files whose lengths on disk are `disk` (journal order).
ParsedLog ParseLog(const std::vector<uint8_t>& data, const std::vector<int64_t>& disk) {
    ParsedLog out;
    if (data.empty()) return out;
    out.kind = ParsedLog::kDamaged;
    platform::ByteReader r(data);
    char magic[8];
    if (!r.Bytes(magic, 8)) return out;
    if (std::memcmp(magic, kLogMagic, 8) == 0) out.version = 5;
    else if (std::memcmp(magic, kLogMagic4, 8) == 0) out.version = 4;
    else if (std::memcmp(magic, kLogMagic3, 8) == 0) out.version = 3;
    else if (std::memcmp(magic, kJournalMagic2, 8) == 0) out.version = 2;
    else if (std::memcmp(magic, kJournalMagic, 8) == 0) out.version = 1;
    else return out;
    out.redo = out.version >= 3;
    if (!ReadLengths(r, out.head)) return out;
    out.salt = out.version >= 2 ? r.U64() : 0;
    const uint32_t counted = out.version >= 4 ? r.U32() : 0;
    // Without the count, every frame may be in place.
    out.placed = out.version >= 5 ? r.U32() : counted;
    const size_t headSize = r.position();
    const uint64_t sum = r.U64();
    if (!r.ok() || sum != Checksum(data.data(), headSize)) return out;
    // The files were synced as the head names them before it was written.
    for (size_t f = 0; f < out.head.size() && f < disk.size(); ++f)
        if (disk[f] < out.head[f]) return out;
    out.lengths = out.head;
    out.end = static_cast<int64_t>(r.position());
    if (out.redo) {
        if (!ParseFrames(data, r, disk, out) || out.frames < counted) {
            // The frames before the damage bring the files to their last commit as long as
            // none after them was written in place; replaying them over a later commit
            // would mix the two.
            out.replayable = out.version >= 5 && out.frames > out.placed;
            return out;
        }
    } else {
        while (r.remaining() > 0) {
            const size_t start = r.position();
            JournalRecord record;
            if (r.U32() != kRecordMark || !ReadUndoRecord(r, out.head, record)) break;
            const size_t end = r.position();
            const uint64_t recordSum = r.U64();
            if (!r.ok() || recordSum != (Checksum(data.data() + start, end - start) ^ out.salt)) break;
            out.records.push_back(std::move(record));
        }
    }
    out.kind = ParsedLog::kUsable;
    return out;
}

// The log at `path` as it is: none, usable or damaged (also when it is no regular file
// or cannot be read).
ParsedLog ReadLog(const std::string& path, const std::vector<int64_t>& disk) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return {};
    ParsedLog damaged;
    damaged.kind = ParsedLog::kDamaged;
    const int fd = platform::OpenRegularFile(path, O_RDONLY);
    if (fd < 0) return ::stat(path.c_str(), &st) != 0 ? ParsedLog{} : damaged;
    std::vector<uint8_t> data;
    const int64_t size = SizeOf(fd);
    bool ok = size >= 0 && size < kMaxLogBytes;
    if (ok) {
        data.resize(static_cast<size_t>(size));
        ok = ReadAll(fd, data.data(), data.size(), 0) == size;
    }
    ::close(fd);
    return ok ? ParseLog(data, disk) : damaged;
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

// Moves a log that cannot be used aside under a dated name, where it stays for whoever
// wants to look into it.
void SetAside(const std::string& path) {
    char stamp[32];
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::string aside = path + ".damaged-" + stamp;
    for (int n = 2; ::access(aside.c_str(), F_OK) == 0; ++n) aside = path + ".damaged-" + stamp + "-" + std::to_string(n);
    BeforeChange();
    if (::rename(path.c_str(), aside.c_str()) == 0) SyncFolderOf(path);
}

// Recovery of files whose writer's lock the caller holds or has found free.
int RecoverFiles(const std::string& journalPath, const std::vector<std::string>& files) {
    std::vector<std::unique_ptr<DictFile>> opened;
    DictJournal journal(journalPath, true);
    for (const std::string& path : files) {
        opened.push_back(std::make_unique<DictFile>());
        if (opened.back()->Open(path, DictFileMode::kUpdate, false) != 0) return kErrWrite;
        journal.Attach(*opened.back());
    }
    return journal.Recover();
}

// Whether no reader holds the files of which `path` is the first.
bool NoReaderHolds(const std::string& path) {
    const int fd = platform::OpenRegularFile(path, O_RDWR);
    if (fd < 0) return false;
    const bool none = PlaceLock(fd, F_WRLCK);
    ::close(fd);
    return none;
}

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
    int flags = 0;
    switch (mode) {
        case DictFileMode::kRead: flags = O_RDONLY; break;
        case DictFileMode::kUpdate: flags = O_RDWR; break;
        case DictFileMode::kCreate:
        case DictFileMode::kUpdateOrCreate: flags = O_RDWR | O_CREAT; break;
    }
    // A FIFO or a device in a dictionary's place would block the open or the reads.
    const int fd = platform::OpenRegularFile(path, flags, false, 0600);
    if (fd < 0) return kErrOpen;
    const bool writable = mode != DictFileMode::kRead;
    // Another writer keeps the file: it stays as that writer leaves it.
    if (writable && lock && !LockWriter(fd)) {
        ::close(fd);
        return kErrOpen;
    }
    int64_t length = SizeOf(fd);
    if (length < 0) {
        ::close(fd);
        return kErrOpen;
    }
    if (mode == DictFileMode::kCreate && length > 0) {
        BeforeChange();
        if (::ftruncate(fd, 0) != 0) {
            ::close(fd);
            return kErrOpen;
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
    patches_.clear();
    position_ = 0;
    return 0;
}

int DictFile::Close() {
    if (journal_) journal_->Detach(*this);
    if (fd_ < 0) return 0;
    held_.clear();
    patches_.clear();
    const int rc = ::close(fd_);
    fd_ = -1;
    writable_ = false;
    return rc == 0 ? 0 : kErrClose;
}

bool DictFile::ReadCommitted(int64_t position, uint8_t* out, size_t count) {
    const int64_t got = ReadAll(fd_, out, count, position);
    if (got < 0) return false;
    std::memset(out + got, 0, count - static_cast<size_t>(got));
    if (patches_.empty()) return true;
    const int64_t end = position + static_cast<int64_t>(count);
    for (auto it = patches_.lower_bound(position / kBlock); it != patches_.end() && it->first * kBlock < end; ++it) {
        const int64_t blockStart = it->first * kBlock;
        const int64_t from = std::max(position, blockStart);
        const int64_t to = std::min(end, blockStart + it->second.end);
        if (from < to)
            std::memcpy(out + (from - position), it->second.bytes.data() + (from - blockStart),
                        static_cast<size_t>(to - from));
    }
    return true;
}

bool DictFile::LayPatch(int64_t position, const uint8_t* bytes, size_t count) {
    const int64_t end = position + static_cast<int64_t>(count);
    for (int64_t at = position; at < end;) {
        const int64_t block = at / kBlock;
        const int64_t blockStart = block * kBlock;
        const int64_t to = std::min(end, blockStart + kBlock);
        auto it = patches_.find(block);
        if (it == patches_.end()) it = patches_.emplace(block, Patch{}).first;
        Patch& patch = it->second;
        // What lies between the patch and the new bytes is as the disk has it.
        const int64_t gapFrom = blockStart + patch.end, gapTo = at;
        if (gapFrom < gapTo) {
            const int64_t got = ReadAll(fd_, patch.bytes.data() + patch.end, static_cast<size_t>(gapTo - gapFrom), gapFrom);
            if (got < 0) return false;
            std::memset(patch.bytes.data() + patch.end + got, 0, static_cast<size_t>(gapTo - gapFrom - got));
        }
        std::memcpy(patch.bytes.data() + (at - blockStart), bytes + (at - position), static_cast<size_t>(to - at));
        patch.end = std::max<int32_t>(patch.end, static_cast<int32_t>(to - blockStart));
        at = to;
    }
    return true;
}

int64_t DictFile::ReadAt(int64_t position, void* out, size_t count) {
    if (fd_ < 0 || position < 0) return -1;
    if (position >= diskLength_) return 0;
    const size_t n = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(count), diskLength_ - position));
    auto bytes = static_cast<uint8_t*>(out);
    if (!ReadCommitted(position, bytes, n)) return -1;
    if (held_.empty()) return static_cast<int64_t>(n);
    // Held-back writes lie below the base length.
    const int64_t end = position + static_cast<int64_t>(n);
    for (auto it = held_.lower_bound(position / kBlock); it != held_.end() && it->first * kBlock < end; ++it) {
        const int64_t blockStart = it->first * kBlock;
        const int64_t from = std::max(position, blockStart);
        const int64_t to = std::min({end, blockStart + kBlock, baseLength_});
        if (from < to)
            std::memcpy(bytes + (from - position), it->second.data() + (from - blockStart), static_cast<size_t>(to - from));
    }
    return static_cast<int64_t>(n);
}

int DictFile::WriteAt(int64_t position, const void* data, size_t count) {
    if (fd_ < 0 || !writable_ || position < 0) return kErrWrite;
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
            if (!ReadCommitted(blockStart, original.data(), static_cast<size_t>(valid))) return kErrWrite;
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
            diskLength_ = std::max(diskLength_, SizeOf(fd_));
            return kErrWrite;
        }
        diskLength_ = std::max(diskLength_, end);
    }
    return 0;
}

// ---- DictJournal ----

DictJournal::~DictJournal() {
    if (active_) Rollback();
    if (durable_) FinishLog();
    else PlacePatches();
    if (logFd_ >= 0) ::close(logFd_);
    for (DictFile* file : files_) file->journal_ = nullptr;
}

std::vector<uint8_t> DictJournal::Head() const {
    return LogHead(headLengths_, salt_, frames_, placed_);
}

bool DictJournal::HasPatches() const {
    return std::any_of(files_.begin(), files_.end(), [](const DictFile* f) { return !f->patches_.empty(); });
}

bool DictJournal::PlacePatches(bool wait) {
    if (!HasPatches()) return true;
    // Without a log nothing would keep them: they go in place whoever reads.
    const bool locked = durable_ && TakePlace(files_.front()->fd_, wait);
    if (durable_ && !locked) return false;
    if (logReady_ && placed_ != frames_) {
        // The head tells a replay of a damaged log which commits may be in place already.
        placed_ = frames_;
        const auto head = Head();
        BeforeChange();
        WriteAll(logFd_, head.data(), head.size(), 0);
    }
    for (DictFile* file : files_) {
        for (auto it = file->patches_.begin(); it != file->patches_.end();) {
            BeforeChange();
            file->dirty_ = true;
            if (!WriteAll(file->fd_, it->second.bytes.data(), static_cast<size_t>(it->second.end),
                          it->first * DictFile::kBlock))
                break;
            it = file->patches_.erase(it);
        }
    }
    if (locked) ReleasePlace(files_.front()->fd_);
    return !HasPatches();
}

void DictJournal::FinishLog() {
    if (logFd_ < 0 && !logReady_) return;
    bool kept = keepLog_ || !PlacePatches(true);
    for (DictFile* file : files_) {
        if (kept || !file->writable_ || !file->dirty_) continue;
        if (SyncFile(file->fd_)) file->dirty_ = false;
        else kept = true;
    }
    // With commits not on disk, the log stays to bring them there at the next open.
    if (logFd_ >= 0) ::close(logFd_);
    logFd_ = -1;
    logReady_ = false;
    if (kept) return;
    RemoveJournal(path_);
    frames_ = placed_ = 0;
}

void DictJournal::Attach(DictFile& file) {
    if (std::find(files_.begin(), files_.end(), &file) != files_.end()) return;
    files_.push_back(&file);
    file.journal_ = this;
    file.baseLength_ = file.diskLength_;
    headStale_ = true;
}

void DictJournal::Detach(DictFile& file) {
    // The log stops naming the file: what it committed has to be on disk first, or the
    // log has to stay as it is.
    if (durable_ && !file.patches_.empty() && !PlacePatches(true)) keepLog_ = true;
    if (durable_ && logReady_ && file.writable_ && file.dirty_ && file.fd_ >= 0 && file.patches_.empty() &&
        SyncFile(file.fd_))
        file.dirty_ = false;
    files_.erase(std::remove(files_.begin(), files_.end(), &file), files_.end());
    file.journal_ = nullptr;
    file.held_.clear();
    file.patches_.clear();
    headStale_ = true;
    if (files_.empty()) {
        active_ = false;
        if (durable_) FinishLog();
    } else if (durable_ && logReady_ && !active_) {
        StartLog();
    }
}

bool DictJournal::StartLog(bool wait) {
    if (keepLog_) return logReady_ = false;
    // Committed blocks that readers keep from their place stay in the log that holds them;
    // the writer waits for those readers once each time the log grows by a checkpoint's size.
    if (!PlacePatches(wait)) {
        if (wait) waitAt_ = logEnd_ + kCheckpointBytes;
        return logReady_ && !headStale_;
    }
    waitAt_ = kCheckpointBytes;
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
        logFd_ = platform::OpenRegularFile(path_, O_RDWR | O_CREAT, false, 0600);
        if (logFd_ < 0) return logReady_ = false;
    }
    headLengths_.clear();
    for (DictFile* file : files_) headLengths_.push_back(file->baseLength_);
    salt_ = NextSalt();
    frames_ = 0;
    placed_ = 0;
    const auto head = Head();
    // Cut first: a crash before the head is whole leaves an empty log, which stands for
    // no change (the files are synced as the head names them).
    BeforeChange();
    logReady_ = ::ftruncate(logFd_, 0) == 0 && (BeforeChange(), WriteAll(logFd_, head.data(), head.size(), 0)) &&
                SyncFile(logFd_);
    if (!logReady_) return false;
    if (created) SyncFolderOf(path_);
    headStale_ = false;
    logEnd_ = static_cast<int64_t>(head.size());
    return true;
}

bool DictJournal::AppendFrame(const std::vector<uint8_t>& frame) {
    const int64_t start = logEnd_;
    BeforeChange();
    if (WriteAll(logFd_, frame.data(), frame.size(), start) && SyncFile(logFd_)) {
        logEnd_ += static_cast<int64_t>(frame.size());
        ++frames_;
        // The head counts the frame once it is on disk (the count itself reaches the disk
        // with the next sync): a log holding fewer whole frames than its head counts was
        // cut or damaged after the fact.
        const auto head = Head();
        BeforeChange();
        WriteAll(logFd_, head.data(), head.size(), 0);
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
    return StartLog() ? 0 : kErrWrite;
}

int DictJournal::Commit() {
    if (!active_) return 0;
    // A file attached or detached inside the transaction: the head has to name the files
    // as they are before a frame can.
    if (durable_ && logReady_ && headStale_) StartLog();
    if (durable_ && logEnd_ >= kLogLimit && !(StartLog(true) && logEnd_ < kLogLimit)) {
        Rollback();
        return kErrWrite;
    }
    if (durable_ && (!logReady_ || headStale_)) {
        Rollback();
        return kErrWrite;
    }
    struct Change {
        DictFile* file;
        uint32_t index;
        int64_t offset;
        size_t length;
        const uint8_t* now;
    };
    std::vector<Change> changes;
    int64_t appended = 0;
    std::vector<uint8_t> original(DictFile::kBlock);
    for (uint32_t i = 0; i < files_.size(); ++i) {
        DictFile* file = files_[i];
        appended += file->diskLength_ - file->baseLength_;
        for (const auto& [block, content] : file->held_) {
            const int64_t start = block * DictFile::kBlock;
            const int64_t length = std::min(DictFile::kBlock, file->baseLength_ - start);
            if (length <= 0) continue;
            if (!file->ReadCommitted(start, original.data(), static_cast<size_t>(length))) {
                Rollback();
                return kErrWrite;
            }
            if (std::memcmp(original.data(), content.data(), static_cast<size_t>(length)) == 0) continue;
            changes.push_back({file, i, start, static_cast<size_t>(length), content.data()});
        }
    }
    bool ok = true;
    if (durable_ && (!changes.empty() || appended > 0)) {
        std::vector<int64_t> lengths;
        for (DictFile* file : files_) lengths.push_back(file->diskLength_);
        FrameWriter frame(frames_ + 1, lengths);
        for (const Change& c : changes) frame.Add(c.index, c.offset, c.now, c.length);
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
        ok = ok && AppendFrame(frame.Take(salt_));
    }
    if (!ok) {
        Rollback();
        return kErrWrite;
    }
    // The commit stands from here on (the frame brings the files to it after a crash):
    // its blocks go in place now, or once the readers that hold the files let go.
    for (const Change& c : changes) c.file->LayPatch(c.offset, c.now, c.length);
    for (DictFile* file : files_) {
        file->held_.clear();
        file->baseLength_ = file->diskLength_;
    }
    active_ = false;
    savepoints_.clear();
    const bool placed = PlacePatches();
    if (!durable_ && !placed) return kErrWrite;
    if (durable_ && logEnd_ > kCheckpointBytes) StartLog(logEnd_ >= waitAt_);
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
    // crash is made again at the next open. Readers never look past them either.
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

int DictJournal::Recover() {
    if (files_.empty()) return 0;
    std::vector<int64_t> disk;
    for (const DictFile* file : files_) disk.push_back(file->diskLength_);
    ParsedLog log = ReadLog(path_, disk);
    const size_t named = log.head.size();
    if (log.kind == ParsedLog::kUsable && (named > files_.size() || (!log.redo && named != files_.size())))
        log.kind = ParsedLog::kDamaged;
    if (log.kind == ParsedLog::kEmpty) {
        // Nothing, or a log whose head never reached the disk: it stood for no change.
        struct stat st {};
        if (::stat(path_.c_str(), &st) == 0) RemoveJournal(path_);
        return 0;
    }
    if (log.kind == ParsedLog::kDamaged) {
        // The commits before the damage that are not in place yet are brought there; beyond
        // that, replaying part of it could undo later commits already in place, and cutting
        // to its lengths could take bytes they use: the files stay as they are.
        const bool writable = std::all_of(files_.begin(), files_.end(), [](const DictFile* f) { return f->writable_; });
        if (log.replayable && named == files_.size() && writable && TakePlace(files_.front()->fd_, true)) {
            for (size_t i = 0; i < named; ++i) {
                DictFile& file = *files_[i];
                BeforeChange();
                file.dirty_ = true;
                if (file.diskLength_ > log.lengths[i]) ::ftruncate(file.fd_, log.lengths[i]);
            }
            for (const JournalRecord& record : log.records) {
                BeforeChange();
                WriteAll(files_[record.file]->fd_, record.bytes.data(), record.bytes.size(), record.offset);
            }
            ReleasePlace(files_.front()->fd_);
            // The log goes aside next: the files have to hold what it brought first.
            bool synced = true;
            for (DictFile* file : files_) {
                file->diskLength_ = file->baseLength_ = std::max<int64_t>(SizeOf(file->fd_), 0);
                if (SyncFile(file->fd_)) file->dirty_ = false;
                else synced = false;
            }
            if (!synced) return kErrWrite;
        }
        SetAside(path_);
        return kDictErrNotRestored;
    }
    for (size_t i = 0; i < named; ++i)
        if (!files_[i]->writable_) return kErrWrite;
    int rc = 0;
    // What a transaction that never committed appended lies past every reader's view.
    for (size_t i = 0; i < named; ++i) {
        DictFile& file = *files_[i];
        if (file.diskLength_ <= log.lengths[i]) continue;
        BeforeChange();
        file.dirty_ = true;
        if (::ftruncate(file.fd_, log.lengths[i]) != 0) rc = kErrWrite;
        file.diskLength_ = file.baseLength_ = std::max<int64_t>(SizeOf(file.fd_), log.lengths[i]);
    }
    const bool place = log.records.empty() || PlaceLock(files_.front()->fd_, F_WRLCK);
    if (!place) {
        // Readers hold the files as they are: the log's commits stay in memory and in the
        // log, which goes on as this journal's own.
        // (Only a log of the current layout: the heads written from here on must fit its own.)
        if (!durable_ || log.version != 5 || named != files_.size()) return kErrOpen;
        for (const JournalRecord& record : log.records)
            if (!files_[record.file]->LayPatch(record.offset, record.bytes.data(), record.bytes.size()))
                rc = kErrRead;
        for (size_t i = 0; i < named; ++i) files_[i]->diskLength_ = files_[i]->baseLength_ = log.lengths[i];
        logFd_ = platform::OpenRegularFile(path_, O_RDWR);
        if (rc != 0 || logFd_ < 0) {
            for (DictFile* file : files_) file->patches_.clear();
            return rc != 0 ? rc : kErrOpen;
        }
        salt_ = log.salt;
        frames_ = log.frames;
        placed_ = log.placed;
        logEnd_ = log.end;
        headLengths_ = log.head;
        logReady_ = true;
        headStale_ = false;
        return 0;
    }
    for (const JournalRecord& record : log.records) {
        DictFile& file = *files_[record.file];
        BeforeChange();
        file.dirty_ = true;
        if (!WriteAll(file.fd_, record.bytes.data(), record.bytes.size(), record.offset)) rc = kErrWrite;
    }
    if (!log.records.empty()) PlaceUnlock(files_.front()->fd_);
    for (size_t i = 0; i < named; ++i) {
        DictFile& file = *files_[i];
        file.diskLength_ = file.baseLength_ = std::max<int64_t>(SizeOf(file.fd_), 0);
        if (file.dirty_) {
            if (!SyncFile(file.fd_)) rc = kErrWrite;
            else file.dirty_ = false;
        }
    }
    if (rc == 0) RemoveJournal(path_);
    return rc;
}

int DictJournal::Empty() {
    if (files_.empty()) return 0;
    if (HasPatches() || !PlaceLock(files_.front()->fd_, F_WRLCK)) return kErrOpen;
    int rc = 0;
    for (DictFile* file : files_) {
        if (!file->writable_) continue;
        file->held_.clear();
        if (file->diskLength_ == 0) continue;
        BeforeChange();
        file->dirty_ = true;
        if (::ftruncate(file->fd_, 0) != 0) {
            rc = kErrWrite;
            continue;
        }
        file->diskLength_ = file->baseLength_ = 0;
    }
    PlaceUnlock(files_.front()->fd_);
    headStale_ = true;
    return rc;
}

int DictJournal::Recover(const std::string& journalPath, const std::string& lockPath,
                         const std::vector<std::string>& files) {
    struct stat st {};
    if (::stat(journalPath.c_str(), &st) != 0) return 0;
    // A live writer is in the middle of a commit: leave its journal alone.
    const int lockFd = platform::OpenRegularFile(lockPath, O_RDONLY);
    if (lockFd >= 0 && ::flock(lockFd, LOCK_EX | LOCK_NB) != 0) {
        ::close(lockFd);
        return 0;
    }
    const int rc = RecoverFiles(journalPath, files);
    if (lockFd >= 0) ::close(lockFd);
    return rc;
}

int DictJournal::Share(const std::string& journalPath, const std::vector<DictFile*>& files) {
    if (files.empty() || !files.front()->IsOpen()) return kErrOpen;
    const int lockFd = files.front()->fd_;
    if (!WaitPlaceShared(lockFd)) return kErrOpen;
    auto lengthsOnDisk = [&] {
        std::vector<int64_t> lengths;
        for (const DictFile* file : files) lengths.push_back(std::max<int64_t>(SizeOf(file->fd_), 0));
        return lengths;
    };
    bool completed = false;
    for (int attempt = 0;; ++attempt) {
        const std::vector<int64_t> disk = lengthsOnDisk();
        const ParsedLog log = ReadLog(journalPath, disk);
        if (log.kind == ParsedLog::kUsable && !log.records.empty() && !completed && log.version >= 5 &&
            log.head.size() == files.size() && ::flock(lockFd, LOCK_EX | LOCK_NB) == 0) {
            // No writer holds the files: the commits its log keeps are brought into them
            // and the log goes, as a writer's next open would do, unless other readers
            // hold them too (which needs the place that this reader's own lock keeps).
            completed = true;
            PlaceUnlock(lockFd);
            std::vector<std::string> paths;
            for (const DictFile* file : files) paths.push_back(file->path());
            if (NoReaderHolds(paths.front())) RecoverFiles(journalPath, paths);
            ::flock(lockFd, LOCK_UN);
            if (!WaitPlaceShared(lockFd)) return kErrOpen;
            continue;
        }
        if (log.kind == ParsedLog::kEmpty) {
            // No writer has appended anything without a log naming the lengths before it.
            if (disk != lengthsOnDisk() && attempt < kShareRetries) {
                std::this_thread::sleep_for(kStep);
                continue;
            }
            for (size_t i = 0; i < files.size(); ++i) {
                files[i]->patches_.clear();
                files[i]->diskLength_ = files[i]->baseLength_ = disk[i];
            }
            return 0;
        }
        if (log.kind == ParsedLog::kUsable) {
            for (size_t i = 0; i < files.size(); ++i) {
                files[i]->patches_.clear();
                files[i]->diskLength_ = files[i]->baseLength_ = i < log.lengths.size() ? log.lengths[i] : disk[i];
            }
            for (const JournalRecord& record : log.records) {
                if (record.file >= files.size()) continue;
                if (!files[record.file]->LayPatch(record.offset, record.bytes.data(), record.bytes.size()))
                    return kErrRead;
            }
            return 0;
        }
        // Without a writer, the log stays as it is: it is moved aside for the next open
        // to find the files as they are.
        if (::flock(lockFd, LOCK_EX | LOCK_NB) == 0) {
            const ParsedLog found = ReadLog(journalPath, lengthsOnDisk());
            const bool damaged = found.kind == ParsedLog::kDamaged;
            // A reader of only some of the files (a header read) leaves such a log for an
            // open of the whole set.
            const bool partial = damaged && found.replayable && found.head.size() != files.size();
            if (damaged && found.replayable && !partial) {
                // The commits before the damage are brought into the files as a writer's open
                // would, which needs the place that this reader's own lock keeps.
                PlaceUnlock(lockFd);
                std::vector<std::string> paths;
                for (const DictFile* file : files) paths.push_back(file->path());
                RecoverFiles(journalPath, paths);
                if (!WaitPlaceShared(lockFd)) {
                    ::flock(lockFd, LOCK_UN);
                    return kErrOpen;
                }
            }
            struct stat st {};
            if (damaged && !partial && ::lstat(journalPath.c_str(), &st) == 0) SetAside(journalPath);
            ::flock(lockFd, LOCK_UN);
            if (damaged || attempt == kShareRetries) return kDictErrNotRestored;
            continue;
        }
        // A live writer writes its log's head anew in a moment.
        if (attempt == kShareRetries) return kDictErrNotRestored;
        std::this_thread::sleep_for(kStep);
    }
}

std::string DictCommitStamp(const std::string& journalPath, const std::vector<std::string>& files) {
    // A change after `now` gets a change time of at least `now`; one before it, a time
    // older than `now` by more than the coarsest timestamps of a file system (seconds,
    // two on some). Change times are the kernel's own: nobody can set them back.
    constexpr int64_t kSettledNs = 2'100'000'000;
    timespec now{};
    clock_gettime(CLOCK_REALTIME_COARSE, &now);
    const int64_t settled = static_cast<int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec - kSettledNs;
    std::string stamp;
    auto add = [&stamp](int64_t value) { stamp.append(reinterpret_cast<const char*>(&value), sizeof value); };
    for (size_t i = 0; i <= files.size(); ++i) {
        const std::string& path = i < files.size() ? files[i] : journalPath;
        stamp += path;
        stamp.push_back('\0');
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0) {
            // A file that is not there (no log: every commit in place) is a state too.
            if (errno != ENOENT) return {};
            add(-1);
            continue;
        }
        const int64_t changed = static_cast<int64_t>(st.st_ctim.tv_sec) * 1'000'000'000 + st.st_ctim.tv_nsec;
        if (changed >= settled) return {};
        for (int64_t v : {static_cast<int64_t>(st.st_dev), static_cast<int64_t>(st.st_ino),
                          static_cast<int64_t>(st.st_mode), static_cast<int64_t>(st.st_size), changed,
                          static_cast<int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec})
            add(v);
    }
    return stamp;
}

}  // namespace tq
