// What EngineFactory and Engine share: their current client, their worker and the
// cancelled flag, the members of IClientThread, and the start of a request.
#pragma once

#include <string>

#include "parlink2/client_ref.h"
#include "parlink2/parlink2.h"
#include "parlink2/request_thread.h"
#include "platform/com/com_ptr.h"

namespace parlink2 {

class ClientThread {
  public:
    explicit ClientThread(WaitClock& clock = WaitClock::Real()) : clock_(clock) {}
    // Stops the worker (waiting up to a minute for a request that still runs), then lets
    // go of it and of the client.
    ~ClientThread();
    ClientThread(const ClientThread&) = delete;
    ClientThread& operator=(const ClientThread&) = delete;

    HRESULT WaitForCompletion(int32_t timeout, ThreadStatus* status);
    HRESULT Cancel();
    HRESULT LastErrorCode(int32_t* code);
    HRESULT LastErrorMsg(BSTR* message);
    HRESULT ClearLastError();

    // After a Cancel: stops the abandoned worker (waiting up to a minute for its call to
    // end) and replaces the client by a clone of it, with the owner's engine selected on
    // the clone first (a clone starts with none). The members that bind a request to the
    // client call it before binding, so that no request shares the handle of a call that
    // may still run; a failing clone or selection leaves the client as it was.
    HRESULT RecoverFromCancel();
    // The engine the owner's client has selected, selected again on every clone.
    void SetEngineId(const char* engineId) { engineId_ = engineId ? engineId : ""; }
    // Runs request on the worker (recovering from a Cancel first).
    HRESULT StartRequest(IRequestJob* request);
    // The client becomes holder (or a clone of it); the previous one is released.
    HRESULT SetClient(CClientRef* holder, bool clone);
    // A request runs and was not cancelled: the asynchronous members answer E_PENDING.
    bool RequestRunning();

    CClientRef* Client() const { return client_.Get(); }

  private:
    WaitClock& clock_;
    platform::com::ComPtr<CClientRef> client_;
    CRequestThread* worker_ = nullptr;
    bool cancelled_ = false;
    std::string engineId_;
};

// The five IClientThread members of an object that holds a ClientThread named thread_.
#define PARLINK2_CLIENT_THREAD_MEMBERS                                                                      \
    HRESULT WaitForCompletion(int32_t Timeout, ThreadStatus* status) override {                           \
        return thread_.WaitForCompletion(Timeout, status);                                                 \
    }                                                                                                      \
    HRESULT Cancel() override { return thread_.Cancel(); }                                                 \
    HRESULT get_LastErrorCode(int32_t* code) override { return thread_.LastErrorCode(code); }              \
    HRESULT get_LastErrorMsg(BSTR* message) override { return thread_.LastErrorMsg(message); }             \
    HRESULT ClearLastError() override { return thread_.ClearLastError(); }

}  // namespace parlink2
