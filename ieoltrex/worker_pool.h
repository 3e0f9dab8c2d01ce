// The add-in never works on the browser's thread: page translation and the engine-list
// fetch are tasks on a pool whose single worker runs them one at a time in submission
// order and ends by itself about 500 ms after the queue empties.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <list>
#include <mutex>
#include <thread>

namespace ieoltrex {

class CIEOTask {
  public:
    virtual ~CIEOTask() = default;
    // Prepares a run: clears the cancel and done flags. Answers false.
    virtual bool Reset();
    // The work, on the worker thread; never throws: failures become the error code.
    virtual void Run() = 0;
    // Sets the cancel flag, which Run looks at when it starts.
    virtual void Cancel();

    uint32_t messageId = 0;
    uint32_t errorCode = 0;
    std::atomic<bool> done{false};

  protected:
    // Runs the work and keeps its outcome: done with code 0, the code of an add-in
    // exception, or otherFailure for anything else. Nothing escapes.
    void RunKeepingCode(const std::function<void()>& work, uint32_t otherFailure);
    // Back to a task that has not run: cancel flag, message id, code and done cleared.
    void ClearRun();

    std::atomic<bool> cancelled_{false};
};

class CIEOWorkerPool {
  public:
    CIEOWorkerPool() = default;
    ~CIEOWorkerPool();
    CIEOWorkerPool(const CIEOWorkerPool&) = delete;
    CIEOWorkerPool& operator=(const CIEOWorkerPool&) = delete;

    // Resets the task and queues it; starts the worker when none runs.
    void Submit(CIEOTask* task);
    // Returns when no worker runs: the queue drained, or after CancelAll the running task
    // ended. Then clears the stop flag.
    void WaitIdle();
    // Drops the queued tasks, cancels the running one and stops the worker after it.
    void CancelAll();

    bool IsIdleForTesting();

  private:
    void Worker();

    std::recursive_mutex mutex_;
    std::condition_variable_any workEvent_;
    std::condition_variable_any threadEnded_;
    bool workSignalled_ = false;
    int idleWaiters_ = 0;
    std::deque<CIEOTask*> pending_;
    std::list<CIEOTask*> running_;
    const int maxThreads_ = 1;
    int threads_ = 0;
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace ieoltrex
