/* Parlink2Wemble: English-Japanese machine translation for other programs.
 *
 * A caller creates a client, selects an engine for it, translates plain text (sentence
 * by sentence, with word correspondences) or whole HTML pages, looks words up, lists
 * engines and dictionaries, reads and writes a few properties, and destroys the client.
 * The engines are the engine servers named by the XML configuration (Parlink2Wemble.xml
 * beside the library, or the file named by the registry value ServerInfo under
 * HKEY_CURRENT_USER\Software\Orvanta\Parlink2\Wemble).
 *
 * Every function may be called from any thread; a client must not be used by two threads
 * at the same moment. Text crosses as UTF-16 (BSTR, PLK_WCHAR); ids, language codes and
 * names of properties as narrow strings.
 *
 * Memory handed out belongs to the caller afterwards and is freed with:
 *   PLK_GetEngineList, PLK_GetDictionariesAvailable, PLK_GetDictionaries,
 *   PLK_TranslateHtml                     -> PLK_FreeMemory
 *   PLK_GetProperties                     -> PLK_FreeProperties
 *   PLK_Translate                         -> PLK_FreeSentences
 *   PLK_LookupFormatted, PLK_GetLastError -> SysFreeString
 */
#ifndef PARLINK2WEMBLE_H
#define PARLINK2WEMBLE_H

#include <stddef.h>
#include <stdint.h>

#include "platform/oleaut.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Marks the exports (the library's symbol list exports exactly these). */
#define PLK_API

typedef char16_t PLK_WCHAR;

/* A client: opaque. */
typedef struct _PLK_ClientData* PLK_CLIENT;

/* Capability and kind bits of PLK_EngineDetail.Flags. */
#define PLK_ENGINE_TRANSLATE 0x1u
#define PLK_ENGINE_TRANSLATE_PHRASE 0x2u
#define PLK_ENGINE_TRANSLATE_EQUIV 0x4u
#define PLK_ENGINE_DICTIONARY_LOOKUP 0x8u
#define PLK_ENGINE_DIRECT 0x400u
#define PLK_ENGINE_ALIAS 0x1000u

/* Result codes of the library besides the common ones of platform/oleaut.h. */
#define PLK_E_CONFIGURATION PLATFORM_HRESULT(0x800400EFu)       /* configuration unreadable or without engines */
#define PLK_E_SERVER_MISSING PLATFORM_HRESULT(0x800400F0u)      /* the engine server's program file is missing */
#define PLK_E_ENGINE_UNAVAILABLE PLATFORM_HRESULT(0x800400F1u)  /* unknown engine id, or server not started or reached */
#define PLK_E_SESSION_REFUSED PLATFORM_HRESULT(0x800400F2u)     /* the server refused the session or the dictionaries */
#define PLK_E_CLASS_NOT_REGISTERED PLATFORM_HRESULT(0x800400F3u)
#define PLK_E_DICTIONARY_KIND PLATFORM_HRESULT(0x800400F4u)
#define PLK_E_WORD_NOT_FOUND PLATFORM_HRESULT(0x80040401u)
/* Part of the incremental translation protocol; this library never answers it. */
#define PLK_S_MORE_SENTENCES PLATFORM_HRESULT(0x00040400u)

/* Last-error codes. */
#define PLK_ERROR_NONE 0
#define PLK_ERROR_OUT_OF_MEMORY 1
#define PLK_ERROR_BAD_ARGUMENT 2

/* PLK_Translate flags: bit 0 or bit 1 asks for correspondences. */
#define PLK_TRANSLATE_EQUIVS 0x1u
#define PLK_TRANSLATE_EQUIVS_ALT 0x2u

/* Dictionary kinds of PLK_Dictionary.Type. */
#define PLK_DICT_SYSTEM 1
#define PLK_DICT_TECHNICAL 2
#define PLK_DICT_USER 4
#define PLK_DICT_LEARNING 8

/* One engine; also the request of PLK_GetEngineList, where an empty Eid, FromLang or ToLang
 * and Flags 0 match any engine. */
