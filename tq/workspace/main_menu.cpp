/*
 * Builds the main menu bar and keeps one of its entries in step with the translation direction.
 * After building, menus are found by position, not by text: FileMenuOf takes the first menu, and
 * ApplyDirectionToMenu replaces the fourth entry of the fourth menu. The order of the calls in
 * BuildMainMenu is therefore part of the contract with the two functions after it.
 */
#include "tq/workspace/main_menu.h"

#include <wx/menu.h>

#include "platform/wx/wx_text.h"
#include "tq/workspace/mail_menu.h"
#include "tq/workspace/print_commands.h"
#include "tq/workspace/workspace_ids.h"
#include "tq/workspace/wx_menu_ids.h"

namespace tq {

namespace {

// Text is UTF-8; "&" marks the mnemonic and a tab starts the shortcut. Item ids go through
// MenuItemId, so a later lookup by command has to convert it the same way.
void Add(wxMenu* menu, int command, const char* text, wxItemKind kind = wxITEM_NORMAL) {
    menu->Append(MenuItemId(command), platform::Utf8ToWxText(text), wxEmptyString, kind);
}

struct Correspondence {
    int command;
    const char* text;
};

// A command that is neither JE nor JEJ gets the EJ entry, so the caller has a text to insert in
// every case.
Correspondence CorrespondenceOf(int directionCommand) {
    switch (directionCommand) {
        case kCmdDirectionJE:
            return {kCmdCorrespondenceJE, "日⇔英対応(&P)"};
        case kCmdDirectionJEJ:
            return {kCmdCorrespondenceJEJ, "日⇔英⇔日対応(&P)"};
        default:
            return {kCmdCorrespondenceEJ, "英⇔日対応(&P)"};
    }
}

}  // namespace

wxMenuBar* BuildMainMenu() {
    auto* file = new wxMenu;
    Add(file, kCmdFileNew, "新規作成(&N)\tCtrl+N");
    Add(file, kCmdFileOpen, "開く(&O)...\tCtrl+O");
    Add(file, kCmdFileSave, "上書き保存(&S)\tCtrl+S");
    Add(file, kCmdFileSaveAs, "名前を付けて保存(&A)...");
    file->AppendSeparator();
    Add(file, kCmdTextOutput, "ﾃｷｽﾄ出力(&J)...");
    file->AppendSeparator();
    Add(file, kCmdFilePrint, "印刷(&P)..\tCtrl+P");
    Add(file, kCmdFilePrintPreview, "印刷ﾌﾟﾚﾋﾞｭｰ(&V)");
    Add(file, kCmdPrintSetup, "ﾌﾟﾘﾝﾀの設定(&R)...");
    file->AppendSeparator();
    Add(file, kCmdAppExit, "ｱﾌﾟﾘｹｰｼｮﾝの終了(&X)");

    auto* edit = new wxMenu;
    Add(edit, kCmdEditCut, "切り取り(&T)\tCtrl+X");
    Add(edit, kCmdEditCopy, "ｺﾋﾟｰ(&C)\tCtrl+C");
    Add(edit, kCmdEditPaste, "貼り付け(&P)\tCtrl+V");

    // Adjacent radio items form one group in wx, so checking one clears the other two; a separator
    // between them would split the group.
    auto* mode = new wxMenu;
    Add(mode, kCmdDirectionEJ, "英日", wxITEM_RADIO);
    Add(mode, kCmdDirectionJE, "日英", wxITEM_RADIO);
    Add(mode, kCmdDirectionJEJ, "日英日", wxITEM_RADIO);

    auto* translate = new wxMenu;
    Add(translate, kCmdTranslate, "翻訳(&A)");
    Add(translate, kCmdTranslateSentence, "一文翻訳(&T)\tCtrl+T");
    Add(translate, kCmdTranslateStop, "翻訳中止(&S)\tEsc");
    // Has to stay the fourth entry (position 3): ApplyDirectionToMenu destroys whatever stands
    // there.
    Add(translate, kCmdCorrespondenceEJ, "英⇔日対応(&P)");
    translate->AppendSeparator();
    Add(translate, kCmdTranslateAsTitle, "ﾀｲﾄﾙ翻訳");
    Add(translate, kCmdTranslateAsItem, "箇条書き翻訳");
    Add(translate, kCmdTranslateAsClaim, "ｸﾚｰﾑ翻訳");
    Add(translate, kCmdTranslateNormal, "通常翻訳");
    Add(translate, kCmdTranslateSupplySubject, "主語を補って翻訳");
    Add(translate, kCmdTranslateOmitSubject, "主語を省略して翻訳");
    Add(translate, kCmdAlternativeInterpretation, "別解釈(&B)...");
    translate->AppendSeparator();
    Add(translate, kCmdFileTranslation, "ファイル翻訳(&T)...");

    auto* tools = new wxMenu;
    Add(tools, kCmdEnglishCheck, "英文チェック");
    Add(tools, kCmdSettings, "設定(&S)...");
    Add(tools, kCmdCustomizeToolbar, "ツールバーカスタマイズ(&M)...");
    tools->AppendSubMenu(BuildMailPopup(), platform::Utf8ToWxText("メール送信"));

    auto* help = new wxMenu;
    Add(help, kCmdHelpContents, "目次(&C)\tF1");
    Add(help, kCmdHelpIndex, "キーワード(&I)");
    Add(help, kCmdHelpSearch, "検索(&H)");
    help->AppendSeparator();
    Add(help, kCmdAppAbout, "ﾊﾞｰｼﾞｮﾝ情報(&A)");

    // The bar owns the menus appended to it, and a menu owns its submenus.
    auto* bar = new wxMenuBar;
    bar->Append(file, platform::Utf8ToWxText("ﾌｧｲﾙ(&F)"));
    bar->Append(edit, platform::Utf8ToWxText("編集(&E)"));
    bar->Append(mode, platform::Utf8ToWxText("ﾓｰﾄﾞ(&M)"));
    bar->Append(translate, platform::Utf8ToWxText("翻訳(&T)"));
    bar->Append(tools, platform::Utf8ToWxText("ﾂｰﾙ(&O)"));
    bar->Append(help, platform::Utf8ToWxText("ﾍﾙﾌﾟ(&H)"));
    return bar;
}

wxMenu* FileMenuOf(wxMenuBar* bar) {
    return bar ? bar->GetMenu(0) : nullptr;
}

void ApplyDirectionToMenu(wxMenuBar* bar, int directionCommand) {
    if (!bar) return;
    if (wxMenuItem* item = bar->FindItem(MenuItemId(directionCommand))) item->Check(true);
    wxMenu* submenu = bar->GetMenu(3);
    // Position 3 exists only with four or more items; with fewer, the radio item is still checked
    // but the entry stays as it was.
    if (!submenu || submenu->GetMenuItemCount() < 4) return;
    wxMenuItem* old = submenu->FindItemByPosition(3);
    // Destroy deletes the item as well as removing it, so old must not be used afterwards. The
    // entries below move up by one until Insert puts the new item at the same position.
    submenu->Destroy(old);
    Correspondence c = CorrespondenceOf(directionCommand);
    submenu->Insert(3, MenuItemId(c.command), platform::Utf8ToWxText(c.text));
}

}  // namespace tq
