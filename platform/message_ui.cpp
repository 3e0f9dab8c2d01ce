/*
 * Routes message boxes to one of three receivers: this thread's keeper if a ScopedKeptBoxes is
 * active, else the installed layer, else stderr. The installed layer is shared by all threads,
 * while the keeper is thread-local. Both receivers defined here answer at once through
 * UnattendedAnswer, so their callers never wait for a user.
 */
#include "platform/message_ui.h"

#include <cstdio>
#include <utility>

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

// Keeps the boxes of one thread (see ScopedKeptBoxes).
class KeepingMessageUi : public MessageUi {
  public:
    explicit KeepingMessageUi(std::vector<KeptBox>& kept) : kept_(kept) {}
    MessageAnswer ShowMessageBox(std::string_view text, std::string_view caption, MessageIcon icon,
                                 MessageButtons buttons) override {
        // The text and caption are copied because the views may not outlive this call.
        kept_.push_back({std::string(text), std::string(caption), icon, buttons});
        return UnattendedAnswer(buttons);
    }
    bool HasMainWindow() const override { return false; }
    bool SetStatusText(std::string_view) override { return false; }

  private:
    std::vector<KeptBox>& kept_;
};

thread_local MessageUi* t_keeping = nullptr;

std::unique_ptr<MessageUi>& Installed() {
    static std::unique_ptr<MessageUi> installed;
    return installed;
}

}  // namespace

MessageUi& GetMessageUi() {
    if (t_keeping) return *t_keeping;
    static StderrMessageUi fallback;
    auto& installed = Installed();
    return installed ? *installed : fallback;
}

// Ownership of the old layer passes to the caller; discarding the result destroys it, along with
// any reference GetMessageUi gave out to it.
std::unique_ptr<MessageUi> SetMessageUi(std::unique_ptr<MessageUi> ui) {
    auto previous = std::move(Installed());
    Installed() = std::move(ui);
    return previous;
}

// The outer keeper is remembered, so scopes nest: boxes go to the innermost list. Scopes must end
// in reverse order, on the thread that began them.
ScopedKeptBoxes::ScopedKeptBoxes(std::vector<KeptBox>& kept)
    : previous_(std::exchange(t_keeping, new KeepingMessageUi(kept))) {}

ScopedKeptBoxes::~ScopedKeptBoxes() {
    delete std::exchange(t_keeping, previous_);
}

// Call this after the keeping scope has ended: inside it the boxes would be appended to the very
// list being walked. The answers are dropped, since the original callers already got theirs.
void ShowKeptBoxes(const std::vector<KeptBox>& kept) {
    for (const KeptBox& box : kept) GetMessageUi().ShowMessageBox(box.text, box.caption, box.icon, box.buttons);
}

// Picks the choice that declines: No for YesNo, but Cancel where the box offers it, and Ok only
// when nothing else can be chosen.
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
