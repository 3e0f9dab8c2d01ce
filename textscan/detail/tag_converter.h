// The tag converter's scanner, generated from tag_converter.l.
#pragma once

#include <cstdio>

#include "textscan/scanner_runtime.h"
#include "textscan/tag_list.h"

namespace textscan {

// Copies input to output, dropping or replacing the tags that table lists. 0 at the end
// of the input; -1 when the input could not be read whole or the scanner failed (the
// message went to sink).
int ScanTagsForConversion(std::FILE* output, std::FILE* input, const TagList& table,
                          MessageSink& sink);

}  // namespace textscan
