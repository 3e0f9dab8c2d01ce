// The type library of an in-process server as a table compiled into it: interfaces with
// their members, DISPIDs, parameter names and help strings. Each member also carries the
// function that calls it late-bound: its parameter types come from the C++ method itself,
// so the table cannot disagree with the vtable. IDispatch::GetIDsOfNames and Invoke and
// ITypeInfo are served from these tables (dispatch.h).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <tuple>
#include <type_traits>
#include <utility>

#include "platform/com/interfaces.h"

namespace platform::com {

inline constexpr size_t kMaxParams = 4;

enum class MemberKind : uint16_t {
    Method = DISPATCH_METHOD,
    Get = DISPATCH_PROPERTYGET,
    Put = DISPATCH_PROPERTYPUT,
};

// The [in] parameters of a member and what its [out, retval] parameter holds (VT_EMPTY
// for none). VT_VARIANT is passed as the caller gave it.
struct MemberSignature {
    uint8_t count;
    std::array<VARTYPE, kMaxParams> params;
    VARTYPE retval;
};

// Calls the member on self with its arguments already converted to the signature's types
// (positional order); the retval goes into *result when result is not null.
using MemberInvoker = HRESULT (*)(IDispatch* self, VARIANT* args, VARIANT* result);

struct MemberInfo {
    const char* name;
    DISPID id;
    MemberKind kind;
    std::array<const char*, kMaxParams> paramNames;
    const char* help;
    const MemberSignature* signature;
    MemberInvoker invoke;
};

struct InterfaceInfo {
    const char* name;
    IID iid;
    const InterfaceInfo* base;  // null when the base is IDispatch
    const char* help;
    std::span<const MemberInfo> members;
};

struct TypeLibraryInfo {
    const char* name;
    GUID libid;
    uint16_t majorVersion;
    uint16_t minorVersion;
    LCID lcid;
    const char* help;
    std::span<const InterfaceInfo* const> interfaces;
};

namespace detail {

template <class T>
struct MethodTraits;
template <class C, class... A>
struct MethodTraits<HRESULT (C::*)(A...)> {
    using Class = C;
    using Args = std::tuple<A...>;
};

// [in] parameter types: how a converted argument is taken out of its VARIANT.
template <class T, class = void>
struct InArg;
template <>
struct InArg<BSTR> {
    static constexpr VARTYPE vt = VT_BSTR;
    static BSTR Get(VARIANT& v) { return v.bstrVal; }
};
template <>
struct InArg<int32_t> {
    static constexpr VARTYPE vt = VT_I4;
    static int32_t Get(VARIANT& v) { return v.lVal; }
};
template <>
struct InArg<VARIANT> {
    static constexpr VARTYPE vt = VT_VARIANT;
    static VARIANT Get(VARIANT& v) { return v; }
};
template <class E>
struct InArg<E, std::enable_if_t<std::is_enum_v<E>>> {
    static constexpr VARTYPE vt = VT_I4;
    static E Get(VARIANT& v) { return static_cast<E>(v.lVal); }
};

// [out, retval] parameter types: how the value goes into the caller's VARIANT.
template <class T, class = void>
struct OutArg;
template <>
struct OutArg<BSTR> {
    static constexpr VARTYPE vt = VT_BSTR;
    static void Store(BSTR value, VARIANT* out) {
        out->vt = VT_BSTR;
        out->bstrVal = value;
    }
    static void Discard(BSTR value) { SysFreeString(value); }
};
template <>
struct OutArg<int32_t> {
    static constexpr VARTYPE vt = VT_I4;
    static void Store(int32_t value, VARIANT* out) {
        out->vt = VT_I4;
        out->lVal = value;
    }
    static void Discard(int32_t) {}
};
template <>
struct OutArg<VARIANT_BOOL> {
    static constexpr VARTYPE vt = VT_BOOL;
    static void Store(VARIANT_BOOL value, VARIANT* out) {
        out->vt = VT_BOOL;
        out->boolVal = value;
    }
    static void Discard(VARIANT_BOOL) {}
};
template <>
struct OutArg<VARIANT> {
    static constexpr VARTYPE vt = VT_VARIANT;
    static void Store(VARIANT value, VARIANT* out) { *out = value; }
    static void Discard(VARIANT value) { VariantClear(&value); }
};
template <class E>
struct OutArg<E, std::enable_if_t<std::is_enum_v<E>>> {
    static constexpr VARTYPE vt = VT_I4;
    static void Store(E value, VARIANT* out) {
        out->vt = VT_I4;
        out->lVal = static_cast<int32_t>(value);
    }
    static void Discard(E) {}
};
template <class I>
struct OutArg<I*, std::enable_if_t<std::is_base_of_v<IUnknown, I>>> {
    static constexpr VARTYPE vt = std::is_base_of_v<IDispatch, I> ? VT_DISPATCH : VT_UNKNOWN;
    static void Store(I* value, VARIANT* out) {
        out->vt = vt;
        out->punkVal = value;
    }
    static void Discard(I* value) {
        if (value) value->Release();
    }
};

// A trailing pointer parameter (other than an [in] BSTR) is the [out, retval] one.
template <class Tuple>
constexpr bool HasRetval() {
    constexpr size_t n = std::tuple_size_v<Tuple>;
    if constexpr (n == 0) {
        return false;
    } else {
        using Last = std::tuple_element_t<n - 1, Tuple>;
        return std::is_pointer_v<Last> && !std::is_same_v<Last, BSTR>;
    }
}

}  // namespace detail

// The late-bound caller of one interface method, e.g. Invoker<&IEngine::Translate>.
template <auto Method>
struct Invoker {
    using Traits = detail::MethodTraits<decltype(Method)>;
    using Class = typename Traits::Class;
    using Args = typename Traits::Args;
    static constexpr bool kHasRetval = detail::HasRetval<Args>();
    static constexpr size_t kInCount = std::tuple_size_v<Args> - (kHasRetval ? 1 : 0);
    static_assert(kInCount <= kMaxParams, "too many parameters for the type table");

