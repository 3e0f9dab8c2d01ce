// CDicPage (1538 "辞書"): the dictionaries one direction uses, in the order the engine
// gets them, and which user dictionary takes new words. The page edits the settings'
// lists in place; the setup sheet hands them to the engine after OK, and Cancel brings
// the used list back from the snapshot taken when the page was first shown.
#pragma once

#include <wx/panel.h>

#include <functional>

#include "tq/dictionary_ui/dic_page_model.h"

class wxButton;
class wxListEvent;

namespace tq {

class CUserDicListCtrl;

class CDicPage : public wxPanel {
  public:
    static constexpr int IDD = 1538;
    enum : int {
        kIdList = 112,
        kIdAdd = 1046,
        kIdNew = 1001,
        kIdRemove = 1000,
        kIdWrite = 1054,
        kIdRename = 4,
        kIdColour = 1051,
        kIdUp = 1062,
        kIdDown = 1065,
    };

    CDicPage(wxWindow* parent, CAppSettings& settings, int directionIndex);

    DicPageModel& model() { return model_; }
    CUserDicListCtrl* list() const { return list_; }

    // The first showing: columns, rows, snapshot.
    void OnInitDialog();
    // Refills the rows from the settings; with `reload` the columns stay and a new
    // snapshot is taken.
    void FillList(int reload);
    void ResetToDefaults();
    void OnCancel();
    // Stores the column widths.
    void OnApply();
    // False (after the message) while a row has no name.
    bool OnKillActive();

    void OnAdd();
    void OnNew();
    void OnRemove();
    void OnWrite();
    void OnRename();
    void OnColour();
    void MoveSelected(int delta);

  private:
    void Refresh_();
    void UpdateButtons();
    void OnEndLabelEdit(wxListEvent& event);
    void ShowFailure(int messageId, int followingId);

    CAppSettings& settings_;
    DicPageModel model_;
    DicPageButtons buttons_;
    CUserDicListCtrl* list_ = nullptr;
    int dragSource_ = -1;
};

}  // namespace tq
