#include "platform/wx/wx_message_ui.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>
#include <wx/statusbr.h>
#include <wx/stockitem.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/codepage.h"
#include "platform/wx/testing/wx_test_app.h"
#include "platform/wx/wx_locale.h"
#include "platform/wx/wx_text.h"

namespace platform {
namespace {

struct SeenBox {
    std::string message;
    std::string title;
    long style = 0;
};

class WxMessageUiTest : public testing::Test {
  protected:
    void TearDown() override {
        EXPECT_EQ(tq_testing::PendingModalAnswers(), 0);
        tq_testing::ForgetModalAnswers();
    }

    static void AnswerAndSee(int buttonId, SeenBox& seen) {
        tq_testing::AnswerNextModalDialog(buttonId, [&seen](wxDialog& dialog) {
            auto* box = dynamic_cast<wxMessageDialogBase*>(&dialog);
            ASSERT_NE(box, nullptr);
            EXPECT_TRUE(dialog.IsShown());
            seen.message = box->GetMessage().utf8_string();
            seen.title = dialog.GetTitle().utf8_string();
            seen.style = box->GetMessageDialogStyle();
        });
    }
};

TEST_F(WxMessageUiTest, ShowsShiftJisTextAndReturnsTheButtonPressed) {
    WxMessageUi ui(Utf8ToSjis("トヴァル"));
    struct Case {
        MessageIcon icon;
        MessageButtons buttons;
        int press;
        MessageAnswer answer;
        long iconStyle;
    };
    const Case cases[] = {
        {MessageIcon::Question, MessageButtons::YesNo, wxID_YES, MessageAnswer::Yes,
         wxICON_QUESTION},
        {MessageIcon::Question, MessageButtons::YesNo, wxID_NO, MessageAnswer::No, wxICON_QUESTION},
        {MessageIcon::Warning, MessageButtons::YesNoCancel, wxID_CANCEL, MessageAnswer::Cancel,
         wxICON_WARNING},
        {MessageIcon::Error, MessageButtons::Ok, wxID_OK, MessageAnswer::Ok, wxICON_ERROR},
        {MessageIcon::Information, MessageButtons::OkCancel, wxID_CANCEL, MessageAnswer::Cancel,
         wxICON_INFORMATION},
        // A yes/no box closed without a button answers no.
        {MessageIcon::Question, MessageButtons::YesNo, wxID_CANCEL, MessageAnswer::No,
         wxICON_QUESTION},
    };
    for (const Case& c : cases) {
        SeenBox seen;
        AnswerAndSee(c.press, seen);
        MessageAnswer answer =
            ui.ShowMessageBox(Utf8ToSjis("翻訳エンジンは使用中です。"), "", c.icon, c.buttons);
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(seen.message, "翻訳エンジンは使用中です。");
        EXPECT_EQ(seen.title, "トヴァル");
        EXPECT_EQ(seen.style & wxICON_MASK, c.iconStyle);
    }
    EXPECT_EQ(tq_testing::AnsweredModalDialogs(), 6);
}

TEST_F(WxMessageUiTest, OwnCaptionWinsOverTheDefault) {
    WxMessageUi ui;
    SeenBox seen;
    AnswerAndSee(wxID_OK, seen);
    ui.ShowMessageBox("x", Utf8ToSjis("警告"), MessageIcon::Warning, MessageButtons::Ok);
    EXPECT_EQ(seen.title, "警告");
}

TEST_F(WxMessageUiTest, StatusTextGoesToTheFirstPaneOfTheMainFrame) {
    WxMessageUi ui;
    ASSERT_EQ(wxTheApp->GetTopWindow(), nullptr);
    EXPECT_FALSE(ui.HasMainWindow());
    EXPECT_FALSE(ui.SetStatusText("nothing"));

    auto* frame = new wxFrame(nullptr, wxID_ANY, "main");
    wxStatusBar* bar = frame->CreateStatusBar(5);
    wxTheApp->SetTopWindow(frame);
    frame->Show();
    EXPECT_TRUE(ui.HasMainWindow());
    EXPECT_TRUE(ui.SetStatusText(Utf8ToSjis("ファイルを読み込みました")));
    EXPECT_EQ(bar->GetStatusText(0).utf8_string(), "ファイルを読み込みました");
    EXPECT_EQ(bar->GetStatusText(1).utf8_string(), "");

    // A frame without a status bar takes no text.
    frame->SetStatusBar(nullptr);
    bar->Destroy();
    EXPECT_FALSE(ui.SetStatusText("x"));

    wxTheApp->SetTopWindow(nullptr);
    frame->Destroy();
    EXPECT_TRUE(tq_testing::PumpEventsUntil([] { return wxTopLevelWindows.IsEmpty(); }));
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

// wx breaks a label's lines on LF only: a CR left at the end of a line shows as a blank
// line under it.
TEST_F(WxMessageUiTest, LineEndsReachTheBoxAsLineFeeds) {
    EXPECT_EQ(ToWxText("a\r\nb\rc\n").utf8_string(), "a\nb\nc\n");
    WxMessageUi ui;
    SeenBox seen;
    AnswerAndSee(wxID_OK, seen);
    ui.ShowMessageBox(Utf8ToSjis("翻訳設定の読み込みに失敗しました。\r\n設定は変更されません。"),
                      Utf8ToSjis("題\r\n"), MessageIcon::Information, MessageButtons::Ok);
    EXPECT_EQ(seen.message, "翻訳設定の読み込みに失敗しました。\n設定は変更されません。");
    EXPECT_EQ(seen.title, "題\n");
}

// What a control holds back to Shift-JIS: a character Shift-JIS lacks becomes '?', or,
// where the text must be kept as typed, gives nothing at all.
TEST(WxTextTest, ControlTextBackToShiftJis) {
    const wxString kept = wxString::FromUTF8("翻訳 a");
    const wxString lacking = wxString::FromUTF8("a\xF0\x9F\x98\x80" "b");  // U+1F600
    EXPECT_EQ(FromWxText(kept), Utf8ToSjis("翻訳 a"));
    EXPECT_EQ(FromWxTextExact(kept), Utf8ToSjis("翻訳 a"));
    EXPECT_EQ(FromWxText(lacking), "a?b");
    EXPECT_EQ(FromWxTextExact(lacking), std::nullopt);
}

// A menu resource writes an item's hot key as 0x1E before its letter (and, on buttons, a
// 0x1F before the key of a kana keyboard): wx shows the letter as the mnemonic and
// neither byte as a character.
TEST(WxMenuTextTest, HotKeyBytesBecomeTheMnemonic) {
    struct Case {
        const char* in;  // UTF-8
        const char* out;
    };
    const Case cases[] = {
        {"後置形容詞句(\x1e" "A)", "後置形容詞句(&A)"},
        {"節(\x1eT)", "節(&T)"},
        {"参照(\x1eR\x1fｻ)", "参照(&R)"},
        {"ﾌﾚｰｽﾞ解除(&H)", "ﾌﾚｰｽﾞ解除(&H)"},
        {"\x1f", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utf8ToWxMenuText(c.in).utf8_string(), c.out) << c.out;
        EXPECT_EQ(ToWxMenuText(Utf8ToSjis(c.in)).utf8_string(), c.out) << c.out;
    }
}

// Restores the environment's language when a test changed it.
class ScopedLanguage {
  public:
    ScopedLanguage(const char* language, const char* locale)
        : language_("LANGUAGE", language), all_("LC_ALL", locale) {}
    ~ScopedLanguage() {
        // The environment is put back first, then read again.
        language_.Restore();
        all_.Restore();
        InitLocaleFromEnvironment();
    }

  private:
    class Var {
      public:
        Var(const char* name, const char* value) : name_(name) {
            if (const char* old = std::getenv(name)) old_ = old;
            setenv(name, value, 1);
        }
        void Restore() {
            if (old_) {
                setenv(name_, old_->c_str(), 1);
            } else {
                unsetenv(name_);
            }
        }

      private:
        const char* name_;
        std::optional<std::string> old_;
    };
    Var language_;
    Var all_;
};

// On a Japanese desktop the stock buttons speak Japanese, as message boxes
// on Windows do: a question about 「いいえ」 is answered with a button of that name.
TEST_F(WxMessageUiTest, StockButtonsFollowTheDesktopLanguage) {
    {
        ScopedLanguage japanese("ja", "ja_JP.UTF-8");
        ASSERT_EQ(InitLocaleFromEnvironment(), "ja");
        EXPECT_EQ(wxGetStockLabel(wxID_YES, wxSTOCK_NOFLAGS).utf8_string(), "はい");
        EXPECT_EQ(wxGetStockLabel(wxID_NO, wxSTOCK_NOFLAGS).utf8_string(), "いいえ");
        std::string yes;
        std::string no;
        tq_testing::AnswerNextModalDialog(wxID_NO, [&](wxDialog& dialog) {
            if (auto* button = dialog.FindWindow(wxID_YES)) yes = button->GetLabel().utf8_string();
            if (auto* button = dialog.FindWindow(wxID_NO)) no = button->GetLabel().utf8_string();
        });
        WxMessageUi ui;
        EXPECT_EQ(
            ui.ShowMessageBox(
                Utf8ToSjis("変更されています。\r\n保存しない場合は「いいえ」を選んでください。"),
                "", MessageIcon::Question, MessageButtons::YesNo),
            MessageAnswer::No);
        EXPECT_NE(yes.find("はい"), std::string::npos) << yes;
        EXPECT_NE(no.find("いいえ"), std::string::npos) << no;
    }
    // Back in the test's own language.
    EXPECT_NE(wxGetStockLabel(wxID_YES, wxSTOCK_NOFLAGS).utf8_string(), "はい");
}

// Start-up reads the translations on a thread while it goes on: a box shown before they
// are in place waits for them, and speaks the desktop's language all the same.
TEST_F(WxMessageUiTest, BoxDuringStartUpWaitsForTheTranslations) {
    {
        ScopedLanguage japanese("ja", "ja_JP.UTF-8");
        StartLocaleFromEnvironment();
        std::string yes;
        tq_testing::AnswerNextModalDialog(wxID_YES, [&](wxDialog& dialog) {
            if (auto* button = dialog.FindWindow(wxID_YES)) yes = button->GetLabel().utf8_string();
        });
        WxMessageUi ui;
        EXPECT_EQ(ui.ShowMessageBox("?", "", MessageIcon::Question, MessageButtons::YesNo),
                  MessageAnswer::Yes);
        EXPECT_NE(yes.find("はい"), std::string::npos) << yes;
        // Already in place: nothing more to wait for.
        EXPECT_EQ(AwaitLocale(), "");
        EXPECT_EQ(wxGetStockLabel(wxID_NO, wxSTOCK_NOFLAGS).utf8_string(), "いいえ");
    }
    // Started and awaited with nothing shown between: the same language.
    {
        ScopedLanguage japanese("ja", "ja_JP.UTF-8");
        StartLocaleFromEnvironment();
        EXPECT_EQ(AwaitLocale(), "ja");
        EXPECT_EQ(wxGetStockLabel(wxID_YES, wxSTOCK_NOFLAGS).utf8_string(), "はい");
    }
    EXPECT_NE(wxGetStockLabel(wxID_YES, wxSTOCK_NOFLAGS).utf8_string(), "はい");
}

}  // namespace
}  // namespace platform