typedef struct PLK_EngineDetail {
    char Eid[32];
    char FromLang[32];
    char ToLang[32];
    uint32_t Flags;
    PLK_WCHAR DisplayName[128];
    PLK_WCHAR ProductName[128];
    PLK_WCHAR ProductNameShort[32];
} PLK_EngineDetail;

/* One range of a word correspondence; counts in UTF-16 units. */
typedef struct PLK_Equiv {
    uint32_t dwGroup;  /* the engine's word number: ranges of one group correspond */
    uint32_t IsTran;   /* 0 in the sentence's original text, 1 in its Translation */
    uint32_t dwStart;
    uint32_t dwLength;
} PLK_Equiv;

/* One translated sentence; Original* count UTF-16 units of the input text. */
typedef struct PLK_Sentence {
    BSTR Translation;
    uint32_t OriginalStart;
    uint32_t OriginalLength;
    uint32_t TranslationStart; /* always 0 */
    uint32_t TranslationLength;
    uint32_t EquivCount;
    PLK_Equiv* Equivs;         /* sorted by group, side, start, length; null when not asked */
} PLK_Sentence;

/* Names: "ServerInfo", "ProductName", "OfficialProductName". */
typedef struct PLK_Property {
    char Name[64];
    VARIANT Value;
    int32_t ReadOnly;
} PLK_Property;

typedef struct PLK_Dictionary {
    char Code[32];
    int32_t Type;
    PLK_WCHAR Name[128];
} PLK_Dictionary;

typedef struct PLK_UrlRewrite {
    uint32_t Flags;
    const char* Url;
} PLK_UrlRewrite;

PLK_API HRESULT PLK_CreateClient(const char* displayLang, PLK_CLIENT* client);
PLK_API HRESULT PLK_DestroyClient(PLK_CLIENT client);
PLK_API HRESULT PLK_CloneClient(PLK_CLIENT source, PLK_CLIENT* client);
PLK_API HRESULT PLK_GetLastError(PLK_CLIENT client, int32_t* code, BSTR* message);
PLK_API HRESULT PLK_ClearLastError(PLK_CLIENT client);
PLK_API HRESULT PLK_SetDisplayLang(PLK_CLIENT client, const char* displayLang);
PLK_API HRESULT PLK_SetEngine(PLK_CLIENT client, const char* engineId, int32_t validate);
PLK_API HRESULT PLK_GetEngine(PLK_CLIENT client, char* buffer, uint32_t size);
PLK_API void PLK_FreeMemory(void* block);
PLK_API void PLK_FreeSentences(uint32_t count, PLK_Sentence* sentences);
PLK_API void PLK_FreeProperties(uint32_t count, PLK_Property* properties);
PLK_API HRESULT PLK_GetDictionariesAvailable(PLK_CLIENT client, int32_t* count,
                                             PLK_Dictionary** dictionaries);
PLK_API HRESULT PLK_GetDictionaries(PLK_CLIENT client, int32_t* count,
                                    PLK_Dictionary** dictionaries);
PLK_API HRESULT PLK_SetDictionaries(PLK_CLIENT client, int32_t count,
                                    PLK_Dictionary** dictionaries);
PLK_API HRESULT PLK_GetEngineList(PLK_CLIENT client, const PLK_EngineDetail* request,
                                  uint32_t* count, PLK_EngineDetail** engines);
PLK_API HRESULT PLK_LookupFormatted(PLK_CLIENT client, BSTR word, BSTR* entry);
PLK_API HRESULT PLK_GetProperties(PLK_CLIENT client, int32_t* count, PLK_Property** properties);
PLK_API HRESULT PLK_SetProperties(PLK_CLIENT client, int32_t count, const PLK_Property* properties);
/* Modes 0 and 1 translate the whole text in the one call; mode 2 ends a cancelled
 * sequence (S_OK at once, no argument looked at). */
PLK_API HRESULT PLK_Translate(PLK_CLIENT client, int32_t mode, BSTR text, uint32_t flags,
                              int32_t* count, PLK_Sentence** sentences);
/* A flag of the caller's that the client's PLK_Translate reads between sentences (null:
 * none). Another thread may set it (to non-zero, with an atomic store) while a
 * translation runs: the call then ends after the sentence under way and answers S_OK
 * with the sentences translated so far. The flag must outlive its use; set it before the
 * translation, from the thread that uses the client. */
