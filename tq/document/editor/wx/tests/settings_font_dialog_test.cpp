// The settings' font dialog in a real window: it opens on the font it is given, offers
// the family and the size only, and gives the choice back in the editor's terms.
#include "tq/document/editor/wx/settings_font_dialog.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <wx/fontdlg.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/wx/testing/wx_test_app.h"

namespace tq {
namespace {

// The few calls of GTK's font chooser the test makes on the dialog's widget.
struct GtkChooser {
    using GetFont = char* (*)(void*);
    using SetFont = void (*)(void*, const char*);
    using Respond = void (*)(void*, int);
    using GetProperties = void (*)(void*, const char*, ...);
    using Free = void (*)(void*);
    GetFont getFont = reinterpret_cast<GetFont>(dlsym(RTLD_DEFAULT, "gtk_font_chooser_get_font"));
    SetFont setFont = reinterpret_cast<SetFont>(dlsym(RTLD_DEFAULT, "gtk_font_chooser_set_font"));
    Respond respond = reinterpret_cast<Respond>(dlsym(RTLD_DEFAULT, "gtk_dialog_response"));
    GetProperties get = reinterpret_cast<GetProperties>(dlsym(RTLD_DEFAULT, "g_object_get"));
    Free free = reinterpret_cast<Free>(dlsym(RTLD_DEFAULT, "g_free"));
    bool ok() const { return getFont && setFont && respond && get && free; }

    std::string Font(void* widget) const {
        char* text = getFont(widget);
        std::string font = text ? text : "";
        free(text);
        return font;
    }
};
constexpr int kResponseOk = -5;  // GTK_RESPONSE_OK
constexpr int kLevelFamilyAndSize = 1 | 4;

LogFont Gothic(int32_t height) {
    LogFont font;
    font.height = height;
    font.weight = 400;
    std::strcpy(font.faceName, "IPAGothic");
    return font;
}

class SettingsFontDialogTest : public testing::Test {
  protected:
    void TearDown() override {
        EXPECT_EQ(tq_testing::PendingModalAnswers(), 0);
        tq_testing::ForgetModalAnswers();
    }
    GtkChooser gtk;
};

TEST_F(SettingsFontDialogTest, OpensOnTheGivenFontAndGivesBackFamilyAndSizeOnly) {
    ASSERT_TRUE(gtk.ok());
    std::string opened;
    int level = 0;
    tq_testing::AnswerNextModalDialog(wxID_OK, [&](wxDialog& dialog) {
        void* widget = dialog.GetHandle();
        opened = gtk.Font(widget);
        gtk.get(widget, "level", &level, nullptr);
        // The user picks a bold italic face at 20 points and presses OK.
        gtk.setFont(widget, "IPAGothic Bold Italic 20");
        gtk.respond(widget, kResponseOk);
    });
    LogFont chosen;
    ASSERT_TRUE(RunSettingsFontDialog(nullptr, Gothic(-16), &chosen));
    EXPECT_NE(opened.find("IPAGothic"), std::string::npos) << opened;
    // 16 pixels: 12 points at 96 dots an inch, 11 on the test display's.
    const int points = std::atoi(opened.substr(opened.rfind(' ') + 1).c_str());
    EXPECT_GE(points, 11) << opened;
    EXPECT_LE(points, 12) << opened;
    EXPECT_EQ(level, kLevelFamilyAndSize) << "the chooser offers styles";
    EXPECT_STREQ(chosen.faceName, "IPAGothic");
    EXPECT_EQ(chosen.weight, 400);
    EXPECT_EQ(chosen.italic, 0);
    EXPECT_EQ(chosen.underline, 0);
    EXPECT_EQ(chosen.charSet, 128);
    EXPECT_GE(chosen.height, -28);
    EXPECT_LE(chosen.height, -25);
}

TEST_F(SettingsFontDialogTest, CancelLeavesTheChoiceAsItWas) {
    tq_testing::AnswerNextModalDialog(wxID_CANCEL);
    LogFont chosen = Gothic(-20);
    EXPECT_FALSE(RunSettingsFontDialog(nullptr, Gothic(-16), &chosen));
    EXPECT_EQ(chosen.height, -20);
}

}  // namespace
}  // namespace tq
