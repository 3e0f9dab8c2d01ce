// The inflection codes of the English word of an entry, as the page of one part of
// speech asks for them: the inflection set of that part of speech over the dialog's
// four inflection edits, with the forms of the word fetched again whenever the word
// changes, unless the user has typed forms of their own.
#pragma once

#include <optional>
#include <string>

#include "tq/dictionary_ui/inflection_set.h"
#include "tq/dictionary_ui/reg_page_host.h"

namespace tq {

class PosInflectionCodes : public RegInflectionCodes {
  public:
    // kind: that of CInflectionSet (1 noun, 2 verb, 3 adjective and adverb).
    PosInflectionCodes(DicRegModel& model, int kind, std::string programFolder, Transrv* japaneseToEnglish);
    PosInflectionCodes(const PosInflectionCodes&) = delete;
    PosInflectionCodes& operator=(const PosInflectionCodes&) = delete;

    int ParseDictEntryCodes(std::string& text) override;
    int BuildInflectionCodes(std::string& out) override;
    int CheckForms() override { return set_.CheckForms(); }
    void ForgetForms() override;
    // Forms read from a registered line go: the next use shows the word's own again.
    void Forget() { fetchedFor_.reset(); }
    // The part of speech is shown: the edits take its labels and the word's forms.
    void Show();
    // The word's forms again, unless one of the edits was changed by the user.
    void FetchUnlessModified();
    void EnableForms(bool enable) { set_.EnableForms(enable); }

  private:
    // keepTyped: forms the user typed are kept even for another word.
    void FetchWhenWordChanged(bool keepTyped);

    InflectionDialog dialog_;
    CInflectionSet set_;
    std::optional<std::string> fetchedFor_;
};

}  // namespace tq
