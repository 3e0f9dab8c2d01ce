// Parlink2 as a program uses it: created by ProgID from the hive, over the real client
// library and the stand-in engine servers on a session bus of the test's own. The test
// body knows nothing but the public header; the fixture installs as an installer would.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "parlink2/parlink2.h"
#include "platform/automation/testing/private_bus.h"
#include "platform/registry.h"
#include "platform/testing/temp_dir.h"
#include "testing/private_settings.h"

namespace {

// Holds one reference and releases it at the end of the scope.
template <class T>
struct Ref {
    T* p = nullptr;
    ~Ref() {
        if (p) p->Release();
    }
    T* operator->() const { return p; }
    T** put() { return &p; }
};

struct Text {
    BSTR b = nullptr;
    explicit Text(const char16_t* text = nullptr) : b(text ? SysAllocString(text) : nullptr) {}
    ~Text() { SysFreeString(b); }
    std::u16string str() const { return b ? std::u16string(b, SysStringLen(b)) : std::u16string(); }
};

class ComClientTest : public ::testing::Test {
  protected:
    ComClientTest() {
        bus_ = std::make_unique<tq_testing::PrivateBus>();
        auto root = tq_testing::BinaryDir();
        // Installing: the engine servers, the object library (its own registration) and
        // the shipped implementation of the client library.
        tq_testing::PrivateSettings::RegisterEngineServers();
        library_ = dlopen((root / "bin/libParlink2.so").c_str(), RTLD_NOW | RTLD_LOCAL);
        EXPECT_NE(library_, nullptr) << dlerror();
        auto registerServer = reinterpret_cast<HRESULT (*)()>(dlsym(library_, "DllRegisterServer"));
        canUnload_ = reinterpret_cast<HRESULT (*)()>(dlsym(library_, "DllCanUnloadNow"));
        EXPECT_EQ(registerServer(), S_OK);
        platform::Registry::Default().CreateKey(platform::RegRoot::LocalMachine, "Software\\Orvanta\\Parlink2\\Wemble");
        EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
    }
    ~ComClientTest() override {
        CoUninitialize();
        dlclose(library_);
        bus_.reset();
    }

    tq_testing::PrivateSettings settings_;
    std::unique_ptr<tq_testing::PrivateBus> bus_;
    void* library_ = nullptr;
    HRESULT (*canUnload_)() = nullptr;
};

// The factory as a program creates it, by its ProgID.
void CreateFactory(Ref<IEngineFactory>& factory) {
    CLSID clsid{};
    ASSERT_EQ(CLSIDFromProgID(u"Parlink2.EngineFactory", &clsid), S_OK);
    ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IEngineFactory, reinterpret_cast<void**>(factory.put())),
              S_OK);
}

// An engine by its id: the factory's request finds its detail.
void EngineById(IEngineFactory* factory, const char16_t* eid, Ref<IEngine>& engine) {
    Text id(eid);
    VARIANT which;
    which.vt = VT_BSTR;
    which.bstrVal = id.b;
    ASSERT_EQ(factory->GetEngine(which, engine.put()), S_OK);
}

ThreadStatus Wait(IClientThread* owner) {
    ThreadStatus status = ccPending;
    EXPECT_EQ(owner->WaitForCompletion(-1, &status), S_OK);
    return status;
}

