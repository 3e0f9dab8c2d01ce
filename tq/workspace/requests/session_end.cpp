/*
 * Carries a termination signal from a pipe, through an event-loop source and a queued call, to a
 * single run of the callback.
 */
#include "tq/workspace/requests/session_end.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/evtloopsrc.h>

namespace tq {

class SessionEndWatch::PipeHandler : public wxEventLoopSourceHandler {
  public:
    explicit PipeHandler(SessionEndWatch& watch) : watch_(watch) {}
    void OnReadWaiting() override {
        const int signal = watch_.pipe_->TakeSignal();
        // 0 means that the pipe had no signal to hand over.
        if (signal == 0) return;
        // After the events already queued (the user's last keys among them).
        wxTheApp->CallAfter([watch = &watch_, signal] { watch->End(signal); });
    }
    void OnWriteWaiting() override {}
    void OnExceptionWaiting() override {}

  private:
    SessionEndWatch& watch_;
};

SessionEndWatch::SessionEndWatch(std::function<void(int)> onEnd) : onEnd_(std::move(onEnd)) {
    pipe_ = std::make_unique<platform::TerminationSignalPipe>();
    if (pipe_->ok()) {
        handler_ = std::make_unique<PipeHandler>(*this);
        source_.reset(wxEventLoopBase::AddSourceForFD(pipe_->readFd(), handler_.get(), wxEVENT_SOURCE_INPUT));
    }
    if (!source_) pipe_.reset();
}

SessionEndWatch::~SessionEndWatch() {
    // The source goes first: it watches the pipe's descriptor and calls the handler, so both must
    // outlive it.
    source_.reset();
    pipe_.reset();
}

void SessionEndWatch::End(int signal) {
    if (ended_) return;
    // Set before the callback, so an End raised from inside it does nothing.
    ended_ = true;
    if (onEnd_) onEnd_(signal);
}

}  // namespace tq
