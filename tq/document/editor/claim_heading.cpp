/*
 * Recognises a claims heading by comparing the whole line with a fixed table, so trailing blanks
 * or other capitals prevent a match.
 */
#include "tq/document/editor/claim_heading.h"

#include <cstring>

namespace tq {

namespace {

struct ClaimHeading {
    size_t length;
    const char* text;
};

// Each length must equal its text's byte count, or that heading never matches; IsClaimHeading's
// length limits must cover new entries.
constexpr ClaimHeading kClaimHeadings[] = {
    {6, "Claim:"},
    {19, "What is claimed is:"},
    {16, "What I claim is:"},
    {17, "What we claim is:"},
    {17, "What We claim is:"},
    {8, "I claim:"},
    {9, "We claim:"},
    {9, "we claim:"},
    {8, "- claim:"},
};

}  // namespace

int IsClaimHeading(const char* line) {
    if (line == nullptr) return 0;
    size_t length = std::strlen(line);
    if (length < 6 || length > 20) return 0;
    for (const ClaimHeading& heading : kClaimHeadings) {
        if (heading.length == length && std::memcmp(heading.text, line, length) == 0) return 1;
    }
    return 0;
}

}  // namespace tq
