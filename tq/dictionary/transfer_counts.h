// The counts of an import, export, merge or compilation run.
#pragma once

#include <cstdint>

namespace tq {

struct TransferCounts {
    int32_t entries = 0;  // headwords
    int32_t translations = 0;
    int32_t currentLine = 0;
    int32_t totalLines = 0;
    int32_t errors = 0;
    int32_t warnings = 0;
};

}  // namespace tq
