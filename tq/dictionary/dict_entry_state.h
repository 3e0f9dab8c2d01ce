// Process-wide state of the entry library: the last-error word with its messages, the
// name mode of the attribute vocabulary and the group state of the translation-line
// reader. One object, so that tests can reset it.
#pragma once

#include <cstddef>
#include <string>

namespace tq {

// Last-error numbers of the entry library (DictEntryErrorText gives their messages).
enum DictEntryError : int {
    kEntryErrNone = 0,
    kEntryErrTranslationsFull = 1,
    kEntryErrBlocksFull = 2,
    kEntryErrPatternsFull = 3,
    kEntryErrTextFull = 4,
    kEntryErrCodesFull = 5,
    kEntryErrUnknownCode = 6,
    kEntryErrSyntax = 7,
    kEntryErrCombination = 8,
    kEntryErrCaseOrder = 9,
    kEntryErrUnsupported = 10,
    kEntryErrLineStart = 11,
    kEntryErrTwice = 12,
    kEntryErrMissingValues = 13,
    kEntryErrNoSuchCase = 14,
    kEntryErrNoReading = 15,
    kEntryErrPosClass = 16,
    kEntryErrDetailsFull = 17,
    kEntryErrCaseUnused = 18,
};

struct DictEntryState {
    int lastError = 0;
    // 0 normal, 1 extended: restricted names of the vocabulary are accepted.
    int nameMode = 0;
    // Translation-line groups: the marker of the open group (0 none) and the case
    // number found in it.
    int groupMarker = 0;
    int groupCase = 0;
    // The one-line source checker's copy of its line and its read position.
    std::string sourceLine;
    size_t sourcePos = 0;

    static DictEntryState& Instance();
    static void Reset();
};

inline void SetDictEntryError(int error) {
    DictEntryState::Instance().lastError = error;
}
inline int DictEntryLastError() {
    return DictEntryState::Instance().lastError;
}

// Message of the last error (Shift-JIS), or null for 0 and values outside 1-18.
const char* DictEntryErrorText();
const char* DictEntryErrorTextOf(int error);

}  // namespace tq
