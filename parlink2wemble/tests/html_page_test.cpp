// HTML page translation: lifting inline tags out of sentences and putting them back, the
// packed form they travel in, parsing a page, and whole pages over the scripted engine.
#include <cctype>
#include <cstdlib>
#include <set>

#include "parlink2wemble/html_page.h"
#include "parlink2wemble/tests/plk_fixture.h"
#include "parlink2wemble/text_functions.h"
#include "parlink2wemble/work_folder.h"

namespace plk_testing {
namespace {

using plk::TagPair;

class HtmlPageTest : public PlkFixture {
  protected:
    HtmlPageTest() : tables_((DataFolder() + "htmltran.tbl").c_str(), nullptr) {}

    // The bare text and each pair as "open@position close@position".
    std::pair<std::string, std::vector<std::string>> Lift(std::string text, bool displayBoth = false) {
        std::vector<TagPair> pairs;
        plk::LiftInlineTags(text, pairs, displayBoth, tables_);
        std::vector<std::string> out;
        for (const TagPair& p : pairs)
            out.push_back(p.openText + "@" + std::to_string(p.openPos) + " " + p.closeText + "@" +
                          std::to_string(p.closePos));
        return {text, out};
    }
    // Translates a page over the scripted engine; the page as UTF-8 text.
    std::string Page(plk::Transvr& driver, const std::string& page, bool displayBoth, HRESULT expected = S_OK) {
        char* out = nullptr;
        int32_t length = 0;
        EXPECT_EQ(driver.TranslateHtml("utf-8", "", "", displayBoth, nullptr, 0, page.c_str(),
                                       static_cast<uint32_t>(page.size()), &out, &length),
                  expected);
        if (!out) return {};
        std::string text(out);
        EXPECT_EQ(static_cast<size_t>(length), text.size() + 1);
        std::free(out);
        return text;
    }

