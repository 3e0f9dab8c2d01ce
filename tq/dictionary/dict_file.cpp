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

// Journal file: a head naming the lengths the files had when the transaction began,
// then records with the bytes that the commit replaces. Each part carries its own
// checksum, so a journal cut short by a crash still tells what it holds.
constexpr char kJournalMagic[8] = {'T', 'Q', 'J', 'R', 'N', 'L', '1', 0};
// Version 2 keeps its file between transactions: the head carries a salt that every
// record's checksum is mixed with, so records of an earlier transaction left further on
// in the file never pass as this one's.
constexpr char kJournalMagic2[8] = {'T', 'Q', 'J', 'R', 'N', 'L', '2', 0};
constexpr uint32_t kRecordMark = 0x4A524543;  // "CERJ"

std::function<void()>& WriteHook() {
    static std::function<void()> hook;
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
    return !SyncEnabled() || ::fdatasync(fd) == 0;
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

std::vector<uint8_t> JournalHead(const std::vector<int64_t>& lengths, uint64_t salt) {
    platform::ByteWriter w;
    w.Bytes(kJournalMagic2, sizeof kJournalMagic2);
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

// Parses a journal: false when even its head is not whole. Records after the first
// damaged one are left out: they were never followed by writes in place.
bool ParseJournal(const std::vector<uint8_t>& data, std::vector<int64_t>& lengths,
                  std::vector<JournalRecord>& records) {
    platform::ByteReader r(data);
    char magic[8];
    if (!r.Bytes(magic, 8)) return false;
    const bool salted = std::memcmp(magic, kJournalMagic2, 8) == 0;
    if (!salted && std::memcmp(magic, kJournalMagic, 8) != 0) return false;
    const uint32_t count = r.U32();
    if (!r.ok() || count > 16) return false;
    for (uint32_t i = 0; i < count; ++i) lengths.push_back(static_cast<int64_t>(r.U64()));
    const uint64_t salt = salted ? r.U64() : 0;
    const size_t headSize = r.position();
    const uint64_t sum = r.U64();
    if (!r.ok() || sum != Checksum(data.data(), headSize)) return false;
    for (const int64_t length : lengths) {
        if (length < 0) return false;
    }
    while (r.remaining() > 0) {
        const size_t start = r.position();
        JournalRecord record;
        const uint32_t mark = r.U32();
        record.file = r.U32();
        record.offset = static_cast<int64_t>(r.U64());
        const uint32_t size = r.U32();
        if (!r.ok() || mark != kRecordMark || record.file >= count || record.offset < 0 || size > r.remaining())
            break;
        auto bytes = r.View(size);
        const size_t end = r.position();
        const uint64_t recordSum = r.U64();
        if (!r.ok() || recordSum != (Checksum(data.data() + start, end - start) ^ salt)) break;
        record.bytes.assign(bytes.begin(), bytes.end());
        records.push_back(std::move(record));
    }
    return true;
}

std::vector<uint8_t> JournalRecordBytes(uint32_t file, int64_t offset, const std::vector<uint8_t>& bytes,
                                        uint64_t salt) {
    platform::ByteWriter w;
    w.U32(kRecordMark);
    w.U32(file);
    w.U64(static_cast<uint64_t>(offset));
    w.U32(static_cast<uint32_t>(bytes.size()));
    w.Bytes(bytes.data(), bytes.size());
    const uint64_t sum = Checksum(w.bytes().data(), w.size()) ^ salt;
    w.U64(sum);
    return w.Take();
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
    changed_ = true;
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

bool DictJournal::VoidJournal() {
    // Zeros over the magic: the journal stands for no change, and the commit is durable
    // once that is on disk.
    static constexpr uint8_t kVoid[8] = {};
    BeforeChange();
    const int fd = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC);
    const bool ok = fd >= 0 && WriteAll(fd, kVoid, sizeof kVoid, 0) && SyncFile(fd);
    if (fd >= 0) ::close(fd);
    if (!ok) journalKept_ = false;
    return ok;
}

DictJournal::~DictJournal() {
    if (active_) Rollback();
    // Nothing is pending: the voided journal file goes with the dictionary.
    if (!active_ && journalKept_) RemoveJournal(path_);
    for (DictFile* file : files_) file->journal_ = nullptr;
}

void DictJournal::Attach(DictFile& file) {
    if (std::find(files_.begin(), files_.end(), &file) != files_.end()) return;
    files_.push_back(&file);
    file.journal_ = this;
    file.baseLength_ = file.diskLength_;
}

void DictJournal::Detach(DictFile& file) {
    files_.erase(std::remove(files_.begin(), files_.end(), &file), files_.end());
    file.journal_ = nullptr;
    file.held_.clear();
    if (files_.empty()) active_ = false;
}

void DictJournal::Begin() {
    if (active_) return;
    active_ = true;
    std::vector<int64_t> lengths;
    for (DictFile* file : files_) {
        file->baseLength_ = file->diskLength_;
        lengths.push_back(file->diskLength_);
    }
    if (!durable_) return;
    // The head goes out before anything is appended, so that a crash never leaves
    // appended bytes without the lengths to cut them back to. A head that cannot be
    // written fails the commit, which then rolls everything back.
    // The journal file stays between transactions (a commit only voids its head), so
    // the head is written over the last one and the folder is synced only when the
    // file is new.
    salt_ = NextSalt();
    const auto head = JournalHead(lengths, salt_);
    BeforeChange();
    struct stat st {};
    const bool existed = journalKept_ && ::stat(path_.c_str(), &st) == 0;
    const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    bool ok = fd >= 0 && WriteAll(fd, head.data(), head.size(), 0) && SyncFile(fd);
    if (fd >= 0) ::close(fd);
    if (ok && !existed) SyncFolderOf(path_);
    headWritten_ = ok;
    journalKept_ = ok;
    recordsEnd_ = static_cast<int64_t>(head.size());
}

int DictJournal::Commit() {
    if (!active_) return 0;
    if (durable_ && !headWritten_) {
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
    for (uint32_t i = 0; i < files_.size(); ++i) {
        DictFile* file = files_[i];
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
    if (durable_ && !changes.empty()) {
        std::vector<uint8_t> records;
        for (const Change& c : changes) {
            const auto bytes = JournalRecordBytes(c.index, c.offset, c.original, salt_);
            records.insert(records.end(), bytes.begin(), bytes.end());
        }
        BeforeChange();
        const int fd = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC);
        ok = fd >= 0 && WriteAll(fd, records.data(), records.size(), recordsEnd_) && SyncFile(fd);
        if (fd >= 0) ::close(fd);
    }
    size_t written = 0;
    for (; ok && written < changes.size(); ++written) {
        const Change& c = changes[written];
        BeforeChange();
        ok = WriteAll(c.file->fd_, c.now, c.original.size(), c.offset);
    }
    if (ok && durable_) {
        // A file the transaction left alone has nothing to sync.
        for (DictFile* file : files_) {
            if (file->writable_ && file->changed_ && !SyncFile(file->fd_)) ok = false;
        }
    }
    if (!ok) {
        // Put back what was written in place; the journal says the same on disk.
        for (size_t i = 0; i < written && i < changes.size(); ++i)
            WriteAll(changes[i].file->fd_, changes[i].original.data(), changes[i].original.size(), changes[i].offset);
        Rollback();
        return kWriteFailed;
    }
    if (durable_ && !VoidJournal()) RemoveJournal(path_);
    for (DictFile* file : files_) {
        file->held_.clear();
        file->baseLength_ = file->diskLength_;
        file->changed_ = false;
    }
    active_ = false;
    headWritten_ = false;
    savepoints_.clear();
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
            if (::ftruncate(file->fd_, length) == 0) file->diskLength_ = length;
        }
    }
}

void DictJournal::Rollback() {
    for (DictFile* file : files_) {
        file->held_.clear();
        file->changed_ = false;
        if (file->writable_ && file->diskLength_ > file->baseLength_) {
            BeforeChange();
            if (::ftruncate(file->fd_, file->baseLength_) == 0) file->diskLength_ = file->baseLength_;
        }
    }
    if (durable_ && headWritten_) {
        bool synced = true;
        for (DictFile* file : files_) {
            if (file->writable_ && !SyncFile(file->fd_)) synced = false;
        }
        // With the cut not on disk, the journal has to stay to cut again at the next open.
        if (synced) {
            RemoveJournal(path_);
            journalKept_ = false;
        }
    }
    active_ = false;
    headWritten_ = false;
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
    std::vector<int64_t> lengths;
    std::vector<JournalRecord> records;
    int rc = 0;
    if (ParseJournal(data, lengths, records) && lengths.size() == files.size()) {
        std::vector<int> fds;
        for (const auto& path : files) fds.push_back(::open(path.c_str(), O_RDWR | O_CLOEXEC));
        for (const auto& record : records) {
            const int fd = fds[record.file];
            BeforeChange();
            if (fd < 0 || !WriteAll(fd, record.bytes.data(), record.bytes.size(), record.offset)) rc = kWriteFailed;
        }
        for (size_t i = 0; i < fds.size(); ++i) {
            if (fds[i] < 0) continue;
            struct stat fs {};
            if (::fstat(fds[i], &fs) == 0 && fs.st_size > lengths[i]) {
                BeforeChange();
                if (::ftruncate(fds[i], lengths[i]) != 0) rc = kWriteFailed;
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
