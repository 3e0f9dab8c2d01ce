/* The entry points of a pattern-manager library: a library, named per engine by the
 * client library's configuration, that rewrites an HTML page before it is parsed and the
 * translated texts afterwards. Texts travel in files; every processing call answers 1
 * when it wrote its result to the destination file. The client library that loads such a
 * library owns this header; the stand-in in engines/patmanager implements it. */
#ifndef PARLINK2WEMBLE_PAT_MANAGER_API_H
#define PARLINK2WEMBLE_PAT_MANAGER_API_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef void* PATMGR_HANDLE;

/* Post-processing flags: the kind (1 source texts, 2 translated texts), plus these. */
#define PATMGR_FLAG_HTML 0x10
#define PATMGR_FLAG_LIST 0x20

/* A manager for English (EJ) or Japanese (JE) source text; null on failure. */
PATMGR_HANDLE CreatePatManagerEJ(const char* serverFolder);
PATMGR_HANDLE CreatePatManagerJE(const char* serverFolder);
int32_t PatManagerSetCatalogFile(PATMGR_HANDLE manager, const char* catalogPath);
int32_t PatPreProcess(PATMGR_HANDLE manager, const char* sourcePath, const char* destinationPath);
int32_t PatPostProcess(PATMGR_HANDLE manager, const char* sourcePath, const char* destinationPath, int32_t flags);
void DeletePatManager(PATMGR_HANDLE manager);

typedef PATMGR_HANDLE (*PFN_CreatePatManager)(const char*);
typedef int32_t (*PFN_PatManagerSetCatalogFile)(PATMGR_HANDLE, const char*);
typedef int32_t (*PFN_PatPreProcess)(PATMGR_HANDLE, const char*, const char*);
typedef int32_t (*PFN_PatPostProcess)(PATMGR_HANDLE, const char*, const char*, int32_t);
typedef void (*PFN_DeletePatManager)(PATMGR_HANDLE);

#ifdef __cplusplus
}
#endif

#endif /* PARLINK2WEMBLE_PAT_MANAGER_API_H */