    plk::TagTablePair tables_;
};

TEST_F(HtmlPageTest, LiftingLeavesTheBareSentence) {
    auto [bare, pairs] = Lift("see <a href=\"x\">this</a> page");
    EXPECT_EQ(bare, "see this page");
    EXPECT_EQ(pairs, (std::vector<std::string>{"<a href=\"x\">@4 </a>@8"}));
    auto nested = Lift("<b>very <i>big</i></b> cat<br>");
    EXPECT_EQ(nested.first, "very big cat");
    EXPECT_EQ(nested.second, (std::vector<std::string>{"<i>@5 </i>@8", "<b>@0 </b>@8", "<br>@12 @12"}));
}

TEST_F(HtmlPageTest, StrayTagsAreLiftedToo) {
    auto [bare, pairs] = Lift("a <custom x=1> b <em>c</em> <open");
    EXPECT_EQ(bare, "a  b c ");
    EXPECT_EQ(pairs, (std::vector<std::string>{"<em>@5 </em>@6", "<custom x=1>@2 @7", "<open@7 @7"}));
}

TEST_F(HtmlPageTest, DisplayBothKeepsOnlyLinksAndBreaks) {
    auto [bare, pairs] = Lift("<b>big</b> <A HREF=y>cat</A><br/> <BR class=x>", true);
    EXPECT_EQ(bare, "big cat ");
    EXPECT_EQ(pairs, (std::vector<std::string>{"<A HREF=y>@4 </A>@7", "<br/>@7 @8", "<BR class=x>@8 @8"}));
}

TEST_F(HtmlPageTest, TagsGoBackIntoTheTranslation) {
    std::vector<TagPair> pairs = {{2, 0, "<b>", 5, 0, "</b>"}, {0, 0, "<a href=z>", 7, 0, "</a>"}};
    std::string text = "a big cat";
    plk::ApplyTagInsertions(text, pairs);
    EXPECT_EQ(text, "<a href=z>a <b>big</b> c</a>at");
    // A pair without a place goes to the start, closing text with it; places beyond the
    // end are the end.
    std::vector<TagPair> lost = {{-1, 0, "<i>", 3, 0, "</i>"}, {50, 0, "<br>", 60, 0, ""}};
    text = "xyz";
    plk::ApplyTagInsertions(text, lost);
    EXPECT_EQ(text, "<i></i>xyz<br>");
}

TEST_F(HtmlPageTest, TagsNeverSplitACharacterOrAReference) {
    std::vector<TagPair> pairs = {{1, 0, "<b>", 4, 0, "</b>"}};
    std::string text = Sjis("猫") + "&amp;x";  // bytes: 2 + 5 + 1
    plk::ApplyTagInsertions(text, pairs);
    EXPECT_EQ(text, "<b>" + Sjis("猫") + "</b>&amp;x");
}

TEST_F(HtmlPageTest, NormalisingPutsEmptyElementsBackAndMergesPairs) {
    std::string sentence = "go here now";
    std::vector<TagPair> pairs = {
        {3, 0, "<i>", 7, 0, "</i>"},
        {3, 0, "<b>", 7, 0, "</b>"},
        {0, 0, "<a name=t>", 0, 0, "</a>"},
        {0, 0, "<u>", 11, 0, "</u>"},
    };
    plk::NormaliseTagPairs(sentence, pairs);
    EXPECT_EQ(sentence, "<a name=t></a>go here now");
    ASSERT_EQ(pairs.size(), 3u);
    // Sorted: the emptied pair, then the outer pair, then the merged inner one.
    EXPECT_TRUE(pairs[0].openText.empty() && pairs[0].closeText.empty());
    EXPECT_EQ(pairs[0].closePos, 14);
    EXPECT_EQ(pairs[1].openText, "<u>");
    EXPECT_EQ(pairs[2].openText, "<i><b>");
    EXPECT_EQ(pairs[2].closeText, "</b></i>");
    EXPECT_EQ(pairs[2].openPos, 17);
    // Packed: count, then kind, start, inclusive end.
    std::string packed = plk::PackTagPairs(pairs, false);
    ASSERT_EQ(packed.size(), 2u + 3 * 6);
    auto word = [&packed](size_t i) { return static_cast<int16_t>(static_cast<uint8_t>(packed[2 * i]) |
                                                                   (static_cast<uint8_t>(packed[2 * i + 1]) << 8)); };
    EXPECT_EQ(word(0), 3);
    EXPECT_EQ(word(1), 4);  // an emptied pair
    EXPECT_EQ(word(4), 5);
    EXPECT_EQ(word(8), 17);
    EXPECT_EQ(word(9), 20);
    EXPECT_EQ(plk::PackTagPairs(pairs, true)[2], 12);
}

TEST_F(HtmlPageTest, UnpackingNeedsOneEntryPerPair) {
    std::vector<TagPair> pairs(2);
    std::string answer = plk::PackTagPairs({{1, 0, "<b>", 4, 0, "</b>"}, {6, 0, "<i>", 6, 0, ""}}, false);
    ASSERT_TRUE(plk::UnpackTagPairs(answer, pairs));
    EXPECT_EQ(pairs[0].openPos, 1);
    EXPECT_EQ(pairs[0].closePos, 4);
    EXPECT_EQ(pairs[1].closePos, 6);
    std::vector<TagPair> three(3);
    EXPECT_FALSE(plk::UnpackTagPairs(answer, three));
    EXPECT_FALSE(plk::UnpackTagPairs(answer.substr(0, 9), pairs));
}

TEST_F(HtmlPageTest, WrappingAndDummyMarkup) {
    EXPECT_EQ(plk::WrapTranslation("x", false, false, false),
              "<span xml:lang=\"ja\" class=\"OVHTML_TXN\" lang=\"ja\">x</span>");
    EXPECT_EQ(plk::WrapTranslation("x", true, true, false),
              "<br class=\"OVHTML_BR\"><span xml:lang=\"en\" class=\"OVHTML_TXN\" lang=\"en\">x</span> "
              "<br class=\"OVHTML_BR\">");
    std::string dummy = plk::WrapTranslation("x", false, false, true) + plk::WrapTranslation("y", true, false, true);
    plk::ReplaceDummyMarkup(dummy);
    EXPECT_EQ(dummy, plk::WrapTranslation("x", false, false, false) + plk::WrapTranslation("y", true, false, false));
}

TEST_F(HtmlPageTest, PageIsCutIntoMarkupAndSentences) {
    plk::WorkFolder work;
    plk::HtmlPage html;
    html.paths = plk::HtmlPaths::For(DataFolder(), work.path());
    const std::string page = "<html><p>A <b>big</b> cat. A dog.<script>var a = 1;</script>";
    ASSERT_TRUE(plk::ParseHtmlDocument(html, page, "en", false, DataFolder(), work.path()));
    std::string joined;
    std::vector<std::string> sentences;
    for (size_t i = 0; i < html.segments.size(); ++i) {
        joined += html.SegmentText(i);
        if (html.segments[i].kind != -1) sentences.emplace_back(html.SegmentText(i));
    }
    EXPECT_EQ(joined, page);
    EXPECT_EQ(sentences, (std::vector<std::string>{"A <b>big</b> cat.", "A dog."}));
    EXPECT_FALSE(plk::ParseHtmlDocument(html, page, "de", false, DataFolder(), work.path()));
}

TEST_F(HtmlPageTest, PageCannotMakeTheReaderOpenOtherFiles) {
    std::ofstream(dir_ / "outside.dtd") << "<!ELEMENT OUTSIDE - - (#PCDATA)>\n";
    const std::string page = "<!DOCTYPE HTML [<!ENTITY % e SYSTEM \"" + (dir_ / "outside.dtd").string() +
                             "\"> %e;]><p>A cat.</p>";
    plk::WorkFolder work;
    plk::HtmlPage html;
    html.paths = plk::HtmlPaths::For(DataFolder(), work.path());
    ASSERT_TRUE(plk::ParseHtmlDocument(html, page, "en", false, DataFolder(), work.path()));
    auto log = plk::ReadFileText(html.paths.errorLog);
    ASSERT_TRUE(log);
    EXPECT_NE(log->find(Sjis("ファイルオープンエラー")), std::string::npos) << *log;
    // The run's files are in its own folder and gone with it.
    EXPECT_EQ(fs::path(html.paths.errorLog).parent_path(), work.path());
    EXPECT_EQ(std::distance(fs::directory_iterator(work.path()), fs::directory_iterator()), 1);
}

TEST_F(HtmlPageTest, ReplaceModeWrapsEverySentence) {
    auto driver = StartedDriver("tq6ej", StandardConfig("", "", "plain"));
    engine_.translations["A cat."] = Sjis("猫。");
    engine_.translations["A dog."] = Sjis("犬。");
    EXPECT_EQ(Page(*driver, "<p>A cat. A dog.</p>", false),
              "<p><span xml:lang=\"ja\" class=\"OVHTML_TXN\" lang=\"ja\">猫。</span> "
              "<span xml:lang=\"ja\" class=\"OVHTML_TXN\" lang=\"ja\">犬。</span></p>");
    EXPECT_EQ(Page(*driver, "<p>A cat.", true),
              "<p>A cat.<br class=\"OVHTML_BR\"><span xml:lang=\"ja\" class=\"OVHTML_TXN\" lang=\"ja\">猫。</span>"
              "<br class=\"OVHTML_BR\">");
}

TEST_F(HtmlPageTest, JapaneseSourceGivesEnglishSpansFollowedByABlank) {
    auto driver = StartedDriver("tq6je");
    engine_.translations[Sjis("猫です。")] = "It is a cat.";
    EXPECT_EQ(Page(*driver, "<p>猫です。</p>", false),
              "<p><span xml:lang=\"en\" class=\"OVHTML_TXN\" lang=\"en\">It is a cat.</span> </p>");
    // The hint of a Japanese sentence is always 0.
    EXPECT_EQ(std::get<int32_t>(engine_.CallsOf(kTranslateSimple).back()->args[1]), 0);
}

TEST_F(HtmlPageTest, EngineWithoutPhrasesLosesInlineMarkupOfTheTranslation) {
    auto driver = StartedDriver("tq6ej", StandardConfig("", "", "plain"));
    std::string out = Page(*driver, "<p>A <b>big</b> cat.</p>", false);
    EXPECT_EQ(out.find("<b>"), std::string::npos);
    EXPECT_NE(out.find("[A big cat.]"), std::string::npos);
    EXPECT_TRUE(engine_.CallsOf(kGetInfo).empty());
}

TEST_F(HtmlPageTest, TagsTravelThroughAnEngineThatCarriesThem) {
    auto driver = StartedDriver("tq6ej");
    engine_.translations["A big cat."] = Sjis("大きい猫。");
    // The engine places the bold pair on its "大きい" (bytes 0-5).
    engine_.tagAnswer = plk::PackTagPairs({{0, 0, "<b>", 6, 0, "</b>"}}, false);
    std::string out = Page(*driver, "<p>A <b>big</b> cat.</p>", false);
    EXPECT_NE(out.find("<b>大きい</b>猫。"), std::string::npos) << out;
    auto sent = engine_.CallsOf(kTranslateSimple);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(FakeEngine::Text(*sent[0], 2), "A big cat.");
    // An answer with another count: the tags still reach the translation, at its start.
    engine_.tagAnswer = plk::PackTagPairs({}, false);
    out = Page(*driver, "<p>A <b>big</b> cat.</p>", false);
    EXPECT_NE(out.find("<b></b>大きい猫。"), std::string::npos) << out;
}

TEST_F(HtmlPageTest, DisplayBothCarriesLinksButNotBold) {
    auto driver = StartedDriver("tq6ej");
    std::string out = Page(*driver, "<p>A <b>big</b> <a href=\"c.html\">cat</a>.</p>", true);
    // The source stays whole; its translation keeps the link only.
    EXPECT_EQ(out.find("<p>A <b>big</b> <a href=\"c.html\">cat</a>."), 0u) << out;
    std::string translation = out.substr(out.find("OVHTML_TXN"));
    EXPECT_EQ(translation.find("<b>"), std::string::npos);
    EXPECT_NE(translation.find("<a href=\"c.html\">"), std::string::npos);
}

TEST_F(HtmlPageTest, SentenceWithManyTagsKeepsThemAll) {
    auto driver = StartedDriver("tq6ej");
    std::string sentence;
    for (int i = 0; i < 40; ++i) sentence += "<b>w" + std::to_string(i) + "</b> ";
    std::string out = Page(*driver, "<p>" + sentence + "end.</p>", false);
    size_t open = 0, close = 0;
    for (size_t at = out.find("<b>"); at != std::string::npos; at = out.find("<b>", at + 1)) ++open;
    for (size_t at = out.find("</b>"); at != std::string::npos; at = out.find("</b>", at + 1)) ++close;
    EXPECT_EQ(open, 40u);
    EXPECT_EQ(close, 40u);
    // More than 32 pairs do not travel: the engine got an empty array.
    auto sent = engine_.CallsOf(kTranslateSimple);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(std::get<pa::BstrBytes>(sent.back()->args[6])[0], 0);
}

TEST_F(HtmlPageTest, RefusedSentenceStaysAsThePageHasItWithItsTags) {
    auto driver = StartedDriver("tq6ej");
    engine_.failingSentences.insert("A big cat.");
    EXPECT_EQ(Page(*driver, "<p>A <b>big</b> cat.</p>", false, E_FAIL), "<p>A <b>big</b> cat.</p>");
}

TEST_F(HtmlPageTest, SourceLanguageWithoutSegmenterFails) {
    auto driver = StartedDriver("tq6ej");
    plk::CopyToField(driver->StartedRecord()->detail.FromLang, 32, "de");
    Page(*driver, "<p>A cat.</p>", false, E_FAIL);
}

TEST_F(HtmlPageTest, UnicodeInputAndUtf8Output) {
    auto driver = StartedDriver("tq6ej");
    engine_.translations["Caf&#233; \xE2\x80\x94 ok."] = "x";
    std::u16string page = u"<p>Café — ok.</p><p>猫</p>";
    char* out = nullptr;
    int32_t length = 0;
    ASSERT_EQ(driver->TranslateHtml("Unicode", "", "", false, nullptr, 0, page.c_str(), 1, &out, &length), S_OK);
    std::string text(out);
    std::free(out);
    // What Shift-JIS cannot write travels as a character reference and stays in the page.
    EXPECT_NE(text.find("Caf&#233;"), std::string::npos) << text;
    EXPECT_NE(text.find("猫"), std::string::npos);
    EXPECT_EQ(static_cast<size_t>(length), text.size() + 1);
}

// The page's own elements as their tags name them, in order ("p", "/p" ...), and the
// tags found inside each translation span.
struct PageMarkup {
    std::vector<std::string> tags;
    std::vector<std::string> insideSpans;
    size_t spans = 0;
    size_t lineBreaks = 0;
};

PageMarkup Markup(const std::string& html) {
    static const std::set<std::string> structural = {"html", "head", "title", "body", "p", "div",
                                                     "ul", "li", "script", "style"};
    const std::string spanOpen = "<span xml:lang=\"ja\" class=\"OVHTML_TXN\" lang=\"ja\">";
    PageMarkup out;
    bool inSpan = false;
    for (size_t at = 0; (at = html.find('<', at)) != std::string::npos; ++at) {
        if (html.compare(at, spanOpen.size(), spanOpen) == 0) {
            inSpan = true;
            ++out.spans;
            continue;
        }
        if (html.compare(at, 7, "</span>") == 0) {
            inSpan = false;
            continue;
        }
        if (html.compare(at, 22, "<br class=\"OVHTML_BR\">") == 0) {
            ++out.lineBreaks;
            continue;
        }
        size_t name = at + 1 + (html.compare(at, 2, "</") == 0);
        size_t end = name;
        while (end < html.size() && std::isalpha(static_cast<unsigned char>(html[end]))) ++end;
        std::string tag = plk::LowerAscii(html.substr(name, end - name));
        if (!structural.count(tag)) continue;
        tag = html.substr(at + 1, name - at - 1) + tag;
        (inSpan ? out.insideSpans : out.tags).push_back(tag);
    }
    return out;
}

// Pages come back with their own markup where it was, and the library's markup whole:
// a script or style sheet holding tags, a stray "<" before the page's markup, a lone
// lead byte before it.
TEST_F(HtmlPageTest, PagesComeBackWithTheirMarkupWhole) {
    auto driver = StartedDriver("tq6ej");
    struct Case {
        std::string page;
        const char* charset;
        std::string keptWhole;  // text of the page that must come back as it was
    };
    const std::string script = "<script>document.write(\"<p><b>Hi. There.</b>\"); if (a</b) x();</script>";
    const std::string style = "<style>p { color: red } /* <div>Big words.</div> */</style>";
    const std::vector<Case> cases = {
        {"<html><head><title>T</title>" + style + script + "</head><body><p>A cat.</p>" + script +
             "<div>" + style + "</div></body></html>",
         "utf-8", script},
        {"<p>Odd: x <y is odd.</p><p>Next one.</p>", "utf-8", "</p><p>"},
        {"<p>abc\x82</p><p>Next.</p><p>\x82</p>", "shift_jis", "</p><p>"},
    };
    engine_.failingSentences = {"abc\x82", "abc&#65533;", "\x82", "&#65533;"};
    for (const Case& c : cases) {
        const PageMarkup in = Markup(c.page);
        // The engine refuses the sentences of a lone lead byte: the page comes back whole,
        // and the refusal is answered.
        const HRESULT expected = c.keptWhole == "</p><p>" && std::string(c.charset) == "shift_jis" ? E_FAIL : S_OK;
        for (bool displayBoth : {false, true}) {
            char* text = nullptr;
            int32_t length = 0;
            ASSERT_EQ(driver->TranslateHtml(c.charset, "", "", displayBoth, nullptr, 0, c.page.c_str(),
                                            static_cast<uint32_t>(c.page.size()), &text, &length),
                      expected);
            const std::string out(text);
            std::free(text);
            const PageMarkup back = Markup(out);
            EXPECT_EQ(back.tags, in.tags) << out;
            EXPECT_TRUE(back.insideSpans.empty()) << out;
            EXPECT_GT(back.spans, 0u);
            EXPECT_EQ(back.lineBreaks, displayBoth ? 2 * back.spans : 0u) << out;
            EXPECT_NE(out.find(c.keptWhole), std::string::npos) << out;
        }
    }
}

// A failed engine call is never passed off as a translation: a sentence the engine refuses
// stays as the page has it and the page goes on; an engine that is gone ends the page
// there. The sentences translated before stay, and the failure is answered.
TEST_F(HtmlPageTest, FailedEngineCallsLeaveTheirSentencesAsThePageHasThem) {
    const std::string page = "<p>One.</p><p>Two.</p><p>Three.</p><p>Four.</p>";
    struct Case {
        const char* name;
        std::set<std::string> refused, goneAt;
        HRESULT result;
        std::vector<std::string> translated;  // the sentences wrapped as translations
        std::string asThePageHasIt;
    };
    const Case cases[] = {
        {"refused", {"Two."}, {}, E_FAIL, {"[One.]", "[Three.]", "[Four.]"}, "<p>Two.</p>"},
        {"gone", {}, {"Three."}, PLK_E_ENGINE_UNAVAILABLE, {"[One.]", "[Two.]"}, "<p>Three.</p><p>Four.</p>"},
    };
    for (const Case& c : cases) {
        for (bool displayBoth : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (displayBoth ? " both" : ""));
            auto driver = StartedDriver("tq6ej");
            engine_.failingSentences = c.refused;
            engine_.goneAtSentences = c.goneAt;
            engine_.gone = false;
            const std::string out = Page(*driver, page, displayBoth, c.result);
            std::vector<std::string> wrapped;
            const std::string open = "lang=\"ja\">";
            for (size_t at = out.find(open); at != std::string::npos; at = out.find(open, at + 1)) {
                wrapped.push_back(out.substr(at + open.size(), out.find("</span>", at) - at - open.size()));
            }
            EXPECT_EQ(wrapped, c.translated) << out;
            EXPECT_NE(out.find(c.asThePageHasIt), std::string::npos) << out;
        }
    }
}

// The links of the page, in its markup and in its sentences, take the caller's address
// for them.
TEST_F(HtmlPageTest, LinksTakeTheRewriteEntrysAddress) {
    auto driver = StartedDriver("tq6ej");
    const std::string page = "<div><a href=\"up.html\"><img src=\"i.png\"></a></div><p>See <a href=\"next.html\">this</a>.</p>";
    const PLK_UrlRewrite rewrites[] = {{0x200, "http://eid=EJ,style=xlatn/?{url}"}};
    for (bool displayBoth : {false, true}) {
        char* text = nullptr;
        int32_t length = 0;
        ASSERT_EQ(driver->TranslateHtml("utf-8", "", "http://127.0.0.1/a/page.html", displayBoth, rewrites, 1,
                                        page.c_str(), 1, &text, &length),
                  S_OK);
        const std::string out(text);
        std::free(text);
        EXPECT_NE(out.find("<a href=\"http://eid=EJ,style=xlatn/?http://127.0.0.1/a/up.html\"><img src=\"i.png\">"),
                  std::string::npos) << out;
        EXPECT_NE(out.find("<a href=\"http://eid=EJ,style=xlatn/?http://127.0.0.1/a/next.html\">"), std::string::npos)
            << out;
        EXPECT_EQ(out.find("\"next.html\""), std::string::npos) << out;
    }
}

// A "<" that begins no markup ("x < y", "a <= b", "3<4") is text of the sentence: the
// engine translates it, and no part of the sentence is lost in either mode.
TEST_F(HtmlPageTest, LessThanSignIsTextOfTheSentence) {
    auto driver = StartedDriver("tq6ej");
    for (bool displayBoth : {false, true}) {
        engine_.calls.clear();
        std::string out = Page(*driver, "<p>Use <b>x < y</b> here, as 3<4 and a <= b.</p>", displayBoth);
        auto sent = engine_.CallsOf(kTranslateSimple);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(FakeEngine::Text(*sent[0], 2), "Use x < y here, as 3<4 and a <= b.");
        EXPECT_NE(out.find("3<4 and a <= b.]"), std::string::npos) << out;
    }
}

}  // namespace
}  // namespace plk_testing
