/*
 * Moves Shift-JIS text and its optional content code between the program and the desktop
 * clipboard. Each store operation first needs a running wx application, then holds the clipboard
 * open through a local wxClipboardLocker, so an early return closes it too. Outgoing text passes
 * through UTF-8 into a wxString; incoming text takes the way back, with a slower pass when
 * Shift-JIS cannot hold all of it.
 */
#include <wx/app.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>

#include "platform/codepage.h"
#include "tq/document/clipboard_store.h"

namespace tq {

namespace {

// Text from other programs may hold characters Shift-JIS lacks: each becomes "?".
std::string Utf8ToSjisReplacing(const std::string& utf8) {
    std::string sjis;
    if (platform::TryUtf8ToSjis(utf8, sjis)) return sjis;
    std::string out;
    std::u16string wide = platform::Utf8ToUtf16(utf8);
    for (size_t i = 0; i < wide.size(); ++i) {
        // A high surrogate takes the next unit along, so U+1F600 (D83D DE00) is tried as one
        // character and gives one "?", not two.
        size_t n = (wide[i] >= 0xD800 && wide[i] < 0xDC00 && i + 1 < wide.size()) ? 2 : 1;
        std::string piece;
        if (platform::TryUtf16ToSjis(std::u16string_view(wide).substr(i, n), piece)) {
            out += piece;
        } else {
            out += '?';
        }
        i += n - 1;
    }
    return out;
}

class WxClipboardStore : public ClipboardStore {
  public:
    bool Put(const std::string& text, std::optional<int16_t> contentCode) override {
        if (!wxTheApp || !wxTheClipboard) return false;
        wxClipboardLocker lock;
        if (!lock) return false;
        std::string utf8 = platform::SjisToUtf8Lossy(text);
        // The composite owns the objects added to it, and SetData hands the composite to the
        // clipboard, so nothing is deleted here.
        auto* composite = new wxDataObjectComposite;
        composite->Add(new wxTextDataObject(wxString::FromUTF8(utf8.data(), utf8.size())), true);
        if (contentCode) {
            auto* flag = new wxCustomDataObject(wxDataFormat(kClipboardFlagFormat));
            const uint16_t code = static_cast<uint16_t>(*contentCode);
            // Low byte first whatever the machine's order: -1 is stored as FF FF, 6 as 06 00.
            const unsigned char bytes[2] = {static_cast<unsigned char>(code & 0xFF),
                                            static_cast<unsigned char>(code >> 8)};
            flag->SetData(2, bytes);
            composite->Add(flag);
        }
        if (!wxTheClipboard->SetData(composite)) return false;
        return true;
    }

    std::optional<ClipboardContent> Get(bool* hasText) override {
        // Cleared before the first return, so it turns true only once text was really fetched.
        if (hasText) *hasText = false;
        if (!wxTheApp || !wxTheClipboard) return std::nullopt;
        wxClipboardLocker lock;
        if (!lock) return std::nullopt;
        ClipboardContent content;
        if (!wxTheClipboard->IsSupported(wxDF_UNICODETEXT) &&
            !wxTheClipboard->IsSupported(wxDF_TEXT)) {
            // An open clipboard without text gives empty content; nullopt is kept for one that
            // cannot be opened.
            return content;
        }
        wxTextDataObject text;
        if (!wxTheClipboard->GetData(text)) return content;
        if (hasText) *hasText = true;
        content.text = Utf8ToSjisReplacing(text.GetText().utf8_string());
        const wxDataFormat format(kClipboardFlagFormat);
        if (wxTheClipboard->IsSupported(format)) {
            wxCustomDataObject flag(format);
            // A block shorter than two bytes leaves the code unset and the text still counts;
            // bytes past the second are ignored.
            if (wxTheClipboard->GetData(flag) && flag.GetSize() >= 2) {
                auto* bytes = static_cast<const unsigned char*>(flag.GetData());
                content.contentCode = static_cast<int16_t>(bytes[0] | (bytes[1] << 8));
            }
        }
        return content;
    }

    bool HasText() override {
        if (!wxTheApp || !wxTheClipboard) return false;
        wxClipboardLocker lock;
        if (!lock) return false;
        return wxTheClipboard->IsSupported(wxDF_UNICODETEXT) ||
               wxTheClipboard->IsSupported(wxDF_TEXT);
    }
};

}  // namespace

ClipboardStore& DesktopClipboard() {
    static WxClipboardStore store;
    return store;
}

}  // namespace tq
