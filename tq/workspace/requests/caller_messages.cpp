#include "tq/workspace/requests/caller_messages.h"

#include "tq/core/error_codes.h"
#include "tq/core/sjis_text.h"

namespace tq {

class CallerMessages::Layer : public platform::MessageUi {
  public:
    explicit Layer(platform::MessageUi& outer) : outer_(outer) {}

    platform::MessageAnswer ShowMessageBox(std::string_view text, std::string_view,
                                           platform::MessageIcon,
                                           platform::MessageButtons buttons) override {
        boxes.emplace_back(text);
        // The user still learns what happened to the caller's work.
        outer_.SetStatusText(text);
        return platform::UnattendedAnswer(buttons);
    }
    bool HasMainWindow() const override { return outer_.HasMainWindow(); }
    bool SetStatusText(std::string_view text) override { return outer_.SetStatusText(text); }

    std::vector<std::string> boxes;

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
    static const CString limit = SjisText("最大処理行数を超えています");
    for (const std::string& text : layer_->boxes)
        if (text.find(limit.str()) != std::string::npos) return kErrSentenceLimit;
    return kCallerOtherError;
}

}  // namespace tq
