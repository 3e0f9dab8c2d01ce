// Test helper: a child process that takes something another program would hold (a
// lock, a transaction) and keeps it until the test releases it.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace tq_testing {

class HeldByChild {
public:
    // Forks a child that runs `take` (true when it now holds) and waits for Release.
    explicit HeldByChild(const std::function<bool()>& take) {
        int up[2], down[2];
        if (pipe(up) != 0) return;
        if (pipe(down) != 0) {
            close(up[0]);
            close(up[1]);
            return;
        }
        pid_ = fork();
        if (pid_ == 0) {
            close(up[0]);
            close(down[1]);
            if (!take()) _exit(1);
            char c = 'h';
            if (write(up[1], &c, 1) != 1) _exit(2);
            // Also ends when the test process goes and the pipe closes.
            _exit(read(down[0], &c, 1) == 1 ? 0 : 3);
        }
        close(up[1]);
        close(down[0]);
        toChild_ = down[1];
        char c = 0;
        held_ = pid_ > 0 && read(up[0], &c, 1) == 1;
        close(up[0]);
    }
    ~HeldByChild() { Release(); }
    HeldByChild(const HeldByChild&) = delete;
    HeldByChild& operator=(const HeldByChild&) = delete;

    bool held() const { return held_; }

    // The child lets go and ends; true when it ended cleanly.
    bool Release() {
        if (pid_ <= 0) return false;
        if (toChild_ >= 0) {
            (void)!write(toChild_, "r", 1);
            close(toChild_);
            toChild_ = -1;
        }
        int status = 0;
        bool ended = waitpid(pid_, &status, 0) == pid_;
        pid_ = -1;
        return ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

private:
    pid_t pid_ = -1;
    int toChild_ = -1;
    bool held_ = false;
};

}  // namespace tq_testing
