// A temporary file of variable-size records addressed by their byte offset. Each slot
// is an 8-byte head (slot size, record length) followed by the data and spare bytes;
// a record that no longer fits its slot moves to a new slot at the end. The file lives
// only as long as its document.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace tq {

class BilingualDocument;

class RecordWorkFile {
  public:
    // Spare bytes after the data of a new slot, so a record can grow a little in place.
    static constexpr int32_t kSpareBytes = 32;
    static constexpr int32_t kHeadBytes = 8;

    RecordWorkFile() = default;
    ~RecordWorkFile();
    RecordWorkFile(const RecordWorkFile&) = delete;
    RecordWorkFile& operator=(const RecordWorkFile&) = delete;

    // Creates "#JE%05d" or "#EJ%05d" in the work folder (or the current folder when
    // that fails). 0 or -2000; -1 for a null owner.
    int32_t Open(BilingualDocument* owner, const char* workFolder, int32_t documentNumber,
                 int32_t isJE);
    // Starts the file empty (under `name` when given, else the stored name).
    int32_t Reopen(const char* name);
    // Closes and deletes the file; the name stays stored.
    void Remove();
    void Close();

    // Writes a record at `offset` (in place when its slot is large enough) or, for a
    // negative offset or a record that does not fit, in a new slot at the end.
    // Returns the offset used or a negative code.
    int32_t WriteRecord(int32_t offset, int32_t length, const void* data);
    // Reads the record at `offset` into `buffer` of `capacity` bytes; stores its length
    // and returns the slot size. A record longer than the capacity is not read (-1,
    // length stored so the caller can retry with a larger buffer).
    int32_t ReadRecord(int32_t offset, int32_t* length, void* buffer, int32_t capacity);

    // Builds the path of a work file as Open does.
    static std::string BuildName(const char* workFolder, int32_t documentNumber, int32_t isJE);

    const std::string& name() const { return name_; }
    bool isOpen() const { return file_ != nullptr; }
    int32_t end() const { return end_; }
    BilingualDocument* owner() const { return owner_; }

  private:
    struct FileCloser {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };

    // Bytes of the file from `cacheStart_`, read ahead by ReadRecord; any write
    // empties it.
    bool Cached(int64_t offset, int64_t length) const;
    bool FillCache(int32_t offset);

    BilingualDocument* owner_ = nullptr;
    std::string name_;
    std::unique_ptr<std::FILE, FileCloser> file_;
    int32_t end_ = 0;
    std::vector<uint8_t> cache_;
    int32_t cacheStart_ = 0;
    // A record's slot as it is written, kept for the next.
    std::vector<uint8_t> writeBuffer_;
};

}  // namespace tq
