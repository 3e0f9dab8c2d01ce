// The port's reader over a pipe: messages sent in parts are parsed as the parts arrive,
// with whole messages between them going on as they come.
#include "ieoltrex/host/host_port.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "ieoltrex/host/host_browser.h"
#include "ieoltrex/native_message.h"

namespace {

using nlohmann::json;

// A port reading what the test writes; what the host writes goes nowhere.
class PortOverPipe {
  public:
    // Both descriptors handed to the port stay the test's to close.
    PortOverPipe() {
        int fds[2];
        EXPECT_EQ(pipe(fds), 0);
        in_ = fds[1];
        sink_ = open("/dev/null", O_WRONLY);
        port_ = std::make_unique<ieoltrex::HostPort>(fds[0], sink_);
        readFd_ = fds[0];
        port_->Start();
    }
    ~PortOverPipe() {
        // Closing the write end first gives the reader its end of file; the other descriptors are
        // closed after the port that uses them is gone.
        Close();
        port_.reset();
        close(readFd_);
        close(sink_);
    }
    void Write(const std::string& text) { ASSERT_TRUE(ieoltrex::WriteNativeMessage(in_, text)); }
    // No length is put in front, so a test can send a frame shorter than it announces.
    void WriteRaw(const std::string& bytes) {
        ASSERT_EQ(write(in_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    void Part(const std::string& data, bool more) {
        // The piece is JSON text inside a JSON string; dump escapes its backslashes, so half an
        // escape survives the trip as it is.
        Write(json{{"type", "part"}, {"data", data}, {"more", more}}.dump());
    }
    void Close() {
        if (in_ >= 0) close(in_);
        in_ = -1;
    }
    ieoltrex::HostPort& port() { return *port_; }

  private:
    int in_ = -1;
    int readFd_ = -1;
    int sink_ = -1;
    std::unique_ptr<ieoltrex::HostPort> port_;
};

TEST(HostPortTest, PartsAreJoinedWithLoneSurrogatesReplacedAcrossTheirBoundaries) {
    struct Case {
        std::vector<std::string> parts;
        std::string text;  // the "text" the joined message carries
    };
    const Case cases[] = {
        {{R"({"type":"select","text":"a\uD8)", R"(00b"})"},
         "a\xEF\xBF\xBD"
         "b"},
        {{R"({"type":"select","text":"a\uD83D\u)", R"(DE00b"})"},
         "a\xF0\x9F\x98\x80"
         "b"},
        {{R"({"type":"select","text":"a\\)", R"(uD800"})"}, "a\\uD800"},
        {{R"({"type":"select","text":"x)", "", R"(y"}   )"}, "xy"},
        {{R"({"type":"select","text":"end\)", R"(\"})"}, "end\\"},
    };
    for (const Case& c : cases) {
        PortOverPipe pipe;
        for (size_t i = 0; i < c.parts.size(); ++i) pipe.Part(c.parts[i], i + 1 < c.parts.size());
        std::optional<json> message = pipe.port().Next();
        ASSERT_TRUE(message) << c.parts[0];
        EXPECT_EQ((*message)["text"], c.text) << c.parts[0];
    }
}

TEST(HostPortTest, MessagesBetweenPartsGoOnAndAnUnreadableJoinedMessageIsSkipped) {
    PortOverPipe pipe;
    pipe.Part(R"({"type":"select","text":)", true);
    pipe.Write(R"({"type":"bar"})");
    pipe.Write(R"(not json)");
    pipe.Write(R"({"type":"part","more":true})");  // no data: ignored
    pipe.Part(R"("joined"})", false);
    // These two parts join to text with two commas in a row, and the next message has a word after
    // its end; neither is delivered.
    pipe.Part(R"({"type":"broken",)", true);
    pipe.Part(R"(,"x":1})", false);
    pipe.Part(R"({"type":"after"} trailing)", false);
    pipe.Write(R"({"type":"last"})");
    pipe.Close();
    std::vector<json> got;
    while (std::optional<json> m = pipe.port().Next()) got.push_back(*m);
    // "bar" was whole before the parts were complete, so it comes first. Messages sent before the
    // close are still handed out; then Next returns empty and the loop ends.
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0]["type"], "bar");
    EXPECT_EQ(got[1]["text"], "joined");
    EXPECT_EQ(got[2]["type"], "last");
}

TEST(HostPortTest, PortEndingInsideAMessageInPartsCloses) {
    PortOverPipe pipe;
    pipe.Part(R"({"type":"select",)", true);
    pipe.Close();
    // Next must return empty instead of waiting for a last part that cannot come.
    EXPECT_FALSE(pipe.port().Next());
}

// The frames of parts are read as every other frame is: one cut off closes the port, a
// long one comes through whole.
TEST(HostPortTest, PartFramesAreReadLikeAnyOtherFrame) {
    {
        PortOverPipe pipe;
        pipe.Part(R"({"type":"select","text":")", true);
        const uint32_t length = 1000;
        pipe.WriteRaw(std::string(reinterpret_cast<const char*>(&length), 4) + R"({"type":"part","data":"x)");
        pipe.Close();
        EXPECT_FALSE(pipe.port().Next());
    }
    PortOverPipe pipe;
    const std::string x(300000, 'x');
    pipe.Part(R"({"type":"select","text":"a)", true);
    // The long run of x keeps D83D and DE00 apart, so both are lone and replaced, though side by
    // side they would make a pair.
    pipe.Part(R"(\uD83D)" + x + R"(\uDE00b)", true);
    pipe.Part(R"("})", false);
    std::optional<json> got = pipe.port().Next();
    ASSERT_TRUE(got);
    EXPECT_EQ((*got)["text"], "a\xEF\xBF\xBD" + x + "\xEF\xBF\xBD" "b");
}

TEST(HostPortTest, WholeFramesAreReadAsTheyArriveWithLoneSurrogatesReplaced) {
    PortOverPipe pipe;
    pipe.Write(R"({"type":"select","text":"a\uDC00)" + std::string(200000, 'x') + R"("})");
    // Text after the object spoils this message and the next frame is empty; both are passed over,
    // so the second Next gives "last".
    pipe.Write(R"({"type":"bar"} x)");
    pipe.Write("");
    pipe.Write(R"({"type":"last"})");
    std::optional<json> first = pipe.port().Next();
    ASSERT_TRUE(first);
    EXPECT_EQ((*first)["text"], "a\xEF\xBF\xBD" + std::string(200000, 'x'));
    std::optional<json> last = pipe.port().Next();
    ASSERT_TRUE(last);
    EXPECT_EQ((*last)["type"], "last");
}

TEST(HostPortTest, FrameCutOffClosesThePort) {
    PortOverPipe pipe;
    // The body is 14 bytes, not the 100 announced: its JSON is complete but the frame is not, so
    // nothing is delivered.
    const uint32_t length = 100;
    const std::string frame =
        std::string(reinterpret_cast<const char*>(&length), 4) + R"({"type":"bar"})";
    pipe.WriteRaw(frame);
    pipe.Close();
    EXPECT_FALSE(pipe.port().Next());
}

// Long strings are read a piece at a time: whatever the pieces, the message is the same.
TEST(HostPortTest, LongStringsComeThroughWholeWhereverTheyStand) {
    std::string text;
    // The growing number shifts where the escapes, the surrogate pair and the three-byte character
    // fall against a piece boundary.
    for (int i = 0; text.size() < 300000; ++i)
        text += "ab\\\"c\\u00e9\\uD83D\\uDE00\xE3\x81\x82 " + std::to_string(i);
    // The long text stands as a member's value, inside nested arrays and as a member's name.
    const std::string messages[] = {
        R"({"type":"select","text":")" + text + R"(","n":[1,[2],{"k":"v"}]})",
        R"({"type":"list","a":[[1],"x",")" + text + R"(",[")" + text + R"("]],"after":[3]})",
        R"({")" + text + R"(":")" + text + R"(","type":"key"})",
    };
    PortOverPipe pipe;
    for (const std::string& m : messages) pipe.Write(m);
    // A raw control character is not allowed in a JSON string, and the string of the next message
    // is not closed; both are dropped.
    pipe.Write(R"({"type":"broken","text":")" + text + "\x01" + text + R"("})");
    pipe.Write(R"({"type":"cut","text":")" + text);
    pipe.Close();
    for (const std::string& m : messages) {
        std::optional<json> got = pipe.port().Next();
        ASSERT_TRUE(got);
        EXPECT_EQ(*got, json::parse(m));
    }
    EXPECT_FALSE(pipe.port().Next());
}

// A frame's browser stopped (its navigation failed) asks the extension to stop that
// frame's loading.
TEST(HostPortTest, AStoppedBrowserAsksItsFrameToStop) {
    int toHost[2], fromHost[2];
    ASSERT_EQ(pipe(toHost), 0);
    ASSERT_EQ(pipe(fromHost), 0);
    {
        ieoltrex::HostPort port(toHost[0], fromHost[1]);
        ieoltrex::HostTab tab(port);
        tab.Browser(7)->Stop();
    }
    // With the write end closed, the reads below meet end of file instead of waiting if no message
    // was sent.
    close(fromHost[1]);
    uint32_t length = 0;
    ASSERT_EQ(ieoltrex::ReadNativeMessageLength(fromHost[0], length), ieoltrex::ReadStatus::kMessage);
    std::string body;
    ASSERT_TRUE(ieoltrex::ReadNativeMessagePiece(fromHost[0], length, body));
    EXPECT_EQ(json::parse(body), (json{{"type", "stop"}, {"frameId", 7}}));
    for (int fd : {toHost[0], toHost[1], fromHost[0]}) close(fd);
}

}  // namespace
