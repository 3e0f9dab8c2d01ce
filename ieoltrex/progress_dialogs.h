// The two progress dialogs of long work (page translation, engine-list fetch). Each is a
// task on a pool of its own, so it has its own thread while the owner waits; Cancel
// cancels the work's pool, and the owner ends the dialog with a close request. Showing
// is the view's business (the wx windows); without a view the dialog is a bare model
// that ends on the close request or on Cancel.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "ieoltrex/worker_pool.h"

namespace ieoltrex {

class CIEODialogTask;

class ProgressView {
  public:
    virtual ~ProgressView() = default;
    // Shows the dialog modally and returns when it has ended: calls dialog.WindowCreated()
    // once it shows, dialog.CancelPressed() for its Cancel button, and ends when
    // dialog.CloseRequested() turns true (checked after WakeUp).
    virtual void RunModal(CIEODialogTask& dialog) = 0;
    // Called from the owner's thread after a close request: the view wakes its loop.
    virtual void WakeUp(CIEODialogTask& dialog) = 0;
};

// The process's view; none by default.
ProgressView* GetProgressView();
void SetProgressView(ProgressView* view);

class CIEODialogTask : public CIEOTask {
  public:
    enum Kind { kTranslation, kEngineList };
    explicit CIEODialogTask(Kind kind) : kind_(kind) {}

    bool Reset() override;
    void Run() override;
    // Nothing cancels a dialog's pool; a cancel reads as Cancel pressed.
    void Cancel() override { CancelPressed(); }

    // Owner side.
    void SetWorkPool(CIEOWorkerPool* pool);
    void ClearCancelled();
    bool Cancelled() const;
    // Waits until the dialog's window exists (or its run ended), then ends it.
    void RequestClose();

    // Dialog side.
    void WindowCreated();
    void CancelPressed();
    bool CloseRequested() const;
    Kind kind() const { return kind_; }
    bool IsShowingForTesting() const;
    // Waits until the window exists, as a user's Cancel needs it to; false on time-out.
    bool WaitShowingForTesting(std::chrono::milliseconds timeout);

  private:
    const Kind kind_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool pending_ = false;
    bool window_ = false;
    bool cancelled_ = false;
    bool close_ = false;
    CIEOWorkerPool* workPool_ = nullptr;
};

class CIEOProgressDlg : public CIEODialogTask {
  public:
    CIEOProgressDlg() : CIEODialogTask(kTranslation) {}
};

class CIEOEngineListDlg : public CIEODialogTask {
  public:
    CIEOEngineListDlg() : CIEODialogTask(kEngineList) {}
};

}  // namespace ieoltrex
