// libFuzzer target: the input is a document instance; the real instance scanner feeds the
// hand-written instance parser and the yacc reference of its grammar, in both modes, and
// any difference in what they read, hand over, report or how they end stops the run.
// Built by run.sh (TQ_FUZZ_TARGET=instance), never by the normal build.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "textscan/tests/bison_reference/instance_trace.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace textscan::testing;
    std::string text(reinterpret_cast<const char*>(data), size);
    for (uint8_t mode : {0, 1}) {
        Harness harness(mode);
        Trace reference = harness.Reference(ScannedTokens{text, harness.trace(), {}});
        Trace hand = harness.Hand(ScannedTokens{text, harness.trace(), {}});
        if (!(hand == reference)) {
            std::fprintf(stderr, "mode %d\nreference:\n%s\nhand:\n%s\n", mode,
                         Show(reference).c_str(), Show(hand).c_str());
            std::abort();
        }
    }
    return 0;
}
