// libParlink2.so as an installer and a client see it: its registration in the hive,
// its class objects and whether it may be unloaded.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "parlink2/parlink2.h"
#include "platform/com/com_ptr.h"
#include "platform/registry.h"
#include "platform/testing/private_hive.h"

namespace {

using platform::com::ComPtr;
using platform::RegRoot;

std::string LibraryPath() { return (tq_testing::BinaryDir() / "bin" / "libParlink2.so").string(); }

// Reaches the library through its exported entry points, looked up by name, and through COM
// activation, so nothing here links to its classes. Each test starts with the library registered
// in a hive of its own.
class RegistrationTest : public ::testing::Test {
  protected:
    // Registration has to succeed before a test calls CoCreateInstance, which finds the library
    // through the keys written here.
    RegistrationTest() {
        library_ = dlopen(LibraryPath().c_str(), RTLD_NOW | RTLD_LOCAL);
        EXPECT_NE(library_, nullptr) << dlerror();
        Register = reinterpret_cast<HRESULT (*)()>(dlsym(library_, "DllRegisterServer"));
        Unregister = reinterpret_cast<HRESULT (*)()>(dlsym(library_, "DllUnregisterServer"));
        CanUnload = reinterpret_cast<HRESULT (*)()>(dlsym(library_, "DllCanUnloadNow"));
        GetClassObject =
            reinterpret_cast<HRESULT (*)(REFCLSID, REFIID, void**)>(dlsym(library_, "DllGetClassObject"));
        EXPECT_EQ(Register(), S_OK);
        EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
    }
    // COM is shut down while the library's code is still loaded; the handle goes afterwards.
    ~RegistrationTest() override {
        CoUninitialize();
        dlclose(library_);
    }
    static platform::Registry& Hive() { return platform::Registry::Default(); }
    // An empty name reads the key's default value. An absent value comes back as "<missing>", so a
    // comparison fails with readable text and an absent value differs from an empty one.
    static std::string Value(const std::string& key, const std::string& name = "") {
        return Hive().QueryString(RegRoot::ClassesRoot, key, name).value_or("<missing>");
    }

