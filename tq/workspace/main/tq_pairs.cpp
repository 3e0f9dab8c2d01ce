// tqpairs FILE: prints the sentence pairs of a translation file (.EDR, .JDR).
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "platform/regular_file.h"
#include "tq/workspace/sentence_pairs.h"

namespace {

// The file mapped with its pages in place from the start: a fresh buffer of the file's
// size would take a page fault per page, which costs more than the parse itself. A file
// that cannot be mapped is read instead.
std::span<const uint8_t> MapWhole(const char* path) {
    const int fd = platform::OpenRegularFile(path, O_RDONLY);
    if (fd < 0) return {};
    struct stat st {};
    void* data = MAP_FAILED;
    if (::fstat(fd, &st) == 0 && st.st_size > 0)
        data = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    ::close(fd);
    if (data == MAP_FAILED) return {};
    return {static_cast<const uint8_t*>(data), static_cast<size_t>(st.st_size)};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tqpairs FILE.EDR\n");
        return 2;
    }
    std::span<const uint8_t> bytes = MapWhole(argv[1]);
    std::vector<uint8_t> read;
    if (bytes.empty()) {
        if (!platform::ReadRegularFile(argv[1], &read)) {
            std::fprintf(stderr, "tqpairs: cannot open %s\n", argv[1]);
            return 1;
        }
        bytes = read;
    }
    std::string listing;
    if (tq::ListSentencePairs(bytes, &listing) != 0) {
        std::fprintf(stderr, "tqpairs: %s is no translation file or is damaged\n", argv[1]);
        return 1;
    }
    std::fwrite(listing.data(), 1, listing.size(), stdout);
    return 0;
}
