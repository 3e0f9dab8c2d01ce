// The main toolbar's buttons as data: the 29 buttons with their commands, labels and
// bitmaps, the four styles, and the walk over a stored layout that gives the buttons
// the toolbar shows. The toolbar window builds itself from these records.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "tq/core/app_settings.h"

namespace tq {

struct ToolbarButton {
    int number;       // 1-29
    int command;
    const char* label;  // UTF-8
    int smallBitmap;
    int largeBitmap;
    bool offered;
};

// Button n is entry n - 1.
const std::array<ToolbarButton, kToolbarButtonCount>& ToolbarButtons();

struct ToolbarStyle {
    bool largeIcons;
    bool labels;
    int imageSize;  // square
    int buttonWidth;
    int buttonHeight;
};

// Style 0-3 (DISPLAY/BARDISP).
ToolbarStyle StyleOf(int style);
// The style value of a pair of flags: 3 large with labels, 2 small with labels, 1 large
// without labels, 0 otherwise.
int StyleValue(bool largeIcons, bool labels);

struct ToolbarRecord {
    bool separator = false;
    int button = 0;  // 1-29
    int command = 0;
    int imageIndex = 0;
    bool hasLabel = false;
};

// Walks the layout from entry 0 while the entry is not -1, for at most 60 entries; a 0
// is a separator, a button that is not offered is left out without a gap.
std::vector<ToolbarRecord> BuildToolbarRecords(
    int style, const std::array<int, kToolbarSequenceCount>& layout);

}  // namespace tq