    tq_testing::PrivateHive dir_;
    void* library_ = nullptr;
    HRESULT (*Register)() = nullptr;
    HRESULT (*Unregister)() = nullptr;
    HRESULT (*CanUnload)() = nullptr;
    HRESULT (*GetClassObject)(REFCLSID, REFIID, void**) = nullptr;
};

// Checks one class in full and samples others, then unregisters and checks what is gone and what
// must stay.
TEST_F(RegistrationTest, WritesTheKeysOfEveryClassAndTheTypeLibrary) {
    const std::string clsid = "CLSID\\{AE72FC9E-71BB-4E9C-A257-D261F62CA018}";
    EXPECT_EQ(Value(clsid), "EngineFactory Class");
    // The registered path must equal the path the test loaded, since COM loads the server from
    // this value.
    EXPECT_EQ(Value(clsid + "\\InprocServer32"), LibraryPath());
    EXPECT_EQ(Value(clsid + "\\InprocServer32", "ThreadingModel"), "Apartment");
    EXPECT_EQ(Value(clsid + "\\ProgID"), "Parlink2.EngineFactory.1");
    EXPECT_EQ(Value(clsid + "\\VersionIndependentProgID"), "Parlink2.EngineFactory");
    EXPECT_EQ(Value(clsid, "AppID"), "{8FBA31D2-1A81-403A-BCC8-33201706E3AE}");
    EXPECT_EQ(Value(clsid + "\\TypeLib"), "{89572223-B652-46DD-AD80-2843463D6A7E}");
    // This key is a marker: its presence counts, so no value is compared.
    EXPECT_TRUE(Hive().KeyExists(RegRoot::ClassesRoot, clsid + "\\Programmable"));
    EXPECT_EQ(Value("Parlink2.EngineFactory\\CurVer"), "Parlink2.EngineFactory.1");
    EXPECT_EQ(Value("Parlink2.Dictionary.1"), "Dictionary Class");
    EXPECT_EQ(Value("Parlink2.Dictionary.1\\CLSID"), "{4C8C9459-AEE3-4B52-9364-394DE9E4A5E5}");
    EXPECT_EQ(Value("AppID\\{8FBA31D2-1A81-403A-BCC8-33201706E3AE}"), "Parlink2");
    EXPECT_EQ(Value("AppID\\libParlink2.so", "AppID"), "{8FBA31D2-1A81-403A-BCC8-33201706E3AE}");
    EXPECT_EQ(Value("TypeLib\\{89572223-B652-46DD-AD80-2843463D6A7E}\\1.0\\0\\win32"), LibraryPath());
    // One key for each of the 17 rows of the class table in type_library.cpp; a class added there
    // changes this number. The count is exact because the hive starts without classes of other
    // programs.
    EXPECT_EQ(Hive().EnumKeys(RegRoot::ClassesRoot, "CLSID").size(), 17u);

    // Unregistering must remove the library's own keys but keep the parents CLSID and AppID, which
    // all COM servers on a machine share.
    EXPECT_EQ(Unregister(), S_OK);
    EXPECT_FALSE(Hive().KeyExists(RegRoot::ClassesRoot, clsid));
    EXPECT_FALSE(Hive().KeyExists(RegRoot::ClassesRoot, "Parlink2.EngineFactory"));
    EXPECT_FALSE(Hive().KeyExists(RegRoot::ClassesRoot, "TypeLib\\{89572223-B652-46DD-AD80-2843463D6A7E}"));
    EXPECT_TRUE(Hive().KeyExists(RegRoot::ClassesRoot, "CLSID"));
    EXPECT_TRUE(Hive().KeyExists(RegRoot::ClassesRoot, "AppID"));
    IUnknown* object = nullptr;
    // Creation fails although the library is still loaded in this process, because the class is
    // looked up in the registry.
    EXPECT_EQ(CoCreateInstance(CLSID_EngineDetail, nullptr, CLSCTX_ALL, IID_IUnknown,
                               reinterpret_cast<void**>(&object)),
              REGDB_E_CLASSNOTREG);
}

// Follows the unload answer through an object's life: S_OK with no object, S_FALSE while one
// exists, S_OK again after the scope has released them.
TEST_F(RegistrationTest, ClassObjectsAndUnloading) {
    // Starts as a non-null value so that the null check below proves the failed call cleared the
    // output.
    void* factory = reinterpret_cast<void*>(1);
    // An interface id stands in for a class id that the library does not serve.
    EXPECT_EQ(GetClassObject(IID_IEngine, IID_IClassFactory, &factory), CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(factory, nullptr);
    EXPECT_EQ(CanUnload(), S_OK);
    {
        // The smart pointers live in this inner scope, so their references are gone before the
        // last CanUnload.
        ComPtr<IEngineDetail> detail;
        ASSERT_EQ(CoCreateInstance(CLSID_EngineDetail, nullptr, CLSCTX_ALL, IID_IEngineDetail,
                                   reinterpret_cast<void**>(detail.Put())),
                  S_OK);
        EXPECT_EQ(CanUnload(), S_FALSE);
        void* thread = nullptr;
        // An engine detail makes no requests, so it does not offer the thread interface; the
        // factory below does. A refused query hands out no reference, so the raw pointer needs no
        // release.
        EXPECT_EQ(detail->QueryInterface(IID_IClientThread, &thread), E_NOINTERFACE);
        ComPtr<ITypeInfo> type;
        ASSERT_EQ(detail->GetTypeInfo(0, 0, type.Put()), S_OK);
        BSTR doc = nullptr;
        // MEMBERID_NIL asks for the text of the interface itself, which comes from its entry in
        // type_library.cpp. Outputs that are not wanted are passed as null.
        ASSERT_EQ(type->GetDocumentation(MEMBERID_NIL, nullptr, &doc, nullptr, nullptr), S_OK);
        EXPECT_EQ(std::u16string(doc), u"IEngineDetail Interface");
        // The caller owns the returned string.
        SysFreeString(doc);

        // A factory without any implementation installed: it exists, without a client.
        ComPtr<IEngineFactory> engines;
        ASSERT_EQ(CoCreateInstance(CLSID_EngineFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IEngineFactory,
                                   reinterpret_cast<void**>(engines.Put())),
                  S_OK);
        ComPtr<IClientThread> owner;
        EXPECT_EQ(engines->QueryInterface(IID_IClientThread, reinterpret_cast<void**>(owner.Put())), S_OK);
        ComPtr<IEngineDetails> list;
        // The missing client shows up here as E_ABORT from the call itself, not when the factory
        // is created.
        EXPECT_EQ(engines->GetEngineList(nullptr, nullptr, nullptr, 0, list.Put()), E_ABORT);
    }
    EXPECT_EQ(CanUnload(), S_OK);
}

}  // namespace
