// The hive under faults a user's machine sees: damaged pages, a file or folder the user
// may only read, a write lock another program holds, a hive deleted while a program
// runs, and who may read the files at all.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/registry.h"
#include "platform/registry_notices.h"
#include "platform/testing/held_by_child.h"
#include "platform/testing/recording_message_ui.h"
#include "platform/testing/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using platform::Registry;
using platform::RegRoot;
using tq_testing::ScopedEnv;
using tq_testing::TempDir;

constexpr RegRoot kHkcu = RegRoot::CurrentUser;
constexpr int kValues = 2000;

std::string Name(int i) {
    return "value" + std::to_string(i);
}

void FillHive(const fs::path& hive) {
    Registry reg(hive);
    ASSERT_TRUE(reg.IsOpen());
    for (int i = 0; i < kValues; ++i) {
        ASSERT_TRUE(reg.SetString(kHkcu, "Software\\K" + std::to_string(i % 40), Name(i),
                                  "a setting of some length " + std::to_string(i)));
    }
}

std::vector<uint8_t> Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>());
}

std::vector<fs::path> Aside(const fs::path& folder) {
    std::vector<fs::path> found;
    for (const auto& e : fs::directory_iterator(folder)) {
        const std::string name = e.path().filename().string();
        // The damaged hive itself; its journal goes along beside it.
        if (name.find(".damaged-") != std::string::npos && !name.ends_with("-wal"))
            found.push_back(e.path());
    }
    return found;
}

mode_t ModeOf(const fs::path& file) {
    struct stat st {};
    if (stat(file.c_str(), &st) != 0) return 0;
    return st.st_mode & 07777;
}

// 4 KiB of garbage in the middle of a hive: it opens as a database, and without a
// check it silently answers without some of its values.
TEST(RegistryFaultsTest, DamagedHiveIsMovedAsideOnceAndAFreshOneStarts) {
    TempDir dir;
    const fs::path hive = dir / "hive.sqlite";
    FillHive(hive);
    std::vector<uint8_t> damaged = Bytes(hive);
    ASSERT_GT(damaged.size(), 3u * 4096);
    const size_t at = (damaged.size() / 2) / 4096 * 4096;
    for (size_t i = at; i < at + 4096; ++i) damaged[i] = static_cast<uint8_t>(i * 7 + 3);
    {
        std::ofstream out(hive, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(damaged.data()),
                  static_cast<std::streamsize>(damaged.size()));
    }

    Registry reg(hive);
    ASSERT_TRUE(reg.IsOpen());
    EXPECT_TRUE(reg.EnumKeys(kHkcu, "Software").empty());  // fresh, not partial
    const std::vector<fs::path> aside = Aside(dir.path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(Bytes(aside[0]), damaged);
    const std::vector<std::string> notices = reg.TakeNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find(aside[0].filename().string()), std::string::npos) << notices[0];
    EXPECT_TRUE(reg.TakeNotices().empty());  // told once

    ASSERT_TRUE(reg.SetDword(kHkcu, "Software", "fresh", 1));
    Registry again(hive);
    EXPECT_EQ(again.QueryDword(kHkcu, "Software", "fresh"), 1u);
    EXPECT_TRUE(again.TakeNotices().empty());
    EXPECT_EQ(Aside(dir.path()).size(), 1u);
}

TEST(RegistryFaultsTest, FileThatIsNoDatabaseIsMovedAsideToo) {
    TempDir dir;
    {
        std::ofstream garbage(dir / "garbage.sqlite", std::ios::binary);
        garbage << std::string(4096, 'x');
    }
    Registry reg(dir / "garbage.sqlite");
    ASSERT_TRUE(reg.IsOpen());
    EXPECT_TRUE(reg.SetDword(kHkcu, "Software", "v", 1));
    ASSERT_EQ(Aside(dir.path()).size(), 1u);
    EXPECT_EQ(fs::file_size(Aside(dir.path())[0]), 4096u);
    EXPECT_EQ(reg.TakeNotices().size(), 1u);
}

// At start-up the notice reaches the user through the message layer, once.
TEST(RegistryFaultsTest, NoticesAreShownOnceThroughTheMessageLayer) {
    TempDir dir;
    {
        std::ofstream garbage(dir / "settings.sqlite", std::ios::binary);
        garbage << std::string(8192, 'y');
    }
    ScopedEnv hive("ORVANTA_REGISTRY", (dir / "settings.sqlite").string());
    Registry::ResetDefault();
    auto ui = std::make_unique<tq_testing::RecordingMessageUi>();
    auto* messages = ui.get();
    platform::ScopedMessageUi scoped(std::move(ui));
    EXPECT_EQ(platform::ShowRegistryNotices(), 1);
    ASSERT_EQ(messages->boxes.size(), 1u);
    EXPECT_EQ(messages->boxes[0].icon, platform::MessageIcon::Warning);
    const std::string text = platform::SjisToUtf8(messages->boxes[0].text);
    ASSERT_EQ(Aside(dir.path()).size(), 1u);
    EXPECT_NE(text.find(Aside(dir.path())[0].filename().string()), std::string::npos) << text;
    EXPECT_EQ(platform::ShowRegistryNotices(), 0);
    EXPECT_EQ(messages->boxes.size(), 1u);
    Registry::ResetDefault();
}

