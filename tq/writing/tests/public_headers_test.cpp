// The writing aids' public headers keep the grammar library's C records to the .cpp
// files that bind it: a user of the check, the error dialog's model, the rule status
// or the part-of-speech text compiles without the library's interface.
#include <gtest/gtest.h>

#include "tq/writing/grammar_check.h"
#include "tq/writing/grammar_error_model.h"
#include "tq/writing/part_of_speech_text.h"
#include "tq/writing/rule_status.h"

// Would clash with the library's interface, were any header above to bring it in.
enum { kGcsMaxErrors = 0, GINIT_START = 0 };

namespace tq {
namespace {

TEST(WritingHeadersTest, LeaveTheGrammarLibraryInterfaceOut) {
    EXPECT_EQ(kGcsMaxErrors, 0);
    EXPECT_EQ(kGrammarMaxErrors, 25);
}

}  // namespace
}  // namespace tq
