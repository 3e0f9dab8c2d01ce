// The view's phrase commands: a selection of the source text marked as a phrase of a
// kind, the kind of the mark at the caret changed, the mark removed. Kind values are
// the engine's and differ between an English and a Japanese source; the phrase menus
// offer three kinds only for an English source.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace tq {

class WordCommandHost;
struct PaneMenuItem;

enum class PhraseOperation { Mark, Change, Remove };

struct PhraseCommandRule {
    int command;
    PhraseOperation operation;
    int16_t englishKind;   // English source (EJ, and JEJ with the caret on English)
    int16_t japaneseKind;  // Japanese source
};

// The rule of a phrase command; null for another command.
const PhraseCommandRule* FindPhraseCommandRule(int command);
// The kind value a command passes for the source's language.
int16_t PhraseKindValue(const PhraseCommandRule& rule, bool englishSource);
// Whether the phrase commands work on an English source: the EJ direction, and the
// JEJ direction with the caret on the English side (kind 1).
bool IsEnglishPhraseSide(int direction, int16_t caretSide);

// One phrase popup (the phrase-kind or the kind-change popup) of a menu.
class PhrasePopup {
  public:
    virtual ~PhrasePopup() = default;
    virtual bool Has(int command) = 0;
    virtual void Remove(int command) = 0;
    virtual void RemoveAt(size_t position) = 0;
    // The position of the command's item; -1 when it is not there.
    virtual int PositionOf(int command) = 0;
    // Appends the command with its resource text.
    virtual void Append(int command) = 0;
    virtual void AppendSeparator() = 0;
};

// A popup of the pane's context menu.
class PaneMenuPhrasePopup : public PhrasePopup {
  public:
    explicit PaneMenuPhrasePopup(PaneMenuItem& popup) : popup_(popup) {}
    bool Has(int command) override;
    void Remove(int command) override;
    void RemoveAt(size_t position) override;
    int PositionOf(int command) override;
    void Append(int command) override;
    void AppendSeparator() override;

  private:
    PaneMenuItem& popup_;
};

class PhraseMarkCommands {
  public:
    // The main menu's phrase-kind and kind-change popups (either may be null).
    struct MainPopups {
        PhrasePopup* kind = nullptr;
        PhrasePopup* change = nullptr;
    };
    using MainPopupSource = std::function<MainPopups()>;

    explicit PhraseMarkCommands(WordCommandHost& host) : host_(host) {}
    void SetMainPopupSource(MainPopupSource source) { mainPopups_ = std::move(source); }

    // Runs a phrase command; false for another command.
    bool Run(int command);
    // Whether the command is enabled (false for another command); adapts the main
    // menu's phrase popups to the caret side first.
    bool OnUpdate(int command);
    static bool Handles(int command) { return FindPhraseCommandRule(command) != nullptr; }

    // Adapts the phrase popups to a side. Without popups: the main menu's, to the
    // caret's side, only when that differs from the side it was last adapted to. With
    // popups (the pane's context menu): those, to the side given. Answers the side.
    int16_t UpdatePhraseMenus(PhrasePopup* kindPopup, PhrasePopup* changePopup, int16_t side);
    int16_t mainMenuSide() const { return mainMenuSide_; }
    int16_t contextMenuSide() const { return contextMenuSide_; }

  private:
    WordCommandHost& host_;
    MainPopupSource mainPopups_;
    // The main menu and the context menu each remember the side they were adapted to:
    // the context menu is built anew for each click, so its side says nothing of the
    // main menu's items.
    int16_t mainMenuSide_ = -1;
    int16_t contextMenuSide_ = -1;
};

}  // namespace tq
