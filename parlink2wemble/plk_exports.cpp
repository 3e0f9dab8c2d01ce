// The exported functions: each checks its arguments, keeps the client's last error and
// hands the work to the client record. No exception leaves them.
#include <cstdlib>
#include <cstring>
#include <new>

#include "parlink2wemble/client_data.h"
#include "parlink2wemble/cp932_codec.h"
#include "parlink2wemble/parlink2wemble.h"
#include "parlink2wemble/sentence_text.h"
#include "parlink2wemble/text_functions.h"
#include "parlink2wemble/wse.h"
#include "platform/codepage.h"

namespace {

constexpr uint32_t kTranslateFlagMask = 0x20000007;

// Turns an exception from the body into a result code, since none may cross the C interface. The
// client's last error is not set here, so it keeps whatever the body recorded before the throw.
template <typename F>
HRESULT Guarded(F&& body) {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }
}

// Records one and the same error code whatever hr the caller picks. The client is dereferenced, so
// exports rule out a null client with a plain E_POINTER before they get here.
HRESULT BadArgument(PLK_CLIENT client, HRESULT hr) {
    client->SetLastError(PLK_ERROR_BAD_ARGUMENT);
    return hr;
}

HRESULT NoMemory(PLK_CLIENT client) {
    client->SetLastError(PLK_ERROR_OUT_OF_MEMORY);
    return E_OUTOFMEMORY;
}

// The length is passed on, so embedded zeros survive and empty text gives an empty BSTR, not null.
// Null therefore means that the allocation failed.
BSTR NewBstr(std::u16string_view text) { return SysAllocStringLen(text.data(), static_cast<uint32_t>(text.size())); }

// Asks for the count, allocates that many zeroed records and has the client fill them; kind 0
// serves the available dictionaries and kind 1 the client's own list. The array comes from calloc,
// so the caller releases it with PLK_FreeMemory.
HRESULT DictionaryList(PLK_CLIENT client, int32_t kind, int32_t* count, PLK_Dictionary** dictionaries) {
    if (!client) return E_POINTER;
    return Guarded([&] {
        if (!count || !dictionaries) return BadArgument(client, E_POINTER);
        if (!client->HasEngine()) return BadArgument(client, E_INVALIDARG);
        *count = 0;
        *dictionaries = nullptr;
        int32_t n = 0;
        HRESULT hr = client->GetDictListCount(kind, &n);
        if (FAILED(hr)) return hr;
        if (n <= 0) return S_OK;
        auto* records = static_cast<PLK_Dictionary*>(std::calloc(static_cast<size_t>(n), sizeof(PLK_Dictionary)));
        if (!records) return NoMemory(client);
        // n goes in by address, so the count handed out is the one this call leaves. The array
        // reaches the caller even if the fill fails, and must be freed then too.
        hr = client->GetDictLists(kind, &n, records);
        *count = n;
        *dictionaries = records;
        return hr;
    });
}

}  // namespace

