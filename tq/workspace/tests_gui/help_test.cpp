// The help book in the main window: the Help menu's contents, index and search, the
// question and the chooser when the book is missing, the dialogs' help buttons and F1,
// and the tools menu's thesaurus and reference-dictionary window.
#include <wx/combobox.h>
#include <wx/filedlg.h>
#include <wx/html/htmlwin.h>
#include <wx/notebook.h>
#include <wx/textctrl.h>

#include <cstdlib>

#include "platform/wx/help_book.h"
#include "tq/dictionary_ui/wx/dic_lookup_dlg.h"
#include "tq/dictionary_ui/wx/dic_reg_dlg.h"
#include "tq/dictionary_ui/wx/ref_dic_dlg.h"
#include "tq/dictionary_ui/registration_engines.h"
#include "tq/document/editor/nedit2_file.h"
#include "tq/workspace/view/dictionary_commands.h"
#include "tq/workspace/view/edit_commands.h"
#include "tq/workspace/view/jump_dlg.h"
#include "tq/workspace/tests_gui/window_fixture.h"
#include "tq/workspace/app/frame_tool_window_commands.h"
#include "tq/workspace/word/word_commands.h"
#include "tq/writing/thesaurus_model.h"
// Last: it brings Xlib's macros.
#include "tq/workspace/tests_gui/fake_user_input.h"

namespace tq_testing {
namespace {

// Read before a test's private bus takes DISPLAY from the environment.
const std::string kDisplay = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";

// Searches depth first, starting with the window itself, and returns the first match in child
// order, or null if there is none. The window must not be null, because its children are read as
// soon as the cast fails.
template <class T>
T* FindChild(wxWindow* window) {
    if (auto* found = dynamic_cast<T*>(window)) return found;
    for (wxWindow* child : window->GetChildren()) {
        if (T* found = FindChild<T>(child)) return found;
    }
    return nullptr;
}

// Gives an empty string when there is no help window, no HTML pane in it or no page open yet.
// Callers can therefore poll it while the window is still coming up, and print it in failure
// messages.
std::string PageOf(wxWindow* helpWindow) {
    auto* html = helpWindow ? FindChild<wxHtmlWindow>(helpWindow) : nullptr;
    return html ? html->GetOpenedPage().utf8_string() : std::string();
}

// The length test comes first because the sizes are unsigned: for a text shorter than the ending
// the subtraction would wrap round to a huge position. With "index.htm" and "x.htm" the comparison
// starts at 9 - 5 = 4.
bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Fixture for the tests that go through the main window. The help book is one instance for the
// process and finds its file through the profile, so a test first sets the path with UseBook, then
// sends commands and polls the help window.
class HelpTest : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        shots = (BinaryDir() / "tests").string();
    }
    // Closes the shared help window before the base class takes the main window down. An answer
    // still queued means an expected dialog did not open; it fails this test and is then dropped,
    // so that it cannot answer a dialog of the next one.
    void TearDown() override {
        platform::HelpBook::Instance().Close();
        EXPECT_EQ(PendingModalAnswers(), 0);
        ForgetModalAnswers();
        WindowTest::TearDown();
    }
    void UseBook(const std::string& path) {
        platform::AppProfile::Current().WriteProfileString("SYSTEM", "HelpFilePath", path.c_str());
    }
    // Returns the bytes as the profile holds them, or an empty string without the key. A path that
    // the program itself stored is in Shift-JIS and has to be converted before it is compared with
    // a UTF-8 one.
    std::string ProfileBook() {
        return platform::AppProfile::Current().GetProfileString("SYSTEM", "HelpFilePath", "").str();
    }
    static wxWindow* HelpWindow() { return platform::HelpBook::Instance().Window(); }
    // Asks for the window anew on each poll, since it may not exist yet when the wait starts. Just
    // the end of the page's address is compared, so the caller gives the bare file name. False
    // means the wait ran out.
    bool WaitForHelpPage(const std::string& page) {
        return PumpEventsUntil([&] {
            wxWindow* window = HelpWindow();
            return window && window->IsShown() && EndsWith(PageOf(window), page);
        });
    }
    // The keyboard to a top-level window of ours by its title (the display has no
    // window manager to give it), then F1.
    static void PressF1In(const std::string& title) {
        // The fake input has its own connection to the server, opened from the display name saved
        // at program start. A failed ASSERT in here leaves just this helper; the test itself goes
        // on and fails at its wait for the page.
        FakeUserInput user(kDisplay);
        ASSERT_TRUE(user.ok());
        // The title must match exactly and the window must already be on screen, otherwise this is
        // 0.
        const Window window = user.WindowNamed(title);
        ASSERT_NE(window, 0u) << title;
        // Faked keys go to whichever window has the focus. The server takes the requests of one
        // connection in order, so the focus has moved before the key goes down.
        user.Focus(window);
        user.Key(XK_F1, true);
        user.Key(XK_F1, false);
        // After this the server has handled the key, but the program sees it only when its own
        // event loop runs. Callers therefore pump events next.
        user.Sync();
    }
    std::string shots;
};

