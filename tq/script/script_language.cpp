/*
 * Turns script text into statements and tokens, one line at a time, without running anything. A
 * raw line is first reduced by NormalizeScriptLine; ClassifyScriptLine needs that form, since its
 * tests for texts such as "if(" and "){" allow no blanks. A statement is then split by
 * TokenizeScriptStatement and judged by CheckScriptTokens, which sets the operand kinds the
 * splitter leaves empty. The only state carried between lines is the block level, which the caller
 * keeps. Classes and tokens hold views into the caller's text, so that text must outlive them.
 */
#include "tq/script/script_language.h"

#include "tq/core/sjis_chars.h"
#include "tq/script/script_errors.h"

namespace tq {
namespace {

// Four bytes: quote, backslash, quote, quote. It is matched as a whole because a backslash escapes
// nothing elsewhere: the second quote of "a\" simply ends the literal.
constexpr std::string_view kQuoteLiteral = "\"\\\"\"";  // the literal for a double quote

bool IsSpace(unsigned char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool IsDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}

bool IsAlnum(unsigned char c) {
    return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Must cover the characters OperatorAt knows: an operator missing here would be taken as part of
// an operand.
bool IsOperatorChar(unsigned char c) {
    switch (c) {
        case '!': case '(': case ')': case '*': case '+': case ',':
        case '-': case '.': case '/': case '<': case '=': case '>':
            return true;
        default:
            return false;
    }
}

// The operator at s[i]; its length goes to *length, 0 when "!" lacks its "=".
int16_t OperatorAt(std::string_view s, size_t i, size_t* length) {
    char next = i + 1 < s.size() ? s[i + 1] : '\0';
    *length = 1;
    switch (s[i]) {
        case '=':
            if (next == '=') { *length = 2; return kOpEq; }
            return kOpAssign;
        case '!':
            if (next == '=') { *length = 2; return kOpNe; }
            *length = 0;
            return kOpEnd;
        case '<':
            if (next == '=') { *length = 2; return kOpLe; }
            return kOpLt;
        case '>':
            if (next == '=') { *length = 2; return kOpGe; }
            return kOpGt;
        case '+': return kOpAdd;
        case '-': return kOpSub;
        case '*': return kOpMul;
        case '/': return kOpDiv;
        case '.': return kOpConcat;
        case '(': return kOpOpen;
        case ',': return kOpComma;
        case ')': return kOpClose;
        default:
            *length = 0;
            return kOpEnd;
    }
}

bool StartsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

}  // namespace

const char* ScriptOperatorText(int16_t op) {
    // Indexed by the ScriptOperator values 0 to 14, so the order must follow the enum.
    static const char* const kTexts[] = {"=",  "+", "-",  "*",  "/", ".", "==", "!=",
                                         "<",  ">", "<=", ">=", "(", ",", ")"};
    if (op < 0 || op > kOpClose) return "";
    return kTexts[op];
}

int16_t NormalizeScriptLine(std::string_view line, std::string* reduced) {
    reduced->clear();
    if (line.size() > static_cast<size_t>(kScriptMaxLine)) return kScriptErrLineTooLong;
    bool inString = false;
    size_t i = 0;
    while (i < line.size()) {
        unsigned char c = static_cast<unsigned char>(line[i]);
        // The second byte of a character can itself look like a lead byte. Copying both together
        // keeps the walk in step, so that a closing quote right after the character is still seen.
        if (IsSjisLeadByte(c)) {
            size_t n = i + 1 < line.size() ? 2 : 1;
            reduced->append(line.substr(i, n));
            i += n;
            continue;
        }
        if (c == '"') {
            // Tested before the toggle below: toggling at each of its three quotes would leave the
            // string open, and a comment after it would be kept.
            if (line.substr(i, kQuoteLiteral.size()) == kQuoteLiteral) {
                reduced->append(kQuoteLiteral);
                i += kQuoteLiteral.size();
                inString = false;
                continue;
            }
            inString = !inString;
        } else if (!inString && (c == '#' || c == ';')) {
            break;
        } else if (IsSpace(c)) {
            if (inString) reduced->push_back(' ');
            ++i;
            continue;
        }
        reduced->push_back(static_cast<char>(c));
        ++i;
    }
    // A string still open here is not reported; TokenizeScriptStatement rejects it.
    return 0;
}

int16_t ClassifyScriptLine(std::string_view s, int* level, ScriptLineClass* result) {
    *result = ScriptLineClass{};
    // The prefix has already matched, so equal length means equal text. Anything longer, such as
    // "exit2", is a syntax error and not a plain statement.
    auto single = [&](std::string_view word, uint8_t type) -> int16_t {
        if (s.size() != word.size()) return kScriptErrSyntax;
        result->type = type;
        result->level = static_cast<uint8_t>(*level);
        return 0;
    };
    // The minimum is the prefix, one byte of condition and "){", so 3 + 1 + 2 = 6 for "if(". From
    // "if($a){" the text is "$a". The level is stored before it is raised, which gives an opener
    // the same level as its close brace.
    auto opener = [&](size_t prefix, size_t minimum, uint8_t type) -> int16_t {
        if (s.size() < minimum || s.substr(s.size() - 2) != "){") return kScriptErrSyntax;
        if (*level >= 255) return kScriptErrNoMemory;
        result->type = type;
        result->level = static_cast<uint8_t>(*level);
        result->text = s.substr(prefix, s.size() - prefix - 2);
        ++*level;
        return 0;
    };
    if (StartsWith(s, "if(")) return opener(3, 6, kStmtIf);
    if (StartsWith(s, "while(")) return opener(6, 9, kStmtWhile);
    // Must come before the test for "}", which would reject it by its length. It closes one block
    // and opens another, so *level stays as it is.
    if (StartsWith(s, "}else{")) {
        if (s.size() != 6) return kScriptErrSyntax;
        if (*level <= 0) return -1;
        result->type = kStmtElse;
        result->level = static_cast<uint8_t>(*level - 1);
        return 0;
    }
    if (StartsWith(s, "break")) return single("break", kStmtBreak);
    if (StartsWith(s, "}")) {
        if (s.size() != 1) return kScriptErrSyntax;
        if (*level <= 0) return -1;
        --*level;
        result->type = kStmtClose;
        result->level = static_cast<uint8_t>(*level);
        return 0;
    }
    // The longer words go first: "exit0" also starts with "exit" and would fail there on its
    // length.
    if (StartsWith(s, "exit1")) return single("exit1", kStmtExit);
    if (StartsWith(s, "exit0")) return single("exit0", kStmtExit0);
    if (StartsWith(s, "exit")) return single("exit", kStmtExit);
    if (StartsWith(s, "</SCRIPT>")) return single("</SCRIPT>", kStmtEndScript);
    if (StartsWith(s, "<COMMENT>")) return single("<COMMENT>", kStmtCommentStart);
    if (StartsWith(s, "</COMMENT>")) return single("</COMMENT>", kStmtCommentEnd);
    result->type = kStmtPlain;
    result->level = static_cast<uint8_t>(*level);
    result->text = s;
    return 0;
}

// Cuts the text at each operator and pushes the operand before it; the rest goes in last with
// kOpEnd. "$a=$b+1" gives "$a" with =, "$b" with + and "1" with the end.
int16_t TokenizeScriptStatement(std::string_view s, std::vector<ScriptToken>* tokens) {
    tokens->clear();
    auto push = [&](std::string_view text, int16_t op) {
        tokens->push_back(ScriptToken{text, op, kOperandEmpty});
    };
    bool inLiteral = false;
    bool literalClosed = false;  // an operand that is a complete literal
    // A flag and not a count: parentheses do not nest, and a comma is legal only between them.
    bool inParen = false;
    int16_t previousOp = -2;  // none yet
    size_t operandStart = 0;
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (inLiteral) {
            if (IsSjisLeadByte(c)) {
                i += i + 1 < s.size() ? 2 : 1;
                continue;
            }
            ++i;
            if (c == '"') {
                inLiteral = false;
                literalClosed = true;
            }
            continue;
        }
        if (IsSjisLeadByte(c) || c < 0x20) return kScriptErrSyntax;
        bool operandEmpty = i == operandStart;
        // A minus directly before a digit belongs to the operand as its sign. Before anything else
        // it is the operator, so "$a-$b" is split.
        bool minusNumber = c == '-' && i + 1 < s.size() && IsDigit(static_cast<unsigned char>(s[i + 1]));
        if (literalClosed && (!IsOperatorChar(c) || minusNumber)) return kScriptErrSyntax;
        if (c == '"') {
            if (!operandEmpty) return kScriptErrSyntax;
            // Stepped over whole: otherwise its second quote would end the literal and the third
            // would be a syntax error.
            if (s.substr(i, kQuoteLiteral.size()) == kQuoteLiteral) {
                i += kQuoteLiteral.size();
                literalClosed = true;
            } else {
                inLiteral = true;
                ++i;
            }
            continue;
        }
        if (c == '#') return kScriptErrSyntax;
        if (c == '$' || c == '&') {
            if (!operandEmpty) return kScriptErrSyntax;
            ++i;
            continue;
        }
        if (minusNumber || !IsOperatorChar(c)) {
            ++i;
            continue;
        }
        size_t length = 0;
        int16_t op = OperatorAt(s, i, &length);
        if (length == 0) return kScriptErrSyntax;
        // An operand may be missing only right after "(" or ")", as in "f()" or "f(1)+2". The
        // starting value -2 matches neither, so a statement cannot begin with an operator.
        if (operandEmpty && previousOp != kOpOpen && previousOp != kOpClose) return kScriptErrSyntax;
        if (op == kOpOpen) {
            if (inParen) return kScriptErrSyntax;
            inParen = true;
        } else if (op == kOpClose) {
            if (!inParen) return kScriptErrSyntax;
            inParen = false;
        } else if (op == kOpComma && !inParen) {
            return kScriptErrSyntax;
        }
        push(s.substr(operandStart, i - operandStart), op);
        previousOp = op;
        i += length;
        operandStart = i;
        literalClosed = false;
    }
    if (inLiteral || inParen) return kScriptErrSyntax;
    // "f(1)" may end on an empty operand; "$a=" and an empty statement may not.
    if (operandStart == s.size() && previousOp != kOpClose) return kScriptErrSyntax;
    push(s.substr(operandStart), kOpEnd);
    return 0;
}

// Example: 3 bytes of two double-byte characters give 2. The result is empty when even the first
// character does not fit, so a caller that loops on it needs a limit of at least 2.
std::string_view CutBeforeCharacter(std::string_view text, size_t bytes) {
    size_t fit = 0;
    while (fit < text.size()) {
        size_t width = IsSjisLeadByte(static_cast<unsigned char>(text[fit])) && fit + 1 < text.size() ? 2 : 1;
        if (fit + width > bytes) break;
        fit += width;
    }
    return text.substr(0, fit);
}

int16_t CheckScriptTokens(std::vector<ScriptToken>* tokens, int* assignPosition) {
    *assignPosition = 0;
    bool comparison = false;
    for (size_t k = 0; k < tokens->size(); ++k) {
        ScriptToken& t = (*tokens)[k];
        if (t.op == kOpAssign) {
            // The position doubles as the mark for a second "=". Counting from one keeps 0 free
            // for "none": "$a=1" gives 1.
            if (*assignPosition != 0) return kScriptErrSyntax;
            *assignPosition = static_cast<int>(k) + 1;
        }
        if (IsComparison(t.op)) {
            if (comparison) return kScriptErrSyntax;
            comparison = true;
        }
        if (t.text.empty()) {
            t.kind = kOperandEmpty;
            // Passed unchecked, because the tokenizer has already decided where an operand may be
            // missing.
            continue;
        }
        unsigned char first = static_cast<unsigned char>(t.text[0]);
        if (first == '$') {
            t.kind = kOperandVariable;
        } else if (first == '&') {
            t.kind = kOperandHandle;
        } else if (first == '"') {
            t.kind = kOperandText;
            continue;
        } else if (IsDigit(first) || first == '-') {
            t.kind = kOperandNumber;
            continue;
        } else {
            t.kind = kOperandCommand;
            // There are no bare words: a name without "$" or "&" must be followed by "(".
            if (t.op != kOpOpen) return kScriptErrSyntax;
        }
        // 33 bytes are the "$" or "&" and up to 32 characters of name. A command has no such sign,
        // so its name may fill all 33.
        if (t.text.size() < 2 || t.text.size() > 33) return kScriptErrSyntax;
        for (size_t j = 1; j < t.text.size(); ++j) {
            if (!IsAlnum(static_cast<unsigned char>(t.text[j]))) return kScriptErrSyntax;
        }
    }
    return 0;
}

}  // namespace tq
