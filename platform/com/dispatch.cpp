/*
 * Serves late-bound calls from static InterfaceInfo tables: a name becomes an id, and an id with
 * its call flags becomes a member, whose arguments are converted to its signature before its
 * invoke function runs. Lookups walk from the interface along its base links, so a derived entry
 * is met before an inherited one. TypeInfoOf wraps a table in a cached ITypeInfo whose name lookup
 * and Invoke go back to the same table functions, so both routes give the same answers. Tables are
 * held by reference and must outlive the cache.
 */
#include "platform/com/dispatch.h"

#include <atomic>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/com/module.h"

namespace platform::com {
namespace {

char16_t FoldAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

// Ignores case for ASCII letters only. A shorter name stops the loop at its terminator, which
// differs from the next table character, so nothing past it is read; the last check turns down a
// longer name.
bool SameName(const OLECHAR* name, const char* ascii) {
    if (!name || !ascii) return false;
    size_t i = 0;
    for (; ascii[i]; ++i) {
        if (FoldAscii(name[i]) != FoldAscii(static_cast<char16_t>(static_cast<unsigned char>(ascii[i])))) return false;
    }
    return name[i] == 0;
}

// Null text gives an empty string. Going through unsigned char keeps a byte over 0x7F from being
// sign-extended.
BSTR AsciiBstr(const char* text) {
    std::u16string units;
    for (const char* p = text ? text : ""; *p; ++p) units.push_back(static_cast<unsigned char>(*p));
    return SysAllocStringLen(units.data(), static_cast<uint32_t>(units.size()));
}

const MemberInfo* FindByName(const InterfaceInfo& info, const OLECHAR* name) {
    for (const InterfaceInfo* i = &info; i; i = i->base) {
        for (const MemberInfo& m : i->members) {
            if (SameName(name, m.name)) return &m;
        }
    }
    return nullptr;
}

// Ignores the member's kind: when a property's get and put share an id, the one listed first is
// answered. Calls need FindMember, which looks at the flags.
const MemberInfo* FindById(const InterfaceInfo& info, MEMBERID id) {
    for (const InterfaceInfo* i = &info; i; i = i->base) {
        for (const MemberInfo& m : i->members) {
            if (m.id == id) return &m;
        }
    }
    return nullptr;
}

// The converted arguments of one call: owned copies, except VT_VARIANT parameters, which
// are the caller's own VARIANTs passed through.
class Arguments {
  public:
    // count must not exceed kMaxParams, the fixed size of both arrays.
    explicit Arguments(uint32_t count) : count_(count) {
        for (auto& v : values_) VariantInit(&v);
    }
    ~Arguments() {
        for (uint32_t i = 0; i < count_; ++i) {
            if (owned_[i]) VariantClear(&values_[i]);
        }
    }
    // A copy would clear the same strings and objects a second time.
    Arguments(const Arguments&) = delete;
    Arguments& operator=(const Arguments&) = delete;

    HRESULT Convert(uint32_t index, const VARIANT& given, VARTYPE type) {
        if (type == VT_VARIANT) {
            // A shallow copy left unowned, so the destructor does not free what still belongs to
            // the caller.
            values_[index] = given;
            return S_OK;
        }
        owned_[index] = true;
        HRESULT hr = VariantChangeType(&values_[index], &given, 0, type);
        // The slot is already marked as owned, so after a failure it must be empty for the
        // destructor to clear.
        if (FAILED(hr)) VariantInit(&values_[index]);
        return hr;
    }
    // Valid only while this object lives: a member that keeps a converted string or object after
    // the call needs its own copy or reference.
    VARIANT* Values() { return values_.data(); }

  private:
    uint32_t count_;
    std::array<VARIANT, kMaxParams> values_{};
    std::array<bool, kMaxParams> owned_{};
};

class TableTypeInfo final : public ITypeInfo {
  public:
    explicit TableTypeInfo(const InterfaceInfo& info) : info_(info) {}

    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (!object) return E_POINTER;
        *object = nullptr;
        if (iid != IID_IUnknown && iid != IID_ITypeInfo) return E_NOINTERFACE;
        AddRef();
        *object = static_cast<ITypeInfo*>(this);
        return S_OK;
    }
    // The object lives with the module; while a client holds it, it keeps the module.
    uint32_t AddRef() override {
        int32_t n = refs_.fetch_add(1) + 1;
        // Only the step from 0 to 1 locks the module and only the step back to 0 unlocks it.
        // Reaching 0 does not delete the object, since the cache in TypeInfoOf owns it.
        if (n == 1) LockModule();
        return static_cast<uint32_t>(n);
    }
    uint32_t Release() override {
        int32_t n = refs_.fetch_sub(1) - 1;
        if (n == 0) UnlockModule();
        return static_cast<uint32_t>(n < 0 ? 0 : n);
    }

