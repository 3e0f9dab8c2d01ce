/*
 * Keeps sorted keys, each with a data length and data offset, in a two-level file: a header,
 * blocks of records, then a directory with one entry and one key per block. BufferedFile does the
 * file access, either directly or through an image of the whole file in memory. RecordDb holds the
 * directory and one block at a time; dir_.cursor selects the block and blk_.cursor the record,
 * both counted from 1, with 0 for no record. Find or a step such as Next sets these cursors, and
 * Insert, UpdateCurrent and MarkDeleted act where they stand. Changes collect in memory until
 * another block is loaded, or until Flush or Close writes block, directory and header in that
 * order.
 */
#include "tq/dictionary/record_db.h"

#include <sys/file.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "platform/le_bytes.h"

namespace tq {

namespace {

// 4 bytes of magic, two 16-bit fields and seven 32-bit fields: 4 + 4 + 28 = 36.
constexpr uint32_t kHeaderSize = 36;
constexpr uint32_t kEntry = 16;
// Three words: where the key heap starts, the table capacity and the record count.
constexpr uint32_t kBlockHead = 12;
// 268,435,456 bytes, the upper limit for a file image and for the buffers sized or grown against
// it.
constexpr uint64_t kMaxBuffer = uint64_t{1} << 28;

// Little-endian whatever the host. There is no bounds check: the caller must make sure that 4
// bytes exist at the position.
uint32_t Get32(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint32_t>(b[at]) | (static_cast<uint32_t>(b[at + 1]) << 8) |
           (static_cast<uint32_t>(b[at + 2]) << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}
// Rounds up to a multiple of 4, so 5 becomes 8 and 8 stays 8.
uint32_t Padded(uint32_t length) {
    return (length + 3) & ~3u;
}
// A negative word holds the one's complement of a position: -101 stands for 100.
uint32_t BlockPosition(int32_t word) {
    return static_cast<uint32_t>(word < 0 ? ~word : word);
}

}  // namespace

// ---- BufferedFile ----

int BufferedFile::Open(const std::string& path, const std::string& mode) {
    // Opening again first closes the old file, which also writes back its image.
    Close();
    path_ = path;
    mode_ = mode.substr(0, 15);
    // Digits after the mode letters give the image capacity in bytes, as in "r+65536"; without
    // digits it is 0 and no image is made.
    size_t numberAt = 1;
    std::FILE* f = nullptr;
    if (mode.rfind("w+", 0) == 0) {
        f = std::fopen(path.c_str(), "w+b");
        readOnly_ = false;
        numberAt = 2;
    } else if (mode.rfind("r+", 0) == 0) {
        f = std::fopen(path.c_str(), "r+b");
        // "r+" falls back to creating an empty file, so a missing database can be started this
        // way.
        if (!f) f = std::fopen(path.c_str(), "w+b");
        readOnly_ = false;
        numberAt = 2;
    } else {
        f = std::fopen(path.c_str(), "rb");
        readOnly_ = true;
    }
    if (!f) return kErrOpen;
    struct stat st {};
    // Only regular files are accepted. A writable open takes an exclusive lock without waiting, so
    // a second writer fails at once; read-only opens take no lock.
    if (::fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode) ||
        (!readOnly_ && ::flock(fileno(f), LOCK_EX | LOCK_NB) != 0)) {
        std::fclose(f);
        return kErrOpen;
    }
    file_ = f;
    const size_t capacity = numberAt < mode.size() ? static_cast<size_t>(std::strtoull(mode.c_str() + numberAt, nullptr, 10)) : 0;
    hasImage_ = false;
    // The image needs a capacity above the file's present size. With a 4096-byte file, "r+4096"
    // works on the file directly and "r+8192" leaves 4096 bytes to grow.
    if (capacity > static_cast<size_t>(st.st_size) && capacity <= kMaxBuffer) {
        try {
            image_.assign(capacity, 0);
            if (std::fread(image_.data(), 1, static_cast<size_t>(st.st_size), f) == static_cast<size_t>(st.st_size)) {
                hasImage_ = true;
                imageUsed_ = static_cast<size_t>(st.st_size);
                imagePosition_ = 0;
            }
        } catch (const std::bad_alloc&) {
        }
        // Failing to build the image is no error: the calls below then go to the file itself.
        if (!hasImage_) image_.clear();
    }
    return 0;
}

int BufferedFile::Close() {
    if (!file_) return 0;
    int rc = 0;
    // With an image, nothing written has reached the file until here. The used part goes back as a
    // whole from position 0, and the file is closed even when that fails.
    if (hasImage_ && !readOnly_) {
        if (std::fseek(file_, 0, SEEK_SET) != 0 || std::fwrite(image_.data(), 1, imageUsed_, file_) != imageUsed_ ||
            std::fflush(file_) != 0)
            rc = -1;
    }
    image_.clear();
    hasImage_ = false;
    if (std::fclose(file_) != 0) rc = -1;
    file_ = nullptr;
    return rc;
}

bool BufferedFile::Seek(int64_t position) {
    if (!file_ || position < 0) return false;
    if (hasImage_) {
        // The image never grows beyond the capacity given at open.
        if (static_cast<uint64_t>(position) > image_.size()) return false;
        imagePosition_ = static_cast<size_t>(position);
        // Seeking past the used part extends it. With 100 bytes used, Seek(120) makes the length
        // 120, and the gap holds the zeros the image was filled with.
        imageUsed_ = std::max(imageUsed_, imagePosition_);
        return true;
    }
    return std::fseek(file_, static_cast<long>(position), SEEK_SET) == 0;
}

bool BufferedFile::SeekEnd() {
    if (!file_) return false;
    if (hasImage_) {
        imagePosition_ = imageUsed_;
        return true;
    }
    return std::fseek(file_, 0, SEEK_END) == 0;
}

bool BufferedFile::SeekRelative(int64_t delta) {
    return Seek(Tell() + delta);
}

int64_t BufferedFile::Tell() const {
    if (!file_) return -1;
    if (hasImage_) return static_cast<int64_t>(imagePosition_);
    return std::ftell(file_);
}

int64_t BufferedFile::Length() const {
    if (!file_) return -1;
    if (hasImage_) return static_cast<int64_t>(imageUsed_);
    struct stat st {};
    return ::fstat(fileno(file_), &st) == 0 ? st.st_size : -1;
}

int64_t BufferedFile::Read(void* buffer, size_t count) {
    if (!file_) return -1;
    if (hasImage_) {
        // The comparison keeps the unsigned subtraction from wrapping; at the end of the data the
        // count is 0.
        const size_t n = imagePosition_ < imageUsed_ ? std::min(count, imageUsed_ - imagePosition_) : 0;
        std::memcpy(buffer, image_.data() + imagePosition_, n);
        imagePosition_ += n;
        return static_cast<int64_t>(n);
    }
    const size_t n = std::fread(buffer, 1, count, file_);
    if (n == 0 && count > 0) return std::ferror(file_) ? -1 : 0;
    return static_cast<int64_t>(n);
}

int64_t BufferedFile::Write(const void* buffer, size_t count) {
    if (!file_ || readOnly_) return 0;
    if (hasImage_) {
        // Clips the write to the image's capacity: at position 90 of a 100-byte image, 20 bytes
        // become 10. The callers in RecordDb therefore compare the result with the full length.
        const size_t n = imagePosition_ < image_.size() ? std::min(count, image_.size() - imagePosition_) : 0;
        std::memcpy(image_.data() + imagePosition_, buffer, n);
        imagePosition_ += n;
        imageUsed_ = std::max(imageUsed_, imagePosition_);
        return n == 0 && count > 0 ? -1 : static_cast<int64_t>(n);
    }
    const size_t n = std::fwrite(buffer, 1, count, file_);
    // Flushing each write lets Length(), which asks the file system, see the new bytes.
    if (std::fflush(file_) != 0) return n ? 0 : -1;
    if (n == 0 && count > 0) return -1;
    return static_cast<int64_t>(n);
}

// ---- tables ----

uint32_t RecordDb::Table::Capacity() const {
    // A table is a view on a buffer: capacity in bytes at base, entry count at base + 4, 16-byte
    // entries from base + 8. The capacity includes these 8 bytes.
    return Get32(*buffer, base);
}
uint32_t RecordDb::Table::Count() const {
    return Get32(*buffer, base + 4);
}
void RecordDb::Table::SetCount(uint32_t n) {
    Put32(*buffer, base + 4, n);
}
// The index counts from 0, while cursors count from 1, hence the "cursor - 1" at the callers.
RecordDbEntry RecordDb::Table::Entry(int index) const {
    const size_t at = base + 8 + kEntry * static_cast<size_t>(index);
    return {static_cast<int32_t>(Get32(*buffer, at)), Get32(*buffer, at + 4), Get32(*buffer, at + 8),
            Get32(*buffer, at + 12)};
}
void RecordDb::Table::SetEntry(int index, const RecordDbEntry& e) {
    const size_t at = base + 8 + kEntry * static_cast<size_t>(index);
    Put32(*buffer, at, static_cast<uint32_t>(e.dataOffset));
    Put32(*buffer, at + 4, e.dataLength);
    Put32(*buffer, at + 8, e.keyOffset);
    Put32(*buffer, at + 12, e.keyLength);
}

// The directory table starts at byte 0, the block's table at 4, behind the heap word. The tables
// point at the vector objects, not at their bytes, so block_ can be moved, swapped or resized
// without setting them again.
RecordDb::RecordDb() {
    dir_.buffer = &directory_;
    dir_.base = 0;
    blk_.buffer = &block_;
    blk_.base = 4;
}

RecordDb::~RecordDb() {
    Close();
}

// Directory keys lie in the separate key area, record keys inside the block itself. An entry that
// points outside its buffer yields length 0, so the comparison reads nothing beyond the end.
const uint8_t* RecordDb::KeyOf(const Table& table, const RecordDbEntry& e, uint32_t& length) const {
    length = 0;
    if (&table == &dir_) {
        if (static_cast<uint64_t>(e.keyOffset) + e.keyLength > keyAreaUsed_) return keyArea_.data();
        length = e.keyLength;
        return keyArea_.data() + e.keyOffset;
    }
    if (static_cast<uint64_t>(e.keyOffset) + e.keyLength > block_.size()) return block_.data();
    length = e.keyLength;
    return block_.data() + e.keyOffset;
}

// Binary search that also records where a missing key belongs. below and above are the neighbours
// counted from 1, with 0 for none: among B and D, searching C gives below 1 and above 2, A gives 0
// and 1, E gives 2 and 0.
int RecordDb::Search(Table& table, const uint8_t* key, uint32_t keyLength) {
    const int count = static_cast<int>(table.Count());
    auto compare = [&](int i) {
        uint32_t length = 0;
        const uint8_t* stored = KeyOf(table, table.Entry(i), length);
        return Compare(key, keyLength, stored, length);
    };
    int lo = 0, hi = count, found = -1;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        const int c = compare(mid);
        if (c > 0) {
            lo = mid + 1;
        } else if (c < 0) {
            hi = mid;
        } else {
            found = mid;
            break;
        }
    }
    // The halving can hit any of several equal keys; stepping back makes the cursor stand on the
    // first, from where Next visits the others.
    if (found >= 0) {
        while (found > 0 && compare(found - 1) == 0) --found;
        table.cursor = found + 1;
        table.below = table.above = 0;
        return 1;
    }
    table.cursor = 0;
    if (count == 0 || hi == 0) {
        table.below = 0;
        table.above = 1;
    } else if (lo == count) {
        table.below = count;
        table.above = 0;
    } else {
        table.below = lo;
        table.above = hi + 1;
    }
    return 0;
}

