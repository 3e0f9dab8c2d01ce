// Where copied text goes: the desktop clipboard (clipboard_store_wx.cpp) or, in tests
// of the exchange logic, memory. Texts are Shift-JIS here; the desktop store converts
// them to and from UTF-8 for other programs. The content code travels beside the text
// in the private format "UlmaOltrexClipFlag".
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tq {

inline constexpr const char* kClipboardFlagFormat = "UlmaOltrexClipFlag";

struct ClipboardContent {
    std::string text;                    // Shift-JIS
    std::optional<int16_t> contentCode;  // present when the private format is there
};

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

// The desktop clipboard through wxClipboard (needs a running wx application).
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

}  // namespace tq
