/*
 * Tests INI files at two levels: the in-memory `IniFile`, which parses, edits and serializes text,
 * and the profile functions, which do the same to a file on disk through caller-supplied buffers.
 * Most cases start from one sample text full of awkward lines, and expected results are made by
 * patching that sample, so an unwanted change to any other byte shows. The later tests cover what
 * concerns the disk: file mode, links, names in another case or in Shift-JIS, and the folder lock
 * that makes each read, change and write one step among processes.
 */
#include "platform/ini_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "platform/testing/held_by_child.h"
#include "platform/testing/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using platform::IniFile;
using tq_testing::ReadFileBytes;
using tq_testing::TempDir;

// The stream is a temporary, so the bytes are flushed and the file closed when the statement ends.
// Binary mode keeps the line ends as given.
void WriteFile(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

// Splits a NUL-separated list ended by an empty string.
std::vector<std::string> SplitList(const char* buffer, DWORD length) {
    // `length` is the count the profile functions return: it includes each item's NUL but not the
    // one that ends the list. "A\0B\0" with length 4 gives A and B; a tail without its NUL would
    // be dropped.
    std::vector<std::string> items;
    std::string current;
    for (DWORD i = 0; i < length; ++i) {
        if (buffer[i] == '\0') {
            items.push_back(current);
            current.clear();
        } else {
            current += buffer[i];
        }
    }
    return items;
}

// The System section comes in two parts, spelled with different case, and Dup occurs in both. The
// two katakana keys differ only in their trail bytes, 0x41 and 0x61, which are 'A' and 'a' in
// ASCII, so comparing names by folding single bytes would take them for one key.
const char kSample[] =
    "stray=before any section\r\n"
    "; a comment line\r\n"
    "[System]\r\n"
    "  Path  =  /opt/tq  \r\n"
    "Quoted=\"  spaced  \"\r\n"
    "Single='x'\r\n"
    "Mismatch=\"x'\r\n"
    "Inline=a ; not a comment\r\n"
    "   ;Hidden=1\r\n"
    "Dup=first\r\n"
    "Dup=second\r\n"
    "Bare\r\n"
    "\r\n"
    "[ \x83\x5D\x8E\xAB ]\r\n"  // a name whose first character ends in ']'
    "\x83\x41=katakana a\r\n"
    "\x83\x61=katakana di\r\n"
    "[system]\r\n"
    "Later=from the second part\r\n"
    "Dup=third\r\n"
    "[Empty]\r\n";

TEST(IniFileTest, ReadsValuesAsTheCallersExpect) {
    IniFile ini = IniFile::Parse(kSample);
    // The rules behind the table: names match without ASCII case, blanks around a name and a value
    // go, and one matching pair of quotes is removed while the blanks inside it stay. A semicolon
    // makes a comment only as the first non-blank character of a line. Of several equal keys the
    // first wins, and a key without '=' has an empty value, which differs from being absent.
    struct Case {
        const char* section;
        const char* key;
        std::optional<std::string> value;
    } cases[] = {
        {"System", "Path", "/opt/tq"},
        {"SYSTEM", "path", "/opt/tq"},
        {"System", "Quoted", "  spaced  "},
        {"System", "Single", "x"},
        {"System", "Mismatch", "\"x'"},
        {"System", "Inline", "a ; not a comment"},
        {"System", ";Hidden", std::nullopt},
        {"System", "Hidden", std::nullopt},
        {"System", "Dup", "first"},
        {"System", "Bare", ""},
        {"System", "Later", "from the second part"},
        {"System", "stray", std::nullopt},
        {"\x83\x5D\x8E\xAB", "\x83\x41", "katakana a"},
        {"\x83\x5D\x8E\xAB", "\x83\x61", "katakana di"},
        {"Empty", "x", std::nullopt},
        {"Missing", "Path", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ini.Get(c.section, c.key), c.value) << c.section << "/" << c.key;

    // Both parts of System count as one section, listed under the spelling met first.
    EXPECT_EQ(ini.SectionNames(),
              (std::vector<std::string>{"System", "\x83\x5D\x8E\xAB", "Empty"}));
    // Keys of both parts in file order, with Dup given once although it stands there three times.
    EXPECT_EQ(ini.KeyNames("system"),
              (std::vector<std::string>{"Path", "Quoted", "Single", "Mismatch", "Inline", "Dup",
                                        "Bare", "Later"}));
    EXPECT_EQ(ini.SectionLines("\x83\x5D\x8E\xAB"),
              (std::vector<std::string>{"\x83\x41=katakana a", "\x83\x61=katakana di"}));
    EXPECT_TRUE(ini.HasSection("EMPTY"));
    EXPECT_TRUE(ini.SectionLines("Empty").empty());
    EXPECT_EQ(ini.Serialize(), kSample);  // read and written back unchanged
}

TEST(IniFileTest, LineEndsAndMarksAreKept) {
    // Starts with a UTF-8 byte order mark, uses bare LF and has no line end after its last line,
    // three things an edit could easily lose.
    const std::string lf = "\xEF\xBB\xBF[A]\nk=v\nlast=no newline";
    IniFile ini = IniFile::Parse(lf);
    EXPECT_EQ(ini.Get("a", "K"), "v");
    EXPECT_EQ(ini.Get("a", "last"), "no newline");
    ASSERT_TRUE(ini.Set("A", "new", "1"));
    // The last line first receives the line end it lacked, otherwise the new entry would run on as
    // "no newlinenew=1". Both line ends are LF, as in the rest of the file.
    EXPECT_EQ(ini.Serialize(), "\xEF\xBB\xBF[A]\nk=v\nlast=no newline\nnew=1\n");
}

TEST(IniFileTest, EditsChangeOnlyTheirLines) {
    IniFile ini = IniFile::Parse(kSample);
    ASSERT_TRUE(ini.Set("SYSTEM", "PATH", "/usr/tq"));   // keeps the file's spelling of the key
    ASSERT_TRUE(ini.Set("system", "Later", "changed"));  // a key of the second part stays there
    ASSERT_TRUE(ini.Set("System", "NewKey", "n"));       // after the last entry of the first part
    ASSERT_TRUE(ini.Set("New Section", "k", "v"));
    std::string expected = kSample;
    // 20 is the length of the old line without its CRLF: the blanks around the name and value go
    // when the line is rewritten.
    expected.replace(expected.find("  Path  =  /opt/tq  "), 20, "Path=/usr/tq");
    expected.replace(expected.find("Later=from the second part"), 26, "Later=changed");
    // The 6 steps over "Bare" and its CRLF, so the new entry comes before the blank line that
    // closes the first part.
    expected.replace(expected.find("Bare\r\n") + 6, 0, "NewKey=n\r\n");
    // A new section goes to the end of the file, set off by a blank line.
    expected += "\r\n[New Section]\r\nk=v\r\n";
    EXPECT_EQ(ini.Serialize(), expected);
    EXPECT_EQ(ini.Get("system", "path"), "/usr/tq");

    EXPECT_TRUE(ini.DeleteKey("SYSTEM", "dup"));  // every copy goes
    EXPECT_FALSE(ini.Get("System", "Dup"));
    // The answer tells whether anything was removed, so the second attempt gives false.
    EXPECT_FALSE(ini.DeleteKey("System", "Dup"));
    EXPECT_TRUE(ini.DeleteSection("system"));  // both parts, with their comment lines
    EXPECT_FALSE(ini.HasSection("System"));
    EXPECT_EQ(ini.SectionNames(),
              (std::vector<std::string>{"\x83\x5D\x8E\xAB", "Empty", "New Section"}));
    EXPECT_EQ(ini.Get("New Section", "k"), "v");
    EXPECT_FALSE(ini.DeleteSection("System"));

    // A line break in a name or value would make lines of its own.
    EXPECT_FALSE(ini.Set("Empty", "k", "v\r\n[Injected]"));
    EXPECT_FALSE(ini.Set("Empty", "k\nx", "v"));
    EXPECT_FALSE(ini.Set("E\nmpty", "k", "v"));
    EXPECT_FALSE(ini.HasSection("Injected"));
}

TEST(IniFileTest, SetOnAnEmptySectionGoesRightAfterItsHeader) {
    IniFile ini = IniFile::Parse("[A]\n; note\n\n[B]\nx=1\n");
    // The section holds no entry to follow, so the header is the anchor and the comment moves down
    // below the new key.
    ASSERT_TRUE(ini.Set("a", "k", "v"));
    EXPECT_EQ(ini.Serialize(), "[A]\nk=v\n; note\n\n[B]\nx=1\n");
    IniFile empty;
    ASSERT_TRUE(empty.Set("S", "k", "v"));
    // Text begun from nothing uses CRLF, and its first section has no blank line in front.
    EXPECT_EQ(empty.Serialize(), "[S]\r\nk=v\r\n");
}

class PrivateProfileTest : public ::testing::Test {
protected:
    void SetUp() override { WriteFile(file_, kSample); }
    TempDir dir_;
    // The initializers build on one another, so the order of the members matters: `dir_` must
    // exist before `file_`, and `file_` before `name_`.
    fs::path file_ = dir_ / "OPTIONEJ.INI";
    std::string name_ = file_.string();
};

TEST_F(PrivateProfileTest, StringReadsFollowTheBufferConventions) {
    char buf[64];
    // The returned count leaves out the closing NUL: 7 for "/opt/tq".
    EXPECT_EQ(GetPrivateProfileString("system", "PATH", "d", buf, sizeof buf, name_.c_str()), 7u);
    EXPECT_STREQ(buf, "/opt/tq");
    EXPECT_EQ(
        GetPrivateProfileString("System", "Missing", "dflt  ", buf, sizeof buf, name_.c_str()), 4u);
    EXPECT_STREQ(buf, "dflt");  // the default loses its trailing blanks
    EXPECT_EQ(GetPrivateProfileString("System", "Missing", nullptr, buf, sizeof buf, name_.c_str()),
              0u);
    EXPECT_STREQ(buf, "");
    // A buffer of 5 holds four characters and the NUL.
    EXPECT_EQ(GetPrivateProfileString("System", "Path", "d", buf, 5, name_.c_str()), 4u);
    EXPECT_STREQ(buf, "/opt");
    // A cut never splits a Shift-JIS character.
    WritePrivateProfileString("S", "k", "a\x8E\xAB\x8F\x91", name_.c_str());
    // The value is 'a' followed by two double-byte characters. Size 3 leaves room for two bytes,
    // but the second would be the lone lead byte 0x8E, so only 'a' is copied.
    EXPECT_EQ(GetPrivateProfileString("S", "k", "", buf, 3, name_.c_str()), 1u);
    EXPECT_STREQ(buf, "a");
    // One byte more lets the whole first character in: 'a', 0x8E, 0xAB, then the NUL.
    EXPECT_EQ(GetPrivateProfileString("S", "k", "", buf, 4, name_.c_str()), 3u);
    EXPECT_EQ(GetPrivateProfileString("S", "k", "", buf, 0, name_.c_str()), 0u);
    // A file that is not there gives the default.
    std::string missing = (dir_ / "none.ini").string();
    EXPECT_EQ(GetPrivateProfileString("S", "k", "dd", buf, sizeof buf, missing.c_str()), 2u);
    EXPECT_STREQ(buf, "dd");
}

TEST_F(PrivateProfileTest, ListsOfSectionsKeysAndLines) {
    char buf[256];
    // A null section asks for the names of the sections; further down, a section with a null key
    // asks for the names of its keys.
    DWORD n = GetPrivateProfileString(nullptr, nullptr, nullptr, buf, sizeof buf, name_.c_str());
    EXPECT_EQ(SplitList(buf, n), (std::vector<std::string>{"System", "\x83\x5D\x8E\xAB", "Empty"}));
    // One more NUL follows the last item's own, and the count leaves it out.
    EXPECT_EQ(buf[n], '\0');
    n = GetPrivateProfileSectionNames(buf, sizeof buf, name_.c_str());
    EXPECT_EQ(SplitList(buf, n).size(), 3u);
    n = GetPrivateProfileString("\x83\x5D\x8E\xAB", nullptr, nullptr, buf, sizeof buf,
                                name_.c_str());
    EXPECT_EQ(SplitList(buf, n), (std::vector<std::string>{"\x83\x41", "\x83\x61"}));
    n = GetPrivateProfileSection("\x83\x5D\x8E\xAB", buf, sizeof buf, name_.c_str());
    EXPECT_EQ(SplitList(buf, n),
              (std::vector<std::string>{"\x83\x41=katakana a", "\x83\x61=katakana di"}));

    // Too small: size - 2 answered, the list cut between characters and ended by NULs.
    n = GetPrivateProfileSectionNames(buf, 10, name_.c_str());
    EXPECT_EQ(n, 8u);
    // "System" and its NUL take 7 of the 8 usable bytes. The eighth would be the lead byte 0x83
    // alone, so it is blanked, which leaves four NULs. The returned count is still 8.
    EXPECT_EQ(std::string(buf, 10), std::string("System\0\0\0\0", 10));
    n = GetPrivateProfileSectionNames(buf, 11, name_.c_str());
    // With 9 usable bytes the character 0x83 0x5D fits whole, and the two closing NULs fill the
    // buffer of 11.
    EXPECT_EQ(std::string(buf, 11), std::string("System\0\x83\x5D\0\0", 11));
    n = GetPrivateProfileSection("Empty", buf, sizeof buf, name_.c_str());
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(buf[0], '\0');

    EXPECT_EQ(platform::ReadIniSectionNames(name_.c_str()).size(), 3u);
    auto lines = platform::ReadIniSection("System", name_.c_str());
    ASSERT_FALSE(lines.empty());
    // The line comes back without the blanks that the file has around the name and the value.
    EXPECT_STREQ(lines.front(), "Path=/opt/tq");
    EXPECT_STREQ(platform::ReadIniString("System", "Quoted", "", name_.c_str()), "  spaced  ");
    EXPECT_STREQ(platform::ReadIniString("System", "None", "dd ", name_.c_str()), "dd");
}

TEST_F(PrivateProfileTest, IntsReadTheLeadingNumber) {
    struct Case {
        const char* value;
        int expected;
    } cases[] = {
        {"12", 12},     {"-5", -5},   {"+3", 3}, {"12abc", 12},      {"abc", 0},
        {"\"42\"", 42}, {"  7  ", 7}, {"", 99},  {"4294967295", -1},
    };
    // Each value is written and then read back through the file. The default of 99 stands in for a
    // missing key and for an empty value, but text without a leading number gives 0. Quotes and
    // blanks are gone before the number is read, and 4294967295 fills all 32 bits, which reads as
    // -1 once cast to int.
    for (const Case& c : cases) {
        ASSERT_TRUE(WritePrivateProfileString("Ints", "v", c.value, name_.c_str()));
        EXPECT_EQ(static_cast<int>(GetPrivateProfileInt("Ints", "v", 99, name_.c_str())),
                  c.expected)
            << c.value;
    }
    EXPECT_EQ(GetPrivateProfileInt("Ints", "missing", 99, name_.c_str()), 99u);
}

TEST_F(PrivateProfileTest, WritesReplaceTheFileAndKeepTheRest) {
    // An explicit mode, so the result does not depend on the umask. A file put in place of the old
    // one would otherwise carry whatever mode it was created with.
    chmod(file_.c_str(), 0640);
    ASSERT_TRUE(WritePrivateProfileString("system", "path", "/new", name_.c_str()));
    std::string expected = kSample;
    expected.replace(expected.find("  Path  =  /opt/tq  "), 20, "Path=/new");
    EXPECT_EQ(ReadFileBytes(file_), expected);
    struct stat st {};
    ASSERT_EQ(stat(file_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // No temporary file is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path()), fs::directory_iterator()), 1);

    // A null value deletes the key, and a null key deletes the whole section. A null section names
    // nothing and is refused below.
    ASSERT_TRUE(WritePrivateProfileString("System", "Path", nullptr, name_.c_str()));
    // The default of -1 comes back, which no leftover Path value could give: "/new" would read as
    // 0.
    EXPECT_EQ(GetPrivateProfileInt("System", "Path", -1, name_.c_str()), static_cast<UINT>(-1));
    ASSERT_TRUE(WritePrivateProfileString("SYSTEM", nullptr, nullptr, name_.c_str()));
    char buf[64];
    EXPECT_EQ(GetPrivateProfileString("System", "Quoted", "", buf, sizeof buf, name_.c_str()), 0u);
    EXPECT_FALSE(WritePrivateProfileString(nullptr, "k", "v", name_.c_str()));
    EXPECT_FALSE(WritePrivateProfileString("S", "k", "two\nlines", name_.c_str()));
}

TEST_F(PrivateProfileTest, NewFilesAndMissingFiles) {
    std::string fresh = (dir_ / "DicLstEJ.INI").string();
    ASSERT_TRUE(WritePrivateProfileString("DICT", "PATH0", "/d/a.udc", fresh.c_str()));
    EXPECT_EQ(ReadFileBytes(fresh), "[DICT]\r\nPATH0=/d/a.udc\r\n");
    // Deleting from a file that is not there creates nothing.
    std::string none = (dir_ / "none.ini").string();
    // Having nothing to delete counts as success.
    EXPECT_TRUE(WritePrivateProfileString("S", nullptr, nullptr, none.c_str()));
    EXPECT_TRUE(WritePrivateProfileString("S", "k", nullptr, none.c_str()));
    EXPECT_FALSE(fs::exists(none));
    std::string noFolder = (dir_ / "no" / "x.ini").string();
    // A missing file is created, but a missing folder is not.
    EXPECT_FALSE(WritePrivateProfileString("S", "k", "v", noFolder.c_str()));
}

TEST_F(PrivateProfileTest, FileNamesMatchWithoutCaseAndInShiftJis) {
    std::string otherCase = (dir_ / "optionej.ini").string();
    char buf[64];
    // The lookup ignores case even where the file system does not, so this name finds
    // OPTIONEJ.INI.
    EXPECT_EQ(GetPrivateProfileString("System", "Path", "", buf, sizeof buf, otherCase.c_str()),
              7u);
    ASSERT_TRUE(WritePrivateProfileString("System", "Path", "/x", otherCase.c_str()));
    EXPECT_FALSE(fs::exists(dir_ / "optionej.ini"));  // the file on disk was written
    EXPECT_EQ(platform::IniFile::Parse(ReadFileBytes(file_)).Get("System", "Path"), "/x");

    fs::create_directory(dir_ / "辞書");
    // File names are passed in Shift-JIS. The bytes after the slash are the same two characters as
    // the folder created above under its UTF-8 name, so the call has to convert them to find it.
    std::string sjisName = (dir_.path().string() + "/\x8E\xAB\x8F\x91/a.ini");
    ASSERT_TRUE(WritePrivateProfileString("S", "k", "v", sjisName.c_str()));
    EXPECT_TRUE(fs::exists(dir_ / "辞書" / "a.ini"));
    // The stored "v" has no digits and reads as 0; the default 5 would mean that the file or the
    // key was not found.
    EXPECT_EQ(GetPrivateProfileInt("S", "k", 5, sjisName.c_str()), 0u);
}

TEST_F(PrivateProfileTest, WritingThroughALinkKeepsTheLink) {
    fs::create_symlink(file_, dir_ / "link.ini");
    std::string link = (dir_ / "link.ini").string();
    ASSERT_TRUE(WritePrivateProfileString("System", "Path", "/via/link", link.c_str()));
    // Renaming a new file onto the link's own path would turn the link into a regular file and
    // leave the real one unchanged, so the write has to go to the link's target.
    EXPECT_TRUE(fs::is_symlink(dir_ / "link.ini"));
    EXPECT_EQ(platform::IniFile::Parse(ReadFileBytes(file_)).Get("System", "Path"), "/via/link");
}

// Writers in separate processes add keys to one file; the folder lock keeps every one.
TEST(PrivateProfileProcessesTest, ConcurrentWritersLoseNoKey) {
    TempDir dir;
    const std::string file = (dir / "shared.ini").string();
    constexpr int kWriters = 3;
    constexpr int kKeys = 40;
    std::vector<pid_t> children;
    for (int w = 0; w < kWriters; ++w) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // Failures are counted and passed on as the exit code, because a gtest failure
            // recorded in a forked child never reaches the parent.
            int failures = 0;
            for (int i = 0; i < kKeys; ++i) {
                std::string key = "w" + std::to_string(w) + "_" + std::to_string(i);
                if (!WritePrivateProfileString("S", key.c_str(), key.c_str(), file.c_str()))
                    ++failures;
            }
            // _exit ends the child on the spot: its copy of `dir` is not destroyed, which would
            // remove the folder under the other writers, and it does not go on to run the
            // remaining tests.
            _exit(failures == 0 ? 0 : 1);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    auto ini = platform::LoadIniFile(file);
    ASSERT_TRUE(ini);
    // 3 writers with 40 keys each make 120. Without the lock two writers could start from the same
    // old content, and the later one to finish would drop the other's key.
    EXPECT_EQ(ini->KeyNames("S").size(), static_cast<size_t>(kWriters * kKeys));
    for (int w = 0; w < kWriters; ++w)
        for (int i = 0; i < kKeys; ++i) {
            std::string key = "w" + std::to_string(w) + "_" + std::to_string(i);
            EXPECT_EQ(ini->Get("S", key), key);
        }
}

}  // namespace

namespace {

// Names the format cannot hold were written (TRUE) and then never read back, and each
// write added another line: they are refused, as line breaks are.
TEST_F(PrivateProfileTest, NamesTheFormatCannotHoldAreRefused) {
    const std::string file = (dir_ / "names.ini").string();
    struct Name {
        const char* section;
        const char* key;
    };
    // Each name would read back as something else. A '=' ends the key early, a leading '[' or ';'
    // turns the line into a header or a comment, and blanks at either end are trimmed. 0x81 is a
    // lead byte with nothing after it, and 0x80, 0xA0 and 0xFF stand for no Shift-JIS character.
    const Name refused[] = {
        {"S", "a=b"},     {"S", "[x"},       {"S", ";comment"}, {"S", " lead"},
        {"S", "trail "},  {"S", "a\x81"},    {"S", "\x80"},     {"S", "a\xFF" "b"},
        {" S", "k"},      {"S ", "k"},       {"S\x81", "k"},    {"\xA0", "k"},
    };
    for (const Name& n : refused) {
        for (int i = 0; i < 2; ++i) {
            EXPECT_FALSE(WritePrivateProfileString(n.section, n.key, "v", file.c_str()))
                << "[" << n.section << "] " << n.key;
        }
    }
    // The refusal comes before anything touches the disk, so not even an empty file appears.
    EXPECT_FALSE(fs::exists(file));
    // What reads back is kept, in Shift-JIS too.
    const Name held[] = {{"S", "a]b"}, {"S", "x[y"}, {"a]b", "k"}, {"[x", "k"},
                         {";s", "k"},  {"S", "\x8E\x9A\x8F\x91"}, {"\x8E\x9A", "\x95\x5C"}};
    // Brackets and semicolons do harm only where they would open the line: a section name stands
    // behind its header's own '[', so "[x" and ";s" are fine there.
    for (const Name& n : held) {
        ASSERT_TRUE(WritePrivateProfileString(n.section, n.key, "v", file.c_str()))
            << "[" << n.section << "] " << n.key;
        // The second write must find the line of the first and replace it. A name that did not
        // read back would gain a second line here.
        ASSERT_TRUE(WritePrivateProfileString(n.section, n.key, "w", file.c_str()));
        char buffer[16] = {};
        GetPrivateProfileString(n.section, n.key, "", buffer, sizeof buffer, file.c_str());
        EXPECT_STREQ(buffer, "w") << "[" << n.section << "] " << n.key;
    }
    const std::string bytes = ReadFileBytes(file);
    // 7 entries, 5 section headers (S is shared by three of the entries) and the 4 blank lines
    // between sections.
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 7 + 5 + 4);  // no duplicates
}

// Another program (of any user who may read the folder) holds the folder's lock: a
// write waits a bounded time, then fails and says why.
TEST_F(PrivateProfileTest, WriteWaitsForTheFolderLockABoundedTime) {
    const std::string file = (dir_ / "held.ini").string();
    tq_testing::HeldByChild holder([&] {
        // The lock is taken on the folder, since the INI file itself does not exist yet. The
        // descriptor is left open because closing it would release the lock.
        int fd = open(dir_.path().c_str(), O_RDONLY | O_DIRECTORY);
        return fd >= 0 && flock(fd, LOCK_EX) == 0;
    });
    ASSERT_TRUE(holder.held());
    // Shortens the wait so that the test fails over quickly. The setting outlives this test, hence
    // the reset at the end; the checks in between use EXPECT, which carries on after a failure, so
    // the reset is still reached.
    platform::SetIniLockTimeout(std::chrono::milliseconds(200));
    EXPECT_FALSE(WritePrivateProfileString("S", "k", "v", file.c_str()));
    EXPECT_NE(platform::IniLastError().find("locked"), std::string::npos) << platform::IniLastError();
    EXPECT_TRUE(holder.Release());
    // The same write succeeds once the lock is free, so a timeout leaves nothing behind that
    // blocks later writes.
    EXPECT_TRUE(WritePrivateProfileString("S", "k", "v", file.c_str()));
    platform::SetIniLockTimeout(platform::kDefaultIniLockTimeout);
}

}  // namespace
