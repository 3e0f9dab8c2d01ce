// A writer killed at every point of a registration (each change that reaches a file)
// leaves a dictionary that opens and holds either the old entry or the new one.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>

#include "tq/dictionary/dict_file.h"
#include "tq/dictionary/entry_keys.h"
#include "tq/dictionary/tests/commit_log_support.h"
#include "tq/dictionary/tests/jdc_test_support.h"
#include "tq/dictionary/tests/user_dictionary_fixture.h"

namespace tq {
namespace {
using namespace testing_support;

// Runs the work in a child process that is killed at its n-th change of a file: true
// when it was killed, false when it finished first.
bool RunKilledAt(int n, const std::function<void()>& work) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        int count = 0;
        SetDictFileWriteHook([&] {
            if (++count == n) ::raise(SIGKILL);
        });
        work();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

void CopyFolder(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::filesystem::remove_all(to);
    std::filesystem::copy(from, to, std::filesystem::copy_options::recursive);
}

using CrashSafetyTest = WithoutSyncs<UserDictionaryTest>;

TEST_F(CrashSafetyTest, AKilledRegistrationLeavesTheOldEntryOrTheNew) {
    const auto seed = dir_ / "seed";
    std::filesystem::create_directories(seed);
    {
        const int h = UserDictionaryOpen(0, (seed / "user").string().c_str());
        ASSERT_GE(h, 0);
        ASSERT_EQ(Add(h, "dog (n,0) :犬"), 0);
        ASSERT_EQ(Add(h, "see (v,9999,saw,seen,sees,seeing) :見る"), 0);
        ASSERT_EQ(UserDictionaryClose(h), 0);
    }
    const auto work = dir_ / "work";
    int points = 0, old = 0, both = 0;
    for (int n = 1; n < 1000; ++n) {
        CopyFolder(seed, work);
        const std::string base = (work / "user").string();
        const bool killed = RunKilledAt(n, [&] {
            const int h = UserDictionaryOpen(1, base.c_str());
            // One registration that extends an entry and adds one: a single change.
            UserDictionaryAddRecord(h, Sjis("dog (n,0) :猟犬").c_str());
            UserDictionaryAddRecord(h, Sjis("saw (n,0) :のこぎり").c_str());
            UserDictionaryClose(h);
        });
        const int h = UserDictionaryOpen(1, base.c_str());
        ASSERT_GE(h, 0) << "killed at change " << n;
        const std::string dog = Describe(h, "dog"), saw = Describe(h, "saw"), saws = Describe(h, "saws");
        EXPECT_TRUE(dog == "dog: 犬" || dog == "dog: 犬 猟犬") << n << ": " << dog;
        EXPECT_TRUE(saw == "see: 見る" || saw == "see: 見る; saw: のこぎり") << n << ": " << saw;
        // The new entry comes with all of its keys or with none.
        EXPECT_EQ(saws.empty(), saw == "see: 見る") << n << ": " << saws;
        EXPECT_EQ(Describe(h, "seeing"), "see: 見る") << n;
        old += dog == "dog: 犬" && saws.empty();
        both += dog != "dog: 犬" && !saws.empty();
        // It is still a dictionary one can write to.
        EXPECT_EQ(Add(h, "cat (n,0) :猫"), 0) << n;
        EXPECT_EQ(Describe(h, "cats"), "cat: 猫") << n;
        ASSERT_EQ(UserDictionaryClose(h), 0) << n;
        EXPECT_FALSE(std::filesystem::exists(base + ".udc-journal")) << n;
        if (!killed) break;
        ++points;
    }
    // Killed early the registration is lost whole; killed late it is there whole.
    EXPECT_GT(points, 10);
    EXPECT_GT(old, 0);
    EXPECT_GT(both, 0);
    std::printf("killed at %d points: %d old, %d new\n", points, old, both);
}

// Deleting an entry with forms, and renaming the dictionary (a value replaced), killed
// at every point: the entry is there with every form key or gone with all of them, and
// the description is the old or the new one, never missing.
TEST_F(CrashSafetyTest, AKilledDeletionOrRenameLeavesTheOldStateOrTheNew) {
    const auto seed = dir_ / "seed";
    std::filesystem::create_directories(seed);
    {
        const int h = UserDictionaryOpen(0, (seed / "user").string().c_str());
        ASSERT_GE(h, 0);
        ASSERT_EQ(Add(h, "see (v,9999,saw,seen,sees,seeing) :見る"), 0);
        ASSERT_EQ(Add(h, "saw (n,0) :のこぎり"), 0);
        ASSERT_EQ(UserDictionarySetDescription(h, "old"), 0);
        ASSERT_EQ(UserDictionaryClose(h), 0);
    }
    const auto work = dir_ / "work";
    int points = 0, gone = 0, renamed = 0;
    for (int n = 1; n < 1000; ++n) {
        CopyFolder(seed, work);
        const std::string base = (work / "user").string();
        const bool killed = RunKilledAt(n, [&] {
            const int h = UserDictionaryOpen(1, base.c_str());
            UserDictionaryDeleteHeadword(h, "see", 0);
            UserDictionarySetDescription(h, "new");
            UserDictionaryClose(h);
        });
        const int h = UserDictionaryOpen(1, base.c_str());
        ASSERT_GE(h, 0) << "killed at change " << n;
        const std::string see = Describe(h, "see"), seeing = Describe(h, "seeing"), saw = Describe(h, "saw");
        EXPECT_TRUE(see == "see: 見る" || see.empty()) << n << ": " << see;
        // The form keys go with the entry; the other entry on one of them stays.
        EXPECT_EQ(seeing.empty(), see.empty()) << n << ": " << seeing;
        EXPECT_EQ(saw, see.empty() ? "saw: のこぎり" : "see: 見る; saw: のこぎり") << n;
        std::string description;
        EXPECT_EQ(UserDictionaryGetDescription(h, 1024, description), 0) << n;
        EXPECT_TRUE(description == "old" || description == "new") << n << ": " << description;
        // The rename comes after the deletion.
        if (description == "new") {
            EXPECT_TRUE(see.empty()) << n;
        }
        gone += see.empty();
        renamed += description == "new";
        ASSERT_EQ(UserDictionaryClose(h), 0) << n;
        if (!killed) break;
        ++points;
    }
    EXPECT_GT(points, 10);
    EXPECT_GT(gone, 0);
    EXPECT_GT(renamed, 0);
}

using CompiledCrashSafetyTest = WithoutSyncs<JdcTest>;

TEST_F(CompiledCrashSafetyTest, AKilledWriteLeavesTheOldEntryOrTheNew) {
    const auto seed = dir_ / "seed";
    std::filesystem::create_directories(seed);
    const char* oldEntry = "*犬/N/\n+ \n= dog/N\n";
    const char* newEntry = "*犬/N/\n+ \n= dog/N\n= hound/N\n";
    {
        const int slot = JdcSlotOpen((seed / "je").string().c_str(), "w", 1, true);
        ASSERT_GE(slot, 0);
        ASSERT_EQ(JdcWriteEntry(slot, Sjis("犬").c_str(), *EntryOf(oldEntry)), 1);
        ASSERT_EQ(JdcSlotClose(slot), 0);
    }
    const auto work = dir_ / "work";
    int points = 0, old = 0, both = 0;
    for (int n = 1; n < 1000; ++n) {
        CopyFolder(seed, work);
        const std::string base = (work / "je").string();
        const bool killed = RunKilledAt(n, [&] {
            const int slot = JdcSlotOpen(base.c_str(), "u", 1, true);
            JdcSetReplace(1);
            JdcWriteEntry(slot, Sjis("犬").c_str(), *EntryOf(newEntry));
            JdcWriteEntry(slot, Sjis("猫").c_str(), *EntryOf("*猫/N/\n+ \n= cat/N\n"));
            JdcSlotClose(slot);
        });
        const int slot = JdcSlotOpen(base.c_str(), "u", 1, true);
        ASSERT_GE(slot, 0) << "killed at change " << n;
        const std::string dog = Read(slot, "犬");
        EXPECT_TRUE(dog == oldEntry || dog == newEntry) << n << ": " << dog;
        const std::string cat = Read(slot, "猫");
        EXPECT_TRUE(cat.empty() || cat == "*猫/N/\n+ \n= cat/N\n") << n << ": " << cat;
        int32_t keys = 0, translations = 0;
        ASSERT_EQ(DictionaryStoreStatistics(*JdcSlotStore(slot), &keys, &translations), 0);
        EXPECT_EQ(keys, cat.empty() ? 1 : 2) << n;
        EXPECT_EQ(JdcSlotStore(slot)->recordCount, keys) << n;
        old += dog == oldEntry;
        both += dog == newEntry && !cat.empty();
        ASSERT_EQ(JdcSlotClose(slot), 0);
        if (!killed) break;
        ++points;
    }
    EXPECT_GT(points, 10);
    EXPECT_GT(old, 0);
    EXPECT_GT(both, 0);
    std::printf("killed at %d points: %d old, %d new\n", points, old, both);
}

}  // namespace
}  // namespace tq
