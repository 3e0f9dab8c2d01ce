// What the registration pages ask of the registration dialog: its texts and edits, the
// part of speech shown, and the inflection codes of the English word. The dialog
// implements it over its controls; tests use RegPageHostModel.
#pragma once

#include <string>

namespace tq {

// The inflected forms of the English word of an entry as entry codes: the registration
// dialog's inflection set of a part of speech answers for them.
class RegInflectionCodes {
  public:
    virtual ~RegInflectionCodes() = default;
    // Reads the codes of a line into the forms; 0 when the line's codes cannot be shown.
    // A translation line (direction 1) is cut to what follows its list of forms.
    virtual int ParseDictEntryCodes(std::string& text) = 0;
    // The codes of the forms as they stand.
    virtual int BuildInflectionCodes(std::string& out) = 0;
    // Edits holding Japanese text are given their forms back: -1, else 1.
    virtual int CheckForms() { return 1; }
    // After a command: the forms go, and the next use fetches the word's own again.
    virtual void ForgetForms() {}
};

class RegPageHost {
  public:
    virtual ~RegPageHost() = default;
    virtual int Direction() const = 0;  // 0 English to Japanese, 1 Japanese to English
    virtual int CurrentPos() const = 0;
    // Japanese side (translation in direction 0, headword in direction 1) as typed.
    virtual std::string GetJapaneseText() const = 0;
    // English side, blanks collapsed and trimmed.
    virtual std::string GetEnglishText() const = 0;
    virtual void SetTranslationText(const std::string& text) = 0;
    // Direction 0: the entry line of the content edit 1075.
    virtual std::string ContentText() const = 0;
    // Direction 1: the pattern line 1079 and the translation line 1076.
    virtual std::string PatternLineText() const = 0;
    virtual void SetPatternLineText(const std::string& text) = 0;
    virtual std::string TranslationLineText() const = 0;
    // Direction 0: the marker cut from a registered translation (at most 4 bytes).
    virtual std::string TranslationMarker() const = 0;
    virtual RegInflectionCodes& InflectionsOf(int pos) = 0;
    // Direction 1: the code of the part of speech chosen ("/V/"), and the code of the
    // conjugation type of a position ("K5/"; empty when it has none or none is chosen).
    virtual std::string PosCode() const = 0;
    virtual std::string ConjugationCode(int pos) = 0;
    virtual void SetHeadwordLine(const std::string& line) = 0;

    // Splits the English text at its first blank into first word and the rest.
    void SplitEnglishText(std::string& word, std::string& rest) const;
};

// Inflection codes of regular words: direction 0 asks for the regular forms (",*"),
// direction 1 writes none; every line is accepted.
class RegularInflectionCodes : public RegInflectionCodes {
  public:
    explicit RegularInflectionCodes(std::string codes) : codes_(std::move(codes)) {}
    int ParseDictEntryCodes(std::string&) override { return 1; }
    int BuildInflectionCodes(std::string& out) override {
        out = codes_;
        return 1;
    }

  private:
    std::string codes_;
};

}  // namespace tq
