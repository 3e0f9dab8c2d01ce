#include "ieoltrex/native_message.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>

namespace ieoltrex {
namespace {

std::string Frame(const std::string& body, uint32_t length) {
    std::string frame(reinterpret_cast<const char*>(&length), sizeof length);
    return frame + body;
}

TEST(NativeMessageTest, FramesAreTakenWholeOrRefused) {
    struct Case {
        std::string bytes;
        ReadStatus status;
        const char* message;
    };
    const Case cases[] = {
        {"", ReadStatus::kEnd, ""},
        {Frame("{}", 2), ReadStatus::kMessage, "{}"},
        {Frame("", 0), ReadStatus::kMessage, ""},
        {Frame("{}", 3), ReadStatus::kBroken, ""},                      // cut off
        {std::string("\x02\x00", 2), ReadStatus::kBroken, ""},          // length cut off
        {Frame("", kMaxIncomingMessage + 1), ReadStatus::kBroken, ""},  // over the bound
    };
    for (const Case& c : cases) {
        std::string buffer = c.bytes;
        std::string message;
        EXPECT_EQ(TakeNativeMessage(buffer, message), c.status);
        if (c.status == ReadStatus::kMessage) {
            EXPECT_EQ(message, c.message);
            EXPECT_TRUE(buffer.empty());
        }
    }
}

TEST(NativeMessageTest, WrittenMessagesReadBackOverAPipe) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    ASSERT_TRUE(WriteNativeMessage(fds[1], "{\"a\":1}"));
    ASSERT_TRUE(WriteNativeMessage(fds[1], "翻訳"));
    close(fds[1]);
    std::string message;
    EXPECT_EQ(ReadNativeMessage(fds[0], message), ReadStatus::kMessage);
    EXPECT_EQ(message, "{\"a\":1}");
    EXPECT_EQ(ReadNativeMessage(fds[0], message), ReadStatus::kMessage);
    EXPECT_EQ(message, "翻訳");
    EXPECT_EQ(ReadNativeMessage(fds[0], message), ReadStatus::kEnd);
    close(fds[0]);
}

TEST(NativeMessageTest, PartsNeverSplitACharacter) {
    const std::string text = "ab日本語cd";
    for (size_t payload = 1; payload <= text.size(); ++payload) {
        std::string joined;
        for (const std::string& part : SplitIntoParts(text, payload)) {
            EXPECT_FALSE(part.empty());
            EXPECT_NE(static_cast<unsigned char>(part[0]) & 0xC0, 0x80u) << payload;
            joined += part;
        }
        EXPECT_EQ(joined, text);
    }
    EXPECT_TRUE(SplitIntoParts("").empty());
}

}  // namespace
}  // namespace ieoltrex
