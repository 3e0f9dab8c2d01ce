#include "tq/document/editor/wx/settings_font_dialog.h"

#include <dlfcn.h>
#include <wx/fontdlg.h>

#include <cstring>

#include "platform/codepage.h"
#include "platform/cstring.h"
#include "tq/document/editor/wx/editor_font.h"

namespace tq {

LogFont LogFontOf(const wxFont& font) {
    LogFont out;
    int pixels = font.GetPixelSize().GetHeight();
    if (pixels <= 0) pixels = font.GetPointSize() * 96 / 72;
    out.height = -pixels;
    out.weight = 400;
    out.charSet = 128;  // SHIFTJIS_CHARSET
    const std::string face = platform::Utf8ToSjis(font.GetFaceName().utf8_string());
    size_t n = 0;
    while (n < face.size()) {
        size_t step = platform::IsMbcsLeadByte(static_cast<unsigned char>(face[n])) ? 2 : 1;
        if (n + step > 31 || n + step > face.size()) break;
        n += step;
    }
    std::memcpy(out.faceName, face.data(), n);
    return out;
}

namespace {

// GTK's chooser offers the faces' styles as well; this dialog takes the family and the
// size only, as the editor draws one weight. (GTK is loaded with wx; its headers are
// not needed for one property.)
void OfferFamilyAndSizeOnly(wxFontDialog& dialog) {
    constexpr int kLevelFamily = 1;
    constexpr int kLevelSize = 4;
    using SetProperties = void (*)(void* object, const char* name, ...);
    static const auto set = reinterpret_cast<SetProperties>(dlsym(RTLD_DEFAULT, "g_object_set"));
    if (set && dialog.GetHandle()) set(dialog.GetHandle(), "level", kLevelFamily | kLevelSize, nullptr);
}

}  // namespace

bool RunSettingsFontDialog(wxWindow* parent, const LogFont& initial, LogFont* chosen) {
    wxFontData data;
    data.SetInitialFont(MakeEditorFont(initial));
    data.EnableEffects(false);
    wxFontDialog dialog(parent, data);
    OfferFamilyAndSizeOnly(dialog);
    if (dialog.ShowModal() != wxID_OK) return false;
    *chosen = LogFontOf(dialog.GetFontData().GetChosenFont());
    return true;
}

}  // namespace tq
