// The save dialog of the choice by file kind: a file dialog that keeps itself open
// while the chosen file cannot be written.
#pragma once

#include <wx/window.h>

#include "tq/writing/file_kinds.h"

namespace tq {

class CheckedFileDialog : public SaveFileChooser {
  public:
    explicit CheckedFileDialog(wxWindow* parent) : parent_(parent) {}
    bool ChooseSavePath(const std::string& filter, const std::string& defaultName, const std::string& title,
                        const std::string& initialFolder, std::string* path) override;
    void ShowMessage(int messageId) override;
    // Whether the dialog is a save dialog (it always is here).
    bool isSave() const { return true; }

  private:
    wxWindow* parent_;
};

}  // namespace tq
