// The heading line that opens the claims of a patent text ("What is claimed is:" and
// its relatives); the importer uses it when it cuts plain text into sentences.
#pragma once

namespace tq {

// 1 when the zero-terminated line equals one of the headings byte for byte (case
// counts), else 0. Lines shorter than 6 or longer than 20 bytes are no heading.
int IsClaimHeading(const char* line);

}  // namespace tq
