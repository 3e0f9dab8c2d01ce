// The editor's file operations over the real importer: the editor's addressing mode
// reaches the import, and the exports write what the document holds.
#include <gtest/gtest.h>

#include <string>

#include "tq/document/editor/nedit2_file.h"
#include "tq/document/editor/tests/fake_editor_window.h"
#include "tq/import/tests/import_fixture.h"

namespace tq::imports {
namespace {

class EditorFileOperationsTest : public ImportTest {
  protected:
    FakeEditorWindow window;
    NEdit2File files;
};

TEST_F(EditorFileOperationsTest, TextLoadsAndExportsGoThroughTheImporter) {
    Open(kDirectionEJ, 1);
    ASSERT_EQ(files.Create(&window, 0, &doc, 4, nullptr, nullptr, 0), 0);
    const std::string text = "The cat sat on the mat. The dog ran away.";
    EXPECT_EQ(files.LoadTextWhole(text.c_str(), static_cast<int32_t>(text.size())), 2);
    EXPECT_EQ(doc.GetSentenceCount(), 2);
    std::filesystem::path english = dir.path() / "english.txt";
    EXPECT_GE(files.SaveText(english.string().c_str(), 1, 1, -1), 0);
    std::string written = Read(english);
    EXPECT_NE(written.find("The cat sat on the mat."), std::string::npos);
    EXPECT_NE(written.find("The dog ran away."), std::string::npos);
    std::filesystem::path records = dir.path() / "records.txt";
    EXPECT_EQ(files.SaveSectionedText(0, records.string().c_str(), 1, -1), 0);
    EXPECT_NE(Read(records).find("--/"), std::string::npos);
}

}  // namespace
}  // namespace tq::imports
