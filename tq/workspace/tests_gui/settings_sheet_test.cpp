// The settings sheet from the main window, with the stand-in engines: a new user
// dictionary made on the dictionary page takes words and the next translation uses it;
// the font and colours reach the editor; each page as the user sees it.
#include <gmock/gmock.h>
#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/colordlg.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cstring>

#include <wx/stattext.h>

#include "platform/paths.h"

#include "tq/core/dict_files.h"
#include "tq/core/sjis_text.h"
#include "tq/dictionary_ui/wx/dic_page.h"
#include "tq/dictionary_ui/wx/new_dic_dlg.h"
#include "tq/dictionary_ui/wx/user_dic_list_ctrl.h"
#include "tq/document/attribute_palette.h"
#include "tq/document/editor/line_painter.h"
#include "tq/document/editor/nedit2.h"
#include "tq/document/editor/wx/nedit2_window.h"
#include "tq/workspace/settings/font_color_page.h"
#include "tq/workspace/settings/mode_page_ej.h"
#include "tq/workspace/settings/mode_page_je.h"
#include "tq/workspace/settings/setup_sheet.h"
#include "tq/workspace/settings/spell_page.h"
#include "tq/workspace/tests_gui/settings_window_fixture.h"

namespace tq_testing {
namespace {

// Opens the settings sheet with the main window's settings command and checks what OK stores, what
// Cancel leaves alone and what reaches the editor and the translation. A test writes the opening
// page to setupSheetPage, queues an answer whose callback works on the open sheet, and then
// dispatches kCmdSettings. The checks after the dispatch see the state once the sheet has closed.
// Several tests then load the settings from the profile again, to show that the values were
// written and not just held in memory. The sheet, the view and the tests all work on the one
// object from tq::TheSettings(), so what a callback changes there is seen outside it.
std::string Shot(const std::string& name) { return (BinaryDir() / "tests" / name).string(); }


// SetValue on a wx radio button or check box sends no event, so the page's handler would not run.
// The event is therefore built and processed by hand. A radio button is always switched on, while
// a check box is toggled, so its result depends on the state before.
void Click(wxWindow& parent, int id) {
    wxWindow* control = parent.FindWindow(id);
    ASSERT_NE(control, nullptr) << id;
    if (auto* radio = dynamic_cast<wxRadioButton*>(control)) {
        radio->SetValue(true);
        wxCommandEvent e(wxEVT_RADIOBUTTON, id);
        e.SetEventObject(radio);
        radio->GetEventHandler()->ProcessEvent(e);
    } else if (auto* check = dynamic_cast<wxCheckBox*>(control)) {
        check->SetValue(!check->GetValue());
        wxCommandEvent e(wxEVT_CHECKBOX, id);
        e.SetEventObject(check);
        // Carries the new state, which a handler reads through IsChecked().
        e.SetInt(check->GetValue());
        check->GetEventHandler()->ProcessEvent(e);
    }
}

class SettingsSheetTest : public SettingsWindowTest {
  protected:
    // The reference cast throws std::bad_cast if some other dialog took the answer, so a test
    // cannot go on with the wrong one.
    static tq::CSetupSheet& Sheet(wxDialog& dialog) { return dynamic_cast<tq::CSetupSheet&>(dialog); }
    static void WaitShown(wxDialog& dialog) {
        ASSERT_TRUE(PumpEventsUntil([&] { return dialog.IsShownOnScreen(); }));
    }
    // Shows a page as a click on its tab would.
    static void Visit(tq::CSetupSheet& sheet, int page) {
        // SetSelection sends the page change events, which ChangeSelection would not.
        sheet.GetBookCtrl()->SetSelection(static_cast<size_t>(page));
        wxWindow* shown = sheet.GetBookCtrl()->GetPage(static_cast<size_t>(page));
        ASSERT_TRUE(PumpEventsUntil([&] { return shown->IsShownOnScreen(); }));
    }
    // Writes the text as a Shift-JIS file, opens it in the view, runs the translate command until
    // idle and returns the first line of the result. It can be called again in the same test,
    // which is how a translation before and after a change is compared.
    std::string Translate(const std::string& utf8) {
        std::string file = Write("words.txt", platform::Utf8ToSjis(utf8) + "\r\n");
        // An earlier translation may have left the document marked as modified, so the mark is
        // taken off before another file is opened in its place.
        document().SetModifiedFlag(false);
        // EXPECT and not ASSERT, because ASSERT macros can only be used in functions that return
        // void.
        EXPECT_TRUE(view().OpenFileOfKind(file.c_str(), 0));
        view().pane()->PutCaret(1, 0, 1);
        EXPECT_TRUE(RunUntilIdle(tq::kCmdTranslate));
        // Throws if the result has no lines, instead of reading past its end.
        return Side(12).at(0);
    }
    // Takes the first editor window among the view's direct children. A reference cannot stand for
    // "none", hence the exception.
    tq::NEdit2& Editor() {
        for (wxWindow* child : frame_->viewWindow()->GetChildren())
            if (auto* window = dynamic_cast<tq::NEdit2Window*>(child)) return window->editor();
        throw std::runtime_error("no editor");
    }
};

TEST_F(SettingsSheetTest, NewUserDictionaryTakesWordsAndTheNextTranslationUsesIt) {
    auto& settings = tq::TheSettings();
    // The baseline: if the engine already knew the word, finding it after the registration would
    // prove nothing.
    const std::string before = Translate("The zorblax runs.");
    EXPECT_EQ(before.find("ぞるぶらっくす"), std::string::npos) << before;

    settings.setupSheetPage = tq::CSetupSheet::kPageDictEJ;
    // Entries hold the path without its extension: "mywords.udc" typed into the new dictionary box
    // becomes ej/mywords under the user folder.
    const CString path = settings.userFolder + "ej/mywords";
    // Set by the callback. Without it a sheet that never opened would skip every check inside
    // unnoticed.
    bool seen = false;
    AnswerNextModalDialog(wxID_OK, [&](wxDialog& dialog) {
        seen = true;
        WaitShown(dialog);
        tq::CSetupSheet& sheet = Sheet(dialog);
        EXPECT_EQ(dialog.GetTitle().utf8_string(), "設定");
        EXPECT_EQ(sheet.ActivePage(), tq::CSetupSheet::kPageDictEJ);
        EXPECT_EQ(dynamic_cast<wxButton*>(dialog.FindWindow(wxID_OK))->GetLabel().utf8_string(), "設定(&S)");
        EXPECT_EQ(dynamic_cast<wxButton*>(dialog.FindWindow(tq::CSetupSheet::kIdReset))->GetLabel().utf8_string(),
                  "ﾘｾｯﾄ(&R)");
        tq::CDicPage& page = sheet.dictEJ();
        ASSERT_EQ(page.model().initialised, 1);
        const long rowsBefore = page.list()->GetItemCount();
        // UsedList(0) is the EJ list, and the page shows one row for each of its entries.
        ASSERT_EQ(rowsBefore, static_cast<long>(settings.UsedList(0).size()));

        AnswerNextModalDialog(tq::CNewDicDlg::kIdOk, [&](wxDialog& newDic) {
            WaitShown(newDic);
            EXPECT_EQ(newDic.GetTitle().utf8_string(), "新規辞書作成");
            dynamic_cast<wxTextCtrl*>(newDic.FindWindow(tq::CNewDicDlg::kIdName))->SetValue(wxString::FromUTF8("テスト辞書"));
            dynamic_cast<wxTextCtrl*>(newDic.FindWindow(tq::CNewDicDlg::kIdFile))->SetValue("mywords.udc");
            SaveWindowScreenshot(&newDic, Shot("tq-new-dictionary.png"));
        });
        page.list()->SelectRow(0);
        Press(page, tq::CDicPage::kIdNew);
        // Reports the text of any message box, so that a dictionary that could not be made
        // explains itself before the row count stops the callback.
        for (const auto& box : messages->boxes) ADD_FAILURE() << platform::SjisToUtf8Lossy(box.text);
        ASSERT_EQ(page.list()->GetItemCount(), rowsBefore + 1);
        // Held by reference, so that the check after Down sees the moved entry. The iterator found
        // next is used only before that move.
        const auto& used = settings.UsedList(0);
        auto made = std::find_if(used.begin(), used.end(), [&](const auto& e) { return e.path == path; });
        ASSERT_NE(made, used.end());
        EXPECT_EQ(made->kind, tq::kDictWritable);
        EXPECT_EQ(made->name, tq::SjisText("テスト辞書"));
        // New leaves the dictionary it made selected, so Down can act on it without another
        // selection.
        const long row = page.list()->SelectedRow();
        EXPECT_EQ(page.list()->GetItemText(row, 1).utf8_string(), "【ユーザ(書込み)】 ");
        // Down once: the order the engine gets.
        Press(page, tq::CDicPage::kIdDown);
        EXPECT_EQ(page.list()->SelectedRow(), row + 1);
        // The move is in the settings at once, before OK is pressed. Row numbers and list
        // positions match, so row + 1 can be used as the index.
        EXPECT_EQ(used[static_cast<size_t>(row + 1)].path, path);
        Visit(sheet, tq::CSetupSheet::kPageDictJE);
        EXPECT_EQ(sheet.dictJE().model().initialised, 1);
        // The changes on the EJ page must not mark the JE list as changed.
        EXPECT_EQ(sheet.dictJE().model().listChanged, 0);
    });
    ASSERT_TRUE(frame_->DispatchCommand(tq::kCmdSettings));
    ASSERT_TRUE(seen);
    // The page kept is the last one visited, not the one the sheet opened on.
    EXPECT_EQ(settings.setupSheetPage, tq::CSetupSheet::kPageDictJE);
    EXPECT_TRUE(tq::FindFileNoCase(path + ".udc").has_value());

    // A word registered through the engine lands in the new write dictionary ...
    const std::string lines = "zorblax (n,0) :" + platform::Utf8ToSjis("ぞるぶらっくす") + "\r\n";
    int32_t status = -1;
    ASSERT_EQ(ej_->RegisterEntry("zorblax", reinterpret_cast<const uint8_t*>(lines.data()),
                                 static_cast<int32_t>(lines.size()), &status),
              0);
    // ... and the next translation in the open view uses it.
    const std::string after = Translate("The zorblax runs.");
    EXPECT_NE(after.find("ぞるぶらっくす"), std::string::npos) << after;

    // The lists were written: read back from the profile.
    settings.LoadDictLists(tq::kSettingsDirectionEJ);
    const auto& reread = settings.UsedList(0);
    auto kept = std::find_if(reread.begin(), reread.end(), [&](const auto& e) { return e.path == path; });
    ASSERT_NE(kept, reread.end());
    EXPECT_EQ(kept->kind, tq::kDictWritable);

    // Reopened on the last page, with the state kept; Cancel leaves it.
    settings.setupSheetPage = tq::CSetupSheet::kPageDictEJ;
    AnswerNextModalDialog(wxID_CANCEL, [&](wxDialog& dialog) {
        WaitShown(dialog);
        tq::CDicPage& page = Sheet(dialog).dictEJ();
        // Name and kind must match in the same row; a match of each in different rows does not
        // count.
        bool listed = false;
        for (long r = 0; r < page.list()->GetItemCount(); ++r)
            listed |= page.list()->GetItemText(r, 0).utf8_string() == "テスト辞書" &&
                      page.list()->GetItemText(r, 1).utf8_string() == "【ユーザ(書込み)】 ";
        EXPECT_TRUE(listed);
        page.list()->SelectRow(0);
        Press(page, tq::CDicPage::kIdDown);
        // Makes sure there is a change for Cancel to undo. Otherwise the equal order afterwards
        // would say nothing.
        EXPECT_EQ(page.model().listChanged, 1);
    });
    // Taken before the dispatch, as the callback above is only queued so far. The paths are copied
    // because Down reorders the list in place, and Cancel has to bring that order back.
    const std::vector<std::string> order = [&] {
        std::vector<std::string> paths;
        for (const auto& e : settings.UsedList(0)) paths.push_back(e.path.str());
        return paths;
    }();
    ASSERT_TRUE(frame_->DispatchCommand(tq::kCmdSettings));
    std::vector<std::string> afterCancel;
    for (const auto& e : settings.UsedList(0)) afterCancel.push_back(e.path.str());
    EXPECT_EQ(afterCancel, order);
    EXPECT_EQ(PendingModalAnswers(), 0);
}

TEST_F(SettingsSheetTest, ModeAndCheckPagesStoreWhatTheControlsShow) {
    auto& settings = tq::TheSettings();
    settings.setupSheetPage = tq::CSetupSheet::kPageModeEJ;
    AnswerNextModalDialog(wxID_OK, [&](wxDialog& dialog) {
        WaitShown(dialog);
        tq::CSetupSheet& sheet = Sheet(dialog);
        // This is a check box, so the click toggles it. It ends up on, which the checks after OK
        // confirm with Long at 1.
        Click(sheet.modeEJ(), tq::CModePageEJ::kIdLong);
        Visit(sheet, tq::CSetupSheet::kPageModeJE);
        tq::CModePageJE& je = sheet.modeJE();
        Click(je, tq::CModePageJE::kIdPassive);
        // The subject box can be used only while supplying a subject is chosen. The passive choice
        // disables it and the next click enables it again.
        EXPECT_FALSE(je.FindWindow(tq::CModePageJE::kIdSubject)->IsEnabled());
        Click(je, tq::CModePageJE::kIdSupplySubject);
        EXPECT_TRUE(je.FindWindow(tq::CModePageJE::kIdSubject)->IsEnabled());
        dynamic_cast<wxComboBox*>(je.FindWindow(tq::CModePageJE::kIdSubject))->SetValue("she");
        Click(je, tq::CModePageJE::kIdNotShort);
        Visit(sheet, tq::CSetupSheet::kPageSpell);
        tq::CSpellPage& spell = sheet.spell();
        // The formal level is open only once grammar checking is chosen, so the order of these
        // clicks matters.
        EXPECT_FALSE(spell.FindWindow(tq::CSpellPage::kIdFormal)->IsEnabled());
        Click(spell, tq::CSpellPage::kIdSpellGrammar);
        EXPECT_TRUE(spell.FindWindow(tq::CSpellPage::kIdFormal)->IsEnabled());
        Click(spell, tq::CSpellPage::kIdFormal);
        Click(spell, tq::CSpellPage::kIdSpellOnly);
        // Reset touches the page on show only.
        Visit(sheet, tq::CSetupSheet::kPageModeJE);
        // Pressed with the JE page in front: "she" goes back to "I" and the short and long choices
        // to their defaults. The level on the spell page and the check box on the EJ page, set
        // earlier, stay as they were.
        Press(dialog, tq::CSetupSheet::kIdReset);
        EXPECT_TRUE(dynamic_cast<wxRadioButton*>(je.FindWindow(tq::CModePageJE::kIdNotLong))->GetValue());
        EXPECT_EQ(dynamic_cast<wxComboBox*>(je.FindWindow(tq::CModePageJE::kIdSubject))->GetValue(), "I");
        EXPECT_EQ(spell.model().LEVEL, 0);
        EXPECT_TRUE(dynamic_cast<wxCheckBox*>(sheet.modeEJ().FindWindow(tq::CModePageEJ::kIdLong))->GetValue());
    });
    ASSERT_TRUE(frame_->DispatchCommand(tq::kCmdSettings));
    // Long comes from the EJ page, which Reset did not touch. NotShort is 0 because Reset took
    // back the click made on the JE page.
    EXPECT_EQ(settings.Long, 1);
    EXPECT_EQ(settings.YakuSyugo, 1);
    EXPECT_EQ(settings.iSyugo, 1);
    EXPECT_EQ(settings.NotShort, 0);
    EXPECT_EQ(settings.SPELL, 0);
    // The page and the settings number the levels differently: LEVEL was 0 in the page's model
    // above and is stored as 2.
    EXPECT_EQ(settings.LEVEL, 2);
    // Written: read back from the profile.
    settings.Long = 0;
    settings.LEVEL = 0;
    settings.LoadModeEJ();
    settings.LoadSpellLevel();
    EXPECT_EQ(settings.Long, 1);
    EXPECT_EQ(settings.LEVEL, 2);
    EXPECT_EQ(settings.setupSheetPage, tq::CSetupSheet::kPageModeJE);
}

TEST_F(SettingsSheetTest, FontAndColourReachTheEditor) {
    auto& settings = tq::TheSettings();
    settings.setupSheetPage = tq::CSetupSheet::kPageFont;
    // The count before the change, against which a repaint is measured later.
    const int paintsBefore = [&] {
        for (wxWindow* child : frame_->viewWindow()->GetChildren())
            if (auto* window = dynamic_cast<tq::NEdit2Window*>(child)) return window->paintCount();
        return -1;
    }();
    AnswerNextModalDialog(wxID_OK, [&](wxDialog& dialog) {
        WaitShown(dialog);
        tq::CFontColorPage& page = Sheet(dialog).font();
        ASSERT_EQ(page.model().initialised, 1);
        tq::LogFont chosen;
        // More than the settings keep: -300 goes in and -144 comes out, in both font sets.
        chosen.height = -300;
        std::strcpy(chosen.faceName, "IPAGothic");
        // What the font and colour buttons take from their dialogs.
        page.ChooseFont(chosen);
        // The number holds red in its lowest byte, so 0x3366CC is red 0xCC, green 0x66 and blue
        // 0x33.
        page.ChooseColour(tq::kColourLevel1, 0x3366CC);
        auto* swatch = dynamic_cast<tq::ColorWin1*>(page.FindWindow(1110));
        ASSERT_NE(swatch, nullptr);
        EXPECT_EQ(swatch->colour(), 0x3366CCu);
        EXPECT_EQ(dynamic_cast<wxStaticText*>(page.FindWindow(tq::CFontColorPage::kIdFaceName))->GetLabel(),
                  "IPAGothic");
    });
    ASSERT_TRUE(frame_->DispatchCommand(tq::kCmdSettings));
    EXPECT_EQ(settings.fonts[0].height, -144);
    EXPECT_EQ(settings.fonts[1].height, -144);
    tq::NEdit2& editor = Editor();
    EXPECT_STREQ(editor.painter()->logFont().faceName, "IPAGothic");
    // Entry 129 of the editor's palette takes the level 1 colour, which the settings hold as
    // background1.
    EXPECT_EQ(editor.palette()->Colour(129), 0x3366CCu);
    // A repaint comes later through the event loop, so the count is awaited and not read right
    // after the dialog closes.
    ASSERT_TRUE(PumpEventsUntil([&] {
        for (wxWindow* child : frame_->viewWindow()->GetChildren())
            if (auto* window = dynamic_cast<tq::NEdit2Window*>(child)) return window->paintCount() > paintsBefore;
        return false;
    }));
    // Written: read back.
    settings.LoadFontsColors(tq::kSettingsDirectionEJ);
    EXPECT_EQ(settings.colours[0].background1, 0x3366CCu);
    EXPECT_STREQ(settings.fonts[0].faceName, "IPAGothic");
}

// The font page opens on the set of the direction in use: the EJ set in EJ, the JE set
// in JE and JEJ.
TEST_F(SettingsSheetTest, TheFontPageShowsTheSetOfTheDirectionInUse) {
    auto& settings = tq::TheSettings();
    settings.setupSheetPage = tq::CSetupSheet::kPageFont;
    // Each set gets its own colour and font name, so a page that showed the wrong set would fail
    // on both.
    settings.colours[0].background1 = 0x113355;
    settings.colours[1].background1 = 0x557711;
    std::strcpy(settings.fonts[0].faceName, "IPAGothic");
    std::strcpy(settings.fonts[1].faceName, "IPAMincho");
    const struct {
        int translation;
        int shown;
    } cases[] = {{0, 0}, {1, 1}, {2, 1}};
    for (const auto& c : cases) {
        // Set before the sheet opens, because the sheet picks its set from it. For the last case,
        // translation 2, the sheet must report direction 1 and show 0x557711 with IPAMincho.
        settings.g_TranslationDirection = c.translation;
        // An answer serves one dialog, so each round queues its own. Cancel leaves the two sets as
        // they are for the next round.
        AnswerNextModalDialog(wxID_CANCEL, [&](wxDialog& dialog) {
            WaitShown(dialog);
            tq::CSetupSheet& sheet = Sheet(dialog);
            EXPECT_EQ(sheet.g_SettingsDirection, c.shown);
            tq::CFontColorPage& page = sheet.font();
            EXPECT_EQ(dynamic_cast<tq::ColorWin1*>(page.FindWindow(1110))->colour(),
                      settings.colours[static_cast<size_t>(c.shown)].background1)
                << c.translation;
            EXPECT_EQ(dynamic_cast<wxStaticText*>(page.FindWindow(tq::CFontColorPage::kIdFaceName))
                          ->GetLabel()
                          .utf8_string(),
                      settings.fonts[static_cast<size_t>(c.shown)].faceName)
                << c.translation;
            if (c.translation == 1) SaveWindowScreenshot(&dialog, Shot("tq-settings-font-colour-je.png"));
        });
        ASSERT_TRUE(frame_->DispatchCommand(tq::kCmdSettings));
    }
    EXPECT_EQ(AnsweredModalDialogs(), 3);
}

// A colour button opens the chooser at the colour its swatch shows, not at black.
TEST_F(SettingsSheetTest, TheColourChooserOpensAtTheColourShown) {
    tq::TheSettings().setupSheetPage = tq::CSetupSheet::kPageFont;
    wxColour started;
    AnswerNextModalDialog(wxID_CANCEL, [&](wxDialog& dialog) {
        WaitShown(dialog);
        tq::CFontColorPage& page = Sheet(dialog).font();
        // Gives the swatch a colour of its own first, so that a chooser opening at black can be
        // told apart.
        page.ChooseColour(tq::kColourLevel2, 0x3366CC);
        AnswerNextModalDialog(wxID_CANCEL, [&](wxDialog& chooser) {
            auto* colours = dynamic_cast<wxColourDialog*>(&chooser);
            ASSERT_NE(colours, nullptr);
            started = colours->GetColourData().GetColour();
            // The chooser in front, for the picture (there is no window manager to raise it).
            chooser.Raise();
            // The condition is never true, so this handles events for the full 500 milliseconds
            // and gives the chooser time to be drawn.
            PumpEventsUntil([] { return false; }, std::chrono::milliseconds(500));
            // The whole screen: the system dialog does not tell wx where it is.
            if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
            // Saving as PNG needs the image handler, which is added above only if it is not there
            // yet.
            CaptureScreen(wxRect(wxPoint(0, 0), wxGetDisplaySize())).SaveFile(Shot("tq-colour-chooser.png"),
                                                                             wxBITMAP_TYPE_PNG);
        });
        wxWindow* button = page.FindWindow(1100);  // 色選択(&2): level 2
        ASSERT_NE(button, nullptr);
        wxCommandEvent click(wxEVT_BUTTON, 1100);
        click.SetEventObject(button);
        // Returns only after the chooser has closed, so the next line sees the swatch as the
        // cancelled chooser left it.
        button->GetEventHandler()->ProcessEvent(click);
        EXPECT_EQ(dynamic_cast<tq::ColorWin1*>(page.FindWindow(1112))->colour(), 0x3366CCu) << "cancelled";
    });
    ASSERT_TRUE(frame_->DispatchCommand(tq::kCmdSettings));
    // The sheet and the chooser. With fewer, the start colour would never have been read.
    EXPECT_EQ(AnsweredModalDialogs(), 2);
    // wxColour takes red, green, blue, while the setting has red in the lowest byte, so 0x3366CC
    // turns into 0xCC, 0x66, 0x33.
    EXPECT_EQ(started, wxColour(0xCC, 0x66, 0x33));
}

// Each page as the sheet opens on it: its texts readable and nothing cut off. One
// sheet a test: the first window of a run is the one the screen shows drawn.
class SettingsPageTest : public SettingsSheetTest, public ::testing::WithParamInterface<int> {};

TEST_P(SettingsPageTest, OpensWhereTheSheetWasLeft) {
    // Indexed by the page number, so the order must follow the kPage constants, and a new page
    // needs a name here as well.
    const char* shots[] = {"tq-settings-mode-ej.png",         "tq-settings-mode-je.png",
                           "tq-settings-dictionaries-ej.png", "tq-settings-dictionaries-je.png",
                           "tq-settings-check.png",           "tq-settings-font-colour.png"};
    const int page = GetParam();
    tq::TheSettings().setupSheetPage = page;
    AnswerNextModalDialog(wxID_CANCEL, [&](wxDialog& dialog) {
        WaitShown(dialog);
        tq::CSetupSheet& sheet = Sheet(dialog);
        EXPECT_EQ(sheet.ActivePage(), page);
        wxWindow* shown = sheet.GetBookCtrl()->GetPage(static_cast<size_t>(page));
        ASSERT_TRUE(PumpEventsUntil([&] { return shown->IsShownOnScreen(); }));
        // Looks at the page's direct children. Hidden ones are skipped, since the user cannot see
        // them cut off.
        for (wxWindow* child : shown->GetChildren()) {
            if (!child->IsShown()) continue;
            // A list shows what does not fit by scrolling.
            const wxSize best = dynamic_cast<wxListCtrl*>(child) ? wxSize(0, 0) : child->GetBestSize();
            // The rectangle is relative to the page, so its right edge can be compared with the
            // page's client width.
            const wxRect rect = child->GetRect();
            EXPECT_GE(rect.width, best.x) << child->GetLabel().utf8_string();
            EXPECT_GE(rect.height, best.y) << child->GetLabel().utf8_string();
            EXPECT_LE(rect.GetRight(), shown->GetClientSize().x) << child->GetLabel().utf8_string();
        }
        SaveWindowScreenshot(&dialog, Shot(shots[page]));
    });
    ASSERT_TRUE(frame_->DispatchCommand(tq::kCmdSettings));
    // Opening a page and cancelling must leave the remembered page as it was.
    EXPECT_EQ(tq::TheSettings().setupSheetPage, page);
}

// Range leaves out its end value, so 1 is added to include the font page.
INSTANTIATE_TEST_SUITE_P(Pages, SettingsPageTest,
                         ::testing::Range(static_cast<int>(tq::CSetupSheet::kPageModeEJ),
                                          static_cast<int>(tq::CSetupSheet::kPageFont) + 1));

}  // namespace
}  // namespace tq_testing
