/*
 * Checks how UTF-8 is recognised and converted, how text is normalised in blocks, and the helpers
 * for text-mode lines and path extensions, with inputs held in memory. Tests of the block reader
 * install a recording message UI first, which answers questions from a script and keeps the boxes
 * for later checks. Some inputs are sized to the block length of 0x7FFF bytes, so changing a
 * length there moves the boundary the test is about.
 */
#include "tq/import/text_file_source.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/recording_message_ui.h"
#include "tq/core/error_codes.h"

namespace tq::imports {
namespace {

using platform::MessageAnswer;

struct Utf8Case {
    const char* name;
    std::string bytes;
    bool utf8;
};

class IsUtf8TextTest : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(IsUtf8TextTest, RecognisesUtf8) { EXPECT_EQ(IsUtf8Text(GetParam().bytes), GetParam().utf8); }

// Plain ASCII is false because it holds no multi-byte sequence. "\xC0\xAF" spells "/" in two bytes
// where one is enough, "\xED\xA0\x80" encodes half of a surrogate pair, and the last case lacks
// the third byte of its character.
INSTANTIATE_TEST_SUITE_P(
    Cases, IsUtf8TextTest,
    ::testing::Values(Utf8Case{"Ascii", "plain text\n", false},
                      Utf8Case{"ByteOrderMarkAlone", "\xEF\xBB\xBFplain", true},
                      Utf8Case{"Japanese", "\xE6\x97\xA5\xE6\x9C\xAC", true},
                      Utf8Case{"ShiftJis", "\x93\xFA\x96\x7B", false},
                      Utf8Case{"ShiftJisKanaPair", "\x83\x41\x83\x43", false},
                      Utf8Case{"Overlong", "\xC0\xAF", false},
                      Utf8Case{"Surrogate", "\xED\xA0\x80", false},
                      Utf8Case{"CutSequence", "abc\xE6\x97", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ConvertUtf8TextTest, ConvertsToShiftJisWithoutTheMark) {
    std::string out;
    TextPosition where;
    ASSERT_TRUE(ConvertUtf8Text("\xEF\xBB\xBF\xE6\x97\xA5\xE6\x9C\xAC a", false, &out, &where));
    EXPECT_EQ(out, "\x93\xFA\x96\x7B a");
}

TEST(ConvertUtf8TextTest, NamesLineAndColumnOfWhatShiftJisCannotHold) {
    std::string out;
    TextPosition where;
    // Line 2, after two characters (one of them Japanese): an e with an acute accent.
    ASSERT_FALSE(ConvertUtf8Text("first\n\xE6\x97\xA5x\xC3\xA9z\n", false, &out, &where));
    // The three-byte character and the "x" take one column each, so the third character is in
    // column 3 although four bytes of its line come before it.
    EXPECT_EQ(where.line, 2);
    EXPECT_EQ(where.column, 3);
    // The single-byte mode of English text holds it.
    ASSERT_TRUE(ConvertUtf8Text("caf\xC3\xA9", true, &out, &where));
    EXPECT_EQ(out, "caf\xE9");
}

std::string Block(char fill, size_t size) { return std::string(size, fill); }

// Block one ends after 0x7FFE letters and the byte 0x93, which is held back. Block two starts with
// that byte: 2 + 0x7FFC + 1 = 0x7FFF bytes, so it ends on the CR, which is held back for block
// three.
TEST(ReadTextBlocksTest, KeepsCharactersAndLineBreaksThatABlockBoundaryCuts) {
    tq_testing::ScopedRecordingMessageUi messages;
    // The first block is 0x7FFF bytes: end it inside a double-byte character, then
    // inside CR LF.
    std::string text = Block('a', 0x7FFE) + "\x93\xFA" + Block('b', 0x7FFC) + "\r\nc";
    std::string out;
    ASSERT_EQ(ReadTextBlocks(text, "t.txt", {}, &out), BlockReadResult::kRead);
    EXPECT_EQ(out, Block('a', 0x7FFE) + "\x93\xFA" + Block('b', 0x7FFC) + "\nc");
    EXPECT_TRUE(messages->boxes.empty());
}

TEST(ReadTextBlocksTest, NormalisesLineBreaksKanaAndControlBytes) {
    tq_testing::ScopedRecordingMessageUi messages;
    std::string out;
    ASSERT_EQ(ReadTextBlocks(std::string("a\r\nb\rc\xB1\x1A", 8), "t", {}, &out),
              BlockReadResult::kRead);
    // The half-width katakana 0xB1 becomes the two bytes 0x83 0x41, and the control byte 0x1A is
    // gone.
    EXPECT_EQ(out, "a\nb\nc\x83\x41");
}

TEST(ReadTextBlocksTest, DropsNulBytesInsteadOfCuttingTheBlock) {
    tq_testing::ScopedRecordingMessageUi messages;
    messages->ScriptAnswers({MessageAnswer::Yes});
    std::string out;
    // The explicit length keeps the bytes after the NUL, which a plain literal would lose.
    ASSERT_EQ(ReadTextBlocks(std::string("ab\0cd", 5), "t", {}, &out), BlockReadResult::kRead);
    EXPECT_EQ(out, "abcd");
    EXPECT_EQ(messages->boxes.size(), 1u);  // the question about non-text data
}

// Each round adds 0x7FFE + 1 = 0x7FFF bytes, exactly one block. The final 0x01 is neither a CR nor
// a lead byte, so nothing is held back and the blocks stay aligned.
std::string NonTextBlocks(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += Block('x', 0x7FFE) + '\x01';
    return text;
}

TEST(ReadTextBlocksTest, AsksOnceAndRefusesMoreThanTenNonTextBlocks) {
    {
        tq_testing::ScopedRecordingMessageUi messages;
        messages->ScriptAnswers({MessageAnswer::Yes});
        std::string out;
        EXPECT_EQ(ReadTextBlocks(NonTextBlocks(10), "ten", {}, &out), BlockReadResult::kRead);
        // The control byte at the end of each block is dropped.
        EXPECT_EQ(out.size(), 10u * 0x7FFE);
        // Ten non-text blocks are still accepted, and the question came up for the first one
        // alone.
        EXPECT_EQ(messages->boxes.size(), 1u);
    }
    {
        tq_testing::ScopedRecordingMessageUi messages;
        messages->ScriptAnswers({MessageAnswer::Yes});
        std::string out;
        EXPECT_EQ(ReadTextBlocks(NonTextBlocks(11), "eleven", {}, &out),
                  BlockReadResult::kTooMuchNonText);
        // The first box is the question, the second the refusal, which names the file.
        ASSERT_EQ(messages->boxes.size(), 2u);
        EXPECT_NE(messages->boxes[1].text.find("eleven"), std::string::npos);
    }
    {
        tq_testing::ScopedRecordingMessageUi messages;
        messages->ScriptAnswers({MessageAnswer::No});
        std::string out;
        // One non-text block is enough to ask, and "no" ends the reading there.
        EXPECT_EQ(ReadTextBlocks(NonTextBlocks(1), "one", {}, &out), BlockReadResult::kDeclined);
    }
}

TEST(ReadTextBlocksTest, SingleByteModeTransliteratesWithoutTheTest) {
    tq_testing::ScopedRecordingMessageUi messages;
    BlockReadOptions options;
    options.checkText = false;
    options.latin = true;
    std::string out;
    ASSERT_EQ(ReadTextBlocks("caf\xE9\r\n", "t", options, &out), BlockReadResult::kRead);
    EXPECT_EQ(out.substr(0, 3), "caf");
    EXPECT_EQ(out.back(), '\n');
    // Asks for an ASCII byte without fixing which letter stands for the accented one.
    EXPECT_LT(static_cast<unsigned char>(out[3]), 0x80);
    EXPECT_TRUE(messages->boxes.empty());
}

TEST(TextModeLinesTest, ReadsAsWindowsTextMode) {
    const char bytes[] = "a\r\nb\rc\nlast\r\n\x1Agone";
    // The length comes from the array, less its closing NUL, so the control bytes stay in the
    // text.
    const std::string text(bytes, sizeof bytes - 1);
    TextModeLines lines(text);
    std::vector<std::string> all;
    std::string line;
    while (lines.Next(&line)) all.push_back(line);
    // The lone CR stays in its line, and the CR LF before the Ctrl-Z does not add an empty line at
    // the end.
    EXPECT_EQ(all, (std::vector<std::string>{"a", "b\rc", "last"}));
}

TEST(TextModeLinesTest, ReadsLongLinesWhole) {
    std::string longLine(100000, 'x');
    const std::string text = longLine + "\ny";
    TextModeLines lines(text);
    std::string line;
    ASSERT_TRUE(lines.Next(&line));
    EXPECT_EQ(line.size(), longLine.size());
    ASSERT_TRUE(lines.Next(&line));
    EXPECT_EQ(line, "y");
    // A last line without a line break is returned like the others; after it the text is used up.
    EXPECT_FALSE(lines.Next(&line));
}

TEST(AppendTextModeTest, WritesLineFeedsAsCrLf) {
    std::string out;
    AppendTextMode(&out, "a\nb\n\nc");
    EXPECT_EQ(out, "a\r\nb\r\n\r\nc");
}

TEST(PathExtensionTest, TakesTheLastDotOfTheName) {
    EXPECT_EQ(PathExtension("/x/y.d/file.TXT"), ".TXT");
    // The dot belongs to the directory, so the file has no extension.
    EXPECT_EQ(PathExtension("/x/y.d/file"), "");
    // The limit of 16 counts the dot, which leaves 15 characters after it.
    EXPECT_EQ(PathExtension("a.0123456789abcdefghij"), ".0123456789abcde");
    EXPECT_EQ(PathExtension(nullptr), "");
}

}  // namespace
}  // namespace tq::imports
