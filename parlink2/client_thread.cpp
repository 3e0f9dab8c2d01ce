/*
 * Runs an owner's requests one after another on a worker made at the first request, and lets the
 * owner wait, cancel and read errors. Cancel only sets a flag and asks the worker to stop; the
 * costly part, stopping the worker and cloning the client, is left to RecoverFromCancel before the
 * next request. Until then the flag keeps the error members away from the old handle, which the
 * abandoned call may still use.
 */
#include "parlink2/client_thread.h"

namespace parlink2 {

ClientThread::~ClientThread() {
    if (worker_) {
        worker_->Stop();
        worker_->Release();
    }
}

HRESULT ClientThread::WaitForCompletion(int32_t timeout, ThreadStatus* status) {
    if (!status) return E_POINTER;
    // Cancelled first: after a failed clone the flag stays while the worker is gone.
    if (cancelled_) {
        *status = ccCancelled;
    } else if (!worker_) {
        *status = ccCompleted;
    } else {
        // E_PENDING is itself a failure code, so it has to be told apart before FAILED is asked.
        HRESULT hr = worker_->Wait(timeout);
        *status = hr == E_PENDING ? ccPending : FAILED(hr) ? ccError : ccCompleted;
    }
    return S_OK;
}

HRESULT ClientThread::Cancel() {
    if (worker_ && worker_->IsBusy() && !cancelled_) {
        cancelled_ = true;
        // A translation stops between its parts: the next request need not wait for the
        // rest of the text.
        worker_->RequestStop();
    }
    return S_OK;
}

HRESULT ClientThread::LastErrorCode(int32_t* code) {
    if (!code) return E_POINTER;
    *code = 0;
    // Without a client, or after a cancel, the answer is code 0 and the library isn't called.
    if (client_ && !cancelled_) {
        HRESULT hr = client_->Functions().PLK_GetLastError(client_->Handle(), code, nullptr);
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

HRESULT ClientThread::LastErrorMsg(BSTR* message) {
    if (!message) return E_POINTER;
    *message = nullptr;
    if (!client_ || cancelled_) {
        *message = SysAllocStringLen(nullptr, 0);
        return *message ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT hr = client_->Functions().PLK_GetLastError(client_->Handle(), nullptr, message);
    return FAILED(hr) ? hr : S_OK;
}

HRESULT ClientThread::ClearLastError() {
    if (!client_ || cancelled_) return S_OK;
    // The library may lack this function; its pointer is then null.
    auto clear = client_->Functions().PLK_ClearLastError;
    if (!clear) return E_NOTIMPL;
    HRESULT hr = clear(client_->Handle());
    return FAILED(hr) ? hr : S_OK;
}

bool ClientThread::RequestRunning() { return worker_ && !cancelled_ && worker_->IsBusy(); }

HRESULT ClientThread::RecoverFromCancel() {
    if (!cancelled_) return S_OK;
    if (worker_) {
        worker_->Stop();
        worker_->Release();
        // Cleared so that a retry after a failed clone doesn't stop and release the same worker
        // twice.
        worker_ = nullptr;
    }
    if (client_) {
        platform::com::ComPtr<CClientRef> clone;
        HRESULT hr = client_->Clone(clone.Put());
        // An early return leaves cancelled_ set, so the next call tries the clone again.
        if (FAILED(hr)) return hr;
        if (!engineId_.empty()) {
            hr = clone->Functions().PLK_SetEngine(clone->Handle(), engineId_.c_str(), 0);
            if (FAILED(hr)) return hr;
        }
        client_ = clone;
    }
    cancelled_ = false;
    return S_OK;
}

HRESULT ClientThread::StartRequest(IRequestJob* request) {
    HRESULT hr = RecoverFromCancel();
    if (FAILED(hr)) return hr;
    // The worker is kept for later requests. One that fails to start is dropped, so the next
    // request makes a new one.
    if (!worker_) {
        worker_ = CRequestThread::Create(clock_);
        if (!worker_) return E_OUTOFMEMORY;
        if (!worker_->Start()) {
            worker_->Release();
            worker_ = nullptr;
            return E_FAIL;
        }
    }
    return worker_->Post(request) ? S_OK : E_FAIL;
}

HRESULT ClientThread::SetClient(CClientRef* holder, bool clone) {
    // Only cloning needs a holder, so null is refused in this branch alone.
    if (clone) {
        if (!holder) return E_POINTER;
        platform::com::ComPtr<CClientRef> copy;
        HRESULT hr = holder->Clone(copy.Put());
        if (FAILED(hr)) return hr;
        client_ = copy;
    } else {
        client_ = platform::com::ComPtr<CClientRef>(holder);
    }
    return S_OK;
}

}  // namespace parlink2
