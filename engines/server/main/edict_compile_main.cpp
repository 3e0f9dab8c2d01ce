// Compiles EDICT's text into the image the engine servers map.
// Usage: tqedictc <EDICT text> <image file>
#include <cstdio>

#include "engines/server/edict_dictionary.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <EDICT text> <image file>\n", argc > 0 ? argv[0] : "tqedictc");
        return 2;
    }
    if (!engines::EdictDictionary::Compile(argv[1], argv[2])) {
        std::fprintf(stderr, "%s: cannot compile %s into %s\n", argv[0], argv[1], argv[2]);
        return 1;
    }
    return 0;
}
