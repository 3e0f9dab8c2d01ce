/*
 * Checks that WithoutRemarks drops parenthesised text, nested pairs included, folds runs of blanks
 * into one and trims both ends, while a closing parenthesis without an opener is dropped alone.
 */
#include "engines/server/gloss_remarks.h"

#include <gtest/gtest.h>

namespace engines {
namespace {

TEST(GlossRemarksTest, TextOutsideParenthesesWithBlanksFolded) {
    struct Case { const char* gloss; const char* plain; } cases[] = {
        {"dog (Canis familiaris)", "dog"},
        {"(n) Japanese (language)", "Japanese"},
        {"  to  run  (of a (machine))  fast ", "to run fast"},
        {"(uk)", ""},
        {"close) paren", "close paren"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(WithoutRemarks(c.gloss), c.plain) << c.gloss;
}

}  // namespace
}  // namespace engines
