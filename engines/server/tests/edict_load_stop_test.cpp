// A server whose system dictionary is still being read ends when it is asked to, or
// when its bus goes away, without waiting for the reading: here the dictionary is a
// pipe whose writer never finishes, so the reading would never end by itself.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <vector>

#include "engines/server/edict_dictionary.h"
#include "platform/automation/automation_bus.h"
#include "platform/automation/testing/other_connection.h"
#include "platform/automation/wemblesvr_dispids.h"
#include "platform/process.h"
#include "platform/testing/temp_dir.h"
#include "testing/engine_fixture.h"

namespace engines {
namespace {

namespace pa = platform::automation;
using namespace std::chrono_literals;
using enum pa::WemblesvrDispid;

constexpr const char* kEJ = "TrnSrvEJ.Document.tq6";
// EDICT's first lines: the title, then one entry; what follows never comes.
constexpr char kStart[] = "\xA1\xA1\xA1\xA9 /EDICT/\n\xC7\xAD [\xA4\xCD\xA4\xB3] /(n) cat/\n";

// A FIFO with a writer held open: a reader gets the start and then waits for more.
class EndlessPipe {
  public:
    explicit EndlessPipe(const std::filesystem::path& path) : path_(path) {
        if (::mkfifo(path.c_str(), 0600) != 0) return;
        // Read and write: the open does not wait for a reader, and the pipe never ends.
        fd_ = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        if (fd_ >= 0 && ::write(fd_, kStart, sizeof kStart - 1) != static_cast<ssize_t>(sizeof kStart - 1)) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~EndlessPipe() {
        if (fd_ >= 0) ::close(fd_);
    }
    EndlessPipe(const EndlessPipe&) = delete;
    EndlessPipe& operator=(const EndlessPipe&) = delete;
    bool ok() const { return fd_ >= 0; }
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
    int fd_ = -1;
};

TEST(EdictLoadTest, AStopRequestEndsTheReadingOfAPipe) {
    tq_testing::TempDir dir;
    EndlessPipe pipe(dir.path() / "edict");
    ASSERT_TRUE(pipe.ok());
    EdictDictionary dictionary;
    std::stop_source stop;
    auto loading = std::async(std::launch::async, [&] { return dictionary.Load(pipe.path(), stop.get_token()); });
    stop.request_stop();
    ASSERT_EQ(loading.wait_for(10s), std::future_status::ready);
    EXPECT_FALSE(loading.get());
    EXPECT_EQ(dictionary.size(), 0u);
}

TEST(EdictLoadTest, AStoppedLoadLeavesTheDictionaryEmpty) {
    const std::filesystem::path fixture = tq_testing::SourceDir() / "engines/server/tests/data/edict_fixture.euc";
    EdictDictionary whole;
    ASSERT_TRUE(whole.Load(fixture));
    ASSERT_GT(whole.size(), 0u);
    EdictDictionary stopped;
    std::stop_source stop;
    stop.request_stop();
    EXPECT_FALSE(stopped.Load(fixture, stop.get_token()));
    EXPECT_EQ(stopped.size(), 0u);
    EXPECT_TRUE(stopped.EntriesForEnglish("cat", 10).empty());
}

class EdictLoadStopBusTest : public tq_testing::EngineFixture {
  protected:
    void SetUp() override {
        ASSERT_TRUE(pipe_.ok());
        const auto started = platform::SpawnProcess({(tq_testing::BinaryDir() / "ej/bin/tqej6.srv").string()});
        ASSERT_TRUE(started.ok()) << started.error;
        pid_ = started.pid;
        ASSERT_TRUE(pa::AutomationBus::Instance().WaitForName(kEJ, 10s));
    }
    void TearDown() override {
        if (pid_ > 0 && platform::KillProcess(pid_, SIGKILL)) platform::WaitProcess(pid_, 10s);
    }
    // True when the server process has ended within the wait.
    bool Ended() {
        const platform::WaitResult r = platform::WaitProcess(pid_, 10s);
        if (r.status == platform::WaitStatus::TimedOut) return false;
        pid_ = -1;
        return r.status == platform::WaitStatus::Exited;
    }

    EndlessPipe pipe_{dir_.path() / "edict.fifo"};
    tq_testing::ScopedEnv edict_{"ORVANTA_EDICT", pipe_.path().string()};
    pid_t pid_ = -1;
};

TEST_F(EdictLoadStopBusTest, TheLastClientsShutdownEndsTheServerWhileItReads) {
    tq_testing::OtherConnection client;
    std::vector<pa::DispArg> init = {pa::Bstr(pa::BstrFromUtf16(u"/tmp/")), pa::I4(1000), pa::I4(0)};
    ASSERT_EQ(client.Invoke(kEJ, kInit, init), 0);
    std::vector<pa::DispArg> shutdown = {pa::I4(std::get<int32_t>(init[2]))};
    ASSERT_EQ(client.Invoke(kEJ, kShutdown, shutdown), 0);
    EXPECT_TRUE(Ended());
}

TEST_F(EdictLoadStopBusTest, TheBusGoingAwayEndsTheServerWhileItReads) {
    bus_.reset();
    EXPECT_TRUE(Ended());
}

}  // namespace
}  // namespace engines
