#include "platform/automation/dispatch_server.h"

#include <gio/gio.h>
#include <glib-unix.h>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <set>

#include "platform/automation/bus_name.h"
#include "platform/automation/peer_socket.h"
#include "platform/automation/variant_args.h"

namespace platform::automation {

namespace {

// Descriptors a server keeps free for its own work: it takes no new direct client with
// fewer left.
constexpr rlim_t kDescriptorsKept = 32;

const char kIntrospection[] =
    "<node><interface name='Orvanta.Dispatch'>"
    "<method name='Invoke'><arg type='i' name='dispid' direction='in'/>"
    "<arg type='av' name='args' direction='in'/><arg type='i' name='result' direction='out'/>"
    "<arg type='av' name='args_out' direction='out'/></method>"
    "<method name='Hold'/><method name='Release'/>"
    "<method name='PeerAddress'><arg type='s' name='address' direction='out'/>"
    "<arg type='s' name='ticket' direction='out'/></method>"
    "<method name='Introduce'><arg type='s' name='ticket' direction='in'/></method>"
    "<method name='NoticesHere'/>"
    "<signal name='PostMessage'><arg type='i' name='window'/><arg type='u' name='message'/>"
    "<arg type='i' name='wparam'/><arg type='i' name='lparam'/></signal>"
    "</interface></node>";

}  // namespace

struct DispatchServer::Impl {
    std::string progId;
    Handler handler;
    PeerGoneHandler peerGone;
    GMainContext* context = nullptr;
    GMainLoop* loop = nullptr;
    GDBusConnection* connection = nullptr;
    GDBusNodeInfo* node = nullptr;
    unsigned registration = 0;
    unsigned ownerWatch = 0;
    std::thread thread;
    mutable std::mutex mutex;
    std::set<std::string> peers;
    // Clients that hold the object, by bus name, with the number of their holds.
    std::map<std::string, int> holders;
    std::function<void()> holdersGone;
    std::vector<int32_t> calls;
    size_t maxCallBytes = 0;
    std::function<bool(int32_t, const std::vector<DispArg>&)> inlineCall;
    // Held while a call is served at once; closing takes it, so that once the server
    // has stopped no such call runs or starts.
    std::mutex inlineMutex;
    bool inlineOpen = true;
    // Direct calls served on the connection's thread (GDBus's one thread for every
    // connection's messages) instead of the loop's. The calls stay one at a time: the
    // loop holds `serving` while it serves any call, and the connection's thread only
    // ever tries it, never waits for it, so neither thread can hold the other up. It is
    // recursive because a handler on the loop may run a nested loop that serves again.
    // `directQueued` counts direct calls handed to the loop and not yet through it: while
    // there are any, later ones follow them there, so a connection's calls keep their order.
    std::function<bool(int32_t, const std::vector<DispArg>&)> directCall;
    std::recursive_mutex serving;
    std::shared_ptr<std::atomic<int>> directQueued = std::make_shared<std::atomic<int>>(0);
    unsigned filter = 0;
    OwnedBusName name;
    // The context belongs to the publishing thread's loop, which this server never runs.
    bool borrowedContext = false;

    // The private address clients of the same user call directly, skipping the bus
    // daemon's hop. A direct client introduces itself with its bus name, and its calls
    // count as that name's: contexts, holds and the end of a client stay the bus's.
    // The listening socket, accepted from on the address's own thread; `spare` is a
    // descriptor held back so that a client can still be told no when none is left.
    int listening = -1;
    int spare = -1;
    GSource* acceptSource = nullptr;
    gchar* peerGuid = nullptr;
    GCancellable* peerCancel = nullptr;
    // Connections still authenticating (their ends come back on the address's thread).
    std::atomic<int> authenticating{0};
    GMainContext* peerContext = nullptr;
    GMainLoop* peerLoop = nullptr;
    std::thread peerThread;
    // Clients seen leaving the bus that had spoken directly.
    std::set<std::string> gone;
    // Set once the server stops: calls of direct clients still queued for the loop are
    // dropped then (shared, so that such a call finds it after the server has gone).
    std::shared_ptr<std::atomic<bool>> stopped = std::make_shared<std::atomic<bool>>(false);
    GDBusAuthObserver* peerObserver = nullptr;
    std::string peerAddress;
    std::string peerSocket;
    // Direct connections (a reference each) and the bus name each was introduced with
    // ("" until then); tickets given out and not yet shown, with the names they stand for.
    std::map<GDBusConnection*, std::string> direct;
    std::map<std::string, std::string> tickets;

    // A direct connection's socket, on a descriptor of our own (GDBus closes its own at
    // any time, and the number may then name another file): its answers are written here
    // by the thread that has them, the loop's or the connection's, instead of waking
    // GDBus's thread once more for each. Nothing else writes to a direct connection once
    // it is up, as every call on it is answered here.
    struct DirectSocket {
        explicit DirectSocket(int descriptor) : fd(descriptor) {}
        ~DirectSocket() { close(fd); }
        DirectSocket(const DirectSocket&) = delete;
        DirectSocket& operator=(const DirectSocket&) = delete;
        const int fd;
        std::mutex write;
    };
    std::map<GDBusConnection*, std::shared_ptr<DirectSocket>> sockets;
    // The direct connection each client reads its posted messages on (NoticesHere), by
    // bus name: the latest one that asked.
    std::map<std::string, GDBusConnection*> noticePeers;

    // A connection whose client has gone (or that GDBus closed) is let go at once: its
    // socket must not outlive its client.
    static void OnDirectClosed(GDBusConnection* peer, gboolean, GError*, gpointer data) {
        auto* self = static_cast<Impl*>(data);
        bool held = false;
        {
            std::lock_guard lock(self->mutex);
            self->DropSocket(peer);
            held = self->direct.erase(peer) > 0;
        }
        if (held) LetGo(peer, self);
    }
    // The last of a direct connection, told nothing more.
    static void LetGo(GDBusConnection* peer, Impl* self) {
        g_signal_handlers_disconnect_by_data(peer, self);
        g_object_unref(peer);
    }

