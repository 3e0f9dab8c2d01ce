// CSjisString: the framework string with 16-bit signed positions and counts, for the
// dialog and dictionary code. A negative position means "not found" or "no position";
// edits at a negative position leave the string alone.
#pragma once

#include <cstdint>

#include "platform/cstring.h"
#include "platform/win_types.h"

namespace tq {

class CSjisString : public CString {
  public:
    CSjisString() = default;
    CSjisString(const CSjisString& other) = default;
    // Copies the bytes up to the first NUL.
    CSjisString(const CString& other);  // NOLINT: converts like the framework string
    CSjisString(const char* text);      // NOLINT
    CSjisString(char ch, int16_t repeat);
    // Converted to code page 932; characters it lacks become "?".
    explicit CSjisString(const WCHAR* wide);
    // The first `count` bytes of `text` (fewer when a NUL comes first).
    CSjisString(const char* text, int16_t count);

    CSjisString& operator=(const CSjisString& other) = default;
    CSjisString& operator=(const char* text);

    // Position in the whole string of the first match at or after `start` (a negative
    // start counts as 0), on a character boundary; -1 when absent.
    int16_t Find(const char* sub, int16_t start = 0) const;
    int16_t Find(const CSjisString& sub, int16_t start = 0) const;
    int16_t Find(char ch, int16_t start = 0) const;

    // Inserts before `position` (past the end: appends). Returns the new length.
    int16_t Insert(int16_t position, const char* text);
    int16_t Insert(int16_t position, const CSjisString& text);
    int16_t Insert(int16_t position, char ch);

    CSjisString Mid(int16_t first) const;
    CSjisString Mid(int16_t first, int16_t count) const;

    // Removes `count` bytes from `position`; a range past the end cuts the string at
    // `position`. Returns the new length.
    int16_t Delete(int16_t position, int16_t count = 1);

    // Removes the last n bytes (all of them when n reaches the length).
    void DropRight(int16_t n);
};

}  // namespace tq
