/*
 * Moves whole bytes with red lowest, so 0x00112233 becomes red 0x33, green 0x22, blue 0x11 and
 * back.
 */
#include "platform/wx/wx_colour.h"

namespace platform {

wxColour ToWxColour(uint32_t colorRef) {
    return wxColour(static_cast<unsigned char>(colorRef & 0xFF),
                    static_cast<unsigned char>((colorRef >> 8) & 0xFF),
                    static_cast<unsigned char>((colorRef >> 16) & 0xFF));
}

// Alpha is dropped; the top byte comes out zero.
uint32_t ToColorRef(const wxColour& colour) {
    return static_cast<uint32_t>(colour.Red()) | (static_cast<uint32_t>(colour.Green()) << 8) |
           (static_cast<uint32_t>(colour.Blue()) << 16);
}

}  // namespace platform
