/*
 * Turns SIGTERM and SIGHUP into bytes on a non-blocking pipe: the handler writes the signal number
 * and TakeSignal reads it back in the event loop. The handler finds the pipe through g_writeFd,
 * which the constructor sets before installing the handler and the destructor clears after
 * restoring the earlier ones.
 */
#include "platform/termination_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace platform {

namespace {

std::atomic<int> g_writeFd{-1};

void OnTerminationSignal(int signal) {
    // write may change errno, which the interrupted code may be about to read.
    const int savedErrno = errno;
    const int fd = g_writeFd.load(std::memory_order_relaxed);
    if (fd >= 0) {
        const unsigned char byte = static_cast<unsigned char>(signal);
        // A full pipe already holds a signal the loop has still to see.
        [[maybe_unused]] ssize_t written = write(fd, &byte, 1);
    }
    errno = savedErrno;
}

}  // namespace

TerminationSignalPipe::TerminationSignalPipe() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return;
    readFd_ = fds[0];
    writeFd_ = fds[1];
    g_writeFd.store(writeFd_);
    struct sigaction action {};
    action.sa_handler = &OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, &previousTerm_);
    sigaction(SIGHUP, &action, &previousHup_);
}

TerminationSignalPipe::~TerminationSignalPipe() {
    if (readFd_ < 0) return;
    sigaction(SIGTERM, &previousTerm_, nullptr);
    sigaction(SIGHUP, &previousHup_, nullptr);
    g_writeFd.store(-1);
    close(readFd_);
    close(writeFd_);
}

// Bytes 1 then 15 (SIGHUP, SIGTERM) give 15; on the emptied non-blocking pipe read returns -1,
// which ends the loop.
int TerminationSignalPipe::TakeSignal() {
    int last = 0;
    unsigned char bytes[16];
    ssize_t n;
    while ((n = read(readFd_, bytes, sizeof bytes)) > 0) last = bytes[n - 1];
    return last;
}

}  // namespace platform
