/*
 * Implements the BSTR and VARIANT calls: allocating and freeing counted UTF-16 texts, and copying,
 * converting and comparing tagged values. Conversion and comparison first take an owned, by-value
 * copy of their input through VariantCopyInd, then work on that copy and clear it. Numeric
 * sources, and texts that parse as numbers, pass through the Number type, which keeps 64-bit
 * integers apart from doubles so that large integers lose no digits. Results are built aside and
 * stored in the destination only after success.
 */
#include "platform/oleaut.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace {

constexpr size_t kPrefix = sizeof(uint32_t);

// A BSTR points at its first character; the byte count, and the start of the malloc block, lie
// four bytes before it.
uint32_t* Header(BSTR text) {
    return reinterpret_cast<uint32_t*>(reinterpret_cast<char*>(text) - kPrefix);
}

// IDispatch starts with IUnknown at offset 0 (its only base), so a dispatch pointer is an
// unknown pointer; the platform's headers keep IDispatch opaque at this level.
IUnknown* AsUnknown(IDispatch* object) { return reinterpret_cast<IUnknown*>(object); }

bool IsInterface(VARTYPE vt) { return vt == VT_UNKNOWN || vt == VT_DISPATCH; }

// A number held by a variant: integers exactly, everything else as a double.
struct Number {
    // Tells which field is authoritative: i when true, d when false.
    bool integral = true;
    int64_t i = 0;
    uint64_t u = 0;  // for VT_UI4 and non-negative values
    double d = 0;
};

// VT_EMPTY counts as a number, with value 0. VT_NULL and texts do not, so callers must deal with
// them separately.
bool IsNumeric(VARTYPE vt) {
    switch (vt) {
        case VT_EMPTY:
        case VT_I2:
        case VT_I4:
        case VT_R8:
        case VT_BOOL:
        case VT_UI1:
        case VT_UI4:
        case VT_I8:
            return true;
        default:
            return false;
    }
}

Number NumberOf(const VARIANT& v) {
    Number n;
    switch (v.vt) {
        case VT_I2: n.i = v.iVal; break;
        case VT_I4: n.i = v.lVal; break;
        case VT_BOOL: n.i = v.boolVal; break;
        case VT_UI1: n.i = v.bVal; break;
        case VT_UI4: n.i = v.ulVal; break;
        case VT_I8: n.i = v.llVal; break;
        case VT_R8:
            n.integral = false;
            n.d = v.dblVal;
            return n;
        default: break;
    }
    // Integers fill d as well, so that VarCmp can compare them with a VT_R8. VT_EMPTY arrives here
    // with i still 0, and a true VT_BOOL with -1.
    n.d = static_cast<double>(n.i);
    return n;
}

// Parses a decimal number with optional sign, fraction and exponent, surrounded by
// blanks; false for anything else.
bool ParseNumber(BSTR text, Number& out) {
    std::string ascii;
    for (uint32_t i = 0, n = SysStringLen(text); i < n; ++i) {
        if (text[i] > 0x7F) return false;
        ascii.push_back(static_cast<char>(text[i]));
    }
    size_t begin = ascii.find_first_not_of(" \t");
    size_t end = ascii.find_last_not_of(" \t");
    if (begin == std::string::npos) return false;
    ascii = ascii.substr(begin, end - begin + 1);
    const char* start = ascii.c_str();
    char* stop = nullptr;
    errno = 0;
    // Integers are tried first because a double cannot hold every 64-bit value. "12" ends here;
    // "1.5" and "1e3" stop early, and a number too large for 64 bits sets errno, so these go on to
    // strtod.
    long long whole = std::strtoll(start, &stop, 10);
    if (*stop == '\0' && stop != start && errno == 0) {
        out.integral = true;
        out.i = whole;
        out.d = static_cast<double>(whole);
        return true;
    }
    errno = 0;
    double real = std::strtod(start, &stop);
    if (*stop != '\0' || stop == start || std::isnan(real)) return false;
    out.integral = false;
    out.d = real;
    return true;
}

// Rounds to the nearest integer, halves to even, as VARIANT conversions on Windows do.
bool ToInteger(const Number& n, int64_t low, int64_t high, int64_t& out) {
    if (n.integral) {
        if (n.i < low || n.i > high) return false;
        out = n.i;
        return true;
    }
    // 2.5 becomes 2 and 3.5 becomes 4. The range is checked after rounding: for VT_UI1, 255.4
    // gives 255, but 255.5 gives 256 and overflows.
    double r = std::nearbyint(n.d);
    // Written as a negated test so that NaN, for which both comparisons are false, is refused too.
    if (!(r >= static_cast<double>(low) && r <= static_cast<double>(high))) return false;
    out = static_cast<int64_t>(r);
    return true;
}

