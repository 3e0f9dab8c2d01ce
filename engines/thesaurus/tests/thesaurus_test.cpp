/*
 * Runs the thesaurus access layer against the installed database, and the path splitter on its
 * own. The database tests follow the order the layer needs: open, look up, select a meaning, then
 * read its related words. They share the layer's process-wide state, which the fixture clears
 * after each test. The expected words and their positions come from the installed data, so a
 * different thesaurus there would change them.
 */
#include "engines/thesaurus/thesaurus.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/testing/temp_dir.h"

namespace thesaurus {
namespace {

// TQ_INSTALL_ROOT has to be a string literal, since the path is joined by literal concatenation.
const char kDatabase[] = TQ_INSTALL_ROOT "/SYS/RENTF330.DAT";

class ThesaurusTest : public ::testing::Test {
  protected:
    // The database, results and selection sit in one static object and would otherwise carry over
    // into the next test.
    void TearDown() override { ThesaurusClose(); }
};

TEST(SplitPathFolderFileTest, CutsAtTheLastSeparatorOfEitherKind) {
    // With no separator the folder is empty and the whole path is the file name.
    struct Case { const char* path; const char* folder; const char* file; } cases[] = {
        {"/opt/tq/SYS/RENTF330.DAT", "/opt/tq/SYS/", "RENTF330.DAT"},
        {"C:\\tq\\SYS\\RENTF330.DAT", "C:\\tq\\SYS\\", "RENTF330.DAT"},
        {"RENTF330.DAT", "", "RENTF330.DAT"},
    };
    for (const Case& c : cases) {
        std::string folder, file;
        SplitPathFolderFile(c.path, &folder, &file);
        EXPECT_EQ(folder, c.folder);
        EXPECT_EQ(file, c.file);
    }
}

TEST_F(ThesaurusTest, TranslateHasMeaningsWithLabelsAndRelatedWords) {
    ASSERT_EQ(ThesaurusOpen(kDatabase), kThesaurusOk);
    ASSERT_EQ(ThesaurusLookup("translate"), kThesaurusOk);
    ASSERT_GE(ThesaurusMeaningCount(), 2);
    char text[256], label[256];
    ASSERT_EQ(ThesaurusGetMeaning(0, text, sizeof text), kThesaurusOk);
    ASSERT_EQ(ThesaurusGetMeaningLabel(0, label, sizeof label), kThesaurusOk);
    EXPECT_STREQ(label, "verb");
    EXPECT_STREQ(text, "interpret");
    // A look-up selects nothing, so there are no related words until a meaning is selected.
    EXPECT_EQ(ThesaurusSynonymCount(), 0);
    ASSERT_EQ(ThesaurusSelectMeaning(0), kThesaurusOk);
    std::vector<std::string> words, notes;
    char word[kSynonymBufferSize], note[kSynonymBufferSize];
    for (int i = 0; i < ThesaurusSynonymCount(); ++i) {
        ASSERT_EQ(ThesaurusGetSynonym(i, word), kThesaurusOk);
        ASSERT_EQ(ThesaurusGetSynonymNote(i, note), kThesaurusOk);
        words.push_back(word);
        notes.push_back(note);
    }
    // Stops the test here if the list is short, because the checks below index up to words[2].
    ASSERT_GE(words.size(), 3u);
    EXPECT_EQ(words[1], "render");
    EXPECT_EQ(notes[1], "");
    EXPECT_EQ(words[2], "repeat");
    EXPECT_EQ(notes[2], "generic term");
}

TEST_F(ThesaurusTest, OutOfRangeAndUnknownWordsFail) {
    ASSERT_EQ(ThesaurusOpen(kDatabase), kThesaurusOk);
    EXPECT_EQ(ThesaurusLookup("xyzzyq"), kThesaurusFailed);
    EXPECT_EQ(ThesaurusMeaningCount(), 0);
    ASSERT_EQ(ThesaurusLookup("Translate"), kThesaurusOk);  // found in lower case
    char text[8] = "x";
    EXPECT_EQ(ThesaurusGetMeaning(99, text, sizeof text), kThesaurusFailed);
    // The failed call must overwrite the earlier "x" with an empty string.
    EXPECT_STREQ(text, "");
    EXPECT_EQ(ThesaurusSelectMeaning(-1), kThesaurusFailed);
    char word[kSynonymBufferSize];
    EXPECT_EQ(ThesaurusGetSynonym(0, word), kThesaurusFailed);
    ASSERT_EQ(ThesaurusSelectMeaning(1), kThesaurusOk);
    // Selecting the meaning that is already selected succeeds and changes nothing.
    EXPECT_EQ(ThesaurusSelectMeaning(1), kThesaurusOk);
    EXPECT_EQ(ThesaurusGetSynonym(1000, word), kThesaurusFailed);
    // Size 4 leaves room for three characters and the terminator: "interpret" becomes "int".
    ASSERT_EQ(ThesaurusGetMeaning(0, text, 4), kThesaurusOk);  // cut to size - 1
    EXPECT_EQ(std::string(text).size(), 3u);
}

TEST_F(ThesaurusTest, OpensFromAFolderPathLongerThanOldBuffers) {
    tq_testing::TempDir dir;
    std::filesystem::path folder = dir.path() / std::string(200, 'f') / "SYS";
    std::filesystem::create_directories(folder);
    // Only this file is copied, so the index and data paths it names must still lead to the
    // installed files from the new folder.
    std::filesystem::copy_file(kDatabase, folder / "RENTF330.DAT");
    EXPECT_EQ(ThesaurusOpen((folder / "RENTF330.DAT").c_str()), kThesaurusOk);
    EXPECT_EQ(ThesaurusLookup("translate"), kThesaurusOk);
}

TEST_F(ThesaurusTest, MissingOrBrokenDatabaseFailsToOpen) {
    tq_testing::TempDir dir;
    EXPECT_EQ(ThesaurusOpen((dir.path() / "RENTF330.DAT").c_str()), kThesaurusFailed);
    // Has an index line but no data line, so opening fails before either path is tried.
    std::ofstream(dir.path() / "BROKEN.DAT") << "mythes-index /nonexistent.idx\n";
    EXPECT_EQ(ThesaurusOpen((dir.path() / "BROKEN.DAT").c_str()), kThesaurusFailed);
    EXPECT_EQ(ThesaurusLookup("translate"), kThesaurusFailed);
}

}  // namespace
}  // namespace thesaurus
