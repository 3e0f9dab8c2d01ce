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
    // A server that does not answer: stopped, and on again.
    void Stop() {
        if (pid_ > 0) kill(pid_, SIGSTOP);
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
    std::filesystem::path log_;
    pid_t pid_ = -1;
    bool started_ = false;
};

}  // namespace tq_testing