// Widens each char to one UTF-16 unit, which is right only for ASCII. The caller owns the result,
// null when memory runs out.
BSTR NewText(const std::string& ascii) {
    std::u16string units(ascii.begin(), ascii.end());
    return SysAllocStringLen(units.data(), static_cast<uint32_t>(units.size()));
}

// Sets out.vt only at the end, so after a failure the caller's empty variant is still tagged empty
// and owns nothing.
HRESULT NumberToVariant(const Number& n, VARTYPE vt, VARIANT& out) {
    int64_t v = 0;
    switch (vt) {
        case VT_I2:
            if (!ToInteger(n, INT16_MIN, INT16_MAX, v)) return DISP_E_OVERFLOW;
            out.iVal = static_cast<int16_t>(v);
            break;
        case VT_I4:
            if (!ToInteger(n, INT32_MIN, INT32_MAX, v)) return DISP_E_OVERFLOW;
            out.lVal = static_cast<int32_t>(v);
            break;
        case VT_UI1:
            if (!ToInteger(n, 0, UINT8_MAX, v)) return DISP_E_OVERFLOW;
            out.bVal = static_cast<uint8_t>(v);
            break;
        case VT_UI4:
            if (!ToInteger(n, 0, UINT32_MAX, v)) return DISP_E_OVERFLOW;
            out.ulVal = static_cast<uint32_t>(v);
            break;
        case VT_I8:
            if (!ToInteger(n, INT64_MIN, INT64_MAX, v)) return DISP_E_OVERFLOW;
            out.llVal = v;
            break;
        case VT_R8:
            out.dblVal = n.integral ? static_cast<double>(n.i) : n.d;
            break;
        case VT_BOOL:
            out.boolVal = (n.integral ? n.i != 0 : n.d != 0) ? VARIANT_TRUE : VARIANT_FALSE;
            break;
        case VT_BSTR: {
            char buffer[64];
            if (n.integral) {
                std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(n.i));
            } else {
                // Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 gives "0.3".
                // Large values switch to an exponent, so 1e20 gives "1E+20".
                std::snprintf(buffer, sizeof buffer, "%.15G", n.d);
            }
            out.bstrVal = NewText(buffer);
            if (!out.bstrVal) return E_OUTOFMEMORY;
            break;
        }
        default:
            return DISP_E_TYPEMISMATCH;
    }
    out.vt = vt;
    return S_OK;
}

// Only the text is folded to lower case, so the ascii argument must already be lower case.
bool EqualsNoCase(BSTR text, const char* ascii) {
    uint32_t n = SysStringLen(text);
    if (n != std::strlen(ascii)) return false;
    for (uint32_t i = 0; i < n; ++i) {
        char16_t c = text[i];
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
        if (c != static_cast<char16_t>(ascii[i])) return false;
    }
    return true;
}

// Converts a by-value source of another type; out is empty on entry.
HRESULT Convert(const VARIANT& in, VARTYPE vt, VARIANT& out) {
    // Any source converts to VT_EMPTY: out is already empty, and the caller clears the source.
    if (vt == VT_EMPTY) return S_OK;
    if (IsInterface(vt)) {
        if (!IsInterface(in.vt)) return DISP_E_TYPEMISMATCH;
        IUnknown* object = in.punkVal;
        if (object) {
            void* found = nullptr;
            // A successful QueryInterface hands over a reference of its own, which out then owns;
            // the caller still releases the one held by the source. A null pointer skips this and
            // stays null under the new type.
            HRESULT hr = object->QueryInterface(vt == VT_DISPATCH ? IID_IDispatch : IID_IUnknown, &found);
            if (FAILED(hr)) return hr == E_NOINTERFACE ? DISP_E_TYPEMISMATCH : hr;
            out.byref = found;
        }
        out.vt = vt;
        return S_OK;
    }
    if (in.vt == VT_BSTR) {
        // Only the words are settled here. Other texts must parse as numbers, so "0" becomes false
        // and "2" true.
        if (vt == VT_BOOL) {
            if (EqualsNoCase(in.bstrVal, "true") || EqualsNoCase(in.bstrVal, "false")) {
                out.vt = VT_BOOL;
                out.boolVal = EqualsNoCase(in.bstrVal, "true") ? VARIANT_TRUE : VARIANT_FALSE;
                return S_OK;
            }
        }
        Number n;
        if (!ParseNumber(in.bstrVal, n)) return DISP_E_TYPEMISMATCH;
        return NumberToVariant(n, vt, out);
    }
    // Handled before the numeric path, which would write true as "-1".
    if (in.vt == VT_BOOL && vt == VT_BSTR) {
        out.bstrVal = NewText(in.boolVal ? "True" : "False");
        if (!out.bstrVal) return E_OUTOFMEMORY;
        out.vt = VT_BSTR;
        return S_OK;
    }
    // An empty value becomes a text of length 0, where the numeric path would give "0".
    if (in.vt == VT_EMPTY && vt == VT_BSTR) {
        out.bstrVal = SysAllocStringLen(nullptr, 0);
        if (!out.bstrVal) return E_OUTOFMEMORY;
        out.vt = VT_BSTR;
        return S_OK;
    }
    if (!IsNumeric(in.vt)) return DISP_E_TYPEMISMATCH;
    return NumberToVariant(NumberOf(in), vt, out);
}

