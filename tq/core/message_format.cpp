/*
 * Expands a printf-style template in one pass, copying plain text through and rebuilding each
 * conversion before snprintf sees it. Flags, width and precision are kept, while the length
 * modifier is replaced by one that fits the type handed over. Arguments are taken in order and
 * converted from the kind they carry to the kind the conversion wants, so a mismatch yields a
 * converted value instead of a misread one.
 */
#include "tq/core/message_format.h"

#include <cstdio>
#include <cstring>

namespace tq {
namespace {

// Runs snprintf twice, first to measure and then to write. The buffer has one extra byte for the
// terminator, which the resize drops: "%05lld" with 42 measures 5, allocates 6 and returns
// "00042". The type of `value` must match the directive.
template <typename T>
std::string Printf(const std::string& directive, T value) {
    int needed = std::snprintf(nullptr, 0, directive.c_str(), value);
    if (needed <= 0) return {};
    std::string out(static_cast<size_t>(needed) + 1, '\0');
    std::snprintf(out.data(), out.size(), directive.c_str(), value);
    out.resize(static_cast<size_t>(needed));
    return out;
}

bool IsLead(unsigned char c) {
    return platform::IsMbcsLeadByte(c);
}

}  // namespace

// A real loses its fraction toward zero, so 2.9 gives 2. Text is not parsed: "12" under %d prints
// 0.
long long MessageArg::AsSigned() const {
    switch (kind_) {
        case Kind::Signed:
            return signed_;
        case Kind::Unsigned:
            return static_cast<long long>(unsigned_);
        case Kind::Real:
            return static_cast<long long>(real_);
        case Kind::Text:
            break;
    }
    return 0;
}

// A negative signed value wraps modulo 2^64, so -1 under %x prints sixteen f digits.
unsigned long long MessageArg::AsUnsigned() const {
    switch (kind_) {
        case Kind::Signed:
            return static_cast<unsigned long long>(signed_);
        case Kind::Unsigned:
            return unsigned_;
        case Kind::Real:
            // Goes through the signed type because converting -1.5 straight to unsigned is
            // undefined; this way it becomes -1 and then wraps.
            return static_cast<unsigned long long>(static_cast<long long>(real_));
        case Kind::Text:
            break;
    }
    return 0;
}

double MessageArg::AsReal() const {
    switch (kind_) {
        case Kind::Signed:
            return static_cast<double>(signed_);
        case Kind::Unsigned:
            return static_cast<double>(unsigned_);
        case Kind::Real:
            return real_;
        case Kind::Text:
            break;
    }
    return 0;
}

// Lets %s print a number: 7 gives "7", and a real gets the six significant digits of %g.
std::string MessageArg::AsText() const {
    switch (kind_) {
        case Kind::Signed:
            return std::to_string(signed_);
        case Kind::Unsigned:
            return std::to_string(unsigned_);
        case Kind::Real:
            return Printf("%g", real_);
        case Kind::Text:
            break;
    }
    return std::string(text_);
}

CString FormatMessageText(const char* format, std::initializer_list<MessageArg> args) {
    std::string out;
    if (!format) return CString();
    const MessageArg* next = args.begin();
    static const MessageArg kMissingNumber(0);
    static const MessageArg kMissingText("");
    // Star widths and precisions draw from the same list, ahead of the value they belong to. The
    // fallbacks are static, so the returned reference stays valid.
    auto take = [&](bool wantText) -> const MessageArg& {
        if (next != args.end()) return *next++;
        return wantText ? kMissingText : kMissingNumber;
    };

    const size_t len = std::strlen(format);
    for (size_t i = 0; i < len;) {
        unsigned char c = static_cast<unsigned char>(format[i]);
        // A lead byte at the very end has no trail byte and is copied alone below.
        if (IsLead(c) && i + 1 < len) {
            out.append(format + i, 2);  // a trail byte may look like "%"
            i += 2;
            continue;
        }
        if (c != '%') {
            out += format[i++];
            continue;
        }
        size_t start = i++;
        if (i < len && format[i] == '%') {
            out += '%';
            ++i;
            continue;
        }
        std::string directive = "%";
        while (i < len && std::strchr("-+ #0", format[i])) directive += format[i++];
        if (i < len && format[i] == '*') {
            // A negative width turns into the "-" flag: -5 makes "%-5", which aligns left as in C.
            directive += std::to_string(static_cast<int>(take(false).AsSigned()));
            ++i;
        } else {
            while (i < len && format[i] >= '0' && format[i] <= '9') directive += format[i++];
        }
        if (i < len && format[i] == '.') {
            directive += format[i++];
            if (i < len && format[i] == '*') {
                directive += std::to_string(static_cast<int>(take(false).AsSigned()));
                ++i;
            } else {
                while (i < len && format[i] >= '0' && format[i] <= '9') directive += format[i++];
            }
        }
        // Length modifiers are the caller's business in C; here the argument carries
        // its own size, so they are read and dropped.
        while (i < len && std::strchr("hlLqjzt", format[i])) ++i;
        if (len - i >= 3 && std::strncmp(format + i, "I64", 3) == 0) i += 3;
        // The text ended inside a directive, so it is kept literally: the "%" closing "50%"
        // survives.
        if (i >= len) {
            out.append(format + start, len - start);
            break;
        }
        char conv = format[i++];
        switch (conv) {
            case 'd':
            case 'i':
                // AsSigned returns long long, hence the "ll": "%5d" becomes "%5lld".
                out += Printf(directive + "lld", take(false).AsSigned());
                break;
            case 'u':
            case 'x':
            case 'X':
            case 'o':
                out += Printf(directive + "ll" + conv, take(false).AsUnsigned());
                break;
            case 'c':
                out += Printf(directive + "c", static_cast<int>(take(false).AsSigned()));
                break;
            case 'e':
            case 'E':
            case 'f':
            case 'F':
            case 'g':
            case 'G':
            case 'a':
            case 'A':
                out += Printf(directive + conv, take(false).AsReal());
                break;
            case 's':
            case 'S': {
                std::string text = take(true).AsText();
                // Width and precision count bytes here, so a double-byte character counts as two.
                out += Printf(directive + "s", text.c_str());
                break;
            }
            case 'p':
                out += Printf(directive + "llx", take(false).AsUnsigned());
                break;
            case 'n':
                // The argument is still used up, so the conversions after it keep their own.
                take(false);  // writes through a pointer: never
                break;
            default:
                // Not a conversion: keep the text as written.
                out.append(format + start, i - start);
                break;
        }
    }
    return CString(std::move(out));
}

}  // namespace tq
