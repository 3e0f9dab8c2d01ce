#include "platform/message_ui.h"

#include <cstdio>

#include "platform/codepage.h"

namespace platform {
namespace {

// Stand-in before the GUI installs its layer (command-line tools, early start-up):
// the text must not be lost, and no one is there to answer.
class StderrMessageUi : public MessageUi {
  public:
    MessageAnswer ShowMessageBox(std::string_view text, std::string_view caption, MessageIcon,
                                 MessageButtons buttons) override {
        std::string line = SjisToUtf8Lossy(caption);
        if (!line.empty()) line += ": ";
        line += SjisToUtf8Lossy(text);
        std::fprintf(stderr, "%s\n", line.c_str());
        return UnattendedAnswer(buttons);
    }
    bool HasMainWindow() const override { return false; }
    bool SetStatusText(std::string_view) override { return false; }
};

std::unique_ptr<MessageUi>& Installed() {
    static std::unique_ptr<MessageUi> installed;
    return installed;
}

}  // namespace

MessageUi& GetMessageUi() {
    static StderrMessageUi fallback;
    auto& installed = Installed();
    return installed ? *installed : fallback;
}

std::unique_ptr<MessageUi> SetMessageUi(std::unique_ptr<MessageUi> ui) {
    auto previous = std::move(Installed());
    Installed() = std::move(ui);
    return previous;
}

MessageAnswer UnattendedAnswer(MessageButtons buttons) {
    switch (buttons) {
        case MessageButtons::YesNo:
            return MessageAnswer::No;
        case MessageButtons::OkCancel:
        case MessageButtons::YesNoCancel:
            return MessageAnswer::Cancel;
        case MessageButtons::Ok:
            break;
    }
    return MessageAnswer::Ok;
}

}  // namespace platform
