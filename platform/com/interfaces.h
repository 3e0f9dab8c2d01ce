// The in-process object model's interfaces with the binary shapes of Windows COM: vtables
// in COM's slot order, 32-bit HRESULTs, the argument block of late-bound calls and
// the enumerator of collections. What a client of an in-process server includes (through
// that server's own header); platform/oleaut.h holds IUnknown, BSTR and VARIANT.
#pragma once

#include <cstdint>

#include "platform/oleaut.h"

using DISPID = int32_t;
using MEMBERID = DISPID;

// Dispatch identifiers with a fixed meaning.
inline constexpr DISPID DISPID_UNKNOWN = -1;
inline constexpr DISPID DISPID_VALUE = 0;
inline constexpr DISPID DISPID_PROPERTYPUT = -3;
inline constexpr DISPID DISPID_NEWENUM = -4;
inline constexpr MEMBERID MEMBERID_NIL = DISPID_UNKNOWN;

// Invoke's kinds of call.
inline constexpr uint16_t DISPATCH_METHOD = 0x1;
inline constexpr uint16_t DISPATCH_PROPERTYGET = 0x2;
inline constexpr uint16_t DISPATCH_PROPERTYPUT = 0x4;
inline constexpr uint16_t DISPATCH_PROPERTYPUTREF = 0x8;

inline constexpr LCID LOCALE_USER_DEFAULT = 0x0400;
inline constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;

// Result codes of the object runtime.
#define E_ACCESSDENIED PLATFORM_HRESULT(0x80070005u)
#define CLASS_E_NOAGGREGATION PLATFORM_HRESULT(0x80040110u)
#define CLASS_E_CLASSNOTAVAILABLE PLATFORM_HRESULT(0x80040111u)
#define REGDB_E_CLASSNOTREG PLATFORM_HRESULT(0x80040154u)
#define SELFREG_E_TYPELIB PLATFORM_HRESULT(0x80040200u)
#define SELFREG_E_CLASS PLATFORM_HRESULT(0x80040201u)
#define CO_E_NOTINITIALIZED PLATFORM_HRESULT(0x800401F0u)
#define CO_E_CLASSSTRING PLATFORM_HRESULT(0x800401F3u)
#define CO_E_DLLNOTFOUND PLATFORM_HRESULT(0x800401F8u)
#define CO_E_ERRORINDLL PLATFORM_HRESULT(0x800401F9u)
#define RPC_E_CHANGED_MODE PLATFORM_HRESULT(0x80010106u)
#define TYPE_E_ELEMENTNOTFOUND PLATFORM_HRESULT(0x8002802Bu)

// Arguments of a late-bound call: positional arguments in reverse order, then the named
// ones (a property put names its value DISPID_PROPERTYPUT).
struct DISPPARAMS {
    VARIANT* rgvarg;
    DISPID* rgdispidNamedArgs;
    uint32_t cArgs;
    uint32_t cNamedArgs;
};

// The error detail Invoke fills when a member fails (scode holds the member's HRESULT).
struct EXCEPINFO {
    uint16_t wCode;
    uint16_t wReserved;
    BSTR bstrSource;
    BSTR bstrDescription;
    BSTR bstrHelpFile;
    uint32_t dwHelpContext;
    void* pvReserved;
    HRESULT (*pfnDeferredFillIn)(EXCEPINFO*);
    HRESULT scode;
};

// Descriptions this runtime never hands out; they only keep ITypeInfo's slots in place.
struct TYPEATTR;
struct FUNCDESC;
struct VARDESC;
struct ITypeComp;
struct ITypeLib;

// Type information of one interface. This runtime serves names, DISPIDs, late-bound
// calls and documentation from a table compiled into the server; the remaining slots
// answer E_NOTIMPL.
struct ITypeInfo : IUnknown {
    virtual HRESULT GetTypeAttr(TYPEATTR** attributes) = 0;
    virtual HRESULT GetTypeComp(ITypeComp** comp) = 0;
    virtual HRESULT GetFuncDesc(uint32_t index, FUNCDESC** description) = 0;
    virtual HRESULT GetVarDesc(uint32_t index, VARDESC** description) = 0;
    virtual HRESULT GetNames(MEMBERID id, BSTR* names, uint32_t maxNames, uint32_t* count) = 0;
    virtual HRESULT GetRefTypeOfImplType(uint32_t index, uint32_t* reference) = 0;
    virtual HRESULT GetImplTypeFlags(uint32_t index, int32_t* flags) = 0;
    virtual HRESULT GetIDsOfNames(OLECHAR** names, uint32_t count, MEMBERID* ids) = 0;
    virtual HRESULT Invoke(void* instance, MEMBERID id, uint16_t flags, DISPPARAMS* params, VARIANT* result,
                           EXCEPINFO* exception, uint32_t* argError) = 0;
    virtual HRESULT GetDocumentation(MEMBERID id, BSTR* name, BSTR* doc, uint32_t* helpContext,
                                     BSTR* helpFile) = 0;
    virtual HRESULT GetDllEntry(MEMBERID id, int32_t kind, BSTR* dll, BSTR* name, uint16_t* ordinal) = 0;
    virtual HRESULT GetRefTypeInfo(uint32_t reference, ITypeInfo** info) = 0;
    virtual HRESULT AddressOfMember(MEMBERID id, int32_t kind, void** address) = 0;
    virtual HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) = 0;
    virtual HRESULT GetMops(MEMBERID id, BSTR* mops) = 0;
    virtual HRESULT GetContainingTypeLib(ITypeLib** library, uint32_t* index) = 0;
    virtual void ReleaseTypeAttr(TYPEATTR* attributes) = 0;
    virtual void ReleaseFuncDesc(FUNCDESC* description) = 0;
    virtual void ReleaseVarDesc(VARDESC* description) = 0;

  protected:
    ~ITypeInfo() = default;
};

// Late binding: every dual interface starts with these four after IUnknown.
struct IDispatch : IUnknown {
    virtual HRESULT GetTypeInfoCount(uint32_t* count) = 0;
    virtual HRESULT GetTypeInfo(uint32_t index, LCID lcid, ITypeInfo** info) = 0;
    // riid must be IID_NULL; names[0] is the member, further names its parameters.
    virtual HRESULT GetIDsOfNames(REFIID riid, OLECHAR** names, uint32_t count, LCID lcid, DISPID* ids) = 0;
    virtual HRESULT Invoke(DISPID id, REFIID riid, LCID lcid, uint16_t flags, DISPPARAMS* params, VARIANT* result,
                           EXCEPINFO* exception, uint32_t* argError) = 0;

  protected:
    ~IDispatch() = default;
};

// What a collection's _NewEnum answers.
struct IEnumVARIANT : IUnknown {
    virtual HRESULT Next(uint32_t count, VARIANT* items, uint32_t* fetched) = 0;
    virtual HRESULT Skip(uint32_t count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumVARIANT** copy) = 0;

  protected:
    ~IEnumVARIANT() = default;
};

// Creates the objects of one class.
struct IClassFactory : IUnknown {
    virtual HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) = 0;
    virtual HRESULT LockServer(int32_t lock) = 0;

  protected:
    ~IClassFactory() = default;
};

inline constexpr IID IID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
inline constexpr IID IID_IClassFactory = {0x00000001, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_ITypeInfo = {0x00020401, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IEnumVARIANT = {0x00020404, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
