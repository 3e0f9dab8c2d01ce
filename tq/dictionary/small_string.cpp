/*
 * Builds small strings from one character or a C pointer, and joins two by appending to a copy.
 */
#include "tq/dictionary/small_string.h"

namespace tq {

SmallString::SmallString(char ch) {
    if (ch) text_.assign(1, ch);
}

SmallString::SmallString(const char* text) {
    if (text) text_ = text;
}

SmallString operator+(const SmallString& a, const SmallString& b) {
    SmallString out(a);
    out.Append(b);
    return out;
}

}  // namespace tq