// Runs `body` in a child process as someone who may read the folder and the hive but
// not write them: as root an unprivileged user, else this user with both made
// read-only. Answers the child's exit status (0 when every check held).
int AsReader(const fs::path& folder, const fs::path& hive, const std::function<int()>& body) {
    chmod(folder.c_str(), 0755);
    chmod(hive.c_str(), 0644);
    pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        if (geteuid() == 0) {
            if (setgid(65534) != 0 || setuid(65534) != 0) _exit(90);
        } else {
            chmod(hive.c_str(), 0444);
            chmod(folder.c_str(), 0555);
        }
        _exit(body());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    chmod(folder.c_str(), 0700);
    chmod(hive.c_str(), 0600);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 99;
}

TEST(RegistryFaultsTest, HiveTheUserMayOnlyReadIsReadAndRefusesWrites) {
    TempDir dir;
    const fs::path hive = dir / "hive.sqlite";
    {
        Registry reg(hive);
        ASSERT_TRUE(reg.SetDword(kHkcu, "Software\\Orvanta", "TransMode", 1));
    }
    int status = AsReader(dir.path(), hive, [&] {
        Registry reg(hive);
        if (!reg.IsOpen()) return 1;
        if (reg.QueryDword(kHkcu, "Software\\Orvanta", "TransMode") != 1u) return 2;
        if (reg.SetDword(kHkcu, "Software\\Orvanta", "TransMode", 2)) return 3;
        if (reg.LastError().find("read-only") == std::string::npos) return 4;
        if (reg.TakeNotices().size() != 1) return 5;
        return 0;
    });
    EXPECT_EQ(status, 0);
    Registry reg(hive);
    EXPECT_EQ(reg.QueryDword(kHkcu, "Software\\Orvanta", "TransMode"), 1u);
}

// Another program holds the hive's write lock and does not let go.
TEST(RegistryFaultsTest, HeldWriteLockNeverDelaysReadsAndBoundsWrites) {
    TempDir dir;
    const fs::path hive = dir / "hive.sqlite";
    {
        Registry reg(hive);
        ASSERT_TRUE(reg.SetDword(kHkcu, "Software", "kept", 7));
    }
    tq_testing::HeldByChild holder([&] {
        sqlite3* db = nullptr;
        return sqlite3_open(hive.c_str(), &db) == SQLITE_OK &&
               sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    });
    ASSERT_TRUE(holder.held());

    Registry reg(hive);
    reg.SetLockTimeout(std::chrono::milliseconds(200));
    ASSERT_TRUE(reg.IsOpen());
    EXPECT_EQ(reg.QueryDword(kHkcu, "Software", "kept"), 7u);
    EXPECT_FALSE(reg.SetDword(kHkcu, "Software", "new", 1));
    EXPECT_NE(reg.LastError().find("locked"), std::string::npos) << reg.LastError();
    EXPECT_EQ(reg.TakeNotices().size(), 1u);

    EXPECT_TRUE(holder.Release());  // its transaction ends with it
    EXPECT_TRUE(reg.SetDword(kHkcu, "Software", "new", 1));
}

