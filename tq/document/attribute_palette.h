// The colours behind attribute words: 149 colour slots and the table of attribute
// colour codes that gives each registered code its slot (cell i is slot 10 + i). The
// document owns one palette; bilingual files carry its code table (118 cells and a
// trailing zero word) so that colour slots written into attribute words keep their
// meaning when a file is read back. Pens, brushes and painting belong to the editor.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "tq/core/display_types.h"

namespace tq {

class BilingualDocument;

// The system colours the palette takes when its slots are loaded. The editor passes
// the window system's values; the defaults are the usual light theme.
struct PaletteSystemColours {
    COLORREF windowText = 0x000000;
    COLORREF grayText = 0x808080;
    COLORREF highlightText = 0xffffff;
    COLORREF window = 0xffffff;
    COLORREF highlight = 0xd77800;
    COLORREF menuText = 0x000000;
    COLORREF menu = 0xf0f0f0;
};

class AttributePalette {
  public:
    static constexpr int kSlotCount = 149;
    static constexpr int kCodeCells = 118;
    // Words of the code table as bilingual files store them: the cells and a zero.
    static constexpr int kCodeTableWords = kCodeCells + 1;
    static constexpr int kFirstCodeSlot = 10;
    static constexpr uint16_t kRegisteredBit = 0x1000;
    static constexpr uint16_t kCodeMask = 0x0FFF;

    AttributePalette();

    // Stores the owner and loads every slot with its starting colour.
    int16_t Init(BilingualDocument* owner, const PaletteSystemColours& system = {});
    void LoadSystemColours(const PaletteSystemColours& system);
    void LoadDefaultColors();
    void LoadBackgroundColours();
    void ClearAlternateColours();
    void LoadMarkerColour();

    // Slot of an attribute code: codes of 2 or less and 8 are their own slot; a code
    // in the table gives 10 + its cell; any other code slot 0.
    int16_t SlotOfCode(int16_t code) const;
    // flag 0: colour into slot `code` (slot 2 resets the code slots); else registers
    // the code in the first free or matching cell. 1 done, 0 refused (a negative
    // code, with the owner's editor beeping), -1 table full.
    int16_t SetColour(int16_t flag, int16_t code, COLORREF colour);
    // mode 1 empties the cells, any other mode clears their registered bit; every code
    // slot then takes the colour of slot 0.
    void ResetCodes(int16_t mode);

    COLORREF Colour(int slot) const { return slot >= 0 && slot < kSlotCount ? slots_[slot] : 0; }
    int16_t greyShades() const { return greyShades_; }
    void SetGreyShades(int16_t value) { greyShades_ = value; }
    BilingualDocument* owner() const { return owner_; }

    // The code table as stored in files (119 words, the last always 0).
    std::array<uint16_t, kCodeTableWords> CodeTable() const;
    // Takes the cells of a stored table; the trailing word stays 0.
    void SetCodeTable(std::span<const uint16_t, kCodeTableWords> words);

  private:
    BilingualDocument* owner_ = nullptr;
    std::array<COLORREF, kSlotCount> slots_{};
    std::array<uint16_t, kCodeTableWords> codes_{};
    int16_t greyShades_ = 1;
    PaletteSystemColours system_{};
};

}  // namespace tq
