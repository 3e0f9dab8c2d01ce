/*
 * Routes clipboard calls to one installed port, kept in a slot that the UTF-8 functions and the
 * Shift-JIS store read anew on each call, so a port swapped in later also serves references
 * already handed out. While the slot is empty, puts answer false and gets nullopt. The store
 * converts text both ways and passes the content code unchanged.
 */
#include "platform/clipboard.h"

#include <utility>

#include "platform/codepage.h"

namespace platform {
namespace {

std::unique_ptr<DesktopClipboardPort>& Port() {
    static std::unique_ptr<DesktopClipboardPort> port;
    return port;
}

class DesktopShiftJisClipboard : public ClipboardStore {
  public:
    bool Put(const std::string& text, std::optional<int16_t> contentCode) override {
        return Port() && Port()->Put(SjisToUtf8Lossy(text), contentCode);
    }

    std::optional<ClipboardContent> Get(bool* hasText) override {
        // Set before the port check, so that the caller reads false even without a port.
        if (hasText) *hasText = false;
        if (!Port()) return std::nullopt;
        std::optional<ClipboardContent> content = Port()->Get(hasText);
        if (content) content->text = Utf8ToSjisReplacing(content->text);
        return content;
    }

    bool HasText() override { return Port() && Port()->HasText(); }
};

}  // namespace

std::unique_ptr<DesktopClipboardPort> SetDesktopClipboardPort(
    std::unique_ptr<DesktopClipboardPort> port) {
    return std::exchange(Port(), std::move(port));
}

bool PutClipboardText(std::string_view utf8) {
    return Port() && Port()->Put(utf8, std::nullopt);
}

std::optional<std::string> GetClipboardText() {
    if (!Port()) return std::nullopt;
    bool hasText = false;
    std::optional<ClipboardContent> content = Port()->Get(&hasText);
    // Here an empty clipboard and one that cannot be opened look the same to the caller.
    if (!content || !hasText) return std::nullopt;
    return std::move(content->text);
}

ClipboardStore& DesktopClipboard() {
    static DesktopShiftJisClipboard store;
    return store;
}

}  // namespace platform
