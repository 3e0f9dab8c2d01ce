#include "tq/workspace/settings/toolbar_button_list.h"

#include <string>

#include "tq/workspace/settings/toolbar_customize_dlg.h"

namespace tq {

const wxDataFormat& MenuItemFormat() {
    static const wxDataFormat kFormat("MenuItem");
    return kFormat;
}

CToolbarButtonList::CToolbarButtonList(wxWindow* parent, int id)
    : wxListCtrl(parent, id, wxDefaultPosition, wxDefaultSize,
                 wxLC_REPORT | wxLC_NO_HEADER | wxLC_SINGLE_SEL) {
    Bind(wxEVT_LIST_BEGIN_DRAG, &CToolbarButtonList::OnBeginDrag, this);
}

long CToolbarButtonList::SelectedRow() const {
    return GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
}

void CToolbarButtonList::SelectRow(long row) {
    if (row < 0 || row >= GetItemCount()) return;
    SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                 wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
}

void CToolbarButtonList::OnBeginDrag(wxListEvent& event) {
    SelectRow(event.GetIndex());
    const std::string index = std::to_string(event.GetIndex());
    wxCustomDataObject data(MenuItemFormat());
    data.SetData(index.size(), index.data());
    wxDropSource source(data, this);
    dragging_ = true;
    source.DoDragDrop(wxDrag_DefaultMove);
    dragging_ = false;
    if (owner_) owner_->HideDropMark();
    dropIndex = 0;
}

CGridDropTarget::CGridDropTarget(CToolbarButtonList& list, CToolbarButtonList& other)
    : wxDropTarget(new wxCustomDataObject(MenuItemFormat())), list_(list), other_(other) {}

wxDragResult CGridDropTarget::Answer(wxCoord x, wxCoord y, bool over) {
    if (list_.toolbarList() == 1 && list_.dragging()) {
        int flags = 0;
        list_.dropIndex = static_cast<int>(list_.HitTest(wxPoint(x, y), flags));
        if (list_.owner()) {
            if (!over) {
                list_.owner()->ShowDropMark();
            } else if (list_.dropIndex >= 0) {
                wxRect rect;
                list_.GetItemRect(list_.dropIndex, rect);
                list_.owner()->MoveDropMark(list_.ClientToScreen(rect.GetTopLeft()).y);
            }
        }
        return wxDragMove;
    }
    return other_.dragging() ? wxDragMove : wxDragNone;
}

wxDragResult CGridDropTarget::OnEnter(wxCoord x, wxCoord y, wxDragResult) { return Answer(x, y, false); }

wxDragResult CGridDropTarget::OnDragOver(wxCoord x, wxCoord y, wxDragResult) { return Answer(x, y, true); }

bool CGridDropTarget::OnDrop(wxCoord, wxCoord) { return list_.dragging() || other_.dragging(); }

wxDragResult CGridDropTarget::OnData(wxCoord, wxCoord, wxDragResult def) {
    // The index travels with the drag; the dialog acts on the lists' selections.
    if (!GetData()) return wxDragNone;
    CToolbarCustomizeDlg* owner = list_.owner();
    if (!owner) return wxDragNone;
    if (other_.dragging()) {
        if (list_.toolbarList() == 1) {
            owner->OnAdd();
        } else {
            owner->OnRemove();
        }
    } else if (list_.dragging() && list_.toolbarList() == 1 && list_.dropIndex != -1) {
        owner->MoveButton(list_.dropIndex);
    }
    return def;
}

}  // namespace tq
