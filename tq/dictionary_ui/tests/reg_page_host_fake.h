// The registration dialog as the pages see it, over plain fields.
#pragma once

#include <map>
#include <string>

#include "tq/dictionary_ui/reg_page_host.h"

namespace tq::tq_testing_pages {

// Lets a test play the dialog around a registration page: the test fills the public fields as the
// user's input, the page reads them through the getters and writes back through the setters. The
// direction field decides which of the two word fields takes the translation and which inflection
// table the page gets.
class FakeRegPageHost : public RegPageHost {
  public:
    int direction = 0;
    int currentPos = 1;
    std::string japanese, english, content, pattern, translationLine, marker, posCode, headwordLine;
    std::map<int, std::string> conjugation;
    RegularInflectionCodes englishForms{",*"};
    RegularInflectionCodes noForms{""};

    int Direction() const override { return direction; }
    int CurrentPos() const override { return currentPos; }
    std::string GetJapaneseText() const override { return japanese; }
    std::string GetEnglishText() const override { return english; }
    void SetTranslationText(const std::string& text) override {
        if (direction) english = text;
        else japanese = text;
    }
    std::string ContentText() const override { return content; }
    std::string PatternLineText() const override { return pattern; }
    void SetPatternLineText(const std::string& text) override { pattern = text; }
    std::string TranslationLineText() const override { return translationLine; }
    std::string TranslationMarker() const override { return marker; }
    // Positions above 4, and direction 1 as a whole, share the one noForms object, so a change
    // made through the reference shows for all of them.
    RegInflectionCodes& InflectionsOf(int pos) override {
        return direction == 0 && pos <= 4 ? englishForms : noForms;
    }
    std::string PosCode() const override { return posCode; }
    // A position the test has not set gives an empty code, which operator[] adds to the map.
    std::string ConjugationCode(int pos) override { return conjugation[pos]; }
    void SetHeadwordLine(const std::string& line) override { headwordLine = line; }
};

}  // namespace tq::tq_testing_pages