TEST_F(HelpTest, HelpMenuShowsContentsIndexAndAnEmptySearchOfTheBook) {
    UseBook(TQ_HELP_BOOK);
    ASSERT_TRUE(frame_->IsCommandEnabled(tq::kCmdHelpContents));
    ASSERT_TRUE(frame_->DispatchCommand(tq::kCmdHelpContents));
    ASSERT_TRUE(WaitForHelpPage("index.htm")) << PageOf(HelpWindow());
    // The caption names the page, then the book, each once.
    auto caption = [] { return HelpWindow()->GetLabel().utf8_string(); };
    // Polled rather than compared once, because the caption may change a little after the page has
    // opened.
    EXPECT_TRUE(PumpEventsUntil([&] { return caption() == "はじめに - トヴァル ヘルプ"; })) << caption();
    // The pointer is kept across the following commands, which relies on them switching tabs in
    // this same window: 0 is the contents, 1 the index and 2 the search.
    wxNotebook* tabs = FindChild<wxNotebook>(HelpWindow());
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->GetPageCount(), 3u);
    EXPECT_EQ(tabs->GetSelection(), 0);
    HelpWindow()->SetSize(900, 640);
    SaveWindowScreenshot(HelpWindow(), shots + "/tq-help-contents.png");

    ASSERT_TRUE(frame_->DispatchCommand(tq::kCmdHelpIndex));
    EXPECT_TRUE(PumpEventsUntil([&] { return tabs->GetSelection() == 1; }));
    SaveWindowScreenshot(HelpWindow(), shots + "/tq-help-index.png");

    ASSERT_TRUE(frame_->DispatchCommand(tq::kCmdHelpSearch));
    EXPECT_TRUE(PumpEventsUntil([&] { return tabs->GetSelection() == 2; }));
    auto* query = FindChild<wxTextCtrl>(tabs->GetPage(2));
    ASSERT_NE(query, nullptr);
    // The menu's search starts without a word; nothing is carried into the field.
    EXPECT_EQ(query->GetValue(), "");
    SaveWindowScreenshot(HelpWindow(), shots + "/tq-help-search.png");
    EXPECT_TRUE(messages->boxes.empty());

    // The main window's own help and the default help are pages of the same book.
    ASSERT_TRUE(frame_->DispatchCommand(tq::kCmdHelp));
    EXPECT_TRUE(WaitForHelpPage("main_window.htm")) << PageOf(HelpWindow());
    EXPECT_TRUE(PumpEventsUntil([&] { return caption() == "メインウィンドウとメニュー - トヴァル ヘルプ"; }))
        << caption();
    SaveWindowScreenshot(HelpWindow(), shots + "/tq-help-main-window.png");
    // The page was main_window.htm just before, so arriving at index.htm shows that this command
    // changed it.
    ASSERT_TRUE(frame_->DispatchCommand(tq::kCmdDefaultHelp));
    EXPECT_TRUE(WaitForHelpPage("index.htm")) << PageOf(HelpWindow());
}

