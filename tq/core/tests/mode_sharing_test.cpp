/*
 * Checks that at most one program at a time holds the translation mode, which is shared through a
 * library loaded on first use and a lock file. A run first asks whether the mode is free, then
 * takes it, and later releases it. One test plays this through in a single process, and another
 * lets forked processes race for it.
 */
#include <sys/wait.h>
#include <unistd.h>

#include "engines/server/testing/settings_fixture.h"

namespace tq_testing {
namespace {

class ModeSharingTest : public SettingsTest {
  protected:
    // Gives the lock file a place in the test's own directory. Forked children inherit the
    // variable, so they compete for the same file.
    ModeSharingTest() : lockEnv_("ORVANTA_MODE_LOCK", (dir_.path() / "mode.lock").string()) {}
    void SetUp() override {
        ASSERT_EQ(settings->LoadSystem(&host), 1);
        auto built = BinaryDir() / "bin" / "Comvell.so";
        ASSERT_TRUE(std::filesystem::exists(built)) << built;
        std::filesystem::create_symlink(built, install() / "bin" / "Comvell.so");
    }
    ScopedEnv lockEnv_;
};

TEST_F(ModeSharingTest, OneProgramHoldsTheModeUntilItGivesItUp) {
    // An argument of 3 is refused before the library is loaded; 0, 1 and 2 are accepted.
    EXPECT_EQ(settings->GetSharedMode(3), 0);
    EXPECT_FALSE(settings->ModeLibraryLoaded());
    EXPECT_EQ(settings->GetSharedMode(2), 1);
    // Loaded once for the process: a script asks at every sentence.
    EXPECT_TRUE(settings->ModeLibraryLoaded());

    ASSERT_EQ(settings->SetSharedMode(2), 1);
    // While our run holds it, we are busy too.
    EXPECT_EQ(settings->GetSharedMode(2), 0);
    // Releasing gives up the mode but keeps the library. Unloading does both, and the next
    // question loads it again.
    settings->ReleaseSharedMode();
    EXPECT_TRUE(settings->ModeLibraryLoaded());
    EXPECT_EQ(settings->GetSharedMode(1), 1);
    ASSERT_EQ(settings->SetSharedMode(1), 1);
    settings->UnloadModeLibrary();
    EXPECT_FALSE(settings->ModeLibraryLoaded());
    EXPECT_EQ(settings->GetSharedMode(0), 1);
}

// Asking and taking both fail with 0, and each shows its own message box, hence two.
TEST_F(ModeSharingTest, MissingLibraryIsReported) {
    std::filesystem::remove(install() / "bin" / "Comvell.so");
    EXPECT_EQ(settings->GetSharedMode(0), 0);
    EXPECT_EQ(settings->SetSharedMode(0), 0);
    ASSERT_EQ(host.boxes.size(), 2u);
    EXPECT_NE(host.boxes[0].find("Comvell.so" + tq::SjisText("ロードに失敗しました。").str()),
              std::string::npos);
}

TEST_F(ModeSharingTest, RacingProgramsNeverBothWin) {
    constexpr int kPrograms = 4;
    int go[2], results[2], done[2];
    ASSERT_EQ(pipe(go), 0);
    ASSERT_EQ(pipe(results), 0);
    ASSERT_EQ(pipe(done), 0);
    std::vector<pid_t> children;
    for (int i = 0; i < kPrograms; ++i) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        // The children leave through _exit, which skips destructors and exit handlers that belong
        // to the parent.
        if (pid == 0) {
            char c;
            if (read(go[0], &c, 1) != 1) _exit(3);
            // As a translation run starts: ask, then take.
            int free = settings->GetSharedMode(1);
            char won = free == 1 && settings->SetSharedMode(1) == 1 ? 'W' : 'L';
            if (write(results[1], &won, 1) != 1) _exit(3);
            // Waiting here keeps the winner alive, and so holding the mode, until the parent has
            // counted the results.
            if (read(done[0], &c, 1) != 1) _exit(3);
            _exit(0);
        }
        children.push_back(pid);
    }
    // One byte per child: a read takes a single byte, so four bytes let all four start once they
    // have been forked.
    std::string start(kPrograms, 'g');
    ASSERT_EQ(write(go[1], start.data(), start.size()), static_cast<ssize_t>(start.size()));
    int winners = 0;
    for (int i = 0; i < kPrograms; ++i) {
        char r = 0;
        ASSERT_EQ(read(results[0], &r, 1), 1);
        if (r == 'W') ++winners;
    }
    EXPECT_EQ(winners, 1);
    // The winner still runs: nobody else may start.
    EXPECT_EQ(settings->GetSharedMode(0), 0);

    std::string finish(kPrograms, 'd');
    ASSERT_EQ(write(done[1], finish.data(), finish.size()), static_cast<ssize_t>(finish.size()));
    // Reaping the children first makes sure the holder has ended before the mode is asked for
    // again.
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    for (int fd : {go[0], go[1], results[0], results[1], done[0], done[1]}) close(fd);
    // The mode is free again once the holder has ended.
    EXPECT_EQ(settings->GetSharedMode(0), 1);
}

}  // namespace
}  // namespace tq_testing
