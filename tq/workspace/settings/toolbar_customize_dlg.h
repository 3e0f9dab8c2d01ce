// CToolbarCustomizeDlg (227 "ツールバーカスタマイズ"): which buttons the main toolbar
// shows, in which order, their size and whether they carry text. The dialog works on
// copies of the caller's in-use and order tables and gives them back only on OK, so
// Cancel leaves the bar's tables as they were.
#pragma once

#include <wx/dialog.h>

#include <array>
#include <vector>

#include "tq/core/app_settings.h"

class wxCheckBox;
class wxChoice;
class wxStaticText;

namespace tq {

class CToolbarButtonList;

struct ToolbarCustomizeModel {
    static constexpr int kSeparator = 0;

    struct Button {
        int id;
        const char* text;  // UTF-8
    };
    // Buttons 0 (the separator) to 29.
    static const std::array<Button, kToolbarButtonCount + 1>& Buttons();
    // The separator and the buttons the main toolbar offers.
    static bool Offered(int id);

    int showText = 0;
    int iconSize = 1;  // 0 small, 1 large
    std::array<int, kToolbarButtonCount> inUse{};
    std::array<int, kToolbarSequenceCount> order{};
    std::vector<int> available;  // button ids, the separator first
    std::vector<int> current;
    int availableSelected = -1;
    int currentSelected = -1;

    // The lists from the tables: buttons not offered leave the order.
    void Init(const std::array<int, kToolbarButtonCount>& inUseTable,
              const std::array<int, kToolbarSequenceCount>& orderTable);
    void FillAvailable();
    // The selected available button goes before the selected current one (at the end
    // without one); the separator stays available.
    bool OnAdd();
    bool OnRemove();
    // The selected current button moves to `index`.
    bool MoveButton(int index);
    // The default set, in id order, large icons with text.
    void Reset(const int* defaultInUse, const int* defaultOrder);
    // OK: false with more than 60 buttons (the tables stay); else the order table
    // holds the current list.
    bool Accept();
};

class CToolbarCustomizeDlg : public wxDialog {
  public:
    static constexpr int IDD = 227;
    enum : int {
        kIdAvailable = 1004,
        kIdCurrent = 1089,
        kIdShowText = 1090,
        kIdIconSize = 1091,
        kIdAdd = 1092,
        kIdRemove = 1093,
        kIdReset = 1168,
        kIdDropMark = 1131,
    };

    explicit CToolbarCustomizeDlg(wxWindow* parent);

    // The caller's values: flags and tables are read at the start and, after OK,
    // written back.
    int showText = 0;
    int iconSize = 1;
    std::array<int, kToolbarButtonCount>* inUse = nullptr;
    std::array<int, kToolbarSequenceCount>* order = nullptr;

    int DoModal();
    ToolbarCustomizeModel& model() { return model_; }
    CToolbarButtonList* availableList() const { return available_; }
    CToolbarButtonList* currentList() const { return current_; }

    // What the lists' drops and the buttons do.
    void OnAdd();
    void OnRemove();
    void MoveButton(int index);
    void ShowDropMark();
    void HideDropMark();
    void MoveDropMark(int screenY);
    void OnReset();
    void OnOk();

  private:
    void FillLists();
    void TakeSelections();

    ToolbarCustomizeModel model_;
    CToolbarButtonList* available_ = nullptr;
    CToolbarButtonList* current_ = nullptr;
    wxCheckBox* showText_ = nullptr;
    wxChoice* iconSize_ = nullptr;
    wxStaticText* dropMark_ = nullptr;
};

}  // namespace tq
