// A registration page on screen: a wx panel with a control for every control of its
// RegPanelModel, at the model's places in dialog units, and a panel of its own for
// every smaller page inside it. The user's changes go into the model, which applies its
// rules; then the whole page is shown again from the model.
#pragma once

#include <wx/panel.h>

#include <functional>
#include <vector>

#include "tq/dictionary_ui/reg_panel_model.h"

namespace tq {

class RegPanelWindow : public wxPanel {
  public:
    // changed: runs after the model has taken a change the user made.
    RegPanelWindow(wxWindow* parent, RegPanelModel& model, std::function<void()> changed);

    RegPanelModel& model() { return model_; }
    // Shows the model: texts, items, checks, enabled and shown states, and the places
    // and states of the smaller pages.
    void Sync();

  private:
    struct Item {
        PageControl* control;
        wxWindow* window;
    };
    void Create(PageControl& control);
    void Changed(int id, std::initializer_list<PageNotify> notifies);

    RegPanelModel& model_;
    std::function<void()> changed_;
    std::vector<Item> items_;
    std::vector<RegPanelWindow*> children_;
    bool syncing_ = false;
};

}  // namespace tq
