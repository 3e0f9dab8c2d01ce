/*
 * Builds the shared controls as children of the given dialog and returns pointers to them. The
 * word row and the buttons come in two sizers, while the result field is in neither, so the caller
 * must place all three in its own layout and bind the events.
 */
#include "tq/dictionary_ui/wx/word_result_controls.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "platform/wx/menu_edit.h"

namespace tq {

WordResultControls MakeWordResultControls(wxDialog& dialog, int wordId, unsigned long maxLength, int buttonWidth,
                                          std::initializer_list<std::pair<int, const char*>> buttons,
                                          int resultId) {
    WordResultControls c;
    // The width is 110 dialog units, scaled by the dialog's font; -1 leaves the height to the
    // control.
    c.word = new wxComboBox(&dialog, wordId, wxString(), wxDefaultPosition,
                            dialog.ConvertDialogToPixels(wxSize(110, -1)), 0, nullptr, wxCB_DROPDOWN);
    c.word->SetMaxLength(maxLength);
    c.row = new wxBoxSizer(wxHORIZONTAL);
    c.row->Add(new wxStaticText(&dialog, wxID_ANY, wxString::FromUTF8("見出し語(&J) :")), 0,
               wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    c.row->Add(c.word, 1, wxALIGN_CENTER_VERTICAL);
    const wxSize size = dialog.ConvertDialogToPixels(wxSize(buttonWidth, 14));
    c.buttons = new wxBoxSizer(wxHORIZONTAL);
    bool first = true;
    for (const auto& [id, text] : buttons) {
        auto* button = new wxButton(&dialog, id, wxString::FromUTF8(text), wxDefaultPosition, size);
        // The order of `buttons` matters: the first one answers Enter, and they are laid out from
        // left to right as listed.
        if (first) button->SetDefault();
        first = false;
        c.buttons->Add(button, 0, wxRIGHT, 3);
    }
    c.result = new platform::CMenuEdit(&dialog, resultId, wxTE_MULTILINE | wxTE_READONLY);
    c.result->SetMinSize(dialog.ConvertDialogToPixels(wxSize(206, 80)));
    return c;
}

}  // namespace tq
