// RecordDb: a small ordered index on disk. Records sorted by a variable-length byte key,
// each carrying a data offset and a data length into a data file of the caller's. Two
// levels: fixed-size blocks of records in key order, and a block directory held whole
// in memory with one entry per block and the block's first key. The key order is the
// derived class's Compare.
//
// File: a 36-byte header ("DBII", version 1, directory bytes, key-area bytes, block
// size, record count, largest data length, reserved, directory offset), the blocks
// {heap start, table capacity, count, 16-byte entries {data offset, data length, key
// offset, key length}, ..., keys padded to 4 from the block's end}, then the directory
// table {capacity, count, entries {block offset, length, key offset, key length}} and
// its key area. Little-endian. Every length and offset read from a file is checked.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tq/core/error_codes.h"

namespace tq {

// Beside the shared codes (kErrNoMemory, kErrTooSmall for a full database, kErrOpen ...
// kErrWrite): a file that is no record database.
constexpr int kDbErrNotDatabase = -9998;

struct RecordDbHeader {
    char magic[4] = {'D', 'B', 'I', 'I'};
    uint16_t version = 1;
    uint16_t reserved = 0;
    uint32_t directoryBytes = 0;
    uint32_t keyAreaBytes = 0;
    uint32_t blockSize = 0;
    uint32_t recordCount = 0;
    uint32_t largestLength = 0;
    uint32_t reserved28 = 0;
    uint32_t directoryOffset = 36;
};

struct RecordDbEntry {
    int32_t dataOffset = 0;
    uint32_t dataLength = 0;
    uint32_t keyOffset = 0;
    uint32_t keyLength = 0;
};

// A file read and written through an optional memory image of the whole file.
class BufferedFile {
  public:
    ~BufferedFile() { Close(); }
    // "w+", "r+" (created when missing) or anything else for reading; a number behind
    // the letters is the capacity of a memory image. 0 or -2000.
    int Open(const std::string& path, const std::string& mode);
    // 0, or -1 when writing the image back fell short.
    int Close();
    bool IsOpen() const { return file_ != nullptr; }
    bool Seek(int64_t position);
    bool SeekEnd();
    bool SeekRelative(int64_t delta);
    int64_t Tell() const;
    int64_t Length() const;
    // Bytes moved, or -1 when the first call moved nothing.
    int64_t Read(void* buffer, size_t count);
    int64_t Write(const void* buffer, size_t count);
    std::FILE* stream() const { return file_; }
    const std::string& path() const { return path_; }

  private:
    std::FILE* file_ = nullptr;
    std::string path_;
    std::string mode_;
    bool readOnly_ = true;
    std::vector<uint8_t> image_;
    size_t imageUsed_ = 0;
    size_t imagePosition_ = 0;
    bool hasImage_ = false;
};

class RecordDb {
  public:
    RecordDb();
    virtual ~RecordDb();
    RecordDb(const RecordDb&) = delete;
    RecordDb& operator=(const RecordDb&) = delete;

    // mode "r", "r+" or "w+", optionally followed by an image capacity. 0 or a code.
    int Open(const std::string& path, const std::string& mode, uint32_t sizeHint = 0, uint32_t recordsPerBlock = 0,
             uint32_t keyLength = 0);
    int Close();
    int Reopen();
    int Flush();
    // 1 found (the first equal record current), 0 not found (the neighbours kept), or a code.
    int Find(const uint8_t* key, uint32_t keyLength);
    int First();
    int Last();
    int Next();
    int Prev();
    int GetCurrent(uint32_t& dataLength, int32_t& dataOffset);
    int GetKey(uint32_t& size, uint8_t* buffer);
    int Insert(const uint8_t* key, uint32_t keyLength, uint32_t dataLength, int32_t dataOffset);
    int Append(const uint8_t* key, uint32_t keyLength, uint32_t dataLength, int32_t dataOffset);
    int InsertAndFlush(const uint8_t* key, uint32_t keyLength, uint32_t dataLength, int32_t dataOffset);
    int UpdateCurrent(const uint8_t* key, uint32_t keyLength, uint32_t dataLength, int32_t dataOffset);
    int MarkDeleted();
    int Undelete();
    bool IsDeleted();
    bool IsAtFirstRecord() const;
    bool IsAtLastRecord() const;
    const std::string& GetPath() const { return path_; }
    std::FILE* GetFileHandle() const { return file_.stream(); }
    void SetEndOffset(uint32_t offset);
    const RecordDbHeader& header() const { return header_; }
    bool IsOpen() const { return open_; }

    // The order of a searched key and a stored key.
    virtual int Compare(const uint8_t* searchKey, uint32_t searchLength, const uint8_t* storedKey,
                        uint32_t storedLength) = 0;

  private:
    // An entry table in a buffer: the directory's, or the one of the block in memory.
    struct Table {
        std::vector<uint8_t>* buffer = nullptr;
        size_t base = 0;  // where its capacity word stands
        int cursor = 0;   // 1-based; 0 none
        int below = 0;
        int above = 0;
        bool dirty = false;
        uint32_t Capacity() const;
        uint32_t Count() const;
        void SetCount(uint32_t n);
        RecordDbEntry Entry(int index) const;  // 0-based
        void SetEntry(int index, const RecordDbEntry& e);
    };

    const uint8_t* KeyOf(const Table& table, const RecordDbEntry& e, uint32_t& length) const;
    int Search(Table& table, const uint8_t* key, uint32_t keyLength);
    int InsertAtCursor(Table& table, const RecordDbEntry& e);
    int LoadCurrentBlock();
    int WriteBlock();
    int WriteBackIfLeaving(uint32_t nextOffsetWord);
    int InsertIntoBlock(const uint8_t* key, uint32_t keyLength, uint32_t dataLength, int32_t dataOffset);
    int AddDirectoryEntry(int32_t blockOffset, uint32_t blockLength, const uint8_t* key, uint32_t keyLength,
                          bool afterCursor);
    int WriteNewBlock(std::vector<uint8_t>& block, int32_t& offset);
    void EmptyBlock(std::vector<uint8_t>& block) const;
    int WriteHeader();
    int ReadHeader(size_t& got);
    void FreeBuffers();

    std::string path_;
    uint32_t currentBlockOffset_ = 0;
    uint32_t currentBlockLength_ = 0;
    std::vector<uint8_t> directory_;
    std::vector<uint8_t> keyArea_;
    uint32_t keyAreaUsed_ = 0;
    std::vector<uint8_t> block_;
    Table dir_;
    Table blk_;
    BufferedFile file_;
    RecordDbHeader header_;
    bool open_ = false;
    bool readOnly_ = false;
    bool newFile_ = false;
    bool directoryDirty_ = false;
    bool headerDirty_ = false;
};

}  // namespace tq
