/*
 * Checks the reader of single entry lines: + lines give patterns, = lines translations and * lines
 * a block. Parsing leaves its result pending in the record, and a separate call links it into the
 * entry, after which the text can be read back in its canonical spelling. In the refusal tables a
 * line must set the expected error and leave the record's description unchanged. The rest covers
 * quoting of texts and the limit on token length.
 */
#include "tq/dictionary/entry_syntax.h"

#include <gtest/gtest.h>

#include "tq/core/dialog_text_utils.h"
#include "tq/dictionary/attribute_vocabulary.h"
#include "tq/dictionary/tests/entry_test_support.h"

namespace tq {
namespace {
using namespace testing_support;

class EntrySyntaxTest : public EntryTest {
  protected:
    // Patterns and translations need a block to go into, so each test starts with a verb block at
    // index 0.
    void SetUp() override {
        DictEntryStartHeadword(record(), Sjis("書く").c_str());
        ASSERT_EQ(DictEntryAddBlock(record(), attr::kV), 0);
    }
    int Parse(const char* utf8, int16_t pos = attr::kV) {
        return DictEntryParseLine(record(), Sjis(utf8).c_str(), pos);
    }
    // Appends the row left by the last Parse to block 0 and reads it back from the last position,
    // so it has to be called once after each accepted line.
    std::string PendingPattern() {
        if (DictEntryAddPattern(record(), 0, 99) < 0) return "refused";
        const int last = record().blocks[0].patterns.count - 1;
        std::string out;
        DictEntryGetPatternText(record(), 0, last, out);
        return Utf8(out);
    }
    std::string PendingTranslation() {
        const int p = record().blocks[0].patterns.count ? record().blocks[0].patterns.count - 1 : 0;
        const int at = DictEntryAddTranslation(record(), 0, p, 99);
        if (at < 0) return "refused " + std::to_string(DictEntryLastError());
        std::string out;
        DictEntryGetTranslationText(record(), 0, p, at, out);
        return Utf8(out);
    }
};

TEST_F(EntrySyntaxTest, PatternLinesReadBackCanonically) {
    struct Case {
        const char* line;
        const char* canonical;
    } cases[] = {
        {"+  1/HUM/が   2/を ", "+ 1/HUM/が 2/を "},
        {"＋１が　２を", "+ 1/が 2/を "},
        {"+ 1が (2/CON/ING/に) $/FUT/PST/", "+ 1/が (2/CON/ING/に) $/FUT/PST/"},
        {"+ 1/人/が", "+ 1/人/が "},
        {"+ 1/ING", "+ 1/ING "},
        {"+", "+ 1/が "},
        {"+ $/FUT/ 1/が", "+ 1/が $/FUT/"},
    };
    // The table shows what reading adds or moves: full-width signs and digits become ASCII, a bare
    // + for a verb gets 1/が, and the $ part goes behind the cases wherever it was written.
    for (const auto& c : cases) {
        ASSERT_EQ(Parse(c.line), kLinePattern) << c.line << " " << DictEntryLastError();
        EXPECT_EQ(PendingPattern(), c.canonical) << c.line;
    }
}

TEST_F(EntrySyntaxTest, PatternLinesThatAreRefused) {
    struct Case {
        const char* line;
        int16_t pos;
        int error;
    } cases[] = {
        {"+ 1/が 3/を", attr::kV, kEntryErrCaseOrder},
        {"+ 2/を", attr::kV, kEntryErrCaseOrder},
        {"+ 1/人/山/が", attr::kV, kEntryErrCombination},
        {"+ 1/人/HUM/が", attr::kV, kEntryErrCombination},
        {"+ 1/FIR/が", attr::kV, kEntryErrCombination},
        {"+ 1/XYZ/が", attr::kV, kEntryErrUnknownCode},
        {"+ 1が/ING", attr::kV, kEntryErrSyntax},
        {"+ x", attr::kV, kEntryErrSyntax},
        {"+ 1が", attr::kJSKAK, kEntryErrCombination},
        {"+ 1/ING", attr::kJSKAK, kEntryErrCombination},
        {"+ $/FUT/", attr::kJSTAI, kEntryErrCombination},
        {"+ $/FIR/", attr::kV, kEntryErrCombination},
        {"+ $/UNIT=a/", attr::kN, kEntryErrMissingValues},
    };
    // The class passed in decides too: 1が starts an accepted verb pattern above but is refused for
    // kJSKAK. Case numbers have to run 1, 2 and so on, so both a leading 2 and a 3 after 1 are
    // order errors.
    for (const auto& c : cases) {
        const std::string before = Describe(record());
        EXPECT_EQ(Parse(c.line, c.pos), kLineFailed) << c.line;
        EXPECT_EQ(DictEntryLastError(), c.error) << c.line;
        // Row 0 stands for no row, so the refused line has left nothing to be added.
        EXPECT_EQ(record().pendingPattern, 0) << c.line;
        EXPECT_EQ(Describe(record()), before) << c.line;
    }
    // A line can be refused with its first case already read, as in 1/が 3/を; a count of exactly 2
    // shows that no such case is left over.
    EXPECT_EQ(Parse("+ 1/が 2/を"), kLinePattern);
    EXPECT_EQ(record().patterns[static_cast<size_t>(record().pendingPattern)].cases.count, 2);
}

TEST_F(EntrySyntaxTest, NounPatternsCarryTheirDetailCodes) {
    DictEntryStartHeadword(record(), Sjis("犬").c_str());
    // Index 0 shows that starting a headword dropped the verb block from SetUp.
    ASSERT_EQ(DictEntryAddBlock(record(), attr::kN), 0);
    ASSERT_EQ(Parse("+ $/ANI/THI/MAS/COMMON/UNIT=匹,頭/", attr::kN), kLinePattern) << DictEntryLastError();
    EXPECT_EQ(PendingPattern(), "+ $/ANI/THI/MAS/COMMON/UNIT=\"匹\",\"頭\"/");
    EXPECT_EQ(Parse("+ $/FIR/SEC/", attr::kN), kLineFailed);
    EXPECT_EQ(DictEntryLastError(), kEntryErrTwice);
}

TEST_F(EntrySyntaxTest, TranslationLinesReadBackCanonically) {
    // The translations refer to cases 1 and 2, so a pattern with both has to exist first. With it,
    // = write 2 reads back as = 1 write/V 2, the missing case and the word's class filled in.
    ASSERT_EQ(Parse("+ 1/が 2/を"), kLinePattern);
    ASSERT_EQ(PendingPattern(), "+ 1/が 2/を ");
    struct Case {
        const char* line;
        const char* canonical;
    } cases[] = {
        {"= write 2", "= 1 write/V 2"},
        {"=  1  write/V/IT=writes,wrote,written,writing/ 2", "= 1 write/V/IT=writes,wrote,written,writing 2"},
        {"＝ｗｒｉｔｅ　２", "= 1 write/V 2"},
        {"= 1 write/V (the 2)", "= 1 write/V (the 2)"},
        {"= 1 write/V (2 off)", "= 1 write/V (2 off)"},
        {"= 1 write/V ^ @'to do'/that/ 2", "= 1 write/V ^ @\"to do\"/that 2"},
        {"= 1 'say \"hi\"'/V 2", "= 1 'say \"hi\"'/V 2"},
        {"= 1 write/V 2 down/P/AN/", "= 1 write/V 2 down/P/AN"},
        {"= 1 write/V 2 well/DLOC=jprep/", "refused 8"},
        {"= 1 write/V 2 well/D/jprep/IT=better,best/", "= 1 write/V 2 well/D/IT=better,best/jprep"},
        {"= 1 write/V 2 note/N/IT=notes/DE=de/NI=ni/PL/DEF/", "= 1 write/V 2 note/N/IT=notes/DE=de/NI=ni/C/PL/DEF"},
        {"= 1 write/V 2 big/DM/PRED/", "= 1 write/V 2 big/DM/PRED"},
    };
    for (const auto& c : cases) {
        const int r = Parse(c.line);
        if (r != kLineTranslation) {
            // An expected refusal shares the column with the canonical texts: refused 8 carries
            // the error number.
            EXPECT_EQ(std::string("refused ") + std::to_string(DictEntryLastError()), c.canonical) << c.line;
            continue;
        }
        EXPECT_EQ(PendingTranslation(), c.canonical) << c.line;
    }
}

TEST_F(EntrySyntaxTest, GroupsGiveEveryItemTheirCaseNumber) {
    ASSERT_EQ(Parse("+ 1/が 2/を"), kLinePattern);
    ASSERT_EQ(PendingPattern(), "+ 1/が 2/を ");
    ASSERT_EQ(Parse("= 1 write (the 2)"), kLineTranslation);
    const int row = record().pendingTranslation;
    ASSERT_GE(DictEntryAddTranslation(record(), 0, 0, 99), 0);
    std::vector<int> cases;
    ForEachRow(record().items, record().translations[static_cast<size_t>(row)].items,
               [&](int i) { cases.push_back(record().items[static_cast<size_t>(i)].caseNumber); });
    // The items are 1, write, the and 2: a plain word carries 0, while the word inside the group
    // takes the group's case, 2.
    EXPECT_EQ(cases, (std::vector<int>{1, 0, 2, 2}));
}

TEST_F(EntrySyntaxTest, TranslationLinesThatAreRefused) {
    struct Case {
        const char* line;
        int error;
    } cases[] = {
        {"= write/V/IT=a,b,c/", kEntryErrSyntax},
        {"= note/IT=a,b/", kEntryErrSyntax},
        {"= 書く", kEntryErrSyntax},
        {"= @2", kEntryErrCombination},
        {"= write/V/C/", kEntryErrCombination},
        {"= write/V/N/", kEntryErrCombination},
        {"= note/DE=a/DE=b/", kEntryErrTwice},
        {"= note/XYZ/", kEntryErrUnknownCode},
        {"= note/ING/", kEntryErrCombination},
        {"= note/COLOR=red/", kEntryErrUnknownCode},
        {"= note/UNIT=a,b/", kEntryErrCombination},
        {"= ((a b) c)", kEntryErrSyntax},
        {"= a)", kEntryErrSyntax},
        {"= a ^", kEntryErrSyntax},
        {"= # a", kEntryErrSyntax},
    };
    // IT needs the number of forms that fits the class: the four given for write/V above are
    // accepted, but three are refused here. A mark needs a word after it, so both = a ^ and = @2
    // fail.
    for (const auto& c : cases) {
        const std::string before = Describe(record());
        EXPECT_EQ(Parse(c.line), kLineFailed) << c.line;
        EXPECT_EQ(DictEntryLastError(), c.error) << c.line;
        EXPECT_EQ(record().pendingTranslation, 0) << c.line;
        EXPECT_EQ(Describe(record()), before) << c.line;
    }
}

TEST_F(EntrySyntaxTest, HeadwordLinesFillTheNextBlock) {
    EXPECT_EQ(Parse("*書く:かく|描く/V/K5/"), kLineHeadword) << DictEntryLastError();
    // The headword line fills the block after the last counted one, so it is read at index 1 while
    // blockCount is still 1; the bump then returns that index.
    const PosBlock& b = record().blocks[1];
    EXPECT_EQ(record().blockCount, 1);
    EXPECT_EQ(Utf8(DictEntryText(record(), b.reading)), "かく");
    EXPECT_EQ(Utf8(DictEntryText(record(), b.variant)), "描く");
    EXPECT_EQ(b.pos, attr::kV);
    EXPECT_EQ(b.conj, attr::kK5);
    EXPECT_EQ(DictEntryBumpBlockCount(record()), 1);

    // Another headword changes nothing.
    const std::string before = Describe(record());
    EXPECT_EQ(Parse("*読む/V/M5/"), kLineOtherHeadword);
    EXPECT_EQ(Describe(record()), before);
    EXPECT_EQ(Parse("*書く/V/UL/"), kLineFailed);
    EXPECT_EQ(DictEntryLastError(), kEntryErrPosClass);
    // The same code twice is accepted, but FIR with SEC below is refused as two choices of one
    // kind.
    EXPECT_EQ(Parse("*書く/N/FIR/FIR/UNIT=a,b/"), kLineHeadword) << DictEntryLastError();
    EXPECT_EQ(Parse("*書く/N/FIR/SEC/"), kLineFailed);
    EXPECT_EQ(DictEntryLastError(), kEntryErrTwice);
    EXPECT_EQ(Parse("*書く:ｶｸ/V/K5/"), kLineFailed);
    // A full-width headword keeps its full-width letters; a '=' line does not.
    DictEntryStartHeadword(record(), Sjis("ＡＢＣ").c_str());
    EXPECT_EQ(Parse("*ＡＢＣ/N/"), kLineHeadword);
    EXPECT_EQ(Parse("= ＡＢＣ"), kLineTranslation);
    EXPECT_EQ(DictEntryText(record(), record().items[static_cast<size_t>(
                                          record().translations[static_cast<size_t>(record().pendingTranslation)]
                                              .items.head)]
                                          .word),
              std::string("ABC"));
}

TEST_F(EntrySyntaxTest, LinesOfOtherKinds) {
    EXPECT_EQ(Parse("x 1"), kLineFailed);
    EXPECT_EQ(DictEntryLastError(), kEntryErrLineStart);
    EXPECT_EQ(Utf8(DictEntryErrorText()), "先頭が *, +, = で始まっていません");
    EXPECT_EQ(Parse("   ="), kLineFailed);
    // The earlier line set an error, so 0 shows that the parse resets it and that an empty body
    // reports none.
    EXPECT_EQ(DictEntryLastError(), 0);
    EXPECT_EQ(Parse(""), kLineFailed);
    EXPECT_EQ(Parse("*"), kLineFailed);
    EXPECT_EQ(DictEntryParseLine(record(), nullptr, 0), kLineFailed);
}

TEST_F(EntrySyntaxTest, QuotingOfTexts) {
    EXPECT_EQ(DictEntryQuoteCharFor("plain"), 0);
    EXPECT_EQ(DictEntryQuoteCharFor("two words"), '"');
    EXPECT_EQ(DictEntryQuoteCharFor("say \"x\""), '\'');
    // A leading digit would read as a case number.
    EXPECT_EQ(DictEntryQuoteCharFor("4th"), '"');
    EXPECT_EQ(DictEntryQuoteCharFor(Sjis("ソ").c_str()), '"');  // its trail byte is '\'
    EXPECT_EQ(DictEntryQuoteCharFor(Sjis("犬").c_str()), 0);
    std::string out;
    QuoteEntryText(Sjis("犬").c_str(), out);
    EXPECT_EQ(Utf8(out), "犬");
    out.clear();
    // DictEntryQuoteCharFor asks for quotes because of the trail byte, but here the text is still
    // written bare.
    QuoteEntryText(Sjis("ソ").c_str(), out);
    EXPECT_EQ(Utf8(out), "ソ");
    out.clear();
    QuoteEntryText(Sjis("犬（大）").c_str(), out);
    EXPECT_EQ(Utf8(out), "\"犬（大）\"");
    out.clear();
    QuoteEntryText("a'b", out);
    EXPECT_EQ(out, "\"a'b\"");
    DictEntryStartHeadword(record(), "x");
    const int id = DictEntryAddText(record(), "two words");
    out = "IT=a/";
    // Kind 0 continues the last list: the closing slash of IT=a/ becomes a comma and a new slash
    // is set at the end. Below, id 0 adds nothing, and false as the last argument leaves out the
    // quotes.
    DictEntryFormatCode(record(), 0, id, out, true);
    EXPECT_EQ(out, "IT=a,\"two words\"/");
    DictEntryFormatCode(record(), kKindDe, 0, out, true);
    EXPECT_EQ(out, "IT=a,\"two words\"/");
    DictEntryFormatCode(record(), kKindDe, id, out, false);
    EXPECT_EQ(out, "IT=a,\"two words\"/DE=two words/");
}

TEST_F(EntrySyntaxTest, CoreQuotingUsesTheEntrySyntaxOnceInstalled) {
    InstallEntryQuoting();
    CString text("two words");
    EXPECT_TRUE(QuoteEntryString(text));
    EXPECT_EQ(text.str(), "\"two words\"");
}

TEST_F(EntrySyntaxTest, TokenLengths) {
    // A token counts with its delimiter.
    EXPECT_EQ(DictEntryCheckTokenLengths(("= " + std::string(249, 'a') + "/V").c_str()), 0);
    // 250 letters and the slash make 251, one over the limit; 249 and the slash make 250 and pass.
    EXPECT_EQ(DictEntryCheckTokenLengths(("= " + std::string(250, 'a') + "/V").c_str()), -1);
    EXPECT_EQ(DictEntryCheckTokenLengths(("= " + std::string(251, 'a')).c_str()), -1);
    // Bytes of 0x80 and above count towards the length like letters.
    EXPECT_EQ(DictEntryCheckTokenLengths(("= x " + std::string(260, '\x80')).c_str()), -1);
    EXPECT_EQ(DictEntryCheckTokenLengths(nullptr), 0);
}

}  // namespace
}  // namespace tq