    // Under `mutex`: the connection's socket is shut (a write under way ends at once) and
    // let go.
    void DropSocket(GDBusConnection* peer) {
        auto it = sockets.find(peer);
        if (it == sockets.end()) return;
        std::erase_if(noticePeers, [peer](const auto& n) { return n.second == peer; });
        ::shutdown(it->second->fd, SHUT_RDWR);
        sockets.erase(it);
    }

    // Sends a message on the bus connection or a direct one; false when it did not go
    // out whole.
    bool Send(GDBusConnection* on, GDBusMessage* message) {
        std::shared_ptr<DirectSocket> socket;
        if (on != connection) {
            std::lock_guard lock(mutex);
            if (auto it = sockets.find(on); it != sockets.end()) socket = it->second;
        }
        if (!socket)
            return g_dbus_connection_send_message(on, message, G_DBUS_SEND_MESSAGE_FLAGS_NONE, nullptr, nullptr);
        static std::atomic<uint32_t> serials{0};
        uint32_t serial = ++serials;
        if (serial == 0) serial = ++serials;
        g_dbus_message_set_serial(message, serial);
        gsize size = 0;
        guchar* blob = g_dbus_message_to_blob(message, &size, G_DBUS_CAPABILITY_FLAGS_NONE, nullptr);
        if (!blob) return false;
        std::lock_guard lock(socket->write);
        const guchar* at = blob;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (size > 0) {
            const ssize_t n = ::send(socket->fd, at, size, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0) {
                at += n;
                size -= static_cast<gsize>(n);
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    until - std::chrono::steady_clock::now());
                pollfd p{socket->fd, POLLOUT, 0};
                if (left.count() > 0 && ::poll(&p, 1, static_cast<int>(left.count())) > 0 && (p.revents & POLLOUT))
                    continue;
            }
            // A client that has gone, or reads nothing for that long, loses the
            // connection: nothing may follow a message cut short. It goes on over the bus.
            ::shutdown(socket->fd, SHUT_RDWR);
            break;
        }
        g_free(blob);
        return size == 0;
    }

    // A posted message on the direct connection its client reads them on; false when it
    // has none (or it failed), and the message goes over the bus.
    bool PostDirect(const std::string& client, const PostedMessage& posted) {
        GDBusConnection* peer = nullptr;
        {
            std::lock_guard lock(mutex);
            auto it = noticePeers.find(client);
            if (it == noticePeers.end() || gone.count(client) || !sockets.count(it->second)) return false;
            peer = G_DBUS_CONNECTION(g_object_ref(it->second));
        }
        GDBusMessage* message = g_dbus_message_new_signal(kObjectPath, kInterface, "PostMessage");
        g_dbus_message_set_body(message, g_variant_new("(iuii)", posted.window, posted.message,
                                                       posted.wparam, posted.lparam));
        const bool sent = Send(peer, message);
        g_object_unref(message);
        g_object_unref(peer);
        return sent;
    }

    // The answer to one call: the reply's body, or a D-Bus error.
    struct Answer {
        GVariant* body = nullptr;  // floating
        const char* errorName = nullptr;
        std::string message;
    };
    static Answer Error(const char* name, std::string message) {
        return {nullptr, name, std::move(message)};
    }

    static void OnMethodCall(GDBusConnection*, const char* sender, const char*, const char*,
                             const char* method, GVariant* parameters,
                             GDBusMethodInvocation* invocation, gpointer data) {
        static_cast<Impl*>(data)->Serve(sender ? sender : "", method, parameters, invocation);
    }

    // The bus name a direct connection speaks for; "" before its introduction and once
    // that name has left the bus (a call still on its way from a client that has ended
    // must not open anything again).
    std::string DirectName(GDBusConnection* peer) {
        std::lock_guard lock(mutex);
        auto it = direct.find(peer);
        if (it == direct.end() || gone.count(it->second)) return std::string();
        return it->second;
    }

    // The address, and a ticket only the asking bus name learns: a direct connection
    // that shows it speaks for that name from then on. Nothing here waits for the loop,
    // so a client attaches while a long call runs.
    Answer OfferAddress(const std::string& sender) {
        std::lock_guard lock(mutex);
        if (peerAddress.empty() || sender.empty()) return {g_variant_new("(ss)", "", ""), nullptr, {}};
        unsigned char random[16];
        if (getentropy(random, sizeof random) != 0) return {g_variant_new("(ss)", "", ""), nullptr, {}};
        std::string ticket;
        static const char kHex[] = "0123456789abcdef";
        for (unsigned char c : random) {
            ticket.push_back(kHex[c >> 4]);
            ticket.push_back(kHex[c & 15]);
        }
        tickets[ticket] = sender;
        return {g_variant_new("(ss)", peerAddress.c_str(), ticket.c_str()), nullptr, {}};
    }

    bool Introduce(GDBusConnection* peer, const std::string& ticket) {
        std::lock_guard lock(mutex);
        auto known = tickets.find(ticket);
        auto it = direct.find(peer);
        if (known == tickets.end() || it == direct.end() || !it->second.empty()) return false;
        it->second = known->second;
        tickets.erase(known);
        return true;
    }

    // Only the user's own processes may connect, and only by the kernel's word.
    static gboolean AllowMechanism(GDBusAuthObserver*, const char* mechanism, gpointer) {
        return g_strcmp0(mechanism, "EXTERNAL") == 0;
    }
    static gboolean AuthorizePeer(GDBusAuthObserver*, GIOStream*, GCredentials* credentials,
                                  gpointer) {
        return credentials && g_credentials_get_unix_user(credentials, nullptr) == getuid();
    }