// Another program is moving the same damaged hive aside (it holds the folder's lock) and
// does not let go: this one waits its bound, then moves nothing (the other may already
// be writing to the fresh hive it started), and writes fail; reads and writes of a sound
// hive never wait for that lock.
TEST(RegistryFaultsTest, RepairThatCannotGetTheFolderLockMovesNothingAndWritesFail) {
    TempDir dir;
    const fs::path hive = dir / "hive.sqlite";
    const std::string garbage(4096, 'x'), journal(1000, 'j');
    {
        std::ofstream(hive, std::ios::binary) << garbage;
        std::ofstream(hive.string() + "-wal", std::ios::binary) << journal;
    }
    Registry sound(dir / "sound.sqlite", std::chrono::seconds(30));
    ASSERT_TRUE(sound.SetDword(kHkcu, "Software", "kept", 7));
    tq_testing::HeldByChild holder([&] {
        int fd = open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);
        return fd >= 0 && flock(fd, LOCK_EX) == 0;
    });
    ASSERT_TRUE(holder.held());

    constexpr auto kBound = std::chrono::milliseconds(100);
    auto start = std::chrono::steady_clock::now();
    Registry reg(hive, kBound);
    EXPECT_GE(std::chrono::steady_clock::now() - start, kBound);
    EXPECT_FALSE(reg.IsOpen());
    EXPECT_NE(reg.LastError().find("locked"), std::string::npos) << reg.LastError();
    const std::vector<std::string> notices = reg.TakeNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find("は他のプログラムが書き込み中のため、設定を保存できませんでした。"),
              std::string::npos)
        << notices[0];
    EXPECT_FALSE(reg.SetDword(kHkcu, "Software", "new", 1));
    EXPECT_EQ(reg.QueryDword(kHkcu, "Software", "new"), std::nullopt);
    // Nothing moved, nothing written: the hive and its journal are as they were.
    EXPECT_TRUE(Aside(dir.path()).empty());
    EXPECT_EQ(Bytes(hive), std::vector<uint8_t>(garbage.begin(), garbage.end()));
    EXPECT_EQ(Bytes(hive.string() + "-wal"), std::vector<uint8_t>(journal.begin(), journal.end()));

    // The folder's lock guards only the repair.
    start = std::chrono::steady_clock::now();
    EXPECT_EQ(sound.QueryDword(kHkcu, "Software", "kept"), 7u);
    EXPECT_TRUE(sound.SetDword(kHkcu, "Software", "more", 8));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));

    EXPECT_TRUE(holder.Release());
    Registry repaired(hive, kBound);
    ASSERT_TRUE(repaired.IsOpen());
    ASSERT_EQ(Aside(dir.path()).size(), 1u);
    EXPECT_EQ(Bytes(Aside(dir.path())[0]), std::vector<uint8_t>(garbage.begin(), garbage.end()));
    EXPECT_EQ(Bytes(Aside(dir.path())[0].string() + "-wal"),
              std::vector<uint8_t>(journal.begin(), journal.end()));
    EXPECT_TRUE(repaired.SetDword(kHkcu, "Software", "new", 1));
    EXPECT_EQ(Registry(hive).QueryDword(kHkcu, "Software", "new"), 1u);
}

TEST(RegistryFaultsTest, HiveDeletedWhileRunningIsRecreatedWithWhatTheProgramHolds) {
    TempDir dir;
    const fs::path folder = dir / "orvanta";
    const fs::path hive = folder / "registry.sqlite";
    Registry reg(hive);
    ASSERT_TRUE(reg.SetDword(kHkcu, "Software\\Orvanta", "before", 1));
    fs::remove_all(folder);  // the hive, its journal and the folder

    ASSERT_TRUE(reg.SetDword(kHkcu, "Software\\Orvanta", "after", 2));
    ASSERT_TRUE(fs::exists(hive));
    Registry fresh(hive);
    EXPECT_EQ(fresh.QueryDword(kHkcu, "Software\\Orvanta", "before"), 1u);
    EXPECT_EQ(fresh.QueryDword(kHkcu, "Software\\Orvanta", "after"), 2u);
    EXPECT_EQ(ModeOf(hive), 0600u);
    EXPECT_EQ(ModeOf(folder), 0700u);

    // Put back by someone else meanwhile: the writes go to the hive that is there now.
    fs::remove(hive);
    {
        Registry other(hive);
        ASSERT_TRUE(other.SetDword(kHkcu, "Software\\Orvanta", "other", 3));
    }
    ASSERT_TRUE(reg.SetDword(kHkcu, "Software\\Orvanta", "last", 4));
    // The program's own reads go to the new hive too.
    EXPECT_EQ(reg.QueryDword(kHkcu, "Software\\Orvanta", "other"), 3u);
    Registry now(hive);
    EXPECT_EQ(now.QueryDword(kHkcu, "Software\\Orvanta", "other"), 3u);
    EXPECT_EQ(now.QueryDword(kHkcu, "Software\\Orvanta", "last"), 4u);
}

TEST(RegistryFaultsTest, HiveItsFolderAndJournalAreTheUsersAlone) {
    TempDir dir;
    const fs::path folder = dir / "config" / "orvanta";
    const fs::path hive = folder / "registry.sqlite";
    Registry reg(hive);
    ASSERT_TRUE(reg.SetDword(kHkcu, "Software", "v", 1));
    EXPECT_EQ(ModeOf(dir / "config"), 0700u);
    EXPECT_EQ(ModeOf(folder), 0700u);
    EXPECT_EQ(ModeOf(hive), 0600u);
    for (const char* journal : {"-wal", "-shm"}) {
        const fs::path file = hive.string() + journal;
        ASSERT_TRUE(fs::exists(file)) << journal;
        EXPECT_EQ(ModeOf(file), 0600u) << journal;
    }
}

}  // namespace
