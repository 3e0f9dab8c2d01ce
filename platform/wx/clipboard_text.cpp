/*
 * Moves plain text between UTF-8 strings and the wx clipboard, holding the clipboard open only for
 * the length of each call.
 */
#include "platform/wx/clipboard_text.h"

#include <wx/app.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>

namespace platform {

bool PutClipboardText(std::string_view utf8) {
    if (!wxTheApp || !wxTheClipboard) return false;
    wxClipboardLocker lock;
    if (!lock) return false;
    // The clipboard takes ownership of the data object, so it must not be deleted here, even when
    // SetData fails.
    return wxTheClipboard->SetData(
        new wxTextDataObject(wxString::FromUTF8(utf8.data(), utf8.size())));
}

std::optional<std::string> GetClipboardText() {
    if (!wxTheApp || !wxTheClipboard) return std::nullopt;
    wxClipboardLocker lock;
    if (!lock || !wxTheClipboard->IsSupported(wxDF_UNICODETEXT)) return std::nullopt;
    wxTextDataObject data;
    if (!wxTheClipboard->GetData(data)) return std::nullopt;
    return data.GetText().utf8_string();
}

}  // namespace platform
