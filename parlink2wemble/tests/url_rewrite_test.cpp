// The links of a translated page in the caller's form: relative addresses resolved
// against the page's, only links to other web pages rewritten.
#include "parlink2wemble/url_rewrite.h"

#include <gtest/gtest.h>

namespace plk {
namespace {

TEST(UrlRewriteTest, ReferencesResolveAgainstTheBase) {
    // The examples of RFC 3986, section 5.4, and a few of pages.
    const char* base = "http://a/b/c/d;p?q";
    // Each pair is a reference and its expected result. They include paths that climb above the
    // root, where the surplus ".." are dropped, and absolute addresses, which take nothing from
    // the base but still lose their dot segments.
    const std::pair<const char*, const char*> cases[] = {
        {"g", "http://a/b/c/g"},          {"./g", "http://a/b/c/g"},       {"g/", "http://a/b/c/g/"},
        {"/g", "http://a/g"},             {"//g", "http://g"},             {"?y", "http://a/b/c/d;p?y"},
        {"g?y", "http://a/b/c/g?y"},      {"#s", "http://a/b/c/d;p?q#s"},  {"g#s", "http://a/b/c/g#s"},
        {";x", "http://a/b/c/;x"},        {"", "http://a/b/c/d;p?q"},      {".", "http://a/b/c/"},
        {"..", "http://a/b/"},            {"../g", "http://a/b/g"},        {"../..", "http://a/"},
        {"../../../g", "http://a/g"},     {"/./g", "http://a/g"},          {"g/../h", "http://a/b/c/h"},
        {"https://x/y/../z", "https://x/z"}, {"mailto:me@example.org", "mailto:me@example.org"},
    };
    for (const auto& [reference, expected] : cases) {
        EXPECT_EQ(ResolveUrl(base, reference), expected) << reference;
    }
    // A base without a path needs a slash put between its authority and the relative path.
    EXPECT_EQ(ResolveUrl("http://127.0.0.1:8000", "page.html"), "http://127.0.0.1:8000/page.html");
    // Without a base scheme a relative reference cannot be resolved, while the absolute one below
    // needs no base at all.
    EXPECT_EQ(ResolveUrl("", "page.html"), std::nullopt);
    EXPECT_EQ(ResolveUrl("", "http://x/page.html"), "http://x/page.html");
}

TEST(UrlRewriteTest, LinksToOtherPagesTakeTheTemplate) {
    // The first entry lacks the kRewriteLinks bit, so its template must be passed over for the
    // second one.
    const PLK_UrlRewrite links[] = {{0x100, "http://other/{url}"}, {kRewriteLinks, "http://eid=EJ,style=both/?{url}"}};
    const char* base = "http://127.0.0.1/dir/page.html";
    // The part of the template before "{url}"; a link that already begins with it has to stay as
    // it is.
    const std::string prefix = "http://eid=EJ,style=both/?";
    struct Case {
        const char* name;
        std::string page;
        std::string expected;
    };
    // A rewritten value comes out in double quotes whatever quotes it had, and the rest of the tag
    // keeps its spelling and case. References are decoded before the address is resolved and
    // encoded again afterwards, so "&amp;" must not turn into "&amp;amp;" and a decoded quote must
    // not end the attribute early. In the cases that stay unchanged, the output must equal the
    // input byte for byte.
    const Case cases[] = {
        {"relative", "<a href=\"next.html\">x</a>", "<a href=\"" + prefix + "http://127.0.0.1/dir/next.html\">x</a>"},
        {"absolute, single quotes, attributes kept", "<p><A class=k HREF='https://e.org/a?b=1&amp;c=2' id=x>",
         "<p><A class=k HREF=\"" + prefix + "https://e.org/a?b=1&amp;c=2\" id=x>"},
        {"unquoted", "<a href=../up.html>", "<a href=\"" + prefix + "http://127.0.0.1/up.html\">"},
        {"area", "<area shape=rect href=\"/map\">", "<area shape=rect href=\"" + prefix + "http://127.0.0.1/map\">"},
        {"place in the page", "<a href=\"#top\">", "<a href=\"#top\">"},
        {"script", "<a href=\"javascript:go()\">", "<a href=\"javascript:go()\">"},
        {"mail", "<a href=\"mailto:a@b\">", "<a href=\"mailto:a@b\">"},
        {"already translating", "<a href=\"" + prefix + "http://x/\">", "<a href=\"" + prefix + "http://x/\">"},
        {"no address", "<a name=\"n\">", "<a name=\"n\">"},
        {"not a link", "<link href=\"s.css\"><img src=\"i.png\">", "<link href=\"s.css\"><img src=\"i.png\">"},
        {"comment", "<!-- <a href=\"x\"> -->", "<!-- <a href=\"x\"> -->"},
        {"script text", "<script>s = '<a href=\"x\">';</script><a href=x>",
         "<script>s = '<a href=\"x\">';</script><a href=\"" + prefix + "http://127.0.0.1/dir/x\">"},
        {"quote in the address", "<a href=\"q&quot;.html\">", "<a href=\"" + prefix + "http://127.0.0.1/dir/q&quot;.html\">"},
    };
    for (const Case& c : cases) {
        // The rewrite works in place, so each case gets a copy of its page.
        std::string html = c.page;
        ApplyUrlRewrites(html, base, links, 2);
        EXPECT_EQ(html, c.expected) << c.name;
    }
    std::string html = "<a href=\"x\">";
    // A count of 1 hides the second entry, the one with the flag, so the page stays untouched
    // although the array holds a usable template.
    EXPECT_EQ(ApplyUrlRewrites(html, base, links, 1), 0u);  // no entry for links
    EXPECT_EQ(ApplyUrlRewrites(html, base, nullptr, 0), 0u);
    EXPECT_EQ(html, "<a href=\"x\">");
}

}  // namespace
}  // namespace plk
