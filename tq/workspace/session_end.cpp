/*
 * Turns a termination signal into a single call of onEnd, made from the event loop. The read end
 * of a pipe is registered as an event source; once it is readable, the handler takes the signal
 * and queues End.
 */
#include "tq/workspace/session_end.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/evtloopsrc.h>

namespace tq {

class SessionEndWatch::PipeHandler : public wxEventLoopSourceHandler {
  public:
    explicit PipeHandler(SessionEndWatch& watch) : watch_(watch) {}
    void OnReadWaiting() override {
        if (watch_.pipe_->TakeSignal() == 0) return;
        // After the events already queued (the user's last keys among them).
        wxTheApp->CallAfter([watch = &watch_] { watch->End(); });
    }
    void OnWriteWaiting() override {}
    void OnExceptionWaiting() override {}

  private:
    SessionEndWatch& watch_;
};

SessionEndWatch::SessionEndWatch(std::function<void()> onEnd) : onEnd_(std::move(onEnd)) {
    pipe_ = std::make_unique<platform::TerminationSignalPipe>();
    if (pipe_->ok()) {
        handler_ = std::make_unique<PipeHandler>(*this);
        source_.reset(wxEventLoopBase::AddSourceForFD(pipe_->readFd(), handler_.get(), wxEVENT_SOURCE_INPUT));
    }
    // Without a source nothing would read the pipe, so it is dropped.
    if (!source_) pipe_.reset();
}

SessionEndWatch::~SessionEndWatch() {
    // The source goes first, so the loop stops watching the descriptor before the pipe is
    // destroyed.
    source_.reset();
    pipe_.reset();
}

void SessionEndWatch::End() {
    // Several signals can queue several calls; only the first gets through.
    if (ended_) return;
    ended_ = true;
    if (onEnd_) onEnd_();
}

}  // namespace tq
