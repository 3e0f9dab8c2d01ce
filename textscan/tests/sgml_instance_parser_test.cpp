// The hand-written instance parser against the yacc build of its grammar: the same tokens
// must give the same items, ends of data runs, syntax errors (at the same tokens, with
// the same lines), finish or abort, and the same reads of the token source in between.
#include "textscan/detail/sgml_instance_parser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/testing/temp_dir.h"
#include "textscan/sgml_reader.h"
#include "textscan/tests/bison_reference/instance_trace.h"
#include "textscan/tests/sgml_test_support.h"

namespace textscan {
namespace {

using testing::Entry;
using testing::Harness;
using testing::ScannedTokens;
using testing::Show;
using testing::Trace;

// Tokens handed out as the scanner hands them: each read sets the token's text and moves
// the line on; after the last one, the end of input with no text, as often as asked.
struct Token {
    int code;
    ItemValue value;
};

struct FakeTokens {
    const std::vector<Token>* tokens;
    Trace* trace;
    size_t next = 0;

    void Begin(InstScanState&) {}
    void End(InstScanState&) {}

    int operator()(ItemValue* value, InstScanState& st) {
        static const std::array<std::string, 64> texts = [] {
            std::array<std::string, 64> t;
            for (size_t i = 0; i < t.size(); ++i) t[i] = "t" + std::to_string(i);
            return t;
        }();
        *value = ItemValue{};
        int code = 0;
        if (next < tokens->size()) {
            const Token& t = (*tokens)[next];
            code = t.code;
            *value = t.value;
            st.lastToken = texts[next % texts.size()];
            ++next;
        } else {
            st.lastToken = {};
        }
        st.report.lineNumber += 1;
        trace->push_back(Entry{Entry::kRead, code, *value, {}});
        return code;
    }
};

// Random token sequences: mostly the shapes of real markup (tags with attributes, data,
// references, declarations, marked sections), broken by dropped, doubled, replaced and
// foreign tokens, and cut short.
class TokenGenerator {
public:
    TokenGenerator(uint32_t seed, uint8_t mode) : rng_(seed), mode_(mode) {}

    std::vector<Token> Next() {
        tokens_.clear();
        offset_ = static_cast<int32_t>(Below(100));
        int shapes = static_cast<int>(Below(6));
        for (int i = 0; i < shapes; ++i) Shape();
        int mutations = Below(4) == 0 ? 0 : static_cast<int>(Below(3));
        for (int i = 0; i < mutations; ++i) Mutate();
        if (tokens_.size() > 60) tokens_.resize(60);
        return tokens_;
    }

private:
    static constexpr int kAll[] = {
        kTokName, kTokNameToken, kTokNumber, kTokMdc, kTokStago, kTokEtago, kTokTagc,
        kTokVi, kTokNet, kTokMsEnd, kTokUseLink, kTokUseMap, kTokDefault, kTokEmpty,
        kTokInitial, kTokRestore, kTokValue, kTokGroup, kTokEntityRef, kTokPeRef,
        kTokCharRef, kTokData, kTokLineData, kTokComment, kTokMsInclude, kTokMsIgnore,
        kTokInvalid, kTokEnd, 259 /* a code the scanner never gives */};
    static constexpr int kValues[] = {kTokName, kTokNameToken, kTokNumber, kTokDefault, kTokValue};
    static constexpr int kContent[] = {kTokData, kTokLineData, kTokEntityRef, kTokCharRef,
                                       kTokComment, kTokMsInclude, kTokMsEnd};

    uint32_t Below(uint32_t n) { return static_cast<uint32_t>(rng_() % n); }
    template <size_t N>
    int Pick(const int (&codes)[N]) { return codes[Below(N)]; }

