/*
 * Tests the helpers under the scanners one by one, with plain structs and no scanner: reading
 * input in pieces, the stack of start conditions, token spans, layout statistics and the failure
 * exception. Messages go to a recording sink and condition changes to a recorder reached through a
 * void pointer, so the tests can check both. Tests that count layout call ResetLayoutStats first,
 * since the counters build up from call to call.
 */
#include "textscan/scanner_runtime.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/testing/temp_dir.h"

namespace textscan {
namespace {

// Keeps severity and text in order of arrival; the text is copied because a string_view does not
// own its bytes.
class RecordingSink : public MessageSink {
public:
    void Show(MessageSeverity severity, std::string_view text) override {
        messages.emplace_back(severity, std::string(text));
    }
    std::vector<std::pair<MessageSeverity, std::string>> messages;
};

TEST(ScannerInput, MemoryInputComesInPiecesAndEmptiesTheDescriptor) {
    std::string text(20000, 'x');
    ScanInput in;
    in.memoryText = text.data();
    in.memoryLength = static_cast<uint32_t>(text.size());
    RecordingSink sink;
    std::vector<char> buffer(8192);
    std::vector<size_t> pieces;
    // The descriptor itself holds what is left to read: 20000 bytes give 8192, 8192 and 3616,
    // after which memoryLength is 0 and the next call returns 0. The file may be null because
    // memory text is set.
    while (size_t n = ReadScanInput(nullptr, buffer.data(), buffer.size(), &in, sink)) {
        pieces.push_back(n);
    }
    EXPECT_EQ(pieces, (std::vector<size_t>{8192, 8192, 3616}));
    EXPECT_EQ(in.memoryLength, 0u);
    EXPECT_TRUE(sink.messages.empty());
}

TEST(ScannerInput, FileInputKeepsEveryByteIncludingNulAndEmptyLines) {
    tq_testing::TempDir dir;
    std::string path = (dir / "in.txt").string();
    // The length is given because the NULs inside would otherwise cut the string short. The 21
    // bytes are the 20 written characters and the literal's own closing NUL, so the file ends with
    // a NUL too.
    const std::string content("\nab\0cd\n\0skipped?\nend", 21);
    {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(content.data(), 1, content.size(), f);
        std::fclose(f);
    }
    std::FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    RecordingSink sink;
    ScanInput in;  // no memory text: the file is read
    std::string got;
    // Far smaller than the content, so at least three reads are needed and the first full piece
    // ends right after a newline.
    char buffer[7];
    while (size_t n = ReadScanInput(f, buffer, sizeof buffer, &in, sink)) got.append(buffer, n);
    std::fclose(f);
    EXPECT_EQ(got, content);
    EXPECT_TRUE(sink.messages.empty());
}

TEST(ScannerInput, ReadErrorIsReported) {
    tq_testing::TempDir dir;
    std::string path = (dir / "w.txt").string();
    // Opening for writing only makes the read fail without needing a damaged file.
    std::FILE* f = std::fopen(path.c_str(), "wb");  // not readable
    ASSERT_NE(f, nullptr);
    RecordingSink sink;
    char buffer[16];
    // An error returns 0 just as the end of input does, so the message is the only thing that
    // tells them apart.
    EXPECT_EQ(ReadScanFile(f, buffer, sizeof buffer, sink), 0u);
    std::fclose(f);
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].second, "fatal : read error!");
}

// Takes the place of a scanner's switch of condition: the stack functions call Begin with the
// pointer they were given, and the list shows which conditions were entered and in what order.
struct BeginRecorder {
    std::vector<int32_t> begun;
    static void Begin(int32_t n, void* self) { static_cast<BeginRecorder*>(self)->begun.push_back(n); }
};

// Only the first count entries belong to the stack, so the rest of the array is left out.
std::vector<int32_t> Entries(const ConditionStack& s) {
    return std::vector<int32_t>(s.entries, s.entries + s.count);
}