TEST_F(HelpTest, MissingBookAsksAndNoLeavesTheProfileAsItWas) {
    const std::string missing = (dir / "gone.htb").string();
    UseBook(missing);
    // The answer has to be scripted before the command is sent, because the question is asked and
    // answered inside DispatchCommand.
    messages->ScriptAnswers({platform::MessageAnswer::No});
    ASSERT_TRUE(frame_->DispatchCommand(tq::kCmdHelpContents));
    ASSERT_EQ(messages->boxes.size(), 1u);
    // Message boxes record their text in Shift-JIS, while the literals here are UTF-8.
    EXPECT_EQ(platform::SjisToUtf8Lossy(messages->boxes[0].text),
              "ヘルプファイルを捜すことができないです。ヘルプファイルがある経路を指定してください。");
    EXPECT_EQ(messages->boxes[0].icon, platform::MessageIcon::Warning);
    EXPECT_EQ(messages->boxes[0].buttons, platform::MessageButtons::YesNo);
    EXPECT_EQ(HelpWindow(), nullptr);
    // Declining must not clear or replace the stored path, even though it leads nowhere.
    EXPECT_EQ(ProfileBook(), missing);
}

TEST_F(HelpTest, ChooserAnswersTheQuestionAndItsBookIsRemembered) {
    UseBook((dir / "gone.htb").string());
    // A copy in a folder of its own, so the path remembered later can have come only from the
    // chooser.
    const std::filesystem::path chosen = dir / "books" / "tq.htb";
    std::filesystem::create_directories(chosen.parent_path());
    std::filesystem::copy_file(TQ_HELP_BOOK, chosen);

    // Cancel in the chooser: nothing shown, nothing remembered.
    messages->ScriptAnswers({platform::MessageAnswer::Yes});
    // Queued ahead of the command, since the chooser runs modally inside it and DispatchCommand
    // returns only after it has closed.
    AnswerNextModalDialog(wxID_CANCEL);
    ASSERT_TRUE(frame_->DispatchCommand(tq::kCmdHelpIndex));
    EXPECT_EQ(HelpWindow(), nullptr);
    EXPECT_EQ(ProfileBook(), (dir / "gone.htb").string());

    std::string name, wildcard;
    long style = 0;
    messages->ScriptAnswers({platform::MessageAnswer::Yes});
    // The callback runs while the chooser is open. It copies out what the chooser offers, because
    // the dialog is gone by the time the expectations below are checked.
    AnswerNextModalDialog(wxID_OK, [&](wxDialog& dialog) {
        auto* files = dynamic_cast<wxFileDialog*>(&dialog);
        ASSERT_NE(files, nullptr);
        name = files->GetFilename().utf8_string();
        wildcard = files->GetWildcard().utf8_string();
        style = files->GetWindowStyle();
        files->SetPath(wxString::FromUTF8(chosen.string()));
        // GTK selects the file once it has read the folder.
        PumpEventsUntil([&] { return files->GetPath().utf8_string() == chosen.string(); });
    });
    ASSERT_TRUE(frame_->DispatchCommand(tq::kCmdHelpIndex));
    EXPECT_EQ(name, "tq.htb");
    // The second pattern accepts the extension in any mix of cases where file names are
    // case-sensitive: "TQ.HTB" fails *.htb but matches *.[hH][tT][bB].
    EXPECT_EQ(wildcard, "Help Books (*.htb)|*.htb;*.[hH][tT][bB]");
    EXPECT_TRUE(style & wxFD_FILE_MUST_EXIST);
    EXPECT_EQ(platform::SjisToUtf8Lossy(ProfileBook()), chosen.string());
    ASSERT_TRUE(PumpEventsUntil([] { return HelpWindow() && HelpWindow()->IsShown(); }));
    // The record of boxes runs through the whole test: one question from the cancelled request and
    // one from this request make two.
    EXPECT_EQ(messages->boxes.size(), 2u);

    // The next request finds the remembered book without asking.
    ASSERT_TRUE(frame_->DispatchCommand(tq::kCmdHelpContents));
    EXPECT_EQ(messages->boxes.size(), 2u);
}

