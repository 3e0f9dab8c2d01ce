// The detailed form of the registration dialog: the part-of-speech pages of the tab's
// direction (and, for Japanese headwords, the conjugation-type pages), which page is
// shown, and the entry they make from the dialog's control model or take apart again.
// No window here: the dialog shows the pages through RegPanelWindow.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "tq/dictionary_ui/conjugation_type_page.h"
#include "tq/dictionary_ui/dic_reg_commands.h"
#include "tq/dictionary_ui/pos_inflection_codes.h"
#include "tq/dictionary_ui/reg_page_host.h"
#include "tq/dictionary_ui/reg_pos_page.h"

namespace tq {

class DicRegPages : public RegPageHost {
  public:
    explicit DicRegPages(DicRegModel& model);
    ~DicRegPages() override;

    // Where the inflected forms of the English word come from: the irregular-form files
    // under the program folder (direction 0), the Japanese-to-English engine (direction
    // 1). Taken by the next SetUp; the folder defaults to the settings' program folder.
    void SetInflectionSources(std::string programFolder, Transrv* japaneseToEnglish);
    // Creates the pages of the model's direction (the pages of the other one go).
    void SetUp();
    int PageCount() const { return static_cast<int>(pages_.size()); }
    CRegPosPage* Page(int position) const;
    CRegPosPage* Current() const { return Page(model_.currentPos); }
    // Direction 1: the three conjugation-type pages (noun, verb, adjective).
    const std::vector<std::unique_ptr<CConjugationTypePage>>& ConjugationPages() const { return conjugation_; }
    CConjugationTypePage* ConjugationPage(int position) const;

    // Shows the page of the model's part of speech, reset, and hides the others.
    void ShowPosPage();
    // The inflection edits take the labels of the part of speech and the forms of the
    // English word as it now stands (after a look-up), whatever was typed in them.
    void ShowInflections();
    // The forms of the English word fetched again, unless the user changed one of them.
    void FetchFormsUnlessModified();
    // The entry the shown page makes, into the model's content (direction 0) or its
    // pattern and translation lines, part of speech and conjugation type (direction 1).
    // While the page could not take a registered entry apart, the lines stay as they are.
    void BuildEntry();
    // The shown registered entry taken apart into the page; false when the page cannot
    // show it, and the page is reset so that the user edits the lines by hand.
    bool LoadEntry();
    // Direction 1, after a look-up: the conjugation types the headword's ending allows.
    void EstimateConjugation();
    // The edit mode of the content: the page takes no input while it is on.
    void SetEditMode(bool on);
    const std::string& HeadwordLine() const { return headwordLine_; }

    int Direction() const override { return model_.direction; }
    int CurrentPos() const override { return model_.currentPos; }
    std::string GetJapaneseText() const override;
    std::string GetEnglishText() const override;
    void SetTranslationText(const std::string& text) override { model_.translation = text; }
    std::string ContentText() const override { return model_.content; }
    std::string PatternLineText() const override;
    void SetPatternLineText(const std::string& text) override;
    std::string TranslationLineText() const override;
    std::string TranslationMarker() const override { return model_.translationMarker; }
    RegInflectionCodes& InflectionsOf(int pos) override;
    std::string PosCode() const override;
    std::string ConjugationCode(int pos) override;
    void SetHeadwordLine(const std::string& line) override { headwordLine_ = line; }

  private:
    DicRegModel& model_;
    std::vector<std::unique_ptr<CRegPosPage>> pages_;
    std::vector<std::unique_ptr<CConjugationTypePage>> conjugation_;
    std::array<int, 27> codeNumbers_ = RegistrationCodeNumbers();
    int subCode_ = 0;
    std::string headwordLine_;
    std::string programFolder_;
    Transrv* japaneseToEnglish_ = nullptr;
    // Noun, verb, adjective and adverb.
    std::vector<std::unique_ptr<PosInflectionCodes>> inflections_;
    RegularInflectionCodes noForms_{""};
};

}  // namespace tq
