/*
 * Checks the framing of messages as a length followed by a body, first on byte strings and then
 * over pipes, along with the repair of lone surrogate escapes and the cutting of long text into
 * parts. The pipe tests hold both ends in one process, so the order in which the ends are written,
 * closed and read decides whether a read returns or waits.
 */
#include "ieoltrex/native_message.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <malloc.h>
#include <sys/ioctl.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "ieoltrex/tests/whole_message.h"

namespace ieoltrex {
namespace {

// The length goes in as given, in the machine's byte order, and is not checked against the body.
// Frame("{}", 3) therefore makes six bytes where a whole message would have seven.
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
    // The two-byte case passes its size to std::string, which would otherwise stop at the zero
    // byte and hold one byte.
    const Case cases[] = {
        {"", ReadStatus::kEnd, ""},
        {Frame("{}", 2), ReadStatus::kMessage, "{}"},
        {Frame("", 0), ReadStatus::kMessage, ""},
        {Frame("{}", 3), ReadStatus::kBroken, ""},                      // cut off
        {std::string("\x02\x00", 2), ReadStatus::kBroken, ""},          // length cut off
        {Frame("", kMaxIncomingMessage + 1), ReadStatus::kBroken, ""},  // over the bound
    };
    for (const Case& c : cases) {
        // Taking a message removes it from the buffer, so each case works on a copy.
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
    // With the last write end closed, the third read below meets the end of the pipe; left open,
    // it would wait forever.
    close(fds[1]);
    std::string message;
    EXPECT_EQ(ReadWholeNativeMessage(fds[0], message), ReadStatus::kMessage);
    EXPECT_EQ(message, "{\"a\":1}");
    EXPECT_EQ(ReadWholeNativeMessage(fds[0], message), ReadStatus::kMessage);
    EXPECT_EQ(message, "翻訳");
    EXPECT_EQ(ReadWholeNativeMessage(fds[0], message), ReadStatus::kEnd);
    close(fds[0]);
}

// A header that promises 64 MiB costs no more than the bytes that came: the reader is
// looked at while it waits for the rest.
TEST(NativeMessageTest, DeclaredLengthIsNotAllocatedBeforeTheBytesArrive) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // hblkhd counts the bytes malloc has mapped directly, which is where a buffer of many
    // megabytes normally lands.
    const size_t mappedBefore = mallinfo2().hblkhd;
    // Starts as a status the test does not expect, so kBroken at the end can only have come from
    // the reader.
    ReadStatus status = ReadStatus::kMessage;
    std::string message;
    std::thread reader([&] { status = ReadWholeNativeMessage(fds[0], message); });
    const std::string head = Frame(std::string(1000, 'x'), kMaxIncomingMessage);
    ASSERT_EQ(write(fds[1], head.data(), head.size()), static_cast<ssize_t>(head.size()));
    // Wait until the reader has taken everything written and waits for more.
    int unread = 1;
    // The deadline makes a reader that stops taking bytes fail the check below instead of hanging
    // the test.
    for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
         unread > 0 && std::chrono::steady_clock::now() < end;) {
        ASSERT_EQ(ioctl(fds[0], FIONREAD, &unread), 0);
        if (unread > 0) std::this_thread::yield();
    }
    EXPECT_EQ(unread, 0);
    const size_t mapped = mallinfo2().hblkhd;
    // Both counts are unsigned; taking the smaller one off gives 0 rather than a huge number if
    // the mapped total has shrunk.
    EXPECT_LT(mapped - std::min(mappedBefore, mapped), size_t{8} << 20);
    // Closing the write end is what ends the reader's wait. The join must come before status is
    // read, since the other thread writes it, and before the read end is closed.
    close(fds[1]);
    reader.join();
    EXPECT_EQ(status, ReadStatus::kBroken);
    close(fds[0]);
}

// The escapes of whole text repaired one at a time, as the host's reader does on the way.
std::string ReplaceLoneSurrogateEscapes(std::string_view json) {
    std::string out;
    for (size_t i = 0; i < json.size();) {
        if (json[i] != '\\') {
            out += json[i++];
            continue;
        }
        i += RepairEscapeAt(json, i, out);
    }
    return out;
}

TEST(NativeMessageTest, LoneSurrogateEscapesBecomeReplacementCharacters) {
    const std::pair<std::string, std::string> cases[] = {
        {R"({"a":"x\ud83dy"})", R"({"a":"x\ufffdy"})"},            // a high half alone
        {R"({"a":"\udc00"})", R"({"a":"\ufffd"})"},                 // a low half alone
        {R"({"a":"\ud83d\ude00"})", R"({"a":"\ud83d\ude00"})"},    // a pair stays
        {R"({"a":"\\ud83d"})", R"({"a":"\\ud83d"})"},             // an escaped backslash
        {R"({"a":"\u00e9\n\ud83d\u0041"})", R"({"a":"\u00e9\n\ufffd\u0041"})"},
        {R"({"a":"\ud83d)", R"({"a":"\ufffd)"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(ReplaceLoneSurrogateEscapes(in), out) << in;
}

TEST(NativeMessageTest, PartsNeverSplitACharacter) {
    const std::string text = "ab日本語cd";
    // Payloads of 1 and 2 are smaller than the three-byte characters in the text, which is the
    // hard case.
    for (size_t payload = 1; payload <= text.size(); ++payload) {
        std::string joined;
        for (size_t at = 0; at < text.size();) {
            const size_t end = NextPartEnd(text, at, payload);
            ASSERT_GT(end, at) << payload;
            // Bytes of the form 10xxxxxx continue a UTF-8 character, so no part may begin with
            // one.
            EXPECT_NE(static_cast<unsigned char>(text[at]) & 0xC0, 0x80u) << payload;
            // A character wider than the payload still goes out whole: with a payload of 1, the
            // part holding 日 is three bytes.
            EXPECT_TRUE(end - at <= payload || end - at <= 3) << payload;
            joined += text.substr(at, end - at);
            at = end;
        }
        EXPECT_EQ(joined, text);
    }
}

}  // namespace
}  // namespace ieoltrex
