/*
 * Exercises a document's colour palette: codes are registered with SetColour, looked up as slots
 * by SlotOfCode and read back through Colour. Low codes and 8 are their own slot, while other
 * codes take a cell of a 118-cell table whose first cell is slot 10. The tests fill, overflow,
 * reset and copy that table. Init comes first, except where a stored table is loaded with
 * SetCodeTable instead.
 */
#include "tq/document/attribute_palette.h"

#include <gtest/gtest.h>

#include "tq/document/tests/document_fixture.h"

namespace tq {
namespace {

TEST(AttributePalette, LowCodesAndEightAreTheirOwnSlot) {
    AttributePalette p;
    p.Init(nullptr);
    for (int16_t code : {-3, 0, 1, 2, 8}) EXPECT_EQ(p.SlotOfCode(code), code);
    EXPECT_EQ(p.SlotOfCode(5), 0);
    ASSERT_EQ(p.SetColour(1, 5, 0x123456), 1);
    EXPECT_EQ(p.SlotOfCode(5), 10);
    EXPECT_EQ(p.Colour(10), 0x123456u);
}

TEST(AttributePalette, TableHolds118CodesAndReusesCells) {
    AttributePalette p;
    p.Init(nullptr);
    for (int16_t code = 100; code < 100 + AttributePalette::kCodeCells; ++code) {
        ASSERT_EQ(p.SetColour(1, code, static_cast<COLORREF>(code)), 1);
    }
    EXPECT_EQ(p.SetColour(1, 999, 1), -1);
    EXPECT_EQ(p.SetColour(1, 150, 0xabcdef), 1);  // already present: same cell
    // Codes start at 100, so 150 sits in cell 50 and its slot is 60; a full table still recolours
    // a code it holds.
    EXPECT_EQ(p.SlotOfCode(150), 10 + 50);
    EXPECT_EQ(p.Colour(60), 0xabcdefu);
    EXPECT_EQ(p.SetColour(1, -1, 0), 0);
}

TEST(AttributePalette, ResetKeepsOrEmptiesCells) {
    AttributePalette p;
    p.Init(nullptr);
    p.SetColour(1, 7, 0x111111);
    p.SetColour(1, 9, 0x222222);
    // Mode 0 gives the cells slot 0's colour but keeps their codes, so 9 still finds slot 11. Mode
    // 1 below frees the cells, and 9 falls back to slot 0.
    p.ResetCodes(0);
    EXPECT_EQ(p.SlotOfCode(9), 11);
    EXPECT_EQ(p.Colour(11), p.Colour(0));
    EXPECT_EQ(p.CodeTable()[1], 9);  // registered bit cleared, code kept
    p.ResetCodes(1);
    EXPECT_EQ(p.SlotOfCode(9), 0);
    EXPECT_EQ(p.SlotOfCode(8), 8);
    // Slot 2 resets the code slots to slot 0's colour.
    p.SetColour(1, 20, 0x333333);
    p.SetColour(0, 2, 0x444444);
    EXPECT_EQ(p.Colour(10), p.Colour(0));
}

TEST(AttributePalette, CodeTableTravelsWithItsTrailingZero) {
    AttributePalette a;
    a.Init(nullptr);
    a.SetColour(1, 33, 1);
    auto table = a.CodeTable();
    EXPECT_EQ(table[0], 33 | AttributePalette::kRegisteredBit);
    EXPECT_EQ(table[118], 0);
    table[118] = 0x7777;  // a stored trailing word is not kept
    AttributePalette b;
    b.SetCodeTable(table);
    EXPECT_EQ(b.SlotOfCode(33), 10);
    EXPECT_EQ(b.CodeTable()[118], 0);
}

TEST(AttributePalette, GreyShadesChooseBackgrounds) {
    AttributePalette p;
    p.Init(nullptr);
    EXPECT_EQ(p.Colour(129), 0x80ffffu);
    EXPECT_EQ(p.Colour(144), 0xc0c0c0u);
    p.SetGreyShades(0);
    p.Init(nullptr);
    EXPECT_EQ(p.Colour(129), 0xc0c0c0u);
    EXPECT_EQ(p.Colour(130), 0x808080u);
    EXPECT_EQ(p.Colour(144), 0x808080u);
}

TEST_F(DocumentTest, PaletteBeepsThroughItsDocumentOnANegativeCode) {
    Open(kDirectionEJ, 1);
    AttributePalette p;
    p.Init(&doc);
    EXPECT_EQ(p.SetColour(0, -1, 0), 0);
    EXPECT_EQ(p.SetColour(1, -5, 0), 0);
    EXPECT_EQ(editor.beeps, 2);
    EXPECT_EQ(p.owner(), &doc);
}

}  // namespace
}  // namespace tq
