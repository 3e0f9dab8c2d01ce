// Dictionaries cut short, or with a part of their set gone, are refused when they are
// opened, read-only or for update, and their files stay as they were: opened anyway
// they would show a smaller dictionary and take new entries over the old ones.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "tq/dictionary/jdc_slots.h"
#include "tq/dictionary/tests/file_size_limit.h"
#include "tq/dictionary/tests/jdc_test_support.h"
#include "tq/dictionary/tests/user_dictionary_fixture.h"

namespace tq {
namespace {
using namespace testing_support;
namespace fs = std::filesystem;

// The bytes are read unconverted. A file that can't be opened gives an empty string, just like an
// empty one, so telling a missing file from an empty one is left to the names in Snapshot.
std::string Contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// This works only on a file that exists, since resize_file throws otherwise, and a size above the
// present one would lengthen the file with zeros instead of cutting it.
void CutTo(const fs::path& path, uintmax_t size) {
    fs::resize_file(path, size);
}

// Every file of a folder and its bytes.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
    // Keys are bare file names, so snapshots of the same folder taken at different times can be
    // compared entry by entry. Subfolders are not descended into.
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(folder)) files[e.path().filename().string()] = Contents(e.path());
    return files;
}

// One way to harm a set: the label goes into the failure trace, and the function is given the
// folder of the copy, never the seed.
struct Damage {
    const char* what;
    std::function<void(const fs::path& folder)> apply;
};

// Runs `refused` on a copy of the seed folder for every damage, and checks that the files
// there afterwards (but for a part the open may make anew) hold what they held.
void ForEachDamage(const fs::path& seed, const fs::path& work, const std::vector<Damage>& damages,
                   const std::function<void()>& refused) {
    // Each damage starts from a new copy of the seed, so neither an earlier damage nor what an
    // earlier open did to the files carries over.
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        fs::remove_all(work);
        fs::copy(seed, work, fs::copy_options::recursive);
        d.apply(work);
        // The snapshot is taken after the damage, so the comparison is with the damaged files: a
        // refused open must not repair or rewrite them either.
        const auto before = Snapshot(work);
        refused();
        const auto after = Snapshot(work);
        // Names are checked before bytes because at() would throw for a file that has disappeared.
        // A failed ASSERT here leaves this function and skips the remaining damages, but the
        // calling test goes on.
        for (const auto& [name, bytes] : before) {
            ASSERT_TRUE(after.count(name)) << name;
            EXPECT_EQ(after.at(name), bytes) << name;
        }
        // A file that was not there before may appear only if it is empty, as when an open makes a
        // removed .key anew. Anything written into it would be a new dictionary started over the
        // old one.
        for (const auto& [name, bytes] : after) {
            if (!before.count(name)) {
                EXPECT_EQ(bytes, "") << name;
            }
        }
    }
}

class CutUserDictionaryTest : public UserDictionaryTest {};

TEST_F(CutUserDictionaryTest, ASetCutShortOrMissingAPartIsRefusedAndLeftAsItWas) {
    const fs::path seed = dir_ / "seed";
    fs::create_directories(seed);
    // The count is large enough for the value file to exceed the 15 KB to which one of the damages
    // cuts it; the assertion on the size below holds this.
    constexpr int kWords = 700;
    {
        const int h = UserDictionaryOpen(0, (seed / "user").string().c_str());
        ASSERT_GE(h, 0);
        for (int i = 0; i < kWords; ++i) {
            char line[64];
            std::snprintf(line, sizeof line, "word%03d (n,0) :訳語%03d", i, i);
            ASSERT_EQ(Add(h, line), 0) << line;
        }
        ASSERT_EQ(UserDictionarySetDescription(h, "seven hundred words"), 0);
        ASSERT_EQ(UserDictionaryClose(h), 0);
    }
    // The sizes are read after the close, when the set is complete, and the damages below use them
    // to place their cuts.
    const uintmax_t udc = fs::file_size(seed / "user.udc"), dir = fs::file_size(seed / "user.dir");
    // Without this check a smaller seed would be padded to 15 KB by CutTo, and the case would no
    // longer test a cut.
    ASSERT_GT(udc, 15u * 1024);
    // The cuts range from gross to minimal: a single byte off .udc or .key, or the last 8 bytes,
    // one whole entry, off .dir. Such a .dir still ends on an entry boundary, so its length alone
    // doesn't look odd.
    const std::vector<Damage> damages = {
        {".udc cut to 15 KB", [](const fs::path& f) { CutTo(f / "user.udc", 15 * 1024); }},
        {".udc one byte short", [&](const fs::path& f) { CutTo(f / "user.udc", udc - 1); }},
        {".dir cut in half", [&](const fs::path& f) { CutTo(f / "user.dir", dir / 2); }},
        {".dir without its last entry", [&](const fs::path& f) { CutTo(f / "user.dir", dir - 8); }},
        {".key gone", [](const fs::path& f) { fs::remove(f / "user.key"); }},
        {".key emptied", [](const fs::path& f) { CutTo(f / "user.key", 0); }},
        {".key cut into its index", [](const fs::path& f) { CutTo(f / "user.key", fs::file_size(f / "user.key") - 1); }},
    };
    const fs::path work = dir_ / "work";
    const std::string base = (work / "user").string();
    ForEachDamage(seed, work, damages, [&] {
        // Kind 2 opens for reading and kind 1 for update. Both run on the same damaged copy, so
        // the snapshot comparison covers what the two opens do together.
        for (int kind : {2, 1}) {
            const int h = UserDictionaryOpen(kind, base.c_str());
            EXPECT_LT(h, 0) << "kind " << kind;
            // Should an open succeed against expectation, its handle is closed so that it doesn't
            // stay open while the folder is replaced for the next damage.
            if (h >= 0) UserDictionaryClose(h);
        }
    });

    // The sound set opens, every word in it.
    fs::remove_all(work);
    // This is the control for the cases above: the same seed and the same kinds of open, without
    // damage, must succeed, so the refusals come from the damage.
    fs::copy(seed, work, fs::copy_options::recursive);
    for (int kind : {2, 1}) {
        const int h = UserDictionaryOpen(kind, base.c_str());
        ASSERT_GE(h, 0) << kind;
        int32_t entries = 0, translations = 0;
        UserDictionaryCountEntries(h, entries, translations);
        EXPECT_EQ(entries, kWords);
        // The words run from word000 to word699, so this looks up the last one added.
        EXPECT_EQ(Describe(h, "word699"), "word699: 訳語699");
        EXPECT_EQ(UserDictionaryClose(h), 0);
    }
}

