/*
 * Checks that the worker pool runs its tasks in order on one background thread, can be cancelled,
 * and can be used again afterwards. GateTask makes the timing certain: a held task stops inside
 * Run until Release, so a test can queue or cancel others while it is known to be running. The
 * tasks write their ids into the fixture's shared log under its mutex, and the tests read that log
 * after WaitIdle. Tasks belong to the test; the pool gets pointers to them.
 */
#include "ieoltrex/worker_pool.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace ieoltrex {
namespace {

// A task that records its run and may be held inside it until released.
class GateTask : public CIEOTask {
  public:
    GateTask(std::vector<int>& log, std::mutex& logMutex, int id) : log_(log), logMutex_(logMutex), id_(id) {}
    void Run() override {
        // Checked once, before the log entry, so a task cancelled earlier leaves no trace, while
        // one cancelled during its wait still finishes.
        if (cancelled_) return;
        {
            std::lock_guard lock(logMutex_);
            log_.push_back(id_);
            thread = std::this_thread::get_id();
        }
        // A second mutex for the gate. The log's lock is already released, so a held task does not
        // block access to the log.
        std::unique_lock lock(mutex_);
        started_ = true;
        changed_.notify_all();
        // Tests the flag before waiting, so a task that was never held, or was released early,
        // passes straight through.
        changed_.wait(lock, [this] { return !hold_; });
        done = true;
    }
    // Takes no lock, so it has to be called before the task is submitted.
    void Hold() { hold_ = true; }
    void Release() {
        std::lock_guard lock(mutex_);
        hold_ = false;
        changed_.notify_all();
    }
    bool WaitStarted() {
        std::unique_lock lock(mutex_);
        // The limit turns a task that never starts into a failed assertion instead of a test that
        // hangs.
        return changed_.wait_for(lock, std::chrono::seconds(10), [this] { return started_; });
    }
    bool CancelSeen() const { return cancelled_; }
    std::thread::id thread;

  private:
    std::vector<int>& log_;
    std::mutex& logMutex_;
    int id_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool hold_ = false;
    bool started_ = false;
};

class WorkerPoolTest : public ::testing::Test {
  protected:
    std::vector<int> log_;
    std::mutex logMutex_;
};

TEST_F(WorkerPoolTest, TasksRunOneAfterAnotherOnOneThreadInSubmissionOrder) {
    GateTask a(log_, logMutex_, 1), b(log_, logMutex_, 2), c(log_, logMutex_, 3);
    // Declared after the tasks, so the pool is destroyed first, while the tasks it points to still
    // exist.
    CIEOWorkerPool pool;
    // Holding the first task makes sure that the other two really wait in the queue instead of
    // finding an idle pool.
    a.Hold();
    pool.Submit(&a);
    ASSERT_TRUE(a.WaitStarted());
    pool.Submit(&b);
    pool.Submit(&c);
    a.Release();
    pool.WaitIdle();
    EXPECT_EQ(log_, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(a.done && b.done && c.done);
    EXPECT_EQ(a.thread, b.thread);
    EXPECT_EQ(b.thread, c.thread);
    EXPECT_NE(a.thread, std::this_thread::get_id());
    EXPECT_TRUE(pool.IsIdleForTesting());
}

TEST_F(WorkerPoolTest, CancelAllDropsQueuedTasksAndWaitIdleWaitsForTheRunningOne) {
    GateTask running(log_, logMutex_, 1), queued(log_, logMutex_, 2);
    CIEOWorkerPool pool;
    running.Hold();
    pool.Submit(&running);
    ASSERT_TRUE(running.WaitStarted());
    pool.Submit(&queued);
    pool.CancelAll();
    // The running task is past its own check, so the cancel sets its flag but does not stop it.
    EXPECT_TRUE(running.CancelSeen());
    // WaitIdle blocks this thread until the held task ends, so the release must come from another
    // one.
    std::thread releaser([&] { running.Release(); });
    pool.WaitIdle();
    // The running task has ended before the wait returned: its owner may free it now.
    EXPECT_TRUE(running.done);
    EXPECT_TRUE(pool.IsIdleForTesting());
    releaser.join();
    // The queued task was dropped before it ran, so the log holds just the running one.
    EXPECT_EQ(log_, std::vector<int>{1});
    EXPECT_FALSE(queued.done);
}

TEST_F(WorkerPoolTest, PoolWorksAgainAfterCancelAndTheWorkerEndsWhenIdle) {
    GateTask first(log_, logMutex_, 1), second(log_, logMutex_, 2);
    CIEOWorkerPool pool;
    // Cancels with nothing queued, so the stop flag is the only thing left for WaitIdle to deal
    // with.
    pool.CancelAll();
    pool.WaitIdle();  // clears the stop flag
    pool.Submit(&first);
    pool.WaitIdle();
    EXPECT_TRUE(pool.IsIdleForTesting());
    // The pool went idle in between, so this submission has to get a worker going again.
    pool.Submit(&second);
    pool.WaitIdle();
    EXPECT_EQ(log_, (std::vector<int>{1, 2}));
}

TEST_F(WorkerPoolTest, SubmitResetsTheTask) {
    GateTask task(log_, logMutex_, 1);
    // Leaves the marks of an earlier, cancelled run. If Submit kept the cancel, Run would return
    // before logging; the log entry proves that the task ran, since done was already true.
    task.Cancel();
    task.done = true;
    CIEOWorkerPool pool;
    pool.Submit(&task);
    pool.WaitIdle();
    EXPECT_TRUE(task.done);
    EXPECT_EQ(log_, std::vector<int>{1});
}

}  // namespace
}  // namespace ieoltrex
