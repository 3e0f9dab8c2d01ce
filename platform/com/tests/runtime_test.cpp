/*
 * Exercises the runtime against a real shared library: registration, lookup, creation, lifetime,
 * late-bound calls and aggregation, plus the VARIANT helpers on their own. The fixture enters an
 * apartment, opens the test server itself and registers it in a private hive; the runtime later
 * opens the same path and so shares the same loaded instance. That is why the entry points fetched
 * with dlsym, Live and CanUnload above all, report on objects that the runtime created. Each
 * fixture test begins with the class registered and one apartment entry, which the destructor
 * takes back.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/com/com_ptr.h"
#include "platform/com/runtime.h"
#include "platform/com/tests/server/counter.h"
#include "platform/registry.h"
#include "platform/testing/private_hive.h"

namespace {

using platform::com::ComPtr;
using platform::RegRoot;

// Must be the path that the server finds for itself, since registration writes that one and the
// tests compare the two.
std::string ServerPath() { return (tq_testing::BinaryDir() / "tests" / "com_test_server.so").string(); }

BSTR Text(const char16_t* text) { return SysAllocString(text); }

// A hive of the test's own with the test server registered through its own entry point.
class RuntimeTest : public ::testing::Test {
  protected:
    RuntimeTest() {
        EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
        // This reference is the fixture's own, so the function pointers below stay valid even
        // after the runtime has closed its own handle.
        library_ = dlopen(ServerPath().c_str(), RTLD_NOW | RTLD_LOCAL);
        EXPECT_NE(library_, nullptr) << dlerror();
        Register = reinterpret_cast<HRESULT (*)()>(dlsym(library_, "DllRegisterServer"));
        Unregister = reinterpret_cast<HRESULT (*)()>(dlsym(library_, "DllUnregisterServer"));
        CanUnload = reinterpret_cast<HRESULT (*)()>(dlsym(library_, "DllCanUnloadNow"));
        Live = reinterpret_cast<int (*)()>(dlsym(library_, "TestServerLiveObjects"));
        // dir_ is a member and so already built here, which sends the keys into the private hive.
        EXPECT_EQ(Register(), S_OK);
    }
    ~RuntimeTest() override {
        // Takes back the constructor's entry; as the last one it makes the runtime drop the server
        // if nothing holds it, and the dlclose below gives up the fixture's reference.
        CoUninitialize();
        dlclose(library_);
    }

    ComPtr<ICounter> Create() {
        ComPtr<ICounter> counter;
        EXPECT_EQ(CoCreateInstance(CLSID_Counter, nullptr, CLSCTX_ALL, IID_ICounter,
                                   reinterpret_cast<void**>(counter.Put())),
                  S_OK);
        return counter;
    }
    static DISPID IdOf(IDispatch* object, const char16_t* name) {
        OLECHAR* names[] = {const_cast<OLECHAR*>(name)};
        DISPID id = 12345;
        EXPECT_EQ(object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id), S_OK);
        return id;
    }

    tq_testing::PrivateHive dir_;
    void* library_ = nullptr;
    HRESULT (*Register)() = nullptr;
    HRESULT (*Unregister)() = nullptr;
    HRESULT (*CanUnload)() = nullptr;
    int (*Live)() = nullptr;
};

TEST_F(RuntimeTest, RegistrationWritesTheClassAndTypeLibraryKeys) {
    auto& hive = platform::Registry::Default();
    const std::string key = "CLSID\\{5A1F0C12-2B3C-4D5E-8F90-011223344556}";
    EXPECT_EQ(hive.QueryString(RegRoot::ClassesRoot, key, ""), "Counter Class");
    EXPECT_EQ(hive.QueryString(RegRoot::ClassesRoot, key + "\\InprocServer32", ""), ServerPath());
    EXPECT_EQ(hive.QueryString(RegRoot::ClassesRoot, key + "\\InprocServer32", "ThreadingModel"), "Apartment");
    EXPECT_EQ(hive.QueryString(RegRoot::ClassesRoot, key + "\\ProgID", ""), "ComTest.Counter.1");
    EXPECT_TRUE(hive.KeyExists(RegRoot::ClassesRoot, key + "\\Programmable"));
    EXPECT_EQ(hive.QueryString(RegRoot::ClassesRoot, "ComTest.Counter\\CurVer", ""), "ComTest.Counter.1");
    EXPECT_EQ(hive.QueryString(RegRoot::ClassesRoot, "TypeLib\\{5A1F0C13-2B3C-4D5E-8F90-011223344556}\\1.0\\0\\win32", ""),
              ServerPath());

    // Registering again rewrites the class key whole: a stray subkey goes.
    ASSERT_TRUE(hive.CreateKey(RegRoot::ClassesRoot, key + "\\Stray"));
    EXPECT_EQ(Register(), S_OK);
    EXPECT_FALSE(hive.KeyExists(RegRoot::ClassesRoot, key + "\\Stray"));

    EXPECT_EQ(Unregister(), S_OK);
    EXPECT_FALSE(hive.KeyExists(RegRoot::ClassesRoot, key));
    EXPECT_FALSE(hive.KeyExists(RegRoot::ClassesRoot, "ComTest.Counter.1"));
    EXPECT_TRUE(hive.KeyExists(RegRoot::ClassesRoot, "CLSID"));
    EXPECT_TRUE(hive.KeyExists(RegRoot::ClassesRoot, "AppID"));
    IUnknown* object = nullptr;
    // The library is still open in the fixture; creation fails because the path is looked up in
    // the hive each time.
    EXPECT_EQ(CoCreateInstance(CLSID_Counter, nullptr, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(&object)),
              REGDB_E_CLASSNOTREG);
}

TEST_F(RuntimeTest, ProgIdsAndGuidTexts) {
    CLSID clsid{};
    EXPECT_EQ(CLSIDFromProgID(u"ComTest.Counter", &clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_Counter);
    clsid = {};
    // Lower-case digits are accepted, while the text written back below is in capitals.
    EXPECT_EQ(CLSIDFromString(u"{5a1f0c12-2b3c-4d5e-8f90-011223344556}", &clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_Counter);
    EXPECT_EQ(CLSIDFromProgID(u"ComTest.Missing", &clsid), CO_E_CLASSSTRING);
    // The last group is one digit short, so the text is no GUID; it is then tried as a ProgID,
    // which no key matches.
    EXPECT_EQ(CLSIDFromString(u"{5a1f0c12-2b3c-4d5e-8f90-01122334455}", &clsid), CO_E_CLASSSTRING);
    OLECHAR text[39];
    EXPECT_EQ(StringFromGUID2(CLSID_Counter, text, 39), 39);
    EXPECT_EQ(std::u16string(text), u"{5A1F0C12-2B3C-4D5E-8F90-011223344556}");
    EXPECT_EQ(StringFromGUID2(CLSID_Counter, text, 38), 0);
}

TEST_F(RuntimeTest, CreatedObjectAnswersItsInterfacesAndKeepsTheServerLoaded) {
    EXPECT_EQ(CanUnload(), S_OK);
    {
        // The inner scope releases every pointer to the counter at its end, so the counts after it
        // must be back at zero.
        ComPtr<ICounter> counter = Create();
        ASSERT_TRUE(counter);
        EXPECT_EQ(Live(), 1);
        EXPECT_EQ(CanUnload(), S_FALSE);
        EXPECT_EQ(counter->put_Value(5), S_OK);
        int32_t total = 0;
        EXPECT_EQ(counter->Add(2, nullptr, &total), S_OK);
        EXPECT_EQ(total, 7);

        ComPtr<IUnknown> unknown, again;
        ASSERT_EQ(counter->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(unknown.Put())), S_OK);
        ASSERT_EQ(counter->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(again.Put())), S_OK);
        EXPECT_EQ(unknown.Get(), static_cast<IUnknown*>(counter.Get()));
        // Starts non-null so that the check below proves a refused query clears it.
        void* none = reinterpret_cast<void*>(1);
        EXPECT_EQ(counter->QueryInterface(IID_IClassFactory, &none), E_NOINTERFACE);
        EXPECT_EQ(none, nullptr);
    }
    EXPECT_EQ(Live(), 0);
    EXPECT_EQ(CanUnload(), S_OK);

    // A server lock alone keeps it loaded.
    ComPtr<IClassFactory> factory;
    ASSERT_EQ(CoGetClassObject(CLSID_Counter, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                               reinterpret_cast<void**>(factory.Put())),
              S_OK);
    // A reference to the class object counts as a lock too, before LockServer is called.
    EXPECT_EQ(CanUnload(), S_FALSE);
    EXPECT_EQ(factory->LockServer(1), S_OK);
    factory.Reset();
    EXPECT_EQ(CanUnload(), S_FALSE);
    // Undoing the lock takes a class object again, as the first was released; the lock belongs to
    // the server, not to the pointer that set it.
    ASSERT_EQ(CoGetClassObject(CLSID_Counter, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                               reinterpret_cast<void**>(factory.Put())),
              S_OK);
    EXPECT_EQ(factory->LockServer(0), S_OK);
    factory.Reset();
    EXPECT_EQ(CanUnload(), S_OK);
}

TEST_F(RuntimeTest, CreationOutsideAnApartmentOrContextFails) {
    IUnknown* object = nullptr;
    EXPECT_EQ(CoCreateInstance(CLSID_Counter, nullptr, CLSCTX_LOCAL_SERVER, IID_IUnknown,
                               reinterpret_cast<void**>(&object)),
              REGDB_E_CLASSNOTREG);
    CoUninitialize();
    EXPECT_EQ(CoCreateInstance(CLSID_Counter, nullptr, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(&object)),
              CO_E_NOTINITIALIZED);
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
    // The entries now stand at two; the refused mode below adds none, so one CoUninitialize leaves
    // the single entry that the destructor takes back.
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_FALSE);
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), RPC_E_CHANGED_MODE);
    CoUninitialize();
}

TEST_F(RuntimeTest, LateBoundCallsGoThroughTheTypeTable) {
    ComPtr<ICounter> counter = Create();
    IDispatch* dispatch = counter.Get();
    uint32_t count = 0;
    EXPECT_EQ(dispatch->GetTypeInfoCount(&count), S_OK);
    EXPECT_EQ(count, 1u);
    // The table spells it Add; names match without regard to case.
    EXPECT_EQ(IdOf(dispatch, u"add"), 0x60020002);

    // Add(Amount, Note): arguments last to first; the number is given as text and converted.
    VARIANT args[2];
    args[1].vt = VT_BSTR;
    args[1].bstrVal = Text(u"40");
    args[0].vt = VT_BSTR;
    args[0].bstrVal = Text(u"a note");
    DISPPARAMS params{args, nullptr, 2, 0};
    VARIANT result;
    VariantInit(&result);
    EXPECT_EQ(dispatch->Invoke(0x60020002, IID_NULL, 0, DISPATCH_METHOD, &params, &result, nullptr, nullptr), S_OK);
    EXPECT_EQ(result.vt, VT_I4);
    EXPECT_EQ(result.lVal, 40);

    // A property put names its value.
    VARIANT value;
    value.vt = VT_I4;
    value.lVal = 9;
    DISPID put = DISPID_PROPERTYPUT;
    // One argument in all, and that one is named: DISPID_PROPERTYPUT marks it as the new value.
    DISPPARAMS putParams{&value, &put, 1, 1};
    EXPECT_EQ(dispatch->Invoke(DISPID_VALUE, IID_NULL, 0, DISPATCH_PROPERTYPUT, &putParams, nullptr, nullptr, nullptr),
              S_OK);
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    EXPECT_EQ(dispatch->Invoke(DISPID_VALUE, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr), S_OK);
    EXPECT_EQ(result.lVal, 9);
    EXPECT_EQ(dispatch->Invoke(IdOf(dispatch, u"Note"), IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr,
                               nullptr),
              S_OK);
    ASSERT_EQ(result.vt, VT_BSTR);
    EXPECT_EQ(std::u16string(result.bstrVal), u"a note");
    VariantClear(&result);

    // Errors: a failing member, a wrong count, an argument that does not convert, a name.
    VARIANT code;
    code.vt = VT_I4;
    code.lVal = E_ABORT;
    DISPPARAMS failParams{&code, nullptr, 1, 0};
    EXCEPINFO info{};
    // With an EXCEPINFO the member's own failure code moves into scode and the call answers
    // DISP_E_EXCEPTION; without one, as in the next call, the code comes back directly.
    EXPECT_EQ(dispatch->Invoke(0x60020004, IID_NULL, 0, DISPATCH_METHOD, &failParams, nullptr, &info, nullptr),
              DISP_E_EXCEPTION);
    EXPECT_EQ(info.scode, E_ABORT);
    EXPECT_EQ(dispatch->Invoke(0x60020004, IID_NULL, 0, DISPATCH_METHOD, &failParams, nullptr, nullptr, nullptr),
              E_ABORT);
    EXPECT_EQ(dispatch->Invoke(0x60020002, IID_NULL, 0, DISPATCH_METHOD, &failParams, nullptr, nullptr, nullptr),
              DISP_E_BADPARAMCOUNT);
    SysFreeString(args[1].bstrVal);
    args[1].bstrVal = Text(u"many");
    uint32_t bad = 99;
    EXPECT_EQ(dispatch->Invoke(0x60020002, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, &bad),
              DISP_E_TYPEMISMATCH);
    // The index counts within the args array, where Amount sits at 1 because arguments run last to
    // first; 99 was only a start value.
    EXPECT_EQ(bad, 1u);
    EXPECT_EQ(dispatch->Invoke(0x7000, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr),
              DISP_E_MEMBERNOTFOUND);
    OLECHAR* names[] = {const_cast<OLECHAR*>(u"Add"), const_cast<OLECHAR*>(u"note"), const_cast<OLECHAR*>(u"x")};
    DISPID ids[3];
    // After the member's name come parameter names, answered by position: note is 1, after Amount
    // at 0. One unknown name fails the call, yet the others are still filled in.
    EXPECT_EQ(dispatch->GetIDsOfNames(IID_NULL, names, 3, 0, ids), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(ids[1], 1);
    EXPECT_EQ(ids[2], DISPID_UNKNOWN);
    // Invoke only borrows its arguments, so the caller frees both strings.
    SysFreeString(args[0].bstrVal);
    SysFreeString(args[1].bstrVal);

    ComPtr<ITypeInfo> type;
    ASSERT_EQ(dispatch->GetTypeInfo(0, 0, type.Put()), S_OK);
    BSTR doc = nullptr;
    EXPECT_EQ(type->GetDocumentation(0x60020002, nullptr, &doc, nullptr, nullptr), S_OK);
    EXPECT_EQ(std::u16string(doc), u"Adds");
    SysFreeString(doc);
}

// An outer object that aggregates a counter: the counter's interfaces count on the outer.
class Outer final : public IUnknown {
  public:
    // Only IUnknown is answered here, which makes this object the identity of the whole; the rest
    // goes to the inner object, whose interfaces add their reference to the outer one.
    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (iid == IID_IUnknown) {
            *object = this;
            AddRef();
            return S_OK;
        }
        return inner->QueryInterface(iid, object);
    }
    uint32_t AddRef() override { return ++refs; }
    // Never deletes: the object lives on the test's stack, and the count is there to be checked.
    uint32_t Release() override { return --refs; }
    // The counter's own IUnknown, which does not delegate: releasing it ends the counter.
    IUnknown* inner = nullptr;
    uint32_t refs = 1;
};

TEST_F(RuntimeTest, AggregatedObjectDelegatesToItsOuterObject) {
    Outer outer;
    void* object = nullptr;
    // Refused before any class object is fetched, since an outer object may only ask for IUnknown.
    EXPECT_EQ(CoCreateInstance(CLSID_Counter, &outer, CLSCTX_ALL, IID_ICounter, &object), CLASS_E_NOAGGREGATION);
    ASSERT_EQ(CoCreateInstance(CLSID_Counter, &outer, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(&outer.inner)),
              S_OK);
    ICounter* counter = nullptr;
    ASSERT_EQ(outer.QueryInterface(IID_ICounter, reinterpret_cast<void**>(&counter)), S_OK);
    // 1 at the start plus the ICounter reference, which counts on the outer object.
    EXPECT_EQ(outer.refs, 2u);
    IUnknown* identity = nullptr;
    ASSERT_EQ(counter->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)), S_OK);
    EXPECT_EQ(identity, &outer);
    identity->Release();
    counter->Release();
    // Back from 3: identity and counter each took one and gave it back.
    EXPECT_EQ(outer.refs, 1u);
    EXPECT_EQ(Live(), 1);
    outer.inner->Release();
    EXPECT_EQ(Live(), 0);
}

struct ChangeCase {
    VARIANT from;
    VARTYPE to;
    HRESULT hr;
    int32_t i4;
};

TEST(VariantTest, ChangeTypeAndCompare) {
    VARIANT text;
    text.vt = VT_BSTR;
    // The blanks around the number are skipped in conversion.
    text.bstrVal = SysAllocString(u" 12 ");
    VARIANT out;
    VariantInit(&out);
    EXPECT_EQ(VariantChangeType(&out, &text, 0, VT_I4), S_OK);
    EXPECT_EQ(out.lVal, 12);
    VARIANT big;
    big.vt = VT_R8;
    // Beyond the VT_I4 limit of 2147483647.
    big.dblVal = 3e10;
    EXPECT_EQ(VariantChangeType(&out, &big, 0, VT_I4), DISP_E_OVERFLOW);
    VARIANT half;
    half.vt = VT_R8;
    half.dblVal = 2.5;
    EXPECT_EQ(VariantChangeType(&out, &half, 0, VT_I4), S_OK);
    // The half goes down to 2, not up to 3.
    EXPECT_EQ(out.lVal, 2);
    EXPECT_EQ(VariantChangeType(&out, &half, 0, VT_BSTR), S_OK);
    EXPECT_EQ(std::u16string(out.bstrVal), u"2.5");
    VariantClear(&out);

    VARIANT twelve;
    twelve.vt = VT_I4;
    twelve.lVal = 12;
    VARIANT byRef;
    byRef.vt = VT_I4 | VT_BYREF;
    byRef.plVal = &twelve.lVal;
    // The reference is followed, so 12 is compared with the same 12.
    EXPECT_EQ(VarCmp(&twelve, &byRef, 0, 0), VARCMP_EQ);
    EXPECT_EQ(VarCmp(&twelve, &half, 0, 0), VARCMP_GT);
    EXPECT_EQ(VarCmp(&text, &text, 0, 0), VARCMP_EQ);
    VariantClear(&text);
}

}  // namespace