extern "C" {

// The handle is written only after Init has succeeded. On failure the half-built record is deleted
// and the caller's variable keeps its old value.
PLK_API HRESULT PLK_CreateClient(const char* displayLang, PLK_CLIENT* client) {
    if (!displayLang || !client) return E_POINTER;
    return Guarded([&] {
        auto* record = new (std::nothrow) _PLK_ClientData();
        if (!record) return E_OUTOFMEMORY;
        HRESULT hr = record->Init(displayLang);
        if (FAILED(hr)) {
            delete record;
            return hr;
        }
        *client = record;
        return S_OK;
    });
}

PLK_API HRESULT PLK_DestroyClient(PLK_CLIENT client) {
    if (!client) return E_POINTER;
    return Guarded([&] {
        delete client;
        return S_OK;
    });
}

// Follows the same rule as PLK_CreateClient: a record that CloneFrom could not fill is deleted,
// and *client is written on success only.
PLK_API HRESULT PLK_CloneClient(PLK_CLIENT source, PLK_CLIENT* client) {
    if (!source || !client) return E_POINTER;
    return Guarded([&] {
        auto* record = new (std::nothrow) _PLK_ClientData();
        if (!record) return E_OUTOFMEMORY;
        HRESULT hr = record->CloneFrom(*source);
        if (FAILED(hr)) {
            delete record;
            return hr;
        }
        *client = record;
        return S_OK;
    });
}

// Both outputs are optional, and reading does not clear the error. The message is a new BSTR that
// the caller frees; it is null when there is no message text.
PLK_API HRESULT PLK_GetLastError(PLK_CLIENT client, int32_t* code, BSTR* message) {
    if (!client) return E_POINTER;
    return Guarded([&] {
        if (code) *code = client->lastErrorCode;
        if (message) *message = client->lastErrorMessage.empty() ? nullptr : NewBstr(client->lastErrorMessage);
        return S_OK;
    });
}

PLK_API HRESULT PLK_ClearLastError(PLK_CLIENT client) {
    if (!client) return E_POINTER;
    client->SetLastError(PLK_ERROR_NONE);
    return S_OK;
}

PLK_API HRESULT PLK_SetDisplayLang(PLK_CLIENT client, const char* displayLang) {
    if (!client || !displayLang) return E_POINTER;
    return Guarded([&] {
        client->SetDisplayLang(displayLang);
        return S_OK;
    });
}

// The id must fit the client's field with its terminator, so a length equal to the field size is
// already refused. The id is stored before the engine starts and is not put back here if the start
// fails. The last parameter is ignored.
PLK_API HRESULT PLK_SetEngine(PLK_CLIENT client, const char* engineId, int32_t) {
    if (!client) return E_POINTER;
    return Guarded([&] {
        if (!engineId || std::strlen(engineId) >= sizeof client->engineId) return BadArgument(client, E_POINTER);
        client->SetEngineId(engineId);
        return client->StartEngine();
    });
}

PLK_API HRESULT PLK_GetEngine(PLK_CLIENT client, char* buffer, uint32_t size) {
    if (!client) return E_POINTER;
    if (!buffer) return BadArgument(client, E_POINTER);
    // The buffer needs room for the terminator as well: an id of 5 characters is refused with size
    // 5 and fits with size 6. Copying length + 1 bytes relies on the field being terminated, which
    // the length test in PLK_SetEngine provides for.
    size_t length = strnlen(client->engineId, sizeof client->engineId);
    if (length >= size) return BadArgument(client, E_INVALIDARG);
    std::memcpy(buffer, client->engineId, length + 1);
    return S_OK;
}

// For arrays that were allocated with calloc and own nothing further, such as the dictionary and
// engine lists; null is allowed. Sentences and properties own strings and have their own
// functions.
PLK_API void PLK_FreeMemory(void* block) { std::free(block); }

// Frees what each sentence owns before the array itself. Null members are fine for both calls, so
// partly filled records can be passed.
PLK_API void PLK_FreeSentences(uint32_t count, PLK_Sentence* sentences) {
    if (count && sentences) {
        for (uint32_t i = 0; i < count; ++i) {
            SysFreeString(sentences[i].Translation);
            std::free(sentences[i].Equivs);
        }
    }
    std::free(sentences);
}

// VariantClear releases the string in each value. Records still zeroed from calloc hold an empty
// variant, on which it does nothing.
PLK_API void PLK_FreeProperties(uint32_t count, PLK_Property* properties) {
    if (count && properties) {
        for (uint32_t i = 0; i < count; ++i) VariantClear(&properties[i].Value);
    }
    std::free(properties);
}

PLK_API HRESULT PLK_GetDictionariesAvailable(PLK_CLIENT client, int32_t* count, PLK_Dictionary** dictionaries) {
    return DictionaryList(client, 0, count, dictionaries);
}

PLK_API HRESULT PLK_GetDictionaries(PLK_CLIENT client, int32_t* count, PLK_Dictionary** dictionaries) {
    return DictionaryList(client, 1, count, dictionaries);
}

PLK_API HRESULT PLK_SetDictionaries(PLK_CLIENT client, int32_t count, PLK_Dictionary** dictionaries) {
    if (!client) return E_POINTER;
    return Guarded([&] {
        // Only the first pointer is followed: the caller passes the address of one contiguous
        // array of count records, not an array of count pointers. A count of 0 is refused, so the
        // list cannot be emptied this way.
        if (count == 0 || !dictionaries || !*dictionaries) return BadArgument(client, E_POINTER);
        if (count < 0) return BadArgument(client, E_INVALIDARG);
        if (!client->HasEngine()) return BadArgument(client, E_INVALIDARG);
        return client->SetDictLists(1, count, *dictionaries);
    });
}

PLK_API HRESULT PLK_GetEngineList(PLK_CLIENT client, const PLK_EngineDetail* request, uint32_t* count,
                                  PLK_EngineDetail** engines) {
    if (!client) return E_POINTER;
    return Guarded([&] {
        if (!request || !count || !engines) return BadArgument(client, E_POINTER);
        *count = 0;
        *engines = nullptr;
        uint32_t n = 0;
        // Count first, then fill, as in DictionaryList, but here n goes to the second call by
        // value, so the count handed out is always the one from this call. No match is a success
        // with a null list.
        HRESULT hr = client->GetEngineCount(*request, &n);
        if (FAILED(hr)) return hr;
        if (n == 0) return S_OK;
        auto* records = static_cast<PLK_EngineDetail*>(std::calloc(n, sizeof(PLK_EngineDetail)));
        if (!records) return NoMemory(client);
        hr = client->GetEngineDetails(*request, n, records);
        *count = n;
        *engines = records;
        return hr;
    });
}

PLK_API HRESULT PLK_LookupFormatted(PLK_CLIENT client, BSTR word, BSTR* entry) {
    if (!client) return E_POINTER;
    return Guarded([&] {
        if (!word || !entry) return BadArgument(client, E_POINTER);
        *entry = nullptr;
        uint32_t length = SysStringLen(word);
        if (length == 0) return PLK_E_WORD_NOT_FOUND;
        // The dictionary is asked in CP932, while the word and the entry travel as UTF-16. From
        // here on *entry stays null on every failure, and an empty answer is reported as a word
        // not found.
        std::string sjis = plk::Utf16ToCp932(std::u16string_view(word, length));
        std::u16string text;
        HRESULT hr = client->GetDictReference(sjis, text);
        if (FAILED(hr)) return hr;
        if (text.empty()) return PLK_E_WORD_NOT_FOUND;
        *entry = NewBstr(text);
        return *entry ? S_OK : E_OUTOFMEMORY;
    });
}

PLK_API HRESULT PLK_GetProperties(PLK_CLIENT client, int32_t* count, PLK_Property** properties) {
    if (!client) return E_POINTER;
    return Guarded([&] {
        if (!count || !properties) return BadArgument(client, E_POINTER);
        *count = 0;
        *properties = nullptr;
        const bool engine = client->HasEngine();
        // The count must match the records set below: one writable "ServerInfo" without an engine,
        // two read-only names with one.
        const int32_t n = engine ? 2 : 1;
        auto* records = static_cast<PLK_Property*>(std::calloc(static_cast<size_t>(n), sizeof(PLK_Property)));
        if (!records) return E_OUTOFMEMORY;
        auto set = [&records](int32_t i, const char* name, std::u16string_view value, bool readOnly) {
            plk::CopyToField(records[i].Name, sizeof records[i].Name, name);
            VariantInit(&records[i].Value);
            records[i].Value.vt = VT_BSTR;
            records[i].Value.bstrVal = NewBstr(value);
            records[i].ReadOnly = readOnly ? 1 : 0;
            return records[i].Value.bstrVal != nullptr;
        };
        bool ok = true;
        if (!engine) {
            std::u16string path;
            // The path is read as UTF-8 first; CP932 is the fallback for bytes that are not valid
            // UTF-8.
            try {
                path = platform::Utf8ToUtf16(client->configPath);
            } catch (const platform::CodePageError&) {
                path = plk::Cp932ToUtf16(client->configPath);
            }
            ok = set(0, "ServerInfo", path, false);
        } else {
            for (int32_t i = 0; i < 2; ++i) {
                const char* name = i == 0 ? "ProductName" : "OfficialProductName";
                std::u16string value;
                // If the detail cannot be loaded the value stays empty, which still gives a valid
                // empty BSTR and is not taken for a lack of memory.
                if (client->LoadEngineDetail(name))
                    value = plk::FieldText(client->m_pEngineDetail->DisplayName, 128);
                // set comes before ok, because the short circuit would otherwise skip the second
                // record after a failure of the first.
                ok = set(i, name, value, true) && ok;
            }
        }
        if (!ok) {
            PLK_FreeProperties(static_cast<uint32_t>(n), records);
            return E_OUTOFMEMORY;
        }
        *count = n;
        *properties = records;
        return S_OK;
    });
}

// With an engine set the call succeeds and changes nothing. Without one, "ServerInfo" is the one
// name that is written; others are skipped and turn the final answer into S_FALSE. An error stops
// the loop, and entries written before it stay written.
PLK_API HRESULT PLK_SetProperties(PLK_CLIENT client, int32_t count, const PLK_Property* properties) {
    if (!client) return E_POINTER;
    return Guarded([&] {
        if (count != 0 && !properties) return BadArgument(client, E_POINTER);
        if (client->HasEngine()) return S_OK;
        HRESULT answer = S_OK;
        for (int32_t i = 0; i < count; ++i) {
            const PLK_Property& p = properties[i];
            if (!plk::EqualsNoCase(plk::FieldText(p.Name, sizeof p.Name), "ServerInfo")) {
                answer = S_FALSE;
                continue;
            }
            if (p.Value.vt != VT_BSTR) return E_INVALIDARG;
            std::string utf8;
            try {
                // A null BSTR has length 0 and is passed on as empty text.
                utf8 = platform::Utf16ToUtf8(std::u16string_view(p.Value.bstrVal, SysStringLen(p.Value.bstrVal)));
            } catch (const platform::CodePageError&) {
                return E_FAIL;
            }
            if (!client->WriteServerInfo(utf8)) return E_FAIL;
        }
        return answer;
    });
}

PLK_API HRESULT PLK_Translate(PLK_CLIENT client, int32_t mode, BSTR text, uint32_t flags, int32_t* count,
                              PLK_Sentence** sentences) {
    // Mode 2 succeeds before anything is checked, even with a null client, and leaves the outputs
    // untouched.
    if (mode == 2) return S_OK;
    if (!client) return E_POINTER;
    return Guarded([&] {
        if (!text || !count || !sentences) return BadArgument(client, E_POINTER);
        // Bits outside the mask are dropped without an error, and bit 0 may not be combined with
        // the others that remain. Flags 9 become 1 and pass, 3 stays 3 and is refused, 6 passes.
        uint32_t masked = flags & kTranslateFlagMask;
        if ((masked & 1) && masked != 1) return BadArgument(client, E_INVALIDARG);
        if (SysStringLen(text) == 0) {
            *count = 0;
            *sentences = nullptr;
            return S_OK;
        }
        // Modes 0 and 1 alike: the whole text, in this one call.
        HRESULT hr = client->Translate(text, masked, count, sentences);
        if (SUCCEEDED(hr) && *sentences) {
            for (int32_t i = 0; i < *count; ++i) {
                PLK_Sentence& s = (*sentences)[i];
                // Sorted in place, so the caller gets the equivalents by group, side, start and
                // length, whatever order the client left them in.
                if (s.Equivs) std::qsort(s.Equivs, s.EquivCount, sizeof(PLK_Equiv), plk::CompareEquiv);
            }
        }
        return hr;
    });
}

// The address is kept, not the value, so the caller's integer must stay alive until another
// address or null is set.
PLK_API HRESULT PLK_SetStopFlag(PLK_CLIENT client, const int32_t* flag) {
    if (!client) return E_POINTER;
    client->stopFlag = flag;
    return S_OK;
}

PLK_API HRESULT PLK_TranslateHtml(PLK_CLIENT client, const char* charset, const char* targetName,
                                  const char* baseUrl, uint8_t displayBoth, const PLK_UrlRewrite* rewrites,
                                  uint32_t rewriteCount, const void* html, uint32_t htmlLength, char** text,
                                  int32_t* length) {
    if (!client) return E_POINTER;
    return Guarded([&] {
        // Empty input is refused here, while PLK_Translate answers it with an empty result.
        if (!html || htmlLength == 0 || !text || !length) return BadArgument(client, E_POINTER);
        // A null rewrites pointer is accepted only together with a count of 0, which means no
        // rewrites.
        if (!rewrites && rewriteCount > 0) return BadArgument(client, E_POINTER);
        if (!client->HasEngine()) return BadArgument(client, E_INVALIDARG);
        return client->TranslateHtml(charset, targetName, baseUrl, displayBoth != 0, rewrites, rewriteCount, html,
                                     htmlLength, text, length);
    });
}

}  // extern "C"
