/*
 * Checks how paths are found, joined, created and converted. The lookup tests build small trees in
 * a temporary folder and ask for them in the wrong case, expecting the spelling on disk. The
 * conversion tests hold to one rule: a native path turned into its Shift-JIS form and back gives
 * the same bytes, even where it is not valid UTF-8. The form for display is separate and may
 * replace bytes, so it cannot stand in for the path.
 */
#include "platform/paths.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>

#include "platform/codepage.h"
#include "platform/testing/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using tq_testing::ScopedEnv;
using tq_testing::TempDir;

void Touch(const fs::path& p) {
    // Opening a stream creates the file but not its folders, so these come first.
    fs::create_directories(p.parent_path());
    std::ofstream(p) << "x";
}

TEST(PathsTest, InstallDirIsAboveTheProgramsFolderUnlessOverridden) {
    {
        ScopedEnv env("ORVANTA_INSTALL_DIR", "");
        fs::path exe = platform::ExecutablePath();
        ASSERT_FALSE(exe.empty());
        // Compares the files themselves, not their spelling, because /proc/self/exe is a link to
        // the running program.
        EXPECT_TRUE(fs::equivalent(exe, fs::path("/proc/self/exe")));
        // Two steps up: /x/bin/prog gives /x/bin, then /x.
        EXPECT_EQ(platform::InstallDir(), exe.parent_path().parent_path());
    }
    ScopedEnv env("ORVANTA_INSTALL_DIR", "/opt/orvanta");
    EXPECT_EQ(platform::InstallDir(), fs::path("/opt/orvanta"));
}

TEST(PathsTest, JoinAddsExactlyOneSeparator) {
    struct Case {
        const char* folder;
        const char* name;
        const char* joined;
    } cases[] = {
        {"/a", "b", "/a/b"},  {"/a/", "b", "/a/b"},
        {"/a", "/b", "/a/b"}, {"/a/", "/b", "/a/b"},
        {"", "b", "b"},       {"/a", "", "/a"},
        {"/", "b", "/b"},     {"a/b", "c/d.ini", "a/b/c/d.ini"},
    };
    // The table covers a separator on neither side, on one and on both; an empty part adds none.
    for (const Case& c : cases)
        EXPECT_EQ(platform::JoinPath(c.folder, c.name), c.joined) << c.folder << " + " << c.name;
}

TEST(PathsTest, FindPathNoCaseGivesTheNamesOnDisk) {
    TempDir dir;
    Touch(dir / "Dic" / "SubDir" / "DicLstEJ.INI");
    Touch(dir / "Dic" / "学習" / "User.udc");

    // Folders are matched without regard to case as well as the file, and each part comes back as
    // it is on disk.
    EXPECT_EQ(platform::FindPathNoCase(dir / "dic" / "SUBDIR" / "diclstej.ini"),
              dir / "Dic" / "SubDir" / "DicLstEJ.INI");
    EXPECT_EQ(platform::FindPathNoCase(dir / "DIC" / "学習" / "user.UDC"),
              dir / "Dic" / "学習" / "User.udc");
    EXPECT_EQ(platform::FindPathNoCase(dir / "dic" / "subdir"), dir / "Dic" / "SubDir");
    EXPECT_EQ(platform::FindPathNoCase(dir / "Dic" / "SubDir" / "DicLstEJ.INI"),
              dir / "Dic" / "SubDir" / "DicLstEJ.INI");
    EXPECT_FALSE(platform::FindPathNoCase(dir / "dic" / "missing.ini"));
    EXPECT_FALSE(platform::FindPathNoCase(dir / "nodir" / "diclstej.ini"));
    // A file in the middle of a path is no folder.
    EXPECT_FALSE(platform::FindPathNoCase(dir / "dic" / "subdir" / "diclstej.ini" / "x"));
    EXPECT_FALSE(platform::FindPathNoCase(""));
}

TEST(PathsTest, FindPathNoCasePrefersTheExactNameAndIsStable) {
    TempDir dir;
    // Three names that differ only in case, which needs a case-sensitive file system.
    Touch(dir / "abc");
    Touch(dir / "ABC");
    Touch(dir / "Abc");
    EXPECT_EQ(platform::FindPathNoCase(dir / "Abc"), dir / "Abc");
    // No file is called "aBC", so byte order decides: "A" (0x41) sorts before "a" (0x61) and "B"
    // before "b", which puts ABC ahead of Abc and abc. The order in which the folder lists its
    // files plays no part.
    EXPECT_EQ(platform::FindPathNoCase(dir / "aBC"), dir / "ABC");  // first in byte order
}

TEST(PathsTest, FindPathNoCaseWorksOnRelativePaths) {
    TempDir dir;
    Touch(dir / "Work" / "File.txt");
    fs::path old = fs::current_path();
    // The working folder belongs to the whole process, so it is put back before the check. The
    // result stays relative, as the request was.
    fs::current_path(dir.path());
    auto found = platform::FindPathNoCase("work/file.TXT");
    fs::current_path(old);
    EXPECT_EQ(found, fs::path("Work/File.txt"));
}

