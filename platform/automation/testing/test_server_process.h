// Test helper: the server object of testing/test_server_main.cpp in a process of its
// own, serving a ProgID on the test's bus; killed when the helper goes.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <thread>

#include "platform/automation/automation_bus.h"
#include "platform/automation/server_process.h"
#include "platform/testing/temp_dir.h"

namespace tq_testing {

class TestServerProcess {
  public:
    // Starts the program and waits until it holds the name; `log` receives every DISPID
    // it is called with, one a line.
    TestServerProcess(const std::string& progId, const std::filesystem::path& log) : log_(log) {
        pid_ = platform::automation::StartServerProgram(Program(), {progId, log.string()});
        if (pid_ > 0)
            started_ = platform::automation::AutomationBus::Instance().WaitForName(
                progId, std::chrono::seconds(10));
    }
    ~TestServerProcess() {
        Continue();
        Kill();
    }
    TestServerProcess(const TestServerProcess&) = delete;
    TestServerProcess& operator=(const TestServerProcess&) = delete;

    static std::filesystem::path Program() {
        return BinaryDir() / "tests" / "automation_test_server";
    }
    bool started() const { return started_; }
    pid_t pid() const { return pid_; }
    void Kill() {
        if (pid_ > 0) kill(pid_, SIGKILL);
        pid_ = -1;
    }
    // A server that does not answer: stopped, and on again. The stop reaches each of its
    // threads in its own time, and a thread not yet stopped may still answer a call sent
    // right after: Stop returns once every thread shows the stopped state.
    void Stop() {
        if (pid_ <= 0 || kill(pid_, SIGSTOP) != 0) return;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!AllThreadsStopped() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void Continue() {
        if (pid_ > 0) kill(pid_, SIGCONT);
    }
    // The DISPIDs it was called with, one a line.
    std::string Calls() const {
        std::ifstream in(log_);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

  private:
    // Every thread's state in /proc is "T" (stopped).
    bool AllThreadsStopped() const {
        std::error_code error;
        const std::filesystem::path tasks = "/proc/" + std::to_string(pid_) + "/task";
        int threads = 0;
        for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
            std::ifstream in(task.path() / "stat");
            std::string stat((std::istreambuf_iterator<char>(in)), {});
            // The state follows the command's closing parenthesis.
            const size_t close = stat.rfind(')');
            if (close == std::string::npos || close + 2 >= stat.size() || stat[close + 2] != 'T')
                return false;
            ++threads;
        }
        return !error && threads > 0;
    }

    std::filesystem::path log_;
    pid_t pid_ = -1;
    bool started_ = false;
};

}  // namespace tq_testing
