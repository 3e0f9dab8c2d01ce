/*
 * Copies a gloss while no parenthesis is open, so that "a (b (c)) d" becomes "a d".
 */
#include "engines/server/gloss_remarks.h"

namespace engines {

std::string WithoutRemarks(std::string_view gloss) {
    std::string out;
    int depth = 0;
    for (char c : gloss) {
        if (c == '(') {
            ++depth;
        } else if (c == ')') {
            // A stray ')' must not take the depth below zero, or the text after it would be lost.
            if (depth > 0) --depth;
        } else if (depth == 0) {
            if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
            out += c;
        }
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

}  // namespace engines
