// The seeds of the attribute vocabulary tables (attribute_vocabulary_data.cpp).
#pragma once

#include <cstdint>

namespace tq::detail {

struct KindSeed {
    const char* jpName;  // UTF-8
    const char* codeName;
    int16_t firstCode;
    int16_t codeCount;
};

struct CodeSeed {
    const char* codeName;
    const char* jpName;  // UTF-8
    bool nameRestricted;
};

constexpr int kKindSeedCount = 54;
constexpr int kCodeSeedCount = 847;
extern const KindSeed kKindSeeds[kKindSeedCount];
extern const CodeSeed kCodeSeeds[kCodeSeedCount];

}  // namespace tq::detail