TEST(ConditionStackTest, OverflowsOnTheHundredthPush) {
    ConditionStack stack;
    InitConditionStack(stack);
    BeginRecorder rec;
    RecordingSink sink;
    // The stack starts with one entry, the initial condition 0, so 99 pushes bring it to 100
    // entries and the next one is refused with a message.
    for (int i = 1; i < 100; ++i) {
        ASSERT_TRUE(PushCondition(&BeginRecorder::Begin, &rec, i % 7 + 1, stack, sink)) << i;
    }
    EXPECT_FALSE(PushCondition(&BeginRecorder::Begin, &rec, 3, stack, sink));
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].second, "字句解析条件用スタックオーバーフロー\n");
}

TEST(ConditionStackTest, PopRemovesDownToTheNamedConditionAndReentersTheOneBelow) {
    ConditionStack stack;
    InitConditionStack(stack);
    BeginRecorder rec;
    RecordingSink sink;
    for (int32_t n : {2, 7, 13}) PushCondition(&BeginRecorder::Begin, &rec, n, stack, sink);
    // Forgets the pushes, so that only what the pops enter is checked.
    rec.begun.clear();
    // From 0, 2, 7, 13 this removes 13 and 7, the named one included, then enters 2, which is now
    // on top. Condition 13 is dropped without being entered again.
    ASSERT_TRUE(PopCondition(&BeginRecorder::Begin, &rec, 7, stack, sink));
    EXPECT_EQ(Entries(stack), (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(stack.current, 2);
    EXPECT_EQ(rec.begun, (std::vector<int32_t>{2}));
    ASSERT_TRUE(PopCondition(&BeginRecorder::Begin, &rec, 0, stack, sink));
    EXPECT_EQ(Entries(stack), (std::vector<int32_t>{0}));
    EXPECT_TRUE(sink.messages.empty());
}

TEST(ConditionStackTest, UnderflowKeepsTheInitialCondition) {
    ConditionStack stack;
    InitConditionStack(stack);
    BeginRecorder rec;
    RecordingSink sink;
    // The initial condition is the only entry, so there is nothing below it to return to and the
    // pop is refused.
    EXPECT_FALSE(PopCondition(&BeginRecorder::Begin, &rec, 0, stack, sink));
    PushCondition(&BeginRecorder::Begin, &rec, 4, stack, sink);
    // A failed pop must leave the stack whole: naming 9 must not remove the 4 on the way down.
    EXPECT_FALSE(PopCondition(&BeginRecorder::Begin, &rec, 9, stack, sink));  // not on the stack
    EXPECT_EQ(Entries(stack), (std::vector<int32_t>{0, 4}));
    ASSERT_EQ(sink.messages.size(), 2u);
    EXPECT_EQ(sink.messages[1].second, "字句解析条件用スタックアンダーフロー\n");
}

TEST(TokenSpanTest, SpansFollowEachOther) {
    // The counter holds the offset of the next token: it goes from 0 to 3 and then to 8, and each
    // span starts where the last one ended.
    uint32_t counter = 0;
    TokenSpan a, b;
    AdvanceTokenSpan(counter, 3, a);
    AdvanceTokenSpan(counter, 5, b);
    EXPECT_EQ(a.offset, 0u);
    EXPECT_EQ(b.offset, 3u);
    EXPECT_EQ(b.length, 5u);
    EXPECT_EQ(counter, 8u);
}

TEST(LayoutStatsTest, ResetSetsPriors) {
    LayoutStats stats;
    stats.sentence.tokenCount = 9;
    ResetLayoutStats(stats);
    EXPECT_EQ(stats.lineCount, 1u);
    EXPECT_EQ(stats.sentence.tokenCount, 0u);
    // The averages start with made-up samples, so the first real lines do not swing them: ten
    // samples averaging 70 here, and a sum of 100 averaging 20 for short lines.
    EXPECT_FLOAT_EQ(stats.lineAverage.average, 70.0f);
    EXPECT_EQ(stats.lineAverage.samples, 10u);
    EXPECT_FLOAT_EQ(stats.shortLineAverage.average, 20.0f);
    EXPECT_EQ(stats.shortLineAverage.sum, 100u);
}

TEST(LayoutStatsTest, MeasureIndentCountsTabsAsEight) {
    LayoutStats stats;
    ResetLayoutStats(stats);
    MeasureIndent("\t  x", 4, stats);
    // The tab counts 8 and the two blanks 2, which makes 10. Each call first moves the old indent
    // to previousIndent, so the second call leaves 10 and 0, a change.
    EXPECT_EQ(stats.indent, 10);
    MeasureIndent("x", 1, stats);
    EXPECT_EQ(stats.previousIndent, 10);
    EXPECT_EQ(stats.indent, 0);
    EXPECT_TRUE(IndentChanged(stats));
}

TEST(LayoutStatsTest, ShortLineTests) {
    struct Case {
        uint32_t length, blanks;
        bool shortLine;
    };
    // At the starting average, 34 is short without any blanks and 35 is not. Up to 49, ten blanks
    // still make a line short, but seven do not.
    for (const Case& c : {Case{34, 0, true}, Case{35, 0, false}, Case{49, 10, true},
                          Case{50, 10, false}, Case{49, 7, false}}) {
        LayoutStats stats;
        ResetLayoutStats(stats);
        stats.lineLength = c.length;
        stats.line.blankBytes = c.blanks;
        EXPECT_EQ(IsShortLine(stats), c.shortLine) << c.length << " " << c.blanks;
    }
    LayoutStats stats;
    ResetLayoutStats(stats);
    // The starting 5 samples with sum 100 become 10 samples with sum 400. The average of 40 lets a
    // line of 45 count as short, although 35 was too long before.
    stats.shortLineAverage.Add(5, 300);  // 400 / 10
    EXPECT_FLOAT_EQ(stats.shortLineAverage.average, 40.0f);
    stats.lineLength = 45;
    EXPECT_TRUE(IsShortLine(stats));
}

TEST(LayoutStatsTest, LineBreakCounts) {
    // A CR and LF together are one break here, and a lone CR is one as well.
    EXPECT_EQ(CountLineBreaks("a\r\nb\r\nc\r\n", 9), 3u);
    EXPECT_EQ(CountLineBreaks("a\rb\r", 4), 2u);
    EXPECT_EQ(CountLineBreaks("abc", 3), 0u);
    // This one counts bytes, so the CR, the LF and the last LF give 3, although they make only two
    // line breaks.
    EXPECT_EQ(CountTrailingLineEnds("ab \r\n\n", 6), 3u);
    EXPECT_EQ(CountTrailingLineEnds("\n\n", 2), 2u);
}

TEST(LayoutStatsTest, CountPlainTokenCountsAsCountToken) {
    struct Case {
        uint32_t kind;
        const char* text;
    };
    // The double-byte word is split into two literals because the "b" would otherwise be read as
    // part of the hex escape.
    const Case cases[] = {
        {0x10, "Hello"}, {0x10, "a"},   {0x10, "wonderful"}, {0x10, "cat"},
        {0x10, "X"},     {0x10, "McDonald's"}, {0x10, "abcdefghijklmnopqrstuvwxyz"},
        {0x10, "\x82\xa0" "b"}, {0x20, "1"}, {0x20, "1,234.5"}, {0x80, "\x93\xfa"},
        {0x80, "\x93\xfa\x96\x7b"}, {0x8, ","}, {0x8, "..."}, {0x8, "\\[x]"},
    };
    LayoutStats general, plain;
    ResetLayoutStats(general);
    ResetLayoutStats(plain);
    for (const Case& c : cases) {
        uint32_t length = static_cast<uint32_t>(std::strlen(c.text));
        CountToken(c.kind, c.text, length, general);
        // Both statistics keep running over all cases, so the two ways of counting must agree in
        // their sums after each token, not just for one token alone.
        CountPlainToken(c.kind, c.text, length, plain);
        EXPECT_EQ(std::memcmp(&general, &plain, sizeof general), 0) << c.text;
    }
}

TEST(LayoutStatsTest, CountTokenClassifiesWords) {
    LayoutStats stats;
    ResetLayoutStats(stats);
    CountToken(0x10, "Hello", 5, stats);      // capitalised, long token
    CountToken(0x10, "a", 1, stats);          // one byte
    CountToken(0x10, "wonderful", 9, stats);  // long word
    CountToken(0x10, "cat", 3, stats);        // short word
    CountToken(0x20, "1234", 4, stats);
    CountToken(0x80, "\x93\xfa\x96\x7b", 4, stats);
    CountToken(0x8, ",", 1, stats);
    CountToken(0x4, "  ", 2, stats);
    CountToken(0x40, "<b>", 3, stats);
    // A reference, not a copy, so the checks further down see the counters after the later calls.
    const SentenceCounters& s = stats.sentence;
    EXPECT_EQ(s.capitalisedWords, 1u);
    EXPECT_EQ(s.oneByteWords, 1u);
    EXPECT_EQ(s.longWords, 1u);
    EXPECT_EQ(s.shortWords, 1u);
    EXPECT_EQ(s.numberTokens, 1u);
    EXPECT_EQ(s.numberBytes, 4u);
    EXPECT_EQ(s.wideTokens, 1u);
    EXPECT_EQ(s.wideBytes, 4u);
    EXPECT_EQ(s.symbolTokens, 1u);
    EXPECT_EQ(s.upperLetters, 1u);
    EXPECT_EQ(s.lowerLetters, 4u + 1 + 9 + 3);
    EXPECT_EQ(s.otherChars, 1u);
    EXPECT_EQ(s.longTokens, 4u);  // Hello, wonderful, 1234, the wide token
    EXPECT_EQ(s.tokenCount, 7u);  // blanks and markup are not tokens
    // The sum is 27 bytes; the two blanks and the three bytes of markup are left out.
    EXPECT_EQ(s.textBytes, 5u + 1 + 9 + 3 + 4 + 4 + 1);
    EXPECT_EQ(s.blankBytes, 2u);
    EXPECT_EQ(stats.lineLength, s.textBytes);
    EXPECT_EQ(stats.line.tokenCount, 7u);

    CountToken(0x300, "1. ", 3, stats);  // a paragraph break: counted, but not line length
    EXPECT_EQ(s.breakCount, 1u);
    // The break adds its 3 bytes to the sentence, which now has 30, while the line stays at 27.
    EXPECT_EQ(stats.lineLength, s.textBytes - 3);
    CountToken(0x800, ".", 1, stats);
    EXPECT_EQ(s.boundaryCount, 1u);
    EXPECT_EQ(stats.line.otherChars, 1u);  // the boundary counts only in the sentence

    stats.lastLineEnd = 3;
    // A call with kind 0 and no text starts a new sentence: it clears the sentence counters and
    // lastLineEnd. The line keeps its 9 tokens, the 7 from before plus the break and the boundary.
    CountToken(0, nullptr, 0, stats);
    EXPECT_EQ(s.tokenCount, 0u);
    EXPECT_EQ(s.breakCount, 0u);
    EXPECT_EQ(stats.lastLineEnd, 0);
    EXPECT_EQ(stats.line.tokenCount, 9u);  // line counters stay
    // Two line ends raise the count from 1 to 3 and clear the counters of the line.
    CountLineEnds(stats, 2);
    EXPECT_EQ(stats.lineCount, 3u);
    EXPECT_EQ(stats.line.tokenCount, 0u);
    EXPECT_EQ(stats.lineLength, 0u);
}

TEST(ScannerFailureTest, RaiseThrows) {
    try {
        RaiseScannerFailure("out of dynamic memory in yy_create_buffer()");
        // Reached only if nothing was thrown, which must not pass unnoticed.
        FAIL();
    } catch (const ScannerFailure& e) {
        EXPECT_STREQ(e.what(), "out of dynamic memory in yy_create_buffer()");
        // A newly raised failure counts as not yet reported, so a catcher can tell that no message
        // was shown for it.
        EXPECT_FALSE(e.reported());
    }
}

}  // namespace
}  // namespace textscan
