/*
 * Takes messages off the port one at a time, drives the translation control and the bar with them,
 * and answers the bar's requests with its whole state. Page events go to the control and get no
 * such answer. Handlers may wait for replies from the page, which the port's reader thread
 * delivers, so that thread must be running; meanwhile later messages stay queued. Message box
 * texts are sent at once and also kept in a shared record, from which the next bar state repeats
 * them.
 */
#include "ieoltrex/host/host_session.h"

#include <chrono>

#include "ieoltrex/engine_list.h"
#include "ieoltrex/ieo_exception.h"
#include "ieoltrex/satellite_strings.h"
#include "ieoltrex/string_ids.h"
#include "platform/codepage.h"
#include "platform/message_ui.h"

namespace ieoltrex {
namespace {

using nlohmann::json;

// Command ids of the bar's buttons (the extension's popup sends the same numbers).
enum BandCommandId : int {
    kCommandTranslate = 10001,
    kCommandConfig = 10002,
    kCommandTranslationSettings = 10005,
};

// The selection is named by its shown text, the same kind of key a "select" message brings back,
// not by position or value.
json ComboState(const CIEOCombo& combo) {
    json items = json::array();
    for (const ComboItem& item : combo.SortedItems()) items.push_back({{"text", item.text}, {"value", item.value}});
    return {{"items", items}, {"selected", combo.ShownText()}};
}

const char* ButtonStateName(ButtonState state) {
    switch (state) {
        case ButtonState::kEnabled: return "enabled";
        case ButtonState::kDisabled: return "disabled";
        case ButtonState::kHidden: return "hidden";
    }
    // Reached only by a value outside the enumerators; the button is then hidden.
    return "hidden";
}

// How long the bar waits for the page to say its language.
constexpr auto kLanguageWait = std::chrono::seconds(5);

// Turns a message box into a message for the extension and returns an answer at once, so the
// calling code does not wait for a user.
class HostMessageUi : public platform::MessageUi {
  public:
    HostMessageUi(HostPort& port, std::shared_ptr<HostSession::LastMessage> last)
        : port_(port), last_(std::move(last)) {}
    platform::MessageAnswer ShowMessageBox(std::string_view text, std::string_view caption, platform::MessageIcon icon,
                                           platform::MessageButtons buttons) override {
        const std::string utf8 = platform::SjisToUtf8Lossy(text);
        if (last_) {
            // The lock covers only the store and is released before Send, which can block while
            // writing. With no record given, the text is sent but not kept.
            std::lock_guard lock(last_->mutex);
            last_->text = utf8;
        }
        port_.Send({{"type", "message"},
                    {"text", utf8},
                    {"caption", platform::SjisToUtf8Lossy(caption)},
                    {"icon", icon == platform::MessageIcon::Error ? "error" : "information"}});
        return platform::UnattendedAnswer(buttons);
    }
    bool HasMainWindow() const override { return false; }
    bool SetStatusText(std::string_view) override { return false; }

