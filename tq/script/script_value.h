// ScriptValue: the value of a script variable, a text or a 32-bit integer, the other
// form made on demand. Constants (the literals of a script) refuse to change.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tq {

class ScriptContext;

class ScriptValue {
  public:
    explicit ScriptValue(ScriptContext* owner) : owner_(owner) {}

    // Stores a text as it is: 0, -509 for a constant, -504 for a text over 32,000 bytes.
    int16_t SetText(std::string_view text, size_t minimumCapacity = 0);
    // Stores the text of a literal of the script: the quotes removed, and the literals
    // for a line feed, a tab and a double quote made those characters.
    int16_t SetLiteral(std::string_view literal);
    // 0 or -509 for a constant.
    int16_t SetInt(int32_t n);
    // The text; an integer is formatted first.
    const std::string& GetText();
    // The integer; a text is read as a decimal number (leading blanks allowed), and one
    // that does not begin with a number gives the integer last stored.
    int32_t GetInt() const;
    // Appends a text (the two characters backslash and n append a line feed). The
    // result keeps at most 32,000 bytes, cut before a whole character; a cut asks the
    // user through the owner whether to stop (-540), and answers -540, else 0.
    int16_t Append(std::string_view text);
    // The value of another variable, as it is.
    int16_t CopyFrom(ScriptValue& other);

    void MakeConstant() { constant_ = true; }
    bool IsConstant() const { return constant_; }
    bool IsInt() const { return isInt_; }

  private:
    ScriptContext* owner_;
    std::string text_;
    int32_t integer_ = 0;
    bool isInt_ = false;
    bool constant_ = false;
};

// A text read as "%ld" reads it: blanks, a sign and digits; false when no digit follows.
// The value is held to the 32-bit range.
bool ParseScriptInt(std::string_view text, int32_t* value);

}  // namespace tq
