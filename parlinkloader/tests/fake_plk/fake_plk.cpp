// A client library that answers from the script of fake_plk_control.h. Built several
// times: FAKE_PLK_NO_HTML leaves out PLK_TranslateHtml, FAKE_PLK_NO_CLEAR leaves out
// PLK_ClearLastError, FAKE_PLK_NO_FREE_PROPERTIES leaves out PLK_FreeProperties.
#include <cstdlib>
#include <cstring>
#include <new>

#include "parlinkloader/tests/fake_plk/fake_plk_control.h"

// The loader binds each PLK_ function by its plain name, so the names must stay unmangled and
// visible even in a build that hides symbols by default.
#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

// Engine state belongs to the handle and not to the library, so selecting an engine on one client
// leaves its clones without one.
struct _PLK_ClientData {
    int id;
    bool engineStarted = false;  // a PLK_SetEngine on this handle succeeded
};

namespace {

// One script per loaded library, shared by its clients and reached by tests through
// FakePlk_Control. It outlives a single test, so settings stay until Reset.
FakePlkControl g_control;

// The gate of the slow calls.
void PassGate() {
    // The caller must not hold the mutex, because it is taken here and is not recursive. The wait
    // gives it up while blocked, which lets Open clear hold and WaitForHeld read the count.
    std::unique_lock lock(g_control.mutex);
    // Counted and announced before blocking, so a test in WaitForHeld wakes as soon as the call is
    // held.
    ++g_control.waiting;
    g_control.changed.notify_all();
    g_control.changed.wait(lock, [] { return !g_control.hold; });
    --g_control.waiting;
}

// Call with the mutex held: neither the running id nor the count of live clients has protection of
// its own.
PLK_CLIENT NewClient() {
    static int next = 1;
    ++g_control.liveClients;
    return new _PLK_ClientData{next++, false};
}

// Built from pointer and length, so zeros inside the text survive. The string belongs to whoever
// receives it.
BSTR Copy(const std::u16string& text) { return SysAllocStringLen(text.data(), static_cast<uint32_t>(text.size())); }

}  // namespace

FAKE_EXPORT FakePlkControl* FakePlk_Control() { return &g_control; }

FAKE_EXPORT HRESULT PLK_CreateClient(const char* displayLang, PLK_CLIENT* client) {
    std::lock_guard lock(g_control.mutex);
    ++g_control.createCalls;
    // A scripted failure is still counted, but creates no client and leaves the recorded display
    // language alone.
    if (FAILED(g_control.createResult)) return g_control.createResult;
    g_control.displayLang = displayLang ? displayLang : "";
    *client = NewClient();
    return S_OK;
}

FAKE_EXPORT HRESULT PLK_DestroyClient(PLK_CLIENT client) {
    std::lock_guard lock(g_control.mutex);
    // Refused before the count goes down, so liveClients stays equal to the handles really alive.
    if (!client) return E_INVALIDARG;
    --g_control.liveClients;
    delete client;
    return S_OK;
}

// The source handle is ignored: the clone is a fresh client and needs its own PLK_SetEngine before
// it can translate text.
FAKE_EXPORT HRESULT PLK_CloneClient(PLK_CLIENT, PLK_CLIENT* client) {
    std::lock_guard lock(g_control.mutex);
    ++g_control.cloneCalls;
    if (FAILED(g_control.cloneResult)) return g_control.cloneResult;
    *client = NewClient();
    return S_OK;
}

FAKE_EXPORT HRESULT PLK_GetLastError(PLK_CLIENT, int32_t* code, BSTR* message) {
    std::lock_guard lock(g_control.mutex);
    if (code) *code = g_control.lastErrorCode;
    // No scripted message is answered as a null string, not as an empty one. Either out pointer
    // may be null.
    if (message) *message = g_control.lastErrorMessage.empty() ? nullptr : Copy(g_control.lastErrorMessage);
    return S_OK;
}

#ifndef FAKE_PLK_NO_CLEAR
FAKE_EXPORT HRESULT PLK_ClearLastError(PLK_CLIENT) {
    std::lock_guard lock(g_control.mutex);
    ++g_control.clearLastErrorCalls;
    g_control.lastErrorCode = 0;
    g_control.lastErrorMessage.clear();
    return S_OK;
}
#endif

FAKE_EXPORT HRESULT PLK_SetDisplayLang(PLK_CLIENT, const char* displayLang) {
    std::lock_guard lock(g_control.mutex);
    g_control.displayLang = displayLang ? displayLang : "";
    return S_OK;
}