  private:
    HostPort& port_;
    std::shared_ptr<HostSession::LastMessage> last_;
};

}  // namespace

// The installed object refers to the port, so the port must live as long as it stays installed.
void InstallHostMessageUi(HostPort& port, std::shared_ptr<HostSession::LastMessage> last) {
    platform::SetMessageUi(std::make_unique<HostMessageUi>(port, std::move(last)));
}

HostSession::HostSession(HostPort& port, ConfigDialogOpener configDialog)
    : port_(port), tab_(port), configDialog_(configDialog) {
    // Comes before the control and the bar are made, so that a message box raised while they are
    // built already goes to the extension.
    InstallHostMessageUi(port_, lastMessage_);
    // As the band is made: an implementation chosen and its engines known. What is
    // missing the bar says when it is shown.
    control_ = std::make_unique<CIEOTranslateCtrl>(tab_.Browser(0));
    bar_ = std::make_unique<CIEOBar>(control_.get());
}

HostSession::~HostSession() {
    // The bar was given a plain pointer to the control, so it goes first.
    bar_.reset();
    control_.reset();
}

void HostSession::Run() {
    // Next gives nullopt only when the port is closed and the queue is empty, so messages queued
    // before the close are still handled.
    while (std::optional<json> message = port_.Next()) {
        try {
            Handle(std::move(*message));
        } catch (const json::exception&) {
            // Only this message is lost: an "id" of "x" in a command, for instance, throws when
            // read as a number, and the loop goes on without a bar state being sent.
            std::fprintf(stderr, "ieoltrex-host: message of the wrong shape ignored\n");
        } catch (...) {
            ReportCurrentException("HostSession::Run");
        }
    }
}

json HostSession::BarState() {
    std::string last;
    {
        std::lock_guard lock(lastMessage_->mutex);
        last = lastMessage_->text;
    }
    json state = {{"type", "bar"},
                  {"title", LoadStringToStdString(kStrBandTitle)},
                  {"style", ComboState(bar_->styleCombo())},
                  {"translating", control_->IsTranslating()},
                  {"notice", bar_->MissingNotice()},
                  {"message", last},
                  {"buttons",
                   {{{"id", kCommandTranslate},
                     {"tip", LoadStringToStdString(kStrTipTranslate)},
                     {"state", ButtonStateName(bar_->TranslateButton())}},
                    {{"id", kCommandConfig},
                     {"tip", LoadStringToStdString(kStrTipConfig)},
                     {"state", configDialog_ ? "enabled" : "hidden"}},
                    {{"id", kCommandTranslationSettings},
                     {"tip", LoadStringToStdString(kStrTipTranslationSettings)},
                     {"state", ButtonStateName(bar_->XlatSettingsButton())}}}}};
    // Without an engine combo the field keeps its shape, with no items and an empty selection.
    state["engine"] = bar_->engineCombo() ? ComboState(*bar_->engineCombo())
                                          : json{{"items", json::array()}, {"selected", ""}};
    return state;
}

void HostSession::ChooseEngineForPage() {
    CIEOEngineCombo* combo = bar_->engineCombo();
    // A stored choice wins over the page's language, and the page is then not asked at all.
    if (!combo || combo->HasStoredChoice()) return;
    std::string language;
    // The session handles nothing else during this wait, hence a limit shorter than the port's
    // default of 60 seconds. A reply whose language is {"lang": "ja", "japanese": 120} passes
    // "ja", 120 and 0 on; with no reply the language stays empty and is still set below.
    if (std::optional<json> answer = port_.Request({{"what", "language"}, {"frameId", 0}}, kLanguageWait)) {
        const json page = answer->value("language", json::object());
        if (page.is_object()) {
            language = PageSourceLanguage(page.value("lang", ""), page.value("japanese", size_t{0}),
                                          page.value("latin", size_t{0}));
        }
    }
    bar_->SetPageLanguage(language);
}

namespace {

// A text field taken out of the message rather than copied: a combo text may be near the
// 64 MiB a message can carry.
std::string TakeText(json& message, const char* name) {
    // A missing field gives an empty text, while one that is not a string throws and ends up in
    // Run. The field is spent afterwards, so it can be taken only once.
    auto it = message.find(name);
    if (it == message.end()) return "";
    return std::move(it->get_ref<std::string&>());
}

}  // namespace

// The message comes by value so that its text can be moved out. A type not listed here is ignored
// without an answer.
void HostSession::Handle(json message) {
    const std::string type = message.value("type", "");
    if (type == "bar") {
        // The engines are retried first, so the choice for the page works on the combo as the
        // retry leaves it.
        bar_->RetryEngines();
        ChooseEngineForPage();
        port_.Send(BarState());
    } else if (type == "select") {
        const std::string text = TakeText(message, "text");
        // Any other combo name, or none, counts as the style combo.
        if (message.value("combo", "") == "engine") {
            bar_->OnEngineSelChange(text);
        } else {
            bar_->OnStyleSelChange(text);
        }
        port_.Send(BarState());
    } else if (type == "command") {
        const int id = message.value("id", 0);
        {
            // Cleared before the command runs, so the state sent after it does not repeat a text
            // from an earlier command.
            std::lock_guard lock(lastMessage_->mutex);
            lastMessage_->text.clear();
        }
        if (id == kCommandTranslate) {
            bar_->RetryEngines();
            ChooseEngineForPage();
            bar_->OnBnClickedTrans();
        } else if (id == kCommandTranslationSettings) {
            bar_->OnBnClickedXlatSettings();
        } else if (id == kCommandConfig && configDialog_) {
            // What the dialog passes back is queued and reaches Handle in its turn, not inside the
            // dialog's call. The callback uses this session, so it must not be called after the
            // session is gone.
            configDialog_([this](json message) { port_.Inject(std::move(message)); });
        }
        port_.Send(BarState());
    } else if (type == "config-closed") {
        bar_->AfterConfig();
        port_.Send(BarState());
    } else if (type == "reload") {
        bar_->OnReloadEngines();
        port_.Send(BarState());
    } else if (type == "event") {
        OnEvent(message);
    }
}

// Each event is reported where it arises, as the band does; the next event is handled
// all the same.
void HostSession::OnEvent(const json& message) {
    const std::string name = message.value("event", "");
    // A missing frame id means frame 0. The name and id are read outside the try, so a wrong type
    // there is left to Run, while a failure below is reported here.
    std::shared_ptr<HostBrowser> browser = tab_.Browser(message.value("frameId", int64_t{0}));
    try {
        if (name == "before-navigate") {
            control_->OnBeforeNavigate(message.value("url", ""), browser);
        } else if (name == "navigate-complete") {
            control_->OnNavigateComplete(browser);
            bar_->RefreshAfterNavigation();
        } else if (name == "document-complete") {
            control_->OnDocumentComplete(browser);
            control_->FinishUrlTranslation(browser);
        }
    } catch (...) {
        ReportCurrentException("CIEOBand::Invoke");
    }
}

}  // namespace ieoltrex
