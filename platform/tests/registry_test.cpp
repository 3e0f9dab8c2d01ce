/*
 * Exercises the registry hive, a tree of keys and typed values under separate roots, kept in one
 * SQLite file. The fixture tests use one connection on a fresh file and cover naming, value types,
 * ordering and deletion; others open a second connection on the same file to check that writes are
 * committed and seen at once. Further tests follow the process-wide default hive, whose path comes
 * from environment variables and which has to be reset after they change. The last ones fork,
 * since connections in several processes may share a hive but a connection itself must not cross a
 * fork.
 */
#include "platform/registry.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/testing/temp_dir.h"

namespace {

using platform::Registry;
using platform::RegRoot;
using platform::RegValue;
using tq_testing::ScopedEnv;
using tq_testing::TempDir;

constexpr RegRoot kHkcu = RegRoot::CurrentUser;

// The folder is declared first because the hive file lies in it; destruction runs in reverse, so
// the connection closes before the folder goes.
class RegistryTest : public ::testing::Test {
protected:
    TempDir dir_;
    Registry reg_{dir_ / "hive.sqlite"};
};

TEST_F(RegistryTest, KeysMatchWithoutCaseAndKeepTheirSpelling) {
    ASSERT_TRUE(reg_.IsOpen());
    ASSERT_TRUE(reg_.CreateKey(kHkcu, "Software\\Orvanta\\Mode"));
    EXPECT_TRUE(reg_.KeyExists(kHkcu, "SOFTWARE\\orvanta\\MODE"));
    EXPECT_TRUE(reg_.KeyExists(kHkcu, "software\\Orvanta\\"));  // trailing separator
    EXPECT_FALSE(reg_.KeyExists(kHkcu, "Software\\Orvanta\\Other"));
    EXPECT_FALSE(reg_.KeyExists(RegRoot::LocalMachine, "Software\\Orvanta"));

    // Creating again under another spelling reuses the key and keeps the first name.
    ASSERT_TRUE(reg_.CreateKey(kHkcu, "SOFTWARE\\ORVANTA\\MODE"));
    // A single entry in the first spelling shows that the second CreateKey found the existing keys
    // instead of adding siblings that differ by case.
    EXPECT_EQ(reg_.EnumKeys(kHkcu, "software"), std::vector<std::string>{"Orvanta"});
    EXPECT_EQ(reg_.EnumKeys(kHkcu, "software\\orvanta"), std::vector<std::string>{"Mode"});

    // Value names too: one value, whatever the spelling of the writes.
    ASSERT_TRUE(reg_.SetDword(kHkcu, "Software\\Orvanta\\Mode", "TransMode", 1));
    ASSERT_TRUE(reg_.SetDword(kHkcu, "software\\orvanta\\mode", "TRANSMODE", 2));
    EXPECT_EQ(reg_.QueryDword(kHkcu, "SOFTWARE\\Orvanta\\Mode", "transmode"), 2u);
    // The second write replaced the data (2) but not the name, which keeps the spelling of the
    // first write.
    EXPECT_EQ(reg_.EnumValues(kHkcu, "Software\\Orvanta\\Mode"),
              std::vector<std::string>{"TransMode"});
}

TEST_F(RegistryTest, NonAsciiNamesAreKeptExactly) {
    const std::string product = "トヴァルJE/V4";  // '/' is an ordinary character in a key name
    ASSERT_TRUE(reg_.SetString(kHkcu, "Software\\Ulma\\" + product + "\\DICT", "PATH0", "/x/学習"));
    EXPECT_EQ(reg_.EnumKeys(kHkcu, "Software\\Ulma"), std::vector<std::string>{product});
    // The ASCII parts of the path are found in another case while the Japanese part is given
    // exactly as stored.
    EXPECT_EQ(reg_.QueryString(kHkcu, "software\\ulma\\" + product + "\\dict", "path0"), "/x/学習");
}

TEST_F(RegistryTest, EveryValueTypeRoundTrips) {
    const std::string key = "Software\\Test";
    ASSERT_TRUE(reg_.SetString(kHkcu, key, "sz", "text"));
    // The text is stored and returned as written: %HOME% is not expanded on reading, and the type
    // tells the caller that it may be.
    ASSERT_TRUE(reg_.SetString(kHkcu, key, "expand", "%HOME%/x", platform::REG_EXPAND_SZ));
    ASSERT_TRUE(reg_.SetString(kHkcu, key, "empty", ""));
    ASSERT_TRUE(reg_.SetDword(kHkcu, key, "dword", 0xFFFFFFFEu));
    // The empty middle item matters because an empty string is also what ends such a list in the
    // usual Windows layout; it must not cut off "three".
    ASSERT_TRUE(reg_.SetMultiString(kHkcu, key, "multi", {"one", "", "three"}));
    ASSERT_TRUE(reg_.SetMultiString(kHkcu, key, "multiNone", {}));
    // A list of one empty string must stay distinct from the empty list stored just above.
    ASSERT_TRUE(reg_.SetMultiString(kHkcu, key, "multiEmptyItem", {""}));
    const std::vector<uint8_t> bytes{0, 1, 0, 255, 0};
    ASSERT_TRUE(reg_.SetBinary(kHkcu, key, "bin", bytes));
    ASSERT_TRUE(reg_.SetBinary(kHkcu, key, "binEmpty", {}));
    // An empty value name addresses the key's default value.
    ASSERT_TRUE(reg_.SetString(kHkcu, key, "", "default value"));

    EXPECT_EQ(reg_.QueryString(kHkcu, key, "sz"), "text");
    EXPECT_EQ(reg_.QueryString(kHkcu, key, "expand"), "%HOME%/x");
    EXPECT_EQ(reg_.QueryValue(kHkcu, key, "expand")->type, platform::REG_EXPAND_SZ);
    EXPECT_EQ(reg_.QueryString(kHkcu, key, "empty"), "");
    EXPECT_EQ(reg_.QueryDword(kHkcu, key, "dword"), 0xFFFFFFFEu);
    // A DWORD is stored as four bytes, lowest first: 0xFFFFFFFE becomes FE FF FF FF. The high bit
    // is set, so a signed conversion on the way would show.
    EXPECT_EQ(reg_.QueryValue(kHkcu, key, "dword")->data,
              (std::vector<uint8_t>{0xFE, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(reg_.QueryMultiString(kHkcu, key, "multi"),
              (std::vector<std::string>{"one", "", "three"}));
    EXPECT_EQ(reg_.QueryMultiString(kHkcu, key, "multiNone"), std::vector<std::string>{});
    EXPECT_EQ(reg_.QueryMultiString(kHkcu, key, "multiEmptyItem"), std::vector<std::string>{""});
    auto bin = reg_.QueryValue(kHkcu, key, "bin");
    ASSERT_TRUE(bin);
    EXPECT_EQ(bin->type, platform::REG_BINARY);
    EXPECT_EQ(bin->data, bytes);
    EXPECT_TRUE(reg_.QueryValue(kHkcu, key, "binEmpty")->data.empty());
    EXPECT_EQ(reg_.QueryString(kHkcu, key, ""), "default value");

    // Typed queries refuse other types; a rewrite may change the type.
    EXPECT_FALSE(reg_.QueryDword(kHkcu, key, "sz"));
    EXPECT_FALSE(reg_.QueryString(kHkcu, key, "dword"));
    EXPECT_FALSE(reg_.QueryMultiString(kHkcu, key, "sz"));
    EXPECT_FALSE(reg_.QueryString(kHkcu, key, "missing"));
    EXPECT_FALSE(reg_.QueryValue(kHkcu, "Software\\Missing", "sz"));
    // The value was a string until now; the write replaces type and data together, and the DWORD
    // query that failed above succeeds.
    ASSERT_TRUE(reg_.SetDword(kHkcu, key, "sz", 7));
    EXPECT_EQ(reg_.QueryDword(kHkcu, key, "sz"), 7u);
    // SetString takes string types only; a DWORD type with text as its data would be a value no
    // typed query could read.
    EXPECT_FALSE(reg_.SetString(kHkcu, key, "x", "y", platform::REG_DWORD));
}

TEST_F(RegistryTest, ForeignDataWithTerminatorsReadsAsTheText) {
    const std::string key = "Software\\Foreign";
    // SetValue stores raw bytes, as another program might have written them, here with the
    // terminating zero counted in the data. The typed query drops that zero, giving "ab" and not
    // three characters.
    ASSERT_TRUE(reg_.SetValue(kHkcu, key, "sz", RegValue{platform::REG_SZ, {'a', 'b', 0}}));
    ASSERT_TRUE(
        reg_.SetValue(kHkcu, key, "multi", RegValue{platform::REG_MULTI_SZ, {'a', 0, 'b', 0}}));
    ASSERT_TRUE(reg_.SetValue(kHkcu, key, "dword3", RegValue{platform::REG_DWORD, {1, 2, 3}}));
    EXPECT_EQ(reg_.QueryString(kHkcu, key, "sz"), "ab");
    EXPECT_EQ(reg_.QueryMultiString(kHkcu, key, "multi"), (std::vector<std::string>{"a", "b"}));
    // Three bytes are not a DWORD: the query refuses them rather than padding to four.
    EXPECT_FALSE(reg_.QueryDword(kHkcu, key, "dword3"));
}

TEST_F(RegistryTest, EnumerationIsSortedByNameWithoutCase) {
    // The same names serve as subkeys and as values, so both listings are held to one order. They
    // are inserted unsorted so that insertion order cannot pass for it.
    const std::vector<std::string> names = {"beta", "Alpha",  "a_b",  "ALPHA2",
                                            "AB",   "Path10", "path2"};
    for (const std::string& n : names) {
        ASSERT_TRUE(reg_.CreateKey(kHkcu, "Software\\Sort\\" + n));
        ASSERT_TRUE(reg_.SetDword(kHkcu, "Software\\Sort", n, 1));
    }
    // Upper-case order: letters compare without case, '_' sorts after the letters.
    const std::vector<std::string> expected = {"AB",   "Alpha",  "ALPHA2", "a_b",
                                               "beta", "Path10", "path2"};
    EXPECT_EQ(reg_.EnumKeys(kHkcu, "Software\\Sort"), expected);
    EXPECT_EQ(reg_.EnumValues(kHkcu, "software\\sort"), expected);
    EXPECT_TRUE(reg_.EnumKeys(kHkcu, "Software\\Nowhere").empty());
    EXPECT_TRUE(reg_.EnumValues(kHkcu, "Software\\Nowhere").empty());
}

TEST_F(RegistryTest, DeleteKeyRefusesSubkeysAndDeleteTreeRemovesEverything) {
    // Writing a value creates its key and the missing parents, so A, B and C exist after this one
    // call.
    ASSERT_TRUE(reg_.SetDword(kHkcu, "Software\\A\\B\\C", "v", 1));
    ASSERT_TRUE(reg_.SetDword(kHkcu, "Software\\A\\B", "v", 2));
    // A2 is a trap for prefix matching: deleting the tree A must not take a key that merely starts
    // with the same letter.
    ASSERT_TRUE(reg_.SetDword(kHkcu, "Software\\A2", "v", 3));

    // B still has the subkey C. The refusal must come before B's own values are touched, which the
    // next check confirms.
    EXPECT_FALSE(reg_.DeleteKey(kHkcu, "Software\\A\\B"));
    EXPECT_EQ(reg_.QueryDword(kHkcu, "Software\\A\\B", "v"), 2u);  // nothing half-deleted
    EXPECT_TRUE(reg_.DeleteKey(kHkcu, "software\\a\\b\\c"));
    EXPECT_FALSE(reg_.KeyExists(kHkcu, "Software\\A\\B\\C"));
    EXPECT_FALSE(reg_.DeleteKey(kHkcu, "Software\\A\\B\\C"));  // already gone

    // C was deleted above and is created again here along with D, so the tree to remove is several
    // levels deep.
    ASSERT_TRUE(reg_.SetDword(kHkcu, "Software\\A\\B\\C\\D", "v", 4));
    EXPECT_TRUE(reg_.DeleteTree(kHkcu, "Software\\A"));
    EXPECT_FALSE(reg_.KeyExists(kHkcu, "Software\\A"));
    EXPECT_FALSE(reg_.QueryDword(kHkcu, "Software\\A\\B\\C\\D", "v"));
    // Deleting a tree that is not there reports failure, as DeleteKey does.
    EXPECT_FALSE(reg_.DeleteTree(kHkcu, "Software\\A"));
    // A sibling whose name begins the same survives.
    EXPECT_EQ(reg_.QueryDword(kHkcu, "Software\\A2", "v"), 3u);
    // Recreating a deleted key starts empty.
    ASSERT_TRUE(reg_.CreateKey(kHkcu, "Software\\A\\B"));
    EXPECT_TRUE(reg_.EnumValues(kHkcu, "Software\\A\\B").empty());

    // Roots are never deleted.
    EXPECT_FALSE(reg_.DeleteKey(kHkcu, ""));
    // A lone separator names the root just as the empty path does.
    EXPECT_FALSE(reg_.DeleteTree(kHkcu, "\\"));
    EXPECT_TRUE(reg_.KeyExists(kHkcu, "Software"));

    // The value was written as "v" and is found as "V"; the second call fails because the first
    // has removed it.
    EXPECT_TRUE(reg_.DeleteValue(kHkcu, "Software\\A2", "V"));
    EXPECT_FALSE(reg_.DeleteValue(kHkcu, "Software\\A2", "v"));
    EXPECT_FALSE(reg_.DeleteValue(kHkcu, "Software\\Missing", "v"));
}

TEST_F(RegistryTest, RootsAreSeparate) {
    // The same path and value name go into two roots with different data, so a lookup that ignored
    // the root would return the wrong letter.
    ASSERT_TRUE(reg_.SetString(RegRoot::ClassesRoot, "TrnSrvEJ.Document.tq6", "", "a"));
    ASSERT_TRUE(reg_.SetString(RegRoot::LocalMachine, "TrnSrvEJ.Document.tq6", "", "b"));
    EXPECT_EQ(reg_.QueryString(RegRoot::ClassesRoot, "trnsrvej.document.tq6", ""), "a");
    EXPECT_EQ(reg_.QueryString(RegRoot::LocalMachine, "TrnSrvEJ.Document.tq6", ""), "b");
    EXPECT_FALSE(reg_.KeyExists(kHkcu, "TrnSrvEJ.Document.tq6"));
}

TEST_F(RegistryTest, ValuesSurviveReopening) {
    ASSERT_TRUE(reg_.SetString(kHkcu, "Software\\Keep", "name", "kept"));
    // The first connection is still open here, so the value has to be committed when SetString
    // returns, not when the connection closes.
    Registry again(dir_ / "hive.sqlite");
    EXPECT_EQ(again.QueryString(kHkcu, "Software\\Keep", "name"), "kept");
}

// Each connection keeps its statements prepared: a read must still leave no transaction
// open, or the connection would keep seeing the hive as it was (and block checkpoints).
TEST_F(RegistryTest, ConnectionsSeeEachOthersWritesAtOnce) {
    Registry other(dir_ / "hive.sqlite");
    for (uint32_t round = 0; round < 3; ++round) {
        ASSERT_TRUE(reg_.SetDword(kHkcu, "Software\\Seen", "n", round));
        EXPECT_EQ(other.QueryDword(kHkcu, "Software\\Seen", "n"), round);
        // Just "n" is left at this point in each round, because the string added in the previous
        // round was deleted at its end.
        EXPECT_EQ(other.EnumValues(kHkcu, "Software\\Seen").size(), 1u);
        ASSERT_TRUE(other.SetString(kHkcu, "Software\\Seen", "s" + std::to_string(round), "x"));
        EXPECT_EQ(reg_.QueryString(kHkcu, "Software\\Seen", "s" + std::to_string(round)), "x");
        EXPECT_EQ(reg_.EnumValues(kHkcu, "Software\\Seen").size(), 2u);
        ASSERT_TRUE(other.DeleteValue(kHkcu, "Software\\Seen", "s" + std::to_string(round)));
        EXPECT_FALSE(reg_.QueryString(kHkcu, "Software\\Seen", "s" + std::to_string(round)));
    }
    // A value asked for before it existed is found once another connection wrote it.
    EXPECT_FALSE(reg_.KeyExists(kHkcu, "Software\\Later"));
    ASSERT_TRUE(other.CreateKey(kHkcu, "Software\\Later"));
    EXPECT_TRUE(reg_.KeyExists(kHkcu, "Software\\Later"));
}

TEST(RegistryOpenTest, UnusableHiveFailsEveryCall) {
    TempDir dir;
    std::filesystem::create_directory(dir / "folder");
    // A directory in place of the file cannot be opened as a database. The object is still
    // constructed, and its calls report failure instead of throwing.
    Registry reg(dir / "folder");  // not a file at all
    EXPECT_FALSE(reg.IsOpen());
    EXPECT_FALSE(reg.LastError().empty());
    EXPECT_FALSE(reg.SetDword(kHkcu, "Software", "v", 1));
    EXPECT_FALSE(reg.QueryDword(kHkcu, "Software", "v"));
    EXPECT_FALSE(reg.KeyExists(kHkcu, "Software"));
    EXPECT_TRUE(reg.EnumKeys(kHkcu, "").empty());
    // Several calls have failed by now, yet there is one notice: the user is told once, not once
    // per call.
    EXPECT_EQ(reg.TakeNotices().size(), 1u);
}

TEST(RegistryDefaultTest, HivePathFollowsTheEnvironment) {
    TempDir dir;
    {
        ScopedEnv hive("ORVANTA_REGISTRY", (dir / "explicit.sqlite").string());
        EXPECT_EQ(Registry::DefaultHivePath(), dir / "explicit.sqlite");
        // The default connection outlives changes to the environment; without the reset, Default()
        // could go on using a hive opened earlier.
        Registry::ResetDefault();
        ASSERT_TRUE(Registry::Default().SetDword(kHkcu, "Software", "v", 5));
        EXPECT_TRUE(std::filesystem::exists(dir / "explicit.sqlite"));
    }
    {
        // An empty variable counts as unset, so the path falls through to XDG_CONFIG_HOME and, in
        // the block after this one, to HOME.
        ScopedEnv hive("ORVANTA_REGISTRY", "");
        ScopedEnv xdg("XDG_CONFIG_HOME", (dir / "config").string());
        EXPECT_EQ(Registry::DefaultHivePath(), dir / "config" / "orvanta" / "registry.sqlite");
        Registry::ResetDefault();
        // The folder is created, and the new hive does not see the other one's values.
        EXPECT_FALSE(Registry::Default().QueryDword(kHkcu, "Software", "v"));
        ASSERT_TRUE(Registry::Default().SetDword(kHkcu, "Software", "v", 6));
        EXPECT_TRUE(std::filesystem::exists(dir / "config" / "orvanta" / "registry.sqlite"));
    }
    {
        ScopedEnv hive("ORVANTA_REGISTRY", "");
        ScopedEnv xdg("XDG_CONFIG_HOME", "");
        ScopedEnv home("HOME", (dir / "home").string());
        // Only the path is computed here; no hive is opened under this home.
        EXPECT_EQ(Registry::DefaultHivePath(),
                  dir / "home" / ".config" / "orvanta" / "registry.sqlite");
    }
    // Lets go of the connection to a hive in this test's folder, so that the next user of
    // Default() opens one for its own environment.
    Registry::ResetDefault();
}

// Without a home the hive lies in the temporary folder, which every user may write to:
// only in a folder of this user's alone, never in one another user prepared.
TEST(RegistryDefaultTest, WithoutAHomeTheHiveIsInAFolderOfTheUsersAlone) {
    namespace fs = std::filesystem;
    TempDir dir;
    ScopedEnv hive("ORVANTA_REGISTRY", "");
    ScopedEnv xdg("XDG_CONFIG_HOME", "");
    ScopedEnv home("HOME", "");
    ScopedEnv tmp("TMPDIR", dir.path().string());
    // The folder name carries the effective user id, so users sharing a temporary folder get
    // different ones.
    const fs::path own = dir / ("orvanta-" + std::to_string(geteuid()));
    ASSERT_EQ(Registry::DefaultHivePath(), own / "registry.sqlite");
    // No Registry has been opened yet: asking for the path is what creates the folder, with mode
    // 0700.
    EXPECT_EQ(fs::status(own).permissions() & fs::perms::all, fs::perms::owner_all);
    {
        // The inner scope closes this connection before the loop below removes the folder under
        // it.
        Registry reg(Registry::DefaultHivePath());
        EXPECT_TRUE(reg.SetDword(kHkcu, "Software", "v", 1));
    }

    // Planted folders: open to others, a link to another folder, another user's.
    const struct {
        // The label names the case in failure output; plant sets the folder up and answers false
        // if this user is not able to.
        const char* what;
        std::function<bool()> plant;
    } planted[] = {
        {"open to others", [&] { return fs::create_directory(own) && chmod(own.c_str(), 0777) == 0; }},
        {"a link",
         [&] {
             fs::create_directory(dir / "elsewhere");
             // The link's target is this user's own and has mode 0700, so the link itself is the
             // one reason left to refuse the folder.
             chmod((dir / "elsewhere").c_str(), 0700);
             fs::create_directory_symlink(dir / "elsewhere", own);
             return true;
         }},
        {"another user's", [&] { return fs::create_directory(own) && chmod(own.c_str(), 0700) == 0 && chown(own.c_str(), 65534, 65534) == 0; }},
    };
    for (const auto& p : planted) {
        SCOPED_TRACE(p.what);
        // Clears the folder of the previous round. For the link, remove_all deletes the link and
        // not the folder it points to.
        fs::remove_all(own);
        if (!p.plant()) {
            // Giving a folder away with chown normally needs root, so for an ordinary user this
            // case is skipped; for root a failed setup is an error.
            ASSERT_NE(geteuid(), 0u);  // only root gives a folder away
            continue;
        }
        // An empty file is a valid new SQLite database, so a hive opened here by mistake would
        // work and grow. The size check at the end of the round shows that nothing was written to
        // it.
        std::ofstream(own / "registry.sqlite") << "";
        // A refused folder yields an empty path, and a Registry given that path stays closed
        // instead of falling back to another place.
        EXPECT_EQ(Registry::DefaultHivePath(), fs::path());
        Registry reg(Registry::DefaultHivePath());
        EXPECT_FALSE(reg.IsOpen());
        EXPECT_FALSE(reg.SetDword(kHkcu, "Software", "v", 2));
        EXPECT_EQ(reg.TakeNotices().size(), 1u);
        EXPECT_EQ(fs::file_size(own / "registry.sqlite"), 0u);
    }
    fs::remove_all(own);
}

TEST(RegistryDefaultTest, AForkedChildOpensItsOwnConnection) {
    TempDir dir;
    ScopedEnv hive("ORVANTA_REGISTRY", (dir / "forked.sqlite").string());
    Registry::ResetDefault();
    // This opens the parent's connection before the fork, so the child inherits a copy of it.
    // SQLite forbids using a connection across a fork, so Default() has to open a new one in the
    // child.
    ASSERT_TRUE(Registry::Default().SetDword(kHkcu, "Software", "parent", 1));
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        bool ok = Registry::Default().SetDword(kHkcu, "Software", "child", 2) &&
                  Registry::Default().QueryDword(kHkcu, "Software", "parent") == 1u;
        // _exit skips destructors and exit handlers, so the child neither closes the inherited
        // connection nor runs on into the remaining tests. Its result travels in the exit status,
        // because checks recorded in a child do not reach the parent.
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The parent's connection still works and sees the child's write.
    EXPECT_EQ(Registry::Default().QueryDword(kHkcu, "Software", "child"), 2u);
    ASSERT_TRUE(Registry::Default().SetDword(kHkcu, "Software", "parent", 3));
    Registry::ResetDefault();
}

// Writers in separate processes, each with its own connection, on one fresh hive.
TEST(RegistryProcessesTest, ConcurrentWritersLoseNothing) {
    // The parent opens no Registry before forking, so the children also race to create the file
    // and its tables.
    TempDir dir;
    const auto hive = dir / "shared.sqlite";
    constexpr int kWriters = 3;
    constexpr int kValues = 150;
    std::vector<pid_t> children;
    for (int w = 0; w < kWriters; ++w) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            int failures = 0;
            {
                // The block closes the connection before _exit, which would not run its
                // destructor.
                Registry reg(hive);
                for (int i = 0; i < kValues; ++i) {
                    // Shared keys and per-writer keys, so key creation races too.
                    std::string key = "Software\\Shared\\K" + std::to_string(i % 7);
                    // Names carry writer and index, so no two writes share a name even under a
                    // shared key; any missing name is a lost write, not an overwrite.
                    std::string name = "w" + std::to_string(w) + "_" + std::to_string(i);
                    // The number identifies its writer, as indexes stay below 1000: writer 2 at
                    // index 149 stores 2149 under K2, since 149 % 7 is 2.
                    if (!reg.SetDword(kHkcu, key, name, static_cast<uint32_t>(w * 1000 + i)))
                        ++failures;
                    if (!reg.SetString(kHkcu, "Software\\Own" + std::to_string(w), name, name))
                        ++failures;
                }
            }
            _exit(failures == 0 ? 0 : 1);
        }
        children.push_back(pid);
    }
    // The hive is read after the writers have ended, so the counts below are final.
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    Registry reg(hive);
    size_t shared = 0;
    for (const std::string& k : reg.EnumKeys(kHkcu, "Software\\Shared"))
        shared += reg.EnumValues(kHkcu, "Software\\Shared\\" + k).size();
    // 3 writers with 150 names each make 450 values, spread over the shared keys.
    EXPECT_EQ(shared, static_cast<size_t>(kWriters * kValues));
    // Each shared key was created by racing writers; more than seven entries would mean a key was
    // created twice.
    EXPECT_EQ(reg.EnumKeys(kHkcu, "Software\\Shared").size(), 7u);
    for (int w = 0; w < kWriters; ++w) {
        for (int i = 0; i < kValues; ++i) {
            std::string name = "w" + std::to_string(w) + "_" + std::to_string(i);
            // The totals could match with wrong contents, so each value is also compared with what
            // its writer computed.
            ASSERT_EQ(reg.QueryDword(kHkcu, "Software\\Shared\\K" + std::to_string(i % 7), name),
                      static_cast<uint32_t>(w * 1000 + i));
            ASSERT_EQ(reg.QueryString(kHkcu, "Software\\Own" + std::to_string(w), name), name);
        }
    }
}

}  // namespace
