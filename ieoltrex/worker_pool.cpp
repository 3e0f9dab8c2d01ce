#include "ieoltrex/worker_pool.h"

#include <chrono>

#include "ieoltrex/ieo_exception.h"

namespace ieoltrex {
namespace {

constexpr auto kIdleWait = std::chrono::milliseconds(500);

}  // namespace

bool CIEOTask::Reset() {
    cancelled_ = false;
    done = false;
    return false;
}

void CIEOTask::Cancel() { cancelled_ = true; }

void CIEOTask::RunKeepingCode(const std::function<void()>& work, uint32_t otherFailure) {
    try {
        work();
        errorCode = 0;
        done = true;
    } catch (const CIEOException& e) {
        errorCode = e.GetCode();
    } catch (...) {
        errorCode = otherFailure;
    }
}

void CIEOTask::ClearRun() {
    cancelled_ = false;
    messageId = errorCode = 0;
    done = false;
}

CIEOWorkerPool::~CIEOWorkerPool() {
    WaitIdle();
    if (thread_.joinable()) thread_.join();
}

void CIEOWorkerPool::Submit(CIEOTask* task) {
    std::unique_lock lock(mutex_);
    task->Reset();
    pending_.push_back(task);
    if (threads_ < static_cast<int>(pending_.size()) && threads_ < maxThreads_) {
        // A worker that counted itself out has nothing left to do but end.
        if (thread_.joinable()) thread_.join();
        ++threads_;
        thread_ = std::thread([this] { Worker(); });
    }
    workSignalled_ = true;
    workEvent_.notify_all();
}

// Waits for the worker whatever the stop flag says: after CancelAll the cancelled task
// may still be running, and its owner must not free it under the worker.
void CIEOWorkerPool::WaitIdle() {
    std::unique_lock lock(mutex_);
    ++idleWaiters_;
    while (threads_ > 0) {
        workSignalled_ = true;
        workEvent_.notify_all();
        threadEnded_.wait_for(lock, kIdleWait);
    }
    --idleWaiters_;
    stop_ = false;
}

void CIEOWorkerPool::CancelAll() {
    std::unique_lock lock(mutex_);
    pending_.clear();
    for (CIEOTask* task : running_) task->Cancel();
    running_.clear();
    stop_ = true;
}

bool CIEOWorkerPool::IsIdleForTesting() {
    std::unique_lock lock(mutex_);
    return threads_ == 0;
}

void CIEOWorkerPool::Worker() {
    std::unique_lock lock(mutex_);
    for (;;) {
        CIEOTask* task = nullptr;
        if (!pending_.empty() && !stop_) {
            task = pending_.front();
            pending_.pop_front();
            running_.push_back(task);
        }
        if (!task) break;
        lock.unlock();
        task->Run();
        lock.lock();
        running_.remove(task);
        // Someone waiting for the pool to be idle need not wait out the linger.
        workEvent_.wait_for(lock, kIdleWait, [this] { return workSignalled_ || idleWaiters_ > 0; });
        workSignalled_ = false;
    }
    --threads_;
    threadEnded_.notify_all();
}

}  // namespace ieoltrex
