// Test support: tq started as a program on the display and a session bus of the test's
// own, with the stand-in engine servers from their registered paths; and the task-bar
// program's block, written as that program writes it.
#pragma once

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/automation/testing/private_bus.h"
#include "platform/process.h"
#include "platform/profile.h"
#include "platform/registry.h"
#include "platform/testing/temp_dir.h"
#include "testing/private_settings.h"
#include "tq/workspace/base/taskbar_request.h"
#include "tq/workspace/tests_gui/program_start.h"

namespace tq_testing {

using namespace std::chrono_literals;

// The display as the test command gave it: a private bus takes DISPLAY from the
// environment for good, and the programs need it.
inline const std::string kDisplay = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";

class ProgramTest : public ::testing::Test, protected PrivateSettings {
  protected:
    ProgramTest() : runtime_("XDG_RUNTIME_DIR", (dir / "run").string()) {}

    void SetUp() override {
        std::filesystem::create_directories(dir / "run");
        platform::Registry::ResetDefault();
        platform::AppProfile::Reset();
        ASSERT_TRUE(RegisterEngineServers());
    }
    void TearDown() override {
        for (pid_t pid : started_) {
            if (platform::WaitProcess(pid, 0ms).status == platform::WaitStatus::TimedOut) {
                platform::KillProcess(pid, SIGKILL);
                platform::WaitProcess(pid);
            }
        }
        platform::AppProfile::Reset();
        platform::Registry::ResetDefault();
    }

    pid_t StartTq(const std::vector<std::string>& args, const std::filesystem::path& folder = {}) {
        std::vector<std::string> argv{(BinaryDir() / "bin/tq").string()};
        argv.insert(argv.end(), args.begin(), args.end());
        platform::SpawnResult started = platform::SpawnProcess(argv, ProgramSpawnOptions(kDisplay, folder));
        EXPECT_TRUE(started.ok()) << started.error;
        if (started.ok()) started_.push_back(started.pid);
        return started.pid;
    }
    std::string CopySample() {
        std::filesystem::path target = dir / "sample-en.txt";
        std::filesystem::copy_file(SourceDir() / "tq/workspace/data/sample-en.txt", target);
        return target.string();
    }

    ScopedEnv runtime_;
    PrivateBus bus_;
    std::vector<pid_t> started_;
};

// The task-bar program's block, written as that program writes it.
class TaskBarBlock {
  public:
    TaskBarBlock(const std::string& input, const std::string& output) {
        int fd = shm_open(tq::TaskBarBlockName().c_str(), O_CREAT | O_RDWR | O_TRUNC, 0600);
        if (fd < 0) return;
        std::vector<char> block(tq::kTaskBarBlockBytes, 0);
        std::memcpy(block.data() + tq::kTaskBarInputOffset, input.c_str(), input.size() + 1);
        std::memcpy(block.data() + tq::kTaskBarOutputOffset, output.c_str(), output.size() + 1);
        ok_ = write(fd, block.data(), block.size()) == static_cast<ssize_t>(block.size());
        close(fd);
    }
    ~TaskBarBlock() { shm_unlink(tq::TaskBarBlockName().c_str()); }
    bool ok() const { return ok_; }

  private:
    bool ok_ = false;
};

}  // namespace tq_testing
