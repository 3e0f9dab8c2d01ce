// Ties a drop-down list of a page (and the check box that enables it, when there is
// one) to a table of display texts and the codes they stand for in an entry line.
// CIndexedComboBinder finds items by the number they were added with, so it keeps
// working after items have been deleted from the list.
#pragma once

#include <string>

#include "tq/dictionary_ui/reg_panel_model.h"

namespace tq {

// A table row; a row whose text is empty ends the table. Texts are UTF-8 in the
// tables and Shift-JIS in the lists.
struct ComboItemRow {
    const char* text;
    const char* code;
};

class CComboItemBinder {
  public:
    explicit CComboItemBinder(RegPanelModel* owner) : owner_(owner) {}
    virtual ~CComboItemBinder() = default;

    // list 0 or check 0 keeps the one bound before.
    virtual void Bind(const ComboItemRow* rows, int list, int check);
    void Bind(const ComboItemRow* rows, int list) { Bind(rows, list, 0); }
    virtual void Fill();
    virtual int Reset();
    virtual int SelectByCode(const std::string& text);
    virtual int GetCode(std::string& out) const;
    int GetSelection() const { return owner_->Selection(list_); }
    void Select(int index) { owner_->Select(list_, index); }
    int Enable(bool enable);

  protected:
    RegPanelModel* owner_;
    int list_ = 0;
    int check_ = 0;
    const ComboItemRow* rows_ = nullptr;
};

class CIndexedComboBinder : public CComboItemBinder {
  public:
    using CComboItemBinder::CComboItemBinder;
    void Fill() override;
    int SelectByCode(const std::string& text) override;
    int GetCode(std::string& out) const override;
    int GetItemNumber() const;
    int SelectByNumber(int number);
    // Removes the item at a position of the list as it stands.
    void DeleteItem(int position);
};

// A group of up to five radio buttons of a page, by caption, over a table of texts and codes.
class CRadioItemBinder {
  public:
    explicit CRadioItemBinder(RegPanelModel* owner) : owner_(owner) {}
    void SetTable(const ComboItemRow* rows) { rows_ = rows; }
    void SetButtons(std::initializer_list<int> ids);
    int Reset();
    void Check(int n);
    // The first checked button, or the last button when none is checked.
    int GetChecked() const;
    int SelectByCode(const std::string& text);
    int GetCode(std::string& out) const;

  private:
    RegPanelModel* owner_;
    const ComboItemRow* rows_ = nullptr;
    int ids_[5] = {};
};

}  // namespace tq