int RecordDb::InsertAtCursor(Table& table, const RecordDbEntry& e) {
    const uint32_t count = table.Count();
    if (table.Capacity() < kEntry * (count + 1) + 8) return kErrTooSmall;
    // A set cursor means "behind this entry", otherwise below gives the gap. Both counts from 1
    // serve directly as the index from 0 of the new entry: cursor 2 puts it at index 2, as the
    // third.
    const int slot = table.cursor > 0 ? table.cursor : table.below;
    if (slot < 0 || static_cast<uint32_t>(slot) > count) return kErrInvalidArgument;
    const size_t at = table.base + 8 + kEntry * static_cast<size_t>(slot);
    std::memmove(table.buffer->data() + at + kEntry, table.buffer->data() + at, kEntry * (count - static_cast<uint32_t>(slot)));
    table.SetEntry(slot, e);
    table.SetCount(count + 1);
    // The cursor ends on the new entry, which Insert relies on when it checks for a new first
    // record.
    table.cursor = slot + 1;
    table.below = table.above = 0;
    table.dirty = true;
    return 0;
}

// Keys are packed from the end of the block downwards, so an empty block has its heap start at its
// own size. The count stays 0 from the fill.
void RecordDb::EmptyBlock(std::vector<uint8_t>& block) const {
    std::fill(block.begin(), block.end(), 0);
    Put32(block, 0, static_cast<uint32_t>(block.size()));
    Put32(block, 4, static_cast<uint32_t>(block.size()));
}

