/*
 * Tests the factory: how it finds and chooses an implementation library from the registry, how it
 * runs the engine list request on a worker, and how errors, cancelling and late-bound calls
 * behave. The registry decides which library is loaded, so tests that change it do so before they
 * make the factory. Requests follow one path: GetEngineList returns an empty list at once, the
 * worker fills it, and Wait gives the outcome. After a Cancel, the next request first clones the
 * library client.
 */
#include <filesystem>

#include "parlink2/tests/fake_fixture.h"

namespace parlink2_testing {
namespace {

// The Implementation value under this key names the library to use. It can come from the user's or
// the machine's root, and the factory writes its choice back under the user's.
constexpr const char* kSettingKey = "SOFTWARE\\Orvanta\\Parlink2";

// Unlike EngineTest, this fixture makes no factory of its own, so a test can change the registry
// first and then call Factory().
class FactoryTest : public FakeFixture {};

TEST_F(FactoryTest, ImplementationsListOnlyThoseThatLoad) {
    Install("FakeNoFree");  // lacks a required function
    Install("Absent");      // no library file
    auto factory = Factory();
    ComPtr<IImplementations> implementations;
    ASSERT_EQ(factory->get_Implementations(implementations.Put()), S_OK);
    int32_t count = 0;
    ASSERT_EQ(implementations->get_Count(&count), S_OK);
    // Fake and FakeNoClear load. The two names installed above are registered but left out of the
    // list.
    EXPECT_EQ(count, 2);
    Text first, none;
    EXPECT_EQ(implementations->get_Item(1, &first.b), S_OK);
    EXPECT_EQ(first.str(), u"Fake");
    // Item numbers count from 1: 0 is an invalid argument, and 3, one past the count, is a
    // failure.
    EXPECT_EQ(implementations->get_Item(0, &none.b), E_INVALIDARG);
    EXPECT_EQ(implementations->get_Item(3, &none.b), E_FAIL);

    // The enumerator hands out copies of the names.
    ComPtr<IUnknown> unknown;
    ASSERT_EQ(implementations->get__NewEnum(unknown.Put()), S_OK);
    ComPtr<IEnumVARIANT> items;
    ASSERT_EQ(unknown->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void**>(items.Put())), S_OK);
    VARIANT names[3];
    uint32_t fetched = 0;
    // Three are asked for and two exist, so the call returns S_FALSE yet still delivers the two.
    // The fetched count tells which entries hold a text and must be cleared.
    EXPECT_EQ(items->Next(3, names, &fetched), S_FALSE);
    ASSERT_EQ(fetched, 2u);
    EXPECT_EQ(names[1].vt, VT_BSTR);
    EXPECT_EQ(std::u16string(names[1].bstrVal), u"FakeNoClear");
    for (uint32_t i = 0; i < fetched; ++i) VariantClear(&names[i]);
    EXPECT_EQ(items->Reset(), S_OK);
    // Skipping past the end reports S_FALSE and leaves the enumerator at the end, so the Next that
    // follows has nothing to give.
    EXPECT_EQ(items->Skip(3), S_FALSE);
    EXPECT_EQ(items->Next(1, names, nullptr), S_FALSE);