    // Runs on the thread of the address (never blocked by a call), so that a client
    // connects while the loop is busy. Every message of a direct connection goes
    // through OnMessage.
    void OnNewConnection(GDBusConnection* peer) {
        Impl* self = this;
        g_dbus_connection_set_exit_on_close(peer, FALSE);
        std::vector<GDBusConnection*> closed;
        {
            std::lock_guard lock(self->mutex);
            // Withdrawn meanwhile: nobody is served here any more.
            if (self->peerAddress.empty()) return;
            // Connections closed before their "closed" came are let go as others come.
            for (auto it = self->direct.begin(); it != self->direct.end();) {
                if (g_dbus_connection_is_closed(it->first)) {
                    closed.push_back(it->first);
                    self->DropSocket(it->first);
                    it = self->direct.erase(it);
                } else {
                    ++it;
                }
            }
            self->direct.emplace(G_DBUS_CONNECTION(g_object_ref(peer)), std::string());
            // Without a descriptor of our own, its answers go through GDBus.
            GIOStream* stream = g_dbus_connection_get_stream(peer);
            if (G_IS_SOCKET_CONNECTION(stream)) {
                const int fd = fcntl(g_socket_get_fd(g_socket_connection_get_socket(G_SOCKET_CONNECTION(stream))),
                                     F_DUPFD_CLOEXEC, 0);
                if (fd >= 0) self->sockets.emplace(peer, std::make_shared<DirectSocket>(fd));
            }
        }
        // A connection GDBus closes by itself (a stream it could not read) must not be
        // held open by our descriptor: its client would wait for an answer that never comes.
        g_signal_connect(peer, "closed", G_CALLBACK(&Impl::OnDirectClosed), self);
        for (GDBusConnection* old : closed) LetGo(old, self);
        g_dbus_connection_add_filter(peer, &Impl::OnMessage, self, nullptr);
        g_dbus_connection_start_message_processing(peer);
    }

    static gboolean OnListening(gint, GIOCondition, gpointer data) {
        static_cast<Impl*>(data)->AcceptWaiting();
        return G_SOURCE_CONTINUE;
    }

    // Takes the clients waiting at the address. Near its limit of descriptors the server
    // tells a client so at once (on the descriptor held back, when none is left) instead
    // of leaving it to wait, and nothing is retried in a loop; another failure pauses the
    // address a little.
    void AcceptWaiting() {
        for (int taken = 0; taken < 64; ++taken) {
            const int fd = accept4(listening, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0) {
                if (RoomForAnotherClient()) {
                    Adopt(fd);
                } else {
                    Refuse(fd, EMFILE);
                }
                continue;
            }
            const int error = errno;
            if (error == EINTR || error == ECONNABORTED) continue;
            if (error == EAGAIN || error == EWOULDBLOCK) return;
            if ((error == EMFILE || error == ENFILE) && RefuseOnSpare(error)) continue;
            g_warning("%s: the direct address failed: %s", progId.c_str(), g_strerror(error));
            PauseAccepting();
            return;
        }
    }

    // Whether the process keeps descriptors enough besides another client's: GLib ends
    // the process when it cannot make the pipe of a new main context, and the engine
    // opens files for its calls.
    static bool RoomForAnotherClient() {
        rlimit limit{};
        if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return true;
        DIR* folder = opendir("/proc/self/fd");
        if (!folder) return false;
        rlim_t open = 0;
        while (readdir(folder)) ++open;
        closedir(folder);
        return open + kDescriptorsKept <= limit.rlim_cur;
    }

    // Tells a client taken at the address why it cannot be served, and lets it go.
    void Refuse(int fd, int error) {
        g_warning("%s: a client's direct connection was refused: %s", progId.c_str(), g_strerror(error));
        // The client's first line is its authentication; this is the answer to it.
        const std::string line = std::string("ERROR the server cannot take another client: ") + g_strerror(error) + "\r\n";
        if (::send(fd, line.data(), line.size(), MSG_NOSIGNAL | MSG_DONTWAIT) < 0) {
        }
        // What the client has sent is taken first: a socket closed with unread bytes
        // would fail the client's reading before it reaches the answer.
        char sink[512];
        while (::recv(fd, sink, sizeof sink, MSG_DONTWAIT) > 0) {
        }
        close(fd);
    }

    // Takes one waiting client on the descriptor held back to refuse it; false when that
    // descriptor could not be had.
    bool RefuseOnSpare(int error) {
        if (spare < 0) spare = open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (spare < 0) return false;
        close(spare);
        const int fd = accept4(listening, nullptr, nullptr, SOCK_CLOEXEC);
        const int acceptError = errno;
        if (fd >= 0) Refuse(fd, error);
        spare = open("/dev/null", O_RDONLY | O_CLOEXEC);
        return fd >= 0 || acceptError == EAGAIN || acceptError == EWOULDBLOCK;
    }

    // Stops watching the address for a moment: a failure that waiting clients cannot end
    // must not keep the thread busy.
    void PauseAccepting() {
        if (acceptSource) {
            g_source_destroy(acceptSource);
            g_source_unref(acceptSource);
            acceptSource = nullptr;
        }
        GSource* pause = g_timeout_source_new(100);
        g_source_set_callback(
            pause,
            [](gpointer data) -> gboolean {
                static_cast<Impl*>(data)->WatchAddress();
                return G_SOURCE_REMOVE;
            },
            this, nullptr);
        g_source_attach(pause, peerContext);
        g_source_unref(pause);
    }

    void WatchAddress() {
        if (acceptSource || listening < 0) return;
        acceptSource = g_unix_fd_source_new(listening, G_IO_IN);
        g_source_set_callback(acceptSource, reinterpret_cast<GSourceFunc>(reinterpret_cast<void (*)()>(&Impl::OnListening)),
                              this, nullptr);
        g_source_attach(acceptSource, peerContext);
    }

