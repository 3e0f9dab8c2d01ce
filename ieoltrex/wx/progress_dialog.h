// The progress dialogs as windows: shown on the GUI thread for the dialog task that waits
// on its own pool's thread; Cancel cancels the work, the owner's close request ends it.
#pragma once

#include <filesystem>

#include "ieoltrex/progress_dialogs.h"

class wxDialog;

namespace ieoltrex {

class WxProgressView : public ProgressView {
  public:
    // picture: the translation dialog's animation (GIF).
    explicit WxProgressView(std::filesystem::path picture);
    void RunModal(CIEODialogTask& dialog) override;
    void WakeUp(CIEODialogTask& dialog) override;

    // The dialog showing now (GUI thread only); null when none.
    wxDialog* CurrentForTesting() const { return current_; }

  private:
    void ShowOnGuiThread(CIEODialogTask& dialog);

    std::filesystem::path picture_;
    wxDialog* current_ = nullptr;
};

// The dialog's window, built as the dialog resource says (ids 32/33/34 and Cancel).
wxDialog* CreateProgressDialog(CIEODialogTask& task, const std::filesystem::path& picture);

}  // namespace ieoltrex
