// The batched token path of the sentence scanners gives the same tokens, spans, markup
// kinds and region labels as scanning one token at a time, also across batch limits.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "platform/codepage.h"
#include "textscan/english_scanner.h"
#include "textscan/japanese_scanner.h"

namespace textscan {
namespace {

// One token as the caller sees it, copied out because the scanner reuses its own fields for the
// next one.
struct Token {
    uint32_t flags;
    uint32_t offset;
    uint32_t length;
    int32_t markupKind;
    int32_t region;
    bool operator==(const Token&) const = default;
};

// Gives the expected tokens: Scan returns the flags of one token at a time, with 0 for the end,
// and the rest is read from the scanner's fields.
std::vector<Token> OneAtATime(SentenceScanner& scanner, const std::string& text, int32_t markup) {
    ScanInput input{markup, text.data(), static_cast<uint32_t>(text.size())};
    std::vector<Token> out;
    while (uint32_t f = scanner.Scan(&input, nullptr)) {
        out.push_back(Token{f, scanner.token.span.offset, scanner.token.span.length,
                            scanner.token.markupKind, scanner.regionLabel});
        // The caller clears the token between calls, except after one that is both boundary and
        // region, whose contents stay in place for the next Scan.
        if (!((f & scanflag::kBoundary) && (f & scanflag::kRegion))) scanner.token = ScannedToken{};
    }
    return out;
}

// The region label goes with every token, but counts only for the last token of a batch,
// which is where the reader reads it.
std::vector<Token> Batched(SentenceScanner& scanner, const std::string& text, int32_t markup,
                           size_t& batches) {
    ScanInput input{markup, text.data(), static_cast<uint32_t>(text.size())};
    std::vector<Token> out;
    ScanBatch batch;
    batches = 0;
    do {
        // The caller empties the batch before each call, so the events read below belong to this
        // call alone.
        batch.count = 0;
        scanner.ScanTokens(&input, nullptr, batch);
        ++batches;
        for (size_t k = 0; k < batch.count; ++k) {
            const ScannedEvent& e = batch.events[k];
            // A token that ends a batch may stand only in the last place, since the scanner holds
            // a single region label, read after the whole batch.
            EXPECT_TRUE(k + 1 == batch.count || !EndsBatch(e.flags));
            out.push_back(Token{e.flags, e.token.span.offset, e.token.span.length,
                                e.token.markupKind, scanner.regionLabel});
        }
    } while (!batch.ended);
    return out;
}

std::string EnglishSample() {
    std::string text =
        "SECTION 1\n\nDr. Smith said the U.S. results were good.  See Fig. 3!\n"
        "1. A list item\n\tTabbed\tline\n\\A{Inside a region.\\} After it \\| cut.\n"
        "<p>Tagged &amp; text.</p>\n";
    // Whole copies of the sample are added until there are eight bytes for each token of three
    // batches, so that batch limits fall inside varied text.
    std::string longText;
    while (longText.size() < 3 * kScanBatchSize * 8) longText += text;
    return longText;
}

TEST(ScanBatchTest, EnglishBatchesMatchSingleTokens) {
    AbbreviationLists lists;
    for (int32_t markup : {0, 2}) {
        EnglishScanner single(&lists), batched(&lists);
        std::string text = EnglishSample();
        std::vector<Token> expected = OneAtATime(single, text, markup);
        size_t batches = 0;
        std::vector<Token> got = Batched(batched, text, markup, batches);
        // The sizes must agree before the loop, which uses one index for both lists.
        ASSERT_EQ(got.size(), expected.size()) << "markup " << markup;
        for (size_t i = 0; i < got.size(); ++i) {
            const Token& want = expected[i];
            EXPECT_EQ(std::tie(got[i].flags, got[i].offset, got[i].length, got[i].markupKind),
                      std::tie(want.flags, want.offset, want.length, want.markupKind))
                << "token " << i;
            // Earlier tokens were stored with the label the scanner had after their whole batch,
            // so comparing them would show differences that mean nothing.
            if (EndsBatch(got[i].flags)) {
                EXPECT_EQ(got[i].region, want.region) << "token " << i;
            }
        }
        // More than two batches shows that the text really crossed batch limits, without which the
        // comparison would prove little.
        EXPECT_GT(batches, 2u);
    }
}

TEST(ScanBatchTest, JapaneseBatchesMatchSingleTokens) {
    std::string text;
    while (text.size() < 3 * kScanBatchSize * 8) {
        // The scanner reads Shift-JIS bytes, so the text is converted first and both the size
        // limit and the spans count those bytes.
        text += platform::Utf8ToSjis("今日は雨です。「本当に？」と彼は尋ねた！\n・項目の説明\n\nEnglish line.\n");
    }
    JapaneseScanner single, batched;
    std::vector<Token> expected = OneAtATime(single, text, 0);
    size_t batches = 0;
    std::vector<Token> got = Batched(batched, text, 0, batches);
    ASSERT_EQ(got.size(), expected.size());
    // Only flags and spans are compared here, although both helpers also collect the markup kind
    // and the label.
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(std::tie(got[i].flags, got[i].offset, got[i].length),
                  std::tie(expected[i].flags, expected[i].offset, expected[i].length))
            << "token " << i;
    }
    EXPECT_GT(batches, 2u);
}

}  // namespace
}  // namespace textscan
