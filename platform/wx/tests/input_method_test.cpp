/*
 * Checks when GTK's input method setting gives way to the simple one. The decision is first tried
 * on plain strings, then through the live gtk-im-module property, which GtkInputMethodSetting
 * reads and writes around calls of AvoidFallbackXim. That property is shared by the whole process,
 * so the test that changes it notes the value it found and puts it back at its end.
 */
#include "platform/wx/input_method.h"

#include <gtest/gtest.h>
#include <dlfcn.h>
#include <glib-object.h>

#include <cstdlib>
#include <string>

#include "platform/testing/temp_dir.h"
#include "platform/wx/testing/wx_test_app.h"

namespace platform {
namespace {

TEST(InputMethodTest, OnlyAnInputMethodNobodyChoseIsReplaced) {
    // Null and empty count alike as no choice, and so does an XMODIFIERS whose @im part is
    // missing, empty or "none".
    struct Case {
        const char* gtk;
        const char* xModifiers;
        const char* desktop;
        bool none;
    } kCases[] = {
        {nullptr, nullptr, nullptr, true},
        {"", "", "", true},
        {nullptr, "@im=none", nullptr, true},
        {nullptr, "@im=", nullptr, true},
        {nullptr, "@locale=C", nullptr, true},
        // The user's, the environment's or the desktop's choice stays, X's included.
        {"xim", nullptr, nullptr, false},
        {"ibus", nullptr, nullptr, false},
        {"fcitx:xim", nullptr, nullptr, false},
        {nullptr, "@im=ibus", nullptr, false},
        {nullptr, "@im=kinput2@locale=ja", nullptr, false},
        {nullptr, nullptr, "ibus", false},
        {nullptr, nullptr, "gtk-im-context-simple", false},
    };
    for (const Case& c : kCases) {
        // A null pointer must not be streamed as a C string, so "-" stands for it in the failure
        // text.
        EXPECT_EQ(NoInputMethodChosen(c.gtk, c.xModifiers, c.desktop), c.none)
            << (c.gtk ? c.gtk : "-") << " " << (c.xModifiers ? c.xModifiers : "-") << " "
            << (c.desktop ? c.desktop : "-");
    }
}

// GTK's own setting as its input method contexts read it.
class GtkInputMethodSetting {
  public:
    GtkInputMethodSetting() {
        // Looked up among the libraries already loaded, so no GTK header is needed; without the
        // symbol settings_ stays null and ok() is false.
        auto settingsOf = reinterpret_cast<GObject* (*)()>(dlsym(RTLD_DEFAULT, "gtk_settings_get_default"));
        settings_ = settingsOf ? settingsOf() : nullptr;
    }
    bool ok() const { return settings_ != nullptr; }
    std::string Get() const {
        gchar* value = nullptr;
        // The property comes back as a newly allocated string the caller frees; g_free accepts the
        // null of an unset one.
        g_object_get(settings_, "gtk-im-module", &value, nullptr);
        std::string text = value ? value : "(none)";
        g_free(value);
        return text;
    }
    void Set(const char* value) { g_object_set(settings_, "gtk-im-module", value, nullptr); }

  private:
    GObject* settings_ = nullptr;
};

TEST(InputMethodTest, TheToolkitTakesItsSimpleInputWhenNobodyChoseOne) {
    GtkInputMethodSetting setting;
    ASSERT_TRUE(setting.ok());
    const std::string started = setting.Get();
    tq_testing::ScopedEnv noModule("GTK_IM_MODULE", "");
    tq_testing::ScopedEnv noServer("XMODIFIERS", "");

    setting.Set(nullptr);
    AvoidFallbackXim();
    EXPECT_EQ(setting.Get(), "gtk-im-context-simple");

    // The desktop's choice stays.
    setting.Set("ibus");
    AvoidFallbackXim();
    EXPECT_EQ(setting.Get(), "ibus");

    // So do the environment's, the X input method named outright included.
    setting.Set(nullptr);
    {
        // Kept in its own block so that only one variable holds a choice at a time.
        tq_testing::ScopedEnv chosen("GTK_IM_MODULE", "xim");
        AvoidFallbackXim();
        EXPECT_EQ(setting.Get(), "(none)");
    }
    {
        tq_testing::ScopedEnv server("XMODIFIERS", "@im=kinput2");
        AvoidFallbackXim();
        EXPECT_EQ(setting.Get(), "(none)");
    }
    // "(none)" is only Get's word for null, so it is turned back instead of being stored as a
    // module name.
    setting.Set(started == "(none)" ? nullptr : started.c_str());
}

// The test programs start as the programs do: unless the test command chose an input
// method, the windows of every test have GTK's simple one.
TEST(InputMethodTest, TheTestProgramStartedAsTheProgramsDo) {
    const char* module = std::getenv("GTK_IM_MODULE");
    const char* modifiers = std::getenv("XMODIFIERS");
    if ((module && *module) || (modifiers && *modifiers)) GTEST_SKIP() << "the environment chose an input method";
    GtkInputMethodSetting setting;
    ASSERT_TRUE(setting.ok());
    EXPECT_EQ(setting.Get(), "gtk-im-context-simple");
}

}  // namespace
}  // namespace platform
