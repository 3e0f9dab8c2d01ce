/*
 * Connects the view's word commands to the main window. AttachWordCommands wraps the client of
 * each Transrv engine in a word engine, then hands over callbacks for the alternatives dialog, the
 * line height and the two phrase popups of the main menu. The callbacks hold the frame by
 * reference and ask it for its pane or menu bar at each call, so they follow a replaced pane or
 * menu but must not be called once the frame is gone.
 */
#include "tq/workspace/app/frame_word_commands.h"

#include <wx/menu.h>

#include <memory>

#include "platform/wx/wx_text.h"
#include "tq/document/editor/pane_menu.h"
#include "tq/workspace/word/alternatives_dlg.h"
#include "tq/workspace/app/main_frame.h"
#include "tq/workspace/run/transrv_engine.h"
#include "tq/workspace/view/view_word_commands.h"
#include "tq/workspace/view/wemble_view.h"
#include "tq/workspace/word/word_engine.h"
#include "tq/workspace/base/wx_menu_ids.h"

namespace tq {

namespace {

// The main menu's fifth popup holds the phrase-kind popup at position 2 and the
// kind-change popup at position 4.
constexpr size_t kPhraseMenu = 4;
constexpr size_t kKindPosition = 2;
constexpr size_t kChangePosition = 4;

// Lets the phrase commands edit a wx menu by command number. The menu is not owned, so an adapter
// is good only while its menu exists.
class WxPhrasePopup : public PhrasePopup {
  public:
    explicit WxPhrasePopup(wxMenu* menu) : menu_(menu) {}
    bool Has(int command) override { return menu_->FindItem(MenuItemId(command)) != nullptr; }
    void Remove(int command) override {
        // FindChildItem looks at the menu's direct items only, while FindItem in Has also searches
        // submenus. Destroy deletes the item, where wxMenu::Remove would only detach it.
        if (wxMenuItem* item = menu_->FindChildItem(MenuItemId(command))) menu_->Destroy(item);
    }
    void RemoveAt(size_t position) override {
        if (position < menu_->GetMenuItemCount()) menu_->Destroy(menu_->FindItemByPosition(position));
    }
    int PositionOf(int command) override {
        for (size_t k = 0; k < menu_->GetMenuItemCount(); ++k)
            if (menu_->FindItemByPosition(k)->GetId() == MenuItemId(command)) return static_cast<int>(k);
        return -1;
    }
    void Append(int command) override {
        menu_->Append(MenuItemId(command), platform::ToWxMenuText(PaneMenuText(command)));
    }
    void AppendSeparator() override { menu_->AppendSeparator(); }

  private:
    wxMenu* menu_;
};

wxMenu* SubMenuAt(wxMenu* menu, size_t position) {
    if (!menu || position >= menu->GetMenuItemCount()) return nullptr;
    wxMenuItem* item = menu->FindItemByPosition(position);
    return item ? item->GetSubMenu() : nullptr;
}

Transrv* ClientOf(TranslationEngine* engine) {
    // The cast gives null for a null engine as well as for one of another type; that direction
    // then gets no word engine.
    auto* transrv = dynamic_cast<TransrvEngine*>(engine);
    return transrv ? &transrv->client() : nullptr;
}

}  // namespace

void AttachWordCommands(CMainFrame& frame, CWembleView& view, TranslationEngine* je,
                        TranslationEngine* ej) {
    ViewWordCommands& words = view.wordHost();
    struct Engines {
        std::unique_ptr<TransrvWordEngine> je;
        std::unique_ptr<TransrvWordEngine> ej;
    };
    // Shared so that the dialog runner's closure can own the unique_ptrs and still be copied.
    auto engines = std::make_shared<Engines>();
    if (Transrv* client = ClientOf(je)) engines->je = std::make_unique<TransrvWordEngine>(*client);
    if (Transrv* client = ClientOf(ej)) engines->ej = std::make_unique<TransrvWordEngine>(*client);
    words.SetEngines(engines->je.get(), engines->ej.get());
    // The engines live as long as the dialog runner that the view keeps.
    words.SetChoiceDialogRunner([&frame, engines](const ChoiceDialogInput& input, ChoiceDialogResult* result) {
        // The dialog belongs to the main window; the word's point is the pane's.
        ChoiceDialogInput placed = input;
        wxWindow* pane = frame.paneWindow();
        if (pane) {
            // From the pane's client area to the screen and back into the frame's: with the pane's
            // origin 50 right of and 80 below the frame's, (10, 20) becomes (60, 100).
            const wxPoint at = frame.ScreenToClient(pane->ClientToScreen(wxPoint(input.x, input.y)));
            placed.x = at.x;
            placed.y = at.y;
        }
        return RunTranslationChoiceDialog(&frame, placed, pane ? pane->GetFont() : wxNullFont, result);
    });
    words.SetLineHeight([&frame] {
        wxWindow* pane = frame.paneWindow();
        return pane ? pane->GetCharHeight() + 4 : 16;
    });
    // MainPopups carries raw pointers, so these holders own the adapters between calls. Each call
    // replaces them, and pointers from the call before are then dead.
    auto kind = std::make_shared<std::unique_ptr<WxPhrasePopup>>();
    auto change = std::make_shared<std::unique_ptr<WxPhrasePopup>>();
    words.commands().phrases().SetMainPopupSource([&frame, kind, change] {
        wxMenuBar* bar = frame.GetMenuBar();
        wxMenu* phrase = bar && bar->GetMenuCount() > kPhraseMenu ? bar->GetMenu(kPhraseMenu) : nullptr;
        wxMenu* kindMenu = SubMenuAt(phrase, kKindPosition);
        wxMenu* changeMenu = SubMenuAt(phrase, kChangePosition);
        *kind = kindMenu ? std::make_unique<WxPhrasePopup>(kindMenu) : nullptr;
        *change = changeMenu ? std::make_unique<WxPhrasePopup>(changeMenu) : nullptr;
        return PhraseMarkCommands::MainPopups{kind->get(), change->get()};
    });
}

}  // namespace tq
