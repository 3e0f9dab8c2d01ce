// A message layer for tests: records every box and status text and answers boxes from
// a script of answers. Install it with platform::ScopedMessageUi; keep the returned
// pointer to read what was shown.
#pragma once

#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/message_ui.h"

namespace tq_testing {

struct RecordedBox {
    std::string text;     // Shift-JIS, as handed to the layer
    std::string caption;  // Shift-JIS; empty for the application's title
    platform::MessageIcon icon;
    platform::MessageButtons buttons;
    platform::MessageAnswer answer;
};

class RecordingMessageUi : public platform::MessageUi {
  public:
    // Boxes with a choice take their answers in order; when the script runs out they
    // answer platform::UnattendedAnswer, or throw when `strict` is set. A box with
    // only OK answers OK and takes nothing from the script.
    void ScriptAnswers(std::initializer_list<platform::MessageAnswer> answers) {
        answers_.insert(answers_.end(), answers.begin(), answers.end());
    }
    void SetStrict(bool strict) { strict_ = strict; }
    void SetHasMainWindow(bool has) { hasMainWindow_ = has; }
    // Makes the next box throw, as a failing window system would.
    void ThrowOnNextBox(bool value = true) { throwOnNextBox_ = value; }

    platform::MessageAnswer ShowMessageBox(std::string_view text, std::string_view caption,
                                           platform::MessageIcon icon,
                                           platform::MessageButtons buttons) override {
        if (throwOnNextBox_) {
            throwOnNextBox_ = false;
            throw std::runtime_error("message box failed");
        }
        platform::MessageAnswer answer = platform::UnattendedAnswer(buttons);
        if (buttons == platform::MessageButtons::Ok) {
            // nothing to choose
        } else if (!answers_.empty()) {
            answer = answers_.front();
            answers_.pop_front();
        } else if (strict_) {
            throw std::logic_error("unexpected message box: " + std::string(text));
        }
        boxes.push_back({std::string(text), std::string(caption), icon, buttons, answer});
        if (whileShown) whileShown();
        return answer;
    }
    bool HasMainWindow() const override { return hasMainWindow_; }
    bool SetStatusText(std::string_view text) override {
        if (!hasMainWindow_) return false;
        statusTexts.emplace_back(text);
        return true;
    }

    size_t PendingAnswers() const { return answers_.size(); }

    std::vector<RecordedBox> boxes;
    std::vector<std::string> statusTexts;
    // Runs while a box is up, as the events a real box lets through (the focus it takes
    // from the window that had it).
    std::function<void()> whileShown;

  private:
    std::deque<platform::MessageAnswer> answers_;
    bool strict_ = false;
    bool hasMainWindow_ = false;
    bool throwOnNextBox_ = false;
};

// Installs a recording layer for one scope and gives access to it.
class ScopedRecordingMessageUi {
  public:
    ScopedRecordingMessageUi()
        : ui_(new RecordingMessageUi), scope_(std::unique_ptr<platform::MessageUi>(ui_)) {}
    RecordingMessageUi* operator->() { return ui_; }
    RecordingMessageUi& operator*() { return *ui_; }

  private:
    RecordingMessageUi* ui_;  // owned by the installed scope
    platform::ScopedMessageUi scope_;
};

}  // namespace tq_testing
