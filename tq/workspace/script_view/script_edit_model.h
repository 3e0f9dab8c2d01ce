// What the script editor does apart from its widgets: the script's statements read
// from its file, the work file a check loads, the check itself and the save with its
// ".bak". Texts are Shift-JIS with LF line breaks, as the edit control holds them.
#pragma once

#include <cstdint>
#include <string>

#include "tq/script/script_manager.h"

namespace tq {

class ScriptView;

class ScriptEditModel {
  public:
    // The check loads scripts for `view`; without one, for a view that only loads.
    ScriptEditModel(ScriptManager& manager, ScriptView* view, ScriptListEntry entry, int32_t clientId);
    // Deletes the work file, unless a failed save left the only copy of the text there.
    ~ScriptEditModel();
    ScriptEditModel(const ScriptEditModel&) = delete;
    ScriptEditModel& operator=(const ScriptEditModel&) = delete;

    const ScriptListEntry& entry() const { return entry_; }
    const std::string& workFile() const { return workFile_; }
    // The usage bits of the last check that passed (0 until one does).
    int16_t usage() const { return usage_; }

    // The statements of the entry's file (none for a new script): the lines after the
    // header up to "</SCRIPT>", with LF line ends.
    std::string ReadStatements() const;

    // The file the editor writes for these statements.
    static std::string FileText(const std::string& name, int16_t usage, const std::string& statements);

    // Writes the work file and loads it without running. kCheckPassed, kCheckNotWritten
    // (after telling the user), or the failing statement's line in the statements
    // (0 for the first).
    static constexpr int kCheckPassed = -1;
    static constexpr int kCheckNotWritten = -2;
    int Check(const std::string& name, const std::string& statements);

    // Whether the entry's file lies in the scripts folder, and the path the save dialog
    // proposes (the user folder's je/ when `toUserFolder`).
    bool InScriptsFolder() const;
    std::string ProposedPath(bool toUserFolder) const;

    // Writes the work file and puts it at `path`, the file that was there kept as
    // "<name>.bak". On success the entry names the file, the checked usage and the name
    // (the file's name when `name` is empty). False after telling the user what failed;
    // a file that was at `path` is then back in its place.
    bool Save(const std::string& name, const std::string& statements, const std::string& path);

  private:
    bool WriteWorkFile(const std::string& name, const std::string& statements);

    ScriptManager& manager_;
    ScriptView* view_;
    ScriptListEntry entry_;
    std::string workFile_;
    int16_t usage_ = 0;
    bool keepWorkFile_ = false;
};

}  // namespace tq
