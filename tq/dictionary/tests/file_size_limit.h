// A full disk as the tests see it: while one of these lives, no file of the process
// grows past `bytes` (writes beyond fail with EFBIG instead of raising SIGXFSZ).
#pragma once

#include <sys/resource.h>

#include <csignal>
#include <cstdint>

namespace tq::testing_support {

class FileSizeLimit {
  public:
    explicit FileSizeLimit(uintmax_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limited = saved_;
        limited.rlim_cur = static_cast<rlim_t>(bytes);
        active_ = setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool active() const { return active_; }

  private:
    struct rlimit saved_ {};
    void (*previous_)(int) = nullptr;
    bool active_ = false;
};

}  // namespace tq::testing_support
