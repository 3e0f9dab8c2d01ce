// Fixed-size integer names that the system's interfaces are written in.
#pragma once

#include <cstdint>
#include <string>

using BOOL = int32_t;
using DWORD = uint32_t;
using WORD = uint16_t;
using BYTE = uint8_t;
using LONG = int32_t;
using UINT = uint32_t;
using WCHAR = char16_t;
using WString = std::u16string;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
