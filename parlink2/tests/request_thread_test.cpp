#include "parlink2/request_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/com/module.h"

namespace parlink2 {
namespace {

using namespace std::chrono_literals;

// A clock that records the limit of every bounded wait; when instant, each runs out at
// once, else it waits as the real one does.
class InstantClock final : public WaitClock {
  public:
    explicit InstantClock(bool instant = true) : instant_(instant) {}
    bool WaitFor(std::condition_variable& changed, std::unique_lock<std::mutex>& lock, std::chrono::milliseconds limit,
                 const std::function<bool()>& ready) override {
        if (limit.count() >= 0) {
            std::lock_guard guard(mutex_);
            limits_.push_back(limit.count());
        }
        if (limit.count() < 0 || !instant_) return WaitClock::WaitFor(changed, lock, limit, ready);
        return ready();
    }
    std::vector<int64_t> Limits() {
        std::lock_guard guard(mutex_);
        return limits_;
    }

  private:
    bool instant_;
    std::mutex mutex_;
    std::vector<int64_t> limits_;
};

// A request that runs until the test opens its gate.
class GatedJob final : public IRequestJob {
  public:
    explicit GatedJob(HRESULT result) : result_(result) {}
    uint32_t AddRef() override { return ++refs_; }
    uint32_t Release() override {
        std::lock_guard lock(mutex_);
        --refs_;
        changed_.notify_all();
        return refs_;
    }
    HRESULT Run(CRequestThread*) override {
        std::unique_lock lock(mutex_);
        running_ = true;
        changed_.notify_all();
        changed_.wait(lock, [this] { return open_; });
        return result_;
    }
    void Open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    bool WaitRunning() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 20s, [this] { return running_; });
    }
    bool WaitReleased() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 20s, [this] { return refs_ == 0; });
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::atomic<int> refs_{0};
    bool running_ = false;
    bool open_ = false;
    HRESULT result_;
};

// The module lock of a worker goes when the worker is destroyed, on whichever thread.
bool WaitForModuleLocks(int32_t count) {
    auto until = std::chrono::steady_clock::now() + 20s;
    while (platform::com::ModuleLockCount() != count) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::yield();
    }
    return true;
}

TEST(RequestThreadTest, WaitReportsPendingThenTheResult) {
    GatedJob job(E_ABORT);
    CRequestThread* worker = CRequestThread::Create();
    ASSERT_TRUE(worker->Start());
    ASSERT_TRUE(worker->Post(&job));
    ASSERT_TRUE(job.WaitRunning());
    EXPECT_TRUE(worker->IsBusy());
    EXPECT_EQ(worker->Wait(0), E_PENDING);
    GatedJob second(S_OK);
    EXPECT_FALSE(worker->Post(&second));
    job.Open();
    EXPECT_EQ(worker->Wait(-5), E_ABORT);
    EXPECT_FALSE(worker->IsBusy());
    EXPECT_TRUE(job.WaitReleased());
    ASSERT_TRUE(worker->Post(&second));
    second.Open();
    EXPECT_EQ(worker->Wait(-1), S_OK);
    worker->Release();
}

TEST(RequestThreadTest, StopGivesUpAfterAMinuteAndTheWorkerEndsAfterItsRequest) {
    const int32_t locks = platform::com::ModuleLockCount();
    InstantClock clock;
    GatedJob job(S_OK);
    CRequestThread* worker = CRequestThread::Create(clock);
    ASSERT_TRUE(worker->Start());
    ASSERT_TRUE(worker->Post(&job));
    ASSERT_TRUE(job.WaitRunning());
    // The request does not end: the minute runs out and the owner lets go.
    worker->Stop();
    EXPECT_EQ(clock.Limits(), (std::vector<int64_t>{60000}));
    worker->Release();
    EXPECT_GT(platform::com::ModuleLockCount(), locks);
    // The thread finishes its request, sees the stop and destroys the worker itself.
    job.Open();
    EXPECT_TRUE(job.WaitReleased());
    EXPECT_TRUE(WaitForModuleLocks(locks));
    EXPECT_EQ(clock.Limits(), (std::vector<int64_t>{60000}));
}

TEST(RequestThreadTest, DestructionWaitsTwoSecondsForARequestThatDoesNotEnd) {
    // A request handed over that never ends (no thread takes it): destruction by the owner
    // gives up after two seconds instead of hanging.
    InstantClock clock;
    GatedJob job(S_OK);
    CRequestThread* worker = CRequestThread::Create(clock);
    ASSERT_TRUE(worker->Post(&job));
    worker->Release();
    EXPECT_EQ(clock.Limits(), (std::vector<int64_t>{2000}));
    EXPECT_TRUE(job.WaitReleased());
}

// Stop right after Post: the thread may not have taken the request yet. It runs all the
// same, before Stop returns, however the two threads meet.
TEST(RequestThreadTest, RequestHandedOverBeforeAStopStillRuns) {
    class Counter final : public IRequestJob {
      public:
        uint32_t AddRef() override { return ++refs; }
        uint32_t Release() override { return --refs; }
        HRESULT Run(CRequestThread*) override {
            ++runs;
            return S_OK;
        }
        std::atomic<int> refs{0};
        std::atomic<int> runs{0};
    } counter;
    for (int round = 1; round <= 50; ++round) {
        CRequestThread* worker = CRequestThread::Create();
        ASSERT_TRUE(worker->Start());
        ASSERT_TRUE(worker->Post(&counter));
        worker->Stop();
        EXPECT_EQ(counter.runs.load(), round);
        EXPECT_EQ(counter.refs.load(), 0);
        EXPECT_FALSE(worker->Post(&counter));
        worker->Release();
    }
}

TEST(RequestThreadTest, StopRequestIsClearedBeforeEachRequest) {
    class Reader final : public IRequestJob {
      public:
        uint32_t AddRef() override { return 1; }
        uint32_t Release() override { return 1; }
        HRESULT Run(CRequestThread* worker) override {
            seen = worker->StopRequested();
            return S_OK;
        }
        bool seen = true;
    } reader;
    CRequestThread* worker = CRequestThread::Create();
    ASSERT_TRUE(worker->Start());
    worker->RequestStop();
    ASSERT_TRUE(worker->Post(&reader));
    EXPECT_EQ(worker->Wait(-1), S_OK);
    EXPECT_FALSE(reader.seen);
    worker->Release();
}

}  // namespace
}  // namespace parlink2
