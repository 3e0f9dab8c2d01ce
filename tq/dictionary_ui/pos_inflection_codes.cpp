#include "tq/dictionary_ui/pos_inflection_codes.h"

#include <utility>

#include "tq/dictionary_ui/dic_reg_commands.h"

namespace tq {

PosInflectionCodes::PosInflectionCodes(DicRegModel& model, int kind, std::string programFolder,
                                       Transrv* japaneseToEnglish)
    : dialog_{&model, &model.inflections, japaneseToEnglish, std::move(programFolder)}, set_(dialog_, kind) {}

void PosInflectionCodes::FetchWhenWordChanged(bool keepTyped) {
    const std::string word = GetEnglishWord(*dialog_.model);
    if (fetchedFor_ == word) return;
    // Forms the user corrected by hand stay until the word is shown afresh.
    if (keepTyped && fetchedFor_ && set_.AnyFormModified()) return;
    fetchedFor_ = word;
    set_.ClearForms();
    set_.FetchForms();
}

void PosInflectionCodes::Show() {
    set_.ClearForms();
    set_.ShowLabels();
    fetchedFor_ = GetEnglishWord(*dialog_.model);
    set_.FetchForms();
}

void PosInflectionCodes::FetchUnlessModified() {
    if (set_.AnyFormModified()) return;
    fetchedFor_ = GetEnglishWord(*dialog_.model);
    set_.ClearForms();
    set_.FetchForms();
}

void PosInflectionCodes::ForgetForms() {
    set_.ClearForms();
    fetchedFor_.reset();
}

int PosInflectionCodes::ParseDictEntryCodes(std::string& text) {
    // The line's flags mark the forms that differ from the word's own: those come first.
    FetchWhenWordChanged(false);
    return set_.ParseDictEntryCodes(text);
}

int PosInflectionCodes::BuildInflectionCodes(std::string& out) {
    FetchWhenWordChanged(true);
    return set_.BuildInflectionCodes(out);
}

}  // namespace tq
