/*
 * Speaks D-Bus over a Unix socket, using GLib to build and parse the messages but doing the
 * reading and writing itself. Open connects and authenticates; then Send writes a call, Wait reads
 * until its answer or the end of the connection, and Take hands the answer out, in that order and
 * under one claim. Arriving bytes gather in in_, from which TakeMessages cuts whole messages,
 * setting aside one answer and the posted notices. A failed read or write or an unparsable message
 * sets closed_, which is not cleared again.
 */
#include "platform/automation/direct_channel.h"

#include <gio/gio.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/automation/dispatch_types.h"

namespace platform::automation {

namespace {

bool WriteAll(int fd, const void* data, size_t size) {
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        // MSG_NOSIGNAL makes a peer's hang-up an error return here instead of a SIGPIPE, which by
        // default ends the process. The socket may take only part of the data, so the loop goes on
        // with the rest.
        const ssize_t n = send(fd, bytes, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// One line of the authentication, without its "\r\n"; false at a failure or once
// `until` has passed.
bool ReadLine(int fd, std::string& line, std::chrono::steady_clock::time_point until) {
    line.clear();
    // Reading a byte at a time leaves whatever follows the line in the socket, where ReadMore will
    // look for it. A line that reaches 512 bytes without its end counts as a failure.
    while (line.size() < 512) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        pollfd p{fd, POLLIN, 0};
        if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
        char c;
        const ssize_t n = read(fd, &c, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        line.push_back(c);
        if (line.size() >= 2 && line.compare(line.size() - 2, 2, "\r\n") == 0) {
            line.resize(line.size() - 2);
            return true;
        }
    }
    return false;
}

}  // namespace

std::unique_ptr<DirectChannel> DirectChannel::Open(const std::string& path, std::chrono::milliseconds limit,
                                                   std::string* why) {
    const auto until = std::chrono::steady_clock::now() + limit;
    auto fail = [why](std::string reason) -> std::unique_ptr<DirectChannel> {
        if (why) *why = std::move(reason);
        return nullptr;
    };
    sockaddr_un address{};
    // The path needs room for its terminating zero, which is copied along below.
    if (path.size() >= sizeof address.sun_path) return fail("the path is too long");
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return fail(std::strerror(errno));
    // From here the channel owns the descriptor, so each failing return below closes it.
    std::unique_ptr<DirectChannel> channel(new DirectChannel(fd));
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    // A server whose queue of clients is full lets a connect wait; the send time-out is
    // how long a local socket's connect waits for room.
    const auto ms = std::max<int64_t>(limit.count(), 1);
    // A limit of 1500 ms becomes 1 s and 500000 µs. The floor of 1 ms matters because a zero
    // timeval means no time-out at all.
    timeval wait{static_cast<time_t>(ms / 1000), static_cast<suseconds_t>((ms % 1000) * 1000)};
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        return fail(errno == EAGAIN || errno == EINPROGRESS ? "the server took no connection in time" : std::strerror(errno));
    // Calls wait as long as they are told to, not as the connect did.
    timeval none{};
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &none, sizeof none);
    ucred peer{};
    socklen_t length = sizeof peer;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0) return fail(std::strerror(errno));
    channel->peerPid_ = peer.pid;
    channel->peerUid_ = peer.uid;
    // The kernel vouches for the user: the EXTERNAL mechanism, with the user id as text
    // in hexadecimal digits.
    std::string hello(1, '\0');
    // The protocol wants the single zero byte ahead of the first command.
    hello += "AUTH EXTERNAL ";
    // User id 1000 goes out as 31303030, two hexadecimal digits for each character of its decimal
    // text.
    for (char c : std::to_string(getuid())) {
        char two[3];
        std::snprintf(two, sizeof two, "%02x", static_cast<unsigned char>(c));
        hello += two;
    }
    hello += "\r\n";
    // A server that refuses may answer and close before the greeting reaches it: its
    // answer is read all the same.
    const bool greeted = WriteAll(fd, hello.data(), hello.size());
    std::string line;
    if (!ReadLine(fd, line, until)) return fail(greeted ? "the server did not answer in time" : "the connection closed");
    // A server that cannot take the client says why ("ERROR ...").
    if (line.rfind("OK ", 0) != 0) return fail(line.rfind("ERROR ", 0) == 0 ? line.substr(6) : "refused: " + line);
    const char begin[] = "BEGIN\r\n";
    // BEGIN gets no reply: after it the stream carries binary messages. The length less one keeps
    // the string's terminating zero out of that stream.
    if (!WriteAll(fd, begin, sizeof begin - 1)) return fail("the connection closed");
    return channel;
}

DirectChannel::~DirectChannel() {
    if (answer_) g_object_unref(answer_);
    close(fd_);
}

uint32_t DirectChannel::Send(const char* method, GVariant* body) {
    // Sinking the floating body first makes this method its owner on both paths, so the caller
    // must not free it even when 0 comes back.
    g_variant_ref_sink(body);
    if (closed_) {
        g_variant_unref(body);
        return 0;
    }
    // An answer nobody took belongs to an earlier call; left here, it would end the next Wait at
    // once and be taken for the new call's.
    if (answer_) {
        g_object_unref(answer_);
        answer_ = nullptr;
    }
    GDBusMessage* message = g_dbus_message_new_method_call(nullptr, kObjectPath, kInterface, method);
    g_dbus_message_set_body(message, body);
    g_variant_unref(body);
    // Zero is no valid serial and means failure to the caller, so 4294967295 is followed by 1.
    if (++serial_ == 0) ++serial_;
    g_dbus_message_set_serial(message, serial_);
    gsize size = 0;
    guchar* blob = g_dbus_message_to_blob(message, &size, G_DBUS_CAPABILITY_FLAGS_NONE, nullptr);
    g_object_unref(message);
    const bool sent = blob && WriteAll(fd_, blob, size);
    g_free(blob);
    if (!sent) {
        // Part of the message may already be out, so no further message could be told apart on
        // this stream.
        closed_ = true;
        return 0;
    }
    return serial_;
}

// False means only that nothing arrived in time. A connection that ended or failed returns true,
// so that callers go on to look at closed_ instead of waiting longer.
bool DirectChannel::ReadMore(int timeoutMs) {
    pollfd p{fd_, POLLIN, 0};
    int ready;
    do {
        ready = poll(&p, 1, timeoutMs);
    } while (ready < 0 && errno == EINTR);
    if (ready == 0) return false;
    char buffer[65536];
    ssize_t n;
    do {
        n = read(fd_, buffer, sizeof buffer);
    } while (n < 0 && errno == EINTR);
    if (n <= 0) {
        closed_ = true;
        return true;
    }
    in_.append(buffer, static_cast<size_t>(n));
    return true;
}

bool DirectChannel::TakeMessages(uint32_t serial) {
    // Every whole message read; an answer to a call given up before is skipped.
    while (in_.size() >= 16) {
        // The first 16 bytes of a message are enough to work out its full length; a negative
        // result means they are no valid header, and the start of the next message cannot be
        // found.
        const gssize needed =
            g_dbus_message_bytes_needed(reinterpret_cast<guchar*>(in_.data()), 16, nullptr);
        if (needed < 0) {
            closed_ = true;
            return true;
        }
        // The rest is still on its way; the bytes stay in in_ until a later read completes them.
        if (in_.size() < static_cast<size_t>(needed)) break;
        GDBusMessage* message = g_dbus_message_new_from_blob(
            reinterpret_cast<guchar*>(in_.data()), static_cast<gsize>(needed),
            G_DBUS_CAPABILITY_FLAGS_NONE, nullptr);
        in_.erase(0, static_cast<size_t>(needed));
        if (!message) {
            closed_ = true;
            return true;
        }
        const GDBusMessageType type = g_dbus_message_get_message_type(message);
        // The body type is checked before g_variant_get, which requires a value that matches its
        // format. Other signals are dropped.
        if (type == G_DBUS_MESSAGE_TYPE_SIGNAL) {
            GVariant* body = g_dbus_message_get_body(message);
            if (g_strcmp0(g_dbus_message_get_interface(message), kInterface) == 0 &&
                g_strcmp0(g_dbus_message_get_member(message), "PostMessage") == 0 && body &&
                g_variant_is_of_type(body, G_VARIANT_TYPE("(iuii)"))) {
                PostedMessage notice;
                g_variant_get(body, "(iuii)", &notice.window, &notice.message, &notice.wparam,
                              &notice.lparam);
                notices_.push_back(notice);
            }
        } else if ((type == G_DBUS_MESSAGE_TYPE_METHOD_RETURN || type == G_DBUS_MESSAGE_TYPE_ERROR) &&
                   serial != 0 && !answer_ && g_dbus_message_get_reply_serial(message) == serial) {
            // What came after the answer is taken too: a notice left behind here would
            // wake nobody, its bytes already read off the socket.
            answer_ = message;
            // The message's reference now belongs to answer_, so the unref below must be skipped.
            continue;
        }
        g_object_unref(message);
    }
    return answer_ != nullptr;
}

bool DirectChannel::Wait(uint32_t serial, std::chrono::milliseconds wait) {
    using Clock = std::chrono::steady_clock;
    const auto until = Clock::now() + wait;
    for (;;) {
        if (answer_ || closed_ || serial == 0) return true;
        // An earlier read may have brought the answer already, so the buffer is searched before
        // the socket is polled; polling first could wait for bytes that are no longer there.
        if (TakeMessages(serial)) return true;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
        // With the time used up the socket is still polled once with 0, so an answer that has just
        // arrived counts. The time left is cut to whole milliseconds: 0.4 ms polls with 0, and the
        // loop repeats until the deadline has really passed.
        if (!ReadMore(static_cast<int>(std::max<int64_t>(left.count(), 0))) &&
            Clock::now() >= until)
            return false;
    }
}

void DirectChannel::ReadArrived() {
    while (!closed_ && ReadMore(0)) {
    }
    // Serial 0 matches no answer, so replies are dropped. This runs after a close as well, which
    // keeps the notices that came before the end.
    TakeMessages(0);
}

std::vector<PostedMessage> DirectChannel::TakeNotices() {
    // The list is left empty, so a notice is handed out once.
    return std::exchange(notices_, {});
}

GVariant* DirectChannel::Take(const char* replyType, GError** error) {
    GDBusMessage* answer = answer_;
    // The answer is given up before it is looked at, so a second Take without a new call reports a
    // closed connection. The caller owns the value returned.
    answer_ = nullptr;
    if (!answer) {
        g_set_error_literal(error, G_IO_ERROR, G_IO_ERROR_CLOSED, "The connection is closed");
        return nullptr;
    }
    GVariant* result = nullptr;
    if (g_dbus_message_get_message_type(answer) == G_DBUS_MESSAGE_TYPE_ERROR) {
        g_dbus_message_to_gerror(answer, error);
    } else {
        GVariant* body = g_dbus_message_get_body(answer);
        if (body && g_variant_is_of_type(body, G_VARIANT_TYPE(replyType))) {
            result = g_variant_ref(body);
        } else if (!body && g_variant_type_equal(G_VARIANT_TYPE(replyType), G_VARIANT_TYPE_UNIT)) {
            // A reply without values may come with no body at all; an empty tuple stands for it,
            // so that null keeps meaning an error.
            result = g_variant_ref_sink(g_variant_new("()"));
        } else {
            g_set_error(error, G_IO_ERROR, G_IO_ERROR_INVALID_ARGUMENT,
                        "Method returned type '%s', but expected '%s'",
                        body ? g_variant_get_type_string(body) : "()", replyType);
        }
    }
    g_object_unref(answer);
    return result;
}

}  // namespace platform::automation
