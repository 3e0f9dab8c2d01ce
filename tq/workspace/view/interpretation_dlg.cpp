/*
 * Runs a modal list of readings and returns the zero-based row the user accepted, or -1 after a
 * cancel or for an empty vector. Rows keep the order of the texts, so the result indexes the
 * caller's vector directly. The handlers capture locals by reference, which holds because
 * ShowModal returns before those locals go away.
 */
#include "tq/workspace/view/interpretation_dlg.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include "platform/wx/help_book.h"
#include "platform/wx/wx_text.h"

namespace tq {

int RunAlternativeInterpretationDialog(wxWindow* parent, const std::vector<CString>& texts) {
    if (texts.empty()) return -1;
    wxDialog dialog(parent, 262, platform::Utf8ToWxText("別解釈"), wxDefaultPosition, wxDefaultSize,
                    wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    wxArrayString rows;
    for (const CString& text : texts) rows.Add(platform::ToWxText(text.str()));
    auto* list = new wxListBox(&dialog, 112, wxDefaultPosition, wxSize(420, 160), rows,
                               wxLB_SINGLE | wxLB_ALWAYS_SB);
    sizer->Add(list, 1, wxALL | wxEXPAND, 8);
    // wxST_NO_AUTORESIZE keeps the field at its full width when the label changes, so the text
    // stays centred in it.
    auto* position =
        new wxStaticText(&dialog, 1177, "", wxDefaultPosition, wxDefaultSize,
                         wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE | wxBORDER_SUNKEN);
    sizer->Add(position, 0, wxLEFT | wxRIGHT | wxEXPAND, 8);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(&dialog, wxID_OK, platform::Utf8ToWxText("採用")), 0, wxALL, 4);
    buttons->Add(new wxButton(&dialog, wxID_CANCEL, platform::Utf8ToWxText("ｷｬﾝｾﾙ")), 0, wxALL, 4);
    buttons->Add(new wxButton(&dialog, wxID_HELP, platform::Utf8ToWxText("ﾍﾙﾌﾟ(&H)")), 0, wxALL, 4);
    sizer->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 4);
    dialog.SetSizerAndFit(sizer);
    platform::BindHelpPage(dialog, "dlg_alternative.htm", wxID_HELP);
    const int count = static_cast<int>(texts.size());
    auto showPosition = [&] {
        // Rows count from 0 and the display from 1: the first of three shows "1 / 3". No selection
        // is -1 and shows "0 / 3".
        position->SetLabel(wxString::Format("%d / %d", list->GetSelection() + 1, count));
    };
    // SetSelection sends no list event, so the position has to be shown by hand.
    list->SetSelection(0);
    showPosition();
    list->Bind(wxEVT_LISTBOX, [&](wxCommandEvent&) { showPosition(); });
    list->Bind(wxEVT_LISTBOX_DCLICK, [&](wxCommandEvent&) { dialog.EndModal(wxID_OK); });
    dialog.Bind(
        wxEVT_BUTTON,
        [&](wxCommandEvent& event) {
            // OK without a selected row beeps and keeps the dialog open, because the unskipped
            // event never reaches wxDialog's own OK handling. With a row selected, Skip lets that
            // handling close it.
            if (list->GetSelection() == wxNOT_FOUND) {
                wxBell();
                list->SetFocus();
                return;
            }
            event.Skip();
        },
        wxID_OK);
    if (dialog.ShowModal() != wxID_OK) return -1;
    return list->GetSelection();
}

}  // namespace tq
