// A pattern-manager library for the bridge's tests, scripted by its catalogue file: each
// line of the catalogue names one behaviour ("pre=fail", "post=two-lines",
// "post=escape"); every call is logged to the catalogue's path + ".log".
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "parlink2wemble/pat_manager_api.h"

namespace {

// The library keeps one Manager for each handle: a create function allocates it,
// PatManagerSetCatalogFile gives it its script and log path, and DeletePatManager frees it. The
// two processing calls read a source file, change the text where the script asks for it and write
// a destination file. Until the catalogue is set there is no script and nothing is logged.
struct Manager {
    std::string kind;
    std::string folder;
    std::string script;
    std::string log;
};

// A file that cannot be opened reads as an empty text. Binary mode keeps the CR LF pairs that the
// list handling searches for.
std::string Read(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool Write(const char* path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out);
}

void Log(const Manager* m, const std::string& line) {
    // The file is opened for appending and closed again for each line, so a test can read it at
    // any time and the lines of successive managers follow one another.
    if (!m->log.empty()) std::ofstream(m->log, std::ios::app) << line << "\n";
}

// The script is searched as one text and not split into lines.
bool Has(const Manager* m, const char* behaviour) { return m->script.find(behaviour) != std::string::npos; }

}  // namespace

extern "C" {

__attribute__((visibility("default"))) PATMGR_HANDLE CreatePatManagerEJ(const char* folder) {
    return new Manager{"EJ", folder ? folder : "", "", ""};
}

__attribute__((visibility("default"))) PATMGR_HANDLE CreatePatManagerJE(const char* folder) {
    return new Manager{"JE", folder ? folder : "", "", ""};
}

__attribute__((visibility("default"))) int32_t PatManagerSetCatalogFile(PATMGR_HANDLE handle, const char* catalog) {
    auto* m = static_cast<Manager*>(handle);
    m->script = Read(catalog);
    m->log = std::string(catalog) + ".log";
    // The create call is logged only now because the log path was not known before.
    Log(m, "create " + m->kind + " " + m->folder);
    return 1;
}

__attribute__((visibility("default"))) int32_t PatPreProcess(PATMGR_HANDLE handle, const char* source,
                                                             const char* destination) {
    auto* m = static_cast<Manager*>(handle);
    Log(m, "pre");
    // The call is logged first, and the destination file is never written.
    if (Has(m, "pre=fail")) return 0;
    return Write(destination, Read(source)) ? 1 : 0;
}

__attribute__((visibility("default"))) int32_t PatPostProcess(PATMGR_HANDLE handle, const char* source,
                                                              const char* destination, int32_t flags) {
    auto* m = static_cast<Manager*>(handle);
    char line[32];
    std::snprintf(line, sizeof line, "post 0x%x", static_cast<unsigned>(flags));
    Log(m, line);
    std::string text = Read(source);
    if (Has(m, "post=two-lines") && (flags & PATMGR_FLAG_LIST)) {
        size_t first = text.find("\r\n");
        size_t second = first == std::string::npos ? first : text.find("\r\n", first + 2);
        // "one", "two", "three" on three lines is cut at the second break, giving
        // "one\r\ntwo\r\n". A text with fewer than two breaks passes unchanged.
        if (second != std::string::npos) text = text.substr(0, second) + "\r\n";
    }
    // These are marks that RemoveTagEscapes takes out again.
    if (Has(m, "post=escape")) text = "\\_" + text + "\\b{";
    return Write(destination, text) ? 1 : 0;
}

__attribute__((visibility("default"))) void DeletePatManager(PATMGR_HANDLE handle) {
    auto* m = static_cast<Manager*>(handle);
    // The log path is in the object, so this must come before the delete.
    Log(m, "delete");
    delete m;
}

}  // extern "C"