    // A client taken at the address: authenticated (the user's own, by the kernel's word)
    // without holding up the address's thread.
    void Adopt(int fd) {
        GSocket* socket = g_socket_new_from_fd(fd, nullptr);
        if (!socket) {
            close(fd);
            return;
        }
        GSocketConnection* stream = g_socket_connection_factory_create_connection(socket);
        g_object_unref(socket);
        ++authenticating;
        g_dbus_connection_new(G_IO_STREAM(stream), peerGuid,
                              static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_SERVER |
                                                                G_DBUS_CONNECTION_FLAGS_DELAY_MESSAGE_PROCESSING),
                              peerObserver, peerCancel, &Impl::OnAuthenticated, this);
        g_object_unref(stream);
    }

    static void OnAuthenticated(GObject*, GAsyncResult* result, gpointer data) {
        auto* self = static_cast<Impl*>(data);
        GDBusConnection* peer = g_dbus_connection_new_finish(result, nullptr);
        if (peer) {
            self->OnNewConnection(peer);
            // Refused as the address went: closed here, its socket with it.
            bool held = false;
            {
                std::lock_guard lock(self->mutex);
                held = self->direct.count(peer) > 0;
            }
            if (!held) g_dbus_connection_close_sync(peer, nullptr, nullptr);
            g_object_unref(peer);
        }
        --self->authenticating;
    }

    // Sockets left by servers that were killed ("<name>.<pid>.<n>" of a process that is
    // no more): nobody answers on them, and they would pile up.
    static void RemoveStaleSockets(const std::filesystem::path& folder) {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
            const std::string name = entry.path().filename().string();
            const size_t last = name.rfind('.');
            const size_t before = last == std::string::npos || last == 0 ? std::string::npos
                                                                          : name.rfind('.', last - 1);
            if (before == std::string::npos) continue;
            const std::string pid = name.substr(before + 1, last - before - 1);
            if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos) continue;
            if (!entry.is_socket(ec) || entry.is_symlink(ec)) continue;
            if (kill(static_cast<pid_t>(std::stol(pid)), 0) != 0 && errno == ESRCH)
                std::filesystem::remove(entry.path(), ec);
        }
    }

    // Offers the private address; without one, clients simply stay on the bus.
    void OfferDirectAddress() {
        auto folder = PeerSocketFolder();
        if (!folder) return;
        RemoveStaleSockets(*folder);
        // One socket per server object: a second server of the same name in this process
        // (refused the name) must not take the first one's socket away.
        static std::atomic<unsigned> servers{0};
        std::string path =
            (*folder / (progId + "." + std::to_string(getpid()) + "." + std::to_string(++servers)))
                .string();
        // Longer than a socket's address can be: no direct address.
        if (path.size() >= 100) return;
        unlink(path.c_str());
        const std::string address = "unix:path=" + path;
        peerObserver = g_dbus_auth_observer_new();
        g_signal_connect(peerObserver, "allow-mechanism", G_CALLBACK(&Impl::AllowMechanism), nullptr);
        g_signal_connect(peerObserver, "authorize-authenticated-peer",
                         G_CALLBACK(&Impl::AuthorizePeer), nullptr);
        listening = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (listening < 0) return;
        sockaddr_un local{};
        local.sun_family = AF_UNIX;
        std::memcpy(local.sun_path, path.c_str(), path.size() + 1);
        // The folder is the user's alone; the socket is made so too.
        if (bind(listening, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 || chmod(path.c_str(), 0600) != 0 ||
            listen(listening, 64) != 0) {
            close(listening);
            listening = -1;
            unlink(path.c_str());
            return;
        }
        peerSocket = path;
        spare = open("/dev/null", O_RDONLY | O_CLOEXEC);
        peerGuid = g_dbus_generate_guid();
        peerCancel = g_cancellable_new();
        peerContext = g_main_context_new();
        peerLoop = g_main_loop_new(peerContext, FALSE);
        WatchAddress();
        peerThread = std::thread([context = peerContext, loop = peerLoop] {
            g_main_context_push_thread_default(context);
            g_main_loop_run(loop);
            g_main_context_pop_thread_default(context);
        });
        std::lock_guard lock(mutex);
        peerAddress = address;
    }

    // Takes the address back: nobody new connects, the socket goes, and the connections
    // close (their clients see the server gone, as over the bus).
    void WithdrawDirectAddress() {
        {
            std::lock_guard lock(mutex);
            peerAddress.clear();
        }
        if (peerCancel) g_cancellable_cancel(peerCancel);
        if (peerLoop) {
            g_main_loop_quit(peerLoop);
            GSource* source = g_idle_source_new();
            g_source_set_callback(
                source,
                [](gpointer loop) -> gboolean {
                    g_main_loop_quit(static_cast<GMainLoop*>(loop));
                    return G_SOURCE_REMOVE;
                },
                g_main_loop_ref(peerLoop), reinterpret_cast<GDestroyNotify>(g_main_loop_unref));
            g_source_attach(source, peerContext);
            g_source_unref(source);
        }
        if (peerThread.joinable()) peerThread.join();
        if (acceptSource) {
            g_source_destroy(acceptSource);
            g_source_unref(acceptSource);
            acceptSource = nullptr;
        }
        if (listening >= 0) {
            close(listening);
            listening = -1;
        }
        if (spare >= 0) {
            close(spare);
            spare = -1;
        }
        if (!peerSocket.empty()) {
            unlink(peerSocket.c_str());
            peerSocket.clear();
        }
        // Clients still authenticating come back, refused, before the context goes.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (peerContext && authenticating > 0 && std::chrono::steady_clock::now() < until) {
            if (!g_main_context_iteration(peerContext, FALSE)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (peerObserver) {
            g_object_unref(peerObserver);
            peerObserver = nullptr;
        }
        if (peerCancel) {
            g_object_unref(peerCancel);
            peerCancel = nullptr;
        }
        g_free(peerGuid);
        peerGuid = nullptr;
        std::map<GDBusConnection*, std::string> peers;
        {
            std::lock_guard lock(mutex);
            peers.swap(direct);
            for (const auto& [peer, name] : peers) DropSocket(peer);
        }
        for (auto& [peer, name] : peers) {
            g_dbus_connection_flush_sync(peer, nullptr, nullptr);
            g_dbus_connection_close_sync(peer, nullptr, nullptr);
            LetGo(peer, this);
        }
        if (peerLoop) {
            g_main_loop_unref(peerLoop);
            peerLoop = nullptr;
        }
        if (peerContext) {
            while (g_main_context_iteration(peerContext, FALSE)) {
            }
            g_main_context_unref(peerContext);
            peerContext = nullptr;
        }
    }

    static void OnNameOwnerChanged(GDBusConnection*, const char*, const char*, const char*,
                                   const char*, GVariant* parameters, gpointer data) {
        const char *name = nullptr, *oldOwner = nullptr, *newOwner = nullptr;
        g_variant_get(parameters, "(&s&s&s)", &name, &oldOwner, &newOwner);
        if (newOwner && *newOwner) return;
        static_cast<Impl*>(data)->ClientLeft(name);
    }

    void ClientLeft(const std::string& name) {
        bool peer = false;
        bool lastHolder = false;
        {
            std::lock_guard lock(mutex);
            peer = peers.erase(name) > 0;
            lastHolder = holders.erase(name) > 0 && holders.empty();
            std::erase_if(tickets, [&name](const auto& t) { return t.second == name; });
            for (const auto& [peer, speaksFor] : direct)
                if (speaksFor == name) gone.insert(name);
        }
        try {
            if (peer && peerGone) peerGone(name);
        } catch (...) {
        }
        try {
            if (lastHolder && holdersGone) holdersGone();
        } catch (...) {
        }
    }

    // A client takes or gives back one hold on the object; a release by a client that
    // holds nothing changes nothing.
    Answer HoldOrRelease(const std::string& sender, bool hold) {
        bool lastHolder = false;
        {
            std::lock_guard lock(mutex);
            if (hold) {
                ++holders[sender];
            } else if (auto it = holders.find(sender); it != holders.end() && --it->second == 0) {
                holders.erase(it);
                lastHolder = holders.empty();
            }
        }
        try {
            if (lastHolder && holdersGone) holdersGone();
        } catch (...) {
        }
        return {g_variant_new("()"), nullptr, {}};
    }

    void Serve(const std::string& sender, const char* method, GVariant* parameters,
               GDBusMethodInvocation* invocation) {
        Answer answer = HandleInTurn(sender, method, parameters);
        if (answer.body) {
            g_dbus_method_invocation_return_value(invocation, answer.body);
        } else {
            g_dbus_method_invocation_return_dbus_error(invocation, answer.errorName,
                                                       answer.message.c_str());
        }
    }

    // A call on the loop: while direct calls may be served on the connection's thread,
    // under the lock they take.
    Answer HandleInTurn(const std::string& sender, const char* method, GVariant* parameters) {
        if (!directCall) return Handle(sender, method, parameters);
        std::lock_guard turn(serving);
        return Handle(sender, method, parameters);
    }

    Answer Handle(const std::string& sender, const char* method, GVariant* parameters) {
        if (g_strcmp0(method, "Hold") == 0 || g_strcmp0(method, "Release") == 0) {
            if (sender.empty()) return Error(kErrorUnknownMember, "a hold needs a bus name");
            return HoldOrRelease(sender, g_strcmp0(method, "Hold") == 0);
        }
        if (g_strcmp0(method, "Invoke") != 0) return Error(kErrorUnknownMember, "no such method");
        if (maxCallBytes != 0 && g_variant_get_size(parameters) > maxCallBytes)
            return Error(kErrorTooLarge, "arguments too large");
        gint32 dispid = 0;
        std::vector<DispArg> args;
        bool typesOk = ReadCall(parameters, dispid, args);
        return Handle(sender, dispid, std::move(args), typesOk);
    }

    // The DISPID and arguments of an Invoke; false when an argument has another type.
    static bool ReadCall(GVariant* parameters, int32_t& dispid, std::vector<DispArg>& args) {
        GVariant* in = nullptr;
        g_variant_get(parameters, "(i@av)", &dispid, &in);
        bool typesOk = true;
        for (size_t i = 0, n = g_variant_n_children(in); i < n; ++i) {
            GVariant* boxed = g_variant_get_child_value(in, i);
            GVariant* value = g_variant_get_variant(boxed);
            g_variant_unref(boxed);
            if (g_variant_is_of_type(value, G_VARIANT_TYPE_INT32)) {
                args.emplace_back(g_variant_get_int32(value));
            } else if (g_variant_is_of_type(value, G_VARIANT_TYPE_BYTESTRING)) {
                gsize size = 0;
                const auto* data =
                    static_cast<const uint8_t*>(g_variant_get_fixed_array(value, &size, 1));
                args.emplace_back(BstrBytes(data, data + size));
            } else {
                typesOk = false;
            }
            g_variant_unref(value);
        }
        g_variant_unref(in);
        return typesOk;
    }

    Answer Handle(const std::string& sender, int32_t dispid, std::vector<DispArg> args,
                  bool typesOk) {
        {
            std::lock_guard lock(mutex);
            calls.push_back(dispid);
            if (!sender.empty()) peers.insert(sender);
        }
        if (!typesOk) return Error(kErrorTypeMismatch, "argument of an unknown type");
        int32_t result = 0;
        try {
            result = handler(CallInfo{sender}, dispid, args);
        } catch (const DispatchFault& fault) {
            return Error(fault.errorName(), fault.what());
        } catch (const std::exception& e) {
            return Error(kErrorFault, e.what());
        } catch (...) {
            return Error(kErrorFault, "server fault");
        }
        return {g_variant_new("(i@av)", result, ArgsToVariantArray(args)), nullptr, {}};
    }

    // Runs on the connection's own thread for every message that arrives: a call that
    // the server serves at once is answered there, without the trip to the loop.
    static GDBusMessage* OnMessage(GDBusConnection* connection, GDBusMessage* message,
                                   gboolean incoming, gpointer data) {
        auto* self = static_cast<Impl*>(data);
        if (!incoming) return message;
        if (connection != self->connection) return self->FromDirect(connection, message);
        if (GDBusMessage* rest = self->ServeDirectSetUp(connection, message); !rest) return nullptr;
        if (!self->inlineCall) return message;
        std::lock_guard open(self->inlineMutex);
        if (!self->inlineOpen ||
            g_dbus_message_get_message_type(message) != G_DBUS_MESSAGE_TYPE_METHOD_CALL ||
            g_strcmp0(g_dbus_message_get_path(message), kObjectPath) != 0 ||
            g_strcmp0(g_dbus_message_get_interface(message), kInterface) != 0 ||
            g_strcmp0(g_dbus_message_get_member(message), "Invoke") != 0)
            return message;
        const char* sender = g_dbus_message_get_sender(message);
        return self->AnswerAtOnce(connection, message, sender ? sender : "", false);
    }

    // A call answered on the connection's thread: a quick one at once, or one of a direct
    // connection (`direct`) in its turn; the message back when it is neither (or its turn
    // is the loop's). Under `inlineMutex`, open.
    GDBusMessage* AnswerAtOnce(GDBusConnection* on, GDBusMessage* message, const std::string& sender,
                               bool direct) {
        GVariant* body = g_dbus_message_get_body(message);
        if (!body || !g_variant_is_of_type(body, G_VARIANT_TYPE("(iav)"))) return message;
        if (maxCallBytes != 0 && g_variant_get_size(body) > maxCallBytes)
            return message;  // the loop refuses it
        gint32 dispid = 0;
        std::vector<DispArg> args;
        bool typesOk = ReadCall(body, dispid, args);
        if (!typesOk) return message;
        if (inlineCall && inlineCall(dispid, args)) {
            Reply(on, message, Handle(sender, dispid, std::move(args), true));
            g_object_unref(message);
            return nullptr;
        }
        if (!direct || !directCall || directQueued->load() != 0 || !directCall(dispid, args))
            return message;
        std::unique_lock turn(serving, std::try_to_lock);
        if (!turn) return message;
        Answer answer = Handle(sender, dispid, std::move(args), true);
        // The answer goes out after the turn: a client slow to read holds up no other call.
        turn.unlock();
        Reply(on, message, answer);
        g_object_unref(message);
        return nullptr;
    }

    void Reply(GDBusConnection* on, GDBusMessage* message, const Answer& answer) {
        GDBusMessage* reply;
        if (answer.body) {
            reply = g_dbus_message_new_method_reply(message);
            g_dbus_message_set_body(reply, answer.body);
        } else {
            reply = g_dbus_message_new_method_error_literal(message, answer.errorName,
                                                            answer.message.c_str());
        }
        Send(on, reply);
        g_object_unref(reply);
    }

    // Every message of a direct connection, on the connection's thread: the same methods
    // as on the bus, their calls queued for the loop in order of arrival (or answered at
    // once, as on the bus).
    GDBusMessage* FromDirect(GDBusConnection* peer, GDBusMessage* message) {
        if (g_dbus_message_get_message_type(message) != G_DBUS_MESSAGE_TYPE_METHOD_CALL)
            return message;
        if (GDBusMessage* rest = ServeDirectSetUp(peer, message); !rest) return nullptr;
        const char* member = g_dbus_message_get_member(message);
        GVariant* body = g_dbus_message_get_body(message);
        const char* wanted = g_strcmp0(member, "Invoke") == 0 ? "(iav)" : "()";
        const bool known = g_strcmp0(g_dbus_message_get_path(message), kObjectPath) == 0 &&
                           g_strcmp0(g_dbus_message_get_interface(message), kInterface) == 0 &&
                           (g_strcmp0(member, "Invoke") == 0 || g_strcmp0(member, "Hold") == 0 ||
                            g_strcmp0(member, "Release") == 0);
        const std::string sender = DirectName(peer);
        Answer refused;
        if (!known) {
            refused = Error("org.freedesktop.DBus.Error.UnknownMethod", "no such method");
        } else if (body ? !g_variant_is_of_type(body, G_VARIANT_TYPE(wanted)) : wanted[1] != ')') {
            refused = Error("org.freedesktop.DBus.Error.InvalidArgs", "wrong arguments");
        } else if (sender.empty()) {
            refused = Error("org.freedesktop.DBus.Error.AccessDenied", "introduce yourself first");
        }
        if (refused.errorName) {
            Reply(peer, message, refused);
            g_object_unref(message);
            return nullptr;
        }
        if (g_strcmp0(member, "Invoke") == 0 && (inlineCall || directCall)) {
            std::lock_guard open(inlineMutex);
            if (inlineOpen && !AnswerAtOnce(peer, message, sender, true)) return nullptr;
        }
        struct Queued {
            Impl* self;
            std::shared_ptr<std::atomic<bool>> stopped;
            std::shared_ptr<std::atomic<int>> queued;
            GDBusConnection* peer;
            GDBusMessage* message;
            std::string sender;
        };
        GSource* source = g_idle_source_new();
        g_source_set_callback(
            source,
            [](gpointer data) -> gboolean {
                auto* q = static_cast<Queued*>(data);
                if (*q->stopped) return G_SOURCE_REMOVE;
                GVariant* body = g_dbus_message_get_body(q->message);
                GVariant* parameters = body ? body : g_variant_new("()");
                g_variant_ref_sink(parameters);
                Answer answer = q->self->HandleInTurn(q->sender, g_dbus_message_get_member(q->message),
                                                      parameters);
                g_variant_unref(parameters);
                q->self->Reply(q->peer, q->message, answer);
                return G_SOURCE_REMOVE;
            },
            new Queued{this, stopped, directQueued, G_DBUS_CONNECTION(g_object_ref(peer)), message, sender},
            [](gpointer data) {
                auto* q = static_cast<Queued*>(data);
                g_object_unref(q->message);
                g_object_unref(q->peer);
                --*q->queued;
                delete q;
            });
        ++*directQueued;
        g_source_attach(source, context);
        g_source_unref(source);
        return nullptr;
    }

    // PeerAddress on the bus and Introduce on a direct connection, answered on the
    // connection's thread; nullptr when the message was one of them.
    GDBusMessage* ServeDirectSetUp(GDBusConnection* on, GDBusMessage* message) {
        if (g_dbus_message_get_message_type(message) != G_DBUS_MESSAGE_TYPE_METHOD_CALL ||
            g_strcmp0(g_dbus_message_get_path(message), kObjectPath) != 0 ||
            g_strcmp0(g_dbus_message_get_interface(message), kInterface) != 0)
            return message;
        const char* member = g_dbus_message_get_member(message);
        GVariant* body = g_dbus_message_get_body(message);
        GDBusMessage* reply = nullptr;
        if (on == connection && g_strcmp0(member, "PeerAddress") == 0) {
            const char* sender = g_dbus_message_get_sender(message);
            Answer answer = OfferAddress(sender ? sender : "");
            reply = g_dbus_message_new_method_reply(message);
            g_dbus_message_set_body(reply, answer.body);
        } else if (on != connection && g_strcmp0(member, "Introduce") == 0) {
            const char* ticket = nullptr;
            if (body && g_variant_is_of_type(body, G_VARIANT_TYPE("(s)")))
                g_variant_get(body, "(&s)", &ticket);
            if (ticket && Introduce(on, ticket)) {
                reply = g_dbus_message_new_method_reply(message);
            } else {
                reply = g_dbus_message_new_method_error_literal(
                    message, "org.freedesktop.DBus.Error.AccessDenied", "no such ticket");
            }
        } else if (on != connection && g_strcmp0(member, "NoticesHere") == 0) {
            // Only a client that has introduced itself, on a socket of our own.
            std::string name = DirectName(on);
            {
                std::lock_guard lock(mutex);
                if (name.empty() || !sockets.count(on)) name.clear();
                else noticePeers[name] = on;
            }
            reply = name.empty() ? g_dbus_message_new_method_error_literal(
                                       message, "org.freedesktop.DBus.Error.AccessDenied",
                                       "introduce yourself first")
                                 : g_dbus_message_new_method_reply(message);
        } else {
            return message;
        }
        Send(on, reply);
        g_object_unref(reply);
        g_object_unref(message);
        return nullptr;
    }

    void CloseInlineCalls() {
        std::lock_guard lock(inlineMutex);
        inlineOpen = false;
        *stopped = true;
    }
};

DispatchServer::DispatchServer(std::string progId, Handler handler, PeerGoneHandler peerGone)
    : impl_(std::make_unique<Impl>()) {
    impl_->progId = std::move(progId);
    impl_->handler = std::move(handler);
    impl_->peerGone = std::move(peerGone);
    impl_->context = g_main_context_new();
    impl_->loop = g_main_loop_new(impl_->context, FALSE);
}

DispatchServer::~DispatchServer() {
    Quit();
    if (impl_->thread.joinable()) impl_->thread.join();
    impl_->WithdrawDirectAddress();
    if (impl_->connection) {
        if (impl_->ownerWatch)
            g_dbus_connection_signal_unsubscribe(impl_->connection, impl_->ownerWatch);
        if (impl_->filter) g_dbus_connection_remove_filter(impl_->connection, impl_->filter);
        if (impl_->registration)
            g_dbus_connection_unregister_object(impl_->connection, impl_->registration);
        // Replies already queued (a Shutdown's, say) must still reach their callers.
        g_dbus_connection_flush_sync(impl_->connection, nullptr, nullptr);
        g_dbus_connection_close_sync(impl_->connection, nullptr, nullptr);
        g_object_unref(impl_->connection);
    }
    // Let the context drop what the connection queued for it before it goes (a
    // borrowed context goes on with its own loop).
    if (!impl_->borrowedContext) {
        while (g_main_context_iteration(impl_->context, FALSE)) {
        }
    }
    if (impl_->node) g_dbus_node_info_unref(impl_->node);
    g_main_loop_unref(impl_->loop);
    g_main_context_unref(impl_->context);
}

bool DispatchServer::Publish() {
    GError* error = nullptr;
    auto fail = [&](const std::string& what) {
        error_ = what + (error ? std::string(": ") + error->message : "");
        if (error) g_error_free(error);
        return false;
    };
    gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!address) return fail("no session bus");
    g_main_context_push_thread_default(impl_->context);
    auto flags = static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                   G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION);
    impl_->connection =
        g_dbus_connection_new_for_address_sync(address, flags, nullptr, nullptr, &error);
    g_free(address);
    bool ok = impl_->connection != nullptr;
    if (ok) {
        g_dbus_connection_set_exit_on_close(impl_->connection, FALSE);
        impl_->node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
        static const GDBusInterfaceVTable vtable = {&Impl::OnMethodCall, nullptr, nullptr, {}};
        impl_->registration = g_dbus_connection_register_object(impl_->connection, kObjectPath,
                                                                impl_->node->interfaces[0], &vtable,
                                                                impl_.get(), nullptr, &error);
        ok = impl_->registration != 0;
    }
    if (ok) {
        impl_->filter =
            g_dbus_connection_add_filter(impl_->connection, &Impl::OnMessage, impl_.get(), nullptr);
        impl_->ownerWatch = g_dbus_connection_signal_subscribe(
            impl_->connection, "org.freedesktop.DBus", "org.freedesktop.DBus", "NameOwnerChanged",
            "/org/freedesktop/DBus", nullptr, G_DBUS_SIGNAL_FLAGS_NONE, &Impl::OnNameOwnerChanged,
            impl_.get(), nullptr);
        // A bus that goes away ends the server.
        g_signal_connect_swapped(impl_->connection, "closed", G_CALLBACK(g_main_loop_quit),
                                 impl_->loop);
    }
    g_main_context_pop_thread_default(impl_->context);
    if (!ok) return fail("cannot serve on the session bus");

    // Offered before the name is taken, so that whoever finds the name finds the address.
    impl_->OfferDirectAddress();
    if (!impl_->name.Request(impl_->connection, impl_->progId)) {
        error_ = impl_->name.error();
        impl_->WithdrawDirectAddress();
        return false;
    }
    return true;
}