    // The same object every time.
    ComPtr<IImplementations> again;
    ASSERT_EQ(factory->get_Implementations(again.Put()), S_OK);
    EXPECT_EQ(again.Get(), implementations.Get());
}

TEST_F(FactoryTest, LongListOfImplementationsStillMakesAFactory) {
    // Forty installed names (over 260 bytes of list), all the one scripted library.
    namespace fs = std::filesystem;
    const fs::path folder = dir_ / "many";
    fs::create_directories(folder);
    // Implementation libraries are looked for in the folder of this registered path, so it has to
    // be set before the factory is made.
    Hive().SetString(RegRoot::ClassesRoot, "TypeLib\\{89572223-B652-46DD-AD80-2843463D6A7E}\\1.0\\0\\win32", "",
                     (folder / "libParlink2.so").string());
    for (int i = 0; i < 40; ++i) {
        // Starting at 100 gives each name the same length, seven letters, so forty names take 280
        // bytes even without separators.
        const std::string name = "Fake" + std::to_string(100 + i);
        fs::create_symlink(FakeFolder() + "libParlink2Fake.so", folder / ("libParlink2" + name + ".so"));
        Install(name.c_str());
    }
    auto factory = Factory();
    ASSERT_TRUE(factory);
    ComPtr<IImplementations> implementations;
    factory->get_Implementations(implementations.Put());
    int32_t count = 0;
    implementations->get_Count(&count);
    // Just the forty names with a file in the new folder count. Fake and FakeNoClear have none
    // there and drop out.
    EXPECT_EQ(count, 40);
    Text name;
    factory->get_Implementation(&name.b);
    // No setting names an implementation, so the first of the list is used.
    EXPECT_EQ(name.str(), u"Fake100");
}

TEST_F(FactoryTest, SettingThatNoLongerLoadsFallsBackAndIsWrittenBack) {
    Hive().SetString(RegRoot::CurrentUser, kSettingKey, "Implementation", "Gone");
    auto factory = Factory();
    Text name;
    ASSERT_EQ(factory->get_Implementation(&name.b), S_OK);
    EXPECT_EQ(name.str(), u"Fake");
    EXPECT_EQ(Hive().QueryString(RegRoot::CurrentUser, kSettingKey, "Implementation"), "Fake");
    // One client was created in all, so the name that could not be loaded cost no extra one.
    EXPECT_EQ(control_->createCalls, 1);
    EXPECT_EQ(control_->displayLang, "en");

    // The current one in other case changes nothing; an unknown one is refused.
    Text other(u"FAKE"), unknown(u"abc");
    EXPECT_EQ(factory->put_Implementation(other.b), S_OK);
    EXPECT_EQ(control_->createCalls, 1);
    EXPECT_EQ(factory->put_Implementation(unknown.b), E_INVALIDARG);
    // A null text has its own code, apart from the one for a name that is not installed.
    EXPECT_EQ(factory->put_Implementation(nullptr), E_POINTER);
    factory.Reset();
    ExpectNoClientLeft();
}

TEST_F(FactoryTest, SettingIsReadAndWrittenInOneEncoding) {
    // The user's choice from the machine's setting, spelled otherwise, is chosen and
    // written back in the stored spelling.
    Hive().SetString(RegRoot::LocalMachine, kSettingKey, "Implementation", "fakenoclear");
    auto factory = Factory();
    Text name;
    factory->get_Implementation(&name.b);
    // The getter keeps the spelling of the setting, while the registry receives that of the
    // installed name.
    EXPECT_EQ(name.str(), u"fakenoclear");
    // The setting was read from the machine's root, but the choice is stored under the user's.
    EXPECT_EQ(Hive().QueryString(RegRoot::CurrentUser, kSettingKey, "Implementation"), "FakeNoClear");
    // That library has no PLK_ClearLastError.
    EXPECT_EQ(factory->ClearLastError(), E_NOTIMPL);
}

TEST_F(FactoryTest, WithoutImplementationTheFactoryStillExists) {
    // The installed implementations are registered below this key, so deleting it leaves the
    // factory with nothing to load.
    Hive().DeleteTree(RegRoot::LocalMachine, "Software\\Orvanta\\Parlink2");
    auto factory = Factory();
    ASSERT_TRUE(factory);
    Text name, language(u"ja"), read;
    factory->get_Implementation(&name.b);
    EXPECT_EQ(name.str(), u"");
    ComPtr<IEngineDetails> details;
    // Requests need a client, and without one they are refused at once with E_ABORT. Properties
    // and error queries below still succeed, with empty answers.
    EXPECT_EQ(factory->GetEngineList(nullptr, nullptr, nullptr, 0, details.Put()), E_ABORT);
    VARIANT id;
    id.vt = VT_BSTR;
    id.bstrVal = language.b;
    ComPtr<IEngine> engine;
    EXPECT_EQ(factory->GetEngine(id, engine.Put()), E_ABORT);
    ComPtr<IOrvantaProperties> properties;
    ASSERT_EQ(factory->get_Properties(properties.Put()), S_OK);
    int32_t count = -1;
    properties->get_Count(&count);
    EXPECT_EQ(count, 0);
    int32_t code = -1;
    EXPECT_EQ(factory->get_LastErrorCode(&code), S_OK);
    EXPECT_EQ(code, 0);
    // With no client there is nothing to clear, which counts as success. A loaded library that
    // lacks the function gives E_NOTIMPL instead.
    EXPECT_EQ(factory->ClearLastError(), S_OK);

    // The display language is kept for the client made later.
    EXPECT_EQ(factory->put_DisplayLanguage(language.b), S_OK);
    EXPECT_EQ(factory->get_DisplayLanguage(&read.b), S_OK);
    EXPECT_EQ(read.str(), u"ja");
    Text tooLong(u"a-language-name-of-thirty-two-b!");
    EXPECT_EQ(factory->put_DisplayLanguage(tooLong.b), E_FAIL);
}

TEST_F(FactoryTest, DisplayLanguageReachesTheClient) {
    auto factory = Factory();
    Text language(u"ja");
    // A client exists here, so the language is passed on at once instead of being kept for later.
    EXPECT_EQ(factory->put_DisplayLanguage(language.b), S_OK);
    EXPECT_EQ(control_->displayLang, "ja");
}

// Shows that the list object exists from the start of the request and fills up later. While the
// worker is held, the status is pending, the count is 0 and a second request is refused.
TEST_F(FactoryTest, EngineListRunsAsynchronously) {
    auto factory = Factory();
    EXPECT_EQ(Wait(factory.Get(), 0), ccCompleted);  // no request yet
    control_->hold = true;
    ComPtr<IEngineDetails> details;
    // Null and empty texts are both accepted for the arguments that are left open.
    Text eid(u"EJ"), empty(u"");
    ASSERT_EQ(factory->GetEngineList(eid.b, empty.b, nullptr, 5, details.Put()), S_OK);
    ASSERT_TRUE(control_->WaitForHeld(1));
    EXPECT_EQ(Wait(factory.Get(), 0), ccPending);
    int32_t count = -1;
    EXPECT_EQ(details->get_Count(&count), S_OK);
    EXPECT_EQ(count, 0);
    ComPtr<IEngineDetails> second;
    EXPECT_EQ(factory->GetEngineList(eid.b, empty.b, empty.b, 0, second.Put()), E_PENDING);
    control_->Open();
    EXPECT_EQ(Wait(factory.Get()), ccCompleted);
    EXPECT_STREQ(control_->lastRequest.Eid, "EJ");
    EXPECT_EQ(control_->lastRequest.Flags, 5u);

    ASSERT_EQ(details->get_Count(&count), S_OK);
    ASSERT_EQ(count, 1);
    ComPtr<IEngineDetail> detail, request;
    ASSERT_EQ(details->get_Item(1, detail.Put()), S_OK);
    Text from, display;
    detail->get_FromLang(&from.b);
    detail->get_DisplayName(&display.b);
    EXPECT_EQ(from.str(), u"en");
    EXPECT_EQ(display.str(), u"English to Japanese");
    ASSERT_EQ(details->get_Request(request.Put()), S_OK);
    Text requested;
    request->get_Eid(&requested.b);
    // The list also keeps the request it answers, so the id asked for can be read back from it.
    EXPECT_EQ(requested.str(), u"EJ");
}

TEST_F(FactoryTest, EngineListThatFindsNothingKeepsItsRequest) {
    auto factory = Factory();
    ComPtr<IEngineDetails> details;
    Text eid(u"none");
    ASSERT_EQ(factory->GetEngineList(eid.b, nullptr, nullptr, 0, details.Put()), S_OK);
    // Finding no engine is a completed request with an empty list, not an error.
    EXPECT_EQ(Wait(factory.Get()), ccCompleted);
    int32_t count = -1;
    details->get_Count(&count);
    EXPECT_EQ(count, 0);
    ComPtr<IEngineDetail> item, request;
    EXPECT_EQ(details->get_Item(1, item.Put()), E_FAIL);
    EXPECT_EQ(details->get_Request(request.Put()), S_OK);

    // An id of 32 UTF-8 bytes does not fit: no request starts.
    Text tooLong(u"0123456789012345678901234567890ü");
    ComPtr<IEngineDetails> refused;
    EXPECT_EQ(factory->GetEngineList(tooLong.b, nullptr, nullptr, 0, refused.Put()), E_FAIL);
    // One client entry means that just the first request reached the library.
    EXPECT_EQ(control_->engineListClients.size(), 1u);
}

TEST_F(FactoryTest, FailedRequestReportsTheLibrarysLastError) {
    auto factory = Factory();
    control_->engineListResult = PLK_E_CONFIGURATION;
    control_->lastErrorCode = 7;
    control_->lastErrorMessage = u"no configuration";
    ComPtr<IEngineDetails> details;
    ASSERT_EQ(factory->GetEngineList(nullptr, nullptr, nullptr, 0, details.Put()), S_OK);
    // GetEngineList had returned S_OK, so the library's failure is seen in the status. The code
    // and message are then read from the library.
    EXPECT_EQ(Wait(factory.Get()), ccError);
    int32_t code = 0;
    EXPECT_EQ(factory->get_LastErrorCode(&code), S_OK);
    EXPECT_EQ(code, 7);
    Text message;
    EXPECT_EQ(factory->get_LastErrorMsg(&message.b), S_OK);
    EXPECT_EQ(message.str(), u"no configuration");
    EXPECT_EQ(factory->ClearLastError(), S_OK);
    EXPECT_EQ(control_->clearLastErrorCalls, 1);
    EXPECT_EQ(factory->get_LastErrorCode(nullptr), E_POINTER);
    // Cancel while nothing runs changes nothing.
    EXPECT_EQ(factory->Cancel(), S_OK);
    EXPECT_EQ(Wait(factory.Get()), ccError);
}

TEST_F(FactoryTest, CancelAbandonsTheRequestAndTheNextRunsOnAClone) {
    auto factory = Factory();
    // A code other than 0 is scripted so that the 0 read after the Cancel proves that the
    // cancelled factory does not pass on the library's error.
    control_->lastErrorCode = 3;
    control_->hold = true;
    ComPtr<IEngineDetails> abandoned;
    ASSERT_EQ(factory->GetEngineList(nullptr, nullptr, nullptr, 0, abandoned.Put()), S_OK);
    ASSERT_TRUE(control_->WaitForHeld(1));
    EXPECT_EQ(factory->Cancel(), S_OK);
    EXPECT_EQ(Wait(factory.Get(), 0), ccCancelled);
    EXPECT_EQ(Wait(factory.Get(), -1), ccCancelled);  // at once, without waiting
    int32_t code = -1;
    EXPECT_EQ(factory->get_LastErrorCode(&code), S_OK);
    EXPECT_EQ(code, 0);
    Text message;
    EXPECT_EQ(factory->get_LastErrorMsg(&message.b), S_OK);
    EXPECT_EQ(message.str(), u"");

    control_->Open();
    ComPtr<IEngineDetails> next;
    ASSERT_EQ(factory->GetEngineList(nullptr, nullptr, nullptr, 0, next.Put()), S_OK);
    EXPECT_EQ(Wait(factory.Get()), ccCompleted);
    // The clone gives the new request a client of its own, while the abandoned call may still be
    // using the first one.
    EXPECT_EQ(control_->cloneCalls, 1);
    ASSERT_EQ(control_->engineListClients.size(), 2u);
    EXPECT_NE(control_->engineListClients[0], control_->engineListClients[1]);
    // The factory and both lists are released before the check, since a held object could keep a
    // client alive.
    factory.Reset();
    abandoned.Reset();
    next.Reset();
    ExpectNoClientLeft();
}

TEST_F(FactoryTest, FailingCloneAfterCancelKeepsTheFactoryCancelled) {
    auto factory = Factory();
    control_->hold = true;
    ComPtr<IEngineDetails> abandoned;
    ASSERT_EQ(factory->GetEngineList(nullptr, nullptr, nullptr, 0, abandoned.Put()), S_OK);
    ASSERT_TRUE(control_->WaitForHeld(1));
    factory->Cancel();
    control_->Open();
    // Set after the Cancel and still felt, because the clone is made by the next request and not
    // by Cancel itself.
    control_->cloneResult = E_OUTOFMEMORY;
    ComPtr<IEngineDetails> next;
    EXPECT_EQ(factory->GetEngineList(nullptr, nullptr, nullptr, 0, next.Put()), E_OUTOFMEMORY);
    // The failed clone must not start a request or change the status. That is why the attempt
    // below can clone again and succeed.
    EXPECT_EQ(Wait(factory.Get(), 0), ccCancelled);
    control_->cloneResult = S_OK;
    ASSERT_EQ(factory->GetEngineList(nullptr, nullptr, nullptr, 0, next.Put()), S_OK);
    EXPECT_EQ(Wait(factory.Get()), ccCompleted);
}

TEST_F(FactoryTest, OnlyTheThreadOwnersAnswerIClientThread) {
    auto factory = Factory();
    ComPtr<IClientThread> thread;
    EXPECT_EQ(factory->QueryInterface(IID_IClientThread, reinterpret_cast<void**>(thread.Put())), S_OK);
    ComPtr<IImplementations> implementations;
    factory->get_Implementations(implementations.Put());
    // A plain pointer will do, as a refused QueryInterface gives no reference that would have to
    // be released.
    void* none = nullptr;
    EXPECT_EQ(implementations->QueryInterface(IID_IClientThread, &none), E_NOINTERFACE);
    ComPtr<IEngineDetails> details;
    ASSERT_EQ(factory->GetEngineList(nullptr, nullptr, nullptr, 0, details.Put()), S_OK);
    EXPECT_EQ(details->QueryInterface(IID_IClientThread, &none), E_NOINTERFACE);
    EXPECT_EQ(Wait(factory.Get()), ccCompleted);
}

TEST_F(FactoryTest, LateBoundCallsReachTheFactory) {
    auto factory = Factory();
    IDispatch* dispatch = factory.Get();
    // The method name is in lower case to show that case does not matter. The second entry is a
    // parameter name, and its id is the parameter's position counted from 0, which is 3 for the
    // fourth.
    OLECHAR* names[] = {const_cast<OLECHAR*>(u"getenginelist"), const_cast<OLECHAR*>(u"Flags")};
    DISPID ids[2] = {};
    ASSERT_EQ(dispatch->GetIDsOfNames(IID_NULL, names, 2, 0, ids), S_OK);
    EXPECT_EQ(ids[0], 0x60030006);
    EXPECT_EQ(ids[1], 3);
    Text eid(u"JE");
    VARIANT args[4];
    for (auto& a : args) VariantInit(&a);
    // Arguments of Invoke are stored in reverse order: args[3] is the first parameter, the id, and
    // args[0] is the last, the flags. The two in between stay VT_EMPTY, which passes for a text
    // left out.
    args[3].vt = VT_BSTR;
    args[3].bstrVal = eid.b;
    args[0].vt = VT_I4;
    args[0].lVal = 0;
    DISPPARAMS params{args, nullptr, 4, 0};
    VARIANT result;
    VariantInit(&result);
    ASSERT_EQ(dispatch->Invoke(ids[0], IID_NULL, 0, DISPATCH_METHOD, &params, &result, nullptr, nullptr), S_OK);
    // The list that GetEngineList returns through its last pointer arrives here as the call's
    // result.
    ASSERT_EQ(result.vt, VT_DISPATCH);
    // WaitForCompletion of the base interface, by its DISPID.
    VARIANT timeout;
    timeout.vt = VT_I4;
    // A timeout of -1 waits without limit, so the list is filled before its count is read.
    timeout.lVal = -1;
    DISPPARAMS waitParams{&timeout, nullptr, 1, 0};
    VARIANT status;
    VariantInit(&status);
    ASSERT_EQ(dispatch->Invoke(0x60020000, IID_NULL, 0, DISPATCH_METHOD, &waitParams, &status, nullptr, nullptr), S_OK);
    EXPECT_EQ(status.lVal, ccCompleted);
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    VARIANT count;
    VariantInit(&count);
    ASSERT_EQ(result.pdispVal->Invoke(0x60020002, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &count, nullptr, nullptr),
              S_OK);
    EXPECT_EQ(count.lVal, 1);
    VariantClear(&result);
    // A property put through the table.
    Text language(u"ja");
    VARIANT value;
    value.vt = VT_BSTR;
    value.bstrVal = language.b;
    // A property put has to name its value argument with this DISPID, hence the one named argument
    // in the parameters.
    DISPID put = DISPID_PROPERTYPUT;
    DISPPARAMS putParams{&value, &put, 1, 1};
    EXPECT_EQ(dispatch->Invoke(0x60030003, IID_NULL, 0, DISPATCH_PROPERTYPUT, &putParams, nullptr, nullptr, nullptr),
              S_OK);
    EXPECT_EQ(control_->displayLang, "ja");
}

}  // namespace
}  // namespace parlink2_testing
