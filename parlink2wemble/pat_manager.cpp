/*
 * Runs text through a pattern-manager library opened at run time, with files carrying the text in
 * both directions. Load opens the library and creates one manager, Unload undoes both, and the
 * processing methods refuse to work until both exist. PreProcess and PostProcess go through
 * Process, which replaces the caller's text only once the result has been read back.
 * PostProcessList packs a list into one text, a line per entry, and unpacks the answer into the
 * list. RemoveTagEscapes needs no library.
 */
#include "parlink2wemble/pat_manager.h"

#include <dlfcn.h>

#include "parlink2wemble/cp932_codec.h"
#include "parlink2wemble/text_functions.h"
#include "parlink2wemble/wemble_app.h"
#include "parlink2wemble/work_folder.h"
#include "platform/paths.h"

namespace plk {

namespace {

// Gives null when the library does not export the name, so each caller tests the pointer before
// calling.
template <typename F>
F Symbol(void* module, const char* name) {
    return reinterpret_cast<F>(dlsym(module, name));
}

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

std::string PatTempExtension(int kind, bool html) {
    if (kind == 4) return ".csv";
    if (kind == 3) return ".out";
    return html ? ".html" : ".txt";
}

bool CPatManager::Load(const std::string& library, const std::string& serverFolder, const std::string& catalog,
                       int mode) {
    // Drops an earlier library and manager first, so a refused path also leaves the object
    // inactive.
    Unload();
    // Loaded by its full path only, and without changing the current folder: the
    // library's own dependencies are found through its RUNPATH.
    if (library.empty() || library[0] != '/') return false;
    module_ = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module_) {
        const char* error = dlerror();
        TraceLog(2, "CPatManager::Load() %s", error ? error : library.c_str());
        return false;
    }
    // A mode other than 0 or 1 has no creator, and the library opened above is closed again.
    const char* create = mode == 0 ? "CreatePatManagerEJ" : mode == 1 ? "CreatePatManagerJE" : nullptr;
    if (!create) {
        Unload();
        return false;
    }
    if (auto make = Symbol<PFN_CreatePatManager>(module_, create)) manager_ = make(serverFolder.c_str());
    if (manager_ && !catalog.empty()) {
        if (auto setCatalog = Symbol<PFN_PatManagerSetCatalogFile>(module_, "PatManagerSetCatalogFile"))
            setCatalog(manager_, catalog.c_str());
    }
    // Without a manager the answer is false although the library is still open; the next Load or
    // Unload closes it.
    return active();
}

void CPatManager::Unload() {
    // The manager goes before dlclose, because the function that deletes it lives in the library.
    if (module_ && manager_) {
        if (auto remove = Symbol<PFN_DeletePatManager>(module_, "DeletePatManager")) remove(manager_);
    }
    manager_ = nullptr;
    if (module_) dlclose(module_);
    module_ = nullptr;
}

bool CPatManager::Process(std::string& text, const char* sourcePrefix, const char* destinationPrefix, int kind,
                          int flags, bool pre) {
    if (!active()) return false;
    const bool html = (flags & PATMGR_FLAG_HTML) != 0;
    const std::string extension = PatTempExtension(kind, html);
    auto source = platform::CreateTempFile(workFolder_, sourcePrefix, extension);
    if (!source) return false;
    TempFileGuard sourceGuard(*source);
    auto destination = platform::CreateTempFile(workFolder_, destinationPrefix, extension);
    if (!destination) return false;
    TempFileGuard destinationGuard(*destination);
    if (!WriteFileText(*source, text)) return false;
    int32_t answer = 0;
    if (pre) {
        if (auto call = Symbol<PFN_PatPreProcess>(module_, "PatPreProcess"))
            answer = call(manager_, source->c_str(), destination->c_str());
    } else {
        if (auto call = Symbol<PFN_PatPostProcess>(module_, "PatPostProcess"))
            answer = call(manager_, source->c_str(), destination->c_str(), flags);
    }
    // A missing entry point leaves the answer at 0 and so counts as a failure too.
    if (answer != 1) return false;
    auto result = ReadFileText(*destination);
    if (!result) return false;
    text = std::move(*result);
    return true;
}

bool CPatManager::PreProcess(std::string& text, bool html) {
    return Process(text, "preprocsrc", "preprocdst", 1, html ? PATMGR_FLAG_HTML : 0, true);
}

bool CPatManager::PostProcess(std::string& text, int kind, bool html, bool list) {
    // The kind shares the word with the flag bits: kind 2 with html and list gives 0x32.
    int flags = kind | (html ? PATMGR_FLAG_HTML : 0) | (list ? PATMGR_FLAG_LIST : 0);
    return Process(text, "postprocsrc", "postprocdst", kind, flags, false);
}

bool CPatManager::PostProcessList(std::vector<std::string>& texts, int kind, bool html) {
    std::vector<std::string> lines = texts;
    // A line break inside an entry would later split it in two. CRLF is replaced first, so that it
    // becomes one space and not two.
    for (std::string& line : lines) {
        ReplaceAll(line, "\r\n", " ");
        ReplaceAll(line, "\r", " ");
        ReplaceAll(line, "\n", " ");
    }
    std::string joined = JoinStrings(lines, "\r\n");
    if (!PostProcess(joined, kind, html, true)) return false;
    size_t tail = joined.rfind("\r\n");
    if (tail != std::string::npos && tail + 3 >= joined.size()) joined.erase(tail, 2);
    const size_t former = texts.size();
    SplitString(joined, texts, "\r\n");
    // A shorter answer is filled up with empty strings, so the caller's former indexes stay valid;
    // a longer one is kept as it is.
    if (texts.size() < former) texts.resize(former);
    return true;
}

void RemoveTagEscapes(std::string& text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        // A double-byte character is copied whole: its trail byte may be a backslash.
        if (platform::IsMbcsLeadByte(static_cast<unsigned char>(text[i]))) {
            // If the lead byte is the last byte, append takes just that one, and i passes the end
            // and stops the loop.
            out.append(text, i, 2);
            i += 2;
            continue;
        }
        if (text[i] == '\\' && i + 1 < text.size()) {
            char next = text[i + 1];
            if (next == '_' || next == '|' || next == '}') {
                i += 2;
                continue;
            }
            // The letter and the brace go with the backslash: "a\b{c\}" loses "\b{" here and "\}"
            // above, which leaves "ac".
            if (IsAsciiLetter(next) && i + 2 < text.size() && text[i + 2] == '{') {
                i += 3;
                continue;
            }
        }
        out.push_back(text[i++]);
    }
    text = std::move(out);
}

}  // namespace plk
