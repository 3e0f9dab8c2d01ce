// ScriptManager: the one object that knows where scripts live, keeps the list of
// installed scripts (the list file in use) and runs one script at a time for the
// workspace (RunScript). The application owns it and hands it to those that need it;
// one at a time is registered by Init.
//
// Folders are Shift-JIS paths that end with "/". Script files are named relative to the
// scripts folder or by a full path (one that begins with "/").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tq/script/script_workspace.h"

namespace platform {
class ClipboardStore;
}

namespace tq {

class ScriptContext;

enum ScriptType : int16_t {
    kScriptTypeNone = 0,    // "操作"
    kScriptTypeInput = 1,   // "入力", TYPE "I"
    kScriptTypeOutput = 2,  // "出力", TYPE "O"
    kScriptTypeBoth = 3,    // "入出力", TYPE "B"
};

struct ScriptListEntry {
    int16_t index = 0;
    int16_t version = 1;
    int16_t type = kScriptTypeNone;
    std::string name;  // display name, at most 32 bytes
    std::string file;  // relative to the scripts folder, or a full path
};

// The longest display name an entry keeps; a longer NAME is cut before a whole
// character.
constexpr size_t kScriptNameBytes = 32;

class ScriptManager {
  public:
    ScriptManager();
    // Unregisters itself when registered.
    ~ScriptManager();
    ScriptManager(const ScriptManager&) = delete;
    ScriptManager& operator=(const ScriptManager&) = delete;

    // 0; -1 when a manager is already registered; -500 without a scripts folder (the
    // manager stays registered: the caller deletes it). Every other folder may be null.
    // List kind 1 uses the user's pattern list, 0 the user's script list.
    int16_t Init(const char* scripts, const char* system, const char* temp, const char* user,
                 const char* work, int listKind);
    void Unregister();

    // Reads the list in use, or with a copy source reads that and writes every accepted
    // line as the list in use. 0, -505 when a list does not open, -524 when the list in
    // use cannot be written (it is then left as it was).
    int16_t LoadList(const char* copySource = nullptr);
    // Writes the entries as the list in use: a script in the scripts folder by its bare
    // name, any other by its full path. 0 or -524 (the old list is left as it was).
    int16_t WriteList() const;
    // Replaces the entries (the selection dialog's rows), numbered in their order.
    void SetEntries(std::vector<ScriptListEntry> entries);

    int16_t ReadHeader(const char* file, ScriptListEntry* entry) const;
    int16_t ReadEntryHeader(int n, const char* file);

    const std::string& GetScriptDir() const { return scriptsFolder_; }
    const std::string& GetSystemDir() const { return systemFolder_; }
    const std::string& GetUserDir() const { return userFolder_; }
    const std::string& GetTempDir() const { return tempFolder_; }
    const std::string& GetWorkDir() const { return workFolder_; }
    const std::string& GetListFile() const { return listFile_; }
    int GetCount() const { return static_cast<int>(entries_.size()); }
    int GetCapacity() const { return capacity_; }
    ScriptListEntry* GetEntry(int n);
    int32_t GetLastErrorLine() const { return lastErrorLine_; }
    // The script of RunScript stops after its current statement (the session ends).
    void StopRunning();
    int16_t GetUsage() const { return usage_; }

    // The workspace's services; a null one until the workspace installs its own.
    void SetWorkspace(ScriptWorkspace* workspace) { workspace_ = workspace; }
    ScriptWorkspace& Workspace() { return workspace_ ? *workspace_ : nullWorkspace_; }

    // The full path of a script file name.
    std::string ScriptPath(std::string_view file) const;

    // Loads `file` for the view with the inputs of INFILE, OUTFILE and OPTION (null as
    // empty) and runs it when `run` is 1. The load's code when it fails (-501 while a
    // script runs); else 0 after a load without run, or the run's result: 0 or more for
    // an end, an exit, a stop or a run-time error the user has seen (where it stopped, at
    // most 32,767), -1 after exit0.
    int16_t RunScript(const char* file, ScriptView* view, const char* infile, const char* outfile,
                      const char* option, int run);

    // Copies the clipboard's text into a file, one line each (CR LF, LF and a lone CR
    // end a line; a line over 32,000 bytes is split before a whole character). 0 when a
    // file was written; -1 when the clipboard does not open (after a beep), holds no
    // text, or the file cannot be written.
    int16_t CopyClipboardToFile(platform::ClipboardStore& clipboard, const char* path);

    // Calls of ExecuteScript in progress for this manager's scripts (a nested script
    // shares its caller's manager); RunScript resets it.
    int16_t g_ScriptDepth = 0;

  private:
    std::vector<ScriptListEntry> entries_;
    int capacity_ = 0;
    ScriptContext* running_ = nullptr;
    std::string scriptsFolder_;
    std::string systemFolder_;
    std::string userFolder_;
    std::string tempFolder_;
    std::string listFile_;
    std::string workFolder_;
    int32_t lastErrorLine_ = 0;
    int16_t usage_ = 0;
    ScriptWorkspace* workspace_ = nullptr;
    NullScriptWorkspace nullWorkspace_;
};

// True for a full path (one that begins with "/"), as opposed to a name under the
// scripts folder.
bool IsFullScriptPath(std::string_view file);

// Reads a script's header line into `entry`. 0; -1 for a null entry or file or a kind
// that is not negative; -505 when the file does not open; -506 when the first line is
// missing or not a script header. Relative names are under `scriptsFolder`.
int16_t ReadScriptHeader(int kind, const char* file, ScriptListEntry* entry,
                         std::string_view scriptsFolder);

// The next line of a clipboard text from *position (CR LF, LF or a lone CR ends it; the
// last may end at the end); false when the text is used up.
bool SplitClipboardLine(std::string_view text, size_t* position, std::string_view* line);

}  // namespace tq
