// The message layer: modal message boxes and the text of the main window's status bar.
// Code above the platform hands Shift-JIS text to the current layer; the GUI program
// installs the window-system layer at start-up, tests install a recording one.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class MessageIcon { None, Information, Warning, Error, Question };
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MessageAnswer { Ok, Cancel, Yes, No };

class MessageUi {
  public:
    virtual ~MessageUi() = default;

    // Shows a modal box and returns the button the user chose. An empty caption
    // means the application's own title. Text and caption are Shift-JIS.
    virtual MessageAnswer ShowMessageBox(std::string_view text, std::string_view caption,
                                         MessageIcon icon, MessageButtons buttons) = 0;

    // True while the application has a main window.
    virtual bool HasMainWindow() const = 0;

    // Puts the text into the first pane of the main window's status bar and repaints
    // the bar at once. Does nothing (and answers false) without a main window.
    virtual bool SetStatusText(std::string_view text) = 0;
};

// The layer in use. Until one is installed, boxes go to the standard error stream and
// answer as UnattendedAnswer says, and there is no main window.
MessageUi& GetMessageUi();

// Installs `ui` and returns the layer it replaces (null for the built-in one).
std::unique_ptr<MessageUi> SetMessageUi(std::unique_ptr<MessageUi> ui);

// Installs a layer for one scope and puts the previous one back afterwards.
class ScopedMessageUi {
  public:
    explicit ScopedMessageUi(std::unique_ptr<MessageUi> ui)
        : previous_(SetMessageUi(std::move(ui))) {}
    ~ScopedMessageUi() { SetMessageUi(std::move(previous_)); }
    ScopedMessageUi(const ScopedMessageUi&) = delete;
    ScopedMessageUi& operator=(const ScopedMessageUi&) = delete;

  private:
    std::unique_ptr<MessageUi> previous_;
};

// A box that a thread other than the window's asked for, kept for the window's thread.
struct KeptBox {
    std::string text;
    std::string caption;
    MessageIcon icon = MessageIcon::None;
    MessageButtons buttons = MessageButtons::Ok;
};

// For one scope, boxes asked for on the calling thread are kept in `kept` instead of
// shown, each answering as UnattendedAnswer says: work moved off the window's thread
// (an engine's start) must not open windows there, and its boxes are shown later, on
// the window's thread, with ShowKeptBoxes. Other threads are not affected.
class ScopedKeptBoxes {
  public:
    explicit ScopedKeptBoxes(std::vector<KeptBox>& kept);
    ~ScopedKeptBoxes();
    ScopedKeptBoxes(const ScopedKeptBoxes&) = delete;
    ScopedKeptBoxes& operator=(const ScopedKeptBoxes&) = delete;

  private:
    MessageUi* previous_;
};

// Shows kept boxes through the layer in use, in the order they were asked for.
void ShowKeptBoxes(const std::vector<KeptBox>& kept);

// What a box answers when no one is there to choose: the answer that changes nothing
// (OK for a plain box, else No or Cancel).
MessageAnswer UnattendedAnswer(MessageButtons buttons);

}  // namespace platform