void DispatchServer::CloseDirectConnections() {
    std::map<GDBusConnection*, std::string> peers;
    {
        std::lock_guard lock(impl_->mutex);
        peers.swap(impl_->direct);
        for (const auto& [peer, name] : peers) impl_->DropSocket(peer);
    }
    for (auto& [peer, name] : peers) {
        g_dbus_connection_close_sync(peer, nullptr, nullptr);
        Impl::LetGo(peer, impl_.get());
    }
}

std::string DispatchServer::DirectAddress() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->peerAddress;
}

void DispatchServer::ServeOnPublishingThread() {
    g_main_loop_unref(impl_->loop);
    g_main_context_unref(impl_->context);
    impl_->context = g_main_context_ref_thread_default();
    impl_->loop = g_main_loop_new(impl_->context, FALSE);
    impl_->borrowedContext = true;
}

void DispatchServer::Run() {
    g_main_context_push_thread_default(impl_->context);
    g_main_loop_run(impl_->loop);
    // A server that has stopped serves nothing more, at once or otherwise.
    impl_->CloseInlineCalls();
    impl_->WithdrawDirectAddress();
    g_main_context_pop_thread_default(impl_->context);
}

void DispatchServer::Start() {
    impl_->thread = std::thread([this] { Run(); });
}

