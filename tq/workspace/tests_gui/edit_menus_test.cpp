// The main menu, the Edit commands with the find and replace dialogs, the mode preview
// and the user's accelerator file in the real main window with the real editor.
#include <gmock/gmock.h>
#include <wx/button.h>
#include <wx/menu.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <cstdlib>
#include <filesystem>

#include "platform/wx/menu_edit.h"
#include "platform/wx/testing/clipboard_owner.h"
#include "tq/core/sjis_text.h"
#include "tq/document/editor/wx/nedit2_window.h"
#include "tq/workspace/app/accelerator_file.h"
#include "tq/workspace/view/edit_commands.h"
#include "tq/workspace/view/find_replace_dlg.h"
#include "tq/workspace/view/jump_dlg.h"
#include "tq/workspace/app/main_menu.h"
#include "tq/workspace/view/mode_preview_dlg.h"
#include "tq/workspace/tests_gui/dialog_contents.h"
#include "tq/workspace/tests_gui/window_fixture.h"
#include "tq/workspace/base/wx_menu_ids.h"
// Last: it brings Xlib's macros.
#include "tq/workspace/tests_gui/fake_user_input.h"

namespace tq_testing {
namespace {

// Drives the main window's menu, Edit commands and dialogs as a user would, then reads the outcome
// back from the editor, the document and the menu labels. Most tests open a text from a temporary
// file, place the caret, dispatch a command and pump events until the expected state shows. A
// modal dialog's answer is queued before the command that opens it, since that command returns
// only when the dialog has closed. Tests with real key presses focus the editor inside wx first,
// then give the main window the X focus through FakeUserInput, built on this display name. An
// unset DISPLAY becomes an empty string, as std::string cannot be built from null.
const std::string kDisplay = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";

std::string Shot(const char* name) {
    return (BinaryDir() / "tests" / name).string();
}

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The ASSERT macros need a function that returns void, so the checking helpers return nothing. A
// failed ASSERT ends only the helper, and the test that called it runs on.
class EditMenusTest : public WindowTest {
  protected:
    tq::NEdit2& editor() {
        // Relies on the editor window being the first child of the view window. The cast is not
        // checked at run time, so another child placed in front would break it, and FocusEditor
        // counts on the same order.
        return static_cast<tq::NEdit2Window*>(frame_->viewWindow()->GetChildren().front())->editor();
    }
    void OpenText(const char* utf8) {
        // The name is the same on each call, so a test has one such file at a time. The UTF-8
        // bytes are written as they stand.
        std::string path = Write("text.txt", utf8);
        ASSERT_TRUE(view().OpenFileOfKind(path.c_str(), 0));
    }
    // Presses a dialog's button as a click does.
    static void Press(wxWindow* dialog, int id) {
        auto* button = dynamic_cast<wxButton*>(dialog->FindWindow(id));
        ASSERT_NE(button, nullptr) << id;
        // The event is handed straight to the button's handlers, which would run even for a
        // disabled button, so the enabled state has to be checked first.
        ASSERT_TRUE(button->IsEnabled()) << id;
        wxCommandEvent click(wxEVT_BUTTON, id);
        click.SetEventObject(button);
        // The handlers run inside this call, but work they leave to the event loop still needs
        // pumping by the caller.
        button->ProcessWindowEvent(click);
    }
    static void Type(wxWindow* dialog, int id, const char* utf8) {
        auto* field = dynamic_cast<wxTextCtrl*>(dialog->FindWindow(id));
        ASSERT_NE(field, nullptr) << id;
        // SetValue replaces the whole content and, unlike ChangeValue, sends a text event. The
        // dialogs' buttons follow that event, so a pattern set here can enable or disable them.
        field->SetValue(wxString::FromUTF8(utf8));
    }
    // The editor focused, as a click leaves it.
    void FocusEditor() {
        wxWindow* editorWindow = frame_->viewWindow()->GetChildren().front();
        frame_->Raise();
        editorWindow->SetFocus();
        // The X server grants focus some time after the request, so keys sent before this wait
        // could go elsewhere.
        ASSERT_TRUE(PumpEventsUntil([&] { return wxWindow::FindFocus() == editorWindow; }));
    }
    static void KeyboardToMainWindow(FakeUserInput& user) {
        ASSERT_TRUE(user.ok());
        ASSERT_TRUE(user.FocusOwnWindow());
    }
    // Alt with a letter, as the keyboard sends them.
    static void PressAlt(FakeUserInput& user, const char* letter) {
        // Alt stays down until the letter has been sent, otherwise the letter would arrive as
        // plain text instead of a menu mnemonic or a label's hot key.
        user.Key(XK_Alt_L, true);
        user.Type(letter);
        user.Key(XK_Alt_L, false);
        user.Sync();
    }
    static void PressEscape(FakeUserInput& user, int times = 1) {
        // One Escape closes one menu level, so a popup opened from another menu needs two.
        for (int i = 0; i < times; ++i) {
            user.Key(XK_Escape, true);
            user.Key(XK_Escape, false);
        }
        user.Sync();
    }
    // A new window paints some time after it is shown on a busy machine.
    static void Photograph(wxWindow* window, const std::string& file) {
        bool painted = false;
        // The handler has a name because Unbind must be given the same functor object that Bind
        // got.
        auto onPaint = [&](wxPaintEvent& event) {
            painted = true;
            // Skip passes the event on to the window's own paint handling, without which the
            // picture would lack its content.
            event.Skip();
        };
        window->Bind(wxEVT_PAINT, onPaint);
        window->Raise();
        window->Refresh();
        ASSERT_TRUE(PumpEventsUntil([&] { return window->IsShownOnScreen() && painted; }));
        // The condition is never true, so this pumps events for the full half second and lets
        // child windows finish drawing, which a plain sleep would not.
        PumpEventsUntil([] { return false; }, std::chrono::milliseconds(500));
        window->Unbind(wxEVT_PAINT, onPaint);
        SaveWindowAsShown(window, file);
    }
    std::string Selected() {
        char text[tq::kSelectedTextBytes] = {};
        // No selection gives an empty string. Otherwise the editor's Shift-JIS text is turned into
        // UTF-8, so that it compares with the literals in the tests.
        if (editor().GetSelectionKind() == 0) return {};
        editor().GetSelectedText(text, -1);
        return platform::SjisToUtf8Lossy(text);
    }
};

// The wx menu against the menu resource: every popup, item id and text in order.
void ExpectMenuMatches(wxMenu* menu, const std::vector<tq::MainMenuEntry>& entries, const std::string& where) {
    // Equal counts are asserted first, so that each position visited below exists in the menu as
    // well as in the resource.
    ASSERT_EQ(menu->GetMenuItemCount(), entries.size()) << where;
    for (size_t i = 0; i < entries.size(); ++i) {
        const tq::MainMenuEntry& entry = entries[i];
        wxMenuItem* item = menu->FindItemByPosition(i);
        std::string text = entry.text;
        for (char& c : text) {
            // The resource marks the mnemonic with the byte 0x1E where wx uses an ampersand: 0x1E
            // followed by E in the resource must read "&E" in the menu.
            if (c == '\x1e') c = '&';
        }
        const std::string at = where + "/" + std::to_string(i);
        if (entry.separator()) {
            EXPECT_TRUE(item->IsSeparator()) << at;
        } else if (!entry.items.empty()) {
            ASSERT_TRUE(item->IsSubMenu()) << at;
            EXPECT_EQ(item->GetItemLabel().utf8_string(), text) << at;
            // The position path grows with the depth, so a failure reported at "編集(&E)/3/0" would
            // mean the first entry of the popup at position 3 of that menu.
            ExpectMenuMatches(item->GetSubMenu(), entry.items, at);
        } else {
            EXPECT_EQ(tq::CommandOfMenuId(item->GetId()), entry.id) << at;
            // After the first show the hints are cut (no accelerator file).
            EXPECT_EQ(item->GetItemLabel().utf8_string(), text.substr(0, text.find('\t'))) << at;
        }
    }
}

TEST_F(EditMenusTest, MenuHoldsEveryItemOfTheResourceWithItsTextsAndImages) {
    wxMenuBar* bar = frame_->GetMenuBar();
    const auto& resource = tq::MainMenuResource();
    ASSERT_EQ(bar->GetMenuCount(), resource.size());
    std::vector<std::string> titles;
    for (size_t i = 0; i < resource.size(); ++i) {
        titles.push_back(bar->GetMenuLabel(i).utf8_string());
        // This is a copy, because the resource is shared and constant and one expected id is
        // changed below.
        std::vector<tq::MainMenuEntry> items = resource[i].items;
        if (i == tq::kTranslateMenuPosition) {
            // The direction's correspondence command stands at position 3.
            items[tq::kCorrespondenceItemPosition].id = tq::kCmdCorrespondenceEJ;
        }
        ExpectMenuMatches(bar->GetMenu(i), items, titles.back());
    }
    EXPECT_THAT(titles, ElementsAre("ﾌｧｲﾙ(&F)", "編集(&E)", "ﾓｰﾄﾞ(&M)", "翻訳(&T)", "ﾌﾚｰｽﾞ(&P)", "ﾂｰﾙ(&O)", "ﾍﾙﾌﾟ(&H)"));
    // Where the view's phrase and mail commands look for their popups.
    wxMenu* phrase = bar->GetMenu(tq::kPhraseMenuPosition);
    EXPECT_EQ(phrase->FindItemByPosition(2)->GetItemLabel().utf8_string(), "ﾌﾚｰｽﾞ種別(&G)");
    EXPECT_EQ(phrase->FindItemByPosition(4)->GetItemLabel().utf8_string(), "ﾌﾚｰｽﾞ変更(&Z)");
    wxMenu* tools = bar->GetMenu(tq::kToolsMenuPosition);
    int mail = tools->FindItem(wxString::FromUTF8("メール送信"));
    ASSERT_NE(mail, wxNOT_FOUND);
    wxMenuItem* mailItem = tools->FindItem(mail);
    // FindItem also searches submenus, so the index shows that the item stands directly in this
    // menu. IndexOf gives a negative value for an item that is not in the list, and zero would
    // mean the first place.
    EXPECT_GT(tools->GetMenuItems().IndexOf(mailItem), 0);
    EXPECT_TRUE(mailItem->GetBitmap().IsOk());
    // The items of toolbar buttons and the lock and reply items show images.
    for (int command : {tq::kCmdFileNew, tq::kCmdEditCut, tq::kCmdTranslate, tq::kCmdPhraseSpecify,
                        tq::kCmdDictionaryLookup, tq::kCmdTranslationLock, tq::kCmdTranslationLockJE,
                        tq::kCmdReplyMail, tq::kCmdDirectionEJ + 100 /* none */}) {
        wxMenuItem* item = bar->FindItem(tq::MenuItemId(command));
        // The made-up command must find nothing. This shows that FindItem does return null for an
        // id without an item, so the checks on the real commands mean something.
        if (command == tq::kCmdDirectionEJ + 100) {
            EXPECT_EQ(item, nullptr);
            continue;
        }
        ASSERT_NE(item, nullptr) << command;
        EXPECT_TRUE(item->GetBitmap().IsOk()) << command;
    }
    // Items reach their handlers beside the view: print preview is offered.
    frame_->RefreshCommandState();
    EXPECT_TRUE(bar->IsEnabled(tq::MenuItemId(tq::kCmdFilePrintPreview)));
    EXPECT_TRUE(bar->IsEnabled(tq::MenuItemId(tq::kCmdEditSelectAll)));
}

// Paste follows what other programs leave on the clipboard: their text, then only an
// image, then text again, then nothing once its owner is gone.
TEST_F(EditMenusTest, PasteFollowsOtherProgramsOnTheClipboard) {
    OpenText("One sentence.\n");
    view().pane()->PutCaret(1, 0, 0);
    wxMenuBar* bar = frame_->GetMenuBar();
    const int paste = tq::MenuItemId(tq::kCmdEditPaste);
    // Polls until the Paste item has the expected state, refreshing the commands on each try
    // because the change of clipboard owner reaches the program as an event. Returns false if the
    // state does not come in time.
    auto offered = [&](bool expected) {
        return PumpEventsUntil([&] {
            frame_->RefreshCommandState();
            return bar->IsEnabled(paste) == expected;
        });
    };
    ClipboardOwner text = ClipboardOwner::Text("Copied elsewhere.");
    ASSERT_TRUE(text.Owns());
    EXPECT_TRUE(offered(true));
    {
        // Taking the clipboard ends the former owner's hold on it, since an X selection has one
        // owner at a time. From here on the outer text is no longer offered, though its object is
        // still alive.
        ClipboardOwner image = ClipboardOwner::Image();
        ASSERT_TRUE(image.Owns());
        EXPECT_TRUE(offered(false));
        ClipboardOwner again = ClipboardOwner::Text("Copied again.");
        ASSERT_TRUE(again.Owns());
        EXPECT_TRUE(offered(true));
    }
    // The block's owners are gone and the first one lost the clipboard earlier, so nothing is left
    // to paste.
    EXPECT_TRUE(offered(false));
}

TEST_F(EditMenusTest, MenuOpensReadablyFromTheKeyboard) {
    OpenText("One sentence.\n");
    FocusEditor();
    wxMenu* opened = nullptr;
    frame_->Bind(wxEVT_MENU_OPEN, [&](wxMenuEvent& event) {
        // Keeps the first menu opened, so that a later open event cannot overwrite the one being
        // checked.
        if (!opened) opened = event.GetMenu();
        event.Skip();
    });
    FakeUserInput user(kDisplay);
    KeyboardToMainWindow(user);
    PressAlt(user, "e");
    ASSERT_TRUE(PumpEventsUntil([&] { return opened != nullptr; }));
    // Position 1 is the Edit menu, right after the File menu at position 0.
    EXPECT_EQ(opened, frame_->GetMenuBar()->GetMenu(1));
    // The open event can come before the popup is drawn, hence the fixed wait ahead of the
    // picture.
    PumpEventsUntil([] { return false; }, std::chrono::milliseconds(800));
    SaveWindowAsShown(frame_, Shot("tq-edit-menu.png"));
    PressEscape(user);
}

// The English-only phrase kinds leave the menu on the Japanese side and come back on
// the English side with their hot keys, as the menu's resource has them (the byte
// 0x1E before the letter is the mnemonic, never a character of the text).
TEST_F(EditMenusTest, PhraseKindsComeBackWithTheirHotKeys) {
    // The direction is switched before the text is opened, so that the Japanese sentence is the
    // original on side 0 and its English is side 1.
    frame_->DispatchCommand(tq::kCmdDirectionJE);
    OpenText("猫がいる。\n");
    ASSERT_GE(doc().GetSentenceCount(), 1);
    wxMenuBar* bar = frame_->GetMenuBar();
    view().pane()->PutCaret(1, 0, 0);
    frame_->RefreshCommandState();
    // A null item means that the entry has been taken out of the menu, not just greyed.
    EXPECT_EQ(bar->FindItem(tq::MenuItemId(tq::kCmdPhrasePostAdjective)), nullptr) << "the Japanese side";
    view().pane()->PutCaret(1, 0, 1);
    frame_->RefreshCommandState();
    // Three kinds stand in both the specify and the change popup under the same label, but with
    // commands of their own, so both sets are checked. The comparison includes the "(&A)" part,
    // which would be lost if an entry were put back without its mnemonic.
    const std::pair<int, const char*> items[] = {
        {tq::kCmdPhrasePostAdjective, "後置形容詞句(&A)"}, {tq::kCmdPhrasePreposition, "前置詞句(&Z)"},
        {tq::kCmdPhraseClause, "節(&T)"},                 {tq::kCmdChangePostAdjective, "後置形容詞句(&A)"},
        {tq::kCmdChangePreposition, "前置詞句(&Z)"},      {tq::kCmdChangeClause, "節(&T)"},
        {tq::kCmdChangeAuto, "自動判別(&S)"}};
    for (const auto& [command, label] : items) {
        wxMenuItem* item = bar->FindItem(tq::MenuItemId(command));
        ASSERT_NE(item, nullptr) << label;
        EXPECT_EQ(item->GetItemLabel().utf8_string(), label);
    }
    // The phrase-kind popup as the keyboard opens it.
    FocusEditor();
    wxMenu* opened = nullptr;
    frame_->Bind(wxEVT_MENU_OPEN, [&](wxMenuEvent& event) {
        // Alt+P opens the phrase menu first and raises this event for it too, so only the popup at
        // position 2 counts as the one awaited.
        if (event.GetMenu() == bar->GetMenu(tq::kPhraseMenuPosition)->FindItemByPosition(2)->GetSubMenu())
            opened = event.GetMenu();
        event.Skip();
    });
    FakeUserInput user(kDisplay);
    KeyboardToMainWindow(user);
    PressAlt(user, "p");
    // The phrase menu has to be up before "g" is sent, or the letter would not be taken as a
    // mnemonic of that menu.
    PumpEventsUntil([] { return false; }, std::chrono::milliseconds(500));
    user.Type("g");
    user.Sync();
    ASSERT_TRUE(PumpEventsUntil([&] { return opened != nullptr; }));
    PumpEventsUntil([] { return false; }, std::chrono::milliseconds(800));
    SaveWindowAsShown(frame_, Shot("tq-phrase-kind-menu.png"));
    // The first Escape closes the kind popup, the second the phrase menu that holds it.
    PressEscape(user, 2);
    PumpEventsUntil([] { return false; }, std::chrono::milliseconds(300));
    // Puts the direction back to EJ, which the find and replace tests expect without setting it
    // themselves: they look for English as the original.
    frame_->DispatchCommand(tq::kCmdDirectionEJ);
}

// The labels' hot keys reach their fields (Alt+P the replacement, Alt+N the pattern),
// and one undo after 全て置換 takes back every replacement of the run.
TEST_F(EditMenusTest, ReplaceDialogHotKeysAndOneUndoForReplaceAll) {
    OpenText("The cat sat.\nA dog and a cat met.\nNo animal here.\nThe last cat left.\n");
    // Taken before the run, to compare the whole side after the undo.
    const std::vector<std::string> before = Side(1);
    view().pane()->PutCaret(1, 0, 1);
    frame_->DispatchCommand(tq::kCmdEditReplace);
    ASSERT_NE(editor().replaceDialog(), nullptr);
    wxWindow* window = static_cast<tq::WxReplaceDlg*>(editor().replaceDialog())->window();
    Photograph(window, Shot("tq-replace-dialog-keys.png"));
    wxWindow* pattern = window->FindWindow(tq::WxReplaceDlg::kIdPattern);
    wxWindow* replacement = window->FindWindow(tq::WxReplaceDlg::kIdReplacement);
    FakeUserInput user(kDisplay);
    ASSERT_TRUE(user.ok());
    // The dialog is a top-level X window of its own, found by its title. The keyboard must be
    // pointed at it, because Alt+P in the main window opens the phrase menu instead.
    const Window shown = user.WindowNamed("置換");
    ASSERT_NE(shown, 0u);
    user.Focus(shown);
    ASSERT_TRUE(PumpEventsUntil([&] { return wxWindow::FindFocus() == pattern; }));
    PressAlt(user, "p");
    EXPECT_TRUE(PumpEventsUntil([&] { return wxWindow::FindFocus() == replacement; }));
    PressAlt(user, "n");
    EXPECT_TRUE(PumpEventsUntil([&] { return wxWindow::FindFocus() == pattern; }));

    Type(window, tq::WxReplaceDlg::kIdPattern, "cat");
    Type(window, tq::WxReplaceDlg::kIdReplacement, "lynx");
    Press(window, tq::WxReplaceDlg::kIdReplaceAll);
    // The last sentence is the last to change, so its new text shows that the run has got through
    // the document.
    ASSERT_TRUE(PumpEventsUntil([&] { return Side(1)[3] == "The last lynx left."; }));
    ASSERT_TRUE(frame_->IsCommandEnabled(tq::kCmdEditUndo));
    // The run changed sentences 1, 2 and 4. Undo is dispatched once, so the original text can
    // return only if all three replacements form one undo step.
    ASSERT_TRUE(frame_->DispatchCommand(tq::kCmdEditUndo));
    EXPECT_TRUE(PumpEventsUntil([&] { return Side(1) == before; }));
    EXPECT_THAT(Side(1), ElementsAre("The cat sat.", "A dog and a cat met.", "No animal here.",
                                     "The last cat left."));
    Press(window, tq::WxReplaceDlg::kIdCancel);
}

TEST_F(EditMenusTest, ReplaceAllAndFindWorkAcrossTheDocument) {
    OpenText("The cat sat.\nA dog and a cat met.\nNo animal here.\nThe last cat left.\n");
    ASSERT_EQ(doc().GetSentenceCount(), 4);
    view().pane()->PutCaret(1, 0, 1);

    frame_->DispatchCommand(tq::kCmdEditReplace);
    tq::CReplaceDlg* replace = editor().replaceDialog();
    ASSERT_NE(replace, nullptr);
    wxWindow* window = static_cast<tq::WxReplaceDlg*>(replace)->window();
    ASSERT_TRUE(PumpEventsUntil([&] { return window->IsShownOnScreen(); }));
    EXPECT_EQ(window->GetLabel().utf8_string(), "置換");
    // With an empty pattern there is nothing to search for, so the button is disabled until a
    // pattern is typed.
    EXPECT_FALSE(window->FindWindow(tq::WxReplaceDlg::kIdReplaceAll)->IsEnabled());
    Type(window, tq::WxReplaceDlg::kIdPattern, "cat");
    Type(window, tq::WxReplaceDlg::kIdReplacement, "lynx");
    Photograph(window, Shot("tq-replace-dialog.png"));
    Contents c = ContentsOf(*window);
    EXPECT_THAT(c.buttons, ElementsAre("次を検索(F)", "置換して次に(R)", "全て置換(A)", "ｷｬﾝｾﾙ"));
    EXPECT_THAT(c.labels, ElementsAre("検索する文字列(&N)", "置換する文字列(&P)", "検索する側: 原文（英語）"));
    EXPECT_THAT(c.faults, IsEmpty());
    // The dialog names the side the search looks at: the caret's.
    auto sideShown = [&] { return window->FindWindow(tq::kIdSearchedSide)->GetLabel().utf8_string(); };
    EXPECT_EQ(sideShown(), "検索する側: 原文（英語）");
    Press(window, tq::WxReplaceDlg::kIdReplaceAll);
    ASSERT_TRUE(PumpEventsUntil([&] { return Side(1)[3] == "The last lynx left."; }));
    EXPECT_THAT(Side(1), ElementsAre("The lynx sat.", "A dog and a lynx met.", "No animal here.",
                                     "The last lynx left."));
    EXPECT_TRUE(document().IsModified());
    // The run ends at the end of the text, and the message bar says so in words.
    ASSERT_FALSE(messages->statusTexts.empty());
    EXPECT_EQ(platform::SjisToUtf8Lossy(messages->statusTexts.back()), "最後まで検索しました。");
    // The arguments are sentence, offset and side. Side 12 is the Japanese translation of this
    // English original, while side 1 is the original itself, so the label must change without the
    // dialog being opened again.
    view().pane()->PutCaret(2, 0, 12);
    ASSERT_TRUE(PumpEventsUntil([&] { return sideShown() == "検索する側: 訳文（日本語）"; })) << sideShown();
    Photograph(window, Shot("tq-replace-dialog-side.png"));

    // The find dialog replaces the replace dialog and starts with the pattern.
    view().pane()->PutCaret(1, 0, 1);
    frame_->DispatchCommand(tq::kCmdEditFind);
    // Opening one dialog closes the other: the replace dialog is already gone when the command
    // returns, and pointers to it must not be used from here on.
    EXPECT_EQ(editor().replaceDialog(), nullptr);
    tq::CFindDlg* find = editor().findDialog();
    ASSERT_NE(find, nullptr);
    wxWindow* findWindow = static_cast<tq::WxFindDlg*>(find)->window();
    ASSERT_TRUE(PumpEventsUntil([&] { return findWindow->IsShownOnScreen(); }));
    auto* pattern = dynamic_cast<wxTextCtrl*>(findWindow->FindWindow(tq::WxFindDlg::kIdPattern));
    EXPECT_EQ(pattern->GetValue().utf8_string(), "cat");
    Type(findWindow, tq::WxFindDlg::kIdPattern, "");
    EXPECT_FALSE(findWindow->FindWindow(tq::WxFindDlg::kIdFindNext)->IsEnabled());
    Type(findWindow, tq::WxFindDlg::kIdPattern, "lynx");
    EXPECT_TRUE(findWindow->FindWindow(tq::WxFindDlg::kIdFindNext)->IsEnabled());
    Press(findWindow, tq::WxFindDlg::kIdFindNext);
    ASSERT_TRUE(PumpEventsUntil([&] { return Selected() == "lynx"; }));
    int32_t sentence = 0, offset = 0;
    int16_t side = 0;
    editor().GetCaretEnd(&sentence, &offset, &side);
    EXPECT_EQ(sentence, 1);
    Press(findWindow, tq::WxFindDlg::kIdFindNext);
    // "lynx" is selected after each find, so the selected text cannot show that the search moved
    // on. The caret's sentence number does.
    ASSERT_TRUE(PumpEventsUntil([&] {
        editor().GetCaretEnd(&sentence, &offset, &side);
        return sentence == 2;
    }));
    // Find next (F3) goes on with the remembered pattern and options.
    ASSERT_TRUE(frame_->IsCommandEnabled(tq::kCmdEditFindNext));
    frame_->DispatchCommand(tq::kCmdEditFindNext);
    editor().GetCaretEnd(&sentence, &offset, &side);
    // Sentence 3 has no "lynx", so the search goes from sentence 2 straight to 4.
    EXPECT_EQ(sentence, 4);
    EXPECT_EQ(Selected(), "lynx");

    Press(findWindow, tq::WxFindDlg::kIdCancel);
    ASSERT_TRUE(PumpEventsUntil([&] { return editor().findDialog() == nullptr; }));
}

// The find dialog as it first opens: a word selected in the text becomes its pattern.
TEST_F(EditMenusTest, FindDialogOpensWithTheSelectedWord) {
    OpenText("The cat sat.\nA dog and a cat met.\n");
    // Selects offsets 6 to 9 of sentence 2 on side 1. In "A dog and a cat met." the word "and"
    // takes offsets 6, 7 and 8, so the end offset is exclusive.
    editor().SetSelection(2, 6, 1, 2, 9, 1, 0, 1);
    ASSERT_EQ(Selected(), "and");
    frame_->DispatchCommand(tq::kCmdEditFind);
    tq::CFindDlg* find = editor().findDialog();
    ASSERT_NE(find, nullptr);
    wxWindow* window = static_cast<tq::WxFindDlg*>(find)->window();
    Photograph(window, Shot("tq-find-dialog.png"));
    EXPECT_EQ(window->GetLabel().utf8_string(), "検索");
    auto* pattern = dynamic_cast<wxTextCtrl*>(window->FindWindow(tq::WxFindDlg::kIdPattern));
    EXPECT_EQ(pattern->GetValue().utf8_string(), "and");
    EXPECT_TRUE(dynamic_cast<wxRadioButton*>(window->FindWindow(tq::WxFindDlg::kIdDown))->GetValue());
    EXPECT_FALSE(window->FindWindow(tq::WxFindDlg::kIdRegex)->IsShown());
    Contents f = ContentsOf(*window);
    EXPECT_THAT(f.buttons, ElementsAre("次を検索(F)", "ｷｬﾝｾﾙ"));
    EXPECT_THAT(f.labels, ElementsAre("検索する文字列(&N)", "検索する側: 原文（英語）"));
    EXPECT_THAT(f.faults, IsEmpty());
    // Asking again shows the same dialog.
    frame_->DispatchCommand(tq::kCmdEditFind);
    // The same pointer shows that the open dialog was reused and no second one was made.
    EXPECT_EQ(editor().findDialog(), find);
}

TEST_F(EditMenusTest, SelectAllAndJumpInTheEditor) {
    OpenText("One.\nTwo.\nThree.\n");
    view().pane()->PutCaret(1, 0, 1);
    frame_->DispatchCommand(tq::kCmdEditSelectAll);
    // The selection type is a set of bits, so the English bit is masked out and other bits do not
    // matter.
    EXPECT_NE(editor().GetSelectionType() & tq::kSelectionEnglish, 0);
    AnswerNextModalDialog(tq::CJumpDlg::kIdOk, [](wxDialog& dialog) {
        ASSERT_TRUE(PumpEventsUntil([&] { return dialog.IsShownOnScreen(); }));
        auto* field = dynamic_cast<wxTextCtrl*>(dialog.FindWindow(1118));
        ASSERT_NE(field, nullptr);
        // The field opens with the number of the caret's sentence.
        EXPECT_EQ(field->GetValue(), "1");
        // The text has three sentences, so 7 is out of range. The jump must stop at the last one,
        // and the checks below expect sentence 3, offset 0.
        field->SetValue("7");
    });
    frame_->DispatchCommand(tq::kCmdEditJump);
    int32_t sentence = 0, offset = 0;
    int16_t side = 0;
    editor().GetCaretEnd(&sentence, &offset, &side);
    EXPECT_EQ(sentence, 3);
    EXPECT_EQ(offset, 0);
    EXPECT_EQ(side, 1);
    // Select All was in force before the jump, and the jump must leave no selection behind.
    EXPECT_EQ(editor().GetSelectionKind(), 0);
}

TEST_F(EditMenusTest, ModePreviewShowsTheStartOfALongTextAndAnswersTheButtons) {
    std::string text(1999, 'a');
    // The kanji takes two bytes in Shift-JIS, the 980th and the 981st. A cut at 980 bytes would
    // leave half a character, so the preview is expected to stop after the 979 x's and then add
    // its "More..." note.
    text = std::string(979, 'x') + platform::Utf8ToSjis("字") + text;  // a character over byte 980
    const CString file(text);
    tq::CModePreviewDlg dialog(frame_);
    dialog.message = tq::SjisText("日本語が含まれています。日英日モードで開きますか？");
    dialog.newModeCaption = tq::SjisText("日英日");
    // The dialog is given a pointer, so the string must outlive it. Being declared earlier, it is
    // destroyed later.
    dialog.text = &file;
    AnswerNextModalDialog(tq::CModePreviewDlg::kIdCurrentMode, [&](wxDialog& shown) {
        ASSERT_TRUE(PumpEventsUntil([&] { return shown.IsShownOnScreen(); }));
        Photograph(&shown, Shot("tq-mode-preview.png"));
        EXPECT_EQ(shown.GetTitle().utf8_string(), "プレビュー");
        Contents c = ContentsOf(shown);
        EXPECT_THAT(c.buttons, ElementsAre("日英日", "現在モード", "キャンセル"));
        EXPECT_THAT(c.faults, IsEmpty());
        const std::string shownText = dialog.preview()->GetValue().utf8_string();
        EXPECT_EQ(shownText, std::string(979, 'x') + "\n\nMore...");
    });
    EXPECT_EQ(dialog.DoModal(), tq::CModePreviewDlg::kAnswerCurrentMode);
    // The same dialog object is run three times, and each run needs an answer queued beforehand.
    // The value returned must match the button pressed.
    AnswerNextModalDialog(tq::CModePreviewDlg::kIdNewMode);
    EXPECT_EQ(dialog.DoModal(), tq::CModePreviewDlg::kAnswerNewMode);
    AnswerNextModalDialog(tq::CModePreviewDlg::kIdCancel);
    EXPECT_EQ(dialog.DoModal(), tq::CModePreviewDlg::kAnswerCancel);
}

TEST_F(EditMenusTest, AcceleratorFileBindsAKeyAndNamesItInTheMenu) {
    OpenText("One.\nTwo.\n");
    // A program folder of the test's own with its bin/User.acl.
    std::filesystem::create_directories(dir / "program/bin");
    // Select All has two keys, F7 and Shift+F7. Its menu label can name one, and the first record
    // is expected to win.
    const std::vector<tq::AcceleratorRecord> records = {
        {tq::kAccelVirtualKey, 0x76, tq::kCmdEditSelectAll},                        // F7
        {tq::kAccelVirtualKey | tq::kAccelControl, 'T', tq::kCmdTranslateSentence},  // CTRL+T
        {tq::kAccelVirtualKey | tq::kAccelShift, 0x76, tq::kCmdEditSelectAll},      // a second key
        {tq::kAccelVirtualKey, 0x77, tq::kCmdFileSave},                             // F8
    };
    // The file is made with the program's own record writer, so the loader is tested on the form
    // the program writes.
    const auto bytes = tq::WriteAcceleratorRecords(records);
    Write("program/bin/User.acl", std::string(bytes.begin(), bytes.end()));
    // The path ends in a slash and names the program folder, under which the loader finds
    // bin/User.acl.
    frame_->LoadAcceleratorFile(CString((dir / "program").string() + "/"));
    ASSERT_TRUE(frame_->accelerators().loaded());
    tq::DecorateMenuAccelerators(frame_->GetMenuBar(), frame_->accelerators());
    wxMenuBar* bar = frame_->GetMenuBar();
    EXPECT_EQ(bar->FindItem(tq::MenuItemId(tq::kCmdEditSelectAll))->GetItemLabel().utf8_string(),
              "全てを選択(&A)\tF7");
    EXPECT_EQ(bar->FindItem(tq::MenuItemId(tq::kCmdTranslateSentence))->GetItemLabel().utf8_string(),
              "一文翻訳(&T)\tCTRL+T");
    // A command without a record keeps its plain label, with no tab and no key name.
    EXPECT_EQ(bar->FindItem(tq::MenuItemId(tq::kCmdEditCopy))->GetItemLabel().utf8_string(), "ｺﾋﾟｰ(&C)");

    int selectAllRuns = 0;
    frame_->Bind(wxEVT_MENU, [&](wxCommandEvent& event) {
        if (event.GetId() == tq::MenuItemId(tq::kCmdEditSelectAll)) ++selectAllRuns;
        // Skip lets the command go on to its real handler. Without it the key would be counted but
        // nothing selected.
        event.Skip();
    });
    view().pane()->PutCaret(1, 0, 1);
    FocusEditor();
    FakeUserInput user(kDisplay);
    KeyboardToMainWindow(user);
    user.Key(XK_F7, true);
    user.Key(XK_F7, false);
    user.Sync();
    ASSERT_TRUE(PumpEventsUntil([&] { return editor().GetSelectionKind() != 0; }));
    // The selection shows after the first run, so a little more time is given for a second run to
    // turn up in the count.
    PumpEventsUntil([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_EQ(selectAllRuns, 1) << "the key runs its command once";
    EXPECT_NE(editor().GetSelectionType() & tq::kSelectionEnglish, 0);

    // Save is not offered for an unchanged document: its key opens no save dialog.
    ASSERT_FALSE(document().IsModified());
    bool saveKeyArrived = false;
    frame_->Bind(wxEVT_MENU, [&](wxCommandEvent& event) {
        if (event.GetId() >= 26000) saveKeyArrived = true;
        event.Skip();
    });
    const int answeredBefore = AnsweredModalDialogs();
    // No dialog is expected, yet an answer is queued: if a save dialog did open, it would be
    // dismissed and counted instead of blocking the test.
    AnswerNextModalDialog(wxID_CANCEL);
    user.Key(XK_F8, true);
    user.Key(XK_F8, false);
    user.Sync();
    ASSERT_TRUE(PumpEventsUntil([&] { return saveKeyArrived; }));
    PumpEventsUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_EQ(AnsweredModalDialogs(), answeredBefore);
    // The unused answer is dropped so that it cannot be given to some later dialog.
    ForgetModalAnswers();
}

// The script editor's and the background file translation's commands reach the view,
// which leaves them alone: their update handlers neither enable nor disable them.
TEST_F(WindowTest, ScriptEditAndBackgroundTranslationAreTheViewsAndKeepTheirState) {
    for (const int command : {tq::kCmdEditScript, tq::kCmdBackgroundTranslate}) {
        SCOPED_TRACE(command);
        EXPECT_TRUE(frame_->DispatchCommand(command));
        wxUpdateUIEvent update(tq::MenuItemId(command));
        update.SetEventObject(frame_);
        frame_->ProcessWindowEvent(update);
        // An update event notes whether a handler called Enable or Check on it. False means that
        // no handler did, so the item keeps the state it had.
        EXPECT_FALSE(update.GetSetEnabled());
        EXPECT_FALSE(update.GetSetChecked());
    }
}

}  // namespace
}  // namespace tq_testing
