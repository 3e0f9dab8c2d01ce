/* The platform layer's own minimal forms of the automation types that cross C
 * interfaces: HRESULT with the common codes, BSTR (a length-prefixed UTF-16 buffer as on
 * the original platform) and a 16-byte VARIANT holding the few kinds the system passes.
 * Plain C, so that a C program can include it through a library's public header.
 *
 * Memory rule shared by every library of the system: a BSTR is one malloc block holding
 * a 32-bit byte length, the UTF-16 units and a terminating zero unit, and the BSTR
 * pointer points at the first unit. Any copy of these functions frees what another
 * allocated, so a BSTR handed out by one library may be freed through another. */
#ifndef PLATFORM_OLEAUT_H
#define PLATFORM_OLEAUT_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#else
#include <uchar.h>
#endif

typedef char16_t OLECHAR;
typedef OLECHAR* BSTR;
typedef int32_t HRESULT;
typedef uint16_t VARTYPE;
typedef int16_t VARIANT_BOOL;

#define PLATFORM_HRESULT(x) ((HRESULT)(uint32_t)(x))
#define S_OK PLATFORM_HRESULT(0x00000000u)
#define S_FALSE PLATFORM_HRESULT(0x00000001u)
#define E_NOTIMPL PLATFORM_HRESULT(0x80004001u)
#define E_POINTER PLATFORM_HRESULT(0x80004003u)
#define E_ABORT PLATFORM_HRESULT(0x80004004u)
#define E_FAIL PLATFORM_HRESULT(0x80004005u)
#define E_PENDING PLATFORM_HRESULT(0x8000000Au)
#define E_OUTOFMEMORY PLATFORM_HRESULT(0x8007000Eu)
#define E_INVALIDARG PLATFORM_HRESULT(0x80070057u)
#define DISP_E_TYPEMISMATCH PLATFORM_HRESULT(0x80020005u)
#define SUCCEEDED(hr) ((HRESULT)(hr) >= 0)
#define FAILED(hr) ((HRESULT)(hr) < 0)

enum VARENUM {
    VT_EMPTY = 0,
    VT_NULL = 1,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R8 = 5,
    VT_BSTR = 8,
    VT_BOOL = 11,
    VT_UI4 = 19,
    VT_I8 = 20
};

#define VARIANT_TRUE ((VARIANT_BOOL)-1)
#define VARIANT_FALSE ((VARIANT_BOOL)0)

/* 16 bytes on every platform the system builds for: the type, three reserved words and
 * an 8-byte value. */
typedef struct tagVARIANT {
    VARTYPE vt;
    uint16_t wReserved1;
    uint16_t wReserved2;
    uint16_t wReserved3;
    union {
        int64_t llVal;
        int32_t lVal;
        uint32_t ulVal;
        int16_t iVal;
        VARIANT_BOOL boolVal;
        double dblVal;
        BSTR bstrVal;
    };
} VARIANT;

/* A new BSTR copying a zero-terminated text; null for a null text or no memory. */
BSTR SysAllocString(const OLECHAR* text);
/* A new BSTR of length units copied from text (zero-filled when text is null). */
BSTR SysAllocStringLen(const OLECHAR* text, uint32_t length);
/* Frees a BSTR; null is allowed. */
void SysFreeString(BSTR text);
/* Units of a BSTR without the terminator; 0 for null. */
uint32_t SysStringLen(BSTR text);

void VariantInit(VARIANT* value);
/* Frees what the value owns (the text of a VT_BSTR) and makes it VT_EMPTY. */
HRESULT VariantClear(VARIANT* value);

#ifdef __cplusplus
}
static_assert(sizeof(VARIANT) == 16, "VARIANT is 16 bytes");
static_assert(offsetof(VARIANT, llVal) == 8, "the value of a VARIANT is at byte 8");
#else
_Static_assert(sizeof(VARIANT) == 16, "VARIANT is 16 bytes");
_Static_assert(offsetof(VARIANT, llVal) == 8, "the value of a VARIANT is at byte 8");
#endif

#endif /* PLATFORM_OLEAUT_H */
