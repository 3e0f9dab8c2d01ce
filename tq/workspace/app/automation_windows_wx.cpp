/*
 * Adapts the main frame to the AutomationWindows interface. Showing, hiding and raising go
 * straight to the frame, while the return item, the cancelling of dialogs and the single-event
 * pump are worked out here with wx. The adapter holds the frame by reference, so the frame must
 * outlive it. AddReturnItem and RemoveReturnItem share returnMenu_, which is null whenever no
 * return item is up.
 */
#include "tq/workspace/app/automation_windows_wx.h"

#include <wx/app.h>

#include <algorithm>

#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/menu.h>

#include "platform/codepage.h"
#include "tq/workspace/app/main_frame.h"
#include "tq/workspace/base/modal_dialogs.h"
#include "tq/workspace/base/workspace_ids.h"
#include "tq/workspace/base/wx_menu_ids.h"

namespace tq {

namespace {

// The menu bar's place of the caller's item.
constexpr size_t kReturnItemPosition = 4;

class FrameAutomationWindows : public AutomationWindows {
  public:
    explicit FrameAutomationWindows(CMainFrame& frame) : frame_(frame) {}

    bool IsMainWindowVisible() override { return frame_.IsShown(); }
    void ShowMainWindow(bool show) override {
        if (show) {
            frame_.ShowWithoutActivating();
        } else {
            frame_.Hide();
        }
    }
    // GTK menu bars hold menus only: the caller's item is a menu of its own, headed by
    // the caller's title, whose one item returns.
    void AddReturnItem(const CString& title) override {
        wxMenuBar* bar = frame_.GetMenuBar();
        // A second call while the item is up changes nothing, so the first title stays until
        // RemoveReturnItem.
        if (!bar || returnMenu_) return;
        const wxString text = wxString::FromUTF8(platform::SjisToUtf8Lossy(title.str()));
        returnMenu_ = new wxMenu;
        returnMenu_->Append(MenuItemId(kCmdReturnToCaller), text);
        // Insert takes no position beyond the menu count: with three menus the item goes to 3, the
        // end, and with six it goes to 4.
        const size_t position = std::min(kReturnItemPosition, bar->GetMenuCount());
        bar->Insert(position, returnMenu_, text);
        bar->Refresh();
    }
    void RemoveReturnItem() override {
        wxMenuBar* bar = frame_.GetMenuBar();
        if (!bar || !returnMenu_) return;
        for (size_t i = 0; i < bar->GetMenuCount(); ++i) {
            if (bar->GetMenu(i) == returnMenu_) {
                // Remove only detaches the menu and hands it back, so it is deleted here; the
                // positions have shifted by then, hence the break.
                delete bar->Remove(i);
                break;
            }
        }
        returnMenu_ = nullptr;
        bar->Refresh();
    }
    void PostFrameCommand(int command) override { frame_.PostFrameCommand(command); }
    void BringToFront() override { frame_.BringToFront(); }
    void Minimize() override { frame_.Iconize(true); }
    void CancelDialogs() override {
        for (wxWindow* window : wxTopLevelWindows) {
            auto* dialog = dynamic_cast<wxDialog*>(window);
            if (!dialog || !dialog->IsShown()) continue;
            // Queued rather than handled at once, so no dialog closes while the list of top-level
            // windows is being walked.
            wxQueueEvent(dialog, new wxCommandEvent(wxEVT_BUTTON, wxID_CANCEL));
        }
    }
    bool DispatchOneWaitingEvent() override {
        wxEventLoopBase* loop = wxEventLoopBase::GetActive();
        if (!loop) return false;
        ScopedNestedDispatch nested;
        // Queued events, such as the cancels above, run even when the loop itself has nothing
        // waiting and the result is false.
        if (wxTheApp) wxTheApp->ProcessPendingEvents();
        if (!loop->Pending()) return false;
        return loop->Dispatch();
    }

  private:
    CMainFrame& frame_;
    wxMenu* returnMenu_ = nullptr;
};

}  // namespace

std::unique_ptr<AutomationWindows> MakeFrameAutomationWindows(CMainFrame& frame) {
    return std::make_unique<FrameAutomationWindows>(frame);
}

}  // namespace tq
