// tqpairs FILE: prints the sentence pairs of a translation file (.EDR, .JDR).
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tq/workspace/view/sentence_pairs.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tqpairs FILE.EDR\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "tqpairs: cannot open %s\n", argv[1]);
        return 1;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string listing;
    if (tq::ListSentencePairs(bytes, &listing) != 0) {
        std::fprintf(stderr, "tqpairs: %s is no translation file or is damaged\n", argv[1]);
        return 1;
    }
    std::fwrite(listing.data(), 1, listing.size(), stdout);
    return 0;
}
