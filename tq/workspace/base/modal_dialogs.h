// Where the GUI thread waits inside an event handler: modal dialogs, and the message
// pumps of long work (a script, an engine call, a program tq waits for). Windows may
// be destroyed only when nothing of that kind is on the stack, so the end of a session
// closes tq once they have returned. While a job answers, no modal dialog is shown.
#pragma once

#include <wx/modalhook.h>

#include <vector>

class wxDialog;

namespace tq {

// Counts a message pump of long work for its scope.
class ScopedNestedDispatch {
  public:
    ScopedNestedDispatch();
    ~ScopedNestedDispatch();
    ScopedNestedDispatch(const ScopedNestedDispatch&) = delete;
    ScopedNestedDispatch& operator=(const ScopedNestedDispatch&) = delete;
};

class ModalDialogWatch : public wxModalDialogHook {
  public:
    // Registers itself; the one watch of the program.
    ModalDialogWatch();
    ~ModalDialogWatch() override;

    size_t openCount() const { return open_.size(); }
    // From now on every modal dialog is cancelled before it shows; those open are
    // closed as their close box closes them.
    void CancelAll();

  protected:
    int Enter(wxDialog* dialog) override;
    void Exit(wxDialog* dialog) override;

  private:
    std::vector<wxDialog*> open_;
    bool cancelAll_ = false;
};

// True when windows may be destroyed: no modal dialog is open and no pump of long work
// runs (nothing up the stack holds a window). False without a watch only for pumps.
bool NothingWaitsOnTheStack();

}  // namespace tq
