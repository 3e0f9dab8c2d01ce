/*
 * Tests that text crosses between the program's Shift-JIS clipboard calls and a desktop that
 * speaks UTF-8. A fake port keeps its text, code and open state in a `State` owned by the fixture,
 * so a test can inspect what was put or close the desktop while the port is installed. The first
 * test relies on no port being installed, which is why the fixture installs one only on request
 * and removes it again at the end.
 */
#include "platform/clipboard.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "platform/codepage.h"

namespace platform {
namespace {

// The desktop as the wx port shows it: UTF-8 text and the code beside it, or closed.
class FakeDesktop : public DesktopClipboardPort {
  public:
    struct State {
        std::optional<ClipboardContent> content;
        bool closed = false;
    };
    explicit FakeDesktop(State& state) : state_(state) {}
    bool Put(std::string_view utf8, std::optional<int16_t> contentCode) override {
        if (state_.closed) return false;
        state_.content = ClipboardContent{std::string(utf8), contentCode};
        return true;
    }
    std::optional<ClipboardContent> Get(bool* hasText) override {
        // Cleared before the closed check, so a caller that passes a flag reads false even when
        // nothing is returned.
        if (hasText) *hasText = false;
        if (state_.closed) return std::nullopt;
        if (hasText) *hasText = state_.content.has_value();
        // An open desktop without text answers an engaged, empty content; only a closed one
        // answers nullopt.
        return state_.content ? state_.content : ClipboardContent{};
    }
    bool HasText() override { return !state_.closed && state_.content.has_value(); }

  private:
    State& state_;
};

class ClipboardPortTest : public ::testing::Test {
  protected:
    void Install() { SetDesktopClipboardPort(std::make_unique<FakeDesktop>(desktop_)); }
    // The body runs before `desktop_` is destroyed, so the port goes before the state it refers
    // to.
    ~ClipboardPortTest() override { SetDesktopClipboardPort(nullptr); }
    FakeDesktop::State desktop_;
};

TEST_F(ClipboardPortTest, WithoutADesktopTheClipboardNeverOpens) {
    // Starts true, so a false afterwards proves that Get wrote the flag.
    bool hasText = true;
    EXPECT_FALSE(DesktopClipboard().Put("text", 1));
    EXPECT_FALSE(DesktopClipboard().Get(&hasText));
    EXPECT_FALSE(hasText);
    EXPECT_FALSE(DesktopClipboard().HasText());
    EXPECT_FALSE(PutClipboardText("text"));
    EXPECT_FALSE(GetClipboardText());
}

TEST_F(ClipboardPortTest, ShiftJisGoesOutAsUtf8AndComesBackWithItsCode) {
    Install();
    const std::string sjis = Utf8ToSjis("翻訳 ｶﾀｶﾅ");
    ASSERT_TRUE(DesktopClipboard().Put(sjis, int16_t{-2}));
    EXPECT_EQ(desktop_.content->text, "翻訳 ｶﾀｶﾅ");
    EXPECT_EQ(GetClipboardText(), "翻訳 ｶﾀｶﾅ");
    bool hasText = false;
    auto content = DesktopClipboard().Get(&hasText);
    ASSERT_TRUE(content && hasText);
    EXPECT_EQ(content->text, sjis);
    EXPECT_EQ(content->contentCode, int16_t{-2});
    // Plain text from another program carries no code; characters Shift-JIS lacks,
    // whether one UTF-16 unit or two, arrive as question marks.
    ASSERT_TRUE(PutClipboardText("snow \xE2\x98\x83 \xF0\x9F\x98\x80 man"));
    content = DesktopClipboard().Get(&hasText);
    ASSERT_TRUE(content && hasText);
    EXPECT_EQ(content->text, "snow ? ? man");
    EXPECT_FALSE(content->contentCode);
}

TEST_F(ClipboardPortTest, AnEmptyOrBusyDesktopGivesNoText) {
    Install();
    bool hasText = true;
    auto content = DesktopClipboard().Get(&hasText);
    ASSERT_TRUE(content);
    EXPECT_FALSE(hasText);
    EXPECT_FALSE(GetClipboardText());
    desktop_.closed = true;
    EXPECT_FALSE(DesktopClipboard().Put("x", std::nullopt));
    EXPECT_FALSE(DesktopClipboard().Get(&hasText));
    EXPECT_FALSE(DesktopClipboard().HasText());
}

}  // namespace
}  // namespace platform