    ItemValue Value() {
        static const char* const names[] = {"A", "B", "TABLE", "x", nullptr};
        ItemValue v;
        // Mostly in order, now and then overlapping or going back.
        int32_t length = static_cast<int32_t>(Below(20));
        v.offset = Below(8) == 0 ? static_cast<int32_t>(Below(1000)) : offset_;
        v.length = length;
        offset_ += length + static_cast<int32_t>(Below(3));
        v.kind = static_cast<int32_t>(Below(3));
        v.name = names[Below(5)];
        // The scanner makes no items in mode 1; an invalid one in mode 0 is the missing item.
        v.valid = mode_ == 1 ? Below(8) == 0 : Below(64) != 0;
        return v;
    }
    void Add(int code) { tokens_.push_back(Token{code, Value()}); }

    void Attributes() {
        for (int n = static_cast<int>(Below(4)); n > 0; --n) {
            if (Below(2)) {
                Add(kTokName);
                Add(kTokVi);
            }
            Add(Pick(kValues));
        }
    }
    void Shape() {
        switch (Below(10)) {
        case 0:
        case 1:
            Add(kTokStago);
            if (Below(5) == 0) Add(kTokGroup);
            if (Below(8)) Add(kTokName);
            Attributes();
            Add(Below(4) ? kTokTagc : kTokNet);
            break;
        case 2:
            Add(kTokEtago);
            if (Below(5) == 0) Add(kTokGroup);
            if (Below(8)) Add(kTokName);
            Add(kTokTagc);
            break;
        case 3:
            Add(kTokUseMap);
            Add(Below(3) ? kTokName : kTokEmpty);
            if (Below(2)) Add(Below(2) ? kTokName : kTokGroup);
            Add(kTokMdc);
            break;
        case 4: {
            static const int sets[] = {kTokName, kTokEmpty, kTokInitial, kTokRestore};
            Add(kTokUseLink);
            Add(Pick(sets));
            Add(kTokName);
            Add(kTokMdc);
            break;
        }
        case 5:
            Add(kTokMsIgnore);
            Add(kTokMsEnd);
            break;
        default:
            Add(Pick(kContent));
            break;
        }
    }
    void Mutate() {
        if (tokens_.empty()) {
            Add(Pick(kAll));
            return;
        }
        size_t at = Below(static_cast<uint32_t>(tokens_.size()));
        switch (Below(5)) {
        case 0: tokens_.erase(tokens_.begin() + static_cast<long>(at)); break;
        case 1: tokens_.insert(tokens_.begin() + static_cast<long>(at), tokens_[at]); break;
        case 2: tokens_[at].code = Pick(kAll); break;
        case 3: tokens_.insert(tokens_.begin() + static_cast<long>(at), Token{Pick(kAll), Value()}); break;
        default: tokens_.resize(at); break;
        }
    }