void DispatchServer::Quit() {
    impl_->CloseInlineCalls();
    impl_->name.Release();
    g_main_loop_quit(impl_->loop);
    // Also from inside the loop, in case it has not started running yet.
    GSource* source = g_idle_source_new();
    g_source_set_callback(
        source,
        [](gpointer loop) -> gboolean {
            g_main_loop_quit(static_cast<GMainLoop*>(loop));
            return G_SOURCE_REMOVE;
        },
        g_main_loop_ref(impl_->loop), reinterpret_cast<GDestroyNotify>(g_main_loop_unref));
    g_source_attach(source, impl_->context);
    g_source_unref(source);
}

void DispatchServer::SetHoldersGone(std::function<void()> gone) {
    impl_->holdersGone = std::move(gone);
}

void DispatchServer::QuitIfUnusedAfter(std::chrono::milliseconds delay) {
    GSource* source = g_timeout_source_new(static_cast<guint>(delay.count()));
    g_source_set_callback(
        source,
        [](gpointer data) -> gboolean {
            auto* self = static_cast<DispatchServer*>(data);
            bool unused;
            {
                std::lock_guard lock(self->impl_->mutex);
                unused = self->impl_->calls.empty();
            }
            if (unused) self->Quit();
            return G_SOURCE_REMOVE;
        },
        this, nullptr);
    g_source_attach(source, impl_->context);
    g_source_unref(source);
}

