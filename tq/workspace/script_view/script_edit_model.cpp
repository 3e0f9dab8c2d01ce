/*
 * Reads a script's statements for editing, checks edited text by loading it from a work file, and
 * saves it under a path the user chose. Check and Save both begin by writing the work file, and
 * Save then moves that file into place, keeping the old one as a backup. The usage found by the
 * last check that passed is kept here and goes into the header of files written later, so a check
 * has to come before a save for the header to be right. The entry changes when a save succeeds and
 * not before.
 */
#include "tq/workspace/script_view/script_edit_model.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <filesystem>

#include "platform/atomic_file.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "tq/core/message_display.h"
#include "tq/script/script_commands.h"
#include "tq/script/script_errors.h"
#include "tq/script/script_language.h"
#include "tq/script/script_text_file.h"
#include "tq/script/script_workspace.h"

namespace tq {

namespace {

namespace fs = std::filesystem;

// The longest line of the edit control the file keeps.
constexpr size_t kEditLineBytes = 4090;

// A view for the check: scripts load for it, and it never runs a command.
class CheckOnlyView : public ScriptView {
  public:
    bool HasPane() const override { return true; }
    int32_t RunScriptCommand(ScriptCommandCall&) override { return 0; }
};

fs::path Native(const std::string& path) { return platform::SjisToNativePath(path); }

// Shows the path, the script error text for a failed write and the system's reason, one per line.
void ReportWriteFailure(const std::string& path, int error) {
    std::string message;
    std::string group;
    ScriptErrorText(&message, &group, kScriptErrWrite);
    ShowErrorText("%s\n%s\n%s", path, message, std::strerror(error));
}

}  // namespace

ScriptEditModel::ScriptEditModel(ScriptManager& manager, ScriptView* view, ScriptListEntry entry,
                                 int32_t clientId)
    : manager_(manager), view_(view), entry_(std::move(entry)) {
    char number[16];
    // The client's number keeps the work files of different clients apart: client 7 gets
    // #JUS00007.usc.
    std::snprintf(number, sizeof number, "%05d", static_cast<int>(clientId));
    workFile_ = manager_.GetUserDir() + "work/#JUS" + number + ".usc";
}

ScriptEditModel::~ScriptEditModel() {
    if (keepWorkFile_) return;
    std::error_code error;
    // The overload with an error code does not throw, and a missing file is no error to it. That
    // is the normal case after a save, which has moved the work file away.
    fs::remove(Native(workFile_), error);
}

std::string ScriptEditModel::ReadStatements() const {
    if (entry_.type < 0) return {};
    std::unique_ptr<ScriptText> text = OpenScriptText(manager_.ScriptPath(entry_.file), "r");
    if (!text) return {};
    std::string statements;
    char buffer[kScriptMaxLine * 8];
    // The first line is the header. It is dropped here, and FileText writes a new one.
    if (!ReadScriptLine(buffer, sizeof buffer, *text)) return {};
    while (ReadScriptLine(buffer, sizeof buffer, *text)) {
        std::string_view line(buffer);
        std::string reduced;
        // The closing tag is looked for in the normalized line, while the line kept for the editor
        // is the one read from the file.
        if (NormalizeScriptLine(line, &reduced) == 0 && reduced.starts_with("</SCRIPT>")) break;
        if (line.ends_with("\r\n")) {
            line.remove_suffix(2);
            statements.append(line).append("\n");
        } else {
            // A line without CR LF is added as it was read, so one that came in pieces, being
            // longer than the buffer, is joined again without a break.
            statements.append(line);
        }
    }
    return statements;
}

// The low two bits of the usage choose the type letter: 0 gives E, 1 gives I, 2 gives O and 3
// gives B. Higher bits are dropped by the mask, which keeps the index within the table.
std::string ScriptEditModel::FileText(const std::string& name, int16_t usage, const std::string& statements) {
    static const char* const kTypeLetters[] = {"E", "I", "O", "B"};
    std::string text = "<SCRIPT LANGUAGE=\"UlmaScript\" NAME=\"" + name + "\" TYPE=\"" +
                       kTypeLetters[usage & 3] + "\" VERS=\"1\">\r\n";
    size_t start = 0;
    // The loop also visits the empty rest after a final line break, which is then dropped: "a\nb"
    // gives two lines, "a\n" gives one, and "a\n\n" gives a and a blank line. Empty statements
    // give none.
    while (start <= statements.size()) {
        size_t end = statements.find('\n', start);
        const bool last = end == std::string::npos;
        if (last) end = statements.size();
        std::string_view line = std::string_view(statements).substr(start, end - start);
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (last && line.empty()) break;
        text.append(CutBeforeCharacter(line, kEditLineBytes)).append("\r\n");
        start = end + 1;
    }
    return text + "</SCRIPT>";
}

bool ScriptEditModel::WriteWorkFile(const std::string& name, const std::string& statements) {
    std::error_code error;
    // The error is not looked at here, because a folder that could not be made shows up as a
    // failed write just below.
    fs::create_directories(Native(workFile_).parent_path(), error);
    platform::AtomicWriteResult written =
        platform::WriteFileAtomically(Native(workFile_), FileText(name, usage_, statements));
    if (written.ok()) return true;
    ReportWriteFailure(workFile_, written.error);
    return false;
}

int ScriptEditModel::Check(const std::string& name, const std::string& statements) {
    if (!WriteWorkFile(name, statements)) return kCheckNotWritten;
    CheckOnlyView checkView;
    ScriptView* view = view_ ? view_ : &checkView;
    if (manager_.RunScript(workFile_.c_str(), view, nullptr, nullptr, nullptr, 0) >= 0) {
        // The usage is taken over after a successful load, so a failed check leaves the earlier
        // value in place.
        usage_ = manager_.GetUsage();
        return kCheckPassed;
    }
    return std::max(0, manager_.GetLastErrorLine() - 2);
}

bool ScriptEditModel::InScriptsFolder() const {
    const std::string path = manager_.ScriptPath(entry_.file);
    const std::string& folder = manager_.GetScriptDir();
    // True for files directly in the folder, not in its subfolders. The folder's name has to end
    // in a slash for this: with /s/, the path /s/a.usc matches and /s/je/a.usc does not.
    return path.starts_with(folder) && path.find('/', folder.size()) == std::string::npos;
}

std::string ScriptEditModel::ProposedPath(bool toUserFolder) const {
    const std::string path = manager_.ScriptPath(entry_.file);
    if (!toUserFolder) return path;
    const fs::path native = Native(path);
    return manager_.GetUserDir() + "je/" + platform::NativeToSjisPath(native.stem()) + ".usc";
}

bool ScriptEditModel::Save(const std::string& name, const std::string& statements, const std::string& path) {
    if (!WriteWorkFile(name, statements)) return false;
    const fs::path target = Native(path);
    fs::path backup = target;
    // The extension is replaced, not added: x.usc is kept as x.bak. An older backup of that name
    // is removed first.
    backup.replace_extension(".bak");
    std::error_code error;
    fs::remove(backup, error);
    // symlink_status looks at the link itself, so a link whose target is gone also counts as a
    // file to move aside.
    const bool hadFile = fs::exists(fs::symlink_status(target, error));
    if (hadFile && std::rename(target.c_str(), backup.c_str()) != 0) {
        // The file at the target is still in place here, and the new text exists in the work file,
        // which the destructor must now leave alone.
        keepWorkFile_ = true;
        ReportWriteFailure(path, errno);
        return false;
    }
    bool placed = std::rename(Native(workFile_).c_str(), target.c_str()) == 0;
    // errno is taken at once, before later calls can change it.
    int failure = placed ? 0 : errno;
    if (!placed && failure == EXDEV) {
        // The work folder lies on another file system: copy what was checked.
        platform::AtomicWriteResult written =
            platform::WriteFileAtomically(target, FileText(name, usage_, statements));
        placed = written.ok();
        failure = written.error;
        if (placed) fs::remove(Native(workFile_), error);
    }
    if (!placed) {
        // Puts the old file back under its name, so a failed save does not leave the path empty.
        if (hadFile) std::rename(backup.c_str(), target.c_str());
        // The text stays in the work file until the user saves it somewhere.
        keepWorkFile_ = true;
        ReportWriteFailure(path, failure);
        return false;
    }
    // Clears what an earlier failed save may have set.
    keepWorkFile_ = false;
    entry_.file = path;
    entry_.type = usage_;
    entry_.name = name.empty() ? platform::NativeToSjisPath(target.filename()) : name;
    return true;
}

}  // namespace tq
