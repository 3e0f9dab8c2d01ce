// A regular file mapped read-only: its bytes without a read, shared with every other
// process that maps the same file. Files are replaced by renaming a new one into place
// (platform/atomic_file.h), never written over, so a mapping never sees them change.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string_view>

namespace platform {

class MappedFile {
  public:
    // nullopt when `path` is no regular file or cannot be mapped. An empty file maps to
    // no bytes. `populate` fills every page in at once: for a file read through from
    // start to end, one page fault per page costs more than the reading itself.
    static std::optional<MappedFile> Open(const std::filesystem::path& path, bool populate = false);

    MappedFile(MappedFile&& other) noexcept;
    MappedFile& operator=(MappedFile&& other) noexcept;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    ~MappedFile();

    std::string_view bytes() const { return {data_, size_}; }

  private:
    MappedFile(const char* data, size_t size) : data_(data), size_(size) {}
    const char* data_ = nullptr;
    size_t size_ = 0;
};

}  // namespace platform
