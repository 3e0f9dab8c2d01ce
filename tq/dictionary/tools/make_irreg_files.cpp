// Builds the irregular-form files from WordNet's exception lists:
//   make_irreg_files <index.skx> <data.skd> <verb.exc> <noun.exc> <adj.exc> <adv.exc>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tq/dictionary/irregular_forms.h"
#include "tq/dictionary/wordnet_exceptions.h"

// Returns 2 for a wrong number of arguments and 1 when a list cannot be read or the output cannot
// be written.
int main(int argc, char** argv) {
    if (argc != 7) {
        std::fprintf(stderr, "usage: %s index data verb.exc noun.exc adj.exc adv.exc\n", argv[0]);
        return 2;
    }
    // The order must match the arguments from argv[3] on, since the same index picks both the file
    // and its letter: argv[5], the adjectives, goes with 'A'.
    const char kinds[] = {'V', 'N', 'A', 'D'};
    std::vector<tq::IrregRecord> records;
    for (int i = 0; i < 4; ++i) {
        std::ifstream in(argv[3 + i], std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "cannot read %s\n", argv[3 + i]);
            return 1;
        }
        std::ostringstream text;
        text << in.rdbuf();
        for (tq::IrregRecord& r : tq::IrregRecordsFromExceptions(text.str(), kinds[i])) records.push_back(std::move(r));
    }
    const int written = tq::WriteIrregFiles(std::move(records), argv[1], argv[2]);
    // Zero counts as failure too, so lists that yield no records do not end in success.
    if (written <= 0) {
        std::fprintf(stderr, "cannot write %s (%d)\n", argv[1], written);
        return 1;
    }
    return 0;
}
