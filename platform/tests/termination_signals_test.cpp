#include "platform/termination_signals.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <csignal>

namespace platform {
namespace {

bool Readable(int fd) {
    pollfd watch{fd, POLLIN, 0};
    return poll(&watch, 1, 0) == 1 && (watch.revents & POLLIN);
}

void CountSignal(int) {
    // Only the restored handler's presence matters.
}

// A session's end arrives on the pipe, not as the death of the process; once the pipe
// goes, the earlier handlers are back.
TEST(TerminationSignalPipe, SignalsBecomeBytesAndEarlierHandlersComeBack) {
    auto* earlier = std::signal(SIGHUP, &CountSignal);
    {
        TerminationSignalPipe pipe;
        ASSERT_TRUE(pipe.ok());
        EXPECT_FALSE(Readable(pipe.readFd()));
        EXPECT_EQ(pipe.TakeSignal(), 0);
        for (int signal : {SIGTERM, SIGHUP}) {
            ASSERT_EQ(raise(signal), 0);
            EXPECT_TRUE(Readable(pipe.readFd()));
            EXPECT_EQ(pipe.TakeSignal(), signal);
            EXPECT_FALSE(Readable(pipe.readFd()));
        }
    }
    struct sigaction now {};
    sigaction(SIGHUP, nullptr, &now);
    EXPECT_EQ(now.sa_handler, &CountSignal);
    std::signal(SIGHUP, earlier);
}

}  // namespace
}  // namespace platform
