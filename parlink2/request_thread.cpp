#include "parlink2/request_thread.h"

#include <new>
#include <system_error>

#include "platform/com/module.h"
#include "platform/com/runtime.h"

namespace parlink2 {

bool WaitClock::WaitFor(std::condition_variable& changed, std::unique_lock<std::mutex>& lock,
                        std::chrono::milliseconds limit, const std::function<bool()>& ready) {
    if (limit.count() < 0) {
        changed.wait(lock, ready);
        return true;
    }
    return changed.wait_for(lock, limit, ready);
}

WaitClock& WaitClock::Real() {
    static WaitClock clock;
    return clock;
}

CRequestThread::CRequestThread(WaitClock& clock) : clock_(clock) { platform::com::LockModule(); }

CRequestThread* CRequestThread::Create(WaitClock& clock) {
    auto* created = new (std::nothrow) CRequestThread(clock);
    if (created) created->AddRef();
    return created;
}

uint32_t CRequestThread::AddRef() { return refs_.Add(); }

uint32_t CRequestThread::Release() {
    uint32_t left = refs_.Drop();
    if (left == 0) delete this;
    return left;
}

bool CRequestThread::Start() {
    AddRef();  // the thread's own
    try {
        thread_ = std::thread([this] { Loop(); });
    } catch (const std::system_error&) {
        Release();
        return false;
    }
    return true;
}

void CRequestThread::Loop() {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    std::unique_lock lock(mutex_);
    for (;;) {
        // The stop flag is looked at before each wait: a Stop that came while a request ran
        // has had its signal reset by the end of that request.
        changed_.wait(lock, [this] { return stop_ || (work_ && current_); });
        // A request handed over runs even when a Stop came before the thread took it: its
        // owner may be gone already (a factory released right after GetEngine), the object
        // it fills is not.
        if (current_ == nullptr) break;
        IRequestJob* request = current_;
        lock.unlock();
        HRESULT hr = request->Run(this);
        request->Release();
        lock.lock();
        result_ = hr;
        current_ = nullptr;
        done_ = true;
        work_ = false;
        changed_.notify_all();
    }
    ended_ = true;
    changed_.notify_all();
    lock.unlock();
    CoUninitialize();
    Release();
}

bool CRequestThread::Post(IRequestJob* request) {
    std::lock_guard lock(mutex_);
    // Once stopped, nothing would take it.
    if (work_ || stop_) return false;
    request->AddRef();
    // Cleared as the request is handed over, not as it starts: a Cancel that comes
    // before the thread takes it is not lost.
    std::atomic_ref<int32_t>(stopRequest_).store(0);
    current_ = request;
    posted_ = true;
    done_ = false;
    work_ = true;
    changed_.notify_all();
    return true;
}

bool CRequestThread::IsBusy() {
    std::lock_guard lock(mutex_);
    return work_;
}

HRESULT CRequestThread::Wait(int32_t timeoutMs) {
    std::unique_lock lock(mutex_);
    if (!clock_.WaitFor(changed_, lock, std::chrono::milliseconds(timeoutMs), [this] { return done_; }))
        return E_PENDING;
    return result_;
}

void CRequestThread::Stop() {
    std::unique_lock lock(mutex_);
    stop_ = true;
    work_ = true;
    changed_.notify_all();
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) {
        clock_.WaitFor(changed_, lock, kStopLimit, [this] { return ended_; });
        // The loop's last steps drop the thread's own reference, which may hold the module:
        // once they have run, the caller's release is the last and unlocks it at once.
        if (ended_ && !joined_) {
            joined_ = true;
            lock.unlock();
            thread_.join();
        }
    }
}

CRequestThread::~CRequestThread() {
    const bool onOwnThread = thread_.joinable() && thread_.get_id() == std::this_thread::get_id();
    if (!onOwnThread) {
        Stop();
        std::unique_lock lock(mutex_);
        if (posted_) clock_.WaitFor(changed_, lock, kDestroyLimit, [this] { return done_; });
    }
    if (thread_.joinable()) {
        bool ended;
        {
            std::lock_guard lock(mutex_);
            ended = ended_;
        }
        // A thread that has left its loop only has its last steps to run; one still in a
        // request goes on alone (it holds no reference to anything of this object).
        if (ended && !onOwnThread) {
            thread_.join();
        } else {
            thread_.detach();
        }
    }
    // A request handed over that no thread took (it is never taken once the loop has
    // ended) is let go here.
    if (current_) current_->Release();
    platform::com::UnlockModule();
}

}  // namespace parlink2

