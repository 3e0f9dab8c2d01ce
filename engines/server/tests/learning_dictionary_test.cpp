// The learning dictionary's file: written whole on every change for the user alone,
// read back as written (tabs, line breaks and backslashes in the words too), and a file
// of other bytes kept aside instead of read or overwritten.
#include "engines/server/learning_dictionary.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/testing/temp_dir.h"

namespace engines {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps line breaks untouched, so comparisons are byte for byte; a file that cannot be
// opened reads as an empty string.
std::string Contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(LearningDictionaryTest, ChoicesAreWrittenForTheUserAloneAndReadBack) {
    tq_testing::TempDir dir;
    const fs::path file = dir / "learn.ldc";
    // The second pair puts a tab in the word and a backslash, line feed and carriage return in the
    // translation; the third has an empty translation, which must still count as an entry.
    const LearnedWords words = {{"pen", "\x95\x4d"}, {"a\tb", "x\\y\nz\r"}, {"\x8e\x84", ""}};
    {
        LearningDictionary learning(file);
        EXPECT_TRUE(learning.Words().empty());
        for (const auto& [word, translation] : words) ASSERT_TRUE(learning.Learn(word, translation));
        // Learned and then forgotten, so the comparisons below also show that a removal reaches
        // the file.
        ASSERT_TRUE(learning.Learn("gone", "x"));
        ASSERT_TRUE(learning.Forget("gone"));
    }
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    // A new object has only the file to go by, so this compares what was stored, not what the
    // first object held in memory.
    EXPECT_EQ(LearningDictionary(file).Words(), words);
    EXPECT_EQ(ReadLearningText(Contents(file)), words);
    LearningDictionary learning(file);
    // The empty word stands for all words here: forgetting it empties the dictionary, on disk too.
    ASSERT_TRUE(learning.Forget(""));
    EXPECT_TRUE(LearningDictionary(file).Words().empty());
}

TEST(LearningDictionaryTest, AFileOfOtherBytesIsKeptAsideAndNotRead) {
    const char* damaged[] = {
        "x",
        "Orvanta learning dictionary 2\npen\tx\n",
        "Orvanta learning dictionary 1\npen x\n",       // no tab
        "Orvanta learning dictionary 1\npen\tx",        // cut short
        "Orvanta learning dictionary 1\n\tx\n",         // no word
        "Orvanta learning dictionary 1\npen\tx\\q\n",   // an unknown escape
    };
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
        tq_testing::TempDir dir;
        const fs::path file = dir / "learn.ldc";
        std::ofstream(file, std::ios::binary) << text;
        // The first name for a kept file is already taken, so the damaged one must go to "-2" and
        // leave "older" intact.
        std::ofstream(dir / "learn.ldc.damaged", std::ios::binary) << "older";
        LearningDictionary learning(file);
        EXPECT_TRUE(learning.Words().empty());
        EXPECT_FALSE(fs::exists(file));
        EXPECT_EQ(Contents(dir / "learn.ldc.damaged"), "older");
        EXPECT_EQ(Contents(dir / "learn.ldc.damaged-2"), text);
        // Learning still works after the move and starts a new file with this one word.
        ASSERT_TRUE(learning.Learn("pen", "x"));
        EXPECT_EQ(LearningDictionary(file).Words(), (LearnedWords{{"pen", "x"}}));
    }
}

TEST(LearningDictionaryTest, ClientsOfOneFileShareItsChoices) {
    tq_testing::TempDir dir;
    LearningDictionaries open;
    auto first = open.Acquire(dir / "learn");
    auto second = open.Acquire(dir / "learn");
    // Both clients hold the same object, so a word learned through one is seen at once through the
    // other.
    ASSERT_EQ(first, second);
    ASSERT_TRUE(first->Learn("pen", "x"));
    EXPECT_EQ(second->Words().at("pen"), "x");
    EXPECT_EQ(first->file(), dir / "learn.ldc");
}

}  // namespace
}  // namespace engines