    std::mt19937 rng_;
    uint8_t mode_;
    int32_t offset_ = 0;
    std::vector<Token> tokens_;
};

// Counts of what the sequences led to, so that a generator that misses a path shows.
struct Outcomes {
    int accepted = 0, trailing = 0, aborted = 0, errors = 0, missing = 0, items = 0, runs = 0;
    void Add(const Trace& trace) {
        bool finished = false;
        for (const Entry& e : trace) {
            switch (e.type) {
            case Entry::kFinish: finished = true; break;
            case Entry::kItem: ++items; break;
            case Entry::kEndRun: ++runs; break;
            case Entry::kMessage:
                if (e.text.find("メモリー不足") != std::string::npos) {
                    ++missing;
                } else {
                    ++errors;
                }
                break;
            case Entry::kResult:
                if (e.code == 0) {
                    ++accepted;
                } else if (finished) {
                    ++trailing;
                } else {
                    ++aborted;
                }
                break;
            default: break;
            }
        }
    }
};

// Fewer sequences in the sanitizer build, which runs them ten times slower.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kSequences = 30000;
#else
constexpr int kSequences = 300000;
#endif

TEST(SgmlInstanceParserTest, RandomTokenStreamsParseAsTheGrammarDoes) {
    for (uint8_t mode : {0, 1}) {
        Harness harness(mode);
        TokenGenerator generator(20261216u + mode, mode);
        Outcomes outcomes;
        for (int i = 0; i < kSequences; ++i) {
            std::vector<Token> tokens = generator.Next();
            Trace reference = harness.Reference(FakeTokens{&tokens, harness.trace()});
            Trace hand = harness.Hand(FakeTokens{&tokens, harness.trace()});
            if (hand != reference) {
                std::string codes;
                for (const Token& t : tokens) codes += std::to_string(t.code) + " ";
                FAIL() << "mode " << int(mode) << " tokens " << codes << "\nreference:\n"
                       << Show(reference) << "hand:\n" << Show(hand);
            }
            outcomes.Add(hand);
        }
        EXPECT_GT(outcomes.accepted, kSequences / 10);
        EXPECT_GT(outcomes.trailing, kSequences / 30);
        EXPECT_GT(outcomes.aborted, kSequences / 10);
        EXPECT_GT(outcomes.errors, kSequences / 10);
        if (mode == 0) {
            EXPECT_GT(outcomes.missing, kSequences / 100);
        }
        EXPECT_GT(outcomes.items, kSequences / 30);
        EXPECT_GT(outcomes.runs, kSequences / 30);
    }
}

// What the hand parser hands over for tokens named by their codes (values valid, in order),
// read off its trace: items by kind, "run" for an end of a data run, syntax errors by the
// token they name, "finish" and the result.
std::string Summary(const Trace& trace) {
    std::string out;
    for (const Entry& e : trace) {
        std::string word;
        switch (e.type) {
        case Entry::kItem: word = "k" + std::to_string(e.value.kind); break;
        case Entry::kEndRun: word = "run"; break;
        case Entry::kFinish: word = "finish"; break;
        case Entry::kResult: word = "=" + std::to_string(e.code); break;
        case Entry::kMessage: {
            size_t from = e.text.find("= ");
            size_t to = e.text.find("': parse error");
            word = from == std::string::npos || to == std::string::npos
                       ? "missing"
                       : "err@" + e.text.substr(from + 2, to - from - 2);
            break;
        }
        default: continue;
        }
        out += (out.empty() ? "" : " ") + word;
    }
    return out;
}

std::vector<Token> Tokens(const std::string& codes, bool valid) {
    static const std::pair<const char*, int> names[] = {
        {"NAME", kTokName}, {"NAME_TOKEN", kTokNameToken}, {"MDC", kTokMdc}, {"STAGO", kTokStago},
        {"ETAGO", kTokEtago}, {"TAGC", kTokTagc}, {"VI", kTokVi}, {"NET", kTokNet},
        {"MS_END", kTokMsEnd}, {"USELINK", kTokUseLink}, {"USEMAP", kTokUseMap},
        {"VALUE", kTokValue}, {"GROUP", kTokGroup}, {"DATA", kTokData}, {"EMPTY", kTokEmpty},
        {"MS_IGNORE", kTokMsIgnore}, {"INVALID", kTokInvalid}, {"END", kTokEnd}};
    std::vector<Token> tokens;
    std::istringstream in(codes);
    int32_t offset = 0;
    for (std::string word; in >> word;) {
        int code = -1;
        for (const auto& [name, c] : names) {
            if (word == name) code = c;
        }
        EXPECT_NE(code, -1) << word;
        tokens.push_back(Token{code, ItemValue{offset, 2, 0, "N", valid}});
        offset += 2;
    }
    return tokens;
}

// The grammar's recovery, as the reader relies on it (the differential test holds the
// rest).
TEST(SgmlInstanceParserTest, RecoversGivesUpAndEndsAsTheGrammarDoes) {
    struct Case {
        uint8_t mode;
        const char* tokens;
        const char* expected;
    } cases[] = {
        {0, "STAGO NAME NAME VI VALUE NAME TAGC DATA", "k1 k4 finish =0"},
        {0, "STAGO GROUP NAME VALUE TAGC ETAGO GROUP NAME TAGC", "k9 k9 finish =0"},
        // "<a <b>": the scanner's "<" is invalid in the tag; the tag ends at the next ">",
        // kept as data.
        {0, "STAGO NAME INVALID DATA ETAGO NAME TAGC DATA", "err@t2 k4 k4 finish =0"},
        {0, "STAGO INVALID TAGC", "err@t1 run finish =0"},
        {0, "ETAGO NAME NET DATA TAGC", "err@t2 run finish =0"},
        // No new error until three tokens are shifted after one; the second is not reported.
        {0, "STAGO NAME INVALID TAGC STAGO INVALID TAGC", "err@t2 k4 run finish =0"},
        {0, "STAGO NAME INVALID TAGC DATA DATA STAGO INVALID TAGC", "err@t2 k4 k4 k4 err@t7 run finish =0"},
        // At the end of input while recovering, or where nothing recovers, it gives up.
        {0, "STAGO NAME INVALID", "err@t2 =1"},
        {0, "STAGO NAME", "err@ =1"},
        {0, "USEMAP NAME NAME NAME MDC DATA", "err@t3 =1"},
        {0, "USEMAP EMPTY GROUP MDC USELINK EMPTY NAME MDC", "k9 k9 finish =0"},
        {0, "MS_IGNORE DATA", "err@t1 =1"},
        // What cannot follow the content ends the instance and is reported after it.
        {0, "DATA TAGC DATA", "k4 finish err@t1 =1"},
        {0, "STAGO INVALID TAGC TAGC", "err@t1 run finish =1"},
        {1, "STAGO NAME TAGC DATA ETAGO TAGC", "run run run finish =0"},
    };
    for (const Case& c : cases) {
        Harness harness(c.mode);
        std::vector<Token> tokens = Tokens(c.tokens, c.mode == 0);  // as the scanner makes them
        Trace hand = harness.Hand(FakeTokens{&tokens, harness.trace()});
        EXPECT_EQ(Summary(hand), c.expected) << c.tokens;
        EXPECT_EQ(hand, harness.Reference(FakeTokens{&tokens, harness.trace()})) << c.tokens;
    }
    // An item that cannot be made ends the parse, except in mode 1.
    for (uint8_t mode : {0, 1}) {
        Harness harness(mode);
        std::vector<Token> tokens = Tokens("DATA DATA", false);
        Trace hand = harness.Hand(FakeTokens{&tokens, harness.trace()});
        EXPECT_EQ(Summary(hand), mode == 0 ? "missing =1" : "run run finish =0");
        EXPECT_EQ(hand, harness.Reference(FakeTokens{&tokens, harness.trace()}));
    }
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::filesystem::path> Pages() {
    std::vector<std::filesystem::path> pages;
    for (const char* folder : {"html", "instance"}) {
        size_t first = pages.size();
        for (const auto& e : std::filesystem::directory_iterator(
                 tq_testing::SourceDir() / "textscan/tests/data" / folder)) {
            if (e.path().extension() == ".html") pages.push_back(e.path());
        }
        std::sort(pages.begin() + static_cast<long>(first), pages.end());
    }
    return pages;
}

TEST(SgmlInstanceParserTest, ScannedPagesAndMarkupParseAsTheGrammarDoes) {
    static const char* const pieces[] = {
        "<a", "<b", "</a", "</", "<", ">", "/>", "/", " ", "\n", "\r\n\r\n", "x", "text ",
        "=", "\"v\"", "'v'", "\"", "'", "#DEFAULT", "12", "-x", "(a|b)", "(", ")", "&amp;",
        "&#65;", "&(x;", "&", "<!--c-->", "<!-- ", "-->", "--", "<!>", "<!USEMAP", "<!USELINK",
        "#EMPTY", "#INITIAL", "#RESTORE", "%p;", "%(", "<![ INCLUDE [", "<![ IGNORE [", "<![",
        "]]>", "]", "<?pi>", "<>", "</>", "<!", "\x1B$B"};
    std::vector<std::string> texts;
    for (const auto& page : Pages()) texts.push_back(ReadFile(page));
    std::mt19937 rng(1216);
    for (int i = 0; i < 20000; ++i) {
        std::string text;
        for (int n = static_cast<int>(rng() % 24); n > 0; --n) {
            text += pieces[rng() % (sizeof pieces / sizeof *pieces)];
        }
        texts.push_back(text);
    }
    int errors = 0;
    for (uint8_t mode : {0, 1}) {
        Harness harness(mode);
        for (const std::string& text : texts) {
            Trace reference = harness.Reference(ScannedTokens{text, harness.trace(), {}});
            Trace hand = harness.Hand(ScannedTokens{text, harness.trace(), {}});
            ASSERT_EQ(hand, reference) << "mode " << int(mode) << " text " << text << "\nreference:\n"
                                       << Show(reference) << "hand:\n" << Show(hand);
            for (const Entry& e : hand) errors += e.type == Entry::kMessage;
        }
    }
    EXPECT_GT(errors, 1000);
}

// The reader's whole answer for a page: run code, error file, messages, tree and ranges,
// with the folders of the page and the DTD written as <page> and <dtd>.
std::string ReaderDump(const std::string& page, const std::string& dtd, const std::string& errors) {
    textscan::testing::CaptureSink sink;
    SgmlReader reader(&sink);
    SgmlSource source;
    source.mainPath = page.c_str();
    source.declPaths[0] = dtd.c_str();
    source.errorPath = errors.c_str();
    int run = reader.Run(source, nullptr);
    std::string out = "run " + std::to_string(run) + "\nerrors:\n";
    out += platform::SjisToUtf8Lossy(ReadFile(errors));
    out += "messages:\n" + sink.All();
    out += "tree: " + textscan::testing::DumpTree(reader.instance()) + "\nranges:";
    reader.ReadMarkedRanges(page.c_str(), [&](int32_t offset, const char*, int32_t length) {
        out += " " + std::to_string(offset) + "+" + std::to_string(length);
    });
    out += "\n";
    std::string pageFolder = std::filesystem::path(page).parent_path().string();
    std::string dtdFolder = std::filesystem::path(dtd).parent_path().string();
    for (const auto& [folder, mark] : {std::pair{pageFolder, "<page>"}, std::pair{dtdFolder, "<dtd>"}}) {
        for (size_t at; (at = out.find(folder)) != std::string::npos;) out.replace(at, folder.size(), mark);
    }
    return out;
}

// The reader over the test pages and pages of broken markup gives the trees, ranges and
// messages it gave when the instance was parsed by the yacc parser (recorded then).
TEST(SgmlInstanceParserTest, ReaderGivesWhatItGaveWithTheYaccParser) {
    std::filesystem::path strict =
        "/usr/share/xml/w3c-sgml-lib/schema/dtd/REC-html401-19991224/strict.dtd";
    std::filesystem::path data = tq_testing::SourceDir() / "textscan/tests/data/instance";
    tq_testing::TempDir dir;
    std::string errors = (dir / "errors.txt").string();
    for (const auto& [dtd, golden] :
         {std::pair{tq_testing::BinaryDir() / "dtd/html.dtd", data / "html_dtd.golden"},
          std::pair{strict, data / "strict_dtd.golden"}}) {
        if (!std::filesystem::exists(dtd)) continue;  // the W3C DTDs are not installed
        std::string all;
        for (const auto& page : Pages()) {
            all += "== " + page.filename().string() + "\n" + ReaderDump(page.string(), dtd.string(), errors);
        }
        EXPECT_EQ(all, ReadFile(golden)) << dtd;
    }
}

}  // namespace
}  // namespace textscan
