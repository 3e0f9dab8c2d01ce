#include "tq/dictionary_ui/pos_inflection_codes.h"

#include <utility>

#include "tq/dictionary_ui/dic_reg_commands.h"

namespace tq {

PosInflectionCodes::PosInflectionCodes(DicRegModel& model, int kind, std::string programFolder,
                                       Transrv* japaneseToEnglish)
    : dialog_{&model, &edits_, japaneseToEnglish, std::move(programFolder)}, set_(dialog_, kind) {}

void PosInflectionCodes::FetchWhenWordChanged() {
    const std::string word = GetEnglishWord(*dialog_.model);
    if (fetchedFor_ == word) return;
    fetchedFor_ = word;
    set_.ClearForms();
    set_.FetchForms();
}

int PosInflectionCodes::ParseDictEntryCodes(std::string& text) {
    // The line's flags mark the forms that differ from the word's own: those come first.
    FetchWhenWordChanged();
    return set_.ParseDictEntryCodes(text);
}

int PosInflectionCodes::BuildInflectionCodes(std::string& out) {
    FetchWhenWordChanged();
    return set_.BuildInflectionCodes(out);
}

}  // namespace tq
