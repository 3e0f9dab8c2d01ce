// The display vocabulary of looked-up entries: Japanese labels of entry codes, the
// subject and filler labels of patterns, and the tree of semantic features. Every text
// given and returned is Shift-JIS; a look-up without a row answers null.
#pragma once

#include <cstdint>
#include <span>

namespace tq {

// Label of a code name ("N" → "【名"), from the 45 code labels.
const char* LookupCodeLabel(const char* codeName);
// Label of a subject or filler feature (HUM, ORG, CON, ABS, LOC, TIM).
const char* LookupSubjectFeatureLabel(const char* codeName);
// Label of a comparison code (SUP, CPA, CPACPA).
const char* LookupComparisonLabel(const char* codeName);
// Label of a filler particle: filler 'S' (sentence), 'V' (verb) or 'A' (adjective).
// Sentence and verb fillers fall back to "…こと" for particles without a row.
const char* LookupFillerLabel(char filler, const char* particle);
// True for the codes that the source form of a pattern line leaves out.
bool IsHiddenSourceCode(const char* codeName);

struct FeatureTreeRow {
    const char* label;     // Shift-JIS
    const char* codeName;  // FEAT code name
    int parent;            // row, -1 for a root
    int firstChild;        // row, -1 for none
};
// The rows of the feature tree, in tree order (a parent before its children).
std::span<const FeatureTreeRow> FeatureTreeRows();
// Label of a FEAT code name, or null.
const char* FeatureLabelOfCode(const char* codeName);
// FEAT code name of a label, or null.
const char* FeatureCodeOfLabel(const char* label);

}  // namespace tq
