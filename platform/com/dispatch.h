// IDispatch and ITypeInfo served from a compiled type table (type_table.h).
#pragma once

#include "platform/com/interfaces.h"
#include "platform/com/type_table.h"

namespace platform::com {

// The member of the interface (or one of its bases) with this DISPID that answers a call
// of these kinds; null when none does. A put is preferred when the flags ask for one.
const MemberInfo* FindMember(const InterfaceInfo& info, DISPID id, uint16_t flags);
// True when iid is the interface or one of its bases (IDispatch itself excluded).
bool InterfaceChainHas(const InterfaceInfo& info, REFIID iid);

// names[0] is a member name, further names its parameters (their positions are their
// ids); compared without regard to ASCII case. Unknown names get DISPID_UNKNOWN and make
// the answer DISP_E_UNKNOWNNAME.
HRESULT GetIDsOfNamesFromTable(const InterfaceInfo& info, OLECHAR** names, uint32_t count, DISPID* ids);

// A late-bound call of self (which implements the interface) through the table: finds
// the member, checks and converts the arguments (a failing one is reported in *argError
// as its index in params->rgvarg), calls it and stores the retval. A failing member
// answers DISP_E_EXCEPTION with its HRESULT in exception->scode when exception is given,
// else its HRESULT.
HRESULT InvokeFromTable(const InterfaceInfo& info, IDispatch* self, DISPID id, uint16_t flags, DISPPARAMS* params,
                        VARIANT* result, EXCEPINFO* exception, uint32_t* argError);

// The type information of an interface: one object per table, made at first use, which
// keeps its module loaded while a client holds it. Answers with one reference.
ITypeInfo* TypeInfoOf(const InterfaceInfo& info);

// The four IDispatch operations of an object whose interface is described by Info.
template <class Interface, const InterfaceInfo& Info>
class DispatchImpl : public Interface {
  public:
    HRESULT GetTypeInfoCount(uint32_t* count) override {
        if (!count) return E_POINTER;
        *count = 1;
        return S_OK;
    }
    HRESULT GetTypeInfo(uint32_t index, LCID, ITypeInfo** info) override {
        if (!info) return E_POINTER;
        *info = nullptr;
        if (index != 0) return DISP_E_BADINDEX;
        *info = TypeInfoOf(Info);
        return S_OK;
    }
    HRESULT GetIDsOfNames(REFIID riid, OLECHAR** names, uint32_t count, LCID, DISPID* ids) override {
        if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
        return GetIDsOfNamesFromTable(Info, names, count, ids);
    }
    HRESULT Invoke(DISPID id, REFIID riid, LCID, uint16_t flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO* exception, uint32_t* argError) override {
        if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
        return InvokeFromTable(Info, this, id, flags, params, result, exception, argError);
    }

  protected:
    ~DispatchImpl() = default;
};

}  // namespace platform::com
