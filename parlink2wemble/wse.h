// The thin layer of C functions between the client record and its server driver. The
// functions that talk to engine servers hold the process-wide mutex for the whole call.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "parlink2wemble/parlink2wemble.h"

namespace plk {
// A forward declaration is enough here because the functions pass the driver by pointer; callers
// need not include its header.
class Transvr;
}

// client must not be null; a null installFolder answers E_POINTER and leaves the record unchanged.
HRESULT WSE_CreateTransvr(_PLK_ClientData* client, const char* installFolder);
HRESULT WSE_DestoryTransvr(plk::Transvr* driver);
// Either string may be null and then counts as empty.
HRESULT WSE_InitTransvr(plk::Transvr* driver, const char* displayLanguage, const char* configPath);
// Waits while another client of the process is using the engine servers.
HRESULT WSE_StartTransvr(plk::Transvr* driver, const char* engineId);
// request is dereferenced unchecked, here and in WSE_GetEngineDetails, so it must not be null.
HRESULT WSE_GetEngineCount(plk::Transvr* driver, const PLK_EngineDetail* request, uint32_t* count);
HRESULT WSE_GetEngineDetails(plk::Transvr* driver, const PLK_EngineDetail* request, uint32_t capacity,
                             PLK_EngineDetail* out);
// text is a real BSTR, not a plain UTF-16 pointer, since its stored length is used.
HRESULT WSE_Translate(plk::Transvr* driver, BSTR text, uint32_t flags, const int32_t* stop, int32_t* count,
                      PLK_Sentence** sentences);
HRESULT WSE_TranslateHtml(plk::Transvr* driver, const char* charset, const char* targetName, const char* baseUrl,
                          bool displayBoth, const PLK_UrlRewrite* rewrites, uint32_t rewriteCount,
                          const void* html, uint32_t htmlLength, char** text, int32_t* length);
HRESULT WSE_GetDictReference(plk::Transvr* driver, std::string_view word, std::u16string& entry);
HRESULT WSE_GetDictListCount(plk::Transvr* driver, int32_t kind, int32_t* count);
HRESULT WSE_GetDictLists(plk::Transvr* driver, int32_t kind, int32_t* count, PLK_Dictionary* out);
// Takes the engine lock, unlike the two dictionary list queries above.
HRESULT WSE_SetDictLists(plk::Transvr* driver, int32_t kind, int32_t count, const PLK_Dictionary* records);
