// tqpairs FILE: prints the sentence pairs of a translation file (.EDR, .JDR).
#include <cstdio>
#include <string>
#include <vector>

#include "platform/regular_file.h"
#include "tq/workspace/sentence_pairs.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tqpairs FILE.EDR\n");
        return 2;
    }
    std::vector<uint8_t> bytes;
    if (!platform::ReadRegularFile(argv[1], &bytes)) {
        std::fprintf(stderr, "tqpairs: cannot open %s\n", argv[1]);
        return 1;
    }
    std::string listing;
    if (tq::ListSentencePairs(bytes, &listing) != 0) {
        std::fprintf(stderr, "tqpairs: %s is no translation file or is damaged\n", argv[1]);
        return 1;
    }
    std::fwrite(listing.data(), 1, listing.size(), stdout);
    return 0;
}
