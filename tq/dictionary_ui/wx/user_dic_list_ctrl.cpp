/*
 * Fills and edits a report-style list whose texts come in as Shift-JIS and are converted for
 * display. Row changes go through InsertRow and DeleteItem, which keep colour and selection in
 * step, while two event handlers decide whether a name may be edited and turn the Delete key into
 * a command for the parent.
 */
#include "tq/dictionary_ui/wx/user_dic_list_ctrl.h"

#include "platform/codepage.h"
#include "platform/wx/wx_colour.h"
#include "platform/wx/wx_text.h"
#include "tq/core/sjis_text.h"

namespace tq {

CUserDicListCtrl::CUserDicListCtrl(wxWindow* parent, int id, long extraStyle)
    : wxListCtrl(parent, id, wxDefaultPosition, wxSize(460, 200),
                 wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_EDIT_LABELS | extraStyle) {
    Bind(wxEVT_LIST_BEGIN_LABEL_EDIT, &CUserDicListCtrl::OnBeginLabelEdit, this);
    Bind(wxEVT_KEY_UP, &CUserDicListCtrl::OnKeyUp, this);
}

// Looks for either bracketed label anywhere in the text, so a kind with further words around it
// still counts.
bool CUserDicListCtrl::MayEditName(const CString& kindLabel) {
    return kindLabel.Find(SjisText("【ユーザ】").GetString()) >= 0 ||
           kindLabel.Find(SjisText("【ユーザ(書込み)】").GetString()) >= 0;
}

long CUserDicListCtrl::InsertRow(long row, const std::vector<CString>& columns, COLORREF colour) {
    // A row outside the list means append: with 3 rows, both -1 and 7 become 3.
    if (row < 0 || row > GetItemCount()) row = GetItemCount();
    long index = InsertItem(row, columns.empty() ? wxString() : platform::ToWxText(columns[0].str()));
    if (index < 0) return -1;
    for (size_t c = 1; c < columns.size(); ++c)
        SetItem(index, static_cast<int>(c), platform::ToWxText(columns[c].str()));
    SetRowColour(index, colour);
    return index;
}

void CUserDicListCtrl::SetRowColour(long row, COLORREF colour) {
    SetItemTextColour(row, platform::ToWxColour(colour));
}

bool CUserDicListCtrl::DeleteItem(long row) {
    if (row < 0) return false;
    // Must be worked out before the deletion changes the count. Of 3 rows, deleting row 2 selects
    // row 1, while deleting row 1 selects the row that moved up into 1.
    const bool wasLast = row == GetItemCount() - 1;
    if (!wxListCtrl::DeleteItem(row)) return false;
    if (GetItemCount() > 0) SelectRow(wasLast ? GetItemCount() - 1 : row);
    return true;
}

long CUserDicListCtrl::SelectedRow() const {
    return GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
}

void CUserDicListCtrl::SelectRow(long row) {
    if (row < 0 || row >= GetItemCount()) return;
    SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                 wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    EnsureVisible(row);
}

void CUserDicListCtrl::OnBeginLabelEdit(wxListEvent& event) {
    const long row = event.GetIndex();
    // Column 1 holds the kind; it goes back to Shift-JIS because MayEditName compares in that
    // encoding.
    CString kind(platform::Utf8ToSjis(GetItemText(row, 1).utf8_string()));
    if (!MayEditName(kind)) event.Veto();
}

void CUserDicListCtrl::OnKeyUp(wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_DELETE && GetParent()) {
        wxCommandEvent remove(wxEVT_BUTTON, kCmdRemove);
        remove.SetEventObject(this);
        GetParent()->GetEventHandler()->ProcessEvent(remove);
    }
    // Lets the key travel on to other handlers.
    event.Skip();
}

}  // namespace tq