TEST(PathsTest, TempFilesAreNewAndDistinct) {
    TempDir dir;
    {
        ScopedEnv env("TMPDIR", dir.path().string());
        EXPECT_EQ(platform::TempFolder(), dir.path());
    }
    auto a = platform::CreateTempFile(dir.path(), "#EJ");
    // The same prefix again: the first file is still there, so this call has to find another name.
    auto b = platform::CreateTempFile(dir.path(), "#EJ");
    ASSERT_TRUE(a && b);
    EXPECT_NE(*a, *b);
    EXPECT_TRUE(fs::is_regular_file(*a));
    EXPECT_EQ(fs::file_size(*a), 0u);
    EXPECT_EQ(a->filename().string().rfind("#EJ", 0), 0u);
    EXPECT_EQ(a->extension(), ".tmp");
    // A missing folder is not created; the call gives no path.
    EXPECT_FALSE(platform::CreateTempFile(dir / "missing", "x"));
}

TEST(PathsTest, ShiftJisPathsConvertBothWays) {
    // The second bytes 0x77 and 0x4B are also the ASCII letters "w" and "K", so the text must be
    // read in pairs, not byte by byte.
    const std::string sjis = "/home/u/\x8A\x77\x8F\x4B/a.udc";  // 学習
    EXPECT_EQ(platform::SjisToNativePath(sjis), fs::path("/home/u/学習/a.udc"));
    EXPECT_EQ(platform::NativeToSjisPath("/home/u/学習/a.udc"), sjis);
    EXPECT_EQ(platform::SjisToNativePath("/plain/ascii"), fs::path("/plain/ascii"));
    // 0x81 opens a two-byte character that never gets its second byte.
    EXPECT_EQ(platform::SjisToNativePath("/bad/\x81"), fs::path("/bad/\x81"));  // passes through
}

// Any name the desktop gives opens the same file: what Shift-JIS cannot write is kept
// byte by byte, and comes back as it was.
TEST(PathsTest, EveryNativePathComesBackWhole) {
    const char* names[] = {
        "/home/u/café notes.txt",
        "/home/u/naïve 😀.txt",
        "/home/u/学習/naïve/😀😀.EDR",
        "/bytes/\xFF\xC3(\x80\xE3\x81.txt",  // no UTF-8 at all
        "/overlong/\xC0\xAF\xE0\x80\xAF\xF0\x80\x80\xAF.txt",  // "/" written long
        "/surrogate/\xED\xA0\xBD\xED\xB8\x80.txt",
        "/pua/\xEE\x80\x80\xEE\x9D\x97.txt",      // the user-defined area itself
        "/wave/\xE3\x80\x9C\xEF\xBD\x9E.txt",     // wave dash and full-width tilde
        "/yen/\\\xC2\xA5~.txt",
    };
    for (const char* name : names) {
        // Counting "/" bytes in this form works because the second byte of a Shift-JIS pair is
        // 0x40 or higher and so cannot be 0x2F.
        const std::string sjis = platform::NativeToSjisPath(name);
        EXPECT_EQ(platform::SjisToNativePath(sjis).native(), name) << name;
        // Separators stay where they were: folder and file parts of the held path are
        // those of the native one.
        EXPECT_EQ(std::count(sjis.begin(), sjis.end(), '/'), std::count(name, name + strlen(name), '/')) << name;
    }
    EXPECT_EQ(platform::SjisPathForDisplay(platform::NativeToSjisPath("/home/u/naïve 😀.txt")), "/home/u/naïve 😀.txt");
    // The lone FF becomes U+FFFD (EF BF BD) for display, while the round trip above keeps such a
    // byte.
    EXPECT_EQ(platform::SjisPathForDisplay(platform::NativeToSjisPath("/b/\xFF.txt")), "/b/\xEF\xBF\xBD.txt");
    // Overlong forms and surrogates are no UTF-8 either: kept byte by byte, shown as U+FFFD.
    EXPECT_EQ(platform::SjisPathForDisplay(platform::NativeToSjisPath("/b/\xC0\x80.txt")),
              "/b/\xEF\xBF\xBD\xEF\xBF\xBD.txt");
    // Each byte of the broken sequence is replaced by itself: three bytes give three marks, not
    // one.
    EXPECT_EQ(platform::SjisPathForDisplay(platform::NativeToSjisPath("/b/\xE0\x80\xAF.txt")),
              "/b/\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD.txt");
    EXPECT_EQ(platform::SjisPathForDisplay(platform::NativeToSjisPath("/b/\xED\xA0\x80.txt")),
              "/b/\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD.txt");
    // A name Shift-JIS writes keeps its Shift-JIS form.
    EXPECT_EQ(platform::NativeToSjisPath("/a/日本語.txt"), platform::Utf8ToSjis("/a/日本語.txt"));
}

}  // namespace
