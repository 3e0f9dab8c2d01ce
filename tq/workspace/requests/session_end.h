// The end of the desktop session as the event loop sees it: SIGTERM and SIGHUP through
// the self-pipe, and the toolkit's end-session events where it sends them. tq is told
// once, on the GUI thread, so it can save what the user would lose and close.
#pragma once

#include <functional>
#include <memory>

#include "platform/termination_signals.h"

class wxEventLoopSource;

namespace tq {

class SessionEndWatch {
  public:
    // onEnd runs on the GUI thread, at most once, with the signal that ended the
    // session (0 when the toolkit said so).
    explicit SessionEndWatch(std::function<void(int signal)> onEnd);
    ~SessionEndWatch();
    SessionEndWatch(const SessionEndWatch&) = delete;
    SessionEndWatch& operator=(const SessionEndWatch&) = delete;

    // The session ends now (a signal arrived, or the toolkit said so).
    void End(int signal = 0);

  private:
    class PipeHandler;
    std::function<void(int)> onEnd_;
    bool ended_ = false;
    // Only while the event loop watches it: a signal nobody reads would end nothing.
    std::unique_ptr<platform::TerminationSignalPipe> pipe_;
    std::unique_ptr<PipeHandler> handler_;
    std::unique_ptr<wxEventLoopSource> source_;
};

}  // namespace tq
