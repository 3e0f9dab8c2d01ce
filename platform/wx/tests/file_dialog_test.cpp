#include "platform/wx/file_dialog.h"

#include <gtest/gtest.h>
#include <dlfcn.h>
#include <wx/filedlg.h>

#include "platform/wx/testing/wx_test_app.h"

namespace platform {
namespace {

TEST(FileDialogFilterTest, EveryPatternWithLettersGainsItsAnyCaseTwin) {
    struct Case {
        const char* given;
        const char* expected;
    } kCases[] = {
        {"入力ﾌｧｲﾙ (*.edr *.txt *.out)|*.edr;*.txt;*.out|全てのﾌｧｲﾙ (*.*)|*.*",
         "入力ﾌｧｲﾙ (*.edr *.txt *.out)|*.edr;*.[eE][dD][rR];*.txt;*.[tT][xX][tT];*.out;*.[oO][uU][tT]|"
         "全てのﾌｧｲﾙ (*.*)|*.*"},
        {"翻訳ﾌｧｲﾙ (*.EDR)|*.EDR", "翻訳ﾌｧｲﾙ (*.EDR)|*.EDR;*.[eE][dD][rR]"},
        {"Help Books (*.htb)|*.htb", "Help Books (*.htb)|*.htb;*.[hH][tT][bB]"},
        // Digits and wild cards stay; a class the caller wrote is the caller's.
        {"a|*.mp3;*.[Tt]xt|b|*", "a|*.mp3;*.[mM][pP]3;*.[Tt]xt|b|*"},
        // A pattern alone is its own description.
        {"*.udc", "*.udc|*.udc;*.[uU][dD][cC]"},
        {"", ""},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(MatchExtensionsInAnyCase(wxString::FromUTF8(c.given)).utf8_string(), c.expected) << c.given;
}

// GTK's own filter of a real dialog, asked about a file as the dialog's list asks it.
class GtkFilterProbe {
  public:
    GtkFilterProbe() {
        currentFilter_ = reinterpret_cast<CurrentFilter>(dlsym(RTLD_DEFAULT, "gtk_file_chooser_get_filter"));
        filter_ = reinterpret_cast<Filter>(dlsym(RTLD_DEFAULT, "gtk_file_filter_filter"));
        currentName_ = reinterpret_cast<CurrentName>(dlsym(RTLD_DEFAULT, "gtk_file_chooser_get_current_name"));
    }
    bool ok() const { return currentFilter_ && filter_ && currentName_; }

    bool Lists(wxFileDialog& dialog, const char* name) {
        // GtkFileFilterInfo with only the display name, which pattern rules read.
        struct Info {
            int contains;
            const char* filename;
            const char* uri;
            const char* displayName;
            const char* mimeType;
        } info{4, nullptr, nullptr, name, nullptr};
        void* filter = currentFilter_(dialog.GetHandle());
        return filter && filter_(filter, &info);
    }
    std::string NameField(wxFileDialog& dialog) {
        char* name = currentName_(dialog.GetHandle());
        std::string text = name ? name : "";
        free(name);
        return text;
    }

  private:
    using CurrentFilter = void* (*)(void*);
    using Filter = int (*)(void*, const void*);
    using CurrentName = char* (*)(void*);
    CurrentFilter currentFilter_ = nullptr;
    Filter filter_ = nullptr;
    CurrentName currentName_ = nullptr;
};

TEST(FileDialogFilterTest, ARealDialogListsTheProgramsFilesWrittenInCapitals) {
    GtkFilterProbe gtk;
    ASSERT_TRUE(gtk.ok());
    const wxString open = wxString::FromUTF8("入力ﾌｧｲﾙ (*.edr *.txt *.out)|*.edr;*.txt;*.out|全てのﾌｧｲﾙ (*.*)|*.*");

    // As given, GTK hides the capitals: the fault the filter text mends.
    wxFileDialog plain(nullptr, "open", "", "", open, wxFD_OPEN);
    EXPECT_TRUE(gtk.Lists(plain, "job1.edr"));
    EXPECT_FALSE(gtk.Lists(plain, "job1.EDR"));

    wxFileDialog dialog(nullptr, "open", "", "", MatchExtensionsInAnyCase(open), wxFD_OPEN);
    for (const char* name : {"job1.EDR", "job1.edr", "Job1.Edr", "mail.TXT", "pairs.Out"})
        EXPECT_TRUE(gtk.Lists(dialog, name)) << name;
    for (const char* name : {"job1.JDR", "notes.doc", "edr"}) EXPECT_FALSE(gtk.Lists(dialog, name)) << name;

    // A save dialog still proposes the filter's own extension for a name without one.
    wxFileDialog save(nullptr, "save", "", "job1",
                      MatchExtensionsInAnyCase(wxString::FromUTF8("翻訳ﾌｧｲﾙ (*.edr)|*.edr")), wxFD_SAVE);
    EXPECT_EQ(gtk.NameField(save), "job1.edr");
    EXPECT_TRUE(gtk.Lists(save, "job1.EDR"));
}

}  // namespace
}  // namespace platform
