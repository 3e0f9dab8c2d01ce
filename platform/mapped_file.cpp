/*
 * Turns a path into a read-only view of a file's bytes: the file is opened, measured and mapped,
 * and the resulting object alone owns the mapping until it is destroyed or moved from.
 */
#include "platform/mapped_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

#include "platform/regular_file.h"

namespace platform {

std::optional<MappedFile> MappedFile::Open(const std::filesystem::path& path, bool populate) {
    const int fd = OpenRegularFile(path, O_RDONLY);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_size < 0) {
        ::close(fd);
        return std::nullopt;
    }
    const auto size = static_cast<size_t>(st.st_size);
    // mmap refuses a length of zero, so an empty file succeeds here with a null pointer, which the
    // destructor and move assignment take as nothing to unmap.
    if (size == 0) {
        ::close(fd);
        return MappedFile(nullptr, 0);
    }
    // The mapping outlives its descriptor, so the descriptor is closed whether or not mmap worked.
    void* data = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | (populate ? MAP_POPULATE : 0), fd, 0);
    ::close(fd);
    if (data == MAP_FAILED) return std::nullopt;
    return MappedFile(static_cast<const char*>(data), size);
}

// The source is left null, so the range is unmapped only once.
MappedFile::MappedFile(MappedFile&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
    if (this != &other) {
        if (data_) ::munmap(const_cast<char*>(data_), size_);
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

MappedFile::~MappedFile() {
    if (data_) ::munmap(const_cast<char*>(data_), size_);
}

}  // namespace platform
