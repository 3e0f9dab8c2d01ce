/*
 * Reads a descriptor opened without blocking into a string until end of file, and sleeps in poll
 * only when no bytes are ready. A stop callback writes to an eventfd that the same poll watches,
 * so a request from another thread ends the sleep and the loop then sees it. Bytes gathered before
 * a stop or an error are thrown away.
 */
#include "engines/server/stoppable_read.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <vector>

namespace engines {

namespace {

class Fd {
  public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

}  // namespace

bool ReadWholeStoppable(const std::filesystem::path& path, std::stop_token stop, std::string& out) {
    out.clear();
    // Not blocking: the open of a FIFO would otherwise wait for a writer, and a read for
    // its next bytes, where no stop request can reach.
    const Fd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (file.get() < 0) return false;
    const Fd wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (wake.get() < 0) return false;
    struct stat st {};
    if (::fstat(file.get(), &st) == 0 && S_ISREG(st.st_mode)) out.reserve(static_cast<size_t>(st.st_size));

    bool ok = true;
    {
        const int wakeFd = wake.get();
        // Destroyed with this block, before wake closes its descriptor. The destructor waits for a
        // callback running on another thread, so the write cannot reach a closed or reused number.
        const std::stop_callback onStop(stop, [wakeFd] {
            const uint64_t one = 1;
            [[maybe_unused]] const ssize_t n = ::write(wakeFd, &one, sizeof one);
        });
        std::vector<char> buffer(1 << 16);
        while (ok) {
            if (stop.stop_requested()) {
                ok = false;
                break;
            }
            const ssize_t n = ::read(file.get(), buffer.data(), buffer.size());
            if (n > 0) {
                out.append(buffer.data(), static_cast<size_t>(n));
            } else if (n == 0) {
                break;
            } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
                // No timeout is needed: nothing reads the eventfd, so a stop arriving just before
                // poll still wakes it.
                pollfd fds[2] = {{file.get(), POLLIN, 0}, {wakeFd, POLLIN, 0}};
                if (::poll(fds, 2, -1) < 0 && errno != EINTR) ok = false;
            } else if (errno != EINTR) {
                ok = false;
            }
        }
    }
    if (!ok) {
        out.clear();
        out.shrink_to_fit();
    }
    return ok;
}

}  // namespace engines
