// Backtracking regular expressions over Shift-JIS text. A pattern compiles into a
// program held in a buffer that the caller owns; matching fills the group positions of
// that program; substitution expands a replacement from the last match.
//
// Every operation steps over double-byte characters as units, so a match never starts
// or ends between a lead byte and its trail byte; a backslash escapes a whole
// double-byte character, and a pattern that ends in a lone lead byte is refused.
// Syntax: literals, `.`, `[...]` with single-byte and double-byte ranges, `^`, `$`,
// `*`, `+`, `?`, `|`, up to nine groups `(...)`, `\<` and `\>` word edges and
// back-references `\1`-`\9`.
//
// One compilation or match at a time per thread; errors are reported as a text that
// RegLastError() returns and that an installed hook receives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tq {

inline constexpr int kRegSubexpressions = 10;
// regstart value of a pattern anchored with `^`.
inline constexpr uint16_t kRegAnchored = 0x0101;

// Header of a compiled program; the program bytes follow it in the same buffer. The
// working group positions of a match live in the matcher, so that the header fits the
// 182 bytes the 32-bit layout leaves before the program on any machine.
struct RegProgram {
    const char* startp[kRegSubexpressions];  // whole match (0) and groups 1-9
    const char* endp[kRegSubexpressions];
    const char* regmust;  // literal every match contains, or null
    int32_t regsize;      // program bytes in use, magic node included
    uint16_t regmlen;     // a literal always fits a 16-bit node offset
    uint16_t regstart;    // 0, kRegAnchored, or the first character of every match
};

// Bytes a buffer needs beyond the program itself: the program starts there, and may
// take the rest of the buffer.
inline constexpr size_t kRegHeaderSize = 182;
static_assert(sizeof(RegProgram) <= kRegHeaderSize);

// Compiles `expression` into `buffer` (aligned for RegProgram) of `size` bytes.
// Returns the program (at the start of the buffer) or null with the error text set.
RegProgram* RegCompile(const char* expression, void* buffer, size_t size);

// 1 when the program matches somewhere in the NUL-terminated `text` (group positions
// set, null for groups that took no part), 0 on no match or error.
//
// Matching keeps its backtracking points on the heap, at most kRegMaxFrames of them, and
// takes at most kRegStepBudget steps; a match that needs more fails with the error text
// set, as a corrupted program does. Every kRegPollInterval steps it asks the poll hook
// whether to go on.
int RegExecute(RegProgram* program, const char* text);

inline constexpr long kRegStepBudget = 200'000'000;
inline constexpr long kRegPollInterval = 1 << 18;
inline constexpr size_t kRegMaxFrames = 1 << 21;

// How the last RegExecute of this thread ended: with its answer (match or no match),
// failed (an error: the answer 0 means nothing), or stopped by the poll hook.
enum class RegExecuteStatus { kCompleted, kFailed, kCancelled };
RegExecuteStatus RegLastExecuteStatus();

// Asked during a long match; 0 stops it (RegExecute answers 0, the status kCancelled).
// Null: never asked. A match that starts while the hook runs does not ask it again.
using RegPollHook = int (*)();
void RegSetPollHook(RegPollHook hook);

// Expands `replacement` for the last match of `program` into `destination` of
// `destinationSize` bytes, NUL-terminated: `&` and `\0` the whole match, `\1`-`\9` a
// group, `\\` and `\&` the plain character. Returns the length written, or -1 with
// the error text set (null argument, damaged match, destination too small; a
// destination of at least one byte then holds what fitted).
int RegSubstitute(const RegProgram* program, const char* replacement, char* destination,
                  size_t destinationSize);

// The same expansion appended to *out, however long it is. 0, or -1 with the error text
// set (null argument, damaged match); *out may then hold part of it.
int RegSubstituteAppend(const RegProgram* program, const char* replacement, std::string* out);

// Text of the last error of this thread ("" when none yet).
const char* RegLastError();

// Receives every error text as it is set (e.g. the pattern filter's message holder).
using RegErrorHook = void (*)(const char* message);
void RegSetErrorHook(RegErrorHook hook);

}  // namespace tq
