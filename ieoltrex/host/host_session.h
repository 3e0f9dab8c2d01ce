// One tab's add-in behind its port: the bar, the translate control for the tab's top
// frame, and the browser events the extension forwards. Runs on the session thread, the
// stand-in for the browser's thread: a translation blocks it, not the port's reader.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>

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
    void Handle(nlohmann::json message);

    // The text of the last message box, shown by the bar until the next command.
    struct LastMessage {
        std::mutex mutex;
        std::string text;
    };

  private:
    nlohmann::json BarState();
    // Until the user has chosen an engine, the bar offers the one for the page's language.
    void ChooseEngineForPage();
    void OnEvent(const nlohmann::json& message);

    HostPort& port_;
    HostTab tab_;
    std::unique_ptr<CIEOTranslateCtrl> control_;
    std::unique_ptr<CIEOBar> bar_;
    ConfigDialogOpener configDialog_;
    std::shared_ptr<LastMessage> lastMessage_ = std::make_shared<LastMessage>();
};

// Message boxes of the add-in go to the extension, which shows them in the page's tab;
// with `last`, their text is kept there too.
void InstallHostMessageUi(HostPort& port, std::shared_ptr<HostSession::LastMessage> last = nullptr);

}  // namespace ieoltrex
