// Copy and paste through the desktop clipboard, as between two open documents and
// with text that another program put there.
#include <gtest/gtest.h>

#include "platform/clipboard.h"
#include "platform/profile.h"
#include "platform/registry.h"
#include "platform/testing/private_hive.h"
#include "platform/testing/recording_message_ui.h"
#include "platform/testing/sjis.h"
#include "platform/wx/testing/wx_test_app.h"
#include "tq/document/clipboard_exchange.h"
#include "tq/document/tests/clipboard_test_support.h"

namespace tq {
namespace {

using Strings = std::vector<std::string>;
using tq_testing::Sjis;

// Owns the documents of a test and a private hive for their settings, so that a test can copy from
// one document and paste into another.
class DesktopClipboardTest : public ::testing::Test {
  protected:
    // Members are constructed before this body runs, so the reset happens with the private hive
    // already in place.
    DesktopClipboardTest() {
        platform::AppProfile::Reset();
    }
    // The body runs before the members are destroyed, so the profile is reset while the private
    // hive still exists.
    ~DesktopClipboardTest() override {
        platform::AppProfile::Reset();
    }
    // Uses EXPECT because ASSERT cannot be used in a function that returns a value. The number
    // passed is the size after the push, so the first document gets 1 and the second 2.
    ClipboardDocument& Open(int16_t direction) {
        docs_.push_back(std::make_unique<ClipboardDocument>());
        EXPECT_EQ(docs_.back()->Open(direction, 1, dir_.path().string(),
                                     static_cast<int32_t>(docs_.size())),
                  0);
        return *docs_.back();
    }

    tq_testing::PrivateHive dir_;
    tq_testing::ScopedRecordingMessageUi messages;
    // Held by pointer so that references from Open stay valid when another document is added and
    // the vector moves its elements. Declared last, the documents are destroyed before the hive
    // and the message recorder.
    std::vector<std::unique_ptr<ClipboardDocument>> docs_;
};

TEST_F(DesktopClipboardTest, SentencesTravelBetweenDocumentsWithBothSides) {
    auto& a = Open(kDirectionJE);
    a.Add(Sjis("日本語の文。"), "A Japanese sentence.");
    a.Add(Sjis("二つ目。"), "The second.");
    auto& b = Open(kDirectionJE);
    b.Add(Sjis("既存。"), "Existing.");

    ClipboardExchange from;
    from.Bind(&a.doc, &a.editor);
    a.editor.SelectSentences(1, 2,
                             ClipboardEditor::kSelectJapanese | ClipboardEditor::kSelectEnglish);
    ASSERT_EQ(from.Copy(), 1);
    // Other programs read the same text as UTF-8.
    std::optional<std::string> plain = platform::GetClipboardText();
    ASSERT_TRUE(plain);
    // Each side goes on a line of its own, sentence by sentence, and the Shift-JIS texts are
    // converted on the way.
    EXPECT_EQ(*plain, "日本語の文。\r\nA Japanese sentence.\r\n二つ目。\r\nThe second.\r\n");

    ClipboardExchange to;
    to.Bind(&b.doc, &b.editor);
    // The caret is in the existing sentence, and whole sentences are inserted behind it without
    // splitting it.
    b.editor.caret = {1, 0, 0, kKindJapanese};
    ASSERT_EQ(to.CanPaste(), 1);
    ASSERT_EQ(to.Paste(1, 1, 0), 0);
    EXPECT_EQ(b.Column(kKindJapanese),
              (Strings{Sjis("既存。"), Sjis("日本語の文。"), Sjis("二つ目。")}));
    EXPECT_EQ(b.Column(kKindEnglish),
              (Strings{"Existing.", "A Japanese sentence.", "The second."}));
}

TEST_F(DesktopClipboardTest, PartOfATextGoesIntoTheTextAtTheCaret) {
    auto& a = Open(kDirectionJE);
    a.Add(Sjis("日本"), "Hello world.");
    auto& b = Open(kDirectionJE);
    b.Add(Sjis("語"), "Say .");
    ClipboardExchange from;
    from.Bind(&a.doc, &a.editor);
    a.editor.SelectText(1, kKindEnglish, 0, 5);
    ASSERT_EQ(from.Copy(), 1);
    ClipboardExchange to;
    to.Bind(&b.doc, &b.editor);
    // Offset 4 of "Say ." is just before the full stop. A copied part of a text goes in there and
    // adds no entry.
    b.editor.caret = {1, 4, 0, kKindEnglish};
    ASSERT_EQ(to.Paste(1, 1, 0), 0);
    EXPECT_EQ(b.Column(kKindEnglish), (Strings{"Say Hello."}));
    EXPECT_EQ(b.doc.GetEntryCount(), 1);
}

TEST_F(DesktopClipboardTest, PlainTextFromAnotherProgramBecomesSentences) {
    // Two lines give two sentences; the line break at the end does not add an empty third.
    ASSERT_TRUE(platform::PutClipboardText("最初の文。\n次の文。\n"));
    auto& b = Open(kDirectionJE);
    b.Add(Sjis("既存。"), "Existing.");
    ClipboardExchange to;
    to.Bind(&b.doc, &b.editor);
    b.editor.caret = {1, 0, 0, kKindJapanese};
    ASSERT_EQ(to.Paste(1, 1, 0), 0);
    EXPECT_EQ(b.Column(kKindJapanese),
              (Strings{Sjis("既存。"), Sjis("最初の文。"), Sjis("次の文。")}));

    // Characters that Shift-JIS lacks arrive as question marks instead of failing.
    ASSERT_TRUE(platform::PutClipboardText("snow \xE2\x98\x83 man"));
    // This text has no line break, so it goes into the sentence at offset 0, directly before
    // "Existing.", instead of becoming a sentence of its own.
    b.editor.caret = {1, 0, 0, kKindEnglish};
    ASSERT_EQ(to.Paste(1, 1, 0), 0);
    EXPECT_EQ(b.Column(kKindEnglish)[0], "snow ? manExisting.");
}

TEST_F(DesktopClipboardTest, CopyAllOffersPlainTextOnly) {
    auto& a = Open(kDirectionEJ);
    a.Add("", "One.");
    a.Add("", "Two.");
    ClipboardExchange x;
    x.Bind(&a.doc, &a.editor);
    ASSERT_EQ(x.CopyAll(0), 1);
    // Two blanks follow each text, the last one included, and no line breaks separate them.
    EXPECT_EQ(platform::GetClipboardText().value_or(""), "One.  Two.  ");
    // Without the private format a paste on the source side is segmented.
    bool hasText = false;
    auto content = platform::DesktopClipboard().Get(&hasText);
    ASSERT_TRUE(content && hasText);
    // The content code is empty because only plain text was offered.
    EXPECT_FALSE(content->contentCode);
}

}  // namespace
}  // namespace tq
