// The pattern filter: a small line-oriented stream editor for Shift-JIS text. A
// pattern script of sed-like commands (addresses `$` and /re/, ranges, s/re/text/[g],
// N, d, q, p, b label, :label, { and }) is compiled, then applied to an input file line
// by line; the result goes to an output file. Expressions are those of
// tq/script/regex/regexp.h; the script scanner never takes the second byte of a
// double-byte character for a delimiter.
//
// One run at a time: the filter's state is module-wide.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace tq {

// Polled before every command and now and then inside a long match; 0 stops the run
// as `q` would. Null: never cancelled.
using PatternCancelCallback = std::function<int()>;
void SetPatternFilterCancelCallback(PatternCancelCallback callback);

// 0 when the script compiled and the input was processed (also after `q` or a cancel);
// -1 when the script, the input or the output does not open, or the output cannot be
// written; kPatternLineTooLong when a line (as read, joined by `N` or grown by `s`) would
// pass the space limit, GetPatternFailedInputLine() naming the input line; n of 2 or
// more when the script does not compile, n - 1 being the physical script lines read up
// to and including the faulty line: an unknown command, a missing delimiter, a label no
// `:` defines, an expression that does not compile, more commands than the table holds;
// the same n for the line of a command whose expression gave up on a line (more
// backtracking than a match may take). No output is left but with 0. Lines of any
// length below the limit are filtered whole. The listing and trace paths may be null
// or empty.
int RunPatternFilter(const char* script, const char* input, const char* output,
                     const char* listing, const char* trace);

inline constexpr int kPatternLineTooLong = -2;
// The most the pattern space holds: a line of the input, the lines `N` joins to it, and
// what substitutions make of them (256 MiB).
inline constexpr size_t kPatternSpaceLimit = size_t{256} << 20;
// The input line at which the last run passed the limit (0 when it did not).
int GetPatternFailedInputLine();
// The limit in force; tests set a small one.
size_t GetPatternSpaceLimit();
void SetPatternSpaceLimit(size_t bytes);

// The last error of the filter or of its expressions (at most 255 characters).
const std::string& GetPatternError();
void SetPatternError(const char* text);

// Limits of a run.
inline constexpr int kPatternMaxCommands = 1000;  // table records, the final one included
inline constexpr int kPatternScriptLine = 2048;   // one logical script line

}  // namespace tq
