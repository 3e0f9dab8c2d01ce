// tqpairs FILE: prints the sentence pairs of a translation file (.EDR, .JDR).
#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/mapped_file.h"
#include "platform/regular_file.h"
#include "tq/document/sentence_pairs.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tqpairs FILE.EDR\n");
        return 2;
    }
    // Mapped with its pages in place; a file that cannot be mapped is read instead.
    const std::optional<platform::MappedFile> mapped = platform::MappedFile::Open(argv[1], /*populate=*/true);
    std::vector<uint8_t> read;
    std::span<const uint8_t> bytes;
    if (mapped)
        bytes = {reinterpret_cast<const uint8_t*>(mapped->bytes().data()), mapped->bytes().size()};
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