// Help asked for by a dialog's button goes one step further than the menu: after the question is
// answered No, a second box names the path that was tried.
TEST_F(HelpTest, ContextHelpWithoutTheBookNamesItsPath) {
    const std::string missing = (dir / "gone.htb").string();
    UseBook(missing);
    messages->ScriptAnswers({platform::MessageAnswer::No});
    tq::ShowReferenceDictionaryWindow(frame_, tq::TheSettings().programFolder, "");
    wxWindow* window = tq::TheReferenceDictionaryWindow();
    ASSERT_NE(window, nullptr);
    wxCommandEvent click(wxEVT_BUTTON, tq::CRefDicDlg::kIdHelp);
    // The click is handed straight to the button's handler, so it needs neither the pointer nor
    // the keyboard focus.
    window->FindWindow(tq::CRefDicDlg::kIdHelp)->GetEventHandler()->ProcessEvent(click);
    // Box 0 is the question answered with No; box 1 is the notice checked below.
    ASSERT_EQ(messages->boxes.size(), 2u);
    EXPECT_EQ(platform::SjisToUtf8Lossy(messages->boxes[1].text),
              "Not Exist Html Help File\n\n   File Path [ " + missing + " ]");
    EXPECT_EQ(HelpWindow(), nullptr);
    window->Destroy();
    // wxWidgets puts off deleting a top-level window until events are processed, so the test pumps
    // until the program no longer reports the window.
    PumpEventsUntil([] { return tq::TheReferenceDictionaryWindow() == nullptr; });
}

// The modeless windows share the help window of the menu.
TEST_F(HelpTest, HelpButtonAndF1OfTheReferenceAndLookupWindowsOpenTheirPages) {
    UseBook(TQ_HELP_BOOK);
    const std::string text = Write("cat.txt", "The cat sat.\r\n");
    ASSERT_TRUE(view().OpenFileOfKind(text.c_str(), 0));
    // The list refers to engines that the fixture owns, so it is emptied again at the end of the
    // test, before they go away.
    tq::TheRegistrationEngines() = {ej_.get(), je_.get()};

    tq::ShowReferenceDictionaryWindow(frame_, tq::TheSettings().programFolder, "");
    wxWindow* reference = tq::TheReferenceDictionaryWindow();
    ASSERT_NE(reference, nullptr);
    ASSERT_TRUE(WaitUntilShownAndPainted(*reference));
    wxCommandEvent click(wxEVT_BUTTON, tq::CRefDicDlg::kIdHelp);
    click.SetEventObject(reference->FindWindow(tq::CRefDicDlg::kIdHelp));
    reference->FindWindow(tq::CRefDicDlg::kIdHelp)->GetEventHandler()->ProcessEvent(click);
    ASSERT_TRUE(WaitForHelpPage("dlg_reference.htm")) << PageOf(HelpWindow());
    HelpWindow()->SetSize(900, 640);
    SaveWindowScreenshot(HelpWindow(), shots + "/tq-help-reference.png");
    // F1 below must open the same page as the button did. Were this window left open, the next
    // wait would succeed at once without F1 having done anything.
    platform::HelpBook::Instance().Close();

    PressF1In("英和/和英辞典");
    ASSERT_TRUE(WaitForHelpPage("dlg_reference.htm")) << PageOf(HelpWindow());
    reference->Destroy();
    PumpEventsUntil([] { return tq::TheReferenceDictionaryWindow() == nullptr; });

    // Offset 5 lies inside "cat", the word the lookup takes.
    view().pane()->PutCaret(1, 5, 1);
    ASSERT_TRUE(frame_->DispatchCommand(tq::kCmdDictionaryLookup));
    wxWindow* lookup = tq::TheLookupWindow();
    ASSERT_NE(lookup, nullptr);
    ASSERT_TRUE(WaitUntilShownAndPainted(*lookup));
    PressF1In("辞書参照");
    // The help window need not be closed before this one: it still shows dlg_reference.htm, which
    // cannot satisfy a wait for dlg_lookup.htm.
    ASSERT_TRUE(WaitForHelpPage("dlg_lookup.htm")) << PageOf(HelpWindow());
    SaveWindowScreenshot(HelpWindow(), shots + "/tq-help-lookup.png");
    lookup->Close();
    PumpEventsUntil([] { return tq::TheLookupWindow() == nullptr; });
    tq::TheRegistrationEngines() = {};
    EXPECT_TRUE(messages->boxes.empty());
}

