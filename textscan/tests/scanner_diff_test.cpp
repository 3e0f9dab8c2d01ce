// Differential test of the generated sentence and line-marker scanners against their
// flex builds: over a varied corpus (prose, layout, markup, Shift-JIS, escapes and
// random fragments), every token, its span, markup kind and region label, the layout
// statistics after it, the messages and the result must be the same.
// TQ_SCANNER_DIFF_DOCS sets the number of random documents (default 400).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/testing/sjis.h"
#include "textscan/english_scanner.h"
#include "textscan/japanese_scanner.h"
#include "textscan/line_marker_scanner.h"
#include "textscan/tests/flex_reference/flex_scanners.h"

namespace textscan {
namespace {

// Puts the severity in front of the text, so that comparing two message lists also compares how
// serious each message was.
class RecordingSink : public MessageSink {
public:
    void Show(MessageSeverity severity, std::string_view text) override {
        messages.push_back((severity == MessageSeverity::kWarning ? "W:" : "E:") + std::string(text));
    }
    std::vector<std::string> messages;
};

using tq_testing::Sjis;

// Builds the pieces once and hands out the same list afterwards. Random documents pick by index
// modulo the size, so adding, removing or moving an entry changes the documents that a given seed
// produces.
const std::vector<std::string>& Fragments() {
    static const std::vector<std::string> fragments = [] {
        // Blanks and line ends appear several times to make them more likely to be picked. The NUL
        // piece is built with a count, because a string made from the literal "\0" would be empty.
        std::vector<std::string> f = {
            "The", "end", "Next", "one", "Dr.", "Mr.", "e.g.", "etc.", "U.S.", "A.", "I.", "I",
            "No. 5", "no. 12a", "Fig. 3", "Jan. 5", "Vol. 2a", "well-", "known", "co-op's",
            "and/or", "x86", "MP3", "abc.123", "file.txt", "Mr.Smith", "A.B.C", "word's",
            "we'll", "SECTION", "ONE", "Introduction", "a", "b", "the", "sentence", "ends",
            "here", "$1,000.50", "1,000", "-5", "3.14", "1-800-555", "12:30:45", "12:30",
            "1.a", "12.B.3", "\\1,000", ".", "!", "?", ":", ";", ")", "]", "|", "...", "?!",
            "!!!", ". . .", "\" .", ") .", "\").", "!\".", ";x", ":=", ".5", "..", ". the",
            "\"Stop!\"", "'ab'", "\"a,b\"", "(see below)", "[a b]", "{x}", "(12]", "[x)",
            "(a,b)", "(12:30)", "(ab)", "[see]", ",", "\"", "'", "(", "[", "{", "}",
            " ", " ", " ", " ", "  ", "    ", "\t", "\t\t", "\n", "\n", "\r\n", "\r", "\n\n",
            " \n", "\t\n", "  \n\n", "<p>", "</p>", "<b>", "</b>", "<a href=\"x>y\">", "</a >",
            "<!-- c -->", "<br/>", "</b/", "<", ">", "< x", "&amp;", "&#12;", "& x", "&lt",
            "1. ", "12. ", "1.2.3 ", "(iv) ", "a) ", "- ", "-- ", "----", "* ", "#1: ", "A: ",
            "[2005] ", "(*) ", "-) ", "1)", "A1. ", "\\|", "\\A{", "\\B{", "\\}", "\\_.",
            "\\_!", "\\[x\\]", "\\{y\\\\}", "\\n", "\\x", std::string(1, '\0'), "\x1b$B",
            "\x1b(J", "#", "%", "+", "&", "* * *", "Table\tcell\tvalue", "x\ty"};
        // Written as readable text and stored as Shift-JIS, the same form as the double-byte text
        // in the fixed documents.
        for (const char* ja :
             {"今日は", "晴れです", "。", "」", "『", "』", "「", "、", "・", "１．", "１２．",
              "（注）", "（１）", "（あいう）", "　", "　　", "①", "Ⅳ", "：", "０：３０",
              "１，２５０円", "ＡＢＣ", "．", "！", "？", "…", "〕", "】", "※", "◆",
              "カタカナ", "ー", "漢字", "ａ：", "―", "─", "１．２"}) {
            f.push_back(Sjis(ja));
        }
        return f;
    }();
    return fragments;
}

std::string RandomDocument(std::mt19937& random) {
    const auto& fragments = Fragments();
    // From 0 to 119 pieces, so an empty document can turn up here too.
    size_t count = random() % 120;
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        // Of 100 picks, 3 give a byte from 0x80 to 0xFF, 1 gives a byte below 0x80, which may be
        // NUL, and 96 give a fragment. A stray high byte can pair up with the first byte of the
        // next piece, which tests how double-byte characters are told apart.
        uint32_t pick = random() % 100;
        if (pick < 3) {
            text += static_cast<char>(0x80 + random() % 0x80);  // a stray high byte
        } else if (pick < 4) {
            text += static_cast<char>(random() % 0x80);
        } else {
            text += fragments[random() % fragments.size()];
            // One fragment in three gets a blank after it; the others run straight into the next
            // piece and form joins that no fragment has by itself.
            if (random() % 3 == 0) text += ' ';
        }
    }
    return text;
}

// Hand-written documents that come first in the corpus, as numbers 0 to 10 in failure messages.
// Among them are an empty text, a single word of 70000 letters, mixed line ends, tables, tags left
// open and Japanese mixed with English.
std::vector<std::string> FixedDocuments() {
    std::vector<std::string> docs = {
        "",
        "The end. Next one.",
        "Dr. Smith came. I saw it. I left.",
        "See No. 5 and Fig. 3 here. It costs $1,000.50 today.",
        "SECTION 1\n\nDr. Smith said the U.S. results were good.  See Fig. 3!\n"
        "1. A list item\n\tTabbed\tline\n\\A{Inside a region.\\} After it \\| cut.\n"
        "<p>Tagged &amp; text.</p>\n",
        "Name\tAge\tCity\nJohn\t30\tParis\n\n  Indented line\nHeading Line Here\n"
        "a. First\nNote. This\n(iv) roman\n----\n- dash item\n\n1.Introduction\n",
        "He said \"Stop!\" and left. Why? Because... it was late.\r\nNext\rline\n",
        "A word broken as well-\nknown here. co-op's\n\n\n",
        std::string(70000, 'a') + ". Done.",
        "<ul><li>one item<li>two items</ul> <a href=\"x\">link</a>. Done.</p> next",
        Sjis("今日は晴れです。明日は雨です。「行きます。」と言った。『本当に。』そうだ。\n"
             "・項目の説明\n\nThis is English.\n　字下げ\n１．２\n（注）注意\n①丸数字\n"
             "時刻は０：３０です。12:30 開始\nDr. Smith は来た。(ab)とか\t表\tです\n"),
    };
    return docs;
}

// Holds a copy of the layout statistics as they stood right after the token, so a wrong count
// shows at the token that caused it and not only at the end.
struct Token {
    uint32_t flags;
    uint32_t offset;
    uint32_t length;
    int32_t markupKind;
    int32_t region;
    LayoutStats stats;
};

// One template drives both builds, so any difference in the result comes from the scanners and not
// from how they are called.
template <class Scanner>
std::vector<Token> Tokens(Scanner& scanner, const std::string& text, int32_t markup,
                          RecordingSink& sink, bool& failed) {
    // Set again for each scan, because the scanners outlive the sinks, which are local to the
    // comparing function.
    scanner.set_sink(&sink);
    ScanInput input{markup, text.data(), static_cast<uint32_t>(text.size())};
    std::vector<Token> out;
    // An empty text is not scanned at all, and the failure flag keeps the value the caller gave
    // it.
    if (text.empty()) return out;
    while (uint32_t f = scanner.Scan(&input, nullptr)) {
        out.push_back(Token{f, scanner.token.span.offset, scanner.token.span.length,
                            scanner.token.markupKind, scanner.regionLabel, scanner.stats()});
        if (!((f & scanflag::kBoundary) && (f & scanflag::kRegion))) scanner.token = ScannedToken{};
        // For a text of 10 bytes the limit is 56, so the loop stops after the 57th token. The
        // token counts then differ from those of a build that came to its end, and the test fails
        // instead of hanging.
        if (out.size() > 4 * text.size() + 16) break;  // a scanner that never ends
    }
    failed = scanner.failed();
    return out;
}

template <class New, class Old>
void Compare(New& fresh, Old& reference, const std::string& text, int32_t markup,
             const std::string& what) {
    // Each side writes to its own sink, and the two lists are compared at the end. The ASSERT
    // checks below return from this function only, so callers must ask HasFatalFailure before they
    // go on.
    RecordingSink freshSink, referenceSink;
    bool freshFailed = false, referenceFailed = false;
    std::vector<Token> got = Tokens(fresh, text, markup, freshSink, freshFailed);
    std::vector<Token> want = Tokens(reference, text, markup, referenceSink, referenceFailed);
    // The common part is compared first, so a failure names the first token that differs; a mere
    // difference in count is reported only when all shared tokens agree.
    size_t n = std::min(got.size(), want.size());
    for (size_t i = 0; i < n; ++i) {
        const Token& a = got[i];
        const Token& b = want[i];
        // The statistics are compared byte for byte, which covers every field without naming it.
        // Averages must therefore agree to the last bit, and any padding bytes take part as well.
        bool same = a.flags == b.flags && a.offset == b.offset && a.length == b.length &&
                    a.markupKind == b.markupKind && a.region == b.region &&
                    std::memcmp(&a.stats, &b.stats, sizeof(LayoutStats)) == 0;
        ASSERT_TRUE(same) << what << " markup " << markup << ": token " << i << " flags 0x"
                          << std::hex << a.flags << "/0x" << b.flags << std::dec << " at "
                          << a.offset << "+" << a.length << " / " << b.offset << "+" << b.length
                          << " kind " << a.markupKind << "/" << b.markupKind << " region "
                          << a.region << "/" << b.region << "\ntext: "
                          << ::testing::PrintToString(text);
    }
    ASSERT_EQ(got.size(), want.size()) << what << " markup " << markup << "\ntext: "
                                       << ::testing::PrintToString(text);
    EXPECT_EQ(freshSink.messages, referenceSink.messages) << what;
    EXPECT_EQ(freshFailed, referenceFailed) << what;
}

// A value that does not start with a number reads as 0. The corpus then shrinks to the fixed
// documents, and the line-marker test runs no lines.
size_t RandomDocumentCount() {
    const char* n = std::getenv("TQ_SCANNER_DIFF_DOCS");
    return n ? static_cast<size_t>(std::strtoul(n, nullptr, 10)) : 400;
}

std::vector<std::string> Corpus() {
    std::vector<std::string> docs = FixedDocuments();
    // The seed is fixed, so each call gives the same documents and a number in a failure message
    // can be found again. Raising the count only adds documents at the end.
    std::mt19937 random(19);
    for (size_t i = 0, n = RandomDocumentCount(); i < n; ++i) docs.push_back(RandomDocument(random));
    return docs;
}

// Lists of their own, so that abbreviations are looked up.
void LoadTestLists(AbbreviationLists& lists) {
    // Writes two small lists, one abbreviation to a line, and loads them from disk. Binary mode
    // keeps the line ends as single newlines on every platform.
    auto dir = std::string(::testing::TempDir()) + "/diff_lists";
    std::string nonEnd = dir + "_ne.tbl", general = dir + "_gen.tbl";
    std::FILE* f = std::fopen(nonEnd.c_str(), "wb");
    std::fputs("Dr.\nMr.\ne.g.\nno.\n", f);
    std::fclose(f);
    f = std::fopen(general.c_str(), "wb");
    std::fputs("etc.\nU.S.\nA.\nFig.\n", f);
    std::fclose(f);
    lists.LoadOnce(nonEnd.c_str(), general.c_str());
}

TEST(ScannerDiffTest, EnglishMatchesFlexBuild) {
    // Declared before the scanners, which are given its address, so that it outlives them.
    AbbreviationLists lists;
    LoadTestLists(lists);
    for (ScannerVariant variant : {ScannerVariant::kCurrent, ScannerVariant::kImporter}) {
        // One pair of scanners takes the whole corpus for its variant, so anything left behind by
        // one document can show up as a difference in the next.
        EnglishScanner fresh(&lists, variant);
        FlexEnglishScanner reference(&lists, variant);
        size_t i = 0;
        for (const std::string& text : Corpus()) {
            for (int32_t markup : {0, 2}) {
                Compare(fresh, reference, text, markup, "english doc " + std::to_string(i));
                // A failed ASSERT in Compare does not end this test; without this check the loops
                // would go on and bury the first difference under later ones.
                if (HasFatalFailure()) return;
            }
            ++i;
        }
    }
}

// Prose of words, commas and single blanks (what the scanner takes many tokens at a
// time) with every other fragment mixed in now and then: words of every length up to
// past a block of 64 bytes, capitals and digits inside words, and text that ends in the
// middle of such a run.
std::string RandomProse(std::mt19937& random) {
    static const char* const kLetters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    const auto& fragments = Fragments();
    std::string text;
    // From 0 to 399 items, each a word, a mark, a line end or a fragment.
    const size_t words = random() % 400;
    for (size_t i = 0; i < words; ++i) {
        // Out of 100 picks, 70 are words, 10 commas, 4 a "!" or "?", 3 line ends and 13 fragments,
        // so long plain runs are common but keep being broken.
        const uint32_t pick = random() % 100;
        if (pick < 70) {
            // One word in eight has 1 to 80 letters and the others 1 to 12, so some words reach
            // past a 64-byte block while most blocks hold several words.
            size_t length = 1 + random() % (random() % 8 == 0 ? 80 : 12);
            // Mostly lower case, a capital first now and then, sometimes any alnum byte.
            for (size_t k = 0; k < length; ++k) {
                // One draw decides both rules. Kind 0, one letter in twenty, takes any of the 62
                // letters and digits; at the start of a word kinds 0 to 3 give a capital, which is
                // one word in five.
                uint32_t kind = random() % 20;
                char c = kind == 0 ? kLetters[random() % 62] : static_cast<char>('a' + random() % 26);
                if (k == 0 && kind < 4) c = static_cast<char>('A' + random() % 26);
                if (k == 0 && c >= '0' && c <= '9') c = 'q';
                text += c;
            }
        } else if (pick < 80) {
            text += ",";
        } else if (pick < 84) {
            text += random() % 2 ? "!" : "?";
        } else if (pick < 87) {
            text += "\n";
        } else {
            text += fragments[random() % fragments.size()];
        }
        // One item in eight gets no blank, so words, commas and fragments also meet directly.
        if (random() % 8 != 0) text += ' ';
    }
    return text;
}

// Batches across sentences, as the reader takes them: every event as the flex build
// gives it token by token, the statistics after the last token of each batch, the cuts
// and their region labels.
void CompareBatches(EnglishScanner& fresh, FlexEnglishScanner& reference, const std::string& text,
                    int32_t markup, const std::string& what) {
    // The reference is run to its end first, token by token, and its list then serves as the
    // answer for all batches.
    RecordingSink freshSink, referenceSink;
    bool referenceFailed = false;
    const std::vector<Token> want = Tokens(reference, text, markup, referenceSink, referenceFailed);
    fresh.set_sink(&freshSink);
    ScanInput input{markup, text.data(), static_cast<uint32_t>(text.size())};
    ScanBatch batch;
    // Counts tokens over the whole document, while k below counts within one batch and starts
    // again at 0.
    size_t at = 0;
    if (text.empty()) return;
    do {
        // Only the event count is emptied here. The cuts are checked from 0 for every batch, so
        // ScanSentences has to start its own cut list afresh on each call.
        batch.count = 0;
        fresh.ScanSentences(&input, nullptr, batch);
        size_t cut = 0;
        for (size_t k = 0; k < batch.count; ++k, ++at) {
            // Stops before reading past the end of the expected list when the batched side gives
            // too many tokens.
            ASSERT_LT(at, want.size()) << what << "\ntext: " << ::testing::PrintToString(text);
            const ScannedEvent& e = batch.events[k];
            const Token& b = want[at];
            ASSERT_TRUE(e.flags == b.flags && e.token.span.offset == b.offset &&
                        e.token.span.length == b.length && e.token.markupKind == b.markupKind)
                << what << " markup " << markup << ": token " << at << " flags 0x" << std::hex
                << e.flags << "/0x" << b.flags << std::dec << " at " << e.token.span.offset << "+"
                << e.token.span.length << " / " << b.offset << "+" << b.length
                << "\ntext: " << ::testing::PrintToString(text);
            // Unlike ScanTokens, this path may hold several batch-ending tokens in one batch. Each
            // must have the next entry in cuts, holding its index in the batch, and its region
            // label beside it: ending tokens at 3 and 9 mean cuts of 3 and 9.
            if (EndsBatch(e.flags)) {
                ASSERT_LT(cut, batch.cutCount) << what << ": token " << at;
                EXPECT_EQ(batch.cuts[cut], k) << what << ": token " << at;
                EXPECT_EQ(batch.cutLabels[cut], b.region) << what << ": token " << at;
                ++cut;
            }
        }
        EXPECT_EQ(cut, batch.cutCount) << what;
        // The scanner has already counted the whole batch, so its statistics can only be held
        // against those after the last token. The index has moved past that token, hence at - 1,
        // and an empty batch has none to compare.
        if (batch.count > 0) {
            ASSERT_EQ(std::memcmp(&fresh.stats(), &want[at - 1].stats, sizeof(LayoutStats)), 0)
                << what << " markup " << markup << ": statistics after token " << at - 1
                << "\ntext: " << ::testing::PrintToString(text);
        }
    } while (!batch.ended);
    // Catches tokens missing at the end, which the loop cannot notice.
    EXPECT_EQ(at, want.size()) << what << "\ntext: " << ::testing::PrintToString(text);
    EXPECT_EQ(freshSink.messages, referenceSink.messages) << what;
    EXPECT_EQ(fresh.failed(), referenceFailed) << what;
}

TEST(ScannerDiffTest, EnglishBatchesMatchFlexBuild) {
    AbbreviationLists lists;
    LoadTestLists(lists);
    std::vector<std::string> docs = Corpus();
    std::mt19937 random(23);
    // The prose comes after the corpus, so with the default count documents 0 to 410 are the
    // corpus and 411 to 810 are prose. The list is built once and used for both variants.
    for (size_t i = 0, n = RandomDocumentCount(); i < n; ++i) docs.push_back(RandomProse(random));
    for (ScannerVariant variant : {ScannerVariant::kCurrent, ScannerVariant::kImporter}) {
        EnglishScanner fresh(&lists, variant);
        FlexEnglishScanner reference(&lists, variant);
        // The same scanners for every document: a scan starts afresh after the last.
        for (size_t i = 0; i < docs.size(); ++i) {
            for (int32_t markup : {0, 2}) {
                CompareBatches(fresh, reference, docs[i], markup, "english doc " + std::to_string(i));
                if (HasFatalFailure()) return;
            }
        }
    }
}

TEST(ScannerDiffTest, JapaneseMatchesFlexBuild) {
    for (ScannerVariant variant : {ScannerVariant::kCurrent, ScannerVariant::kImporter}) {
        JapaneseScanner fresh(variant);
        // The Japanese scanners take no abbreviation lists, so only the variant has to match
        // between the two.
        FlexJapaneseScanner reference(variant);
        size_t i = 0;
        for (const std::string& text : Corpus()) {
            for (int32_t markup : {0, 2}) {
                Compare(fresh, reference, text, markup, "japanese doc " + std::to_string(i));
                if (HasFatalFailure()) return;
            }
            ++i;
        }
    }
}

TEST(ScannerDiffTest, LineMarkersMatchFlexBuild) {
    LineMarkerScanner fresh;
    FlexLineMarkerScanner reference;
    std::mt19937 random(5);
    const auto& fragments = Fragments();
    // By default this is 20 times 400, or 8000 lines. Both scanners are kept for all of them, so
    // state left over from one line would show in a later one.
    for (size_t i = 0; i < 20 * RandomDocumentCount(); ++i) {
        std::string line = fragments[random() % fragments.size()];
        if (random() % 2) line += fragments[random() % fragments.size()];
        // One line in four goes through this step and gets 0, 1 or 2 blanks in front, to test
        // markers that do not start at the first byte.
        if (random() % 4 == 0) line = std::string(random() % 3, ' ') + line;
        uint32_t a = 0, b = 0;
        uint32_t ra = fresh.MatchLineMarkerInText(&a, line.data(), static_cast<uint32_t>(line.size()));
        uint32_t rb = reference.MatchLineMarkerInText(&b, line.data(), static_cast<uint32_t>(line.size()));
        ASSERT_EQ(ra, rb) << ::testing::PrintToString(line);
        // The length has a meaning only with a match, so after a result of 0 the two values may
        // differ.
        if (ra) {
            ASSERT_EQ(a, b) << ::testing::PrintToString(line);
        }
    }
}

}  // namespace
}  // namespace textscan
