// The model of the translation-alternatives dialog (CTranslationChoiceDlg): the caller's
// input, the rows it lists (candidates with the tag of where each comes from, then the
// special rows that lead to related commands), the initial states of its check boxes,
// and what OK answers. The dialog's window (alternatives_dlg.h) only shows it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/cstring.h"
#include "tq/core/dict_list_entry.h"

namespace tq {

// Flags of the caller.
inline constexpr uint16_t kChoiceOfferRegister = 0x1;
inline constexpr uint16_t kChoiceLearnUsable = 0x2;
inline constexpr uint16_t kChoiceOfferPos = 0x4;
inline constexpr uint16_t kChoicePartsOfSpeech = 0x20;
inline constexpr uint16_t kChoiceRecommended = 0x40;
inline constexpr uint16_t kChoiceListMode = 0x80;

// Codes of the rows.
inline constexpr int kChoiceCandidate = 0;
inline constexpr int kChoiceChangeTranslation = 1;
inline constexpr int kChoiceChangePos = 2;
inline constexpr int kChoiceResetLearning = 3;
inline constexpr int kChoiceRegister = 4;
inline constexpr int kChoiceRecommendedList = 7;
inline constexpr int kChoiceCancelled = -1;

// The candidate code of a learned translation.
inline constexpr int32_t kLearnedCandidateCode = 2;

struct ChoiceDialogInput {
    CString title;                  // the caption: the word
    std::string candidates;         // entries of a two-character code and a zero-terminated text
    int32_t count = 0;              // the number of entries
    uint16_t flags = 0;
    int32_t x = 0;                  // client point of the word in the parent, below the word
    int32_t y = 0;
    int learn = 0;                  // initial state of "学習"
    int sentenceNotLocked = 0;
    int stage = -1;                 // 0 English to Japanese, 1 Japanese to English
    int retranslateDefault = 0;     // Mode_EJ/EJRetran
    bool jejDirection = false;      // the document's direction is JEJ
    int correspondenceMode = 0;     // the correspondence display's mode
};

struct ChoiceDialogResult {
    int code = kChoiceCancelled;
    int row = -1;        // the chosen list row
    int candidate = -1;  // the engine's number of the chosen candidate (code 0)
    int learn = 0;
    int retranslate = 1;
};

struct ChoiceRow {
    std::string text;   // Shift-JIS, with its tag
    int code = 0;       // kChoiceCandidate or a special row's code
    int candidate = -1; // the entry's number in the engine's list (candidate rows)
};

class ChoiceListModel {
  public:
    // Builds the rows; `dictionaries` is the stage's dictionary list.
    ChoiceListModel(const ChoiceDialogInput& input, const DictListArray& dictionaries);

    const std::vector<ChoiceRow>& rows() const { return rows_; }
    int candidateRows() const { return candidateRows_; }
    bool hasLearned() const { return hasLearned_; }

    // The state of the boxes at the start.
    bool RetranslateShown() const;
    bool RetranslateEnabled() const { return input_.sentenceNotLocked != 0; }
    bool RetranslateChecked() const;
    bool LearnEnabled() const { return (input_.flags & kChoiceLearnUsable) != 0; }
    // Whether "英日再翻訳" is enabled with the row selected (only a candidate row can be
    // retranslated).
    bool RetranslateEnabledFor(int row) const;
    // Whether "英日再翻訳" takes part in the middle of the button row.
    bool MiddleIsRetranslate() const;
    bool MiddleEmpty() const;

    // OK with a row selected: false when the row is none of the list's (the dialog
    // stays); else the result with the boxes' states.
    bool Accept(int row, bool learnChecked, bool retranslateChecked, ChoiceDialogResult* result) const;

  private:
    ChoiceDialogInput input_;
    std::vector<ChoiceRow> rows_;
    int candidateRows_ = 0;
    bool hasLearned_ = false;
};

// The tag of a candidate code: none for 0 and 1, " ←[学習]" for a learned one, the
// dictionary's name (or file's base name) of that id, " ←[未設定辞書]" for an id the list
// lacks; none in a part-of-speech list. Shift-JIS.
std::string CandidateTag(int32_t code, bool partsOfSpeech, const DictListArray& dictionaries);

}  // namespace tq
