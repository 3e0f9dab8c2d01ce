// The message layer over wxWidgets: modal message boxes owned by the main window and
// the first pane of the main frame's status bar. Shift-JIS text from the program is
// shown as UTF-8.
#pragma once

#include <string>
#include <string_view>

#include "platform/message_ui.h"

class wxFrame;

namespace platform {

class WxMessageUi : public MessageUi {
  public:
    // `defaultCaption` (Shift-JIS) titles boxes that name no caption of their own;
    // when empty, the application's display name does.
    explicit WxMessageUi(std::string defaultCaption = {});

    MessageAnswer ShowMessageBox(std::string_view text, std::string_view caption, MessageIcon icon,
                                 MessageButtons buttons) override;
    bool HasMainWindow() const override;
    bool SetStatusText(std::string_view text) override;

  private:
    std::string defaultCaption_;
};

// The application's main frame: its top window when that is a frame, else null.
wxFrame* GetMainFrame();

}  // namespace platform
