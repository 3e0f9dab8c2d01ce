/*
 * Builds the main menu from a table of entries and swaps the one item that depends on the
 * translation direction. The table is a tree of commands, radio items, separators and popups, made
 * once; a recursive walk turns each popup into a wxMenu, and the bar takes them in table order.
 * The table keeps the EJ correspondence command, so a fresh bar needs ApplyDirectionToMenu to
 * follow another direction. That function and FileMenuOf find their menus by position, which ties
 * them to the order of the table.
 */
#include "tq/workspace/app/main_menu.h"

#include <wx/menu.h>

#include "platform/codepage.h"
#include "platform/wx/wx_text.h"
#include "tq/document/editor/pane_menu.h"
#include "tq/workspace/view/edit_commands.h"
#include "tq/workspace/settings/toolbar_buttons.h"
#include "tq/workspace/base/workspace_bitmaps.h"
#include "tq/workspace/base/workspace_ids.h"
#include "tq/workspace/base/wx_menu_ids.h"

namespace tq {

namespace {

constexpr int kLockImages = 299;
constexpr int kMailImage = 297;
constexpr int kReplyImage = 298;
constexpr const char* kMailPopup = "メール送信";

MainMenuEntry Item(int id, const char* text, int image = 0) {
    return MainMenuEntry{id, text, false, image, {}};
}
MainMenuEntry Radio(int id, const char* text) {
    return MainMenuEntry{id, text, true, 0, {}};
}
// The phrase, correspondence and dictionary items carry the texts the pane's menu has.
MainMenuEntry Shared(int id) {
    // PaneMenuText gives Shift-JIS, while the table holds UTF-8, so the text is converted before
    // it is stored.
    return MainMenuEntry{id, platform::SjisToUtf8Lossy(PaneMenuText(id)), false, 0, {}};
}
// A default entry has id 0 and no text, the pair that separator() tests; a popup also has id 0 and
// is told apart by its text.
MainMenuEntry Separator() {
    return MainMenuEntry{};
}
MainMenuEntry Popup(const char* text, std::vector<MainMenuEntry> items, int image = 0) {
    return MainMenuEntry{0, text, false, image, std::move(items)};
}

// Order counts here: from 0, Translate is popup 3, and its correspondence item has position 3
// because three commands stand before it. An entry inserted ahead of either needs the position
// constants in the header changed, or ApplyDirectionToMenu would destroy the wrong item. The radio
// entries stand side by side because wxWidgets groups adjacent radio items, so that checking one
// unchecks the others.
std::vector<MainMenuEntry> MakeResource() {
    return {
        Popup("ﾌｧｲﾙ(&F)",
              {Item(kCmdFileNew, "新規作成(&N)\tCtrl+N"), Item(kCmdFileOpen, "開く(&O)...\tCtrl+O"),
               Item(kCmdFileSave, "上書き保存(&S)\tCtrl+S"), Item(kCmdFileSaveAs, "名前を付けて保存(&A)..."),
               Separator(), Item(kCmdTextOutput, "ﾃｷｽﾄ出力(&J)..."), Separator(),
               Item(kCmdFilePrint, "印刷(&P)..\tCtrl+P"), Item(kCmdFilePrintPreview, "印刷ﾌﾟﾚﾋﾞｭｰ(&V)"),
               Item(kCmdPrintSetup, "ﾌﾟﾘﾝﾀの設定(&R)..."), Separator(),
               Item(kCmdAppExit, "ｱﾌﾟﾘｹｰｼｮﾝの終了(&X)")}),
        Popup("編集(&E)",
              {Item(kCmdEditUndo, "元に戻す(&U)\tCtrl+Z"), Separator(), Item(kCmdEditCut, "切り取り(&T)\tCtrl+X"),
               Item(kCmdEditCopy, "ｺﾋﾟｰ(&C)\tCtrl+C"), Item(kCmdEditPaste, "貼り付け(&P)\tCtrl+V"), Separator(),
               Item(kCmdEditSelectAll, "全てを選択(&A)\tCtrl+A"), Separator(),
               Item(kCmdEditFind, "検索(&S)...\tCtrl+F"), Item(kCmdEditFindNext, "次を検索(&N)\tF3"),
               Item(kCmdEditReplace, "置換(&R)...\tCtrl+H"), Separator(),
               Item(kCmdEditJump, "ｼﾞｬﾝﾌﾟ(&J)...\tCtrl+J")}),
        Popup("ﾓｰﾄﾞ(&M)", {Radio(kCmdDirectionEJ, "英日"), Radio(kCmdDirectionJE, "日英"),
                          Radio(kCmdDirectionJEJ, "日英日")}),
        Popup("翻訳(&T)",
              {Item(kCmdTranslate, "翻訳(&A)"), Item(kCmdTranslateSentence, "一文翻訳(&T)\tCtrl+T"),
               Item(kCmdTranslateStop, "翻訳中止(&S)\tESC"), Shared(kCmdCorrespondenceEJ),
               Shared(kCmdChangeTranslation), Item(kCmdChangePartOfSpeech, "品詞変更(&D)..."), Separator(),
               Item(kCmdTranslationLock, "翻訳ロック(&L)", kLockImages),
               Item(kCmdTranslationUnlock, "翻訳ロック解除(&U)"),
               Item(kCmdTranslationLockJE, "翻訳日英ロック(&H)", kLockImages), Separator(),
               Item(kCmdTranslateAsTitle, "ﾀｲﾄﾙ翻訳"), Item(kCmdTranslateAsItem, "箇条書き翻訳"),
               Item(kCmdTranslateNormal, "通常翻訳"), Item(kCmdTranslateSupplySubject, "主語を補って翻訳"),
               Item(kCmdTranslateOmitSubject, "主語を省略して翻訳"),
               Item(kCmdAlternativeInterpretation, "別解釈(&B)..."), Separator(),
               Item(kCmdFileTranslation, "ファイル翻訳(&T)...")}),
        Popup("ﾌﾚｰｽﾞ(&P)",
              {Shared(kCmdPhraseSpecify), Separator(),
               Popup("ﾌﾚｰｽﾞ種別(&G)",
                     {Shared(kCmdPhraseNoTranslate), Shared(kCmdPhraseNoun), Shared(kCmdPhraseVerb),
                      Shared(kCmdPhraseAdjective), Shared(kCmdPhraseAdverb), Shared(kCmdPhrasePostAdjective),
                      Shared(kCmdPhrasePreposition), Shared(kCmdPhraseClause)}),
               Shared(kCmdPhraseRelease),
               Popup("ﾌﾚｰｽﾞ変更(&Z)",
                     {Shared(kCmdChangeNoTranslate), Shared(kCmdChangeNoun), Shared(kCmdChangeVerb),
                      Shared(kCmdChangeAdjective), Shared(kCmdChangeAdverb), Shared(kCmdChangePostAdjective),
                      Shared(kCmdChangePreposition), Shared(kCmdChangeClause), Separator(),
                      Shared(kCmdChangeAuto)})}),
        Popup("ﾂｰﾙ(&O)",
              {Shared(kCmdDictionaryLookup), Shared(kCmdDictionaryRegister),
               Item(kCmdReferenceWindow, "英和/和英辞典(&W)..."), Item(kCmdThesaurus, "ｼｿｰﾗｽ(&T)..."), Separator(),
               Item(kCmdEnglishCheck, "英文チェック"), Item(kCmdScript, "ｽｸﾘﾌﾟﾄ(&R)..."), Separator(),
               Popup(kMailPopup,
                     {Item(kCmdMailNoRecipient, "指定しない(&M)"),
                      Item(kCmdReplyMail, "返信メール(&R)", kReplyImage)},
                     kMailImage),
               Separator(), Item(kCmdSettings, "設定(&S)..."),
               Item(kCmdCustomizeToolbar, "ツールバーカスタマイズ(&M)...")}),
        Popup("ﾍﾙﾌﾟ(&H)", {Item(kCmdHelpContents, "目次(&C)\tF1"), Item(kCmdHelpIndex, "キーワード(&I)"),
                          Item(kCmdHelpSearch, "検索(&H)"), Separator(),
                          Item(kCmdAppAbout, "ﾊﾞｰｼﾞｮﾝ情報(&A)")}),
    };
}

wxString MenuText(const std::string& utf8) {
    return platform::Utf8ToWxMenuText(utf8);
}

// The image of an item: its own, else the small image of the toolbar button with its
// command.
wxBitmap ImageOf(const MainMenuEntry& entry) {
    // Two items share the lock strip: kCmdTranslationLock takes picture 0 and
    // kCmdTranslationLockJE picture 1.
    if (entry.image == kLockImages) return MenuStripImage(kLockImages, entry.id == kCmdTranslationLock ? 0 : 1);
    if (entry.image != 0) return MenuStripImage(entry.image, 0);
    // Popups without an image of their own stop here, since id 0 names no command to look up among
    // the buttons.
    if (entry.id == 0) return wxNullBitmap;
    for (const ToolbarButton& button : ToolbarButtons()) {
        if (button.command == entry.id) return ToolbarBitmap(button.smallBitmap, 16);
    }
    return wxNullBitmap;
}

// Calls itself for each nested popup. The returned menu belongs to the caller until a bar or, for
// a submenu, its menu item takes it over.
wxMenu* MakeMenu(const std::vector<MainMenuEntry>& entries) {
    auto* menu = new wxMenu;
    for (const MainMenuEntry& entry : entries) {
        if (entry.separator()) {
            menu->AppendSeparator();
            continue;
        }
        wxMenuItem* item;
        // A popup is recognised by having entries; it gets wxID_ANY because it stands for no
        // command, while a command gets the wx id made from its tq id.
        if (!entry.items.empty()) {
            item = new wxMenuItem(menu, wxID_ANY, MenuText(entry.text), wxEmptyString, wxITEM_NORMAL,
                                  MakeMenu(entry.items));
        } else {
            item = new wxMenuItem(menu, MenuItemId(entry.id), MenuText(entry.text), wxEmptyString,
                                  entry.radio ? wxITEM_RADIO : wxITEM_NORMAL);
        }
        if (!entry.radio) {
            wxBitmap image = ImageOf(entry);
            if (image.IsOk()) item->SetBitmap(image);
        }
        menu->Append(item);
    }
    return menu;
}

}  // namespace

// Built on the first call and kept until the program ends, so callers share one table.
const std::vector<MainMenuEntry>& MainMenuResource() {
    static const std::vector<MainMenuEntry> resource = MakeResource();
    return resource;
}

wxMenuBar* BuildMainMenu() {
    auto* bar = new wxMenuBar;
    for (const MainMenuEntry& popup : MainMenuResource()) bar->Append(MakeMenu(popup.items), MenuText(popup.text));
    return bar;
}

// Relies on File being the first popup of the table; a null bar gives null.
wxMenu* FileMenuOf(wxMenuBar* bar) {
    return bar ? bar->GetMenu(0) : nullptr;
}

// Can be called again at each change of direction: one item goes out and one comes in, so the
// other positions hold. With kCmdDirectionJE the item at 3 becomes kCmdCorrespondenceJE; a command
// that is neither JE nor JEJ gives the EJ item.
void ApplyDirectionToMenu(wxMenuBar* bar, int directionCommand) {
    if (!bar) return;
    // Checking an item in code sends no command event, so this does not set off another change of
    // direction.
    if (wxMenuItem* item = bar->FindItem(MenuItemId(directionCommand))) item->Check(true);
    wxMenu* submenu = bar->GetMenu(kTranslateMenuPosition);
    // With three items or fewer there is no position 3 to replace, and the menu is left alone.
    if (!submenu || submenu->GetMenuItemCount() <= kCorrespondenceItemPosition) return;
    int command = kCmdCorrespondenceEJ;
    if (directionCommand == kCmdDirectionJE) command = kCmdCorrespondenceJE;
    if (directionCommand == kCmdDirectionJEJ) command = kCmdCorrespondenceJEJ;
    // Destroy also deletes the old item, where Remove would leave that to the caller.
    submenu->Destroy(submenu->FindItemByPosition(kCorrespondenceItemPosition));
    auto* item = new wxMenuItem(submenu, MenuItemId(command),
                                MenuText(platform::SjisToUtf8Lossy(PaneMenuText(command))));
    submenu->Insert(kCorrespondenceItemPosition, item);
}

}  // namespace tq
