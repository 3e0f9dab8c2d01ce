/*
 * Keeps records in a temporary file and uses their byte offsets as handles. Open or Reopen must
 * succeed before a record can be written or read. WriteRecord reuses a slot or appends at end_,
 * while ReadRecord goes through a read-ahead window that has to be emptied whenever the file
 * changes. Record bytes move by positioned calls on the descriptor; the stream serves to create,
 * own and close the file.
 */
#include "tq/document/record_work_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/le_bytes.h"
#include "platform/paths.h"
#include "tq/document/result_codes.h"

namespace tq {
namespace {

// Records are read in file order when a document is saved or walked: one read of this
// many bytes serves the records of a few hundred sentences.
constexpr int32_t kReadAheadBytes = 256 << 10;

std::string BareName(int32_t documentNumber, int32_t isJE) {
    char bare[32];
    // The number is padded to five digits: document 7 gives "#JE00007" when isJE is nonzero.
    std::snprintf(bare, sizeof(bare), "%s%05d", isJE ? "#JE" : "#EJ", documentNumber);
    return bare;
}

// Up to `count` bytes at `offset`, across short reads and interruptions: the number of
// bytes read before the file's end or an error.
size_t ReadAt(int fd, uint8_t* out, size_t count, int64_t offset) {
    size_t got = 0;
    while (got < count) {
        ssize_t n = ::pread(fd, out + got, count - got,
                            static_cast<off_t>(offset) + static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        // Zero means the end of the file, so the caller recognises a short read by comparing the
        // count returned with the count it asked for.
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    return got;
}

// All `count` bytes at `offset`, across short writes and interruptions.
bool WriteAt(int fd, const uint8_t* bytes, size_t count, int64_t offset) {
    size_t done = 0;
    while (done < count) {
        ssize_t n = ::pwrite(fd, bytes + done, count - done,
                             static_cast<off_t>(offset) + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        // A write that makes no progress counts as a failure, otherwise the loop could spin for
        // ever.
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

RecordWorkFile::~RecordWorkFile() {
    Remove();
}

std::string RecordWorkFile::BuildName(const char* workFolder, int32_t documentNumber,
                                      int32_t isJE) {
    std::string bare = BareName(documentNumber, isJE);
    if (workFolder == nullptr) return bare;
    std::string folder = workFolder;
    if (folder.empty()) return bare;
    char last = folder.back();
    if (last == '/' || last == '\\') return folder + bare;
    return folder + "/" + bare;
}

int32_t RecordWorkFile::Open(BilingualDocument* owner, const char* workFolder,
                             int32_t documentNumber, int32_t isJE) {
    if (owner == nullptr) return kErrBadArgument;
    owner_ = owner;
    std::string full = BuildName(workFolder, documentNumber, isJE);
    if (Reopen(full.c_str()) == 0) return 0;
    return Reopen(BareName(documentNumber, isJE).c_str());
}

int32_t RecordWorkFile::Reopen(const char* name) {
    // This has to come before name_ changes, because Remove deletes the file under the stored
    // name.
    if (file_) Remove();
    if (name != nullptr) name_ = name;
    // Mode "w+b" empties a file already there and allows reading as well as writing, which is why
    // end_ restarts at 0.
    std::FILE* f = name_.empty() ? nullptr : std::fopen(platform::SjisToNativePath(name_).c_str(), "w+b");
    if (f == nullptr) {
        // After a failed open the name is forgotten, so Reopen with a null name fails until a new
        // name is given.
        name_.clear();
        return kErrOpen;
    }
    file_.reset(f);
    end_ = 0;
    return 0;
}

void RecordWorkFile::Remove() {
    cache_.clear();
    if (file_) {
        // The stream is closed before its path is deleted. With no file open nothing is deleted,
        // so repeated calls do no harm.
        file_.reset();
        if (!name_.empty()) std::remove(platform::SjisToNativePath(name_).c_str());
    }
    end_ = 0;
}

void RecordWorkFile::Close() {
    Remove();
    owner_ = nullptr;
}

int32_t RecordWorkFile::WriteRecord(int32_t offset, int32_t length, const void* data) {
    if (length < 0 || !file_ || (length > 0 && data == nullptr)) return kErrBadArgument;
    if (offset > end_) return kErrSeek;
    // An empty record may overwrite an existing slot but is refused when a new slot is asked for.
    if (offset < 0 && length <= 0) return kErrBadArgument;
    cache_.clear();
    // Positioned reads and writes on the descriptor, as ReadRecord reads: a record is
    // one write, on the file at once, without a seek and a flush of a stream per record.
    const int fd = fileno(file_.get());
    int32_t slotSize = 0;
    bool inPlace = false;
    if (offset >= 0) {
        uint8_t head[kHeadBytes];
        if (ReadAt(fd, head, sizeof(head), offset) != sizeof(head)) return kErrRead;
        platform::ByteReader reader(head, sizeof(head));
        slotSize = reader.I32();
        inPlace = slotSize >= length + kHeadBytes;
    }
    if (!inPlace) {
        // The limit is tested by subtraction because adding the slot size to end_ first could
        // overflow 32 bits.
        if (end_ > INT32_MAX - length - kHeadBytes - kSpareBytes) return kErrWrite;
        offset = end_;
        // A 100-byte record gets a slot of 100 + 8 + 32 = 140 bytes. It can later grow to 132
        // bytes in place; at 133 it moves to the end, and its old slot is not reused for other
        // records.
        slotSize = length + kHeadBytes + kSpareBytes;
    }
    platform::ByteWriter writer;
    // In place this is the slot size read from the file, not the new length, so a record that
    // shrinks keeps its room to grow again.
    writer.I32(slotSize);
    writer.I32(length);
    const auto& head = writer.bytes();
    // A new slot is written with its spare bytes as zeros, so the file really reaches the new
    // end_. In place only head and data are written; remains of a longer record stay behind them,
    // hidden by the stored length.
    const size_t total = head.size() + static_cast<size_t>(length) + (inPlace ? 0 : kSpareBytes);
    writeBuffer_.assign(total, 0);
    std::memcpy(writeBuffer_.data(), head.data(), head.size());
    if (length > 0) std::memcpy(writeBuffer_.data() + head.size(), data, static_cast<size_t>(length));
    if (!WriteAt(fd, writeBuffer_.data(), total, offset)) return kErrWrite;
    // Advanced only after a complete write, so the next append starts at the same offset if this
    // one failed.
    if (!inPlace) end_ += slotSize;
    // May differ from the offset passed in, so the caller has to store it again after each write.
    return offset;
}

// The sums are made in 64 bits, so an offset near the 32-bit limit does not wrap.
bool RecordWorkFile::Cached(int64_t offset, int64_t length) const {
    return offset >= cacheStart_ &&
           offset + length <= cacheStart_ + static_cast<int64_t>(cache_.size());
}

bool RecordWorkFile::FillCache(int32_t offset) {
    cache_.resize(kReadAheadBytes);
    const size_t got = ReadAt(fileno(file_.get()), cache_.data(), cache_.size(), offset);
    // Near the end of the file the window is shorter than requested. Success means only that some
    // bytes arrived, so callers check Cached again.
    cache_.resize(got);
    cacheStart_ = offset;
    return got > 0;
}

int32_t RecordWorkFile::ReadRecord(int32_t offset, int32_t* length, void* buffer,
                                   int32_t capacity) {
    if (length == nullptr || buffer == nullptr || !file_) return kErrBadArgument;
    if (offset < 0) offset = 0;
    if (!Cached(offset, kHeadBytes) && (!FillCache(offset) || !Cached(offset, kHeadBytes))) {
        return kErrRead;
    }
    platform::ByteReader reader(cache_.data() + (offset - cacheStart_), kHeadBytes);
    int32_t slotSize = reader.I32();
    int32_t recordLength = reader.I32();
    // A head is accepted only if its data fits its slot: slot size 140 allows lengths 0 to 132.
    // The test of slotSize comes before the subtraction, which therefore cannot overflow.
    if (recordLength < 0 || slotSize < kHeadBytes || recordLength > slotSize - kHeadBytes) {
        return kErrRead;
    }
    *length = recordLength;
    if (recordLength > capacity) return kErrBadArgument;
    if (recordLength == 0) return slotSize;
    const int64_t data = static_cast<int64_t>(offset) + kHeadBytes;
    // The window is refilled from the record's head, so that data cut off by its end is loaded
    // whole. Records over 262136 bytes cannot fit with their head and are read straight into the
    // caller's buffer below.
    if (!Cached(data, recordLength) && recordLength + kHeadBytes <= kReadAheadBytes) FillCache(offset);
    if (Cached(data, recordLength)) {
        std::memcpy(buffer, cache_.data() + (data - cacheStart_), static_cast<size_t>(recordLength));
        return slotSize;
    }
    const size_t wanted = static_cast<size_t>(recordLength);
    if (ReadAt(fileno(file_.get()), static_cast<uint8_t*>(buffer), wanted, data) != wanted) {
        return kErrRead;
    }
    return slotSize;
}

}  // namespace tq
