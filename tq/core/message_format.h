// printf-style formatting of message texts whose format comes from a table at run
// time. Arguments travel with their kind, so a text that names more (or other)
// conversions than the caller passed never reads a missing argument: a missing
// number prints as 0, a missing text as nothing. No length limit.
#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/cstring.h"

namespace tq {

class MessageArg {
  public:
    enum class Kind { Signed, Unsigned, Real, Text };

    template <std::signed_integral T>
    MessageArg(T value) : kind_(Kind::Signed), signed_(value) {}  // NOLINT: built from any argument
    template <std::unsigned_integral T>
    MessageArg(T value) : kind_(Kind::Unsigned), unsigned_(value) {}              // NOLINT
    MessageArg(double value) : kind_(Kind::Real), real_(value) {}                 // NOLINT
    MessageArg(const char* text) : kind_(Kind::Text), text_(text ? text : "") {}  // NOLINT
    MessageArg(const CString& text) : kind_(Kind::Text), text_(text.str()) {}     // NOLINT
    MessageArg(const std::string& text) : kind_(Kind::Text), text_(text) {}       // NOLINT
    MessageArg(std::string_view text) : kind_(Kind::Text), text_(text) {}         // NOLINT

    Kind kind() const { return kind_; }
    long long AsSigned() const;
    unsigned long long AsUnsigned() const;
    double AsReal() const;
    std::string AsText() const;

  private:
    Kind kind_;
    long long signed_ = 0;
    unsigned long long unsigned_ = 0;
    double real_ = 0;
    std::string_view text_;  // borrowed for the duration of the call
};

// Formats `format` (Shift-JIS; null counts as empty) with the arguments.
CString FormatMessageText(const char* format, std::initializer_list<MessageArg> args);

}  // namespace tq