void DispatchServer::QuitIfIdleFor(std::chrono::milliseconds delay,
                                   std::function<bool()> stillIdle) {
    struct Check {
        DispatchServer* server;
        size_t calls;
        std::function<bool()> stillIdle;
    };
    size_t calls;
    {
        std::lock_guard lock(impl_->mutex);
        calls = impl_->calls.size();
    }
    GSource* source = g_timeout_source_new(static_cast<guint>(delay.count()));
    g_source_set_callback(
        source,
        [](gpointer data) -> gboolean {
            auto* check = static_cast<Check*>(data);
            bool idle;
            {
                std::lock_guard lock(check->server->impl_->mutex);
                idle = check->server->impl_->calls.size() == check->calls;
            }
            if (idle && (!check->stillIdle || check->stillIdle())) check->server->Quit();
            return G_SOURCE_REMOVE;
        },
        new Check{this, calls, std::move(stillIdle)},
        [](gpointer data) { delete static_cast<Check*>(data); });
    g_source_attach(source, impl_->context);
    g_source_unref(source);
}

bool DispatchServer::PostMessage(const std::string& client, const PostedMessage& message) {
    if (!impl_->connection || client.empty()) return false;
    if (impl_->PostDirect(client, message)) return true;
    return g_dbus_connection_emit_signal(
        impl_->connection, client.c_str(), kObjectPath, kInterface, "PostMessage",
        g_variant_new("(iuii)", message.window, message.message, message.wparam, message.lparam),
        nullptr);
}

void DispatchServer::SetMaxCallBytes(size_t bytes) {
    impl_->maxCallBytes = bytes;
}

void DispatchServer::ServeAtOnce(QuickCall quick) {
    impl_->inlineCall = std::move(quick);
}

void DispatchServer::ServeDirectOnConnection(QuickCall brief) {
    impl_->directCall = std::move(brief);
}

std::vector<int32_t> DispatchServer::CallLog() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->calls;
}

}  // namespace platform::automation
