// CTranslationChoiceDlg: the small modal popup under a word that lists the engine's
// candidates for its translation or part of speech (dialog 102). Its rows, box states
// and answer come from ChoiceListModel; this is the window.
#pragma once

#include <wx/dialog.h>

#include "tq/workspace/word/alternatives_model.h"

class wxCheckBox;
class wxListBox;
class wxButton;

namespace tq {

inline constexpr int kChoiceDialogId = 102;
inline constexpr int kChoiceListId = 1031;
inline constexpr int kChoiceLearnId = 1024;
inline constexpr int kChoiceRetranslateId = 1218;
inline constexpr int kChoiceReferenceId = 1026;
inline constexpr int kChoiceHelpId = 1072;

class CTranslationChoiceDlg : public wxDialog {
  public:
    // `parent` is the window the input's point is a client point of; `listFont` the
    // editor's font (none: the dialog's).
    CTranslationChoiceDlg(wxWindow* parent, const ChoiceDialogInput& input,
                          const DictListArray& dictionaries, const wxFont& listFont);

    const ChoiceDialogResult& result() const { return result_; }
    const ChoiceListModel& model() const { return model_; }
    // OK as the dialog's own button and a double click give it: false when no row is
    // chosen (a beep; the dialog stays).
    bool Accept();

  private:
    void Place(wxWindow* parent, const ChoiceDialogInput& input);

    ChoiceListModel model_;
    ChoiceDialogResult result_;
    wxListBox* list_ = nullptr;
    wxCheckBox* learn_ = nullptr;
    wxCheckBox* retranslate_ = nullptr;
};

// Runs the dialog modally over `parent`; false when it was cancelled.
bool RunTranslationChoiceDialog(wxWindow* parent, const ChoiceDialogInput& input,
                                const wxFont& listFont, ChoiceDialogResult* result);

}  // namespace tq
