/*
 * Builds a wx control for each visible kind of control in a page model and keeps the two in step
 * both ways. The constructor creates the controls, then a child panel for each smaller page, fits
 * its own size and ends with a Sync. A user event writes its value into the PageControl first,
 * then Changed passes the notifications to the model and runs the callback; Changed itself does
 * not call Sync. Sync copies model to screen with syncing_ set, so events raised meanwhile are not
 * taken for input. Panels and handlers keep references into the model, so it must outlive them and
 * its controls must stay at their addresses.
 */
#include "tq/dictionary_ui/wx/reg_panel_window.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "platform/codepage.h"
#include "platform/wx/wx_text.h"
#include "tq/dictionary_ui/wx/detail/wx_sjis.h"

namespace tq {

namespace {

using detail::ToSjis;

// Position counts as well as text: the same strings in another order are a difference. Comparing
// the counts first also keeps the index below in range for the box.
bool SameItems(const wxItemContainerImmutable& box, const std::vector<std::string>& items) {
    if (box.GetCount() != items.size()) return false;
    for (size_t i = 0; i < items.size(); ++i)
        if (box.GetString(static_cast<unsigned>(i)) != platform::ToWxText(items[i])) return false;
    return true;
}

// Refills the box only when its strings differ, because Set drops the selection and redraws the
// list. The selection is compared after that, so it is put back following a refill; -1 on both
// sides means nothing is selected.
template <class Box>
void SyncItems(Box* box, const PageControl& c) {
    if (!SameItems(*box, c.items)) {
        wxArrayString strings;
        for (const std::string& item : c.items) strings.Add(platform::ToWxText(item));
        box->Set(strings);
    }
    if (box->GetSelection() != c.selection) box->SetSelection(c.selection);
}

}  // namespace

// The order matters: the size must be in pixels before the bounds are taken, and items_ must be
// filled before the fitting loop and Sync run over it. Child panels are created with this panel as
// parent, so wx destroys them with it and children_ holds plain pointers.
RegPanelWindow::RegPanelWindow(wxWindow* parent, RegPanelModel& model, std::function<void()> changed)
    : wxPanel(parent, wxID_ANY), model_(model), changed_(std::move(changed)) {
    SetSize(ConvertDialogToPixels(wxSize(model.Width(), model.Height())));
    // Taken by reference because Create keeps the address of each control in its handlers and in
    // items_; a copy would leave them pointing at a dead loop variable.
    for (PageControl& control : model.Controls()) Create(control);
    // Each child gets the same callback, so a change on a smaller page at any depth reports to the
    // owner of the outermost page.
    for (RegPanelModel* child : model.Children())
        children_.push_back(new RegPanelWindow(this, *child, changed_));
    // Controls of the desktop's theme can be taller than their dialog units: the page
    // grows to hold them.
    wxRect bounds(GetSize());
    // Union can only enlarge the page. For a page 200 pixels high, a visible control at y 180 that
    // is 34 high ends at 214, so the page becomes 214 high. Hidden controls add nothing.
    for (const Item& item : items_)
        if (item.control->visible) bounds.Union(item.window->GetRect());
    SetSize(bounds.GetSize());
    SetMinSize(bounds.GetSize());
    Sync();
}

// The handlers capture c by reference and the control by pointer, and both are used long after
// this call returns. Each handler stores the new value in c before calling Changed, so the model's
// rules see the new state.
void RegPanelWindow::Create(PageControl& c) {
    const wxPoint at = ConvertDialogToPixels(wxPoint(c.x, c.y));
    const wxSize size = ConvertDialogToPixels(wxSize(c.w, c.h));
    const wxString text = platform::ToWxText(c.text);
    // Label ids above the window ids wx allows are only names.
    const int id = c.id > 0 && c.id < 32767 ? c.id : wxID_ANY;
    wxWindow* window = nullptr;
    switch (c.kind) {
        case PageControlKind::Label:
            // Without wxST_NO_AUTORESIZE a label shrinks to its text when SetLabel is called, and
            // a right-aligned one would lose its right edge.
            window = new wxStaticText(this, id, text, at, size, c.rightAligned ? wxALIGN_RIGHT | wxST_NO_AUTORESIZE : 0);
            break;
        case PageControlKind::Group:
            window = new wxStaticBox(this, id, text, at, size);
            break;
        case PageControlKind::Edit: {
            auto* edit = new wxTextCtrl(this, id, text, at, size);
            // Bound after construction, so the initial text raises no call here. The syncing_
            // check comes before the store, so text being shown by Sync is not converted back into
            // the model.
            edit->Bind(wxEVT_TEXT, [this, &c, edit](wxCommandEvent&) {
                if (syncing_) return;
                c.text = ToSjis(edit->GetValue());
                Changed(c.id, {PageNotify::TextChange});
            });
            window = edit;
            break;
        }
        case PageControlKind::DropDown: {
            // Only the width comes from the model; -1 lets the control take its natural height,
            // and c.h is not used.
            auto* choice = new wxChoice(this, id, at, wxSize(size.x, -1));
            choice->Bind(wxEVT_CHOICE, [this, &c, choice](wxCommandEvent&) {
                c.selection = choice->GetSelection();
                // wx reports a choice with a single event, while the model is given the whole
                // sequence from opening the list to closing it, in this order.
                Changed(c.id, {PageNotify::DropDown, PageNotify::SelEndOk, PageNotify::SelChange, PageNotify::CloseUp});
            });
            window = choice;
            break;
        }
        case PageControlKind::List: {
            auto* list = new wxListBox(this, id, at, size);
            list->Bind(wxEVT_LISTBOX, [this, &c, list](wxCommandEvent&) {
                c.selection = list->GetSelection();
                Changed(c.id, {PageNotify::SelChange});
            });
            window = list;
            break;
        }
        case PageControlKind::Check: {
            auto* check = new wxCheckBox(this, id, text, at, size);
            check->Bind(wxEVT_CHECKBOX, [this, &c, check](wxCommandEvent&) {
                c.checked = check->GetValue();
                Changed(c.id, {PageNotify::Clicked});
            });
            window = check;
            break;
        }
        case PageControlKind::Radio: {
            // The radio buttons of a page form one group.
            bool first = true;
            // The control being created is not in items_ yet, so the search finds only earlier
            // radios. Giving wxRB_GROUP to each button would make groups of one, and they would no
            // longer switch each other off.
            for (const Item& item : items_)
                if (item.control->kind == PageControlKind::Radio) first = false;
            auto* radio = new wxRadioButton(this, id, text, at, size, first ? wxRB_GROUP : 0);
            radio->Bind(wxEVT_RADIOBUTTON, [this, &c](wxCommandEvent&) {
                // The event comes only for the button turned on, so the model's other radios are
                // cleared here by hand; otherwise two of them would stay checked.
                for (PageControl& other : model_.Controls())
                    if (other.kind == PageControlKind::Radio) other.checked = &other == &c;
                Changed(c.id, {PageNotify::Clicked});
            });
            window = radio;
            break;
        }
        case PageControlKind::Button: {
            auto* button = new wxButton(this, id, text, at, size);
            button->Bind(wxEVT_BUTTON, [this, &c](wxCommandEvent&) { Changed(c.id, {PageNotify::Clicked}); });
            window = button;
            break;
        }
        case PageControlKind::Place:
            // Returning before the push_back keeps items_ free of entries without a window, which
            // Sync and the size loop would dereference.
            return;  // only a place for the smaller pages
    }
    items_.push_back({&c, window});
}

// The model gets all notifications before the callback runs, so the callback sees the page with
// its rules already applied.
void RegPanelWindow::Changed(int id, std::initializer_list<PageNotify> notifies) {
    if (syncing_) return;
    for (PageNotify notify : notifies) model_.OnNotify(id, notify);
    if (changed_) changed_();
}

// Each value is compared with the control before it is set, which avoids flicker and keeps the
// caret and selection where nothing changed. The flag belongs to this panel alone; children set
// their own in their Sync.
void RegPanelWindow::Sync() {
    syncing_ = true;
    for (const Item& item : items_) {
        const PageControl& c = *item.control;
        wxWindow* w = item.window;
        switch (c.kind) {
            case PageControlKind::Label:
            case PageControlKind::Group:
            case PageControlKind::Button:
            case PageControlKind::Check:
            case PageControlKind::Radio:
                // An edit's text is not a label, so edits are left to the branch with ChangeValue
                // below.
                if (w->GetLabel() != platform::ToWxText(c.text)) w->SetLabel(platform::ToWxText(c.text));
                break;
            default:
                break;
        }
        if (auto* edit = dynamic_cast<wxTextCtrl*>(w)) {
            const wxString text = platform::ToWxText(c.text);
            // ChangeValue raises no text event, unlike SetValue. Skipping equal text matters while
            // the user types, as replacing it would move the caret.
            if (edit->GetValue() != text) edit->ChangeValue(text);
        } else if (auto* choice = dynamic_cast<wxChoice*>(w)) {
            SyncItems(choice, c);
        } else if (auto* list = dynamic_cast<wxListBox*>(w)) {
            SyncItems(list, c);
        } else if (auto* check = dynamic_cast<wxCheckBox*>(w)) {
            if (check->GetValue() != c.checked) check->SetValue(c.checked);
        } else if (auto* radio = dynamic_cast<wxRadioButton*>(w)) {
            // A group keeps one button on; the model's checked one is turned on.
            if (c.checked && !radio->GetValue()) radio->SetValue(true);
        }
        w->Show(c.visible);
        w->Enable(c.enabled);
    }
    for (RegPanelWindow* child : children_) {
        RegPanelModel& m = child->model();
        // The position is in dialog units of this panel, and the model may change it, so the child
        // is moved at each Sync and not just once at creation.
        child->Move(ConvertDialogToPixels(wxPoint(m.x, m.y)));
        child->Sync();
        child->Show(m.visible);
        child->Enable(m.enabled);
    }
    syncing_ = false;
}

}  // namespace tq