    HRESULT GetTypeAttr(TYPEATTR**) override { return E_NOTIMPL; }
    HRESULT GetTypeComp(ITypeComp**) override { return E_NOTIMPL; }
    HRESULT GetFuncDesc(uint32_t, FUNCDESC**) override { return E_NOTIMPL; }
    HRESULT GetVarDesc(uint32_t, VARDESC**) override { return E_NOTIMPL; }
    HRESULT GetNames(MEMBERID id, BSTR* names, uint32_t maxNames, uint32_t* count) override {
        if (!names || !count) return E_POINTER;
        *count = 0;
        const MemberInfo* m = FindById(info_, id);
        if (!m) return TYPE_E_ELEMENTNOTFOUND;
        // The member's own name comes first, then its parameters in order, cut at maxNames: a
        // method with two parameters gives three names, or two when maxNames is 2.
        const char* all[1 + kMaxParams] = {m->name};
        uint32_t n = 1;
        for (uint32_t i = 0; i < m->signature->count; ++i) all[n++] = m->paramNames[i];
        for (uint32_t i = 0; i < n && i < maxNames; ++i) {
            names[i] = AsciiBstr(all[i]);
            if (!names[i]) {
                for (uint32_t k = 0; k < i; ++k) SysFreeString(names[k]);
                return E_OUTOFMEMORY;
            }
            ++*count;
        }
        return S_OK;
    }
    HRESULT GetRefTypeOfImplType(uint32_t, uint32_t*) override { return E_NOTIMPL; }
    HRESULT GetImplTypeFlags(uint32_t, int32_t*) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(OLECHAR** names, uint32_t count, MEMBERID* ids) override {
        return GetIDsOfNamesFromTable(info_, names, count, ids);
    }
    HRESULT Invoke(void* instance, MEMBERID id, uint16_t flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO* exception, uint32_t* argError) override {
        if (!instance) return E_INVALIDARG;
        // The cast from void* adjusts nothing, so instance has to be the object's IDispatch
        // pointer itself.
        return InvokeFromTable(info_, static_cast<IDispatch*>(instance), id, flags, params, result, exception,
                               argError);
    }
    HRESULT GetDocumentation(MEMBERID id, BSTR* name, BSTR* doc, uint32_t* helpContext, BSTR* helpFile) override {
        const char* itemName = info_.name;
        const char* itemHelp = info_.help;
        // MEMBERID_NIL asks about the interface itself instead of one of its members.
        if (id != MEMBERID_NIL) {
            const MemberInfo* m = FindById(info_, id);
            if (!m) return TYPE_E_ELEMENTNOTFOUND;
            itemName = m->name;
            itemHelp = m->help;
        }
        if (name && !(*name = AsciiBstr(itemName))) return E_OUTOFMEMORY;
        if (doc && !(*doc = AsciiBstr(itemHelp))) {
            if (name) SysFreeString(*name);
            return E_OUTOFMEMORY;
        }
        if (helpContext) *helpContext = 0;
        if (helpFile) *helpFile = nullptr;
        return S_OK;
    }
    HRESULT GetDllEntry(MEMBERID, int32_t, BSTR*, BSTR*, uint16_t*) override { return E_NOTIMPL; }
    HRESULT GetRefTypeInfo(uint32_t, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT AddressOfMember(MEMBERID, int32_t, void**) override { return E_NOTIMPL; }
    HRESULT CreateInstance(IUnknown*, REFIID, void**) override { return E_NOTIMPL; }
    HRESULT GetMops(MEMBERID, BSTR*) override { return E_NOTIMPL; }
    HRESULT GetContainingTypeLib(ITypeLib**, uint32_t*) override { return E_NOTIMPL; }
    // Nothing to free, as the matching getters hand out no descriptors.
    void ReleaseTypeAttr(TYPEATTR*) override {}
    void ReleaseFuncDesc(FUNCDESC*) override {}
    void ReleaseVarDesc(VARDESC*) override {}

  private:
    const InterfaceInfo& info_;
    std::atomic<int32_t> refs_{0};
};

}  // namespace

// MemberKind values double as DISPATCH_ flag bits, so a call flagged as both method and property
// get matches either kind. A put, by value or by reference, prefers a Put entry anywhere in the
// chain; failing that, it falls back to the first other entry that its remaining flags allow.
const MemberInfo* FindMember(const InterfaceInfo& info, DISPID id, uint16_t flags) {
    const MemberInfo* other = nullptr;
    const bool put = (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
    for (const InterfaceInfo* i = &info; i; i = i->base) {
        for (const MemberInfo& m : i->members) {
            if (m.id != id) continue;
            const bool isPut = m.kind == MemberKind::Put;
            if (put && isPut) return &m;
            if (!put && !isPut && (flags & static_cast<uint16_t>(m.kind))) return &m;
            if (!other && !isPut && (flags & static_cast<uint16_t>(m.kind))) other = &m;
        }
    }
    return other;
}

bool InterfaceChainHas(const InterfaceInfo& info, REFIID iid) {
    for (const InterfaceInfo* i = &info; i; i = i->base) {
        if (i->iid == iid) return true;
    }
    return false;
}

// names[0] is the member and the rest are its parameters, whose ids are their positions from 0: a
// member with its second parameter gives its own id and 1. An unknown name does not stop the loop,
// so each slot is filled even when the result is DISP_E_UNKNOWNNAME.
HRESULT GetIDsOfNamesFromTable(const InterfaceInfo& info, OLECHAR** names, uint32_t count, DISPID* ids) {
    if (!names || !ids) return E_POINTER;
    if (count == 0) return S_OK;
    const MemberInfo* member = FindByName(info, names[0]);
    HRESULT hr = S_OK;
    ids[0] = member ? member->id : DISPID_UNKNOWN;
    if (!member) hr = DISP_E_UNKNOWNNAME;
    for (uint32_t i = 1; i < count; ++i) {
        ids[i] = DISPID_UNKNOWN;
        if (member) {
            for (uint32_t p = 0; p < member->signature->count; ++p) {
                if (SameName(names[i], member->paramNames[p])) ids[i] = static_cast<DISPID>(p);
            }
        }
        if (ids[i] == DISPID_UNKNOWN) hr = DISP_E_UNKNOWNNAME;
    }
    return hr;
}

HRESULT InvokeFromTable(const InterfaceInfo& info, IDispatch* self, DISPID id, uint16_t flags, DISPPARAMS* params,
                        VARIANT* result, EXCEPINFO* exception, uint32_t* argError) {
    static DISPPARAMS kNoArguments{nullptr, nullptr, 0, 0};
    if (!params) params = &kNoArguments;
    if (params->cArgs > 0 && !params->rgvarg) return E_INVALIDARG;
    const MemberInfo* member = FindMember(info, id, flags);
    if (!member) return DISP_E_MEMBERNOTFOUND;
    // The only named argument taken is the value of a property put.
    if (params->cNamedArgs > 0) {
        if (member->kind != MemberKind::Put || params->cNamedArgs != 1 || !params->rgdispidNamedArgs ||
            params->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT)
            return DISP_E_NONAMEDARGS;
    }
    const MemberSignature& signature = *member->signature;
    // There are no optional arguments. The exact match also keeps the index into rgvarg below
    // within bounds.
    if (params->cArgs != signature.count) return DISP_E_BADPARAMCOUNT;
    // Overwritten without being cleared, as an out parameter may come in uninitialised.
    if (result) VariantInit(result);
    Arguments args(signature.count);
    // With three parameters, parameter 0 is read from rgvarg[2] and parameter 2 from rgvarg[0].
    for (uint32_t i = 0; i < signature.count; ++i) {
        // Positional arguments come last to first; a put's value, named, is the first.
        uint32_t at = member->kind == MemberKind::Put && params->cNamedArgs == 1
                          ? (i + 1 == signature.count ? 0 : params->cArgs - 1 - i)
                          : params->cArgs - 1 - i;
        HRESULT hr = args.Convert(i, params->rgvarg[at], signature.params[i]);
        if (FAILED(hr)) {
            // The position in rgvarg, not the parameter's number: a bad first argument of three
            // reports 2.
            if (argError) *argError = at;
            return hr == E_OUTOFMEMORY ? hr : DISP_E_TYPEMISMATCH;
        }
    }
    HRESULT hr = member->invoke(self, args.Values(), result);
    // With a record to fill, the member's own error moves to scode and the caller gets
    // DISP_E_EXCEPTION; without one the error is returned as it is. Zeroing first leaves the
    // record's strings null.
    if (FAILED(hr) && exception) {
        std::memset(exception, 0, sizeof *exception);
        exception->scode = hr;
        return DISP_E_EXCEPTION;
    }
    return hr;
}

// One object per table, found by the table's address and made on first use under the lock. The
// caller receives a reference and must release it.
ITypeInfo* TypeInfoOf(const InterfaceInfo& info) {
    static std::mutex mutex;
    static std::map<const InterfaceInfo*, std::unique_ptr<TableTypeInfo>> cache;
    std::lock_guard lock(mutex);
    auto& entry = cache[&info];
    if (!entry) entry = std::make_unique<TableTypeInfo>(info);
    entry->AddRef();
    return entry.get();
}

}  // namespace platform::com
