// CToolbarButtonList: the two lists of the toolbar customisation dialog, whose buttons
// move by drag and drop in the private "MenuItem" format (the dragged item's index as
// decimal text). CGridDropTarget is the drop target of one list.
#pragma once

#include <wx/dnd.h>
#include <wx/listctrl.h>

namespace tq {

class CToolbarCustomizeDlg;

// The private drag format.
const wxDataFormat& MenuItemFormat();

class CToolbarButtonList : public wxListCtrl {
  public:
    CToolbarButtonList(wxWindow* parent, int id);

    void SetToolbarList(int toolbarList) { toolbarList_ = toolbarList; }
    void SetOwnerDialog(CToolbarCustomizeDlg* dialog) { owner_ = dialog; }
    int toolbarList() const { return toolbarList_; }
    CToolbarCustomizeDlg* owner() const { return owner_; }
    bool dragging() const { return dragging_; }
    void SetDragging(bool dragging) { dragging_ = dragging; }
    int dropIndex = 0;

    long SelectedRow() const;
    void SelectRow(long row);

  private:
    void OnBeginDrag(wxListEvent& event);

    int toolbarList_ = 0;  // 1: the toolbar's buttons, in order
    bool dragging_ = false;
    CToolbarCustomizeDlg* owner_ = nullptr;
};

class CGridDropTarget : public wxDropTarget {
  public:
    // `other` is the dialog's other list: drags from it add or remove.
    CGridDropTarget(CToolbarButtonList& list, CToolbarButtonList& other);

    wxDragResult OnEnter(wxCoord x, wxCoord y, wxDragResult def) override;
    wxDragResult OnDragOver(wxCoord x, wxCoord y, wxDragResult def) override;
    bool OnDrop(wxCoord x, wxCoord y) override;
    wxDragResult OnData(wxCoord x, wxCoord y, wxDragResult def) override;
    void OnLeave() override {}

  private:
    wxDragResult Answer(wxCoord x, wxCoord y, bool over);

    CToolbarButtonList& list_;
    CToolbarButtonList& other_;
};

}  // namespace tq
