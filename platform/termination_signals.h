// The signals that end a desktop session (SIGTERM from a logout or `kill`, SIGHUP when
// the session's scope goes) arrive as bytes on a pipe (the self-pipe), so that a program
// handles them in its event loop, where it may still write files and close windows,
// instead of dying at once or doing that work in the signal handler.
#pragma once

#include <csignal>

namespace platform {

class TerminationSignalPipe {
  public:
    // Installs the handlers; one object per process at a time.
    TerminationSignalPipe();
    // Puts the earlier handlers back and closes the pipe.
    ~TerminationSignalPipe();
    TerminationSignalPipe(const TerminationSignalPipe&) = delete;
    TerminationSignalPipe& operator=(const TerminationSignalPipe&) = delete;

    // False when the pipe could not be made (the signals then keep their earlier handlers).
    bool ok() const { return readFd_ >= 0; }
    // Readable once a signal has arrived; watched by the event loop.
    int readFd() const { return readFd_; }
    // The last signal that arrived since the previous call, 0 when none; empties the pipe.
    int TakeSignal();

  private:
    int readFd_ = -1;
    int writeFd_ = -1;
    struct sigaction previousTerm_ {};
    struct sigaction previousHup_ {};
};

}  // namespace platform
