// The accelerator file: its 6-byte records, the key names menus show and the reading of
// the file under the accelerator mutex.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <wx/defs.h>

#include <filesystem>
#include <fstream>

#include "platform/testing/private_hive.h"
#include "tq/core/accel_mutex.h"
#include "tq/workspace/app/accelerator_file.h"

namespace {

using tq::AcceleratorRecord;
constexpr uint8_t kVirt = tq::kAccelVirtualKey;
constexpr uint8_t kShift = tq::kAccelShift;
constexpr uint8_t kCtrl = tq::kAccelControl;
constexpr uint8_t kAlt = tq::kAccelAlt;

// A record is the flags byte, the key in bytes 2 and 3 and the command in bytes 4 and 5, low byte
// first: 0x0A 0x80 is 0x800A, or 32778. The 13 bytes hold two whole records, and the one left over
// is dropped without an error.
TEST(AcceleratorRecords, ReadsLittleEndianRecordsAndIgnoresARemainder) {
    const std::vector<uint8_t> bytes = {0x09, 0x00, 0x46, 0x00, 0x0A, 0x80,   // CTRL+F -> 32778
                                        0x01, 0x00, 0x72, 0x00, 0x0F, 0x80,   // F3 -> 32783
                                        0x0D};                                // a 13th byte
    const auto records = tq::ReadAcceleratorRecords(bytes);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0], (AcceleratorRecord{0x09, 0x46, 32778}));
    EXPECT_EQ(records[1], (AcceleratorRecord{0x01, 0x72, 32783}));
    // Writing gives back the same 12 bytes, so reading loses nothing of a whole record.
    EXPECT_EQ(tq::WriteAcceleratorRecords(records),
              std::vector<uint8_t>(bytes.begin(), bytes.begin() + 12));
    // Five bytes are one short of a record, which gives an empty list.
    EXPECT_TRUE(tq::ReadAcceleratorRecords(std::vector<uint8_t>(5, 1)).empty());
}

// One row of the key table. An empty name means that the key has none with exactly these
// modifiers.
struct KeyNameCase {
    uint8_t flags;
    uint16_t key;
    const char* name;
};

class AcceleratorKeyNames : public ::testing::TestWithParam<KeyNameCase> {};

TEST_P(AcceleratorKeyNames, NameTheKeyWithItsModifiers) {
    const KeyNameCase& c = GetParam();
    // The command is 1 in every row, as only the flags and the key are under test.
    EXPECT_EQ(tq::AcceleratorKeyName(AcceleratorRecord{c.flags, c.key, 1}), c.name)
        << "flags " << int(c.flags) << " key " << c.key;
}

// A name hangs on the exact set of modifiers, not on the key alone. Key 0x26 has no name with CTRL
// but is CTRL+SHIFT+UP once SHIFT is added, and 0x2E is CTRL+DEL but has none with SHIFT. Letters
// are named only with CTRL among these rows: 0x5A with SHIFT gives an empty name.
INSTANTIATE_TEST_SUITE_P(
    KeyTable, AcceleratorKeyNames,
    ::testing::Values(KeyNameCase{kVirt, 0x70, ""},  // F1 has no name alone
                      KeyNameCase{kVirt | kShift, 0x70, "SHIFT+F1"},
                      KeyNameCase{kVirt | kCtrl, 0x70, "CTRL+F1"},
                      KeyNameCase{kVirt | kCtrl | kShift, 0x70, "CTRL+SHIFT+F1"},
                      KeyNameCase{kVirt, 0x72, "F3"}, KeyNameCase{kVirt, 0x7B, "F12"},
                      KeyNameCase{kVirt, 0x7C, ""},  // F13 is not in the table
                      KeyNameCase{kVirt, 0x1B, "ESC"}, KeyNameCase{kVirt | kShift, 0x1B, "SHIFT+ESC"},
                      KeyNameCase{kVirt | kCtrl, 0x1B, ""}, KeyNameCase{kVirt, 0x08, ""},
                      KeyNameCase{kVirt | kShift, 0x08, "SHIFT+BACKSP"},
                      KeyNameCase{kVirt | kCtrl, 0x0D, "CTRL+ENTER"}, KeyNameCase{kVirt | kShift, 0x2E, ""},
                      KeyNameCase{kVirt | kCtrl, 0x2E, "CTRL+DEL"}, KeyNameCase{kVirt | kCtrl, 0x26, ""},
                      KeyNameCase{kVirt | kCtrl | kShift, 0x26, "CTRL+SHIFT+UP"},
                      KeyNameCase{kVirt | kCtrl | kShift, 0x28, "CTRL+SHIFT+DOWN"},
                      KeyNameCase{kVirt | kCtrl, 0x27, "CTRL+RIGHT"}, KeyNameCase{kVirt | kCtrl, 0x25, "CTRL+LEFT"},
                      KeyNameCase{kVirt, 0x41, ""}, KeyNameCase{kVirt | kShift, 0x5A, ""},
                      KeyNameCase{kVirt | kCtrl, 0x41, "CTRL+A"}, KeyNameCase{kVirt | kCtrl | kShift, 0x5A, "CTRL+SHIFT+Z"},
                      KeyNameCase{kVirt | kCtrl | kAlt, 0x53, ""},  // ALT is never named
                      KeyNameCase{kVirt | kAlt, 0x74, ""}));