// A modal dialog gets a modal help window over it, which the user closes to go on.
TEST_F(HelpTest, F1InTheThesaurusAndTheRegistrationDialogOpensTheirPages) {
    UseBook(TQ_HELP_BOOK);
    tq::TheSettings().programFolder = CString((BinaryDir().string() + "/").c_str());
    // The kept entries are shared by the whole process, so words from an earlier test are dropped
    // first.
    tq::ThesaurusModel::KeptEntries().clear();
    const std::string text = Write("dog.txt", "The dog runs.\r\n");
    ASSERT_TRUE(view().OpenFileOfKind(text.c_str(), 0));
    tq::TheRegistrationEngines() = {ej_.get(), je_.get()};
    // The registration dialog gets a user dictionary in the test's own folder. The writable flag
    // set below is put back to 0 after the loop, together with the engine list.
    const std::string dictionary = (dir / "mine").string();
    ASSERT_EQ(ej_->WriteDictName(dictionary.c_str(), "mine"), 0);
    ASSERT_EQ(ej_->SetDictName(("\tS01\tW0A" + dictionary).c_str(), 0), 0);
    tq::TheSettings().hasWritableUserDict[0] = 1;
    view().pane()->PutCaret(1, 5, 1);

    struct Case {
        int command;
        int close;
        const char* page;
    };
    for (const Case& c : {Case{tq::kCmdThesaurus, wxID_CANCEL, "dlg_thesaurus.htm"},
                          Case{tq::kCmdDictionaryRegister, tq::CDicRegDlg::kIdClose, "dlg_register.htm"}}) {
        // Filled in by the help window's callback. If F1 opens nothing it stays empty, and the
        // check after the command fails.
        std::string page;
        // Answers are used in the order the dialogs open: this one for the dialog itself, the next
        // for the help window over it. F1 is pressed in here, and the pumping that follows lets
        // the help window open and run its callback while this one is still waiting.
        AnswerNextModalDialog(c.close, [&](wxDialog& dialog) {
            const std::string title = dialog.GetTitle().utf8_string();
            PressF1In(title);
            // The help window runs over the dialog until it is answered below (the
            // dialog itself counts as answered once this returns).
            PumpEventsUntil([] { return AnsweredModalDialogs() == 1; });
        });
        AnswerNextModalDialog(wxID_CANCEL, [&](wxDialog& help) {
            // The window can be up before its page is open, so the page is waited for before it is
            // read.
            PumpEventsUntil([&] { return !PageOf(&help).empty(); });
            page = PageOf(&help);
            // At the size the user gets it.
            WaitUntilShownAndPainted(help);
            SaveWindowAsShown(&help, shots + "/tq-help-" + std::string(c.page) + ".png");
        });
        ASSERT_TRUE(frame_->DispatchCommand(c.command)) << c.page;
        PumpEventsUntil([] { return PendingModalAnswers() == 0; });
        EXPECT_TRUE(EndsWith(page, c.page)) << page;
        // The callback waits for a count of exactly 1, but a round ends with two dialogs answered,
        // so the count must start afresh for the next dialog.
        ForgetModalAnswers();
    }
    tq::TheSettings().hasWritableUserDict[0] = 0;
    tq::TheRegistrationEngines() = {};
}