    template <size_t I>
    using In = std::tuple_element_t<I, Args>;

    template <size_t... I>
    static constexpr MemberSignature MakeSignature(std::index_sequence<I...>) {
        VARTYPE retval = VT_EMPTY;
        if constexpr (kHasRetval) {
            retval = detail::OutArg<std::remove_pointer_t<std::tuple_element_t<kInCount, Args>>>::vt;
        }
        return MemberSignature{static_cast<uint8_t>(kInCount), {detail::InArg<In<I>>::vt...}, retval};
    }
    static constexpr MemberSignature kSignature = MakeSignature(std::make_index_sequence<kInCount>{});

    template <size_t... I>
    static HRESULT CallWith(Class* object, VARIANT* args, VARIANT* result, std::index_sequence<I...>) {
        (void)args;
        if constexpr (kHasRetval) {
            using Out = std::remove_pointer_t<std::tuple_element_t<kInCount, Args>>;
            Out value{};
            HRESULT hr = (object->*Method)(detail::InArg<In<I>>::Get(args[I])..., &value);
            if (SUCCEEDED(hr) && result) {
                detail::OutArg<Out>::Store(value, result);
            } else {
                detail::OutArg<Out>::Discard(value);
            }
            return hr;
        } else {
            return (object->*Method)(detail::InArg<In<I>>::Get(args[I])...);
        }
    }
    static HRESULT Call(IDispatch* self, VARIANT* args, VARIANT* result) {
        return CallWith(static_cast<Class*>(self), args, result, std::make_index_sequence<kInCount>{});
    }
};

// One row of an interface's member table.
template <auto Method>
constexpr MemberInfo Member(const char* name, DISPID id, MemberKind kind, const char* help,
                            std::array<const char*, kMaxParams> paramNames = {}) {
    return MemberInfo{name, id, kind, paramNames, help, &Invoker<Method>::kSignature, &Invoker<Method>::Call};
}

}  // namespace platform::com
