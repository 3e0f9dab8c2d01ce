// The commit logs of real dictionaries, left by a killed writer and then damaged, and
// read-only listings in another process while a writer commits.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tq/dictionary/dict_file.h"
#include "tq/dictionary/tests/commit_log_support.h"
#include "tq/dictionary/tests/jdc_test_support.h"
#include "tq/dictionary/tests/user_dictionary_fixture.h"
#include "tq/dictionary/user_dic_file.h"

namespace tq {
namespace {
using namespace testing_support;
namespace fs = std::filesystem;

// Runs the work in a child process that kills itself when the work is done, as a writer
// killed between two registrations: its log stays, with every commit in place.
void RunKilledAfter(const std::function<void()>& work) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        work();
        ::raise(SIGKILL);
        ::_exit(1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
}

void CopyFolder(const fs::path& from, const fs::path& to) {
    fs::remove_all(to);
    fs::copy(from, to, fs::copy_options::recursive);
}

std::map<std::string, uintmax_t> SizesIn(const fs::path& folder) {
    std::map<std::string, uintmax_t> sizes;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().filename().string().find("-journal") == std::string::npos)
            sizes[e.path().filename().string()] = fs::file_size(e.path());
    return sizes;
}

// The ways a log gets damaged: cut at every frame boundary (after the head too) and
// inside every frame, one byte changed in every frame and in the head, and frames with
// a right checksum and crafted lengths and offsets after the last.
std::vector<std::pair<std::string, std::string>> DamagedLogs(const std::string& log) {
    const LogLayout layout = ReadLogLayout(log);
    std::vector<std::pair<std::string, std::string>> out;
    std::vector<size_t> starts = {layout.head};
    starts.insert(starts.end(), layout.frameEnds.begin(), layout.frameEnds.end() - 1);
    for (size_t k = 0; k < starts.size(); ++k) {
        const size_t start = starts[k], end = layout.frameEnds[k];
        const std::string frame = "frame " + std::to_string(k + 1);
        out.emplace_back("cut before " + frame, log.substr(0, start));
        out.emplace_back("cut inside " + frame, log.substr(0, (start + end) / 2));
        std::string flipped = log;
        flipped[(start + end) / 2] = static_cast<char>(flipped[(start + end) / 2] ^ 0x20);
        out.emplace_back("a byte of " + frame + " changed", flipped);
    }
    std::string head = log;
    head[layout.head - 20] = static_cast<char>(head[layout.head - 20] ^ 0x01);
    out.emplace_back("a byte of the head changed", head);
    const uint32_t next = static_cast<uint32_t>(layout.frameEnds.size() + 1);
    std::vector<int64_t> far = layout.lengths;
    far[0] = int64_t{1} << 40;
    out.emplace_back("a frame with a record at 2^40",
                     log + MakeFrame(next, layout.lengths, {{0, uint64_t{1} << 40, "X"}}, layout.salt));
    out.emplace_back("a frame growing a file to 2^40", log + MakeFrame(next, far, {}, layout.salt));
    out.emplace_back("a frame with a record past its file's length",
                     log + MakeFrame(next, layout.lengths,
                                     {{1, static_cast<uint64_t>(layout.lengths[1]), std::string(600, 'X')}},
                                     layout.salt));
    return out;
}

// A listing of every entry, as the dictionary tools read it in another process: the
// headwords, or the error the walk answered.
struct Listing {
    int result = 0;
    std::set<std::string> headwords;
};

Listing ListEntries(int handle) {
    Listing listing;
    UserDictionaryEntryWalk walk(handle);
    std::string key;
    std::vector<uint8_t> record;
    while ((listing.result = walk.Next(key, record)) == 1) listing.headwords.insert(key);
    return listing;
}

using CommitLogTest = WithoutSyncs<UserDictionaryTest>;

const char* const kSeedLines[] = {"dog (n,0) :犬", "see (v,9999,saw,seen,sees,seeing) :見る"};
const char* const kCommitted[] = {"apple (n,0) :林檎",   "bread (n,0) :パン", "cheese (n,0) :チーズ",
                                  "date (n,0) :棗",      "egg (n,0) :卵",     "flour (n,0) :小麦粉",
                                  "grape (n,0) :葡萄",   "honey (n,0) :蜂蜜"};

// A real log (a writer killed after eight registrations, each a commit), damaged in
// every way: the open says the dictionary could not be restored, moves the log aside,
// leaves every file as long as it was (none cut, none grown far past its end), and the
// dictionary then opens with every word committed, and takes new ones. The whole log
// opens without a word.
TEST_F(CommitLogTest, ADamagedLogOfARealDictionaryIsSetAsideAndNoCommittedWordIsLost) {
    const fs::path seed = dir_ / "seed";
    fs::create_directories(seed);
    const std::string seedBase = (seed / "user").string();
    {
        const int h = UserDictionaryOpen(0, seedBase.c_str());
        ASSERT_GE(h, 0);
        for (const char* line : kSeedLines) ASSERT_EQ(Add(h, line), 0);
        ASSERT_EQ(UserDictionaryClose(h), 0);
    }
    RunKilledAfter([&] {
        const int h = UserDictionaryOpen(1, seedBase.c_str());
        for (const char* line : kCommitted)
            if (Add(h, line) != 0) ::_exit(2);
    });
    const std::string foundLog = FileBytes(seedBase + ".udc-journal");
    const LogLayout layout = ReadLogLayout(foundLog);
    ASSERT_GE(layout.frameEnds.size(), std::size(kCommitted));
    ASSERT_EQ(layout.frameEnds.back(), foundLog.size());
    const fs::path work = dir_ / "work";
    const std::string base = (work / "user").string();
    auto everyWordIsThere = [&](int h) {
        EXPECT_EQ(Describe(h, "dog"), "dog: 犬");
        EXPECT_EQ(Describe(h, "seeing"), "see: 見る");
        for (const char* line : kCommitted) {
            const std::string word(line, std::string(line).find(' '));
            EXPECT_FALSE(Describe(h, word.c_str()).empty()) << word;
            EXPECT_FALSE(Describe(h, (word + "s").c_str()).empty()) << word;
        }
        int32_t entries = 0, translations = 0;
        EXPECT_EQ(UserDictionaryCountEntries(h, entries, translations), 0);
        EXPECT_EQ(entries, static_cast<int32_t>(std::size(kSeedLines) + std::size(kCommitted)));
    };
    {
        CopyFolder(seed, work);
        const int h = UserDictionaryOpen(1, base.c_str());
        ASSERT_GE(h, 0) << "the whole log";
        everyWordIsThere(h);
        EXPECT_EQ(UserDictionaryClose(h), 0);
        EXPECT_TRUE(LogsSetAside(base + ".udc-journal").empty());
    }
    for (const auto& [what, damaged] : DamagedLogs(foundLog)) {
        SCOPED_TRACE(what);
        for (int kind : {1, 2}) {
            SCOPED_TRACE(kind == 1 ? "opened for writing" : "opened read-only");
            CopyFolder(seed, work);
            PutFileBytes(base + ".udc-journal", damaged);
            const auto before = SizesIn(work);
            EXPECT_EQ(UserDictionaryOpen(kind, base.c_str()), kDictErrNotRestored);
            EXPECT_FALSE(fs::exists(base + ".udc-journal"));
            const auto aside = LogsSetAside(base + ".udc-journal");
            ASSERT_EQ(aside.size(), 1u);
            EXPECT_EQ(FileBytes(aside[0]), damaged);
            // Nothing was cut, nor written far past a file's end.
            EXPECT_EQ(SizesIn(work), before);
            const int h = UserDictionaryOpen(kind, base.c_str());
            ASSERT_GE(h, 0);
            everyWordIsThere(h);
            if (kind == 1) {
                EXPECT_EQ(Add(h, "ink (n,0) :インク"), 0);
                EXPECT_EQ(Describe(h, "inks"), "ink: インク");
            }
            EXPECT_EQ(UserDictionaryClose(h), 0);
        }
    }
}

// A reader held the files while a writer registered its last words, so those commits are
// in the log alone when the writer goes; the log is then damaged at its end. The open
// brings every commit whole before the damage into the files, sets the log aside and
// says so; only the damaged commit is lost, however the dictionary is opened.
TEST_F(CommitLogTest, ADamagedLastFrameKeepsEveryCommitBeforeIt) {
    constexpr int kPlaced = 287, kWords = 300;
    const fs::path seed = dir_ / "seed";
    fs::create_directories(seed);
    const std::string seedBase = (seed / "user").string();
    auto word = [](int i) {
        char text[8];
        std::snprintf(text, sizeof text, "w%03d", i);
        return std::string(text);
    };
    int placedFds[2], readerFds[2];
    ASSERT_EQ(::pipe(placedFds), 0);
    ASSERT_EQ(::pipe(readerFds), 0);
    const pid_t writer = ::fork();
    if (writer == 0) {
        const int h = UserDictionaryOpen(0, seedBase.c_str());
        if (h < 0) ::_exit(2);
        for (int i = 0; i < kWords; ++i) {
            if (i == kPlaced) {
                char go = 0;
                if (::write(placedFds[1], "p", 1) != 1 || ::read(readerFds[0], &go, 1) != 1) ::_exit(3);
            }
            if (UserDictionaryAddRecord(h, (word(i) + " (n,0) :" + Sjis("語")).c_str()) != 0) ::_exit(4);
        }
        ::raise(SIGKILL);
        ::_exit(5);
    }
    char placed = 0;
    ASSERT_EQ(::read(placedFds[0], &placed, 1), 1);
    const int reader = UserDictionaryOpen(2, seedBase.c_str());
    ASSERT_GE(reader, 0);
    ASSERT_EQ(::write(readerFds[1], "r", 1), 1);
    int status = 0;
    ::waitpid(writer, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    EXPECT_EQ(UserDictionaryClose(reader), 0);
    for (int fd : {placedFds[0], placedFds[1], readerFds[0], readerFds[1]}) ::close(fd);

    const std::string log = FileBytes(seedBase + ".udc-journal");
    const LogLayout layout = ReadLogLayout(log);
    ASSERT_EQ(layout.frameEnds.size(), static_cast<size_t>(layout.counted));
    ASSERT_EQ(layout.frameEnds.back(), log.size());
    // The last commits are in the log alone.
    ASSERT_LE(layout.placed + (kWords - kPlaced), layout.counted);
    std::string flipped = log;
    const size_t lastStart = layout.frameEnds[layout.frameEnds.size() - 2];
    flipped[(lastStart + log.size()) / 2] = static_cast<char>(flipped[(lastStart + log.size()) / 2] ^ 0x20);
    const fs::path work = dir_ / "work";
    const std::string base = (work / "user").string();
    for (const auto& [what, damaged] : {std::pair<std::string, std::string>{"cut by 10 bytes", log.substr(0, log.size() - 10)},
                                        {"a byte of its last frame changed", flipped}}) {
        for (int kind : {1, 2}) {
            SCOPED_TRACE(what + (kind == 1 ? ", opened for writing" : ", opened read-only"));
            CopyFolder(seed, work);
            PutFileBytes(base + ".udc-journal", damaged);
            EXPECT_EQ(UserDictionaryOpen(kind, base.c_str()), kDictErrNotRestored);
            EXPECT_FALSE(fs::exists(base + ".udc-journal"));
            const auto aside = LogsSetAside(base + ".udc-journal");
            ASSERT_EQ(aside.size(), 1u);
            EXPECT_EQ(FileBytes(aside[0]), damaged);
            const int h = UserDictionaryOpen(kind, base.c_str());
            ASSERT_GE(h, 0);
            const Listing listing = ListEntries(h);
            EXPECT_EQ(listing.result, 0);
            std::set<std::string> expected = {"!!!!TOP!!!!"};
            for (int i = 0; i < kWords - 1; ++i) expected.insert(word(i));
            EXPECT_EQ(listing.headwords, expected);
            EXPECT_EQ(UserDictionaryClose(h), 0);
        }
    }
}

// The compiled dictionary's open answers a damaged log too, and then opens as it was found.
using CompiledCommitLogTest = WithoutSyncs<JdcTest>;

TEST_F(CompiledCommitLogTest, ADamagedLogIsSetAsideAndTheStoreOpensAsItWasFound) {
    const fs::path seed = dir_ / "seed";
    fs::create_directories(seed);
    const std::string seedBase = (seed / "je").string();
    {
        const int slot = JdcSlotOpen(seedBase.c_str(), "w", 1, true);
        ASSERT_GE(slot, 0);
        ASSERT_EQ(JdcSlotClose(slot), 0);
    }
    const std::vector<std::pair<const char*, const char*>> words = {
        {"犬", "*犬/N/\n+ \n= dog/N\n"}, {"猫", "*猫/N/\n+ \n= cat/N\n"}, {"鳥", "*鳥/N/\n+ \n= bird/N\n"}};
    RunKilledAfter([&] {
        const int slot = JdcSlotOpen(seedBase.c_str(), "u", 1, true);
        for (const auto& [word, entry] : words)
            if (JdcWriteEntry(slot, Sjis(word).c_str(), *EntryOf(entry)) != 1) ::_exit(2);
    });
    const std::string foundLog = FileBytes(seedBase + ".jdc-journal");
    const fs::path work = dir_ / "work";
    const std::string base = (work / "je").string();
    for (const auto& [what, damaged] : DamagedLogs(foundLog)) {
        SCOPED_TRACE(what);
        for (const char* letters : {"u", "r"}) {
            CopyFolder(seed, work);
            PutFileBytes(base + ".jdc-journal", damaged);
            const auto before = SizesIn(work);
            EXPECT_EQ(JdcSlotOpen(base.c_str(), letters, 1, true), kDictErrNotRestored) << letters;
            EXPECT_EQ(LogsSetAside(base + ".jdc-journal").size(), 1u);
            EXPECT_EQ(SizesIn(work), before);
            const int slot = JdcSlotOpen(base.c_str(), letters, 1, true);
            ASSERT_GE(slot, 0) << letters;
            for (const auto& [word, entry] : words) EXPECT_EQ(Read(slot, word), entry) << word;
            EXPECT_EQ(JdcSlotClose(slot), 0);
        }
    }
}

std::string Word(int i) {
    char text[16];
    std::snprintf(text, sizeof text, "w%04d", i);
    return text;
}

// While one process registers words, each a commit, read-only listings in this process
// (opened anew each time, and one held open throughout) never fail and always hold
// whole commits: the words registered so far, all of them, in order.
TEST_F(CommitLogTest, AListingInAnotherProcessSeesTheLastCommitWhole) {
    const std::string base = Base();
    // The writer goes on until the listings are done (or it reaches kMostAdded), so the two
    // overlap however the machine shares its processors between them.
    constexpr int kSeed = 600, kMostAdded = 60000, kListings = 3;
    std::set<std::string> seeded;
    {
        const int h = Open(0);
        ASSERT_GE(h, 0);
        ASSERT_EQ(KeyFileBeginUpdate(h), 0);
        for (int i = 0; i < kSeed; ++i) {
            // Every other word now; the writer fills the gaps, splitting pages.
            const std::string line = Word(2 * i) + " (n,0) :" + Sjis("語");
            ASSERT_EQ(UserDictionaryAddRecord(h, line.c_str()), 0);
            seeded.insert(Word(2 * i));
        }
        ASSERT_EQ(KeyFileEndUpdate(h, true), 0);
        ASSERT_EQ(UserDictionaryClose(h), 0);
    }
    const int held = Open(2);
    ASSERT_GE(held, 0);
    const Listing heldAtFirst = ListEntries(held);
    ASSERT_EQ(heldAtFirst.result, 0);
    int pipeFds[2], stopFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    // A socket, so that a stop sent after the writer has ended raises no SIGPIPE.
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, stopFds), 0);
    const pid_t writer = ::fork();
    if (writer == 0) {
        ::close(pipeFds[0]);
        ::close(stopFds[1]);
        const int h = UserDictionaryOpen(1, base.c_str());
        if (h < 0) ::_exit(2);
        ::write(pipeFds[1], "s", 1);
        int added = 0;
        for (pollfd stop{stopFds[0], POLLIN, 0}; added < kMostAdded && ::poll(&stop, 1, 0) == 0; ++added) {
            const std::string line = Word(2 * added + 1) + " (n,0) :" + Sjis("語");
            if (UserDictionaryAddRecord(h, line.c_str()) != 0) ::_exit(3);
            // A word at a time, as registration goes: a commit, then a moment's pause.
            ::usleep(1000);
        }
        if (UserDictionaryClose(h) != 0) ::_exit(4);
        ::write(pipeFds[1], &added, sizeof added);
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    ::close(stopFds[0]);
    char started = 0;
    ASSERT_EQ(::read(pipeFds[0], &started, 1), 1);
    int listings = 0, status = 0;
    bool ended = false;
    while (!ended) {
        ended = ::waitpid(writer, &status, WNOHANG) == writer;
        const int h = Open(2);
        ASSERT_GE(h, 0) << "listing " << listings;
        const Listing listing = ListEntries(h);
        EXPECT_EQ(UserDictionaryClose(h), 0);
        ASSERT_EQ(listing.result, 0) << "listing " << listings;
        // The odd words come in order, one a commit: those there are the first ones.
        int odd = 0;
        for (const std::string& word : listing.headwords)
            if (word[0] == 'w' && std::stoi(word.substr(1)) % 2 == 1) ++odd;
        for (int i = 0; i < odd; ++i)
            ASSERT_TRUE(listing.headwords.count(Word(2 * i + 1))) << Word(2 * i + 1) << " of " << odd;
        for (const std::string& word : seeded) ASSERT_TRUE(listing.headwords.count(word)) << word;
        // The listing held open keeps what it saw.
        const Listing again = ListEntries(held);
        ASSERT_EQ(again.result, 0);
        ASSERT_EQ(again.headwords, heldAtFirst.headwords);
        if (++listings == kListings) ::send(stopFds[1], "x", 1, MSG_NOSIGNAL);
    }
    ::close(stopFds[1]);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    int added = 0;
    ASSERT_EQ(::read(pipeFds[0], &added, sizeof added), static_cast<ssize_t>(sizeof added));
    ::close(pipeFds[0]);
    std::printf("%d listings while the writer registered %d words\n", listings, added);
    EXPECT_GE(listings, kListings);
    EXPECT_EQ(UserDictionaryClose(held), 0);
    const int h = Open(1);
    ASSERT_GE(h, 0);
    const Listing last = ListEntries(h);
    EXPECT_EQ(last.result, 0);
    EXPECT_EQ(last.headwords.size(), heldAtFirst.headwords.size() + added);
    EXPECT_EQ(UserDictionaryClose(h), 0);
    EXPECT_FALSE(fs::exists(base + ".udc-journal"));
}

// A reader that lists the dictionary again and again, opening it anew each time, beside a
// writer in another process that registers 20,000 words without a pause: every listing
// holds the words registered so far, all of them, and never fewer than the one before;
// the log the reader has to read at each open stays near its checkpoint size, and the
// writer's close leaves no log.
TEST_F(CommitLogTest, AReaderListingBesideABusyWriterKeepsTheLogShort) {
    constexpr int kWords = 20000;
    constexpr uintmax_t kCheckpoint = uintmax_t{4} << 20, kFrameSlack = uintmax_t{1} << 20;
    const std::string base = Base();
    const std::string logPath = base + ".udc-journal";
    auto word = [](int i) {
        char text[16];
        std::snprintf(text, sizeof text, "w%05d", i);
        return std::string(text);
    };
    {
        const int h = Open(0);
        ASSERT_GE(h, 0);
        ASSERT_EQ(UserDictionaryClose(h), 0);
    }
    const pid_t writer = ::fork();
    if (writer == 0) {
        const int h = UserDictionaryOpen(1, base.c_str());
        if (h < 0) ::_exit(2);
        for (int i = 0; i < kWords; ++i)
            if (UserDictionaryAddRecord(h, (word(i) + " (n,0) :" + Sjis("語")).c_str()) != 0) ::_exit(3);
        ::_exit(UserDictionaryClose(h) == 0 ? 0 : 4);
    }
    uintmax_t longestLog = 0;
    int listings = 0, status = 0;
    size_t seen = 0;
    for (bool ended = false; !ended;) {
        ended = ::waitpid(writer, &status, WNOHANG) == writer;
        std::error_code error;
        longestLog = std::max(longestLog, fs::exists(logPath, error) ? fs::file_size(logPath, error) : 0);
        const int h = Open(2);
        ASSERT_GE(h, 0) << "listing " << listings;
        const Listing listing = ListEntries(h);
        EXPECT_EQ(UserDictionaryClose(h), 0);
        ASSERT_EQ(listing.result, 0) << "listing " << listings;
        // The words come in order, one a commit: those there are the first ones.
        const size_t words = listing.headwords.size() - 1;
        ASSERT_GE(words, seen) << "listing " << listings;
        for (size_t i = 0; i < words; ++i)
            ASSERT_TRUE(listing.headwords.count(word(static_cast<int>(i)))) << word(static_cast<int>(i)) << " of " << words;
        seen = words;
        ++listings;
    }
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    std::printf("%d listings; the longest log a reader found: %ju bytes\n", listings, longestLog);
    EXPECT_EQ(seen, static_cast<size_t>(kWords));
    EXPECT_LE(longestLog, kCheckpoint + kFrameSlack);
    EXPECT_FALSE(fs::exists(logPath));
}

// tq's dictionary information opens dictionaries through the dictionary-file objects:
// the open reports a log it could not use, once; the next open finds the files as they
// were.
TEST_F(CommitLogTest, TheDictionaryToolsReportALogThatCouldNotBeUsed) {
    {
        const int h = Open(0);
        ASSERT_GE(h, 0);
        ASSERT_EQ(Add(h, "dog (n,0) :犬"), 0);
        ASSERT_EQ(UserDictionaryClose(h), 0);
    }
    PutFileBytes(Base() + ".udc-journal", "no log of ours");
    CUserDicModule module((tq_testing::SourceDir() / "tq/dictionary/data").string(), dir_.path().string());
    DicFileRef ref = module.Open(Base() + ".udc", 2);
    EXPECT_EQ(ref.object, nullptr);
    EXPECT_EQ(ref.error, kDicErrOther);
    EXPECT_EQ(LogsSetAside(Base() + ".udc-journal").size(), 1u);
    ref = module.Open(Base() + ".udc", 2);
    ASSERT_NE(ref.object, nullptr);
    EXPECT_EQ(ref.object->CountEntries(), 0);
    EXPECT_EQ(ref.object->GetEntryCount(), 1);
    module.Close(ref);
}

// Files of user dictionaries and their logs are for the user alone, as the settings are.
TEST_F(CommitLogTest, DictionaryFilesAndTheirLogsAreForTheUserAlone) {
    const mode_t previous = ::umask(022);
    auto modeOf = [](const std::string& path) {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 0777 : 0u;
    };
    const int h = Open(0);
    ASSERT_GE(h, 0);
    ASSERT_EQ(Add(h, "dog (n,0) :犬"), 0);
    for (const char* ext : {".udc", ".key", ".dir", ".udc-journal"}) EXPECT_EQ(modeOf(Base() + ext), 0600u) << ext;
    EXPECT_EQ(UserDictionaryClose(h), 0);
    const int slot = JdcSlotOpen(Base("je").c_str(), "w", 1, true);
    ASSERT_GE(slot, 0);
    for (const char* ext : {".jdc", ".idx", ".jdc-journal"}) EXPECT_EQ(modeOf(Base("je") + ext), 0600u) << ext;
    EXPECT_EQ(JdcSlotClose(slot), 0);
    ::umask(previous);
}

// A FIFO where a dictionary's log lies: the open answers at once (the log is set aside)
// instead of waiting for a writer of the FIFO.
TEST_F(CommitLogTest, AFifoWhereTheLogLiesDoesNotHoldUpTheOpen) {
    {
        const int h = Open(0);
        ASSERT_GE(h, 0);
        ASSERT_EQ(Add(h, "dog (n,0) :犬"), 0);
        ASSERT_EQ(UserDictionaryClose(h), 0);
    }
    const std::string log = Base() + ".udc-journal";
    for (int kind : {1, 2}) {
        ASSERT_EQ(::mkfifo(log.c_str(), 0600), 0);
        const std::string base = Base();
        auto opened = RunInChild([&] { return UserDictionaryOpen(kind, base.c_str()) == kDictErrNotRestored ? 0 : 1; });
        ASSERT_TRUE(opened.has_value()) << "the open waited on the FIFO, kind " << kind;
        EXPECT_EQ(*opened, 0) << kind;
        const int h = Open(kind);
        ASSERT_GE(h, 0) << kind;
        EXPECT_EQ(Describe(h, "dogs"), "dog: 犬");
        EXPECT_EQ(UserDictionaryClose(h), 0);
    }
    EXPECT_EQ(LogsSetAside(log).size(), 2u);
}

}  // namespace
}  // namespace tq
