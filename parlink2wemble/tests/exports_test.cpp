// The exported functions and the client record, over the scripted engine.
#include <cstring>
#include <thread>

#include "parlink2wemble/client_data.h"
#include "parlink2wemble/tests/plk_fixture.h"
#include "parlink2wemble/text_functions.h"

namespace plk_testing {
namespace {

// Takes clients through the exported PLK_ functions while the drivers behind them talk to the
// fixture's scripted engine. The constructor gives the application object a connector factory for
// engine_, and UseConfig writes the registry value that PLK_CreateClient reads, so it has to come
// before Client(). The tests check return codes, the last error kept in the client, and how
// results are handed over and freed. The factory captures the fixture, so clients have to be
// destroyed before their test ends.
class ExportsTest : public PlkFixture {
  protected:
    ExportsTest() {
        plk::CWembleApp::Instance().SetConnectorFactoryForTesting([this] { return engine_.Connector(); });
    }
    void UseConfig(const std::string& path, platform::RegType type = platform::REG_SZ) {
        platform::Registry::Default().SetString(platform::RegRoot::CurrentUser, "Software\\Orvanta\\Parlink2\\Wemble",
                                                "ServerInfo", path, type);
    }
    PLK_CLIENT Client(const char* language = "ja") {
        PLK_CLIENT client = nullptr;
        EXPECT_EQ(PLK_CreateClient(language, &client), S_OK);
        return client;
    }
    // Starts from -1 so that a call that writes nothing is not taken for "no error", which is 0.
    // The message is optional and left out with a null pointer.
    static int32_t LastError(PLK_CLIENT client) {
        int32_t code = -1;
        PLK_GetLastError(client, &code, nullptr);
        return code;
    }
    // Works only for a client with no engine selected, which reports this one property. With an
    // engine there are two others, the count check fails and the result is empty. The text is
    // copied before PLK_FreeProperties releases it.
    static std::u16string ServerInfo(PLK_CLIENT client) {
        int32_t count = 0;
        PLK_Property* properties = nullptr;
        EXPECT_EQ(PLK_GetProperties(client, &count, &properties), S_OK);
        std::u16string value;
        if (count == 1 && properties[0].Value.vt == VT_BSTR)
            value.assign(properties[0].Value.bstrVal, SysStringLen(properties[0].Value.bstrVal));
        PLK_FreeProperties(static_cast<uint32_t>(count), properties);
        return value;
    }
};

// Holds a BSTR for the length of a scope, as the caller keeps ownership of the texts it passes in.
// It must not be copied, or both copies would free the same string.
struct Bstr {
    explicit Bstr(const char16_t* text) : value(SysAllocString(text)) {}
    ~Bstr() { SysFreeString(value); }
    BSTR value;
};

TEST_F(ExportsTest, CreatedClientHasNoErrorAndNoEngine) {
    UseConfig(StandardConfig());
    EXPECT_EQ(PLK_CreateClient(nullptr, nullptr), E_POINTER);
    PLK_CLIENT client = Client();
    int32_t code = -1;
    // A pointer that is not null shows that the call itself writes null when there is no message.
    // The "x" in id below serves the same purpose.
    BSTR message = reinterpret_cast<BSTR>(1);
    EXPECT_EQ(PLK_GetLastError(client, &code, &message), S_OK);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(message, nullptr);
    char id[32] = "x";
    EXPECT_EQ(PLK_GetEngine(client, id, sizeof id), S_OK);
    EXPECT_STREQ(id, "");
    EXPECT_EQ(PLK_DestroyClient(client), S_OK);
    EXPECT_EQ(PLK_DestroyClient(nullptr), E_POINTER);
}

TEST_F(ExportsTest, UnreadableConfigurationGivesNoClient) {
    UseConfig((dir_ / "missing.xml").string());
    PLK_CLIENT client = nullptr;
    // The configuration is already read at creation, so a missing file shows here and not at the
    // first use of the client.
    EXPECT_EQ(PLK_CreateClient("ja", &client), PLK_E_CONFIGURATION);
    EXPECT_EQ(client, nullptr);
}

TEST_F(ExportsTest, ServerInfoRelativeAbsoluteAndOfAnotherType) {
    PLK_CLIENT client = Client();  // no value: the shipped file beside the library
    EXPECT_EQ(ServerInfo(client), platform::Utf8ToUtf16(DataFolder() + "Parlink2Wemble.xml"));
    PLK_DestroyClient(client);
    // The other string type is accepted too, and the relative name leads to the same file as no
    // value at all.
    UseConfig("Parlink2Wemble.xml", platform::REG_EXPAND_SZ);
    client = Client();
    EXPECT_EQ(ServerInfo(client), platform::Utf8ToUtf16(DataFolder() + "Parlink2Wemble.xml"));
    PLK_DestroyClient(client);
    // A relative path is below the install folder, with either separator.
    PLK_CLIENT none = nullptr;
    // There is no such file below the install folder, so creation fails just as it does for a
    // missing absolute path.
    UseConfig("config\\my.xml");
    EXPECT_EQ(PLK_CreateClient("ja", &none), PLK_E_CONFIGURATION);
    // StandardConfig gives an absolute path, which is reported as it stands.
    UseConfig(StandardConfig());
    client = Client();
    EXPECT_EQ(ServerInfo(client), platform::Utf8ToUtf16((dir_ / "config.xml").string()));
    PLK_DestroyClient(client);
}

TEST_F(ExportsTest, ServerInfoPropertyIsWrittenAndReported) {
    UseConfig(StandardConfig());
    PLK_CLIENT client = Client();
    PLK_Property properties[2] = {};
    // Property names match without regard to case.
    std::strcpy(properties[0].Name, "serverinfo");
    properties[0].Value.vt = VT_BSTR;
    properties[0].Value.bstrVal = SysAllocString(u"/etc/другой.xml");
    std::strcpy(properties[1].Name, "Other");
    // "Other" is no known property. That gives S_FALSE rather than an error, and the known one
    // beside it is still written.
    EXPECT_EQ(PLK_SetProperties(client, 2, properties), S_FALSE);
    EXPECT_EQ(ServerInfo(client), u"/etc/другой.xml");
    auto stored = platform::Registry::Default().QueryString(platform::RegRoot::CurrentUser,
                                                            "Software\\Orvanta\\Parlink2\\Wemble", "ServerInfo");
    // The registry holds the text as UTF-8, so letters outside ASCII survive the way there and
    // back.
    EXPECT_EQ(stored, "/etc/другой.xml");
    // The string has to be freed before lVal is set, since the two share their storage in the
    // variant.
    SysFreeString(properties[0].Value.bstrVal);
    properties[0].Value.vt = VT_I4;
    properties[0].Value.lVal = 3;
    EXPECT_EQ(PLK_SetProperties(client, 1, properties), E_INVALIDARG);
    EXPECT_EQ(PLK_SetProperties(client, 1, nullptr), E_POINTER);
    EXPECT_EQ(LastError(client), PLK_ERROR_BAD_ARGUMENT);
    PLK_DestroyClient(client);
}

TEST_F(ExportsTest, PropertiesOfASelectedEngineAreItsProductNames) {
    UseConfig(StandardConfig());
    PLK_CLIENT client = Client();
    ASSERT_EQ(PLK_SetEngine(client, "TrnSrvEJ.Document.tq6", 0), S_OK);
    int32_t count = 0;
    PLK_Property* properties = nullptr;
    ASSERT_EQ(PLK_GetProperties(client, &count, &properties), S_OK);
    // With an engine selected, its two product names take the place of ServerInfo.
    ASSERT_EQ(count, 2);
    EXPECT_STREQ(properties[0].Name, "ProductName");
    EXPECT_EQ(properties[0].ReadOnly, 1);
    EXPECT_EQ(std::u16string(properties[0].Value.bstrVal), u"トヴァル");
    EXPECT_EQ(std::u16string(properties[1].Value.bstrVal), u"トヴァル V6 翻訳");
    PLK_FreeProperties(static_cast<uint32_t>(count), properties);
    PLK_DestroyClient(client);
}

TEST_F(ExportsTest, EngineIdChecks) {
    UseConfig(StandardConfig());
    PLK_CLIENT client = Client();
    // An id of 32 characters gets the same code as a null one.
    EXPECT_EQ(PLK_SetEngine(client, std::string(32, 'a').c_str(), 0), E_POINTER);
    EXPECT_EQ(LastError(client), PLK_ERROR_BAD_ARGUMENT);
    PLK_ClearLastError(client);
    EXPECT_EQ(PLK_SetEngine(client, nullptr, 0), E_POINTER);
    ASSERT_EQ(PLK_SetEngine(client, "tq6ej", 0), S_OK);
    char buffer[8];
    // "tq6ej" needs 6 bytes with its terminator. A buffer of 5 is refused; the id is not cut to
    // fit.
    EXPECT_EQ(PLK_GetEngine(client, buffer, 5), E_INVALIDARG);
    EXPECT_EQ(PLK_GetEngine(client, buffer, 6), S_OK);
    EXPECT_STREQ(buffer, "tq6ej");
    EXPECT_EQ(PLK_GetEngine(client, nullptr, 6), E_POINTER);
    PLK_DestroyClient(client);
}

TEST_F(ExportsTest, FailedEngineSelectionLeavesNoneSelected) {
    UseConfig(StandardConfig());
    PLK_CLIENT client = Client();
    ASSERT_EQ(PLK_SetEngine(client, "tq6ej", 0), S_OK);
    // The engine selected before does not come back after the failure: the id is empty and calls
    // that need an engine answer E_INVALIDARG.
    EXPECT_EQ(PLK_SetEngine(client, "unknown", 0), PLK_E_ENGINE_UNAVAILABLE);
    char buffer[32];
    ASSERT_EQ(PLK_GetEngine(client, buffer, sizeof buffer), S_OK);
    EXPECT_STREQ(buffer, "");
    int32_t count = 0;
    PLK_Dictionary* dictionaries = nullptr;
    EXPECT_EQ(PLK_GetDictionaries(client, &count, &dictionaries), E_INVALIDARG);
    PLK_DestroyClient(client);
}

TEST_F(ExportsTest, TranslateRules) {
    UseConfig(StandardConfig());
    // The client, the text and both result pointers are null, and the call still succeeds.
    EXPECT_EQ(PLK_Translate(nullptr, 2, nullptr, 0, nullptr, nullptr), S_OK);
    PLK_CLIENT client = Client();
    ASSERT_EQ(PLK_SetEngine(client, "tq6ej", 0), S_OK);
    // One group with a range on each side, which makes the EquivCount of 2 further down.
    engine_.words = {{0, {{0, 3}}, {{1, 3}}}};
    Bstr text(u"The cat.");
    int32_t count = 0;
    PLK_Sentence* sentences = nullptr;
    // Flags 1 and 2 are each accepted alone in these tests; together, as 3, they are refused.
    EXPECT_EQ(PLK_Translate(client, 0, text.value, 3, &count, &sentences), E_INVALIDARG);
    EXPECT_EQ(LastError(client), PLK_ERROR_BAD_ARGUMENT);
    // Either flag leaves the correspondences out, although the engine has a group to offer.
    for (uint32_t flags : {4u, 0x20000000u}) {
        ASSERT_EQ(PLK_Translate(client, 0, text.value, flags, &count, &sentences), S_OK);
        ASSERT_EQ(count, 1);
        EXPECT_EQ(sentences[0].Equivs, nullptr);
        PLK_FreeSentences(static_cast<uint32_t>(count), sentences);
    }
    ASSERT_EQ(PLK_Translate(client, 1, text.value, 2, &count, &sentences), S_OK);
    ASSERT_EQ(count, 1);
    ASSERT_EQ(sentences[0].EquivCount, 2u);
    // Sorted: the original range before the translation range of the group.
    EXPECT_EQ(sentences[0].Equivs[0].IsTran, 0u);
    EXPECT_EQ(sentences[0].Equivs[1].IsTran, 1u);
    PLK_FreeSentences(static_cast<uint32_t>(count), sentences);
    Bstr empty(u"");
    // count starts at 5, and sentences still holds the pointer freed above, so the checks show
    // that the call resets both for an empty text.
    count = 5;
    ASSERT_EQ(PLK_Translate(client, 0, empty.value, 0, &count, &sentences), S_OK);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(sentences, nullptr);
    // Freeing an empty result is allowed, so callers need no special case.
    PLK_FreeSentences(0, nullptr);
    PLK_DestroyClient(client);
}

TEST_F(ExportsTest, EngineListAndLookUp) {
    UseConfig(StandardConfig());
    PLK_CLIENT client = Client();
    // A zeroed request sets no condition and lists all four configured engines.
    PLK_EngineDetail request{};
    uint32_t count = 0;
    PLK_EngineDetail* engines = nullptr;
    ASSERT_EQ(PLK_GetEngineList(client, &request, &count, &engines), S_OK);
    EXPECT_EQ(count, 4u);
    PLK_FreeMemory(engines);
    EXPECT_EQ(PLK_GetEngineList(client, nullptr, &count, &engines), E_POINTER);

    ASSERT_EQ(PLK_SetEngine(client, "tq6ej", 0), S_OK);
    Bstr empty(u"");
    BSTR entry = reinterpret_cast<BSTR>(1);
    EXPECT_EQ(PLK_LookupFormatted(client, empty.value, &entry), PLK_E_WORD_NOT_FOUND);
    EXPECT_EQ(entry, nullptr);
    // An empty word is answered without asking the engine.
    EXPECT_TRUE(engine_.CallsOf(kReferDict).empty());
    Bstr missing(u"zzz");
    // For the driver a missing word is a success with an empty entry; the exported function makes
    // a code of its own from it.
    EXPECT_EQ(PLK_LookupFormatted(client, missing.value, &entry), PLK_E_WORD_NOT_FOUND);
    engine_.entries["cat"] = "neko";
    Bstr cat(u"cat");
    ASSERT_EQ(PLK_LookupFormatted(client, cat.value, &entry), S_OK);
    EXPECT_EQ(std::u16string(entry), u"neko");
    SysFreeString(entry);
    PLK_DestroyClient(client);
}

TEST_F(ExportsTest, DictionaryChoiceThroughTheInterface) {
    UseConfig(StandardConfig());
    Touch(dir_ / "home/dict/user2.udc");
    PLK_CLIENT client = Client();
    int32_t count = 0;
    PLK_Dictionary* dictionaries = nullptr;
    // Dictionaries belong to an engine, so the call is refused until one is selected.
    EXPECT_EQ(PLK_GetDictionariesAvailable(client, &count, &dictionaries), E_INVALIDARG);
    ASSERT_EQ(PLK_SetEngine(client, "tq6ej", 0), S_OK);
    ASSERT_EQ(PLK_GetDictionariesAvailable(client, &count, &dictionaries), S_OK);
    ASSERT_EQ(count, 4);
    // The list comes as sys, user1, user2, tech, so index 2 is user2. chosen points into that
    // list, which may therefore be freed only after PLK_SetDictionaries.
    PLK_Dictionary* chosen = dictionaries + 2;  // user2
    // A count of 0 is refused here, while SetDictLists of the driver takes it as an empty choice.
    EXPECT_EQ(PLK_SetDictionaries(client, 0, &chosen), E_POINTER);
    ASSERT_EQ(PLK_SetDictionaries(client, 1, &chosen), S_OK);
    PLK_FreeMemory(dictionaries);
    ASSERT_EQ(PLK_GetDictionaries(client, &count, &dictionaries), S_OK);
    // The system dictionary stays in use beside the chosen one.
    ASSERT_EQ(count, 2);
    EXPECT_STREQ(dictionaries[0].Code, "sys");
    EXPECT_STREQ(dictionaries[1].Code, "user2");
    EXPECT_EQ(plk::FieldText(dictionaries[1].Name, 128), u"ユーザー2");
    PLK_FreeMemory(dictionaries);
    PLK_DestroyClient(client);
}

TEST_F(ExportsTest, DisplayLanguageIsUsedForNames) {
    UseConfig(StandardConfig());
    PLK_CLIENT client = Client("en");
    // Asks for one engine by its full id, so exactly one record is expected; the "?" makes any
    // other count fail the comparison.
    auto name = [&client] {
        PLK_EngineDetail request{};
        std::strcpy(request.Eid, "TrnSrvEJ.Document.tq6");
        uint32_t count = 0;
        PLK_EngineDetail* engines = nullptr;
        EXPECT_EQ(PLK_GetEngineList(client, &request, &count, &engines), S_OK);
        std::u16string text = count == 1 ? plk::FieldText(engines[0].DisplayName, 128) : u"?";
        PLK_FreeMemory(engines);
        return text;
    };
    EXPECT_EQ(name(), u"English-Japanese");
    // The new language applies to the next request of the same client, with no need to create it
    // again.
    ASSERT_EQ(PLK_SetDisplayLang(client, "ja"), S_OK);
    EXPECT_EQ(name(), u"英日");
    PLK_DestroyClient(client);
}

TEST_F(ExportsTest, CloneRecordsTheEngineButStartsNone) {
    UseConfig(StandardConfig());
    PLK_CLIENT client = Client("en");
    ASSERT_EQ(PLK_SetEngine(client, "tq6ej", 0), S_OK);
    PLK_CLIENT clone = nullptr;
    ASSERT_EQ(PLK_CloneClient(client, &clone), S_OK);
    char id[32];
    ASSERT_EQ(PLK_GetEngine(clone, id, sizeof id), S_OK);
    EXPECT_STREQ(id, "tq6ej");
    Bstr text(u"A cat.");
    int32_t count = 0;
    PLK_Sentence* sentences = nullptr;
    // The clone knows the engine's id but has no session, so translating fails until PLK_SetEngine
    // is called on it with that id.
    EXPECT_EQ(PLK_Translate(clone, 0, text.value, 0, &count, &sentences), E_INVALIDARG);
    ASSERT_EQ(PLK_SetEngine(clone, id, 0), S_OK);
    ASSERT_EQ(PLK_Translate(clone, 0, text.value, 0, &count, &sentences), S_OK);
    PLK_FreeSentences(static_cast<uint32_t>(count), sentences);
    // Two sessions: each client ended its own.
    PLK_DestroyClient(clone);
    PLK_DestroyClient(client);
    // The clone had opened a session of its own, so the engine sees two ends, one for each client.
    EXPECT_EQ(engine_.CallsOf(kEnd).size(), 2u);
}

TEST_F(ExportsTest, TranslateHtmlArgumentChecks) {
    UseConfig(StandardConfig());
    PLK_CLIENT client = Client();
    const char page[] = "<p>A cat.";
    char* out = nullptr;
    int32_t length = 0;
    // The page has 9 characters. The first three calls each break one rule: no page, a length of
    // 0, and a count of 1 with a null array.
    EXPECT_EQ(PLK_TranslateHtml(client, "", "", "", 0, nullptr, 0, nullptr, 9, &out, &length), E_POINTER);
    EXPECT_EQ(PLK_TranslateHtml(client, "", "", "", 0, nullptr, 0, page, 0, &out, &length), E_POINTER);
    EXPECT_EQ(PLK_TranslateHtml(client, "", "", "", 0, nullptr, 1, page, 9, &out, &length), E_POINTER);
    // These arguments are all in order; what is lacking is a selected engine.
    EXPECT_EQ(PLK_TranslateHtml(client, "", "", "", 0, nullptr, 0, page, 9, &out, &length), E_INVALIDARG);
    EXPECT_EQ(LastError(client), PLK_ERROR_BAD_ARGUMENT);
    PLK_DestroyClient(client);
}

TEST_F(ExportsTest, ClientsOnTwoThreadsTalkToTheEngineOneAfterTheOther) {
    UseConfig(StandardConfig());
    PLK_CLIENT a = Client(), b = Client();
    ASSERT_EQ(PLK_SetEngine(a, "tq6ej", 0), S_OK);
    ASSERT_EQ(PLK_SetEngine(b, "tq6ej", 0), S_OK);
    // Drops the calls made while the engines were selected, so the log starts with the
    // translations. No other thread is running yet.
    engine_.calls.clear();
    auto work = [](PLK_CLIENT client) {
        Bstr text(u"One cat. Two cats. Three cats. Four cats.");
        for (int i = 0; i < 20; ++i) {
            int32_t count = 0;
            PLK_Sentence* sentences = nullptr;
            EXPECT_EQ(PLK_Translate(client, 0, text.value, 1, &count, &sentences), S_OK);
            EXPECT_EQ(count, 4);
            PLK_FreeSentences(static_cast<uint32_t>(count), sentences);
        }
    };
    std::thread first(work, a), second(work, b);
    // Both threads have to end before the log is read, since the loop below reads it without any
    // protection.
    first.join();
    second.join();
    // Between a Lock and its Unlock, every call comes from one thread.
    std::thread::id holder;
    bool locked = false;
    // Replays the log with one flag and one owner. A Lock must find the engine free; every other
    // call must come from the thread that holds it. Unlock is checked in the same way before it
    // clears the flag.
    for (const FakeCall& call : engine_.calls) {
        if (call.dispid == kLock) {
            EXPECT_FALSE(locked);
            locked = true;
            holder = call.thread;
        } else {
            EXPECT_TRUE(locked);
            EXPECT_EQ(call.thread, holder);
            if (call.dispid == kUnlock) locked = false;
        }
    }
    // The clients go only after the log has been read, so calls from closing the sessions are not
    // in it.
    PLK_DestroyClient(a);
    PLK_DestroyClient(b);
}

}  // namespace
}  // namespace plk_testing