TEST_F(ComClientTest, TranslatesAndLooksUpThroughTheObjectModel) {
    {
        Ref<IEngineFactory> factory;
        ASSERT_NO_FATAL_FAILURE(CreateFactory(factory));
        Text implementation;
        ASSERT_EQ(factory->get_Implementation(&implementation.b), S_OK);
        EXPECT_EQ(implementation.str(), u"Wemble");

        // The engines of the shipped configuration: two and an alias of each.
        Ref<IEngineDetails> details;
        Text empty(u"");
        ASSERT_EQ(factory->GetEngineList(empty.b, empty.b, empty.b, 0, details.put()), S_OK);
        ASSERT_EQ(Wait(factory.p), ccCompleted);
        int32_t count = 0;
        ASSERT_EQ(details->get_Count(&count), S_OK);
        ASSERT_EQ(count, 4);
        Ref<IEngineDetail> ej;
        for (int32_t i = 1; i <= count && !ej.p; ++i) {
            Ref<IEngineDetail> detail;
            ASSERT_EQ(details->get_Item(i, detail.put()), S_OK);
            Text eid;
            detail->get_Eid(&eid.b);
            if (eid.str() == u"TrnSrvEJ.Document.tq6") std::swap(ej.p, detail.p);
        }
        ASSERT_NE(ej.p, nullptr);
        Text name;
        ASSERT_EQ(ej->get_DisplayName(&name.b), S_OK);
        EXPECT_FALSE(name.str().empty());

        // An engine from its detail, selected during the call.
        Ref<IEngine> engine;
        VARIANT which;
        which.vt = VT_DISPATCH;
        which.pdispVal = ej.p;
        ASSERT_EQ(factory->GetEngine(which, engine.put()), S_OK);
        Ref<IEngineDetail> same;
        ASSERT_EQ(engine->get_Detail(same.put()), S_OK);
        EXPECT_EQ(same.p, ej.p);

        // Translation, asynchronously, with correspondences.
        Text original(u"This is a pen. The big cat reads a book.");
        Ref<ITranslateResult> result;
        ASSERT_EQ(engine->Translate(original.b, 1, result.put()), S_OK);
        ASSERT_EQ(Wait(engine.p), ccCompleted);
        Text translation;
        ASSERT_EQ(result->get_Translation(&translation.b), S_OK);
        EXPECT_NE(translation.str().find(u"ペン"), std::u16string::npos);
        Ref<ISentences> sentences;
        ASSERT_EQ(result->get_Sentences(sentences.put()), S_OK);
        ASSERT_EQ(sentences->get_Count(&count), S_OK);
        ASSERT_EQ(count, 2);
        int32_t total = 0;
        for (int32_t s = 1; s <= 2; ++s) {
            Ref<ISentence> sentence;
            ASSERT_EQ(sentences->get_Item(s, sentence.put()), S_OK);
            int32_t originalStart = 0, originalLength = 0, start = 0, length = 0;
            sentence->get_OriginalStart(&originalStart);
            sentence->get_OriginalLength(&originalLength);
            sentence->get_TranslationStart(&start);
            sentence->get_TranslationLength(&length);
            EXPECT_EQ(originalStart, s == 1 ? 0 : 15);
            EXPECT_EQ(originalLength, s == 1 ? 14 : 25);
            EXPECT_EQ(start, total);
            total += length;
            Ref<IEquivs> equivs;
            ASSERT_EQ(sentence->get_Equivs(equivs.put()), S_OK);
            int32_t equivCount = 0;
            equivs->get_Count(&equivCount);
            EXPECT_GT(equivCount, 0);
            for (int32_t e = 1; e <= equivCount; ++e) {
                Ref<IEquiv> equiv;
                ASSERT_EQ(equivs->get_Item(e, equiv.put()), S_OK);
                Ref<IEquivRanges> ranges;
                ASSERT_EQ(equiv->get_Original(ranges.put()), S_OK);
                int32_t rangeCount = 0;
                ranges->get_Count(&rangeCount);
                for (int32_t r = 1; r <= rangeCount; ++r) {
                    Ref<IEquivRange> range;
                    ASSERT_EQ(ranges->get_Item(r, range.put()), S_OK);
                    int32_t rangeStart = 0, rangeLength = 0;
                    range->get_Start(&rangeStart);
                    range->get_Length(&rangeLength);
                    EXPECT_LE(rangeStart + rangeLength, originalLength);
                }
            }
        }
        EXPECT_EQ(total, static_cast<int32_t>(translation.str().size()));
        // "pen" (characters 10-12 of the source text) lies in the first sentence.
        Ref<ISentence> found;
        EXPECT_EQ(sentences->Find(ccOriginal, 11, found.put()), S_OK);

        // A look-up, late-bound by name as a script makes it.
        IDispatch* dispatch = engine.p;
        OLECHAR* names[] = {const_cast<OLECHAR*>(u"Lookup")};
        DISPID id = 0;
        ASSERT_EQ(dispatch->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id), S_OK);
        Text word(u"pen");
        VARIANT argument;
        argument.vt = VT_BSTR;
        argument.bstrVal = word.b;
        DISPPARAMS params{&argument, nullptr, 1, 0};
        VARIANT answer;
        VariantInit(&answer);
        ASSERT_EQ(dispatch->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, &answer, nullptr,
                                   nullptr),
                  S_OK);
        ASSERT_EQ(answer.vt, VT_DISPATCH);
        Ref<ILookupResult> lookup;
        ASSERT_EQ(answer.pdispVal->QueryInterface(IID_ILookupResult, reinterpret_cast<void**>(lookup.put())), S_OK);
        VariantClear(&answer);
        ASSERT_EQ(Wait(engine.p), ccCompleted);
        Text entry;
        ASSERT_EQ(lookup->get_FormattedEntry(&entry.b), S_OK);
        EXPECT_NE(entry.str().find(u"ペン"), std::u16string::npos);

        // An engine by its id: its detail comes with the factory's request.
        Ref<IEngine> byId;
        ASSERT_NO_FATAL_FAILURE(EngineById(factory.p, u"tq6je", byId));
        ASSERT_EQ(Wait(factory.p), ccCompleted);
        Ref<IEngineDetail> detail;
        ASSERT_EQ(byId->get_Detail(detail.put()), S_OK);
        Text from;
        detail->get_FromLang(&from.b);
        EXPECT_EQ(from.str(), u"ja");
        Text japanese(u"これはペンです。");
        Ref<ITranslateResult> english;
        ASSERT_EQ(byId->Translate(japanese.b, 0, english.put()), S_OK);
        ASSERT_EQ(Wait(byId.p), ccCompleted);
        Text englishText;
        ASSERT_EQ(english->get_Translation(&englishText.b), S_OK);
        EXPECT_NE(englishText.str().find(u"pen"), std::u16string::npos);
    }
    // Every object is gone: nothing holds the library any more.
    EXPECT_EQ(canUnload_(), S_OK);
}

