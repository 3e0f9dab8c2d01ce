// Evaluation of a compiled statement: strictly from left to right, no precedence.
#include "tq/script/script_commands.h"
#include "tq/script/script_context.h"
#include "tq/script/script_errors.h"

namespace tq {
namespace {

// Working in 64 bits keeps every intermediate result defined before it is cut to 32. -2147483648 /
// -1 becomes 2147483648 and wraps back to -2147483648; 65536 * 65536 becomes 0.
int32_t Arithmetic(int16_t op, int32_t a, int32_t b) {
    int64_t r = 0;
    switch (op) {
        case kOpAdd: r = int64_t{a} + b; break;
        case kOpSub: r = int64_t{a} - b; break;
        case kOpMul: r = int64_t{a} * b; break;
        // Division by zero yields 0 and the statement goes on. Other quotients drop the fraction
        // toward zero: -7 / 2 is -3.
        case kOpDiv: r = b == 0 ? 0 : int64_t{a} / b; break;
        default: break;
    }
    // 32-bit arithmetic wraps, as a long does on Windows.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(r)));
}

// The difference is 64 bits wide so that its sign holds for distant values: 2147483647 minus -1
// stays positive, where 32 bits would turn it negative.
bool Holds(int16_t op, int64_t difference) {
    switch (op) {
        case kOpEq: return difference == 0;
        case kOpNe: return difference != 0;
        case kOpLt: return difference < 0;
        case kOpGt: return difference > 0;
        case kOpLe: return difference <= 0;
        case kOpGe: return difference >= 0;
        default: return false;
    }
}

}  // namespace

// Each token carries an operand and the operator after it, so the loop applies the operator
// remembered from the previous token and then keeps the current one. With $5, $6 and $7 holding 2,
// 3 and 4, "$0=$5+$6*$7" copies 2, adds 3 and multiplies by 4, giving 20. The target is written
// only after all operands are done.
int32_t ScriptContext::EvaluateStatement(std::string_view compiled) {
    if (int16_t rc = TokenizeScriptStatement(compiled, &tokens_); rc < 0) return rc;
    int assign = 0;
    if (int16_t rc = CheckScriptTokens(&tokens_, &assign); rc < 0) return rc;
    if (assign != 1) return kScriptErrSyntax;
    const ScriptToken target = tokens_[0];
    if (target.kind != kOperandVariable && target.kind != kOperandHandle) return kScriptErrSyntax;

    ScriptValue* accumulator = Variable(kSlotAccumulator);
    ScriptValue* right = Variable(kSlotRight);
    ScriptValue* operandSlot = Variable(kSlotOperand);
    if (!accumulator || !right || !operandSlot) return kScriptErrMemory;
    // The working slots keep their contents between statements, so both sides start again from 0.
    accumulator->SetInt(0);
    right->SetInt(0);
    ScriptValue* acc = accumulator;
    int16_t pending = kOpAssign;
    int16_t comparison = -1;

    size_t k = 1;
    while (k < tokens_.size()) {
        const ScriptToken t = tokens_[k];
        int16_t following = t.op;
        size_t next = k + 1;
        ScriptValue* operand = nullptr;
        switch (t.kind) {
            case kOperandVariable:
                operand = OperandValue(t.text);
                if (!operand) return kScriptErrSyntax;
                break;
            case kOperandHandle:
                operandSlot->SetText(GetArgText(t.text));
                operand = operandSlot;
                break;
            case kOperandCommand: {
                size_t position = k;
                int32_t r = DispatchScriptCommand(*this, &position);
                // -1 is still a value. A code below it ends the statement before the target is
                // touched.
                if (r < -1) return r;
                operandSlot->SetInt(r);
                operand = operandSlot;
                // The token after ")" carries no operand; its operator comes next.
                following = position < tokens_.size() ? tokens_[position].op : int16_t{kOpEnd};
                next = position + 1;
                break;
            }
            case kOperandEmpty:
                operandSlot->SetInt(0);
                operand = operandSlot;
                break;
            default:
                return kScriptErrSyntax;
        }
        switch (pending) {
            case kOpAssign:
                acc->CopyFrom(*operand);
                break;
            case kOpAdd:
            case kOpSub:
            case kOpMul:
            case kOpDiv:
                // GetInt and SetInt make the running value an integer here, even if it held text.
                acc->SetInt(Arithmetic(pending, acc->GetInt(), operand->GetInt()));
                break;
            case kOpConcat:
                acc->Append(operand->GetText());
                break;
            default:
                if (!IsComparison(pending)) return kScriptErrSyntax;
                comparison = pending;
                // The left side stays finished in the accumulator slot, and later operators now
                // build the right side. Arithmetic on both sides is therefore done before the two
                // are compared.
                acc = right;
                acc->CopyFrom(*operand);
                break;
        }
        pending = following;
        k = next;
    }

    char sigil = 0;
    int slot = 0;
    if (!ParseScriptSlot(target.text, &sigil, &slot)) return kScriptErrSyntax;
    if (comparison >= 0) {
        int64_t difference;
        // Numbers are compared as numbers only when both sides are integers. Otherwise the bytes
        // of the texts decide, so the text "10" sorts before the text "9".
        if (accumulator->IsInt() && right->IsInt()) {
            difference = int64_t{accumulator->GetInt()} - right->GetInt();
        } else {
            difference = accumulator->GetText().compare(right->GetText());
        }
        int32_t result = Holds(comparison, difference) ? 1 : 0;
        if (int16_t rc = SetArgInt(target.text, result); rc < 0) return rc;
        return result;
    }
    if (sigil == '&') {
        const std::string& text = accumulator->GetText();
        ScriptStream* stream = Handle(slot);
        int16_t rc = stream ? stream->WriteLine(text) : kScriptErrNotOpen;
        // A failed write raises a warning and does not fail the statement, whose value is the
        // length of the text in bytes either way.
        if (rc < 0) RaiseWarning(rc);
        return static_cast<int32_t>(text.size());
    }
    // For a statement compiled to "$0=" the destination is the accumulator itself, so CopyFrom
    // must accept its own object as the source.
    ScriptValue* destination = Variable(slot);
    if (!destination) return kScriptErrSyntax;
    if (int16_t rc = destination->CopyFrom(*accumulator); rc < 0) return rc;
    if (accumulator->IsInt()) {
        int32_t n = accumulator->GetInt();
        // A negative return would be read as a code, so a negative number is reported as 1: the
        // variable receives -7 and the statement's value is 1. Zero stays 0, which keeps the value
        // usable as a condition.
        return n < 0 ? 1 : n;
    }
    // A text counts by its length in bytes: "abc" gives 3 and an empty text gives 0.
    return static_cast<int32_t>(accumulator->GetText().size());
}

}  // namespace tq