// The text of a VT_BSTR (a null text is empty) or of VT_EMPTY.
std::u16string_view TextOf(const VARIANT& v) {
    if (v.vt != VT_BSTR || !v.bstrVal) return {};
    return {v.bstrVal, SysStringLen(v.bstrVal)};
}

int Order(bool less, bool greater) { return less ? VARCMP_LT : greater ? VARCMP_GT : VARCMP_EQ; }

}  // namespace

extern "C" {

BSTR SysAllocStringLen(const OLECHAR* text, uint32_t length) {
    // The byte length must fit the 32-bit prefix.
    if (length > (std::numeric_limits<uint32_t>::max() - kPrefix - sizeof(OLECHAR)) / 2)
        return nullptr;
    size_t bytes = static_cast<size_t>(length) * sizeof(OLECHAR);
    auto* block = static_cast<char*>(std::malloc(kPrefix + bytes + sizeof(OLECHAR)));
    if (!block) return nullptr;
    // The prefix counts bytes without the terminator: three characters store 6 in a block of 4 + 6
    // + 2 = 12 bytes.
    uint32_t prefix = static_cast<uint32_t>(bytes);
    std::memcpy(block, &prefix, kPrefix);
    auto* units = reinterpret_cast<OLECHAR*>(block + kPrefix);
    if (text) {
        std::memcpy(units, text, bytes);
    } else {
        // Without a source text the caller gets zeroed units to fill in, with the length already
        // set.
        std::memset(units, 0, bytes);
    }
    units[length] = 0;
    return units;
}

BSTR SysAllocString(const OLECHAR* text) {
    if (!text) return nullptr;
    uint32_t length = 0;
    while (text[length]) ++length;
    // The length ends at the first zero unit; a text with zeros inside needs SysAllocStringLen.
    return SysAllocStringLen(text, length);
}

void SysFreeString(BSTR text) {
    if (text) std::free(Header(text));
}

// Reads the stored count instead of searching for a terminator, so zeros inside the text are
// counted.
uint32_t SysStringLen(BSTR text) {
    if (!text) return 0;
    uint32_t bytes;
    std::memcpy(&bytes, Header(text), kPrefix);
    return bytes / sizeof(OLECHAR);
}

// Overwrites without releasing anything, so it suits fresh storage or a value whose ownership has
// moved elsewhere.
void VariantInit(VARIANT* value) {
    if (!value) return;
    std::memset(value, 0, sizeof *value);
    value->vt = VT_EMPTY;
}

// A type carrying VT_BYREF matches none of the branches, so what it points to is left alone and
// only the variant is reset.
HRESULT VariantClear(VARIANT* value) {
    if (!value) return E_POINTER;
    if (value->vt == VT_BSTR) {
        SysFreeString(value->bstrVal);
    } else if (value->vt == VT_UNKNOWN && value->punkVal) {
        value->punkVal->Release();
    } else if (value->vt == VT_DISPATCH && value->pdispVal) {
        AsUnknown(value->pdispVal)->Release();
    }
    VariantInit(value);
    return S_OK;
}

HRESULT VariantCopy(VARIANT* dest, const VARIANT* source) {
    if (!dest || !source) return E_POINTER;
    if (dest == source) return S_OK;
    // Starts as a plain bitwise copy, enough for numbers and for by-reference values, which go on
    // pointing at the same storage. Texts and interfaces then get their own allocation or
    // reference.
    VARIANT copy = *source;
    if (source->vt == VT_BSTR && source->bstrVal) {
        copy.bstrVal = SysAllocStringLen(source->bstrVal, SysStringLen(source->bstrVal));
        if (!copy.bstrVal) return E_OUTOFMEMORY;
    } else if (IsInterface(source->vt) && source->punkVal) {
        source->punkVal->AddRef();
    }
    // Clearing waits until the copy is complete: a failed allocation leaves dest as it was, and an
    // object whose last reference dest holds survives being copied onto it.
    VariantClear(dest);
    *dest = copy;
    return S_OK;
}

HRESULT VariantCopyInd(VARIANT* dest, const VARIANT* source) {
    if (!dest || !source) return E_POINTER;
    if (!(source->vt & VT_BYREF)) return VariantCopy(dest, source);
    if (!source->byref) return E_INVALIDARG;
    // Only borrows the text or interface pointer from the referenced storage. VariantCopy makes
    // the owned copy, so this local must not be cleared.
    VARIANT value;
    VariantInit(&value);
    switch (source->vt & VT_TYPEMASK) {
        case VT_I2: value.iVal = *source->piVal; break;
        case VT_I4: value.lVal = *source->plVal; break;
        case VT_R8: value.dblVal = *source->pdblVal; break;
        case VT_BOOL: value.boolVal = *source->pboolVal; break;
        case VT_BSTR: value.bstrVal = *source->pbstrVal; break;
        case VT_UNKNOWN: value.punkVal = *source->ppunkVal; break;
        case VT_DISPATCH: value.pdispVal = *source->ppdispVal; break;
        case VT_VARIANT:
            // Only one level of indirection is followed.
            if (source->pvarVal->vt & VT_BYREF) return E_INVALIDARG;
            return VariantCopy(dest, source->pvarVal);
        default:
            return DISP_E_BADVARTYPE;
    }
    value.vt = static_cast<VARTYPE>(source->vt & VT_TYPEMASK);
    return VariantCopy(dest, &value);
}

HRESULT VariantChangeType(VARIANT* dest, const VARIANT* source, uint16_t, VARTYPE vt) {
    if (!dest || !source) return E_POINTER;
    if (vt & VT_BYREF) return DISP_E_BADVARTYPE;
    VARIANT in;
    VariantInit(&in);
    // Working from an owned copy lets dest and source be the same variant.
    HRESULT hr = VariantCopyInd(&in, source);
    if (FAILED(hr)) return hr;
    VARIANT out;
    VariantInit(&out);
    if (in.vt == vt) {
        out = in;
        // Ownership has moved to out; blanking in leaves a single owner.
        VariantInit(&in);
    } else {
        hr = Convert(in, vt, out);
        VariantClear(&in);
        if (FAILED(hr)) return hr;
    }
    VariantClear(dest);
    *dest = out;
    return S_OK;
}

HRESULT VarCmp(const VARIANT* left, const VARIANT* right, LCID, uint32_t) {
    if (!left || !right) return E_POINTER;
    VARIANT a, b;
    VariantInit(&a);
    VariantInit(&b);
    HRESULT hr = VariantCopyInd(&a, left);
    if (SUCCEEDED(hr)) hr = VariantCopyInd(&b, right);
    if (FAILED(hr)) {
        // b needs no clearing, because a failed VariantCopyInd leaves its destination untouched.
        VariantClear(&a);
        return hr;
    }
    // Null is tested first, so it gives VARCMP_NULL against every type that can be copied, texts
    // and interfaces included.
    if (a.vt == VT_NULL || b.vt == VT_NULL) {
        hr = VARCMP_NULL;
    } else if (IsNumeric(a.vt) && IsNumeric(b.vt)) {
        Number x = NumberOf(a), y = NumberOf(b);
        // Two integers are compared as integers, since doubles cannot tell 9007199254740992 from
        // 9007199254740993.
        if (x.integral && y.integral) {
            hr = Order(x.i < y.i, x.i > y.i);
        } else {
            hr = Order(x.d < y.d, x.d > y.d);
        }
    } else if ((a.vt == VT_BSTR || a.vt == VT_EMPTY) && (b.vt == VT_BSTR || b.vt == VT_EMPTY)) {
        // Compares UTF-16 units, so case matters and "B" sorts before "a". An empty variant equals
        // an empty text; two empty variants were already compared as numbers.
        int c = TextOf(a).compare(TextOf(b));
        hr = Order(c < 0, c > 0);
    } else if (a.vt == VT_BSTR || b.vt == VT_BSTR) {
        // A text is greater than any number.
        hr = a.vt == VT_BSTR ? VARCMP_GT : VARCMP_LT;
        // The text itself is not numeric, so this catches a text set against something that is
        // neither text nor number, such as an interface.
        if (!IsNumeric(a.vt) && !IsNumeric(b.vt)) hr = DISP_E_TYPEMISMATCH;
    } else {
        hr = DISP_E_TYPEMISMATCH;
    }
    VariantClear(&a);
    VariantClear(&b);
    return hr;
}

}  // extern "C"
