// A small in-process server for the runtime's tests: one creatable class with a dual
// interface served from a type table, self-registration and the four entry points.
#include <atomic>

#include "platform/com/class_factory.h"
#include "platform/com/object.h"
#include "platform/com/registration.h"
#include "platform/com/tests/server/counter.h"

namespace {

using namespace platform::com;

// Declared ahead because Counter takes the table as a template argument, while the table itself is
// defined further down.
extern const InterfaceInfo kCounterInfo;

// Counts Counter objects only, not references to the class factory.
std::atomic<int> g_live{0};

class Counter final : public DispatchObject<ICounter, kCounterInfo> {
  public:
    Counter() { ++g_live; }
    ~Counter() override {
        SysFreeString(note_);
        --g_live;
    }
    HRESULT get_Value(int32_t* value) override {
        if (!value) return E_POINTER;
        *value = value_;
        return S_OK;
    }
    HRESULT put_Value(int32_t value) override {
        value_ = value;
        return S_OK;
    }
    HRESULT Add(int32_t amount, BSTR note, int32_t* total) override {
        if (!total) return E_POINTER;
        value_ += amount;
        SysFreeString(note_);
        // Keeps a copy, since the caller still owns note; a null note clears the stored one. The
        // length is passed on, so embedded zeros survive.
        note_ = note ? SysAllocStringLen(note, SysStringLen(note)) : nullptr;
        *total = value_;
        return S_OK;
    }
    // The caller gets its own copy to free, or null when no note is stored.
    HRESULT get_Note(BSTR* note) override {
        if (!note) return E_POINTER;
        *note = note_ ? SysAllocStringLen(note_, SysStringLen(note_)) : nullptr;
        return S_OK;
    }
    // Hands back the code it is given, so a test can choose the failure that Invoke sees.
    HRESULT Fail(int32_t code) override { return code; }

  private:
    int32_t value_ = 0;
    BSTR note_ = nullptr;
};

// Value has two rows with one DISPID, told apart by kind. Parameter names cover the [in]
// parameters only: Add's total is its retval.
constexpr MemberInfo kCounterMembers[] = {
    Member<&ICounter::get_Value>("Value", DISPID_VALUE, MemberKind::Get, "The value"),
    Member<&ICounter::put_Value>("Value", DISPID_VALUE, MemberKind::Put, "The value"),
    Member<&ICounter::Add>("Add", 0x60020002, MemberKind::Method, "Adds", {"Amount", "Note"}),
    Member<&ICounter::get_Note>("Note", 0x60020003, MemberKind::Get, "The last note"),
    Member<&ICounter::Fail>("Fail", 0x60020004, MemberKind::Method, "Fails with code", {"Code"}),
};
const InterfaceInfo kCounterInfo{"ICounter", IID_ICounter, nullptr, "ICounter Interface", kCounterMembers};
constexpr const InterfaceInfo* kInterfaces[] = {&kCounterInfo};
const TypeLibraryInfo kLibrary{"CounterLib", LIBID_CounterLib, 1, 0, 0x409, "Counter Type Library", kInterfaces};
constexpr ClassRegistration kClasses[] = {
    {CLSID_Counter, "ComTest.Counter.1", "ComTest.Counter", "Counter Class", "Apartment"},
};

ClassFactory<Counter> g_factory;

ServerRegistration Registration() {
    // The address of a function in this library leads ModulePathOf to the library's own file, so
    // the registered path follows wherever it was loaded from.
    return {ModulePathOf(reinterpret_cast<const void*>(&Registration)), APPID_Counter, "ComTest", kClasses,
            &kLibrary};
}

}  // namespace

extern "C" {

HRESULT DllCanUnloadNow() { return ModuleLockCount() == 0 ? S_OK : S_FALSE; }

HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (clsid != CLSID_Counter) return CLASS_E_CLASSNOTAVAILABLE;
    // The one static factory serves every request for this class; the query adds the reference
    // that the caller must release.
    return g_factory.QueryInterface(iid, object);
}

HRESULT DllRegisterServer() { return RegisterServer(Registration()); }
HRESULT DllUnregisterServer() { return UnregisterServer(Registration()); }

int TestServerLiveObjects() { return g_live.load(); }

}  // extern "C"
