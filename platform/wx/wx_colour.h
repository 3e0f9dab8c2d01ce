// Colours as the program keeps them (COLORREF, 0x00bbggrr, in settings and dictionary
// lists) to wx and back.
#pragma once

#include <wx/colour.h>

#include <cstdint>

namespace platform {

wxColour ToWxColour(uint32_t colorRef);
uint32_t ToColorRef(const wxColour& colour);

}  // namespace platform