int RecordDb::WriteBlock() {
    // Offset 0 means that no block of the file is in memory; the header stands there, so it is no
    // valid block position.
    if (!blk_.dirty || readOnly_ || currentBlockOffset_ == 0) return 0;
    if (!file_.Seek(BlockPosition(static_cast<int32_t>(currentBlockOffset_)))) return kErrSeek;
    if (file_.Write(block_.data(), currentBlockLength_) != static_cast<int64_t>(currentBlockLength_)) return kErrWrite;
    blk_.dirty = false;
    return 0;
}

// Brings the block of dir_.cursor into memory. When that block is already loaded, blk_.cursor and
// its neighbours stay as they were, so callers set them afterwards.
int RecordDb::LoadCurrentBlock() {
    if (dir_.cursor <= 0 || static_cast<uint32_t>(dir_.cursor) > dir_.Count()) return kErrInvalidArgument;
    const RecordDbEntry e = dir_.Entry(dir_.cursor - 1);
    const auto word = static_cast<uint32_t>(e.dataOffset);
    if (word == currentBlockOffset_ && currentBlockOffset_ != 0) return 0;
    // The buffer is about to be overwritten, so pending changes of the old block must be written
    // first; a failure leaves that block in place.
    if (const int r = WriteBlock()) return r;
    const uint32_t length = e.dataLength;
    if (length < kBlockHead || length > block_.size()) return kErrRead;
    std::fill(block_.begin(), block_.end(), 0);
    if (!file_.Seek(BlockPosition(e.dataOffset)) || file_.Read(block_.data(), length) != length) {
        // Forgetting the offset keeps a later call from taking the emptied buffer for the block
        // that could not be read.
        currentBlockOffset_ = 0;
        EmptyBlock(block_);
        return kErrRead;
    }
    // The block must be walkable: its heap, its count and every key inside it.
    const uint32_t heap = Get32(block_, 0), count = Get32(block_, 8);
    // The count is limited by division before it is multiplied, so kEntry * count cannot overflow
    // when the last part is evaluated.
    bool sound = heap <= length && count <= (length - kBlockHead) / kEntry && kBlockHead + kEntry * count <= heap;
    // The capacity in memory is that of the buffer, whatever word the file held.
    Put32(block_, 4, static_cast<uint32_t>(block_.size()));
    for (uint32_t i = 0; sound && i < count; ++i) {
        const RecordDbEntry r = blk_.Entry(static_cast<int>(i));
        sound = r.keyOffset >= heap && static_cast<uint64_t>(r.keyOffset) + r.keyLength <= length;
    }
    if (!sound) {
        currentBlockOffset_ = 0;
        EmptyBlock(block_);
        return kErrRead;
    }
    currentBlockOffset_ = word;
    currentBlockLength_ = length;
    blk_.cursor = blk_.below = blk_.above = 0;
    blk_.dirty = false;
    return 0;
}

// A short read is reported through got, not as an error, because Open must tell an empty file from
// one with part of a header.
int RecordDb::ReadHeader(size_t& got) {
    uint8_t bytes[kHeaderSize] = {};
    if (!file_.Seek(0)) return kErrRead;
    const int64_t n = file_.Read(bytes, kHeaderSize);
    got = n > 0 ? static_cast<size_t>(n) : 0;
    if (got < kHeaderSize) return 0;
    platform::ByteReader r(bytes, kHeaderSize);
    r.Bytes(header_.magic, 4);
    header_.version = r.U16();
    header_.reserved = r.U16();
    header_.directoryBytes = r.U32();
    header_.keyAreaBytes = r.U32();
    header_.blockSize = r.U32();
    header_.recordCount = r.U32();
    header_.largestLength = r.U32();
    header_.reserved28 = r.U32();
    header_.directoryOffset = r.U32();
    return 0;
}

// The fields must keep the order in which ReadHeader takes them.
int RecordDb::WriteHeader() {
    platform::ByteWriter w;
    w.Bytes(header_.magic, 4);
    w.U16(header_.version);
    w.U16(header_.reserved);
    w.U32(header_.directoryBytes);
    w.U32(header_.keyAreaBytes);
    w.U32(header_.blockSize);
    w.U32(header_.recordCount);
    w.U32(header_.largestLength);
    w.U32(header_.reserved28);
    w.U32(header_.directoryOffset);
    if (!file_.Seek(0) || file_.Write(w.bytes().data(), w.size()) != static_cast<int64_t>(kHeaderSize))
        return kErrWrite;
    return 0;
}

void RecordDb::FreeBuffers() {
    directory_.clear();
    keyArea_.clear();
    block_.clear();
    keyAreaUsed_ = 0;
    currentBlockOffset_ = currentBlockLength_ = 0;
    dir_.cursor = dir_.below = dir_.above = 0;
    blk_.cursor = blk_.below = blk_.above = 0;
    dir_.dirty = blk_.dirty = false;
}

