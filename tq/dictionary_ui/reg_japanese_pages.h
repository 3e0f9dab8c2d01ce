// The part-of-speech pages of Japanese headwords: each turns its controls into the
// pattern line and the translation line of the entry (and the headword line the dialog
// keeps) and takes the two lines apart again. Controls the pages keep hidden still
// carry the codes of a loaded entry into the rebuilt lines.
#pragma once

#include <memory>

#include "tq/dictionary_ui/case_feature_page.h"
#include "tq/dictionary_ui/combo_item_binder.h"
#include "tq/dictionary_ui/reg_pos_page.h"

namespace tq {

class CRegJapanesePage : public CRegPosPage {
  public:
    CRegJapanesePage(int templateId, RegPageHost* host, int position);
    int Position() const { return position_; }

  protected:
    // Sets the dialog's translation; false when the text is longer than 240 bytes.
    bool SetEnglish(const std::string& text);
    std::string InflectionCodes();
    void BuildHeadwordLine(bool withConjugation);
    // " +" and the digit, slot text and a blank of each shown position up to `last`.
    std::string NumberedPattern(int last);
    void AddControl(int id, PageControlKind kind, const char* text, int x, int y, int w, int h, bool shown = true);
    CCaseFeaturePage* MakeCasePage(int number, int kind);
    // The pattern drop-down with its choices, the places of `count` slot pages side by
    // side and the swap buttons between them.
    void AddPatternArea(const std::vector<std::string>& choices, int count);
    // The drop-down and the swap buttons; false for other controls.
    bool OnPatternNotify(int id, PageNotify notify);

  private:
    int position_;
};

class CRegNounDetailPage : public CRegJapanesePage {
  public:
    explicit CRegNounDetailPage(RegPageHost* host);
    void OnInitDialog() override;
    void ResetPage() override;
    void RefreshControls() override;
    int LoadFromSource() override;
    int BuildSource(std::string& line1, std::string& line2) override;
    int ShowPage(bool show) override;
    void OnNotify(int id, PageNotify notify) override;

  private:
    std::unique_ptr<CCaseFeaturePage> attributes_;
    CRadioItemBinder countability_{this};
    CComboItemBinder nounType_{this}, person_{this}, gender_{this}, article_{this};
};

class CRegVerbDetailPage : public CRegJapanesePage {
  public:
    explicit CRegVerbDetailPage(RegPageHost* host);
    void OnInitDialog() override;
    void ResetPage() override;
    void RefreshControls() override;
    int LoadFromSource() override;
    int BuildSource(std::string& line1, std::string& line2) override;
    void OnNotify(int id, PageNotify notify) override;
};

class CRegAdjectiveDetailPage : public CRegJapanesePage {
  public:
    explicit CRegAdjectiveDetailPage(RegPageHost* host);
    void OnInitDialog() override;
    void ResetPage() override;
    void RefreshControls() override;
    int LoadFromSource() override;
    int BuildSource(std::string& line1, std::string& line2) override;
    void OnNotify(int id, PageNotify notify) override;

  private:
    CComboItemBinder usage_{this}, modifierPosition_{this};
};

class CRegCooccurrencePage : public CRegJapanesePage {
  public:
    explicit CRegCooccurrencePage(RegPageHost* host);
    void OnInitDialog() override;
    void ResetPage() override;
    void RefreshControls() override;
    int LoadFromSource() override;
    int BuildSource(std::string& line1, std::string& line2) override;
    void OnNotify(int id, PageNotify notify) override;

  private:
    CRadioItemBinder target_{this};
    CComboItemBinder negation_{this}, generationPosition_{this};
};

class CRegOtherDetailPage : public CRegJapanesePage {
  public:
    // position 5 the case particles, 6 the adnominal particles.
    CRegOtherDetailPage(RegPageHost* host, int position);
    void OnInitDialog() override;
    void ResetPage() override;
    void RefreshControls() override;
    int LoadFromSource() override;
    int BuildSource(std::string& line1, std::string& line2) override;
    int ShowPage(bool show) override;
    void SetRole(int role) override { role_ = static_cast<int16_t>(role); }

  private:
    int16_t role_ = 0;
    std::unique_ptr<CCaseFeaturePage> attributes_;
};

// Creates the page of a position (1-6), set up and hidden.
std::unique_ptr<CRegJapanesePage> MakeJapanesePage(RegPageHost* host, int position);

}  // namespace tq
