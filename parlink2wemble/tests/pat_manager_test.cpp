// The pattern-manager bridge, with the stand-in library and a scripted one.
#include <cstdlib>

#include "parlink2wemble/pat_manager.h"
#include "parlink2wemble/tests/plk_fixture.h"
#include "parlink2wemble/text_functions.h"
#include "parlink2wemble/work_folder.h"

namespace plk_testing {
namespace {

using plk::CPatManager;

class PatManagerTest : public PlkFixture {
  protected:
    static std::string StandIn() { return DataFolder() + "patmgr.so"; }
    static std::string Scripted() { return (tq_testing::BinaryDir() / "tests/plk_scripted_patmgr.so").string(); }
    // A catalogue with the scripted behaviours; its log is beside it.
    std::string Catalog(const std::string& script) {
        // The scripted library appends ".log" to the path given here, which is where Log looks.
        // Calling this again replaces the script but does not clear an earlier log.
        std::string path = (dir_ / "html.cat").string();
        std::ofstream(path) << script;
        return path;
    }
    std::vector<std::string> Log() {
        auto text = plk::ReadFileText((dir_ / "html.cat.log").string());
        std::vector<std::string> lines;
        if (text) plk::SplitString(*text, lines, "\n");
        // The text ends with a line break, so splitting leaves an empty last piece that is no
        // call.
        if (!lines.empty() && lines.back().empty()) lines.pop_back();
        return lines;
    }
    // The managers are locals of the test bodies, so they are gone before this folder is.
    plk::WorkFolder work_;
};

TEST_F(PatManagerTest, StandInPassesTextsThroughUnchanged) {
    CPatManager manager(work_.path());
    ASSERT_TRUE(manager.Load(StandIn(), "/srv", Catalog(""), 0));
    std::string page = "<p>" + Sjis("猫") + "</p>";
    EXPECT_TRUE(manager.PreProcess(page, true));
    EXPECT_EQ(page, "<p>" + Sjis("猫") + "</p>");
    // The texts of a list travel as lines of one file. A line break inside a text would make two
    // of it, so it becomes a space, and an empty text must keep its place.
    std::vector<std::string> texts = {"a", "b\r\nc", ""};
    EXPECT_TRUE(manager.PostProcessList(texts, CPatManager::kTranslatedTexts, true));
    EXPECT_EQ(texts, (std::vector<std::string>{"a", "b c", ""}));
    manager.Unload();
    EXPECT_FALSE(manager.active());
    // Every temporary file is gone.
    EXPECT_EQ(fs::directory_iterator(work_.path()), fs::directory_iterator());
}

TEST_F(PatManagerTest, LibraryThatCannotBeUsedLeavesNoManager) {
    CPatManager manager(work_.path());
    EXPECT_FALSE(manager.Load((dir_ / "missing.so").string(), "/srv", "", 0));
    // The file exists but holds only an "x", so it is the loading that fails, not the search for
    // the file.
    Touch(dir_ / "broken.so");
    EXPECT_FALSE(manager.Load((dir_ / "broken.so").string(), "/srv", "", 0));
    // Never by a name looked up elsewhere: only a full path loads.
    EXPECT_FALSE(manager.Load("patmgr.so", "/srv", "", 0));
    // The same library loads with direction 0 in the test above; here the direction 2 is what gets
    // refused.
    EXPECT_FALSE(manager.Load(StandIn(), "/srv", "", 2));
    std::string text = "x";
    // Without a loaded library the call reports false and must leave the text alone.
    EXPECT_FALSE(manager.PreProcess(text, true));
    EXPECT_EQ(text, "x");
}

TEST_F(PatManagerTest, CallsCarryTheirArgumentsAndFlags) {
    auto cwd = fs::current_path();
    {
        CPatManager manager(work_.path());
        ASSERT_TRUE(manager.Load(Scripted(), "/srv/je", Catalog(""), 1));
        // Loading must not leave the process in another working folder, since that would change
        // relative paths for the whole program.
        EXPECT_EQ(fs::current_path(), cwd);
        std::string text = "t";
        // The low digit of the flags tells the texts apart, 1 for source and 2 for translated. The
        // third argument adds 0x10 and the fourth 0x20, so this call gives 0x12 and the next one
        // 0x21.
        manager.PostProcess(text, CPatManager::kTranslatedTexts, true, false);
        manager.PostProcess(text, CPatManager::kSourceTexts, false, true);
    }
    EXPECT_EQ(Log(), (std::vector<std::string>{"create JE /srv/je", "post 0x12", "post 0x21", "delete"}));
}

TEST_F(PatManagerTest, FailedCallLeavesTheTextAsItWas) {
    CPatManager manager(work_.path());
    ASSERT_TRUE(manager.Load(Scripted(), "/srv", Catalog("pre=fail"), 0));
    std::string page = "<p>x";
    // The library returns 0 without writing its result file, so the bridge must not put an empty
    // or missing result in place of the page.
    EXPECT_FALSE(manager.PreProcess(page, true));
    EXPECT_EQ(page, "<p>x");
}

TEST_F(PatManagerTest, ListOfThreeMadeTwoLinesIsPaddedBack) {
    CPatManager manager(work_.path());
    ASSERT_TRUE(manager.Load(Scripted(), "/srv", Catalog("post=two-lines"), 0));
    // The library gives back only "one" and "two". Callers match texts by position, so the list
    // must keep its length, with an empty text in the third place.
    std::vector<std::string> texts = {"one", "two", "three"};
    ASSERT_TRUE(manager.PostProcessList(texts, CPatManager::kTranslatedTexts, true));
    EXPECT_EQ(texts, (std::vector<std::string>{"one", "two", ""}));
}

TEST(RemoveTagEscapes, EscapesGoAndDoubleByteCharactersStay) {
    const std::string so = platform::Utf8ToSjis("ソ");  // its trail byte is a backslash
    // A known mark goes together with its backslash, and "\b{" goes as a whole, while an unknown
    // one such as "\q" stays complete. In the ソ rows the backslash is the second half of a
    // character; taking "\_" there would cut the character in two.
    for (const auto& [in, out] : std::vector<std::pair<std::string, std::string>>{
             {"a\\_b", "ab"},
             {"a\\|b\\}c", "abc"},
             {"\\b{x", "x"},
             {"\\q", "\\q"},
             {"\\1{", "\\1{"},
             {"\\_\\_", ""},
             {so + "_x", so + "_x"},
             {so + "b{", so + "b{"},
             {"end\\", "end\\"},
         }) {
        std::string text = in;
        plk::RemoveTagEscapes(text);
        EXPECT_EQ(text, out) << in;
    }
}

TEST_F(PatManagerTest, PageTranslationGoesThroughThePatternManager) {
    // An install folder of the test's own, whose catalogue scripts nothing.
    fs::path data = dir_ / "data";
    fs::create_directories(data);
    // The log is written beside the catalogue, so the driver gets copies of the data files here
    // and the build tree's folder stays unchanged.
    for (const char* file : {"cl_html.dtd", "htmltran.tbl", "htmlignr.tbl", "htmlrmv.tbl", "non_end_abbrev.tbl",
                             "gen_abbrev.tbl"})
        fs::copy_file(DataFolder() + file, data / file);
    std::ofstream(data / "html.cat") << "";
    plk::Transvr driver((data.string() + "/").c_str(), engine_.Connector());
    ASSERT_EQ(driver.Init("ja", StandardConfig("pathPatMgr=\"" + Scripted() + "\"")), S_OK);
    ASSERT_EQ(driver.Start("tq6ej"), S_OK);
    // The mode string tells the engine a pattern manager is in use.
    EXPECT_EQ(FakeEngine::Text(*engine_.CallsOf(kSetMode).back(), 1).back(), 'S');
    char* out = nullptr;
    int32_t length = 0;
    const std::string page = "<p>A cat. A dog.</p>";
    // The result is allocated for the caller, who releases it with free after each call.
    ASSERT_EQ(driver.TranslateHtml("", "", "", false, nullptr, 0, page.c_str(), 1, &out, &length), S_OK);
    std::string replaced(out);
    std::free(out);
    // The dummy markup of replace mode became spans again.
    EXPECT_EQ(replaced, "<p><span xml:lang=\"ja\" class=\"OVHTML_TXN\" lang=\"ja\">[A cat.]</span> "
                        "<span xml:lang=\"ja\" class=\"OVHTML_TXN\" lang=\"ja\">[A dog.]</span></p>");
    ASSERT_EQ(driver.TranslateHtml("", "", "", true, nullptr, 0, page.c_str(), 1, &out, &length), S_OK);
    std::free(out);
    auto log = plk::ReadFileText(data / "html.cat.log");
    ASSERT_TRUE(log);
    const std::string folder = (installRoot_ / "ej").string();
    // Each page gets a manager of its own. The first call sends one post pass over the finished
    // page, 0x12. The second sends two lists, the source texts as 0x31 and the translated ones as
    // 0x32.
    EXPECT_EQ(*log, "create EJ " + folder + "\npre\npost 0x12\ndelete\ncreate EJ " + folder +
                        "\npre\npost 0x31\npost 0x32\ndelete\n");
}

}  // namespace
}  // namespace plk_testing
