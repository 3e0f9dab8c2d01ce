// The word row (label and word box), the row of buttons and the read-only result field
// that the look-up window and the reference-dictionary window share, in dialog units.
#pragma once

#include <initializer_list>
#include <utility>

class wxBoxSizer;
class wxComboBox;
class wxDialog;

namespace platform {
class CMenuEdit;
}

namespace tq {

struct WordResultControls {
    wxComboBox* word = nullptr;
    wxBoxSizer* row = nullptr;      // "見出し語(&J) :" and the word box
    wxBoxSizer* buttons = nullptr;  // the first button is the default one
    platform::CMenuEdit* result = nullptr;
};

// `buttonWidth` in dialog units; the result field's menu is the caller's.
WordResultControls MakeWordResultControls(wxDialog& dialog, int wordId, unsigned long maxLength, int buttonWidth,
                                          std::initializer_list<std::pair<int, const char*>> buttons,
                                          int resultId);

}  // namespace tq