// A registration that a full disk cuts short is undone whole: the set still passes the
// check when it is opened again, every earlier word in it.
TEST_F(CutUserDictionaryTest, ARegistrationCutShortByAFullDiskLeavesASetThatOpens) {
    const int h = Open(1);
    ASSERT_GE(h, 0);
    ASSERT_EQ(Add(h, "kept (n,0) :保存"), 0);
    ASSERT_EQ(UserDictionaryClose(h), 0);
    // The dictionary is closed and opened again before the limit is set, so the first word is
    // already in the files whose size sets the limit.
    const int again = Open(1);
    ASSERT_GE(again, 0);
    {
        // The limit leaves 16 bytes beyond the present .udc, while the new translation alone has
        // 200 characters, so the record can't fit. The limit object lives only in this block and
        // is gone before the close and the reopening.
        FileSizeLimit full(fs::file_size(Base() + ".udc") + 16);
        ASSERT_TRUE(full.active());
        EXPECT_NE(Add(again, ("lost (n,0) :" + std::string(200, 'x')).c_str()), 0);
    }
    // The result of this close is not checked; what counts is what the next opens find.
    UserDictionaryClose(again);
    for (int kind : {2, 1}) {
        const int reopened = Open(kind);
        ASSERT_GE(reopened, 0) << kind;
        EXPECT_EQ(Describe(reopened, "kept"), "kept: 保存");
        EXPECT_EQ(Describe(reopened, "lost"), "");
        UserDictionaryClose(reopened);
    }
}

class CutCompiledDictionaryTest : public JdcTest {};

TEST_F(CutCompiledDictionaryTest, APairCutShortIsRefusedAndLeftAsItWas) {
    const fs::path seed = dir_ / "seed";
    fs::create_directories(seed);
    constexpr int kWords = 300;
    {
        const int slot = JdcSlotOpen((seed / "je").string().c_str(), "w", 1, true);
        ASSERT_GE(slot, 0);
        // Headwords 語0 to 語299 each get one translation, word0 to word299, so a pair can be
        // matched by its number.
        for (int i = 0; i < kWords; ++i) {
            const std::string n = std::to_string(i);
            const std::string head = "語" + n;
            ASSERT_EQ(JdcWriteEntry(slot, Sjis(head.c_str()).c_str(),
                                    *EntryOf("*" + head + "/N/\n+ \n= word" + n + "/N\n")),
                      1)
                << i;
        }
        ASSERT_EQ(JdcSlotClose(slot), 0);
    }
    const uintmax_t jdc = fs::file_size(seed / "je.jdc"), idx = fs::file_size(seed / "je.idx");
    // The third size comes to 1024 + 4 + 32764 = 33792 bytes. Cuts are made in one file at a time,
    // so its partner is still whole and the open has to notice that the two no longer agree.
    const std::vector<Damage> damages = {
        {".jdc cut in half", [&](const fs::path& f) { CutTo(f / "je.jdc", jdc / 2); }},
        {".jdc one byte short", [&](const fs::path& f) { CutTo(f / "je.jdc", jdc - 1); }},
        {".jdc cut to its value names", [&](const fs::path& f) { CutTo(f / "je.jdc", 1024 + 4 + 0x7FFC); }},
        {".idx cut in half", [&](const fs::path& f) { CutTo(f / "je.idx", idx / 2); }},
        {".idx cut to its header", [](const fs::path& f) { CutTo(f / "je.idx", 1024); }},
    };
    const fs::path work = dir_ / "work";
    const std::string base = (work / "je").string();
    ForEachDamage(seed, work, damages, [&] {
        // Mode "r" reads and "u" updates; both must answer with a negative slot on the same
        // damaged copy.
        for (const char* mode : {"r", "u"}) {
            const int slot = JdcSlotOpen(base.c_str(), mode, 1, true);
            EXPECT_LT(slot, 0) << mode;
            if (slot >= 0) JdcSlotClose(slot);
        }
    });

    // As with the user dictionary, an undamaged copy must open in both modes.
    fs::remove_all(work);
    fs::copy(seed, work, fs::copy_options::recursive);
    for (const char* mode : {"r", "u"}) {
        const int slot = JdcSlotOpen(base.c_str(), mode, 1, true);
        ASSERT_GE(slot, 0) << mode;
        // The entry comes back with its headword and translation in quotes, though it was written
        // without them, so the expected text differs from the source text above.
        EXPECT_EQ(Read(slot, "語299"), "*\"語299\"/N/\n+ \n= \"word299\"/N\n");
        EXPECT_EQ(JdcSlotClose(slot), 0);
    }
}

}  // namespace
}  // namespace tq
