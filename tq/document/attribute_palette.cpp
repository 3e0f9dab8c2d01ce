/*
 * Holds the colours that attribute codes lead to. Init fills the slots group by group from the
 * system colours and fixed values. Later a code is registered through SetColour, which puts it
 * into a cell of the code table and its colour into the slot ten above that cell, and SlotOfCode
 * finds the slot again from the code. Since a slot follows from the cell's place, the cells must
 * keep their order when the table is stored and restored.
 */
#include "tq/document/attribute_palette.h"

#include "tq/document/bilingual_document.h"

namespace tq {

AttributePalette::AttributePalette() = default;

int16_t AttributePalette::Init(BilingualDocument* owner, const PaletteSystemColours& system) {
    owner_ = owner;
    LoadSystemColours(system);
    LoadDefaultColors();
    LoadBackgroundColours();
    ClearAlternateColours();
    LoadMarkerColour();
    return 0;
}

void AttributePalette::LoadSystemColours(const PaletteSystemColours& system) {
    system_ = system;
    slots_[1] = system.windowText;
    slots_[4] = system.grayText;
    slots_[6] = system.highlightText;
    slots_[128] = system.window;
    slots_[135] = system.highlight;
    slots_[145] = system.menuText;
    slots_[146] = system.menu;
}

void AttributePalette::LoadDefaultColors() {
    slots_[0] = 0xff0000;
    slots_[2] = 0;
    slots_[3] = 0x0000ff;
    slots_[5] = 0xffffff;
    slots_[7] = 0x0000ff;
    slots_[8] = 0;
    slots_[9] = 0;
    for (int i = kFirstCodeSlot; i < kFirstCodeSlot + kCodeCells; ++i) slots_[i] = 0;
    slots_[147] = 0xffffff;
    slots_[148] = 0;
}

void AttributePalette::LoadBackgroundColours() {
    // greyShades_ is read here and in LoadMarkerColour, while SetGreyShades just stores the value,
    // so both loads must run again before a change shows in the slots.
    slots_[129] = greyShades_ ? 0x80ffff : 0xc0c0c0;
    slots_[130] = greyShades_ ? 0x80ff80 : 0x808080;
    slots_[131] = slots_[132] = slots_[133] = 0xffffff;
    slots_[134] = 0;
    slots_[136] = 0x505050;
    slots_[137] = 0x6e6e6e;
    slots_[138] = 0x828282;
}

void AttributePalette::ClearAlternateColours() {
    for (int i = 139; i <= 143; ++i) slots_[i] = 0;
}

void AttributePalette::LoadMarkerColour() {
    slots_[144] = greyShades_ ? 0xc0c0c0 : 0x808080;
}

int16_t AttributePalette::SlotOfCode(int16_t code) const {
    if (code <= 2 || code == 8) return code;
    for (int i = 0; i < kCodeCells; ++i) {
        // The mask drops the registered bit, so a code whose bit ResetCodes has cleared still
        // finds its slot. Code 0x25 in cell 3 gives slot 13.
        if ((codes_[i] & kCodeMask) == static_cast<uint16_t>(code)) {
            return static_cast<int16_t>(kFirstCodeSlot + i);
        }
    }
    return 0;
}

int16_t AttributePalette::SetColour(int16_t flag, int16_t code, COLORREF colour) {
    if (code < 0) {
        if (owner_ && owner_->GetEditor()) owner_->GetEditor()->Beep();
        return 0;
    }
    if (flag == 0) {
        if (code >= kSlotCount) return 0;
        slots_[code] = colour;
        if (code == 2) ResetCodes(0);
        return 1;
    }
    for (int i = 0; i < kCodeCells; ++i) {
        // The scan ends at the first empty or matching cell, so registering a code again replaces
        // its colour instead of using a second cell.
        if (codes_[i] == 0 ||
            (codes_[i] & kCodeMask) == (static_cast<uint16_t>(code) & kCodeMask)) {
            codes_[i] = static_cast<uint16_t>((code & kCodeMask) | kRegisteredBit);
            slots_[kFirstCodeSlot + i] = colour;
            return 1;
        }
    }
    return -1;
}

void AttributePalette::ResetCodes(int16_t mode) {
    for (int i = 0; i < kCodeCells; ++i) {
        // Outside mode 1 the low twelve bits stay, so 0x1025 becomes 0x0025 and the code gets the
        // same slot when it is registered again.
        codes_[i] = mode == 1 ? 0 : static_cast<uint16_t>(codes_[i] & ~kRegisteredBit);
        slots_[kFirstCodeSlot + i] = slots_[0];
    }
}

std::array<uint16_t, AttributePalette::kCodeTableWords> AttributePalette::CodeTable() const {
    auto table = codes_;
    table[kCodeCells] = 0;
    return table;
}

void AttributePalette::SetCodeTable(std::span<const uint16_t, kCodeTableWords> words) {
    for (int i = 0; i < kCodeCells; ++i) codes_[i] = words[i];
    codes_[kCodeCells] = 0;
}

}  // namespace tq
