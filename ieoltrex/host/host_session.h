// One tab's add-in behind its port: the bar, the translate control for the tab's top
// frame, and the browser events the extension forwards. Runs on the session thread, the
// stand-in for the browser's thread: a translation blocks it, not the port's reader.
#pragma once

#include <functional>
#include <memory>

#include <nlohmann/json.hpp>

#include "ieoltrex/host/host_browser.h"
#include "ieoltrex/toolbar_model.h"
#include "ieoltrex/translate_ctrl.h"

namespace ieoltrex {

// Opens the configuration dialog on the window thread without waiting for it; the dialog
// hands its requests to the bar through `post` (a "reload" or "config-closed" message).
using PostToSession = std::function<void(nlohmann::json)>;
using ConfigDialogOpener = std::function<void(PostToSession post)>;

class HostSession {
  public:
    explicit HostSession(HostPort& port, ConfigDialogOpener configDialog = {});
    ~HostSession();

    // Handles messages until the port closes.
    void Run();
    void Handle(const nlohmann::json& message);

  private:
    nlohmann::json BarState();
    void OnEvent(const nlohmann::json& message);

    HostPort& port_;
    HostTab tab_;
    std::unique_ptr<CIEOTranslateCtrl> control_;
    std::unique_ptr<CIEOBar> bar_;
    ConfigDialogOpener configDialog_;
};

// Message boxes of the add-in go to the extension, which shows them in the page's tab.
void InstallHostMessageUi(HostPort& port);

}  // namespace ieoltrex
