// CTextProgressCtrl: the progress bar (control 1028) of the mail sending's processing
// dialog. It paints and erases its background as the standard progress bar does.
#pragma once

#include <wx/gauge.h>

namespace tq {

class CTextProgressCtrl : public wxGauge {
  public:
    static constexpr int kControlId = 1028;
    CTextProgressCtrl(wxWindow* parent, int range = 100)
        : wxGauge(parent, kControlId, range, wxDefaultPosition, wxDefaultSize, wxGA_HORIZONTAL | wxGA_SMOOTH) {}
};

}  // namespace tq
