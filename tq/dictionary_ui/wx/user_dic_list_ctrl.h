// CUserDicListCtrl: the dictionary list of the dictionary page and of the selection
// dialog: one text colour per row, names edited in place only for user dictionaries,
// and the Delete key as the owner's remove command (1000).
#pragma once

#include <wx/listctrl.h>

#include <vector>

#include "platform/cstring.h"
#include "tq/core/display_types.h"

namespace tq {

class CUserDicListCtrl : public wxListCtrl {
  public:
    static constexpr int kCmdRemove = 1000;

    CUserDicListCtrl(wxWindow* parent, int id, long extraStyle = 0);

    // Only rows whose kind column names a user dictionary may have their name edited.
    static bool MayEditName(const CString& kindLabel);

    // Appends or inserts a row of Shift-JIS texts; the row index.
    long InsertRow(long row, const std::vector<CString>& columns, COLORREF colour);
    void SetRowColour(long row, COLORREF colour);
    // Deletes the row and selects the one that takes its place, or the new last row.
    bool DeleteItem(long row);
    long SelectedRow() const;
    void SelectRow(long row);

  private:
    void OnBeginLabelEdit(wxListEvent& event);
    void OnKeyUp(wxKeyEvent& event);
};

}  // namespace tq
