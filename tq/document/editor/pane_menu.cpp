/*
 * Builds the bilingual pane's context menu as a tree of plain values and lets callers search and
 * change it by command id. Command labels come from one UTF-8 table and are converted to Shift-JIS
 * while an item is built, so the finished tree holds Shift-JIS text. Removing, enabling and
 * finding go through two recursive helpers that also descend into popups. Separators and popups
 * share id 0, so an id picks out only real commands.
 */
#include "tq/document/editor/pane_menu.h"

#include "platform/codepage.h"
#include "tq/document/editor/line_painter.h"

namespace tq {

namespace {

struct MenuText {
    int32_t id;
    const char* utf8;
};

// Items written as a name and a letter carry the letter after the control character
// U+001E, as the resource has them.
constexpr MenuText kTexts[] = {
    {kCmdEditCut, "切り取り(&T)\tCtrl+X"},
    {kCmdEditCopy, "コピー(&C)\tCtrl+C"},
    {kCmdEditPaste, "貼り付け(&P)\tCtrl+V"},
    {kCmdPhraseSpecify, "ﾌﾚｰｽﾞ指定(&S)"},
    {kCmdPhraseNoTranslate, "翻訳しない(&E)"},
    {kCmdPhraseNoun, "名詞句(\x1eM)"},
    {kCmdPhraseVerb, "動詞句(\x1eV)"},
    {kCmdPhraseAdjective, "形容詞句(\x1eK)"},
    {kCmdPhraseAdverb,
     "副詞句(\x1e"
     "F)"},
    {kCmdPhrasePostAdjective,
     "後置形容詞句(\x1e"
     "A)"},
    {kCmdPhrasePreposition, "前置詞句(\x1eZ)"},
    {kCmdPhraseClause, "節(\x1eT)"},
    {kCmdChangeNoTranslate, "翻訳しない(\x1eN)"},
    {kCmdChangeNoun, "名詞句(\x1eM)"},
    {kCmdChangeVerb, "動詞句(\x1eV)"},
    {kCmdChangeAdjective, "形容詞句(\x1eK)"},
    {kCmdChangeAdverb,
     "副詞句(\x1e"
     "F)"},
    {kCmdChangePostAdjective,
     "後置形容詞句(\x1e"
     "A)"},
    {kCmdChangePreposition, "前置詞句(\x1eZ)"},
    {kCmdChangeClause, "節(\x1eT)"},
    {kCmdChangeAuto, "自動判別(\x1eS)"},
    {kCmdPhraseRelease, "ﾌﾚｰｽﾞ解除(&H)"},
    {kCmdCorrespondenceEJ, "英⇔日対応(&P)"},
    {kCmdCorrespondenceJE, "日⇔英対応(&P)"},
    {kCmdCorrespondenceJEJ, "日⇔英⇔日対応(&P)"},
    {kCmdChangeTranslation, "訳語変更(&Y)...\tCtrl+Y"},
    {kCmdDictionaryLookup, "辞書参照(&L).."},
    {kCmdDictionaryRegister, "辞書登録(&U)..."},
};

PaneMenuItem Item(int32_t id, int32_t bitmap = 0) {
    return PaneMenuItem{id, PaneMenuText(id), true, bitmap, {}};
}

PaneMenuItem Separator() {
    return PaneMenuItem{};
}

// The id stays 0, so only a non-empty text keeps a popup from counting as a separator.
PaneMenuItem PopupOf(const char* utf8, std::initializer_list<PaneMenuItem> items) {
    return PaneMenuItem{0, platform::Utf8ToSjis(utf8), true, 0, items};
}

// Works on this level and all levels below. erase returns the following element, so the iterator
// advances only when nothing was erased. A popup that loses its last item stays in the menu.
bool RemoveFrom(std::vector<PaneMenuItem>& items, int32_t id) {
    bool removed = false;
    for (auto it = items.begin(); it != items.end();) {
        if (it->id == id) {
            it = items.erase(it);
            removed = true;
            continue;
        }
        // The call stands left of || so that it runs even when removed is already true; swapped,
        // later popups would keep the id.
        removed = RemoveFrom(it->popup, id) || removed;
        ++it;
    }
    return removed;
}

// Searches depth first in menu order. The pointer leads into the vectors, so adding or removing
// items can invalidate it.
PaneMenuItem* FindIn(std::vector<PaneMenuItem>& items, int32_t id) {
    for (PaneMenuItem& item : items) {
        if (item.id == id) return &item;
        if (PaneMenuItem* found = FindIn(item.popup, id)) return found;
    }
    return nullptr;
}

}  // namespace

std::string PaneMenuText(int32_t id) {
    for (const MenuText& text : kTexts) {
        if (text.id == id) return platform::Utf8ToSjis(text.utf8);
    }
    return {};
}

// The order matters: counting from 0, the two popups sit at 6 and 8, the values of
// kPhraseKindPopup and kPhraseChangePopup.
PaneMenu PaneMenu::Resource146() {
    PaneMenu menu;
    menu.items = {
        Item(kCmdEditCut),
        Item(kCmdEditCopy),
        Item(kCmdEditPaste),
        Separator(),
        Item(kCmdPhraseSpecify),
        Separator(),
        PopupOf("ﾌﾚｰｽﾞ種別(&G)",
                {Item(kCmdPhraseNoTranslate), Item(kCmdPhraseNoun), Item(kCmdPhraseVerb),
                 Item(kCmdPhraseAdjective), Item(kCmdPhraseAdverb), Item(kCmdPhrasePostAdjective),
                 Item(kCmdPhrasePreposition), Item(kCmdPhraseClause)}),
        Item(kCmdPhraseRelease),
        PopupOf("ﾌﾚｰｽﾞ変更(&Z)",
                {Item(kCmdChangeNoTranslate), Item(kCmdChangeNoun), Item(kCmdChangeVerb),
                 Item(kCmdChangeAdjective), Item(kCmdChangeAdverb), Item(kCmdChangePostAdjective),
                 Item(kCmdChangePreposition), Item(kCmdChangeClause), Separator(),
                 Item(kCmdChangeAuto)}),
        Separator(),
        Item(kCmdCorrespondenceEJ, kBitmapIconEJ),
        Item(kCmdCorrespondenceJE, kBitmapIconJE),
        Item(kCmdCorrespondenceJEJ, kBitmapIconJEJ),
        Item(kCmdChangeTranslation),
        Separator(),
        Item(kCmdDictionaryLookup),
        Item(kCmdDictionaryRegister),
    };
    return menu;
}

bool PaneMenu::Remove(int32_t id) {
    return RemoveFrom(items, id);
}

void PaneMenu::Enable(int32_t id, bool enabled) {
    if (PaneMenuItem* item = FindIn(items, id)) item->enabled = enabled;
}

const PaneMenuItem* PaneMenu::Find(int32_t id) const {
    return FindIn(const_cast<std::vector<PaneMenuItem>&>(items), id);
}

// Positions count the current items: after Remove(kCmdEditCut), index 6 is the release command,
// which has no popup, so the result is null.
PaneMenuItem* PaneMenu::Popup(size_t position) {
    if (position >= items.size() || items[position].popup.empty()) return nullptr;
    return &items[position];
}

}  // namespace tq
