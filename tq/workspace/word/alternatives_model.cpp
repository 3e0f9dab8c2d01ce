/*
 * Turns the engine's packed candidate bytes into display rows, adds the special rows that the
 * stage and flags allow, and answers box states and OK from them. All rows are made in the
 * constructor; the other methods only read them and the copied input. Candidates come first, so
 * candidateRows_ is the border by which a row index alone tells a candidate from a special row.
 */
#include "tq/workspace/word/alternatives_model.h"

#include <cstring>
#include <filesystem>

#include "platform/codepage.h"
#include "tq/dictionary_ui/base36_pair.h"

namespace tq {

namespace {

std::string Sjis(const char* utf8) {
    return platform::Utf8ToSjis(utf8);
}

// The base name of a dictionary file: no folder, no extension.
std::string BaseName(const std::string& path) {
    size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // Only the last extension goes: "/home/me/ej/mywords.udc" gives "mywords" and "a.b.udc" gives
    // "a.b". A leading dot is kept, so ".udc" stays whole.
    size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    return name;
}

}  // namespace

std::string CandidateTag(int32_t code, bool partsOfSpeech, const DictListArray& dictionaries) {
    if (code == 0 || code == 1) return {};
    // This test stands before the one on partsOfSpeech, so a learned entry keeps its tag in a
    // part-of-speech list too.
    if (code == kLearnedCandidateCode) return Sjis(" ←[学習]");
    if (partsOfSpeech) return {};
    for (const DictListEntry& entry : dictionaries) {
        // The first kDictNone entry ends the search; entries after it are not looked at.
        if (entry.kind == kDictNone) break;
        if (entry.id != code) continue;
        const std::string name = entry.name.IsEmpty() ? BaseName(entry.path.str()) : entry.name.str();
        return Sjis(" ←") + name;
    }
    return Sjis(" ←[未設定辞書]");
}

ChoiceListModel::ChoiceListModel(const ChoiceDialogInput& input, const DictListArray& dictionaries)
    : input_(input) {
    const bool parts = (input.flags & kChoicePartsOfSpeech) != 0;
    // The entries are read within the list's own bytes: an entry cut short ends it.
    const std::string& list = input.candidates;
    size_t at = 0;
    // Both limits apply: the claimed count and room for a two-byte code. Skipped entries still
    // advance n.
    for (int n = 0; n < input.count && at + 2 <= list.size(); ++n) {
        const char code[3] = {list[at], list[at + 1], 0};
        size_t textStart = at + 2;
        size_t end = list.find('\0', textStart);
        // For "01cat" and its zero, the text runs from 2 to 5 and the next entry starts at 6.
        // Without a zero the text runs to the end of the bytes, and at passes the size, which
        // stops the loop.
        if (end == std::string::npos) end = list.size();
        at = end + 1;
        // The pair is a base-36 number, so "0A" is 10.
        const int32_t value = DecodeBase36Pair(code);
        // A code that does not decode leaves its entry out; the rows keep the engine's
        // number of each entry they show.
        if (value < 0) continue;
        if (value == kLearnedCandidateCode) hasLearned_ = true;
        ChoiceRow row;
        row.text = list.substr(textStart, end - textStart) + CandidateTag(value, parts, dictionaries);
        row.code = kChoiceCandidate;
        row.candidate = n;
        rows_.push_back(std::move(row));
    }
    // Must be taken before the special rows are appended, since RetranslateEnabledFor relies on
    // it.
    candidateRows_ = static_cast<int>(rows_.size());
    auto special = [&](const char* utf8, int code) { rows_.push_back({Sjis(utf8), code, -1}); };
    // At stage 1 a learned candidate is not enough; the caller's learn state must be on as well.
    if (hasLearned_ && (input.stage != 1 || input.learn != 0)) special("((学習解除))", kChoiceResetLearning);
    if (input.stage == 0) {
        if (parts) {
            special("((訳語変更))", kChoiceChangeTranslation);
        } else {
            if ((input.flags & kChoiceRecommended) && (input.flags & kChoiceListMode))
                special("((推奨リスト))", kChoiceRecommendedList);
            if (input.flags & kChoiceOfferPos) special("((品詞変更))", kChoiceChangePos);
        }
    }
    if (!parts && (input.flags & kChoiceOfferRegister)) special("((辞書登録))", kChoiceRegister);
}

bool ChoiceListModel::RetranslateShown() const {
    if (input_.stage != 1 || !input_.jejDirection) return false;
    return (input_.flags & kChoicePartsOfSpeech) == 0;
}

bool ChoiceListModel::RetranslateChecked() const {
    return RetranslateShown() && input_.sentenceNotLocked != 0 && input_.retranslateDefault != 0;
}

bool ChoiceListModel::RetranslateEnabledFor(int row) const {
    // With three candidates and two special rows, rows 0 to 2 pass, while 3, 4 and -1 fail.
    return input_.sentenceNotLocked != 0 && row >= 0 && row < candidateRows_;
}

bool ChoiceListModel::MiddleIsRetranslate() const {
    return input_.stage == 1 &&
           (input_.correspondenceMode == 2 || (input_.correspondenceMode == 1 && input_.jejDirection));
}

bool ChoiceListModel::MiddleEmpty() const {
    return input_.stage == 0 && (input_.flags & kChoicePartsOfSpeech) != 0;
}

bool ChoiceListModel::Accept(int row, bool learnChecked, bool retranslateChecked,
                             ChoiceDialogResult* result) const {
    // A refused row returns before anything is written, so the caller's result stays as it was.
    if (row < 0 || row >= static_cast<int>(rows_.size())) return false;
    result->row = row;
    result->code = rows_[row].code;
    result->candidate = rows_[row].candidate;
    result->learn = learnChecked ? 1 : 0;
    // The field defaults to 1 in ChoiceDialogResult, so 0 has to be written whenever the box is
    // hidden, unticked or the sentence is locked.
    result->retranslate =
        (input_.stage == 1 && input_.sentenceNotLocked != 0 && RetranslateShown() && retranslateChecked) ? 1 : 0;
    return true;
}

}  // namespace tq