int RecordDb::Open(const std::string& path, const std::string& mode, uint32_t sizeHint, uint32_t recordsPerBlock,
                   uint32_t keyLength) {
    if (open_) Close();
    // "r+" has to be tested before "r", which is a prefix of it.
    if (mode.rfind("w+", 0) == 0) {
        newFile_ = true;
        readOnly_ = false;
    } else if (mode.rfind("r+", 0) == 0) {
        readOnly_ = false;
        newFile_ = false;
    } else if (mode.rfind("r", 0) == 0) {
        readOnly_ = true;
        newFile_ = false;
    } else {
        return kErrInvalidArgument;
    }
    path_ = path;
    header_ = RecordDbHeader();
    if (file_.Open(path, mode) != 0) return kErrOpen;
    auto fail = [&](int code) {
        FreeBuffers();
        file_.Close();
        return code;
    };
    size_t got = 0;
    if (const int r = ReadHeader(got)) return fail(r);
    if (got == kHeaderSize) {
        if ((std::memcmp(header_.magic, "DBII", 4) != 0 && std::memcmp(header_.magic, "DBMM", 4) != 0) ||
            header_.version > 1)
            return fail(kDbErrNotDatabase);
        newFile_ = false;
    } else {
        // Only an empty file opened for writing becomes a new database. An empty read-only file,
        // or one of 1 to 35 bytes, is refused.
        if (readOnly_ || got > 0) return fail(kErrRead);
        header_ = RecordDbHeader();
        header_.directoryBytes = header_.keyAreaBytes = header_.blockSize = 0;
        newFile_ = true;
    }
    if (keyLength == 0) keyLength = 16;
    if (recordsPerBlock == 0) recordsPerBlock = 512;
    // The size hint is divided by 512 to estimate the blocks: 100,000 gives 195 directory entries,
    // and 0 stands for 512. Too low an estimate is harmless, as AddDirectoryEntry enlarges the
    // buffers.
    const uint64_t blocks = sizeHint == 0 ? 512 : sizeHint / 512;
    const int64_t fileLength = file_.Length();
    // A stored directory of 8 bytes is a table without entries; only a longer one refers to
    // blocks.
    const bool hasBlocks = !newFile_ && header_.directoryBytes > 8;
    if (!newFile_) {
        // Everything the header names must lie in the file.
        const uint64_t directoryEnd =
            static_cast<uint64_t>(header_.directoryOffset) + header_.directoryBytes + header_.keyAreaBytes;
        // The directory must lie behind the header, end inside the file and be 8 bytes plus whole
        // entries. The sum is formed in 64 bits so that large fields cannot wrap round.
        if (header_.directoryOffset < kHeaderSize || directoryEnd > static_cast<uint64_t>(fileLength) ||
            (header_.directoryBytes != 0 && (header_.directoryBytes < 8 || (header_.directoryBytes - 8) % kEntry != 0)) ||
            (hasBlocks && (header_.blockSize < kBlockHead || header_.blockSize > header_.directoryOffset)))
            return fail(kErrRead);
    }
    const uint64_t directoryBuffer = std::max<uint64_t>(blocks * kEntry + 8, header_.directoryBytes);
    const uint64_t keyAreaBuffer = std::max<uint64_t>(blocks * keyLength, header_.keyAreaBytes);
    // An existing file keeps the block size it was made with.
    const uint64_t blockBuffer =
        hasBlocks ? header_.blockSize
                  : std::max<uint64_t>(static_cast<uint64_t>(recordsPerBlock) * (keyLength + kEntry) + kBlockHead,
                                       newFile_ ? 0 : header_.blockSize);
    if (directoryBuffer > kMaxBuffer || keyAreaBuffer > kMaxBuffer || blockBuffer > kMaxBuffer)
        return fail(kErrNoMemory);
    try {
        directory_.assign(static_cast<size_t>(directoryBuffer), 0);
        keyArea_.assign(static_cast<size_t>(std::max<uint64_t>(keyAreaBuffer, 4)), 0);
        block_.assign(static_cast<size_t>(blockBuffer), 0);
    } catch (const std::bad_alloc&) {
        return fail(kErrNoMemory);
    }
    header_.blockSize = static_cast<uint32_t>(blockBuffer);
    if (newFile_) {
        if (WriteHeader() != 0) return fail(kErrWrite);
    } else if (header_.directoryBytes > 0) {
        if (!file_.Seek(header_.directoryOffset) ||
            file_.Read(directory_.data(), header_.directoryBytes) != static_cast<int64_t>(header_.directoryBytes))
            return fail(kErrRead);
        if (header_.keyAreaBytes > 0 &&
            file_.Read(keyArea_.data(), header_.keyAreaBytes) != static_cast<int64_t>(header_.keyAreaBytes))
            return fail(kErrRead);
        keyAreaUsed_ = header_.keyAreaBytes;
        // The entry count and the byte length say the same thing twice and must agree before the
        // entries are walked.
        if (Get32(directory_, 4) != (header_.directoryBytes - 8) / kEntry) return fail(kErrRead);
        for (uint32_t i = 0; i < dir_.Count(); ++i) {
            const RecordDbEntry e = dir_.Entry(static_cast<int>(i));
            const uint32_t at = BlockPosition(e.dataOffset);
            // Each block must lie between header and directory and fit the block buffer, and its
            // key must lie in the used key area. LoadCurrentBlock and Insert use these entries
            // later.
            if (at < kHeaderSize || static_cast<uint64_t>(at) + e.dataLength > header_.directoryOffset ||
                e.dataLength < kBlockHead || e.dataLength > block_.size() ||
                static_cast<uint64_t>(e.keyOffset) + e.keyLength > keyAreaUsed_)
                return fail(kErrRead);
        }
    }
    // The file stores the exact table size as capacity; in memory the word must give the buffer
    // size, or there would seem to be no room for new entries.
    Put32(directory_, 0, static_cast<uint32_t>(directory_.size()));
    EmptyBlock(block_);
    currentBlockOffset_ = currentBlockLength_ = 0;
    dir_.cursor = dir_.below = dir_.above = 0;
    blk_.cursor = blk_.below = blk_.above = 0;
    dir_.dirty = blk_.dirty = directoryDirty_ = false;
    open_ = true;
    return 0;
}

