// Text utilities of dictionary import and export: the binary-file test, line counting,
// line-length and cutting helpers, and the dated header and counts of the logs.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "tq/dictionary/transfer_counts.h"

namespace tq {

// 1 when the first 1,024 bytes hold a control byte (0-8, 11, 14-25, 27-31); else 0.
// The file is rewound either way.
int IsBinaryTextFile(std::FILE* file);
// Line ends, plus 1 when the last line has none; the file is rewound.
int CountFileLines(std::FILE* file);
// 1 when a line read into a buffer of `size` bytes filled it without a line end.
int IsLineTooLong(const char* buffer, size_t size);
// Shortens the text to at most `limit` bytes without splitting a double-byte character.
void CutText(std::string& text, size_t limit);
// Characters of the text, a double-byte character counting one.
int CharCount(std::string_view text);
// Copies at most size - 1 bytes, widening half-width katakana and never writing half
// of a double-byte character.
std::string WidenKanaCopy(std::string_view text, size_t size);

// "---- yy/mm/dd HH:MM ---- <file name> -----------" and a blank line.
void WriteDictLogHeader(std::FILE* log, std::string_view path);
// "見出し語数=n 訳語数=n エラー数=n 警告数=n" (the translations only when not negative).
void WriteDictLogCounts(std::FILE* log, const TransferCounts& counts);

}  // namespace tq
