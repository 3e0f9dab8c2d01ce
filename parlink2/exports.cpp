// The four entry points of libParlink2.so: the class objects of the seventeen classes,
// self-registration in the hive, and whether the library may be unloaded.
#include "parlink2/engine.h"
#include "parlink2/factory.h"
#include "parlink2/results.h"
#include "platform/com/class_factory.h"

namespace {

using platform::com::ClassFactory;
using namespace parlink2;

// Both pointers refer to objects of static storage, so an entry owns nothing and needs no release.
struct ClassEntry {
    const CLSID* clsid;
    IClassFactory* factory;
};

// Keeps one static factory for each T, made on the first call, so the returned address stays good
// for the table and asking again gives the same object.
template <class T>
IClassFactory* FactoryOf() {
    static ClassFactory<T> factory;
    return &factory;
}

const ClassEntry kClassTable[] = {
    {&CLSID_EngineFactory, FactoryOf<EngineFactory>()},
    {&CLSID_Implementations, FactoryOf<Implementations>()},
    {&CLSID_EngineDetails, FactoryOf<EngineDetails>()},
    {&CLSID_EngineDetail, FactoryOf<EngineDetail>()},
    {&CLSID_OrvantaProperties, FactoryOf<OrvantaProperties>()},
    {&CLSID_OrvantaProperty, FactoryOf<OrvantaProperty>()},
    {&CLSID_Engine, FactoryOf<Engine>()},
    {&CLSID_TranslateResult, FactoryOf<TranslateResult>()},
    {&CLSID_Sentences, FactoryOf<Sentences>()},
    {&CLSID_Sentence, FactoryOf<Sentence>()},
    {&CLSID_Equivs, FactoryOf<Equivs>()},
    {&CLSID_Equiv, FactoryOf<Equiv>()},
    {&CLSID_EquivRanges, FactoryOf<EquivRanges>()},
    {&CLSID_EquivRange, FactoryOf<EquivRange>()},
    {&CLSID_LookupResult, FactoryOf<LookupResult>()},
    {&CLSID_Dictionaries, FactoryOf<Dictionaries>()},
    {&CLSID_Dictionary, FactoryOf<Dictionary>()},
};

// The address of this function itself tells ModulePathOf which loaded module to name, so the path
// registered is that of this library and not of the program that loaded it.
platform::com::ServerRegistration Registration() {
    return {platform::com::ModulePathOf(reinterpret_cast<const void*>(&Registration)), APPID_Parlink2, "Parlink2",
            Classes(), &kParlinkLib2};
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) HRESULT DllCanUnloadNow() {
    // Each CRequestThread holds a module lock from its construction to its destruction, so a live
    // worker object is enough to make this S_FALSE.
    return platform::com::ModuleLockCount() == 0 ? S_OK : S_FALSE;
}

__attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    // Ids are compared by value. The output is already null here, so an unknown clsid leaves the
    // caller nothing to release.
    for (const ClassEntry& entry : kClassTable) {
        if (*entry.clsid == clsid) return entry.factory->QueryInterface(iid, object);
    }
    return CLASS_E_CLASSNOTAVAILABLE;
}

__attribute__((visibility("default"))) HRESULT DllRegisterServer() {
    return platform::com::RegisterServer(Registration());
}

__attribute__((visibility("default"))) HRESULT DllUnregisterServer() {
    return platform::com::UnregisterServer(Registration());
}

}  // extern "C"
