// The host's port as the browser feeds it: arbitrary bytes on its input, read by the real
// reader (framing, JSON, parts joined); every message it queues is taken. Also the GIF
// walker over the same bytes.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <span>
#include <thread>

#include "ieoltrex/gif_walker.h"
#include "ieoltrex/host/host_port.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ieoltrex::WalkGif(std::span(data, size));
    int fds[2];
    if (pipe(fds) != 0) return 0;
    const int sink = open("/dev/null", O_WRONLY);
    std::thread writer([&] {
        size_t sent = 0;
        while (sent < size) {
            const ssize_t w = write(fds[1], data + sent, size - sent);
            if (w <= 0) break;
            sent += static_cast<size_t>(w);
        }
        close(fds[1]);
    });
    {
        ieoltrex::HostPort port(fds[0], sink);
        port.Start();
        while (std::optional<nlohmann::json> message = port.Next()) {
            (void)message->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        }
    }
    writer.join();
    close(fds[0]);
    close(sink);
    return 0;
}
