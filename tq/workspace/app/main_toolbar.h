// CMainToolBar: the main toolbar, rebuilt at any time from the stored button layout
// (DISPLAY section) in one of four styles: small or large icons, with or without labels.
#pragma once

#include <wx/toolbar.h>

#include <array>

#include "tq/core/app_settings.h"

namespace tq {

class CMainToolBar : public wxToolBar {
  public:
    CMainToolBar(wxWindow* parent, wxWindowID id);

    // Working copies from the stored layout; the two flags from the style.
    void LoadButtonStyle();
    // The working copies back into the stored layout, and the style from the flags.
    void StoreButtonStyle();
    // Reloads, clears, rebuilds and fits the bar.
    void ApplySettings();
    void ClearButtons();
    void RebuildButtons();
    void FitBand();
    // Runs the customising dialog; after OK the layout is stored and the bar rebuilt.
    void OnCustomize();

    bool largeIcons() const { return largeIcons_; }
    bool labels() const { return labels_; }
    const std::array<int, kToolbarSequenceCount>& layout() const { return layout_; }

  private:
    void OnContextMenu(wxContextMenuEvent& event);

    std::array<int, kToolbarButtonCount> inUse_{};
    std::array<int, kToolbarSequenceCount> layout_{};
    bool largeIcons_ = true;
    bool labels_ = false;
};

}  // namespace tq
