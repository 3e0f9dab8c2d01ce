// Fixture of the object model's headless tests: a hive of the test's own in which the
// scripted client libraries are the installed implementations, and the script of the
// first one ("Fake").
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "parlink2/engine.h"
#include "parlink2/factory.h"
#include "parlink2/results.h"
#include "parlinkloader/tests/fake_plk/fake_plk_control.h"
#include "platform/com/com_ptr.h"
#include "platform/registry.h"
#include "platform/testing/private_hive.h"

namespace parlink2_testing {

using platform::com::ComPtr;
using platform::RegRoot;

// The trailing slash lets callers append a library's file name directly.
inline std::string FakeFolder() { return (tq_testing::BinaryDir() / "tests" / "fake_plk").string() + "/"; }

// A BSTR for the scope.
struct Text {
    // Public so that a call can fill it as an output through its address; that overwrites the
    // pointer without freeing it, so b should be null at that moment.
    BSTR b = nullptr;
    // A null pointer leaves b null, while u"" allocates a real BSTR of length 0, so a test can
    // pass either form.
    explicit Text(const char16_t* text = nullptr) : b(text ? SysAllocString(text) : nullptr) {}
    ~Text() { SysFreeString(b); }
    Text(const Text&) = delete;
    Text& operator=(const Text&) = delete;
    std::u16string str() const { return b ? std::u16string(b, SysStringLen(b)) : std::u16string(); }
};

// The braces zero every field not set here. snprintf cuts an id or language that is too long for
// its field and still terminates it. Each engine gets the same display name, whatever its
// languages; std::end of the array lies past the terminating zero, so that is copied too.
inline PLK_EngineDetail Detail(const char* eid, const char* from, const char* to) {
    PLK_EngineDetail d{};
    std::snprintf(d.Eid, sizeof d.Eid, "%s", eid);
    std::snprintf(d.FromLang, sizeof d.FromLang, "%s", from);
    std::snprintf(d.ToLang, sizeof d.ToLang, "%s", to);
    d.Flags = PLK_ENGINE_TRANSLATE | PLK_ENGINE_DIRECT;
    const char16_t name[] = u"English to Japanese";
    std::copy(std::begin(name), std::end(name), d.DisplayName);
    return d;
}

// Gives each test fresh state in the scripted library and an initialised COM apartment. The
// members are built before the constructor body runs, so dir_ is in place before the first
// registry write, and it is destroyed after the destructor body.
class FakeFixture : public ::testing::Test {
  protected:
    FakeFixture() {
        Hive().SetString(RegRoot::ClassesRoot, "TypeLib\\{89572223-B652-46DD-AD80-2843463D6A7E}\\1.0\\0\\win32", "",
                         FakeFolder() + "libParlink2.so");
        for (const char* name : {"Fake", "FakeNoClear"}) Install(name);
        handle_ = dlopen((FakeFolder() + "libParlink2Fake.so").c_str(), RTLD_NOW | RTLD_LOCAL);
        EXPECT_NE(handle_, nullptr) << dlerror();
        control_ = reinterpret_cast<FakePlkControlFunction>(dlsym(handle_, "FakePlk_Control"))();
        control_->Reset();
        control_->engines = {Detail("EJ", "en", "ja"), Detail("JE", "ja", "en")};
        // Read before the test creates an object; ExpectNoClientLeft compares with this baseline
        // rather than with zero.
        liveAtStart_ = control_->liveClients;
        EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
    }
    // The library is closed last because control_ came from it and is still used in the first two
    // steps.
    ~FakeFixture() override {
        control_->Open();
        control_->Reset();
        CoUninitialize();
        dlclose(handle_);
    }

    static platform::Registry& Hive() { return platform::Registry::Default(); }
    static void Install(const char* name) {
        Hive().CreateKey(RegRoot::LocalMachine, std::string("Software\\Orvanta\\Parlink2\\") + name);
    }
    static ComPtr<IEngineFactory> Factory() {
        ComPtr<IEngineFactory> factory;
        EXPECT_EQ(platform::com::CreateInstance<parlink2::EngineFactory>(nullptr, IID_IEngineFactory,
                                                                          reinterpret_cast<void**>(factory.Put())),
                  S_OK);
        return factory;
    }
    // The status starts as ccError, so a wait that fails without storing anything is not taken for
    // a completed request. The default timeout of -1 waits without limit.
    static ThreadStatus Wait(IClientThread* owner, int32_t timeout = -1) {
        ThreadStatus status = ccError;
        EXPECT_EQ(owner->WaitForCompletion(timeout, &status), S_OK);
        return status;
    }
    // An engine selected by the detail of the engine list's first item.
    static ComPtr<IEngine> FirstEngine(IEngineFactory* factory) {
        // GetEngineList only starts the request, so the wait must come before the items are read.
        // Items count from 1. The variant borrows the pointer held by detail and is not cleared,
        // which leaves the reference count balanced.
        ComPtr<IEngineDetails> details;
        Text empty(u"");
        EXPECT_EQ(factory->GetEngineList(empty.b, empty.b, empty.b, 0, details.Put()), S_OK);
        EXPECT_EQ(Wait(factory), ccCompleted);
        ComPtr<IEngineDetail> detail;
        EXPECT_EQ(details->get_Item(1, detail.Put()), S_OK);
        VARIANT which;
        which.vt = VT_DISPATCH;
        which.pdispVal = detail.Get();
        ComPtr<IEngine> engine;
        EXPECT_EQ(factory->GetEngine(which, engine.Put()), S_OK);
        return engine;
    }
    // Every client handle the objects made is destroyed again.
    void ExpectNoClientLeft() { EXPECT_EQ(control_->liveClients, liveAtStart_); }

    tq_testing::PrivateHive dir_;
    void* handle_ = nullptr;
    FakePlkControl* control_ = nullptr;
    int liveAtStart_ = 0;
};

}  // namespace parlink2_testing