int RecordDb::Flush() {
    if (!open_ || readOnly_) return 0;
    // The header goes last, since it names the position and sizes of what is written before it.
    if (const int r = WriteBlock()) return r;
    if (dir_.dirty || directoryDirty_) {
        const uint32_t count = dir_.Count();
        header_.directoryBytes = 8 + kEntry * count;
        header_.keyAreaBytes = keyAreaUsed_;
        // Works on a copy because the written capacity word is the exact size, while the directory
        // in memory keeps its larger one.
        std::vector<uint8_t> table(directory_.begin(), directory_.begin() + header_.directoryBytes);
        Put32(table, 0, header_.directoryBytes);
        if (!file_.Seek(header_.directoryOffset)) return kErrSeek;
        if (file_.Write(table.data(), table.size()) != static_cast<int64_t>(table.size())) return kErrWrite;
        if (keyAreaUsed_ > 0 && file_.Write(keyArea_.data(), keyAreaUsed_) != static_cast<int64_t>(keyAreaUsed_))
            return kErrWrite;
        dir_.dirty = directoryDirty_ = false;
    }
    return WriteHeader();
}

int RecordDb::Close() {
    if (!file_.IsOpen()) {
        open_ = false;
        return 0;
    }
    const bool wasOpen = open_;
    open_ = false;
    int rc = 0;
    if (wasOpen) {
        // Flush does nothing on a closed database, so the flag is set again just for this call.
        open_ = true;
        rc = Flush();
        open_ = false;
    }
    FreeBuffers();
    // The file is closed even after a failed flush, and the first error is the one returned.
    if (file_.Close() != 0 && rc == 0) rc = kErrClose;
    return rc;
}

// Writes the current block but leaves directory and header in memory. The plain "r+" keeps the
// contents of a database first opened with "w+" and, having no number, uses no image.
int RecordDb::Reopen() {
    if (const int r = WriteBlock()) return r;
    file_.Close();
    return file_.Open(path_, readOnly_ ? "r" : "r+") == 0 ? 0 : kErrOpen;
}

// Answers 1, 0 or a negative code, and leaves the cursors where a record with this key would be
// inserted.
int RecordDb::Find(const uint8_t* key, uint32_t keyLength) {
    if (!open_) return kErrInvalidArgument;
    if (dir_.Count() == 0) {
        blk_.cursor = 0;
        blk_.below = 0;
        blk_.above = 1;
        return 0;
    }
    if (Search(dir_, key, keyLength)) {
        if (const int r = LoadCurrentBlock()) return r;
        const int found = Search(blk_, key, keyLength);
        // The directory search stops at the first of equal separators, so the block before it has
        // a smaller first key. The run of equal keys can begin there at the earliest, and one step
        // back is enough.
        if (found && blk_.cursor == 1 && dir_.cursor > 1) {
            // Equal keys may end the previous block.
            const int here = dir_.cursor;
            dir_.cursor = here - 1;
            if (const int r = LoadCurrentBlock()) return r;
            if (Search(blk_, key, keyLength)) return 1;
            // Nothing equal in the previous block: go back, and set the record cursor again
            // because loading cleared it.
            dir_.cursor = here;
            if (const int r = LoadCurrentBlock()) return r;
            blk_.cursor = 1;
            return 1;
        }
        return found;
    }
    // The block with the largest separator below the key is the only one that can hold it. With
    // separators D and M, H goes to block 1; A, below both, goes to block 1 too.
    dir_.cursor = dir_.below > 0 ? dir_.below : 1;
    if (const int r = LoadCurrentBlock()) return r;
    return Search(blk_, key, keyLength);
}

int RecordDb::First() {
    if (!open_ || dir_.Count() == 0) return 0;
    dir_.cursor = 1;
    if (const int r = LoadCurrentBlock()) return r;
    if (blk_.Count() == 0) return 0;
    blk_.cursor = 1;
    return 1;
}

int RecordDb::Last() {
    if (!open_ || dir_.Count() == 0) return 0;
    dir_.cursor = static_cast<int>(dir_.Count());
    if (const int r = LoadCurrentBlock()) return r;
    if (blk_.Count() == 0) return 0;
    blk_.cursor = static_cast<int>(blk_.Count());
    return 1;
}

int RecordDb::Next() {
    if (!open_) return 0;
    const int count = static_cast<int>(blk_.Count());
    if (blk_.cursor > 0 && blk_.cursor < count) {
        ++blk_.cursor;
        return 1;
    }
    // After an unsuccessful Find the cursor is 0 and the next record is the upper neighbour, so a
    // walk can start from a key that does not exist.
    if (blk_.cursor == 0 && blk_.above > 0 && blk_.above <= count) {
        blk_.cursor = blk_.above;
        return 1;
    }
    // Also reached when the searched key lay behind the last record of its block, where above is
    // 0. Empty blocks are passed over.
    while (dir_.cursor > 0 && dir_.cursor < static_cast<int>(dir_.Count())) {
        ++dir_.cursor;
        if (const int r = LoadCurrentBlock()) return r;
        if (blk_.Count() > 0) {
            blk_.cursor = 1;
            return 1;
        }
    }
    return 0;
}

int RecordDb::Prev() {
    if (!open_) return 0;
    if (blk_.cursor >= 2) {
        --blk_.cursor;
        return 1;
    }
    // The mirror of Next: after a miss the lower neighbour is the previous record.
    if (blk_.cursor == 0 && blk_.below > 0) {
        blk_.cursor = blk_.below;
        return 1;
    }
    while (dir_.cursor > 1) {
        --dir_.cursor;
        if (const int r = LoadCurrentBlock()) return r;
        if (blk_.Count() > 0) {
            blk_.cursor = static_cast<int>(blk_.Count());
            return 1;
        }
    }
    return 0;
}