FAKE_EXPORT HRESULT PLK_GetEngineList(PLK_CLIENT client, const PLK_EngineDetail* request, uint32_t* count,
                                      PLK_EngineDetail** engines) {
    // The gate comes before the lock, since PassGate takes the same mutex and would otherwise
    // block on itself.
    PassGate();
    std::lock_guard lock(g_control.mutex);
    // Client and request are recorded ahead of the scripted result, so a test can inspect a
    // failing call too.
    g_control.engineListClients.push_back(client);
    g_control.lastRequest = *request;
    if (FAILED(g_control.engineListResult)) return g_control.engineListResult;
    std::vector<PLK_EngineDetail> found;
    for (const PLK_EngineDetail& e : g_control.engines) {
        // A request with an empty Eid matches every scripted engine; otherwise only an exact,
        // case-sensitive match is listed.
        if (request->Eid[0] && std::strcmp(request->Eid, e.Eid) != 0) continue;
        found.push_back(e);
    }
    *count = static_cast<uint32_t>(found.size());
    *engines = static_cast<PLK_EngineDetail*>(std::malloc(sizeof(PLK_EngineDetail) * (found.size() + 1)));
    // The block has one spare element, so an empty list still requests a nonzero size. It is plain
    // malloc memory, which PLK_FreeMemory can release.
    if (!found.empty()) std::memcpy(*engines, found.data(), sizeof(PLK_EngineDetail) * found.size());
    return S_OK;
}

FAKE_EXPORT HRESULT PLK_SetEngine(PLK_CLIENT client, const char* engineId, int32_t) {
    PassGate();
    std::lock_guard lock(g_control.mutex);
    ++g_control.setEngineCalls;
    g_control.setEngineClients.push_back(client);
    g_control.engineId = engineId ? engineId : "";
    // Only a successful selection starts the engine, though the id is recorded either way. A later
    // failure does not clear the flag.
    if (SUCCEEDED(g_control.setEngineResult) && client) client->engineStarted = true;
    return g_control.setEngineResult;
}

FAKE_EXPORT HRESULT PLK_GetEngine(PLK_CLIENT, char* buffer, uint32_t size) {
    std::lock_guard lock(g_control.mutex);
    // The terminator counts: an id of 4 characters needs a size of at least 5.
    if (g_control.engineId.size() + 1 > size) return E_FAIL;
    std::memcpy(buffer, g_control.engineId.c_str(), g_control.engineId.size() + 1);
    return S_OK;
}

FAKE_EXPORT HRESULT PLK_Translate(PLK_CLIENT client, int32_t mode, BSTR text, uint32_t flags, int32_t* count,
                                  PLK_Sentence** sentences) {
    // The position in the script is shared by all clients and untouched by Reset, so a translation
    // has to open with mode 0, and two must not be interleaved.
    static size_t batch = 0;
    // Mode 2 returns before the argument checks and the gate, so it gets through while another
    // translation is held. Only its mode is recorded.
    if (mode == 2) {
        std::lock_guard lock(g_control.mutex);
        g_control.translateModes.push_back(mode);
        return S_OK;
    }
    // The arguments the shipped library refuses.
    if (!client || !text || !count || !sentences) return E_POINTER;
    const uint32_t masked = flags & 0x20000007u;
    // Bit 0 excludes the other three masked bits: flags 1 and 6 pass, 3 is refused, and 9 passes
    // because bit 3 lies outside the mask.
    if ((masked & 1) && masked != 1) return E_INVALIDARG;
    // As the shipped library: a handle with no engine started translates no text (a
    // clone starts with none).
    if (SysStringLen(text) != 0 && !client->engineStarted) return E_INVALIDARG;
    PassGate();
    std::lock_guard lock(g_control.mutex);
    g_control.translateModes.push_back(mode);
    g_control.translateFlags.push_back(flags);
    g_control.translateClients.push_back(client);
    if (mode == 0) batch = 0;
    *count = 0;
    *sentences = nullptr;
    // Past the last batch, or with no script at all, the call succeeds with zero sentences and a
    // null array.
    if (batch >= g_control.batches.size()) return S_OK;
    const auto& script = g_control.batches[batch];
    // Zeroed memory leaves Equivs null for a sentence without equivalents, which PLK_FreeSentences
    // can pass to free harmlessly.
    auto* out = static_cast<PLK_Sentence*>(std::calloc(script.size() + 1, sizeof(PLK_Sentence)));
    for (size_t i = 0; i < script.size(); ++i) {
        const FakeSentence& s = script[i];
        out[i].Translation = Copy(s.translation);
        out[i].OriginalStart = s.originalStart;
        out[i].OriginalLength = s.originalLength;
        out[i].TranslationStart = s.translationStart;
        out[i].TranslationLength = static_cast<uint32_t>(s.translation.size());
        out[i].EquivCount = static_cast<uint32_t>(s.equivs.size());
        if (!s.equivs.empty()) {
            out[i].Equivs = static_cast<PLK_Equiv*>(std::malloc(sizeof(PLK_Equiv) * s.equivs.size()));
            std::memcpy(out[i].Equivs, s.equivs.data(), sizeof(PLK_Equiv) * s.equivs.size());
        }
    }
    *count = static_cast<int32_t>(script.size());
    *sentences = out;
    // Compared before the position advances, so failAtBatch 0 means the first call; the default of
    // -1 matches none.
    const bool fail = g_control.failAtBatch == static_cast<int>(batch);
    ++batch;
    if (fail) return g_control.translateResult;
    // With two batches the first call moves the position to 1 and answers PLK_S_MORE_SENTENCES;
    // the second moves it to 2 and answers S_OK.
    return batch < g_control.batches.size() ? PLK_S_MORE_SENTENCES : S_OK;
}

