// The worker of an object that runs asynchronous requests: one thread, one request at a
// time, handed over by a work event and handed back by a done event (both manual-reset).
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/com/ref_count.h"
#include "platform/oleaut.h"

namespace parlink2 {

class CRequestThread;

// What a request object offers the worker; AddRef and Release are the object's own.
class IRequestJob {
  public:
    virtual uint32_t AddRef() = 0;
    virtual HRESULT Run(CRequestThread* worker) = 0;
    virtual uint32_t Release() = 0;

  protected:
    ~IRequestJob() = default;
};

// How bounded waits pass time. Tests replace it so that the limits (a minute for a
// request to end, two seconds at destruction) are checked without waiting them out.
class WaitClock {
  public:
    virtual ~WaitClock() = default;
    // Waits on changed until ready() or the limit has passed (negative: no limit); ready().
    virtual bool WaitFor(std::condition_variable& changed, std::unique_lock<std::mutex>& lock,
                         std::chrono::milliseconds limit, const std::function<bool()>& ready);
    static WaitClock& Real();
};

inline constexpr std::chrono::milliseconds kStopLimit{60000};
inline constexpr std::chrono::milliseconds kDestroyLimit{2000};

class CRequestThread {
  public:
    // A new worker with one reference for the caller; null when it cannot be allocated.
    static CRequestThread* Create(WaitClock& clock = WaitClock::Real());

    uint32_t AddRef();
    uint32_t Release();

    // Begins the thread; false when it cannot.
    bool Start();
    // Hands the request over (taking a reference); false while one is posted or running.
    bool Post(IRequestJob* request);
    bool IsBusy();
    // The last request's result once it has ended; E_PENDING when the time ran out first.
    HRESULT Wait(int32_t timeoutMs);
    // Ends the loop and waits up to a minute for the thread: a request handed over still
    // runs first (one that runs longer keeps the thread busy; it then ends on its own
    // after it).
    void Stop();
    // Read by a request between its steps; cleared before each request, set by a Cancel.
    bool StopRequested() const { return std::atomic_ref<int32_t>(stopRequest_).load() != 0; }
    void RequestStop() { std::atomic_ref<int32_t>(stopRequest_).store(1); }
    // The same flag as the client library reads it between sentences (PLK_SetStopFlag).
    const int32_t* StopFlag() const { return &stopRequest_; }

  private:
    explicit CRequestThread(WaitClock& clock);
    ~CRequestThread();
    void Loop();

    platform::com::RefCount refs_;
    WaitClock& clock_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool stop_ = false;
    // A plain word under atomic access: the client library reads it through a pointer.
    mutable int32_t stopRequest_ = 0;
    bool work_ = false;      // the work event
    bool done_ = false;      // the done event
    bool ended_ = false;     // the thread has left its loop
    bool joined_ = false;    // a Stop has taken the join
    bool posted_ = false;    // a request was ever posted
    HRESULT result_ = S_OK;
    IRequestJob* current_ = nullptr;
    std::thread thread_;
};

}  // namespace parlink2