// F1 in the replace, jump and print selection dialogs opens the page of the main
// window, which tells the Edit and File menus, as the other dialogs open theirs.
TEST_F(HelpTest, F1InTheReplaceJumpAndPrintSelectionDialogsOpensTheMainWindowsPage) {
    UseBook(TQ_HELP_BOOK);
    const std::string text = Write("cat.txt", "The cat sat.\r\n");
    ASSERT_TRUE(view().OpenFileOfKind(text.c_str(), 0));
    view().pane()->PutCaret(1, 0, 1);

    // The replace dialog is modeless: the command returns while it is open. It is therefore looked
    // for among the top-level windows instead of being given a queued answer.
    ASSERT_TRUE(frame_->DispatchCommand(tq::kCmdEditReplace));
    wxWindow* replace = nullptr;
    ASSERT_TRUE(PumpEventsUntil([&] {
        for (wxWindow* top : wxTopLevelWindows)
            if (top->GetLabel().utf8_string() == "置換" && top->IsShownOnScreen()) replace = top;
        return replace != nullptr;
    }));
    ASSERT_TRUE(WaitUntilShownAndPainted(*replace));
    PressF1In("置換");
    EXPECT_TRUE(WaitForHelpPage("main_window.htm")) << PageOf(HelpWindow());
    replace->Close();
    // Takes the help window opened from the replace dialog away before the modal dialogs below
    // bring up their own.
    platform::HelpBook::Instance().Close();

    struct Case {
        int command;
        int close;
        const char* title;
    };
    for (const Case& c : {Case{tq::kCmdEditJump, tq::CJumpDlg::kIdCancel, "ｼﾞｬﾝﾌﾟ"},
                          Case{tq::kCmdFilePrint, 2, "印刷選択"}}) {  // 2: its ｷｬﾝｾﾙ
        std::string page;
        // Same nesting as in the test before: the dialog's callback presses F1 and keeps pumping
        // until the help window above it has been answered.
        AnswerNextModalDialog(c.close, [&](wxDialog& dialog) {
            EXPECT_EQ(dialog.GetTitle().utf8_string(), c.title);
            PressF1In(c.title);
            PumpEventsUntil([] { return AnsweredModalDialogs() == 1; });
        });
        AnswerNextModalDialog(wxID_CANCEL, [&](wxDialog& help) {
            PumpEventsUntil([&] { return !PageOf(&help).empty(); });
            page = PageOf(&help);
        });
        ASSERT_TRUE(frame_->DispatchCommand(c.command)) << c.title;
        PumpEventsUntil([] { return PendingModalAnswers() == 0; });
        EXPECT_TRUE(EndsWith(page, "main_window.htm")) << c.title << ": " << page;
        ForgetModalAnswers();
    }
    EXPECT_TRUE(messages->boxes.empty());
}

