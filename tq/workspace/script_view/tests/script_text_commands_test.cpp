// The text functions of the scripts on double-byte text, and the conversion of
// Shift-JIS files to ASCII with and without a replacement table.
#include <filesystem>

#include "tq/workspace/script_view/ascii_filter.h"
#include "tq/workspace/script_view/tests/script_tool_fixture.h"

namespace tq_testing {
namespace {

struct TextCase {
    const char* statement;  // UTF-8; sets $r and maybe $o
    const char* result;
    const char* out;        // expected $o, or null when it must stay "unset"
};

class TextFunctionTest : public ToolCommandTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(TextFunctionTest, GivesTheExpectedResultAndOutput) {
    const TextCase& c = GetParam();
    RunBody(std::string("$o = \"unset\"\n") + c.statement);
    EXPECT_EQ(Var("r"), c.result) << c.statement;
    EXPECT_EQ(Var("o"), c.out ? c.out : "unset") << c.statement;
    EXPECT_TRUE(messages->boxes.empty()) << Box(0);
}

INSTANTIATE_TEST_SUITE_P(
    DoubleByteText, TextFunctionTest,
    ::testing::Values(
        TextCase{"$r = strlen(\"日本語abc\")", "9", nullptr},
        TextCase{"$r = strlen(\"\")", "0", nullptr},
        TextCase{"$r = index(\"abc\", \"a\")", "0", nullptr},
        TextCase{"$r = index(\"abc\", \"c\", 3)", "-1", nullptr},
        TextCase{"$r = index(\"abc\", \"b\", -5)", "1", nullptr},
        TextCase{"$r = index(\"日本日本\", \"本\", 3)", "6", nullptr},
        TextCase{"$r = index(\"日本日本\", \"本\")", "2", nullptr},
        // The trail byte of "ア" is the letter A: only whole characters match.
        TextCase{"$r = index(\"アA\", \"A\")", "2", nullptr},
        TextCase{"$r = index(\"\", \"a\")", "-1", nullptr},
        TextCase{"$r = index(\"abc\", \"\")", "-1", nullptr},
        TextCase{"$r = substr($o, \"0123456789\", -3, 2)", "2", "78"},
        TextCase{"$r = substr($o, \"日本語\", 1, 2)", "2", "本"},
        TextCase{"$r = substr($o, \"日本語\", 0, 3)", "4", "日本"},
        TextCase{"$r = substr($o, \"日本語\", -2, -1)", "2", "語"},
        TextCase{"$r = substr($o, \"abc\", 1, -1)", "2", "bc"},
        TextCase{"$r = substr($o, \"abc\", 1, 0)", "0", ""},
        TextCase{"$r = substr($o, \"abc\", 7, 2)", "0", ""},
        TextCase{"$r = kanaconv(\"ｱｲｳﾀﾞ\", $o)", "1", "アイウダ"},
        TextCase{"$r = kanaconv(\"abc\", $o)", "0", nullptr}));

// kanaconv tells a conversion by what it wrote, not by its length: every class of
// half-width kana, whether it grows (ｱ to ア) or keeps its length (ｶﾞ to ガ).
INSTANTIATE_TEST_SUITE_P(
    KanaClasses, TextFunctionTest,
    ::testing::Values(
        TextCase{"$r = kanaconv(\"ｱｶﾝ\", $o)", "1", "アカン"},
        TextCase{"$r = kanaconv(\"ｧｨｩｪｫｬｭｮｯ\", $o)", "1", "ァィゥェォャュョッ"},
        TextCase{"$r = kanaconv(\"ｶﾞｷﾞ\", $o)", "1", "ガギ"},
        TextCase{"$r = kanaconv(\"ｻﾞﾀﾞﾊﾞ\", $o)", "1", "ザダバ"},
        TextCase{"$r = kanaconv(\"ﾊﾟﾋﾟﾎﾟ\", $o)", "1", "パピポ"},
        TextCase{"$r = kanaconv(\"ｳﾞ\", $o)", "1", "ヴ"},
        TextCase{"$r = kanaconv(\"ﾞﾟ\", $o)", "1", "゛゜"},
        TextCase{"$r = kanaconv(\"ｱﾞ\", $o)", "1", "ア゛"},
        TextCase{"$r = kanaconv(\"｡｢｣､･ｰ\", $o)", "1", "。「」、・ー"},
        TextCase{"$r = kanaconv(\"xｶﾞ\", $o)", "1", "xガ"},
        TextCase{"$r = kanaconv(\"ガギ\", $o)", "0", nullptr},
        TextCase{"$r = kanaconv(\"\", $o)", "0", nullptr}));

TEST_F(ToolCommandTest, KanaConvNeedsAViewWithItsPane) {
    toolView.hasPane = false;
    WriteScript("t.usc", "$r = kanaconv(\"ｱ\", $o)\n</SCRIPT>");
    tq::ScriptContext context(&manager);
    // A view without its pane loads no script, so the command is never reached.
    EXPECT_LT(tq::LoadScript(context, "t.usc", &toolView, "", "", ""), 0);
}

class AsciiFilterTest : public ToolCommandTest {
  protected:
    struct Outcome {
        int result;
        int32_t line;
        std::string text;
    };
    Outcome Filter(const std::string& input, const std::string& table = "") {
        WriteBytes(Path("in.txt"), input);
        std::string tablePath;
        if (!table.empty()) {
            tablePath = Path("table.txt");
            WriteBytes(tablePath, table);
        }
        int32_t line = -7;
        int result = tq::AsciiFilter(Path("in.txt"), Path("out.txt"), tablePath, &line);
        return {result, line, std::filesystem::exists(Path("out.txt")) ? ReadBytes(Path("out.txt")) : "<none>"};
    }
};

struct FilterCase {
    const char* input;  // UTF-8 unless it holds half-width bytes
    bool sjisInput;
    int result;
    int32_t line;       // -7: left alone
    const char* output;
};

class AsciiFilterTableTest : public AsciiFilterTest, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(AsciiFilterTableTest, ConvertsLineByLine) {
    const FilterCase& c = GetParam();
    Outcome o = Filter(c.sjisInput ? Sjis(c.input) : std::string(c.input));
    EXPECT_EQ(o.result, c.result) << c.input;
    EXPECT_EQ(o.line, c.line) << c.input;
    EXPECT_EQ(o.text, c.output) << c.input;
}

INSTANTIATE_TEST_SUITE_P(
    WithoutTable, AsciiFilterTableTest,
    ::testing::Values(
        FilterCase{"１２３ＡＢｚ\n", true, 1, -7, "123ABz\n"},
        FilterCase{"「引用」、（注）：＄１００％\n", true, 3, 1, "[],():$100%\n"},
        FilterCase{"ok\n漢x\nend\n", true, 3, 2, "ok\nx\nend\n"},
        FilterCase{"", false, 1, -7, ""},
        // Half-width katakana have no ASCII form: they stay as they are, and the result
        // names the last line that holds one.
        FilterCase{"ok\nｶﾀｶﾅ 2024\r\nnext\r\n", true, 3, 2, "ok\n\xB6\xC0\xB6\xC5 2024\nnext\n"},
        FilterCase{"\xA0\xA1\xDF\xDE\n\x82\x50\n", false, 3, 1, "\xA0\xA1\xDF\xDE\n1\n"},
        FilterCase{"ｱ\nｲ\n", true, 3, 2, "\xB1\n\xB2\n"},
        FilterCase{"（ﾃｽﾄ）\n", true, 3, 1, "(\xC3\xBD\xC4)\n"}));

TEST_F(AsciiFilterTest, TableReplacesCharactersBeforeTheConversion) {
    const std::string table = Sjis("# names\n\n日\tNichi\n本\tHon\t(comment)\nno tab here\n語\tGo\n");
    // The third pair stands after a line without a tab, so it is not read.
    Outcome replaced = Filter(Sjis("日本\n"), table);
    EXPECT_EQ(replaced.result, tq::kAsciiFilterReplaced);
    EXPECT_EQ(replaced.text, "NichiHon\n");
    Outcome partly = Filter(Sjis("日本語\x1A\n"), table);
    EXPECT_EQ(partly.result, tq::kAsciiFilterIncomplete);
    EXPECT_EQ(partly.line, 1);
    EXPECT_EQ(partly.text, "NichiHon\n");
}

TEST_F(AsciiFilterTest, TableTextsPastTheirLimitAreNotRead) {
    const std::string keys = "一二三四五六七八九十百千万円年月日";
    std::string table;
    for (size_t i = 0; i + 1 < Sjis(keys).size(); i += 2) {
        table += Sjis(keys).substr(i, 2) + "\t" + std::string(500, 'x') + "\n";
    }
    // Sixteen texts of 500 bytes fit in 8,192 bytes; the seventeenth does not.
    EXPECT_EQ(Filter(Sjis("一\n"), table).result, tq::kAsciiFilterReplaced);
    EXPECT_EQ(Filter(Sjis("月\n"), table).result, tq::kAsciiFilterReplaced);
    Outcome last = Filter(Sjis("日\n"), table);
    EXPECT_EQ(last.result, tq::kAsciiFilterIncomplete);
    EXPECT_EQ(last.text, "\n");
}

TEST_F(AsciiFilterTest, LinesThatGrowPastTheirBuffersEndTheConversion) {
    std::string nichi;
    for (int i = 0; i < 255; ++i) nichi += Sjis("日");
    // 255 characters replaced by 9 bytes each pass the replaced line's 2,048 bytes.
    Outcome replacedTooLong = Filter("ok\n" + nichi + "\n", Sjis("日\t") + "ABCDEFGHI\n");
    EXPECT_EQ(replacedTooLong.result, tq::kAsciiFilterFailed);
    EXPECT_EQ(replacedTooLong.line, 2);
    // Half-width bytes a replacement brings are kept as they are: the line does not grow.
    Outcome halfWidth = Filter(nichi + "\n", Sjis("日\t") + std::string(8, '\xA4') + "\n");
    EXPECT_EQ(halfWidth.result, tq::kAsciiFilterIncomplete);
    EXPECT_EQ(halfWidth.line, 1);
    EXPECT_EQ(halfWidth.text, std::string(255 * 8, '\xA4') + "\n");
}

TEST_F(AsciiFilterTest, FilesThatDoNotOpenGiveZero) {
    int32_t line = -7;
    EXPECT_EQ(tq::AsciiFilter(Path("missing.txt"), Path("out.txt"), "", &line), 0);
    WriteBytes(Path("in.txt"), "a\n");
    EXPECT_EQ(tq::AsciiFilter(Path("in.txt"), Path("no/such/folder/out.txt"), "", &line), 0);
    EXPECT_EQ(line, -7);
    // A table that does not open is no table.
    EXPECT_EQ(tq::AsciiFilter(Path("in.txt"), Path("out.txt"), Path("missing.tbl"), &line), 1);
}

TEST_F(AsciiFilterTest, ScriptCommandStoresTheLineNumber) {
    WriteBytes(Path("in.txt"), Sjis("a\nb\n漢\n"));
    RunBody("$line = 0\n$r = ascfilter(" + Quoted("in.txt") + ", " + Quoted("out.txt") + ", \"\", $line)");
    EXPECT_EQ(Var("r"), "3");
    EXPECT_EQ(Var("line"), "3");
    EXPECT_EQ(ReadBytes(Path("out.txt")), "a\nb\n\n");
}

TEST(FullWidthToAscii, MapsEveryRunOfTheTables) {
    struct Case {
        uint16_t code;
        uint16_t ascii;
    } cases[] = {{0x8140, ' '}, {0x8143, ','}, {0x81A0, '*'}, {0x81A7, 0},   {0x8162, '|'},
                 {0x818F, '\\'}, {0x81F2, '#'}, {0x824F, '0'}, {0x8258, '9'}, {0x8259, 0},
                 {0x8260, 'A'}, {0x8279, 'Z'}, {0x8281, 'a'}, {0x829A, 'z'}, {0x82A0, 0}, {0x88EA, 0}};
    for (const Case& c : cases) EXPECT_EQ(tq::FullWidthToAscii(c.code), c.ascii) << std::hex << c.code;
}

}  // namespace
}  // namespace tq_testing
