// The base of the registration dialog's part-of-speech pages: the page's pattern
// drop-down and the numbered slot pages that each item of it shows at up to three
// positions, the cutting of a pattern text into pieces for them, and finding the item
// whose slot pages a loaded entry used.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tq/dictionary_ui/pattern_slot_page.h"
#include "tq/dictionary_ui/reg_panel_model.h"

namespace tq {

class RegPageHost;

struct PatternItemRow {
    int16_t slot[3];
};

class CRegPosPage : public RegPanelModel {
  public:
    enum : int {
        kIdPatternLabel = 1183,
        kIdPatternCombo = 1168,
        kIdSpecialCheck = 1044,
        kIdPlace1 = 1181,
        kIdPlace2 = 1182,
    };
    static constexpr int kEnglishTemplate = 264;

    CRegPosPage(int templateId, RegPageHost* host, int width, int height);
    ~CRegPosPage() override;

    // The template's controls and the base state; deriving pages add their own parts.
    virtual void OnInitDialog();

    virtual void ApplyPatternChoice();
    void HideSlotPages();
    int CountColonCodes(const std::string& text) const;
    void EnableByCheck(int checkId, int controlId);
    void SwapSlotPages(int i, int j);
    void LayoutSlotPages();
    virtual void ResetPage() {}
    int LoadPatternPieces(std::string text);
    int FindPatternItem() const;
    // No slot page at any position.
    void ClearPositions();
    // The item of the loaded slots in the drop-down, item 1 when none has them (a failed
    // load when `failWhenNone`).
    void ChooseFoundItem(bool failWhenNone);
    virtual int LoadFromSource() { return 1; }
    virtual int BuildSource(std::string& line1, std::string& line2) {
        (void)line1;
        (void)line2;
        return 1;
    }
    virtual int ShowPage(bool show);
    virtual void RefreshControls();
    virtual void SetRole(int role) { (void)role; }

    void OnNotify(int id, PageNotify notify) override;

    // Number of items of the pattern drop-down.
    int PatternItemCount() const;
    RegPageHost* Host() const { return host_; }
    CPatternSlotPage* SlotPage(int number) const;
    CPatternSlotPage* ShownPage(int position) const { return shownPages[position]; }

    int patternCombo = 0;  // 1168 where the page has one
    const PatternItemRow* patternItems = nullptr;
    int specialCheck = 0;  // 1044 in direction 0
    int16_t choice = 1;
    bool resetByUser = false;
    bool loadOk = true;
    int swapButtons[2] = {};
    CPatternSlotPage* shownPages[4] = {};
    int places[4] = {};
    int16_t shownSlots[4] = {};
    // By number; number 0 is always empty.
    std::vector<std::unique_ptr<CPatternSlotPage>> slotPages;

  protected:
    // Creates slot page `number`, sets its role, builds it and hides it.
    template <class Page>
    Page* MakeSlot(int number, int role) {
        auto page = std::make_unique<Page>(this, host_);
        page->role = role;
        page->OnInitDialog();
        page->visible = false;
        Page* raw = page.get();
        slotPages[static_cast<size_t>(number)] = std::move(page);
        Children().push_back(raw);
        return raw;
    }

    RegPageHost* host_;
};

}  // namespace tq
