// The code a caller is answered for the boxes its call raised: the sentence limit is
// told by its message, not by the words a box shows.
#include "tq/workspace/requests/caller_messages.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/codepage.h"
#include "platform/testing/recording_message_ui.h"
#include "tq/core/error_codes.h"
#include "tq/core/message_display.h"

namespace {

TEST(CallerMessagesTest, TheSentenceLimitIsToldByItsMessage) {
    const std::string limitWords = platform::Utf8ToSjis("最大処理行数を超えています");
    struct Case {
        const char* what;
        std::function<void()> boxes;
        int32_t code;
    };
    const Case cases[] = {
        {"no box", [] {}, 0},
        {"the limit's message", [] { tq::ShowErrorCode(tq::kErrSentenceLimit, ""); },
         tq::kErrSentenceLimit},
        {"another message, then the limit",
         [] {
             tq::ShowErrorCode(tq::kErrNoMemory, "");
             tq::ShowErrorCode(tq::kErrSentenceLimit, "");
         },
         tq::kErrSentenceLimit},
        // A text that quotes the limit's words (a file named so, a caller's text) is
        // some other box.
        {"a box of text with the limit's words",
         [&limitWords] {
             tq::ShowWarningText("%s: %s", platform::Utf8ToSjis("ファイル"), limitWords);
         },
         tq::kCallerOtherError},
        {"a question", [] { tq::AskYesNoText("%s", "?"); }, tq::kCallerOtherError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tq_testing::ScopedRecordingMessageUi shown;
        shown->SetHasMainWindow(true);
        tq::CallerMessages messages;
        c.boxes();
        EXPECT_EQ(messages.Code(), c.code);
        // Kept off the screen, told in the message bar.
        EXPECT_TRUE(shown->boxes.empty());
        EXPECT_EQ(shown->statusTexts.size(), messages.boxes().size());
    }
    // Outside a call's boxes there is no id.
    EXPECT_EQ(tq::ShowingMessageId(), 0u);
}

}  // namespace
