/*
 * Starts the helper program with its standard output on a pipe, waits for the line that says it
 * holds the clipboard, and later counts the lines it prints for requests. Bytes read past that
 * first line stay in read_, so requests answered early are counted too. The destructor kills and
 * reaps the child and closes the pipe.
 */
#include "platform/wx/testing/clipboard_owner.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <wx/utils.h>

#include <algorithm>
#include <chrono>
#include <utility>

#include "platform/process.h"
#include "platform/testing/temp_dir.h"

// Last: Xlib's macros.
#include <X11/Xlib.h>

extern char** environ;

namespace tq_testing {

ClipboardOwner::ClipboardOwner(const std::vector<std::string>& args) {
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) return;
    std::vector<std::string> argv{(BinaryDir() / "tests" / "clipboard_owner").string()};
    argv.insert(argv.end(), args.begin(), args.end());
    platform::SpawnOptions options;
    options.standardOutput = pipeEnds[1];
    // On the display the test's windows are on, which DISPLAY need no longer name (a
    // private bus takes it from the environment).
    options.environment.emplace();
    for (char** entry = environ; *entry; ++entry)
        if (std::string(*entry).rfind("DISPLAY=", 0) != 0) options.environment->push_back(*entry);
    if (const wxDisplayInfo shown = wxGetDisplayInfo(); shown.type == wxDisplayX11 && shown.dpy)
        options.environment->push_back(std::string("DISPLAY=") + DisplayString(static_cast<Display*>(shown.dpy)));
    const platform::SpawnResult started = platform::SpawnProcess(argv, options);
    // While the parent kept its copy of the write end open, read could not report end of file
    // after the child has ended.
    close(pipeEnds[1]);
    output_ = pipeEnds[0];
    if (!started.ok()) return;
    pid_ = started.pid;
    // Its first line says it holds the clipboard; a program that cannot take it ends.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (read_.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        pollfd wait{output_, POLLIN, 0};
        if (poll(&wait, 1, 1000) <= 0) continue;
        char bytes[256];
        const ssize_t got = read(output_, bytes, sizeof bytes);
        if (got <= 0) break;
        read_.append(bytes, static_cast<size_t>(got));
    }
    // Timeout, end of file and an unexpected first line all end here; with pid_ back at -1, Owns()
    // answers false and the destructor has no child to kill.
    if (read_.rfind("owner\n", 0) != 0) {
        platform::KillProcess(pid_);
        platform::WaitProcess(pid_);
        pid_ = -1;
        return;
    }
    // Drops the six bytes of "owner\n", leaving request lines only.
    read_.erase(0, 6);
    // From here on a read with nothing waiting fails at once, which ends the loop in Requests()
    // instead of blocking it.
    fcntl(output_, F_SETFL, fcntl(output_, F_GETFL) | O_NONBLOCK);
}

// The source keeps -1 for both, so its destructor neither kills the child nor closes the pipe.
ClipboardOwner::ClipboardOwner(ClipboardOwner&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)),
      output_(std::exchange(other.output_, -1)),
      read_(std::move(other.read_)) {}

ClipboardOwner::~ClipboardOwner() {
    if (pid_ > 0) {
        platform::KillProcess(pid_);
        platform::WaitProcess(pid_);
    }
    if (output_ >= 0) close(output_);
}

int ClipboardOwner::Requests() {
    char bytes[256];
    ssize_t got;
    while (output_ >= 0 && (got = read(output_, bytes, sizeof bytes)) > 0)
        read_.append(bytes, static_cast<size_t>(got));
    // A total since the start, as read_ keeps its lines: "TARGETS\nUTF8_STRING\n" gives 2, and an
    // unfinished line waits for its newline.
    return static_cast<int>(std::count(read_.begin(), read_.end(), '\n'));
}

}  // namespace tq_testing