// Hands out the offset word as stored, so a record marked deleted shows a negative offset.
int RecordDb::GetCurrent(uint32_t& dataLength, int32_t& dataOffset) {
    if (!open_ || blk_.cursor <= 0 || static_cast<uint32_t>(blk_.cursor) > blk_.Count()) return 0;
    const RecordDbEntry e = blk_.Entry(blk_.cursor - 1);
    dataLength = e.dataLength;
    dataOffset = e.dataOffset;
    return 1;
}

// size is the buffer's capacity on entry and the key's length on return. When the buffer is too
// small nothing is copied, and the caller can try again with the length it got.
int RecordDb::GetKey(uint32_t& size, uint8_t* buffer) {
    if (!open_ || blk_.cursor <= 0 || static_cast<uint32_t>(blk_.cursor) > blk_.Count()) return 0;
    const RecordDbEntry e = blk_.Entry(blk_.cursor - 1);
    uint32_t length = 0;
    const uint8_t* key = KeyOf(blk_, e, length);
    if (size < length) {
        size = length;
        return kErrTooSmall;
    }
    std::memcpy(buffer, key, length);
    size = length;
    return 1;
}

int RecordDb::InsertIntoBlock(const uint8_t* key, uint32_t keyLength, uint32_t dataLength, int32_t dataOffset) {
    const uint32_t padded = Padded(keyLength);
    const uint32_t heap = Get32(block_, 0);
    const uint32_t count = blk_.Count();
    // Entries grow up from byte 12 and keys grow down from the end, and the two must not meet. In
    // an empty 100-byte block a 5-byte key needs 12 + 16 + 8 = 36 bytes and is stored at 92.
    if (static_cast<uint64_t>(4) + 8 + kEntry * (count + 1) + padded > heap) return kErrTooSmall;
    const uint32_t at = heap - padded;
    std::fill(block_.begin() + at, block_.begin() + heap, 0);
    std::memcpy(block_.data() + at, key, keyLength);
    if (const int r = InsertAtCursor(blk_, {dataOffset, dataLength, at, keyLength})) return r;
    // The heap start moves only after the entry is in, so a refused entry leaves the block's
    // records and free space as they were.
    Put32(block_, 0, at);
    return 0;
}

// The key must not point into the key area, because enlarging that area may move its bytes. On
// success dir_.cursor stands on the new entry.
int RecordDb::AddDirectoryEntry(int32_t blockOffset, uint32_t blockLength, const uint8_t* key, uint32_t keyLength,
                                bool afterCursor) {
    const uint32_t padded = Padded(keyLength);
    if (keyAreaUsed_ + static_cast<uint64_t>(padded) > keyArea_.size()) {
        const uint64_t grown = (static_cast<uint64_t>(keyAreaUsed_) + padded) * 3 / 2;
        if (grown > kMaxBuffer) return kErrTooSmall;
        keyArea_.resize(static_cast<size_t>(grown), 0);
    }
    if (dir_.Capacity() < kEntry * (dir_.Count() + 1) + 8) {
        // Half as much again is too little for a tiny table: from 8 bytes it gives 12, while the
        // second term gives 24, enough for one entry.
        const uint64_t grown = std::max<uint64_t>(static_cast<uint64_t>(dir_.Capacity()) * 3 / 2, dir_.Capacity() + kEntry);
        if (grown > kMaxBuffer) return kErrNoMemory;
        directory_.resize(static_cast<size_t>(grown), 0);
        Put32(directory_, 0, static_cast<uint32_t>(directory_.size()));
    }
    std::memcpy(keyArea_.data() + keyAreaUsed_, key, keyLength);
    std::fill(keyArea_.begin() + keyAreaUsed_ + keyLength, keyArea_.begin() + keyAreaUsed_ + padded, 0);
    const RecordDbEntry e{blockOffset, blockLength, keyAreaUsed_, keyLength};
    keyAreaUsed_ += padded;
    // Cursor and below at 0 select slot 0, in front of all entries; otherwise the entry goes
    // behind the current block's.
    if (!afterCursor) {
        dir_.cursor = 0;
        dir_.below = 0;
    }
    const int r = InsertAtCursor(dir_, e);
    directoryDirty_ = true;
    return r;
}

int RecordDb::WriteNewBlock(std::vector<uint8_t>& block, int32_t& offset) {
    // The new block takes the place where the directory stood, and the directory moves behind it.
    // With offset 36 and a block of 16,396 bytes the directory goes to 16,432, so the flag must
    // make Flush write it again.
    offset = static_cast<int32_t>(header_.directoryOffset);
    if (!file_.Seek(header_.directoryOffset)) return kErrSeek;
    if (file_.Write(block.data(), block.size()) != static_cast<int64_t>(block.size())) return kErrWrite;
    header_.directoryOffset += static_cast<uint32_t>(block.size());
    directoryDirty_ = true;
    return 0;
}