PLK_API HRESULT PLK_SetStopFlag(PLK_CLIENT client, const int32_t* flag);
/* charset "unicode" or "utf-16": html is zero-terminated UTF-16; "utf-8": zero-terminated
 * UTF-8; anything else: zero-terminated Shift-JIS (code page 932). The result is
 * zero-terminated UTF-8; *length counts its bytes with the terminator. A rewrite entry
 * with flag 0x200 gives the page's links to other web pages its address, "{url}" standing
 * for the link's absolute address (relative ones resolved against baseUrl). A sentence the
 * engine refuses stays as the page has it and the call answers E_FAIL; an engine server
 * that cannot be reached ends the page with PLK_E_ENGINE_UNAVAILABLE. Either way *text,
 * when not null, holds the page with the sentences translated before (freed with
 * PLK_FreeMemory like any result). */
PLK_API HRESULT PLK_TranslateHtml(PLK_CLIENT client, const char* charset, const char* targetName,
                                  const char* baseUrl, uint8_t displayBoth,
                                  const PLK_UrlRewrite* rewrites, uint32_t rewriteCount,
                                  const void* html, uint32_t htmlLength, char** text,
                                  int32_t* length);

#ifdef __cplusplus
}
#define PLK_STATIC_ASSERT(c, m) static_assert(c, m)
#else
#define PLK_STATIC_ASSERT(c, m) _Static_assert(c, m)
#endif

/* The record layouts callers step through. Records holding a pointer follow the natural
 * alignment of a 64-bit platform. */
PLK_STATIC_ASSERT(sizeof(PLK_EngineDetail) == 676, "PLK_EngineDetail is 676 bytes");
PLK_STATIC_ASSERT(offsetof(PLK_EngineDetail, Flags) == 96, "Flags at byte 96");
PLK_STATIC_ASSERT(offsetof(PLK_EngineDetail, DisplayName) == 100, "DisplayName at byte 100");
PLK_STATIC_ASSERT(offsetof(PLK_EngineDetail, ProductName) == 356, "ProductName at byte 356");
PLK_STATIC_ASSERT(offsetof(PLK_EngineDetail, ProductNameShort) == 612, "ProductNameShort at 612");
PLK_STATIC_ASSERT(sizeof(PLK_Equiv) == 16, "PLK_Equiv is 16 bytes");
PLK_STATIC_ASSERT(sizeof(PLK_Property) == 88, "PLK_Property is 88 bytes");
PLK_STATIC_ASSERT(offsetof(PLK_Property, Value) == 64, "Value at byte 64");
PLK_STATIC_ASSERT(offsetof(PLK_Property, ReadOnly) == 80, "ReadOnly at byte 80");
PLK_STATIC_ASSERT(sizeof(PLK_Dictionary) == 292, "PLK_Dictionary is 292 bytes");
PLK_STATIC_ASSERT(offsetof(PLK_Dictionary, Type) == 32, "Type at byte 32");
PLK_STATIC_ASSERT(offsetof(PLK_Dictionary, Name) == 36, "Name at byte 36");
#if UINTPTR_MAX == 0xFFFFFFFFFFFFFFFFu
PLK_STATIC_ASSERT(sizeof(PLK_Sentence) == 40, "PLK_Sentence is 40 bytes");
PLK_STATIC_ASSERT(offsetof(PLK_Sentence, OriginalStart) == 8, "OriginalStart at byte 8");
PLK_STATIC_ASSERT(offsetof(PLK_Sentence, EquivCount) == 24, "EquivCount at byte 24");
PLK_STATIC_ASSERT(offsetof(PLK_Sentence, Equivs) == 32, "Equivs at byte 32");
PLK_STATIC_ASSERT(sizeof(PLK_UrlRewrite) == 16, "PLK_UrlRewrite is 16 bytes");
#else
PLK_STATIC_ASSERT(sizeof(PLK_Sentence) == 28, "PLK_Sentence is 28 bytes");
PLK_STATIC_ASSERT(sizeof(PLK_UrlRewrite) == 8, "PLK_UrlRewrite is 8 bytes");
#endif

#endif /* PARLINK2WEMBLE_H */
