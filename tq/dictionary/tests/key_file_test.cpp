/*
 * Checks a store of sorted keys with values, kept in a .val and a .pag file and used through
 * integer handles. The caller supplies the callbacks for key length and key order; here they treat
 * keys as NUL-terminated strings, so a walk gives the order of a std::map of strings. The helpers
 * hide the buffers and in-out lengths of the calls. Tests close or reopen between steps to see
 * what has reached the files.
 */
#include "tq/dictionary/key_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "platform/testing/temp_dir.h"

namespace tq {
namespace {

// Keys of these tests: NUL-terminated strings.
int32_t StringKeyLength(const uint8_t* key, size_t available) {
    // The NUL counts as part of the key, so key0 has length 5. Without a NUL in the available
    // bytes the answer is 0, as there is no whole key.
    const size_t n = strnlen(reinterpret_cast<const char*>(key), available);
    return n < available ? static_cast<int32_t>(n + 1) : 0;
}
// key1 sorts before key10 by its NUL against the digit 0; the length rule decides only when one
// key is a prefix of the other.
int StringKeyCompare(const uint8_t* a, size_t an, const uint8_t* b, size_t bn) {
    const int c = std::memcmp(a, b, std::min(an, bn));
    if (c) return c;
    return an < bn ? -1 : an > bn ? 1 : 0;
}

class KeyFileTest : public ::testing::Test {
  protected:
    ~KeyFileTest() override {
        // Goes through all handles, open or not, so a test that stops at a failed assertion does
        // not leave its files open for the next one.
        for (int h = 0; h < kKeyFileHandles; ++h) KeyFileClose(h);
    }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    int Open(uint32_t flags, int pageSize = 256, const std::string& name = "k") {
        return KeyFileOpen(flags, Path(name + ".val").c_str(), Path(name + ".pag").c_str(), pageSize,
                           StringKeyLength, StringKeyCompare, 4096, 65536, 1024);
    }
    static int Put(int h, const std::string& key, const std::string& value) {
        int32_t ref = 0;
        return KeyFileStore(h, reinterpret_cast<const uint8_t*>(key.c_str()), key.size() + 1,
                            static_cast<int32_t>(value.size()), reinterpret_cast<const uint8_t*>(value.data()), ref);
    }
    static int Get(int h, const std::string& key, std::string& value) {
        // The call may write the stored key into this buffer, so it gets a copy with room for 256
        // bytes; the search key ends at its NUL.
        std::string buffer = key;
        buffer.resize(256, '\0');
        int32_t length = 1024, ref = 0;
        value.assign(1024, '\0');
        const int r = KeyFileGet(h, reinterpret_cast<uint8_t*>(buffer.data()), buffer.size(), length,
                                 reinterpret_cast<uint8_t*>(value.data()), ref);
        value.resize(r == 1 ? static_cast<size_t>(length) : 0);
        return r;
    }
    static std::vector<std::string> Keys(int h) {
        std::vector<std::string> keys;
        char key[256];
        uint8_t value[1024];
        int32_t length = sizeof value, ref = 0;
        for (int r = KeyFileFirst(h, reinterpret_cast<uint8_t*>(key), sizeof key, length, value, ref); r == 1;
             r = KeyFileNext(h, reinterpret_cast<uint8_t*>(key), sizeof key, length, value, ref)) {
            keys.emplace_back(key);
            // The call has put the size of the last value here. Without the reset, a longer value
            // next would seem not to fit.
            length = sizeof value;
        }
        return keys;
    }
    tq_testing::TempDir dir_;
};

constexpr uint32_t kUserFlags = kKeyFileRefs | kKeyFileUnique | kKeyFileTwoFiles | kKeyFileReturnKeys;

TEST_F(KeyFileTest, StoresFindsReplacesAndRemovesAcrossSplits) {
    const int h = Open(kUserFlags | kKeyFileCreate);
    ASSERT_GE(h, 0);
    std::map<std::string, std::string> expected;
    // The fixed seed gives the same run each time. 400 writes over at most 300 different keys mean
    // that at least 100 of them replace a value.
    std::mt19937 random(7);
    for (int i = 0; i < 400; ++i) {
        const std::string key = "key" + std::to_string(random() % 300);
        const std::string value = "value of " + key + " #" + std::to_string(i);
        ASSERT_EQ(Put(h, key, value), 0) << i;
        expected[key] = value;
    }
    for (const auto& [key, value] : expected) {
        std::string got;
        ASSERT_EQ(Get(h, key, got), 1) << key;
        EXPECT_EQ(got, value);
    }
    std::vector<std::string> keys;
    for (const auto& [key, value] : expected) keys.push_back(key);
    EXPECT_EQ(Keys(h), keys);

    // Reopened, everything is still there; removed keys are gone.
    ASSERT_EQ(KeyFileReopen(h), 0);
    int removed = 0;
    for (auto it = expected.begin(); it != expected.end();) {
        // Removes the first, fourth, seventh key and so on. The erase hands back the next
        // position, so the loop has no step of its own.
        if (removed++ % 3 == 0) {
            ASSERT_EQ(KeyFileRemove(h, reinterpret_cast<const uint8_t*>(it->first.c_str()), it->first.size() + 1), 1);
            it = expected.erase(it);
        } else {
            ++it;
        }
    }
    ASSERT_EQ(KeyFileClose(h), 0);
    const int again = Open(kUserFlags | kKeyFileReadOnly);
    ASSERT_GE(again, 0);
    keys.clear();
    for (const auto& [key, value] : expected) keys.push_back(key);
    EXPECT_EQ(Keys(again), keys);
    std::string got;
    // key0 sorts before all the other keys, so if it was drawn it was the first to be removed, and
    // the look-up answers 0 either way.
    EXPECT_EQ(Get(again, "key0", got), expected.count("key0") ? 1 : 0);
}

TEST_F(KeyFileTest, EmptyFileHasTheHeaderAndTheEmptyIndex) {
    const int h = Open(kUserFlags | kKeyFileCreate);
    ASSERT_GE(h, 0);
    ASSERT_EQ(KeyFileClose(h), 0);
    std::ifstream in(Path("k.pag"), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The length is given because the literal has zero bytes, at which the string would otherwise
    // end. An empty index thus takes 24 bytes, less than one page of 256.
    const std::string expected("\x0c\0\0\0\x0c\0\0\0\0\0\0\0\x0c\0\0\0\0\0\0\0\0\0\0\0", 24);
    EXPECT_EQ(bytes, expected);
}

TEST_F(KeyFileTest, RefusesBadHandlesAndReadOnlyWrites) {
    EXPECT_EQ(KeyFileClose(-1), kKeyErrHandle);
    EXPECT_EQ(KeyFileClose(32), kKeyErrHandle);
    EXPECT_EQ(Open(kUserFlags | kKeyFileReadOnly, 256, "missing"), kErrOpen);
    const int h = Open(kUserFlags | kKeyFileCreate);
    ASSERT_EQ(Put(h, "a", "1"), 0);
    ASSERT_EQ(KeyFileClose(h), 0);
    const int ro = Open(kUserFlags | kKeyFileReadOnly);
    ASSERT_GE(ro, 0);
    EXPECT_EQ(Put(ro, "b", "2"), kKeyErrReadOnly);
    EXPECT_EQ(KeyFileRemove(ro, reinterpret_cast<const uint8_t*>("a"), 2), kKeyErrHandle);
}

// The stored key handed back (0x200) goes into the caller's buffer only when it fits:
// a search with a short key in a small buffer, or a walk with one, is told -1002 and
// nothing is written past the buffer (the sanitizer build checks the bounds).
TEST_F(KeyFileTest, StoredKeysAreReturnedOnlyWithinTheCallersCapacity) {
    const int h = Open(kUserFlags | kKeyFileCreate);
    ASSERT_EQ(Put(h, "longkey", "1"), 0);
    // Room for exactly lon and its NUL; longkey needs eight bytes, the size of the second buffer
    // below.
    auto small = std::make_unique<uint8_t[]>(4);
    std::memcpy(small.get(), "lon", 4);
    int32_t length = 0, ref = 0;
    // The search key "lon" fits; the stored "longkey" does not.
    EXPECT_EQ(KeyFileSearch(h, small.get(), 4, length, ref), 0);
    uint8_t value[16];
    length = sizeof value;
    EXPECT_EQ(KeyFileFirst(h, small.get(), 4, length, value, ref), kErrTooSmall);
    auto exact = std::make_unique<uint8_t[]>(8);
    length = sizeof value;
    ASSERT_EQ(KeyFileFirst(h, exact.get(), 8, length, value, ref), 1);
    EXPECT_STREQ(reinterpret_cast<const char*>(exact.get()), "longkey");
}

}  // namespace
}  // namespace tq
