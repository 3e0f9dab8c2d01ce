/*
 * Converts between a number and its two base-36 characters by splitting it into quotient and
 * remainder of 36, so 47 becomes "1B".
 */
#include "tq/dictionary_ui/base36_pair.h"

namespace tq {
namespace {

bool DigitChar(int32_t digit, char& out) {
    if (digit < 0 || digit > 35) {
        out = ' ';
        return false;
    }
    out = static_cast<char>(digit < 10 ? '0' + digit : 'A' + (digit - 10));
    return true;
}

int32_t DigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    return -1;
}

}  // namespace

int32_t EncodeBase36Pair(char* out, int32_t value) {
    if (!out) return -1;
    // Both digits are written before either result is tested: 1296 gives a blank, then '0', and
    // -1.
    bool high = DigitChar(value / 36, out[0]);
    bool low = DigitChar(value % 36, out[1]);
    return high && low ? 0 : -1;
}

int32_t DecodeBase36Pair(const char* text) {
    if (!text) return -1;
    int32_t high = DigitValue(text[0]);
    if (high < 0) return -1;
    // Read only after a valid first character, so an empty string stops at its terminator.
    int32_t low = DigitValue(text[1]);
    if (low < 0) return -1;
    return high * 36 + low;
}

}  // namespace tq