// Does not search: the record goes to the position left by Find or another cursor call, so the
// caller must have placed the cursors where the key keeps the order.
int RecordDb::Insert(const uint8_t* key, uint32_t keyLength, uint32_t dataLength, int32_t dataOffset) {
    if (!open_ || readOnly_) return kErrWrite;
    if (!key || keyLength == 0) return kErrInvalidArgument;
    const bool hadBlock = dir_.Count() > 0;
    int r = InsertIntoBlock(key, keyLength, dataLength, dataOffset);
    // One split may not free enough room when key lengths differ widely, so halving goes on until
    // the record fits; the limit ends the loop in any case.
    for (int splits = 0; r == kErrTooSmall && hadBlock && splits < 64; ++splits) {
        const uint32_t n = blk_.Count();
        if (n == 0) break;
        // The lower half gets the odd record: 5 records split into 3 and 2, and a single one
        // leaves the upper half empty.
        const uint32_t keep = (n + 1) / 2;
        // Where the caller put the cursor, as a slot of the block before the split.
        const uint32_t slot = static_cast<uint32_t>(blk_.cursor > 0 ? blk_.cursor : blk_.below);
        std::vector<uint8_t> fresh(block_.size()), upper(block_.size());
        EmptyBlock(fresh);
        EmptyBlock(upper);
        // Packs the keys afresh from the end, which also recovers heap space left behind by keys
        // that UpdateCurrent moved.
        auto copyInto = [&](std::vector<uint8_t>& target, uint32_t from, uint32_t to) {
            uint32_t heap = static_cast<uint32_t>(target.size()), m = 0;
            for (uint32_t i = from; i < to; ++i) {
                RecordDbEntry e = blk_.Entry(static_cast<int>(i));
                uint32_t length = 0;
                const uint8_t* k = KeyOf(blk_, e, length);
                heap -= Padded(length);
                std::memcpy(target.data() + heap, k, length);
                e.keyOffset = heap;
                const size_t at = kBlockHead + kEntry * m++;
                Put32(target, at, static_cast<uint32_t>(e.dataOffset));
                Put32(target, at + 4, e.dataLength);
                Put32(target, at + 8, e.keyOffset);
                Put32(target, at + 12, e.keyLength);
            }
            Put32(target, 0, heap);
            Put32(target, 8, m);
        };
        copyInto(fresh, 0, keep);
        copyInto(upper, keep, n);
        // The lower half stays the current block at its old file position and only needs
        // rewriting; the upper half becomes a new block.
        block_ = std::move(fresh);
        blk_.dirty = true;
        if (Get32(upper, 8) > 0) {
            const uint32_t firstKeyAt = Get32(upper, kBlockHead + 8), firstKeyLength = Get32(upper, kBlockHead + 12);
            // The first key of the upper half becomes its directory key, copied because upper is a
            // temporary buffer.
            const std::vector<uint8_t> separator(upper.begin() + firstKeyAt, upper.begin() + firstKeyAt + firstKeyLength);
            int32_t offset = 0;
            if ((r = WriteNewBlock(upper, offset)) != 0) break;
            if ((r = AddDirectoryEntry(offset, static_cast<uint32_t>(upper.size()), separator.data(),
                                       static_cast<uint32_t>(separator.size()), true)) != 0)
                break;
            // The record goes to the same place among its neighbours as before the split:
            // searching again would put it behind the first of equal keys, not where the
            // caller stood (behind the last of them, to keep their order).
            if (slot <= keep) {
                // AddDirectoryEntry left the cursor on the upper half, one behind the block in
                // memory.
                --dir_.cursor;  // the lower half, still in memory
            } else if ((r = LoadCurrentBlock()) != 0) {
                break;
            }
            blk_.cursor = 0;
            blk_.above = 0;
            // Set after loading, which clears it. With 3 records kept, slot 3 is the end of the
            // lower half and slot 4 becomes slot 1 of the upper.
            blk_.below = static_cast<int>(slot <= keep ? slot : slot - keep);
            r = InsertIntoBlock(key, keyLength, dataLength, dataOffset);
        } else {
            // A block of one long record: the new record goes into a block of its own.
            blk_.cursor = 0;
            // InsertIntoBlock works only on block_, so the current contents are set aside while
            // the new block is built there.
            std::vector<uint8_t> saved = std::move(block_);
            block_.assign(saved.size(), 0);
            EmptyBlock(block_);
            blk_.cursor = blk_.below = 0;
            r = InsertIntoBlock(key, keyLength, dataLength, dataOffset);
            std::vector<uint8_t> alone = std::move(block_);
            block_ = std::move(saved);
            if (r != 0) break;
            int32_t offset = 0;
            if ((r = WriteNewBlock(alone, offset)) != 0) break;
            r = AddDirectoryEntry(offset, static_cast<uint32_t>(alone.size()), key, keyLength, true);
            break;
        }
    }
    if (r != 0) return r;
    if (!hadBlock) {
        int32_t offset = 0;
        // WriteNewBlock writes the whole buffer, record included, so nothing is left pending for
        // this block.
        blk_.dirty = false;
        if ((r = WriteNewBlock(block_, offset)) != 0) return r;
        if ((r = AddDirectoryEntry(offset, static_cast<uint32_t>(block_.size()), key, keyLength, false)) != 0) return r;
        currentBlockOffset_ = static_cast<uint32_t>(offset);
        currentBlockLength_ = static_cast<uint32_t>(block_.size());
    } else if (dir_.cursor == 1 && blk_.cursor == 1) {
        // The first block's directory key stays its first key.
        const RecordDbEntry first = dir_.Entry(0);
        const uint32_t padded = Padded(keyLength);
        // The old place is reused when the padded key fits: a 5-byte key has 8 bytes, enough for 7
        // but not for 9. Otherwise the key goes to the end of the area and the old bytes stay
        // unused.
        if (padded <= Padded(first.keyLength)) {
            std::fill(keyArea_.begin() + first.keyOffset, keyArea_.begin() + first.keyOffset + Padded(first.keyLength), 0);
            std::memcpy(keyArea_.data() + first.keyOffset, key, keyLength);
            dir_.SetEntry(0, {first.dataOffset, first.dataLength, first.keyOffset, keyLength});
        } else {
            if (keyAreaUsed_ + static_cast<uint64_t>(padded) > keyArea_.size())
                keyArea_.resize(static_cast<size_t>((static_cast<uint64_t>(keyAreaUsed_) + padded) * 3 / 2), 0);
            std::memcpy(keyArea_.data() + keyAreaUsed_, key, keyLength);
            dir_.SetEntry(0, {first.dataOffset, first.dataLength, keyAreaUsed_, keyLength});
            keyAreaUsed_ += padded;
        }
        dir_.dirty = true;
    }
    ++header_.recordCount;
    header_.largestLength = std::max(header_.largestLength, dataLength);
    directoryDirty_ = true;
    return 0;
}

