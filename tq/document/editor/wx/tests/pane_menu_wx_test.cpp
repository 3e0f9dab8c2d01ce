// The pane's context menu as a wxMenu: ids, texts, popups, enabled states, images.
#include "tq/document/editor/wx/pane_menu_wx.h"

#include <gtest/gtest.h>
#include <wx/menu.h>

#include "platform/wx/testing/wx_test_app.h"
#include "tq/document/editor/pane_menu.h"

namespace tq {
namespace {

TEST(PaneMenuWxTest, MenuHasTheModelsItemsPopupsAndStates) {
    PaneMenu model = PaneMenu::Resource146();
    model.Remove(kCmdCorrespondenceEJ);
    model.Remove(kCmdCorrespondenceJEJ);
    model.Enable(kCmdEditCut, false);
    std::unique_ptr<wxMenu> menu = MakeWxMenu(model);
    // wxMenu counts its own level only, so a popup and everything inside it add one to this
    // number, just as a popup is one entry of model.items.
    ASSERT_EQ(menu->GetMenuItemCount(), model.items.size());
    wxMenuItem* kinds = menu->FindItemByPosition(kPhraseKindPopup);
    ASSERT_TRUE(kinds->IsSubMenu());
    EXPECT_EQ(kinds->GetItemLabelText(), wxString::FromUTF8("ﾌﾚｰｽﾞ種別"));
    // FindItem by id also searches the submenus, unlike FindItemByPosition, which looks at the top
    // level alone.
    EXPECT_NE(menu->FindItem(WxMenuId(kCmdPhraseClause)), nullptr);
    EXPECT_TRUE(menu->FindItemByPosition(kPhraseChangePopup)->IsSubMenu());
    EXPECT_FALSE(menu->IsEnabled(WxMenuId(kCmdEditCut)));
    EXPECT_TRUE(menu->IsEnabled(WxMenuId(kCmdEditCopy)));
    ASSERT_NE(menu->FindItem(WxMenuId(kCmdCorrespondenceJE)), nullptr);
    // A command removed from the model must leave no item behind; of the three correspondence
    // commands named here only JE stays, and it must carry an image.
    EXPECT_EQ(menu->FindItem(WxMenuId(kCmdCorrespondenceEJ)), nullptr);
    EXPECT_TRUE(menu->FindItem(WxMenuId(kCmdCorrespondenceJE))->GetBitmap().IsOk());
    // The resource's letter marker becomes the mnemonic.
    EXPECT_EQ(menu->FindItem(WxMenuId(kCmdPhraseNoun))->GetItemLabel(),
              wxString::FromUTF8("名詞句(&M)"));
    // GetItemLabelText strips the mnemonic's ampersand but leaves the bracketed letter;
    // GetItemLabel above returns the label with it.
    EXPECT_EQ(menu->FindItem(WxMenuId(kCmdDictionaryLookup))->GetItemLabelText(),
              wxString::FromUTF8("辞書参照(L).."));
    EXPECT_EQ(CommandOfWxMenuId(model, WxMenuId(kCmdEditPaste)), kCmdEditPaste);
    // An id that belongs to no item of the model gives command 0.
    EXPECT_EQ(CommandOfWxMenuId(model, 1), 0);
}

}  // namespace
}  // namespace tq
