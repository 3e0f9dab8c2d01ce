// The script of the fake client library that the loader's and the COM front's tests load
// by path: what its calls answer, and a gate that holds the slow calls (engine list,
// engine selection, translation, look-up) until the test opens it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "parlink2wemble/parlink2wemble.h"

struct FakeSentence {
    std::u16string translation;
    uint32_t originalStart = 0;
    uint32_t originalLength = 0;
    uint32_t translationStart = 0;
    std::vector<PLK_Equiv> equivs;
};

struct FakeProperty {
    std::string name;
    VARIANT value{};  // owned by the script: VT_I4 or VT_BSTR
    bool readOnly = false;
};

struct FakePlkControl {
    std::mutex mutex;
    std::condition_variable changed;
    bool hold = false;  // slow calls wait while set
    int waiting = 0;    // slow calls waiting at the gate now

    HRESULT createResult = S_OK;
    HRESULT cloneResult = S_OK;
    HRESULT engineListResult = S_OK;
    HRESULT setEngineResult = S_OK;
    HRESULT lookupResult = S_OK;
    HRESULT setPropertiesResult = S_OK;
    // Call i of one translation answers batches[i], with PLK_S_MORE_SENTENCES while more
    // batches follow; failAtBatch (when >= 0) answers translateResult at that call instead,
    // handing out the sentences of that batch all the same.
    std::vector<std::vector<FakeSentence>> batches;
    int failAtBatch = -1;
    HRESULT translateResult = E_FAIL;
    std::vector<PLK_EngineDetail> engines;
    std::vector<FakeProperty> properties;
    std::u16string lookupEntry = u"entry";
    int32_t lastErrorCode = 0;
    std::u16string lastErrorMessage;

    // What the library saw.
    int liveClients = 0;
    int createCalls = 0;
    int cloneCalls = 0;
    int clearLastErrorCalls = 0;
    int setPropertiesCalls = 0;
    int setEngineCalls = 0;
    std::string displayLang;
    std::string engineId;
    std::vector<int32_t> translateModes;
    std::vector<uint32_t> translateFlags;
    std::vector<PLK_CLIENT> translateClients;
    std::vector<PLK_CLIENT> engineListClients;
    std::vector<PLK_CLIENT> setEngineClients;
    PLK_EngineDetail lastRequest{};
    int sentencesFreed = 0;

    // Back to the defaults (the library stays loaded between tests); live clients stay
    // counted.
    void Reset() {
        std::lock_guard lock(mutex);
        hold = false;
        createResult = cloneResult = engineListResult = setEngineResult = lookupResult = setPropertiesResult = S_OK;
        batches.clear();
        failAtBatch = -1;
        translateResult = E_FAIL;
        engines.clear();
        for (FakeProperty& p : properties) VariantClear(&p.value);
        properties.clear();
        lookupEntry = u"entry";
        lastErrorCode = 0;
        lastErrorMessage.clear();
        createCalls = cloneCalls = clearLastErrorCalls = setPropertiesCalls = setEngineCalls = sentencesFreed = 0;
        displayLang.clear();
        engineId.clear();
        translateModes.clear();
        translateFlags.clear();
        translateClients.clear();
        engineListClients.clear();
        setEngineClients.clear();
        lastRequest = PLK_EngineDetail{};
    }
    void Open() {
        std::lock_guard lock(mutex);
        hold = false;
        changed.notify_all();
    }
    // Waits until n slow calls are held at the gate.
    bool WaitForHeld(int n) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(20), [&] { return waiting >= n; });
    }
};

using FakePlkControlFunction = FakePlkControl* (*)();
