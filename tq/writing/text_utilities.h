// Path helpers for extensions, the test for binary files, and the classes of
// Shift-JIS characters with the word bounds built on them.
#pragma once

#include "platform/cstring.h"

namespace tq {

enum SjisCharClass {
    kSjisLetterOrDigit = 0,
    kSjisOtherSingle = 1,
    kSjisHalfKatakana = 2,
    kSjisHiragana = 3,
    kSjisKatakana = 4,
    kSjisKanaMark = 5,
    kSjisKanji = 6,
    kSjisOtherDouble = 7,
};

// Whether the path's extension (with its dot) equals the given one, ignoring case.
bool HasExtension(const char* path, const char* extension);
// The same folder and name with another extension (given with its dot).
CString ReplaceExtension(const CString& path, const char* extension);
// 1 when one of the first 1,024 bytes is a control byte other than CR, LF, FF, TAB
// and 0x1A; 0 otherwise, also when the file does not open.
int IsBinaryFile(const char* path);
// The class of the character at position; *size gets its length in bytes.
int ClassifySjisChar(const char* text, int position, int* size);
// The word at position: its start and its end (exclusive).
void GetWordBounds(const char* text, int position, int* start, int* end);

}  // namespace tq
