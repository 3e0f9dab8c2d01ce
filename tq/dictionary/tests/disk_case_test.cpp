#include "tq/dictionary/disk_case.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/testing/temp_dir.h"
#include "tq/dictionary/dictionary_store.h"

namespace {

class DiskCaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directory(dir_ / "sub");
        for (const char* name : {"exact.udc", "Other.UDC", "twin.Udc", "twin.UDC", "twin.uDC", "sub/Deep.Key",
                                 "辞書.UDC", "Dict.JDC", "dict.Idx"})
            std::ofstream(dir_ / name) << "x";
    }
    std::string At(const std::string& name) const { return (dir_ / name).string(); }

    tq_testing::TempDir dir_;
};

TEST_F(DiskCaseTest, FindsTheNameInTheCaseOnDisk) {
    const struct {
        const char* asked;
        const char* found;  // empty: nothing
    } cases[] = {
        {"exact.udc", "exact.udc"},
        {"other.udc", "Other.UDC"},
        {"OTHER.udc", "Other.UDC"},
        {"none.udc", ""},
        {"other.ud", ""},
        // Several differ from the name only in case: the least in byte order, every time.
        {"twin.udc", "twin.UDC"},
        {"twin.Udc", "twin.Udc"},
        {"sub/deep.key", "sub/Deep.Key"},
        // The folder part is taken as given.
        {"SUB/deep.key", ""},
        {"辞書.udc", "辞書.UDC"},
    };
    for (const auto& c : cases) {
        const std::string expected = *c.found ? At(c.found) : std::string();
        EXPECT_EQ(tq::FileInDiskCase(At(c.asked)), expected) << c.asked;
    }
    EXPECT_EQ(tq::PartInDiskCase(At("none"), ".key", true), At("none.KEY"));
    EXPECT_EQ(tq::PartInDiskCase(At("OTHER"), ".udc", false), At("Other.UDC"));
}

// A compiled dictionary's two files are each found in their own case.
TEST_F(DiskCaseTest, CompiledDictionaryFilesFollowTheDisk) {
    for (const char* base : {"dict", "DICT.jdc", "dict.Jdc"}) {
        const tq::JdcPaths p = tq::JdcFilePaths(At(base));
        EXPECT_EQ(p.base, At("Dict")) << base;
        EXPECT_EQ(p.value, At("Dict.JDC")) << base;
        EXPECT_EQ(p.index, At("Dict.IDX")) << base;  // "dict.Idx" has another stem
    }
    const tq::JdcPaths fresh = tq::JdcFilePaths(At("new.JDC"));
    EXPECT_EQ(fresh.value, At("new.JDC"));
    EXPECT_EQ(fresh.indexExtension, ".IDX");
}

}  // namespace