struct WxKeyCase {
    AcceleratorRecord record;
    int wxKey;
};

// With kVirt set the key is a virtual-key code, otherwise it is a character. A control character
// comes back as its letter: 0x06 + 0x40 = 0x46, which is 'F'. A code without a wx key, here 0xFF,
// gives 0.
TEST(AcceleratorRecords, TurnVirtualKeysAndCharactersIntoWxKeys) {
    const WxKeyCase cases[] = {
        {{kVirt, 0x41, 1}, 'A'},         {{kVirt, 0x39, 1}, '9'},      {{kVirt, 0x70, 1}, WXK_F1},
        {{kVirt, 0x7B, 1}, WXK_F12},     {{kVirt, 0x1B, 1}, WXK_ESCAPE}, {{kVirt, 0x2E, 1}, WXK_DELETE},
        {{kVirt, 0x26, 1}, WXK_UP},      {{kVirt, 0x08, 1}, WXK_BACK}, {{kVirt, 0x60, 1}, WXK_NUMPAD0},
        {{0, 'q', 1}, 'q'},              {{0, 0x06, 1}, 'F'},          {{kVirt, 0xFF, 1}, 0},
    };
    for (const WxKeyCase& c : cases) EXPECT_EQ(tq::WxKeyOf(c.record), c.wxKey) << c.record.key;
}

class AcceleratorFileTest : public ::testing::Test {
  protected:
    // An ofstream creates no folders, so bin has to exist before Write.
    void SetUp() override { std::filesystem::create_directories(dir / "bin"); }
    // Replaces the whole file. The stream is a temporary that closes at the end of its statement,
    // so the bytes are on file before a test loads them.
    void Write(const std::vector<AcceleratorRecord>& records) {
        auto bytes = tq::WriteAcceleratorRecords(records);
        std::ofstream(dir / "bin/User.acl", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::string folder() const { return dir.path().string() + "/"; }

    tq_testing::PrivateHive dir;
    tq::AccelMutex mutex;
};

// Command 32778 stands in the first and the third record, with different keys. FirstFor must give
// the earlier one in file order, so 'F' and not 0x72, and null for a command without a record.
TEST_F(AcceleratorFileTest, ReadsTheRecordsAndFindsTheFirstOfACommand) {
    Write({{kVirt | kCtrl, 'F', 32778}, {kVirt, 0x72, 32783}, {kVirt | kShift, 0x72, 32778}});
    tq::AcceleratorFile file;
    file.LoadAcceleratorFile(folder(), &mutex);
    ASSERT_TRUE(file.loaded());
    ASSERT_EQ(file.records().size(), 3u);
    ASSERT_NE(file.FirstFor(32778), nullptr);
    EXPECT_EQ(file.FirstFor(32778)->key, 'F');
    EXPECT_EQ(file.FirstFor(57600), nullptr);
    // Locked through a second object, as the fixture's own is the one the load was given.
    tq::AccelMutex other;
    EXPECT_TRUE(other.Lock(0)) << "the mutex is let go after the read";
    other.Unlock();
}

TEST_F(AcceleratorFileTest, NoFileNoMutexOrAFifoLeaveNoTable) {
    tq::AcceleratorFile missing;
    missing.LoadAcceleratorFile(folder(), &mutex);
    EXPECT_FALSE(missing.loaded());

    // The file is there and readable this time, so only the null mutex can be the reason for no
    // table.
    Write({{kVirt | kCtrl, 'F', 32778}});
    tq::AcceleratorFile withoutMutex;
    withoutMutex.LoadAcceleratorFile(folder(), nullptr);
    EXPECT_FALSE(withoutMutex.loaded());

    // mkfifo fails when the name is already taken, so the regular file goes first.
    std::filesystem::remove(dir / "bin/User.acl");
    ASSERT_EQ(mkfifo((dir / "bin/User.acl").c_str(), 0600), 0);
    tq::AcceleratorFile fifo;
    fifo.LoadAcceleratorFile(folder(), &mutex);  // returns instead of waiting for a writer
    EXPECT_FALSE(fifo.loaded());
}

}  // namespace
