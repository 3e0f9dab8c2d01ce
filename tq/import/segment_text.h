// Small text routines the imports share: the one-line form of a segment, lines of a
// memory block, literal segments, the claims heading of a patent text and the
// single-byte mode of English text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tq::imports {

// The segment's bytes as one line: runs of blanks (space, tab, line breaks) become one
// space in English (none after a lead-in of blanks, and none at the end); in Japanese
// they are dropped, except that one space stands before single-byte text that follows
// blanks or starts the line, and "\|" and the full-width space are dropped. Control
// bytes and half-width katakana are dropped. Answers the length of `out`.
int32_t NormalizeSegmentText(std::string_view source, std::string* out, bool english);

// Reads the line at `text` (zero-terminated) into `line`: up to LF, CR or CR LF, which
// are not copied. Answers the text behind the line, and `state` 1 for a line ended by
// a line break, 0 for a last line without one; null with state -1 at the end of the
// text, for a null text, or for a line longer than maxLength + 1 bytes.
const char* GetLineFromMemory(std::string* line, const char* text, size_t maxLength,
                              int* state);

// 1 when the segment is literal (nothing in it to translate), with "\[" and "\]"
// removed from it in place; 0 otherwise (the text unchanged). A segment without letters
// and double-byte characters is literal; an escaped one always.
int UnescapeSegment(std::string* text, bool escaped);

// 1 when a line of 6 to 20 bytes is one of the headings that open the claims of a
// patent text ("What is claimed is:" and eight more), compared with case.
int IsClaimHeading(const char* line);

// Nonzero when the program runs without Japanese text (the profile value
// SYSTEM/HASJPN is 0 or missing): English text is then read in single-byte mode.
int IsJapaneseDisabled();

// True when the text is empty or holds only blanks (space, tab, line breaks).
bool IsBlankText(std::string_view text);

// True when the last byte of a text is one of the sentence ends that a gap of up to
// three spaces may follow without being kept: ".", "?", "!", ":" or ";".
bool EndsWithSentencePunctuation(std::string_view text);

}  // namespace tq::imports
