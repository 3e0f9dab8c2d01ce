// Text between the object model (BSTR, UTF-16) and the client library (narrow text in
// fixed buffers). Narrow text is UTF-8 both ways here, so a name written to the registry
// reads back the same.
#pragma once

#include <cstddef>
#include <string>

#include "platform/oleaut.h"

namespace parlink2 {

// text as UTF-8 with its terminating zero into buffer[size]; a null or empty text gives
// "". E_FAIL when it does not fit (or is not valid UTF-16); the buffer is then unchanged.
HRESULT BstrToUtf8(BSTR text, char* buffer, size_t size);
// The UTF-8 form of text (null: ""); false for text that is not valid UTF-16.
bool BstrToUtf8(BSTR text, std::string& out);
// A new BSTR of zero-terminated narrow text (null pointer: ""); null when out of memory.
BSTR Utf8ToBstr(const char* text);
// A new copy (null stays null).
BSTR CopyBstr(BSTR text);
// Text of a BSTR as a view (null is empty).
std::u16string_view View(BSTR text);
// Compares without regard to case (ASCII letters).
bool EqualNoCase(std::u16string_view a, std::u16string_view b);

}  // namespace parlink2
