/* The platform layer's own minimal forms of the automation types that cross C
 * interfaces: HRESULT with the common codes, BSTR (a length-prefixed UTF-16 buffer as on
 * Windows), GUID, the IUnknown every object starts with, and a 16-byte
 * VARIANT holding the few kinds the system passes. Plain C, so that a C program can
 * include it through a library's public header; C++ gets IUnknown as an interface with
 * COM's vtable order (QueryInterface, AddRef, Release).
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
typedef uint32_t LCID;

typedef struct GUID {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
} GUID;
typedef GUID IID;
typedef GUID CLSID;

/* Interfaces a VARIANT may hold; C sees them as opaque. */
#ifdef __cplusplus
struct IUnknown;
struct IDispatch;
#else
typedef struct IUnknown IUnknown;
typedef struct IDispatch IDispatch;
#endif

#define PLATFORM_HRESULT(x) ((HRESULT)(uint32_t)(x))
#define S_OK PLATFORM_HRESULT(0x00000000u)
#define S_FALSE PLATFORM_HRESULT(0x00000001u)
#define E_NOTIMPL PLATFORM_HRESULT(0x80004001u)
#define E_NOINTERFACE PLATFORM_HRESULT(0x80004002u)
#define E_POINTER PLATFORM_HRESULT(0x80004003u)
#define E_ABORT PLATFORM_HRESULT(0x80004004u)
#define E_FAIL PLATFORM_HRESULT(0x80004005u)
#define E_PENDING PLATFORM_HRESULT(0x8000000Au)
#define E_OUTOFMEMORY PLATFORM_HRESULT(0x8007000Eu)
#define E_INVALIDARG PLATFORM_HRESULT(0x80070057u)
#define E_UNEXPECTED PLATFORM_HRESULT(0x8000FFFFu)
#define DISP_E_UNKNOWNINTERFACE PLATFORM_HRESULT(0x80020001u)
#define DISP_E_MEMBERNOTFOUND PLATFORM_HRESULT(0x80020003u)
#define DISP_E_PARAMNOTFOUND PLATFORM_HRESULT(0x80020004u)
#define DISP_E_TYPEMISMATCH PLATFORM_HRESULT(0x80020005u)
#define DISP_E_UNKNOWNNAME PLATFORM_HRESULT(0x80020006u)
#define DISP_E_NONAMEDARGS PLATFORM_HRESULT(0x80020007u)
#define DISP_E_BADVARTYPE PLATFORM_HRESULT(0x80020008u)
#define DISP_E_EXCEPTION PLATFORM_HRESULT(0x80020009u)
#define DISP_E_OVERFLOW PLATFORM_HRESULT(0x8002000Au)
#define DISP_E_BADINDEX PLATFORM_HRESULT(0x8002000Bu)
#define DISP_E_BADPARAMCOUNT PLATFORM_HRESULT(0x8002000Eu)
#define SUCCEEDED(hr) ((HRESULT)(hr) >= 0)
#define FAILED(hr) ((HRESULT)(hr) < 0)

enum VARENUM {
    VT_EMPTY = 0,
    VT_NULL = 1,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R8 = 5,
    VT_BSTR = 8,
    VT_DISPATCH = 9,
    VT_ERROR = 10,
    VT_BOOL = 11,
    VT_VARIANT = 12,
    VT_UNKNOWN = 13,
    VT_UI1 = 17,
    VT_UI4 = 19,
    VT_I8 = 20,
    /* Flag: the value is a pointer to a value of the type in the low bits. */
    VT_BYREF = 0x4000,
    VT_TYPEMASK = 0x0FFF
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
        uint8_t bVal;
        HRESULT scode; /* VT_ERROR */
        IUnknown* punkVal;
        IDispatch* pdispVal;
        /* VT_BYREF forms: the variant does not own what they point at. */
        void* byref;
        int16_t* piVal;
        int32_t* plVal;
        double* pdblVal;
        BSTR* pbstrVal;
        VARIANT_BOOL* pboolVal;
        IUnknown** ppunkVal;
        IDispatch** ppdispVal;
        struct tagVARIANT* pvarVal;
    };
} VARIANT;

/* Comparison results of VarCmp. */
#define VARCMP_LT 0
#define VARCMP_EQ 1
#define VARCMP_GT 2
#define VARCMP_NULL 3

/* A new BSTR copying a zero-terminated text; null for a null text or no memory. */
BSTR SysAllocString(const OLECHAR* text);
/* A new BSTR of length units copied from text (zero-filled when text is null). */
BSTR SysAllocStringLen(const OLECHAR* text, uint32_t length);
/* Frees a BSTR; null is allowed. */
void SysFreeString(BSTR text);
/* Units of a BSTR without the terminator; 0 for null. */
uint32_t SysStringLen(BSTR text);

void VariantInit(VARIANT* value);
/* Frees what the value owns (the text of a VT_BSTR, a reference of a VT_UNKNOWN or
 * VT_DISPATCH) and makes it VT_EMPTY. */
HRESULT VariantClear(VARIANT* value);
/* Clears dest, then makes it an owning copy of source (a new text, one more reference);
 * a by-reference source is copied as the same reference. */
HRESULT VariantCopy(VARIANT* dest, const VARIANT* source);
/* Like VariantCopy, but a by-reference source is copied as the value it points at. */
HRESULT VariantCopyInd(VARIANT* dest, const VARIANT* source);
/* Converts source to the type vt into dest (which may be source itself). Numbers convert
 * among each other (out of range: DISP_E_OVERFLOW), to and from text (in the invariant
 * form: digits, '.', "True"/"False" for booleans, "-1"/"0" accepted back), VT_EMPTY to 0
 * or ""; interfaces convert between VT_UNKNOWN and VT_DISPATCH by QueryInterface; any
 * other pair answers DISP_E_TYPEMISMATCH. flags are accepted and unused. */
HRESULT VariantChangeType(VARIANT* dest, const VARIANT* source, uint16_t flags, VARTYPE vt);
/* Compares two values: VARCMP_NULL when either is VT_NULL, numbers by value, texts unit
 * by unit, anything else of one type by identity; different kinds that do not convert
 * answer DISP_E_TYPEMISMATCH. lcid and flags are accepted and unused. */
HRESULT VarCmp(const VARIANT* left, const VARIANT* right, LCID lcid, uint32_t flags);

#ifdef __cplusplus
}

using REFIID = const IID&;
using REFCLSID = const CLSID&;
using REFGUID = const GUID&;

inline bool operator==(const GUID& a, const GUID& b) {
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
    for (int i = 0; i < 8; ++i)
        if (a.Data4[i] != b.Data4[i]) return false;
    return true;
}
inline bool IsEqualGUID(REFGUID a, REFGUID b) { return a == b; }

inline constexpr IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IDispatch = {0x00020400, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

/* Every object's first three operations. The destructor is not part of the interface: an
 * object goes when its last reference is released. */
struct IUnknown {
    virtual HRESULT QueryInterface(REFIID iid, void** object) = 0;
    virtual uint32_t AddRef() = 0;
    virtual uint32_t Release() = 0;

  protected:
    ~IUnknown() = default;
};

static_assert(sizeof(VARIANT) == 16, "VARIANT is 16 bytes");
static_assert(offsetof(VARIANT, llVal) == 8, "the value of a VARIANT is at byte 8");
#else
_Static_assert(sizeof(VARIANT) == 16, "VARIANT is 16 bytes");
_Static_assert(offsetof(VARIANT, llVal) == 8, "the value of a VARIANT is at byte 8");
#endif

#endif /* PLATFORM_OLEAUT_H */