TEST_F(HelpTest, ToolsMenuTakesTheWordToTheThesaurusAndTheReferenceWindow) {
    tq::TheSettings().programFolder = CString((BinaryDir().string() + "/").c_str());
    tq::ThesaurusModel::KeptEntries().clear();
    const std::string text = Write("dog.txt", "The dog runs.\r\n");
    ASSERT_TRUE(view().OpenFileOfKind(text.c_str(), 0));
    ASSERT_TRUE(frame_->IsCommandEnabled(tq::kCmdThesaurus));
    ASSERT_TRUE(frame_->IsCommandEnabled(tq::kCmdReferenceWindow));

    // Thesaurus on the word at the caret; OK puts the chosen word in its place, selected.
    view().pane()->PutCaret(1, 5, 1);  // in "dog"
    std::string searched;
    // OK is pressed after the callback returns, so the value set here is the word that goes into
    // the text: "The dog runs." becomes "The hound runs."
    AnswerNextModalDialog(wxID_OK, [&](wxDialog& dialog) {
        auto* combo = dynamic_cast<wxComboBox*>(dialog.FindWindow(1036));
        ASSERT_NE(combo, nullptr);
        searched = combo->GetValue().utf8_string();
        combo->SetValue("hound");
    });
    ASSERT_TRUE(frame_->DispatchCommand(tq::kCmdThesaurus));
    EXPECT_EQ(searched, "dog");
    EXPECT_EQ(Side(1).front(), "The hound runs.");
    char selected[64] = {};
    view().pane()->Editor()->GetSelectedText(selected, 1);
    EXPECT_STREQ(selected, "hound");

    // Cancel leaves the text as it is.
    AnswerNextModalDialog(wxID_CANCEL, [](wxDialog& dialog) {
        dynamic_cast<wxComboBox*>(dialog.FindWindow(1036))->SetValue("cur");
    });
    ASSERT_TRUE(frame_->DispatchCommand(tq::kCmdThesaurus));
    EXPECT_EQ(Side(1).front(), "The hound runs.");

    // The reference window looks the selected word up.
    document().SetModifiedFlag(false);
    const std::string cat = Write("cat.txt", "The cat sat.\r\n");
    ASSERT_TRUE(view().OpenFileOfKind(cat.c_str(), 0));
    view().pane()->PutCaret(1, 5, 1);
    // The reference window takes the selection, so the caret inside "cat" is first widened to the
    // whole word.
    view().words().correspondence().SelectWordAtCaret();
    ASSERT_TRUE(frame_->DispatchCommand(tq::kCmdReferenceWindow));
    wxWindow* reference = tq::TheReferenceDictionaryWindow();
    ASSERT_NE(reference, nullptr);
    auto* word = dynamic_cast<wxComboBox*>(reference->FindWindow(tq::CRefDicDlg::kIdWord));
    EXPECT_EQ(word->GetValue(), "cat");
    auto* result = dynamic_cast<wxTextCtrl*>(reference->FindWindow(tq::CRefDicDlg::kIdResult));
    // The result holds a whole dictionary entry, so it is searched for one expected translation
    // and not compared in full.
    EXPECT_NE(result->GetValue().utf8_string().find("猫"), std::string::npos) << result->GetValue().utf8_string();
    reference->Destroy();
    PumpEventsUntil([] { return tq::TheReferenceDictionaryWindow() == nullptr; });
}

// Needs no window, as the function works on Shift-JIS bytes alone. The limit counts bytes, and a
// double-byte character that would cross it is left out whole.
TEST(ThesaurusWordTest, SelectionIsCutToAWholeWordOfAtMost45Bytes) {
    struct Case {
        std::string selected, word;
    };
    const std::string kanji = "\x8a\xbf";  // one double-byte character
    // A line break ends the word. 50 letters are cut to 45. 44 letters and a kanji make 46 bytes,
    // and cutting at 45 would halve the kanji, so 44 remain. 43 letters and a kanji are exactly
    // 45, so the kanji stays and just the "b" goes.
    for (const Case& c : std::vector<Case>{
             {"dog", "dog"},
             {"dog\r\ncat", "dog"},
             {std::string(50, 'a'), std::string(45, 'a')},
             {std::string(44, 'a') + kanji, std::string(44, 'a')},
             {std::string(43, 'a') + kanji + "b", std::string(43, 'a') + kanji},
         }) {
        EXPECT_EQ(tq::ThesaurusWordOf(c.selected), c.word) << c.selected;
    }
}

}  // namespace
}  // namespace tq_testing
