// tqpairs FILE: prints the sentence pairs of a translation file (.EDR, .JDR).
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/mapped_file.h"
#include "platform/regular_file.h"
#include "tq/document/sentence_pairs.h"

namespace {

constexpr size_t kHugePageBytes = 2u << 20;

// "always [madvise] never": the word in brackets is the system's choice.
bool HugePagesOffered() {
    const int fd = ::open("/sys/kernel/mm/transparent_hugepage/enabled", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char mode[128] = {};
    const ssize_t n = ::read(fd, mode, sizeof mode - 1);
    ::close(fd);
    return n > 0 && std::strstr(mode, "[never]") == nullptr;
}

// A large file copied into memory of huge pages: walked through 4 KiB pages, mapped or
// read, each page costs a page-table entry and a TLB miss, more than the reading itself.
class HugePageCopy {
  public:
    HugePageCopy() = default;
    HugePageCopy(const HugePageCopy&) = delete;
    HugePageCopy& operator=(const HugePageCopy&) = delete;
    ~HugePageCopy() {
        if (base_) ::munmap(base_, room_);
    }

    // False when the system gives no huge pages, the file is smaller than one, or it
    // cannot be read whole; the caller maps it then.
    bool Read(const char* path) {
        if (!HugePagesOffered()) return false;
        const int fd = platform::OpenRegularFile(path, O_RDONLY);
        if (fd < 0) return false;
        struct stat st {};
        if (::fstat(fd, &st) != 0 || st.st_size < static_cast<off_t>(kHugePageBytes)) {
            ::close(fd);
            return false;
        }
        const auto size = static_cast<size_t>(st.st_size);
        const size_t pages = (size + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
        // A page's worth more, to start on a huge page's boundary.
        room_ = pages + kHugePageBytes;
        void* base =
            ::mmap(nullptr, room_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (base == MAP_FAILED) {
            ::close(fd);
            return false;
        }
        base_ = base;
        auto* at =
            reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(base) + kHugePageBytes - 1) &
                                       ~uintptr_t{kHugePageBytes - 1});
        ::madvise(at, pages, MADV_HUGEPAGE);
        size_t got = 0;
        while (got < size) {
            const ssize_t n = ::read(fd, at + got, size - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += static_cast<size_t>(n);
        }
        ::close(fd);
        if (got != size) return false;
        bytes_ = {at, size};
        return true;
    }

    std::span<const uint8_t> bytes() const { return bytes_; }

  private:
    void* base_ = nullptr;
    size_t room_ = 0;
    std::span<const uint8_t> bytes_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tqpairs FILE.EDR\n");
        return 2;
    }
    HugePageCopy copy;
    std::optional<platform::MappedFile> mapped;
    std::vector<uint8_t> read;
    std::span<const uint8_t> bytes;
    if (copy.Read(argv[1])) {
        bytes = copy.bytes();
    } else {
        // Mapped with its pages in place; a file that cannot be mapped is read instead.
        mapped = platform::MappedFile::Open(argv[1], /*populate=*/true);
        if (mapped)
            bytes = {reinterpret_cast<const uint8_t*>(mapped->bytes().data()),
                     mapped->bytes().size()};
    }
    if (bytes.empty()) {
        if (!platform::ReadRegularFile(argv[1], &read)) {
            std::fprintf(stderr, "tqpairs: cannot open %s\n", argv[1]);
            return 1;
        }
        bytes = read;
    }
    const int16_t result = tq::ListSentencePairs(
        bytes, [](std::string_view block) { std::fwrite(block.data(), 1, block.size(), stdout); });
    if (result != 0) {
        std::fprintf(stderr, "tqpairs: %s is no translation file or is damaged\n", argv[1]);
        return 1;
    }
    return 0;
}
