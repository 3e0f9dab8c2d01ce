#include "tq/workspace/requests/caller_messages.h"

#include "tq/core/error_codes.h"
#include "tq/core/message_display.h"

namespace tq {

class CallerMessages::Layer : public platform::MessageUi {
  public:
    explicit Layer(platform::MessageUi& outer) : outer_(outer) {}

    platform::MessageAnswer ShowMessageBox(std::string_view text, std::string_view,
                                           platform::MessageIcon,
                                           platform::MessageButtons buttons) override {
        boxes.emplace_back(text);
        ids.push_back(ShowingMessageId());
        // The user still learns what happened to the caller's work.
        outer_.SetStatusText(text);
        return platform::UnattendedAnswer(buttons);
    }
    bool HasMainWindow() const override { return outer_.HasMainWindow(); }
    bool SetStatusText(std::string_view text) override { return outer_.SetStatusText(text); }

    std::vector<std::string> boxes;
    std::vector<UINT> ids;  // each box's message id, 0 for a box of text

  private:
    platform::MessageUi& outer_;
};

CallerMessages::CallerMessages() {
    platform::MessageUi& outer = platform::GetMessageUi();
    auto layer = std::make_unique<Layer>(outer);
    layer_ = layer.get();
    // `outer` stays alive: it is either the built-in layer or the one held here.
    previous_ = platform::SetMessageUi(std::move(layer));
}

CallerMessages::~CallerMessages() {
    platform::SetMessageUi(std::move(previous_));
}

const std::vector<std::string>& CallerMessages::boxes() const {
    return layer_->boxes;
}

int32_t CallerMessages::Code() const {
    if (layer_->boxes.empty()) return 0;
    // The limit's box is the message of its code, whatever words it shows.
    const UINT limit = ErrorCodeToMessage(kErrSentenceLimit);
    for (UINT id : layer_->ids)
        if (id == limit) return kErrSentenceLimit;
    return kCallerOtherError;
}

}  // namespace tq
