/*
 * Runs a dialog as a pool task whose thread and the owner's meet through flags under one mutex and
 * one condition variable. Reset marks the run as pending, WindowCreated announces the window, and
 * RequestClose or CancelPressed sets the flag that ends it. Reset must come before RequestClose,
 * which returns at once when nothing is pending.
 */
#include "ieoltrex/progress_dialogs.h"

#include <atomic>

namespace ieoltrex {
namespace {

std::atomic<ProgressView*> g_view{nullptr};

}  // namespace

ProgressView* GetProgressView() { return g_view; }
void SetProgressView(ProgressView* view) { g_view = view; }

// cancelled_ is left alone, so the owner can still read the last run's answer; WindowCreated and
// ClearCancelled clear it.
bool CIEODialogTask::Reset() {
    CIEOTask::Reset();
    std::lock_guard lock(mutex_);
    pending_ = true;
    window_ = false;
    close_ = false;
    return false;
}

void CIEODialogTask::Run() {
    if (ProgressView* view = GetProgressView()) {
        view->RunModal(*this);
    } else {
        WindowCreated();
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return close_; });
    }
    std::lock_guard lock(mutex_);
    pending_ = false;
    window_ = false;
    // The pool is forgotten after each run, so the owner has to set it again before the next.
    workPool_ = nullptr;
    changed_.notify_all();
}

void CIEODialogTask::SetWorkPool(CIEOWorkerPool* pool) {
    std::lock_guard lock(mutex_);
    workPool_ = pool;
}

void CIEODialogTask::ClearCancelled() {
    std::lock_guard lock(mutex_);
    cancelled_ = false;
}

bool CIEODialogTask::Cancelled() const {
    std::lock_guard lock(mutex_);
    return cancelled_;
}

void CIEODialogTask::RequestClose() {
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return !pending_ || window_; });
        if (!pending_) return;
        close_ = true;
        changed_.notify_all();
    }
    // Called with the mutex released, because a view that asks CloseRequested from here would lock
    // it a second time.
    if (ProgressView* view = GetProgressView()) view->WakeUp(*this);
}

void CIEODialogTask::WindowCreated() {
    std::lock_guard lock(mutex_);
    window_ = true;
    cancelled_ = false;
    changed_.notify_all();
}

void CIEODialogTask::CancelPressed() {
    CIEOWorkerPool* pool = nullptr;
    {
        std::lock_guard lock(mutex_);
        cancelled_ = true;
        close_ = true;
        pool = workPool_;
        changed_.notify_all();
    }
    // The pointer was copied under the lock; cancelling outside it keeps this mutex free while the
    // pool works.
    if (pool) pool->CancelAll();
}

bool CIEODialogTask::CloseRequested() const {
    std::lock_guard lock(mutex_);
    return close_;
}

bool CIEODialogTask::IsShowingForTesting() const {
    std::lock_guard lock(mutex_);
    return window_;
}

bool CIEODialogTask::WaitShowingForTesting(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [this] { return window_; });
}

}  // namespace ieoltrex
