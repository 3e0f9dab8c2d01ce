// The clipboard. Other programs read and write its text as UTF-8; a two-byte content
// code may travel beside the text in the private format "UlmaOltrexClipFlag". The
// window layer installs the desktop's clipboard (platform/wx/wx_clipboard.h); until it
// does, the clipboard never opens, as in a program without a desktop.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

inline constexpr const char* kClipboardFlagFormat = "UlmaOltrexClipFlag";

struct ClipboardContent {
    std::string text;                    // Shift-JIS at ClipboardStore, else UTF-8
    std::optional<int16_t> contentCode;  // present when the private format is there
};

// The desktop clipboard as the window layer offers it, in UTF-8.
class DesktopClipboardPort {
  public:
    virtual ~DesktopClipboardPort() = default;
    // Replaces the clipboard's content; without a code only plain text is offered.
    // False when the clipboard cannot be opened or set.
    virtual bool Put(std::string_view utf8, std::optional<int16_t> contentCode) = 0;
    // The plain text and code; nullopt when the clipboard cannot be opened.
    // `hasText` is false when it holds no text.
    virtual std::optional<ClipboardContent> Get(bool* hasText) = 0;
    virtual bool HasText() = 0;
};

// Installs the desktop's clipboard and returns the one it replaces (null: none).
std::unique_ptr<DesktopClipboardPort> SetDesktopClipboardPort(
    std::unique_ptr<DesktopClipboardPort> port);

// Plain UTF-8 text on the desktop clipboard: false when it cannot be opened; the text,
// if the clipboard holds any.
bool PutClipboardText(std::string_view utf8);
std::optional<std::string> GetClipboardText();

// Where copied text goes in tq: the desktop clipboard or, in tests of the exchange
// logic, memory. Texts are Shift-JIS here.
class ClipboardStore {
  public:
    virtual ~ClipboardStore() = default;
    // Replaces the clipboard's content; without a code only plain text is offered.
    // False when the clipboard cannot be opened or set.
    virtual bool Put(const std::string& text, std::optional<int16_t> contentCode) = 0;
    // The clipboard's plain text and code; nullopt when it cannot be opened.
    // `hasText` is false when it holds no text.
    virtual std::optional<ClipboardContent> Get(bool* hasText) = 0;
    virtual bool HasText() = 0;
};

// The desktop clipboard in Shift-JIS: text from other programs with characters
// Shift-JIS lacks has each of them as "?".
ClipboardStore& DesktopClipboard();

// A clipboard in memory, for tests and for programs without a desktop.
class MemoryClipboard : public ClipboardStore {
  public:
    bool Put(const std::string& text, std::optional<int16_t> contentCode) override {
        if (busy) return false;
        content = ClipboardContent{text, contentCode};
        return true;
    }
    std::optional<ClipboardContent> Get(bool* hasText) override {
        if (busy) return std::nullopt;
        if (hasText) *hasText = content.has_value();
        return content ? content : ClipboardContent{};
    }
    bool HasText() override { return !busy && content.has_value(); }

    std::optional<ClipboardContent> content;
    bool busy = false;  // as when another program holds the clipboard open
};

}  // namespace platform
