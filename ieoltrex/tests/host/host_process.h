// The host program as a browser runs it: a child with its standard input and output on
// pipes, spoken to in native messages; long messages from the host arrive as parts and
// are joined here, as the extension joins them.
#pragma once

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "ieoltrex/native_message.h"
#include "ieoltrex/tests/whole_message.h"

extern char** environ;

namespace ieoltrex_testing {

class HostProcess {
  public:
    explicit HostProcess(const std::string& program) {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, in[1]);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
        if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(in[0]);
        close(out[1]);
        toHost_ = in[1];
        fromHost_ = out[0];
    }
    ~HostProcess() {
        Close();
        if (fromHost_ >= 0) close(fromHost_);
        if (pid_ > 0) {
            // The host ends when its port closes; a stuck one is ended.
            for (int i = 0; i < 100 && waitpid(pid_, nullptr, WNOHANG) == 0; ++i) poll(nullptr, 0, 100);
            if (waitpid(pid_, nullptr, WNOHANG) == 0) {
                kill(pid_, SIGKILL);
                waitpid(pid_, nullptr, 0);
            }
        }
    }
    bool started() const { return pid_ > 0; }
    int toHost() const { return toHost_; }
    // The host's peak resident memory so far (its own: a spawned child's rusage starts
    // from the spawning process's); 0 when unknown.
    size_t PeakRssBytes() const {
        std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind("VmHWM:", 0) == 0) return std::stoull(line.substr(6)) * 1024;
        }
        return 0;
    }

    bool Send(const nlohmann::json& message) {
        return ieoltrex::WriteNativeMessage(toHost_, message.dump());
    }
    // JSON text as the extension's script sends a long message: in parts of `payload`
    // characters.
    bool SendInParts(const std::string& text, size_t payload) {
        for (size_t at = 0; at < text.size(); at += payload) {
            const nlohmann::json part = {
                {"type", "part"}, {"data", text.substr(at, payload)}, {"more", at + payload < text.size()}};
            if (!ieoltrex::WriteNativeMessage(toHost_, part.dump())) return false;
        }
        return true;
    }
    // Closing the port, as the browser does when the tab goes.
    void Close() {
        if (toHost_ >= 0) close(toHost_);
        toHost_ = -1;
    }
    // The host's exit code after Close; nullopt when it does not end in time.
    std::optional<int> WaitExit(std::chrono::seconds timeout) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        int status = 0;
        while (std::chrono::steady_clock::now() < end) {
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            poll(nullptr, 0, 50);
        }
        return std::nullopt;
    }

    // The next whole message; nullopt when none comes in time or the host is gone.
    std::optional<nlohmann::json> Receive(std::chrono::seconds timeout = std::chrono::seconds(120)) {
        std::string joined;
        for (;;) {
            pollfd p{fromHost_, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(std::chrono::milliseconds(timeout).count())) <= 0) return std::nullopt;
            std::string text;
            if (ieoltrex::ReadWholeNativeMessage(fromHost_, text) != ieoltrex::ReadStatus::kMessage) return std::nullopt;
            lastFrameSize = std::max(lastFrameSize, text.size());
            nlohmann::json message = nlohmann::json::parse(text);
            if (message.value("type", "") != "part") return message;
            ++partsSeen;
            joined += message["data"].get<std::string>();
            if (!message.value("more", false)) return nlohmann::json::parse(joined);
        }
    }
    // Messages until one of the type; the others are kept in `seen`.
    std::optional<nlohmann::json> ReceiveUntil(const std::string& type) {
        while (std::optional<nlohmann::json> m = Receive()) {
            if (m->value("type", "") == type) return m;
            seen.push_back(*m);
        }
        return std::nullopt;
    }

    std::vector<nlohmann::json> seen;
    size_t lastFrameSize = 0;
    int partsSeen = 0;

  private:
    pid_t pid_ = -1;
    int toHost_ = -1;
    int fromHost_ = -1;
};

}  // namespace ieoltrex_testing
