/*
 * Checks the text rules around translate URLs and the two static helpers that reduce several error
 * codes to one exception. ParseTranslateUrl and BuildTranslateUrl are checked as inverses of each
 * other, IsTranslateErrorPage looks for a translate URL inside a browser error address, and
 * IsWebPageUrl decides which page addresses may be opened. The tests are tables of input and
 * expected answer, without a browser or the add-in fixture.
 */
#include <gtest/gtest.h>

#include "ieoltrex/ieo_exception.h"
#include "ieoltrex/translate_ctrl.h"
#include "ieoltrex/translate_url.h"

namespace ieoltrex {
namespace {

TEST(TranslateUrlTest, Grammar) {
    struct Case {
        const char* url;
        bool ok;
        const char* engine;
        const char* style;
        const char* page;
    };
    // The engine id ends at the first ",style=" and the style at the first "/?" after it; the rest
    // is the page address, unchanged. So "E,J" is a valid id, "a,style=b" a valid style, and a
    // page may contain "/?" itself. Parts may be empty, but both separators must be there. The
    // prefix is matched exactly: upper case, a leading space or https is refused.
    const Case cases[] = {
        {"http://eid=EJ,style=both/?http://a.example/x", true, "EJ", "both", "http://a.example/x"},
        {"http://eid=,style=/?", true, "", "", ""},
        {"http://eid=E,J,style=xlatn/?http://a/?b/?c", true, "E,J", "xlatn", "http://a/?b/?c"},
        {"http://eid=EJ,style=a,style=b/?p", true, "EJ", "a,style=b", "p"},
        {"http://eid=EJ/?http://a/", false, "", "", ""},
        {"http://eid=EJ,style=both", false, "", "", ""},
        {"HTTP://eid=EJ,style=both/?p", false, "", "", ""},
        {" http://eid=EJ,style=both/?p", false, "", "", ""},
        {"https://eid=EJ,style=both/?p", false, "", "", ""},
    };
    for (const Case& c : cases) {
        std::optional<TranslateUrl> parsed = ParseTranslateUrl(c.url);
        // An assertion, because the optional is dereferenced below.
        ASSERT_EQ(parsed.has_value(), c.ok) << c.url;
        if (!c.ok) continue;
        EXPECT_EQ(parsed->engineId, c.engine);
        EXPECT_EQ(parsed->style, c.style);
        EXPECT_EQ(parsed->pageUrl, c.page);
        // Building gives the same URL back unless the engine id contains ",style=" itself, since
        // parsing would then split it at another place.
        if (std::string(c.engine).find(",style=") == std::string::npos) {
            EXPECT_EQ(BuildTranslateUrl(c.engine, c.style, c.page), c.url);
        }
    }
}

TEST(TranslateUrlTest, ErrorPageOfATranslateUrl) {
    const std::pair<const char*, bool> cases[] = {
        {"res://C:\\WINDOWS\\system32\\shdoclc.dll/dnserror.htm#http://eid=EJ,style=both/?http://a/", true},
        {"RES://x\\shdoclc.dll/a.htm#http://eid=E,style=s/?p", true},
        {"res://x\\shdoclc.dll/a.htm#http://eid=E/?p", false},
        {"res://x\\other.dll/a.htm#http://eid=E,style=s/?p", false},
        {"res:/\\shdoclc.dll/#http://eid=,style=/?", false},
        {"http://eid=E,style=s/?p", false},
        {"res://", false},
    };
    for (const auto& [url, expected] : cases) EXPECT_EQ(IsTranslateErrorPage(url), expected) << url;
}

TEST(TranslateUrlTest, OnlyWebPagesMayBeOpened) {
    // http and https count in either case, but something must follow the slashes, and a leading
    // space is not trimmed away.
    const std::pair<const char*, bool> cases[] = {
        {"http://a.example/", true}, {"HTTPS://a.example/x", true},  {"javascript:alert(1)", false},
        {"file:///etc/passwd", false}, {"data:text/html,x", false}, {"http://", false},
        {"chrome://settings", false},  {" http://a/", false},        {"", false},
    };
    for (const auto& [url, expected] : cases) EXPECT_EQ(IsWebPageUrl(url), expected) << url;
}

TEST(TranslateUrlTest, MoreSevereCodeRanksServerErrorsFirst) {
    struct Case {
        uint32_t a, b, result;
    };
    // 0 means no error and yields to a listed code. 0x501 beats 0x502 in either order, and 0x502
    // in turn beats 0x703. Codes outside the server group lose their number: 0x703 becomes 0x604
    // when paired with 0 or with 0x707.
    const Case cases[] = {
        {0x502, 0x501, 0x501}, {0x501, 0x502, 0x501}, {0x505, 0x503, 0x505}, {0x503, 0x502, 0x503},
        {0x502, 0x703, 0x502}, {0x703, 0x707, 0x604}, {0, 0x703, 0x604},     {0, 0x502, 0x502},
        {0x501, 0x501, 0x501},
    };
    for (const Case& c : cases) EXPECT_EQ(CIEOTranslateCtrl::MoreSevereCode(c.a, c.b), c.result) << c.a << " " << c.b;
}

TEST(TranslateUrlTest, ThrowForCodeChoosesTheMessage) {
    const std::pair<uint32_t, uint32_t> cases[] = {
        {0x501, 20010}, {0x505, 20010}, {0x502, 20014}, {0x503, 20014}, {0x703, 20012}, {0x604, 20012},
    };
    // 0 is the result when no document failed, so it must pass without an exception.
    EXPECT_NO_THROW(CIEOTranslateCtrl::ThrowForCode(0));
    for (const auto& [code, message] : cases) {
        try {
            CIEOTranslateCtrl::ThrowForCode(code);
            ADD_FAILURE() << code;
        } catch (const CIEOException& e) {
            // The code is passed on as it is and only the message is chosen here. 0x703 gets the
            // general 20012, not the 20014 that a plain CIEOException(0x703) brings.
            EXPECT_EQ(e.GetCode(), code);
            EXPECT_EQ(e.GetMessageId(), message);
        }
    }
}

}  // namespace
}  // namespace ieoltrex