FAKE_EXPORT HRESULT PLK_LookupFormatted(PLK_CLIENT, BSTR, BSTR* entry) {
    PassGate();
    std::lock_guard lock(g_control.mutex);
    if (FAILED(g_control.lookupResult)) return g_control.lookupResult;
    *entry = Copy(g_control.lookupEntry);
    return S_OK;
}

FAKE_EXPORT HRESULT PLK_GetProperties(PLK_CLIENT, int32_t* count, PLK_Property** properties) {
    std::lock_guard lock(g_control.mutex);
    const auto& script = g_control.properties;
    auto* out = static_cast<PLK_Property*>(std::calloc(script.size() + 1, sizeof(PLK_Property)));
    for (size_t i = 0; i < script.size(); ++i) {
        // One byte less than the field is copied, so the zero from calloc always ends the name,
        // and a longer one is cut.
        std::strncpy(out[i].Name, script[i].name.c_str(), sizeof out[i].Name - 1);
        VariantInit(&out[i].Value);
        // VariantCopy clears its target first, hence the VariantInit. It duplicates a string
        // value, so freeing the answer leaves the script intact.
        VariantCopy(&out[i].Value, &script[i].value);
        out[i].ReadOnly = script[i].readOnly;
    }
    *count = static_cast<int32_t>(script.size());
    *properties = out;
    return S_OK;
}

FAKE_EXPORT HRESULT PLK_SetProperties(PLK_CLIENT, int32_t count, const PLK_Property* properties) {
    std::lock_guard lock(g_control.mutex);
    ++g_control.setPropertiesCalls;
    if (FAILED(g_control.setPropertiesResult)) return g_control.setPropertiesResult;
    for (int32_t i = 0; i < count; ++i) {
        for (FakeProperty& p : g_control.properties) {
            // The script keeps its own copy and its old value is released. A name it does not hold
            // is passed over without an error.
            if (p.name == properties[i].Name) VariantCopy(&p.value, &properties[i].Value);
        }
    }
    return S_OK;
}

FAKE_EXPORT HRESULT PLK_GetDictionariesAvailable(PLK_CLIENT, int32_t* count, PLK_Dictionary** dictionaries) {
    *count = 0;
    *dictionaries = nullptr;
    return S_OK;
}

FAKE_EXPORT HRESULT PLK_GetDictionaries(PLK_CLIENT, int32_t* count, PLK_Dictionary** dictionaries) {
    *count = 0;
    *dictionaries = nullptr;
    return S_OK;
}

FAKE_EXPORT HRESULT PLK_SetDictionaries(PLK_CLIENT, int32_t, PLK_Dictionary**) { return S_OK; }

FAKE_EXPORT void PLK_FreeMemory(void* block) { std::free(block); }

FAKE_EXPORT void PLK_FreeSentences(uint32_t count, PLK_Sentence* sentences) {
    {
        // The lock covers only the counter, which counts calls rather than sentences, including
        // calls with a null array.
        std::lock_guard lock(g_control.mutex);
        ++g_control.sentencesFreed;
    }
    for (uint32_t i = 0; sentences && i < count; ++i) {
        SysFreeString(sentences[i].Translation);
        std::free(sentences[i].Equivs);
    }
    std::free(sentences);
}

#ifndef FAKE_PLK_NO_FREE_PROPERTIES
FAKE_EXPORT void PLK_FreeProperties(uint32_t count, PLK_Property* properties) {
    // Each value owns its string, so it must be cleared before the array that holds it is freed.
    for (uint32_t i = 0; properties && i < count; ++i) VariantClear(&properties[i].Value);
    std::free(properties);
}
#endif

#ifndef FAKE_PLK_NO_HTML
FAKE_EXPORT HRESULT PLK_TranslateHtml(PLK_CLIENT, const char*, const char*, const char*, uint8_t,
                                      const PLK_UrlRewrite*, uint32_t, const void* html, uint32_t htmlLength,
                                      char** text, int32_t* length) {
    *text = static_cast<char*>(std::malloc(htmlLength + 1));
    // The page comes back unchanged with a zero added, and the length includes that zero: 8 bytes
    // in give 9 out.
    std::memcpy(*text, html, htmlLength);
    (*text)[htmlLength] = '\0';
    *length = static_cast<int32_t>(htmlLength + 1);
    return S_OK;
}
#endif
