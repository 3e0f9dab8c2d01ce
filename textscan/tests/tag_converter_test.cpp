/*
 * Runs TagList::ConvertTagsByTable on small files and checks which tags it removes from the text.
 * The table lists tag names, one per line; listed tags vanish, start and end tags alike, and
 * everything else must come through byte for byte. The later tests cover the failing calls, which
 * answer -1 and must leave no output file behind.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/testing/temp_dir.h"
#include "textscan/tag_list.h"

namespace textscan {
namespace {

class TagConverterTest : public ::testing::Test {
protected:
    // Converts input with a table of the given lines; answers the output.
    std::string Convert(const std::string& input, const std::string& table = "FONT\nbr\n") {
        // Both temporary streams close at the end of their statements, so the converter finds
        // complete files.
        std::ofstream(dir_ / "in.html", std::ios::binary) << input;
        std::ofstream(dir_ / "htmlrmv.tbl", std::ios::binary) << table;
        TagList list;
        // The result is checked here, so each conversion made through this helper must also
        // succeed.
        EXPECT_EQ(list.ConvertTagsByTable((dir_ / "out.html").c_str(), (dir_ / "htmlrmv.tbl").c_str(),
                                          (dir_ / "in.html").c_str()),
                  0);
        std::ifstream in(dir_ / "out.html", std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    tq_testing::TempDir dir_;
};

// The name must match as a whole, so fontx stays although font is listed. A ">" inside quotes does
// not end the tag, a blank after "<" means there is no tag, and a tag cut off by the end of the
// input is copied as it stands.
TEST_F(TagConverterTest, ListedTagsAreDroppedWhateverTheirCase) {
    struct Case {
        const char* input;
        const char* expected;
    } cases[] = {
        {"a <font size=2>b</font> c", "a b c"},
        {"<FoNt color=\"red>/\">x</FONT>", "x"},
        {"<fontx>y</fontx>", "<fontx>y</fontx>"},
        {"<b>bold</b>", "<b>bold</b>"},
        {"line<br>break", "linebreak"},
        // A slash right after the name is part of it: BR/ is not listed. With a blank
        // before it, the tag is BR and goes whole, its "/>" included.
        {"line<br/>break<br />end", "line<br/>breakend"},
        {"a<br/ >b</br/>c", "a<br/ >b</br/>c"},
        {"< font> 1<2 <3", "< font> 1<2 <3"},
        {"<font face=x", "<font face=x"},
        {"<a href=http://www.example.com/a/b.html>link</a>", "<a href=http://www.example.com/a/b.html>link</a>"},
        {"<font href=http://www.example.com/a/b.html>link</font>", "link"},
        {"<font src=img/dir\\x.gif>z", "z"},
        {"a\r\nb/c>d", "a\r\nb/c>d"},
    };
    for (const auto& c : cases) EXPECT_EQ(Convert(c.input), c.expected) << c.input;
}

// The only line is a comment, so the table has no names. The bytes above 0x7F check that text
// outside ASCII is copied untouched.
TEST_F(TagConverterTest, EmptyTableCopiesUnchanged) {
    std::string input = "<p>x<br/><font>y</font>\x82\xa0</p>";
    EXPECT_EQ(Convert(input, "# nothing\n"), input);
}

// A start tag that is too long is kept although its name is listed, while its short end tag is
// still dropped. The three values take the plain, the slashed and the quoted form.
TEST_F(TagConverterTest, OverlongTagPassesThroughUnconverted) {
    for (std::string value : {std::string(5000, 'x'), "a/" + std::string(300000, 'x') + "/b.gif",
                              "\"" + std::string(5000, 'q') + "\""}) {
        std::string input = "<font title=" + value + ">t</font>";
        EXPECT_EQ(Convert(input), "<font title=" + value + ">t") << value.size();
    }
}

TEST_F(TagConverterTest, MissingPathsAndUnreadableInput) {
    TagList list;
    EXPECT_EQ(list.ConvertTagsByTable(nullptr, "t", "i"), -1);
    std::string out = (dir_ / "never.html").string();
    EXPECT_EQ(list.ConvertTagsByTable(out.c_str(), "t", (dir_ / "missing.html").c_str()), -1);
    // The input fails to open, and by then no output file may have been created.
    EXPECT_FALSE(std::filesystem::exists(out));
}

TEST_F(TagConverterTest, ReadErrorFailsAndLeavesNoOutput) {
    // A regular file whose reading fails: the process's own memory at address 0.
    std::FILE* probe = std::fopen("/proc/self/mem", "rb");
    ASSERT_NE(probe, nullptr);
    char byte;
    // Tries the read first, since the test only makes sense where it fails; elsewhere the test is
    // skipped.
    bool fails = std::fread(&byte, 1, 1, probe) == 0 && std::ferror(probe);
    std::fclose(probe);
    if (!fails) GTEST_SKIP() << "reading /proc/self/mem at 0 does not fail here";

    std::ofstream(dir_ / "htmlrmv.tbl", std::ios::binary) << "FONT\n";
    std::string out = (dir_ / "out.html").string();
    // An output file from before must exist, so that the last check shows it was removed and not
    // merely never written.
    std::ofstream(out, std::ios::binary) << "an older conversion";
    struct Sink : MessageSink {
        // Texts are appended, so a second message would break the comparison below.
        void Show(MessageSeverity, std::string_view text) override { shown += std::string(text); }
        std::string shown;
    } sink;
    TagList list;
    EXPECT_EQ(list.ConvertTagsByTable(out.c_str(), (dir_ / "htmlrmv.tbl").c_str(), "/proc/self/mem",
                                      &sink),
              -1);
    EXPECT_EQ(sink.shown, "fatal : read error!");
    EXPECT_FALSE(std::filesystem::exists(out));
}

}  // namespace
}  // namespace textscan
