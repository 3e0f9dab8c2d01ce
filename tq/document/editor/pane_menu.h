// The bilingual pane's context menu (menu resource 146) as a model: items with tq's
// command ids and texts, the phrase-kind and phrase-change popups, enabled
// states and the image of an item. The window shows it as a popup menu; the view
// adapts the phrase popups to the caret's side.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tq {

// Command ids of the pane's menu.
inline constexpr int32_t kCmdEditCut = 57635;
inline constexpr int32_t kCmdEditCopy = 57634;
inline constexpr int32_t kCmdEditPaste = 57637;
inline constexpr int32_t kCmdPhraseSpecify = 32779;
inline constexpr int32_t kCmdPhraseNoTranslate = 32864;
inline constexpr int32_t kCmdPhraseNoun = 32965;
inline constexpr int32_t kCmdPhraseVerb = 32874;
inline constexpr int32_t kCmdPhraseAdjective = 32966;
inline constexpr int32_t kCmdPhraseAdverb = 32967;
inline constexpr int32_t kCmdPhrasePostAdjective = 32970;
inline constexpr int32_t kCmdPhrasePreposition = 32969;
inline constexpr int32_t kCmdPhraseClause = 32986;
inline constexpr int32_t kCmdChangeNoTranslate = 32956;
inline constexpr int32_t kCmdChangeNoun = 32957;
inline constexpr int32_t kCmdChangeVerb = 32960;
inline constexpr int32_t kCmdChangeAdjective = 32805;
inline constexpr int32_t kCmdChangeAdverb = 32806;
inline constexpr int32_t kCmdChangePostAdjective = 32958;
inline constexpr int32_t kCmdChangePreposition = 32959;
inline constexpr int32_t kCmdChangeClause = 32987;
inline constexpr int32_t kCmdChangeAuto = 32803;
inline constexpr int32_t kCmdPhraseRelease = 32808;
inline constexpr int32_t kCmdCorrespondenceEJ = 33013;
inline constexpr int32_t kCmdCorrespondenceJE = 33014;
inline constexpr int32_t kCmdCorrespondenceJEJ = 33015;
inline constexpr int32_t kCmdChangeTranslation = 32776;
inline constexpr int32_t kCmdDictionaryLookup = 32799;
inline constexpr int32_t kCmdDictionaryRegister = 32800;
inline constexpr int32_t kCmdTranslateSentence = 32787;
inline constexpr int32_t kContextMenuResource = 146;
// Positions of the phrase popups in the menu.
inline constexpr size_t kPhraseKindPopup = 6;
inline constexpr size_t kPhraseChangePopup = 8;

struct PaneMenuItem {
    int32_t id = 0;    // 0 for a separator or a popup
    std::string text;  // Shift-JIS; empty for a separator
    bool enabled = true;
    int32_t bitmap = 0;  // an editor bitmap resource, 0 for none
    std::vector<PaneMenuItem> popup;
    bool separator() const { return id == 0 && text.empty(); }
};

class PaneMenu {
  public:
    std::vector<PaneMenuItem> items;

    // The first popup of resource 146 in the resource's order.
    static PaneMenu Resource146();
    // Removes every item with the id (also from popups); false when none was there.
    bool Remove(int32_t id);
    void Enable(int32_t id, bool enabled);
    const PaneMenuItem* Find(int32_t id) const;
    PaneMenuItem* Popup(size_t position);
};

// The texts of the phrase items, for the view that puts removed items back.
std::string PaneMenuText(int32_t id);

}  // namespace tq
