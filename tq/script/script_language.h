// The script language's lines and statements: line reduction, classification of block
// lines, and the tokens of a statement (an operand followed by an operator, each).
// Texts are Shift-JIS; a double-byte character is only ever part of a text literal.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tq {

enum ScriptOperator : int16_t {
    kOpEnd = -1,
    kOpAssign = 0,   // =
    kOpAdd = 1,      // +
    kOpSub = 2,      // -
    kOpMul = 3,      // *
    kOpDiv = 4,      // /
    kOpConcat = 5,   // .
    kOpEq = 6,       // ==
    kOpNe = 7,       // !=
    kOpLt = 8,       // <
    kOpGt = 9,       // >
    kOpLe = 10,      // <=
    kOpGe = 11,      // >=
    kOpOpen = 12,    // (
    kOpComma = 13,   // ,
    kOpClose = 14,   // )
};
// The text of an operator as the compiled form writes it ("" for kOpEnd).
const char* ScriptOperatorText(int16_t op);
inline bool IsComparison(int16_t op) { return op >= kOpEq && op <= kOpGe; }

enum ScriptOperandKind : int16_t {
    kOperandEmpty = 0,
    kOperandVariable = 1,  // $name
    kOperandHandle = 2,    // &name
    kOperandText = 3,      // "literal"
    kOperandNumber = 4,    // digits, or - and digits
    kOperandCommand = 5,   // a name followed by (
};

struct ScriptToken {
    std::string_view text;  // the operand, in the statement's own text
    int16_t op = kOpEnd;    // the operator after the operand
    int16_t kind = kOperandEmpty;
};

// The longest script line, line break not counted. A statement has as many tokens as
// its line holds: its compiled form, whose slot numbers grow with the script, is split
// again when it runs.
constexpr int kScriptMaxLine = 1024;

// Reduces a line: blanks and tabs (all white space) outside double quotes dropped,
// white space inside them made one blank each, the line cut at "#" or ";" outside
// quotes, double-byte characters copied as they are. 0, or -502 for a line over 1,024
// bytes.
int16_t NormalizeScriptLine(std::string_view line, std::string* reduced);

enum ScriptStatementType : uint8_t {
    kStmtPlain = 0,
    kStmtIf = 1,
    kStmtElse = 2,
    kStmtWhile = 3,
    kStmtBreak = 4,
    kStmtClose = 5,
    kStmtExit = 6,
    kStmtExit0 = 7,
    kStmtEndScript = 16,
    kStmtCommentStart = 32,
    kStmtCommentEnd = 48,
};

struct ScriptLineClass {
    uint8_t type = kStmtPlain;
    uint8_t level = 0;      // nesting level of the statement
    std::string_view text;  // the statement, or the condition of if/while; empty otherwise
};

// Classifies a reduced line; `level` counts the blocks open so far and is updated.
// 0, -506 for a malformed block line, -503 with 255 blocks open, -1 for a close brace
// or else with no open block.
int16_t ClassifyScriptLine(std::string_view reduced, int* level, ScriptLineClass* result);

// Splits a statement into tokens (syntax only). 0 or -506.
int16_t TokenizeScriptStatement(std::string_view statement, std::vector<ScriptToken>* tokens);

// At most `bytes` bytes of a text, never ending inside a double-byte character.
std::string_view CutBeforeCharacter(std::string_view text, size_t bytes);

// Checks the tokens and sets their kinds. 0 or -506; *assignPosition is 0 without "="
// and else the number of tokens before it plus one.
int16_t CheckScriptTokens(std::vector<ScriptToken>* tokens, int* assignPosition);

}  // namespace tq
