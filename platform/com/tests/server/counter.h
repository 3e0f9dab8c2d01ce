// The interface of the runtime tests' server: what a client of it includes.
#pragma once

#include "platform/com/interfaces.h"

// Server and client are built separately against this declaration and call through the vtable, so
// the order and signatures of the members are part of the contract.
struct ICounter : IDispatch {
    virtual HRESULT get_Value(int32_t* value) = 0;
    virtual HRESULT put_Value(int32_t value) = 0;
    virtual HRESULT Add(int32_t amount, BSTR note, int32_t* total) = 0;
    virtual HRESULT get_Note(BSTR* note) = 0;
    virtual HRESULT Fail(int32_t code) = 0;

  protected:
    // Protected so that a client cannot delete through the interface; it gives its reference back
    // with Release.
    ~ICounter() = default;
};

inline constexpr IID IID_ICounter = {0x5A1F0C11, 0x2B3C, 0x4D5E, {0x8F, 0x90, 0x01, 0x12, 0x23, 0x34, 0x45, 0x56}};
inline constexpr CLSID CLSID_Counter = {0x5A1F0C12, 0x2B3C, 0x4D5E, {0x8F, 0x90, 0x01, 0x12, 0x23, 0x34, 0x45, 0x56}};
inline constexpr GUID LIBID_CounterLib = {0x5A1F0C13, 0x2B3C, 0x4D5E, {0x8F, 0x90, 0x01, 0x12, 0x23, 0x34, 0x45, 0x56}};
inline constexpr GUID APPID_Counter = {0x5A1F0C14, 0x2B3C, 0x4D5E, {0x8F, 0x90, 0x01, 0x12, 0x23, 0x34, 0x45, 0x56}};
