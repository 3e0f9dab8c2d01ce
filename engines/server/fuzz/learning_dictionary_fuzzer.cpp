// libFuzzer target over the learning dictionary's file text: any bytes are read or
// refused, and what is read is written again as the same words. Built by run.sh, never
// by the normal build.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engines/server/learning_dictionary.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto words = engines::ReadLearningText(text);
    if (!words) return 0;
    const auto again = engines::ReadLearningText(engines::WriteLearningText(*words));
    if (!again || *again != *words) std::abort();
    return 0;
}
