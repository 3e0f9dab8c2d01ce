// The part-of-speech pages of English headwords: each turns its controls into the
// user-dictionary line of the entry (headword, attribute part, translation, flags and
// slot groups) and takes such a line apart again.
#pragma once

#include "tq/dictionary_ui/reg_pos_page.h"

namespace tq {

class CRegEnglishPage : public CRegPosPage {
  public:
    CRegEnglishPage(RegPageHost* host, int position);
    int Position() const { return position_; }

  protected:
    // The line of the content edit read by the inflection set of the page's position;
    // false when the set cannot show it.
    bool StartLoad(std::string& line);
    // The pattern drop-down with its items, the check box as the page's marker, item 1.
    void UsePatternItems(const PatternItemRow* items);
    // Back to item 1 with the marker clear.
    void ResetPatternAndMark();
    std::string InflectionCodes();
    int markCheck = 0;

  private:
    int position_;
};

class CRegNounPage : public CRegEnglishPage {
  public:
    explicit CRegNounPage(RegPageHost* host) : CRegEnglishPage(host, 1) {}
    void OnInitDialog() override;
    void ResetPage() override;
    int LoadFromSource() override;
    int BuildSource(std::string& line1, std::string& line2) override;
};

class CRegVerbPage : public CRegEnglishPage {
  public:
    explicit CRegVerbPage(RegPageHost* host) : CRegEnglishPage(host, 2) {}
    void OnInitDialog() override;
    void ResetPage() override;
    int LoadFromSource() override;
    int BuildSource(std::string& line1, std::string& line2) override;
    void ApplyPatternChoice() override;
    void RefreshControls() override;
};

class CRegAdjectivePage : public CRegEnglishPage {
  public:
    explicit CRegAdjectivePage(RegPageHost* host) : CRegEnglishPage(host, 3) {}
    void OnInitDialog() override;
    void ResetPage() override;
    int LoadFromSource() override;
    int BuildSource(std::string& line1, std::string& line2) override;
};

class CRegAdverbPage : public CRegEnglishPage {
  public:
    explicit CRegAdverbPage(RegPageHost* host) : CRegEnglishPage(host, 4) {}
    void OnInitDialog() override;
    void ResetPage() override;
    int LoadFromSource() override;
    int BuildSource(std::string& line1, std::string& line2) override;
};

class CRegConjunctionPage : public CRegEnglishPage {
  public:
    explicit CRegConjunctionPage(RegPageHost* host) : CRegEnglishPage(host, 5) {}
    void OnInitDialog() override;
    int LoadFromSource() override;
    int BuildSource(std::string& line1, std::string& line2) override;
};

class CRegPrepositionPage : public CRegEnglishPage {
  public:
    explicit CRegPrepositionPage(RegPageHost* host) : CRegEnglishPage(host, 6) {}
    void OnInitDialog() override;
    void ResetPage() override;
    int LoadFromSource() override;
    int BuildSource(std::string& line1, std::string& line2) override;
};

class CRegUnitPage : public CRegEnglishPage {
  public:
    explicit CRegUnitPage(RegPageHost* host) : CRegEnglishPage(host, 7) {}
    void OnInitDialog() override;
    int LoadFromSource() override;
    int BuildSource(std::string& line1, std::string& line2) override;
};

// The pattern choices of the pages of positions 1-6 (Shift-JIS, one per item).
std::vector<std::string> EnglishPatternChoices(int position);
// The caption of a page's check box 1044 by position.
std::string EnglishSpecialCaption(int position);
// Creates the page of a position (1-7), set up and hidden, its drop-down filled.
std::unique_ptr<CRegEnglishPage> MakeEnglishPage(RegPageHost* host, int position);

}  // namespace tq
