// CModePreviewDlg (286 "プレビュー"): asks in which direction a text file is opened,
// showing the start of its text. Answers 1 the new mode, 5 the current mode, 2 cancel.
#pragma once

#include <wx/dialog.h>

#include <string>

#include "platform/cstring.h"

class wxButton;
class wxStaticText;

namespace platform {
class CMenuEdit;
}

namespace tq {

class CModePreviewDlg : public wxDialog {
  public:
    static constexpr int IDD = 286;
    static constexpr int kIdNewMode = 1;
    static constexpr int kIdCancel = 2;
    static constexpr int kIdCurrentMode = 3;
    static constexpr int kIdMessage = 1000;
    static constexpr int kIdPreview = 1208;
    static constexpr int kAnswerNewMode = 1;
    static constexpr int kAnswerCancel = 2;
    static constexpr int kAnswerCurrentMode = 5;
    static constexpr size_t kPreviewBytes = 980;

    explicit CModePreviewDlg(wxWindow* parent);

    // The text the preview shows (Shift-JIS): a longer text's first 980 bytes, never
    // ending inside a double-byte character, then an empty line and "More...".
    static std::string PreviewText(const std::string& text);

    CString message;
    CString newModeCaption;
    CString currentModeCaption;
    const CString* text = nullptr;
    int answer = kAnswerCurrentMode;

    int DoModal();
    platform::CMenuEdit* preview() const { return preview_; }

  private:
    void OnInitDialog();
    void End(int answerValue, int code);

    wxStaticText* message_ = nullptr;
    platform::CMenuEdit* preview_ = nullptr;
    wxButton* newMode_ = nullptr;
    wxButton* currentMode_ = nullptr;
};

}  // namespace tq