// An engine by id outlives its factory, released at once, with its engine selected; a
// translation cancelled while it runs leaves the engine usable for the next one.
TEST_F(ComClientTest, EngineByIdOutlivesItsFactoryAndTranslatesAfterACancel) {
    {
        Ref<IEngine> engine;
        {
            Ref<IEngineFactory> factory;
            ASSERT_NO_FATAL_FAILURE(CreateFactory(factory));
            ASSERT_NO_FATAL_FAILURE(EngineById(factory.p, u"TrnSrvEJ.Document.tq6", engine));
        }
        Ref<IEngineDetail> detail;
        ASSERT_EQ(engine->get_Detail(detail.put()), S_OK);
        Text to;
        detail->get_ToLang(&to.b);
        EXPECT_EQ(to.str(), u"ja");

        // Long enough to be running still when Cancel comes.
        std::u16string many;
        for (int i = 0; i < 300; ++i) many += u"The big cat reads a book. ";
        Text longText(many.c_str());
        Ref<ITranslateResult> abandoned;
        ASSERT_EQ(engine->Translate(longText.b, 0, abandoned.put()), S_OK);
        ASSERT_EQ(engine->Cancel(), S_OK);
        ASSERT_EQ(Wait(engine.p), ccCancelled);

        for (int round = 0; round < 2; ++round) {
            Text original(u"This is a pen.");
            Ref<ITranslateResult> result;
            ASSERT_EQ(engine->Translate(original.b, 0, result.put()), S_OK);
            ASSERT_EQ(Wait(engine.p), ccCompleted) << "round " << round;
            Text translation;
            ASSERT_EQ(result->get_Translation(&translation.b), S_OK);
            EXPECT_NE(translation.str().find(u"ペン"), std::u16string::npos) << "round " << round;
        }
    }
    EXPECT_EQ(canUnload_(), S_OK);
}

// A Cancel is heard between sentences: the cancelled translation of a long text ends
// with the sentences it had, and the next translation does not wait for the rest.
TEST_F(ComClientTest, ACancelledLongTranslationStopsBetweenSentences) {
    {
        Ref<IEngineFactory> factory;
        ASSERT_NO_FATAL_FAILURE(CreateFactory(factory));
        Ref<IEngine> engine;
        ASSERT_NO_FATAL_FAILURE(EngineById(factory.p, u"TrnSrvEJ.Document.tq6", engine));
        ASSERT_EQ(Wait(factory.p), ccCompleted);

        constexpr int32_t kSentences = 3000;
        std::u16string many;
        for (int i = 0; i < kSentences; ++i) many += u"The big cat reads a book. ";
        Text longText(many.c_str());
        Ref<ITranslateResult> cancelled;
        ASSERT_EQ(engine->Translate(longText.b, 0, cancelled.put()), S_OK);
        ASSERT_EQ(engine->Cancel(), S_OK);

        Text original(u"This is a pen.");
        Ref<ITranslateResult> next;
        ASSERT_EQ(engine->Translate(original.b, 0, next.put()), S_OK);
        ThreadStatus status = ccPending;
        ASSERT_EQ(engine->WaitForCompletion(60000, &status), S_OK);
        ASSERT_EQ(status, ccCompleted);
        Text translation;
        ASSERT_EQ(next->get_Translation(&translation.b), S_OK);
        EXPECT_NE(translation.str().find(u"ペン"), std::u16string::npos);

        Ref<ISentences> sentences;
        ASSERT_EQ(cancelled->get_Sentences(sentences.put()), S_OK);
        int32_t count = -1;
        ASSERT_EQ(sentences->get_Count(&count), S_OK);
        EXPECT_LT(count, kSentences);
    }
    EXPECT_EQ(canUnload_(), S_OK);
}

}  // namespace
