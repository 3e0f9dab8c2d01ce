// The stand-in pattern manager: a library with the entry points of the outside pattern
// manager that rewrites nothing. Each processing call copies its source file to its
// destination unchanged, so a configured engine runs every step of the pattern-manager
// road while pages and texts stay as they are.
#include <cstdio>
#include <memory>
#include <new>
#include <string>

#include "parlink2wemble/pat_manager_api.h"

namespace {

struct Manager {
    bool englishSource = true;
    std::string serverFolder;
    std::string catalog;
};

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

int32_t CopyFile(const char* source, const char* destination) {
    if (!source || !destination) return 0;
    std::unique_ptr<std::FILE, FileCloser> in(std::fopen(source, "rb"));
    if (!in) return 0;
    std::unique_ptr<std::FILE, FileCloser> out(std::fopen(destination, "wb"));
    if (!out) return 0;
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, in.get())) > 0)
        if (std::fwrite(buffer, 1, n, out.get()) != n) return 0;
    if (std::ferror(in.get())) return 0;
    return std::fclose(out.release()) == 0 ? 1 : 0;
}

PATMGR_HANDLE Create(const char* serverFolder, bool englishSource) {
    auto* manager = new (std::nothrow) Manager;
    if (!manager) return nullptr;
    manager->englishSource = englishSource;
    if (serverFolder) manager->serverFolder = serverFolder;
    return manager;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) PATMGR_HANDLE CreatePatManagerEJ(const char* serverFolder) {
    return Create(serverFolder, true);
}

__attribute__((visibility("default"))) PATMGR_HANDLE CreatePatManagerJE(const char* serverFolder) {
    return Create(serverFolder, false);
}

__attribute__((visibility("default"))) int32_t PatManagerSetCatalogFile(PATMGR_HANDLE manager,
                                                                        const char* catalogPath) {
    if (!manager || !catalogPath) return 0;
    static_cast<Manager*>(manager)->catalog = catalogPath;
    return 1;
}

__attribute__((visibility("default"))) int32_t PatPreProcess(PATMGR_HANDLE manager, const char* sourcePath,
                                                             const char* destinationPath) {
    return manager ? CopyFile(sourcePath, destinationPath) : 0;
}

__attribute__((visibility("default"))) int32_t PatPostProcess(PATMGR_HANDLE manager, const char* sourcePath,
                                                              const char* destinationPath, int32_t) {
    return manager ? CopyFile(sourcePath, destinationPath) : 0;
}

__attribute__((visibility("default"))) void DeletePatManager(PATMGR_HANDLE manager) {
    delete static_cast<Manager*>(manager);
}

}  // extern "C"
