#include "platform/wx/wx_clipboard.h"

#include <wx/app.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>

namespace platform {

bool WxClipboard::Put(std::string_view utf8, std::optional<int16_t> contentCode) {
    if (!wxTheApp || !wxTheClipboard) return false;
    wxClipboardLocker lock;
    if (!lock) return false;
    auto* text = new wxTextDataObject(wxString::FromUTF8(utf8.data(), utf8.size()));
    if (!contentCode) return wxTheClipboard->SetData(text);
    auto* composite = new wxDataObjectComposite;
    composite->Add(text, true);
    auto* flag = new wxCustomDataObject(wxDataFormat(kClipboardFlagFormat));
    const uint16_t code = static_cast<uint16_t>(*contentCode);
    const unsigned char bytes[2] = {static_cast<unsigned char>(code & 0xFF),
                                    static_cast<unsigned char>(code >> 8)};
    flag->SetData(2, bytes);
    composite->Add(flag);
    return wxTheClipboard->SetData(composite);
}

std::optional<ClipboardContent> WxClipboard::Get(bool* hasText) {
    if (hasText) *hasText = false;
    if (!wxTheApp || !wxTheClipboard) return std::nullopt;
    wxClipboardLocker lock;
    if (!lock) return std::nullopt;
    ClipboardContent content;
    if (!wxTheClipboard->IsSupported(wxDF_UNICODETEXT) && !wxTheClipboard->IsSupported(wxDF_TEXT)) {
        return content;
    }
    wxTextDataObject text;
    if (!wxTheClipboard->GetData(text)) return content;
    if (hasText) *hasText = true;
    content.text = text.GetText().utf8_string();
    const wxDataFormat format(kClipboardFlagFormat);
    if (wxTheClipboard->IsSupported(format)) {
        wxCustomDataObject flag(format);
        if (wxTheClipboard->GetData(flag) && flag.GetSize() >= 2) {
            auto* bytes = static_cast<const unsigned char*>(flag.GetData());
            content.contentCode = static_cast<int16_t>(bytes[0] | (bytes[1] << 8));
        }
    }
    return content;
}

bool WxClipboard::HasText() {
    if (!wxTheApp || !wxTheClipboard) return false;
    wxClipboardLocker lock;
    if (!lock) return false;
    return wxTheClipboard->IsSupported(wxDF_UNICODETEXT) || wxTheClipboard->IsSupported(wxDF_TEXT);
}

}  // namespace platform
