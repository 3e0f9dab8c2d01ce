/*
 * Makes a wx font from a LogFont, filling in a size and a face where it names none, and falling
 * back to the font family alone.
 */
#include "tq/document/editor/wx/editor_font.h"

#include <cmath>
#include <string>

#include "platform/codepage.h"

namespace tq {

namespace {

constexpr const char* kDefaultFace = "IPAGothic";
constexpr int32_t kDefaultPixels = 14;

}  // namespace

wxFont MakeEditorFont(const LogFont& font) {
    // Zero means 14 pixels, and the sign is dropped: -16 and 16 both give 16.
    int32_t pixels = font.height == 0 ? kDefaultPixels : std::abs(font.height);
    std::string face = font.faceName[0] ? platform::SjisToUtf8Lossy(font.faceName) : kDefaultFace;
    wxFontInfo info(wxSize(0, pixels));
    info.FaceName(wxString::FromUTF8(face.c_str())).Family(wxFONTFAMILY_MODERN);
    if (font.weight >= 700) info.Bold();
    wxFont made(info);
    if (!made.IsOk()) made = wxFont(wxFontInfo(wxSize(0, pixels)).Family(wxFONTFAMILY_MODERN));
    return made;
}

}  // namespace tq