// Puts the record behind the last one without comparing keys, so the caller must supply them in
// ascending order.
int RecordDb::Append(const uint8_t* key, uint32_t keyLength, uint32_t dataLength, int32_t dataOffset) {
    if (!open_ || readOnly_) return kErrWrite;
    if (!key || keyLength == 0) return kErrInvalidArgument;
    if (dir_.Count() == 0) {
        blk_.cursor = blk_.below = 0;
        return Insert(key, keyLength, dataLength, dataOffset);
    }
    dir_.cursor = static_cast<int>(dir_.Count());
    if (const int r = LoadCurrentBlock()) return r;
    blk_.cursor = static_cast<int>(blk_.Count());
    int r = InsertIntoBlock(key, keyLength, dataLength, dataOffset);
    // A full last block is not split; the record starts a new block, so blocks filled in key order
    // stay full rather than half empty.
    if (r == kErrTooSmall) {
        std::vector<uint8_t> fresh(block_.size());
        EmptyBlock(fresh);
        std::swap(fresh, block_);
        blk_.cursor = blk_.below = 0;
        r = InsertIntoBlock(key, keyLength, dataLength, dataOffset);
        // The old block comes back into block_ because WriteBlock, further down, still has to
        // write it to its own offset before the new one takes over.
        std::swap(fresh, block_);
        if (r != 0) return r;
        int32_t offset = 0;
        if ((r = WriteNewBlock(fresh, offset)) != 0) return r;
        if ((r = AddDirectoryEntry(offset, static_cast<uint32_t>(fresh.size()), key, keyLength, true)) != 0) return r;
        if ((r = WriteBlock()) != 0) return r;
        block_ = std::move(fresh);
        currentBlockOffset_ = static_cast<uint32_t>(offset);
        currentBlockLength_ = static_cast<uint32_t>(block_.size());
        blk_.dirty = false;
        blk_.cursor = 1;
    } else if (r != 0) {
        return r;
    }
    ++header_.recordCount;
    header_.largestLength = std::max(header_.largestLength, dataLength);
    directoryDirty_ = true;
    return 0;
}

int RecordDb::InsertAndFlush(const uint8_t* key, uint32_t keyLength, uint32_t dataLength, int32_t dataOffset) {
    if (const int r = Insert(key, keyLength, dataLength, dataOffset)) return r;
    return Flush();
}

// The record keeps its slot, so the new key must sort between the same neighbours.
int RecordDb::UpdateCurrent(const uint8_t* key, uint32_t keyLength, uint32_t dataLength, int32_t dataOffset) {
    if (!open_ || readOnly_) return kErrWrite;
    if (blk_.cursor <= 0 || static_cast<uint32_t>(blk_.cursor) > blk_.Count()) return kErrInvalidArgument;
    RecordDbEntry e = blk_.Entry(blk_.cursor - 1);
    const uint32_t padded = Padded(keyLength);
    if (padded <= Padded(e.keyLength)) {
        std::fill(block_.begin() + e.keyOffset, block_.begin() + e.keyOffset + Padded(e.keyLength), 0);
        std::memcpy(block_.data() + e.keyOffset, key, keyLength);
    } else {
        const uint32_t heap = Get32(block_, 0);
        // Unlike in InsertIntoBlock the count is not raised: the entry exists already and only the
        // key needs new heap space. On failure the record is unchanged.
        if (static_cast<uint64_t>(4) + 8 + kEntry * blk_.Count() + padded > heap) return kErrTooSmall;
        const uint32_t at = heap - padded;
        std::fill(block_.begin() + at, block_.begin() + heap, 0);
        std::memcpy(block_.data() + at, key, keyLength);
        Put32(block_, 0, at);
        e.keyOffset = at;
    }
    e.keyLength = keyLength;
    e.dataLength = dataLength;
    e.dataOffset = dataOffset;
    blk_.SetEntry(blk_.cursor - 1, e);
    blk_.dirty = true;
    header_.largestLength = std::max(header_.largestLength, dataLength);
    return 0;
}

int RecordDb::MarkDeleted() {
    if (!open_ || blk_.cursor <= 0 || static_cast<uint32_t>(blk_.cursor) > blk_.Count()) return 0;
    RecordDbEntry e = blk_.Entry(blk_.cursor - 1);
    if (e.dataOffset < 0) return kErrInvalidArgument;
    // The complement also works for offset 0, which becomes -1. The record stays in the block and
    // in recordCount, and Find and Next still stop at it.
    e.dataOffset = ~e.dataOffset;
    blk_.SetEntry(blk_.cursor - 1, e);
    blk_.dirty = true;
    return 1;
}

int RecordDb::Undelete() {
    if (!open_ || blk_.cursor <= 0 || static_cast<uint32_t>(blk_.cursor) > blk_.Count()) return 0;
    RecordDbEntry e = blk_.Entry(blk_.cursor - 1);
    // Refused for a record that is not marked, since complementing it would mark it instead.
    if (e.dataOffset >= 0) return kErrInvalidArgument;
    e.dataOffset = ~e.dataOffset;
    blk_.SetEntry(blk_.cursor - 1, e);
    blk_.dirty = true;
    return 1;
}

bool RecordDb::IsDeleted() {
    uint32_t length = 0;
    int32_t offset = 0;
    // Without a current record the answer is false.
    return GetCurrent(length, offset) == 1 && offset < 0;
}

bool RecordDb::IsAtFirstRecord() const {
    return open_ && dir_.cursor == 1 && blk_.cursor == 1;
}

bool RecordDb::IsAtLastRecord() const {
    return open_ && dir_.cursor == static_cast<int>(dir_.Count()) && blk_.cursor > 0 &&
           blk_.cursor == static_cast<int>(blk_.Count());
}

// Flush writes the directory at this offset and the next new block is placed there, so it must lie
// behind every block and any other bytes of the file that are to be kept.
void RecordDb::SetEndOffset(uint32_t offset) {
    header_.directoryOffset = offset;
    directoryDirty_ = true;
}

}  // namespace tq
