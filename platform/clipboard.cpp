#include "platform/clipboard.h"

#include <utility>

#include "platform/codepage.h"

namespace platform {
namespace {

std::unique_ptr<DesktopClipboardPort>& Port() {
    static std::unique_ptr<DesktopClipboardPort> port;
    return port;
}

// Text from other programs may hold characters Shift-JIS lacks: each becomes "?".
std::string Utf8ToSjisReplacing(const std::string& utf8) {
    std::string sjis;
    if (TryUtf8ToSjis(utf8, sjis)) return sjis;
    std::string out;
    std::u16string wide = Utf8ToUtf16(utf8);
    for (size_t i = 0; i < wide.size(); ++i) {
        size_t n = (wide[i] >= 0xD800 && wide[i] < 0xDC00 && i + 1 < wide.size()) ? 2 : 1;
        std::string piece;
        if (TryUtf16ToSjis(std::u16string_view(wide).substr(i, n), piece)) {
            out += piece;
        } else {
            out += '?';
        }
        i += n - 1;
    }
    return out;
}

class DesktopShiftJisClipboard : public ClipboardStore {
  public:
    bool Put(const std::string& text, std::optional<int16_t> contentCode) override {
        return Port() && Port()->Put(SjisToUtf8Lossy(text), contentCode);
    }

    std::optional<ClipboardContent> Get(bool* hasText) override {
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
    if (!content || !hasText) return std::nullopt;
    return std::move(content->text);
}

ClipboardStore& DesktopClipboard() {
    static DesktopShiftJisClipboard store;
    return store;
}

}  // namespace platform
