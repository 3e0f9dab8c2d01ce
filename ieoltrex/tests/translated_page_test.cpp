/*
 * Checks PageCameBackUnchanged, which compares a source page with its translated form and answers
 * true when the marked translations merely repeat the source's own text. The table pairs one
 * source page with differently marked results, built with Span, to show what the comparison
 * ignores and what it does not.
 */
#include "ieoltrex/translated_page.h"

#include <gtest/gtest.h>

namespace ieoltrex {
namespace {

// The class stands between other attributes, so a translation span has to be recognised without
// relying on where the class comes.
const char kOpen[] = "<span xml:lang=\"ja\" class=\"OVHTML_TXN\" lang=\"ja\">";

std::string Span(const std::string& text) { return kOpen + text + "</span>"; }

TEST(TranslatedPageTest, PageWhoseTranslationsAreItsOwnTextCameBackUnchanged) {
    const std::string source = "<body><h1>The pen</h1>\n<p>This is a <b>pen</b>.  The big cat reads a book.</p></body>";
    struct Case {
        const char* name;
        std::string translated;
        bool unchanged;
    };
    // Text counts, not markup: "This is a <b>pen</b>." matches, and an inner </span> does not end
    // the translation. Not every sentence needs a translation, as "both" shows, but one changed
    // word makes the page translated. Repeats must follow the source's order: after "The big cat"
    // no "The pen" remains to be found. Without a translation that holds text the answer is false.
    const Case cases[] = {
        {"replaced", "<body><h1>" + Span("The pen") + "</h1>\n<p>" + Span("This is a <b>pen</b>.") +
                         Span("The big cat reads a book.") + "</p></body>",
         true},
        {"both", "<body><h1>The pen<br class=\"OVHTML_BR\">" + Span("The pen") + "<br class=\"OVHTML_BR\"></h1></body>",
         true},
        {"translated", "<body><h1>" + Span("ペン") + "</h1><p>" + Span("This is a <b>pen</b>.") + "</p></body>", false},
        {"one word", "<body><p>" + Span("This is a <b>pen</b>.") + Span("The big 猫 reads a book.") + "</p></body>", false},
        {"out of order", "<body><p>" + Span("The big cat reads a book.") + Span("The pen") + "</p></body>", false},
        {"nested span", "<body><p>" + Span("This is a <span class=x>pen</span>.") + "</p></body>", true},
        {"no translation", source, false},
        {"empty translations", "<body>" + Span("") + Span(" ") + "</body>", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PageCameBackUnchanged(source, c.translated), c.unchanged) << c.name;
    }
}

}  // namespace
}  // namespace ieoltrex
