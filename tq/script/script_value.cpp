/*
 * Holds one value in two forms and converts between them when asked. isInt_ tells which form
 * counts: SetInt and SetText switch it, GetText formats the integer into text_, and GetInt parses
 * the text through ParseScriptInt. Append turns an integer into text before it adds to it. The
 * setters answer with a code and leave the old value in place when they refuse.
 */
#include "tq/script/script_value.h"

#include <limits>

#include "tq/script/script_context.h"
#include "tq/script/script_errors.h"
#include "tq/script/script_language.h"

namespace tq {

bool ParseScriptInt(std::string_view text, int32_t* value) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    if (i >= text.size() || text[i] < '0' || text[i] > '9') return false;
    int64_t n = 0;
    constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        n = n * 10 + (text[i] - '0');
        // Holding n at 2147483648 in each round keeps n * 10 + 9 within 64 bits for any count of
        // digits; "-2147483648" stays exact, and a positive one is lowered to 2147483647 below.
        if (n > kLimit) n = kLimit;
    }
    if (negative) n = -n;
    if (n > std::numeric_limits<int32_t>::max()) n = std::numeric_limits<int32_t>::max();
    *value = static_cast<int32_t>(n);
    return true;
}

int16_t ScriptValue::SetText(std::string_view text, size_t minimumCapacity) {
    if (constant_) return kScriptErrVariable;
    if (text.size() > static_cast<size_t>(kScriptMaxText)) return kScriptErrMemory;
    if (minimumCapacity > text_.capacity()) text_.reserve(minimumCapacity);
    text_.assign(text);
    isInt_ = false;
    // GetInt falls back on this, so a text such as "abc" reads as 0 and not as an older integer.
    integer_ = 0;
    return 0;
}

int16_t ScriptValue::SetLiteral(std::string_view literal) {
    // Compared as a whole, quotes included: in a longer literal such as "a\n" the backslash and
    // the n stay two characters.
    if (literal == "\"\\n\"") return SetText("\n");
    if (literal == "\"\\t\"") return SetText("\t");
    if (literal == "\"\\\"\"") return SetText("\"");
    if (!literal.empty() && literal.front() == '"') literal.remove_prefix(1);
    if (!literal.empty() && literal.back() == '"') literal.remove_suffix(1);
    return SetText(literal);
}

int16_t ScriptValue::SetInt(int32_t n) {
    if (constant_) return kScriptErrVariable;
    isInt_ = true;
    integer_ = n;
    text_.clear();
    return 0;
}

const std::string& ScriptValue::GetText() {
    if (isInt_) text_ = std::to_string(integer_);
    return text_;
}

int32_t ScriptValue::GetInt() const {
    if (isInt_) return integer_;
    int32_t n = 0;
    return ParseScriptInt(text_, &n) ? n : integer_;
}

int16_t ScriptValue::Append(std::string_view text) {
    if (text == "\\n") text = "\n";
    if (isInt_) text_ = std::to_string(integer_);
    isInt_ = false;
    constant_ = false;
    size_t room = static_cast<size_t>(kScriptMaxText) - std::min(text_.size(), size_t{kScriptMaxText});
    if (text.size() <= room) {
        text_.append(text);
        return 0;
    }
    // With 31,999 bytes held, room is 1, and a two-byte character is left out whole.
    text_.append(CutBeforeCharacter(text, room));
    if (owner_) owner_->RaiseWarning(kScriptErrTruncated);
    return kScriptErrTruncated;
}

int16_t ScriptValue::CopyFrom(ScriptValue& other) {
    if (&other == this) return 0;
    if (other.isInt_) return SetInt(other.integer_);
    return SetText(other.text_);
}

}  // namespace tq
