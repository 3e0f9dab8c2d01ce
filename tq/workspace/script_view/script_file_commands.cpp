// File-system and clipboard commands of the scripts. Paths are Shift-JIS and used as
// the script gives them.
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/clipboard.h"
#include "platform/paths.h"
#include "tq/core/sjis_chars.h"
#include "tq/script/script_commands.h"
#include "tq/script/script_context.h"
#include "tq/script/script_manager.h"
#include "tq/script/script_text_file.h"
#include "tq/workspace/script_view/script_tool_commands.h"

namespace tq {

namespace {

namespace fs = std::filesystem;

fs::path Native(const std::string& path) { return platform::SjisToNativePath(path); }

// MoveFile: never over an existing file, and across file systems by copying.
bool MoveFileTo(const fs::path& from, const fs::path& to) {
    std::error_code error;
    // Existence is tested on the links themselves, so a dangling link at the destination blocks
    // the move. The test is needed because rename on POSIX systems replaces an existing file.
    if (fs::exists(fs::symlink_status(to, error)) || !fs::exists(fs::symlink_status(from, error))) return false;
    if (std::rename(from.c_str(), to.c_str()) == 0) return true;
    // Copying is the way out for a move between file systems, and for regular files alone. Other
    // failures of rename, and a folder on another file system, end the move.
    if (errno != EXDEV || !fs::is_regular_file(from, error)) return false;
    if (!fs::copy_file(from, to, fs::copy_options::none, error)) return false;
    if (fs::remove(from, error)) return true;
    // The source could not be deleted, so the copy is taken back and the file does not end up in
    // both places.
    fs::remove(to, error);
    return false;
}

bool CopyFileTo(const fs::path& from, const fs::path& to, bool replace) {
    std::error_code error;
    // Without `replace` an existing destination makes the copy fail.
    return fs::copy_file(from, to, replace ? fs::copy_options::overwrite_existing : fs::copy_options::none,
                         error);
}

// Arguments 1 to 3 receive folder, name and extension: "C:\dir\a.b.txt" gives "C:\dir\", "a.b" and
// ".txt". The separator stays with the folder and the dot with the extension, so the three parts
// joined give the path again.
int32_t SplitPath(ScriptCommandCall& call) {
    const std::string& path = call.Text(0);
    // The second byte of a Shift-JIS character can equal the backslash, so this search must go by
    // characters. The dot can be searched by bytes, as its code does not occur as a second byte.
    const size_t slash = FindLastSjisCharOf(path, "/\\");
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::string_view file = std::string_view(path).substr(nameStart);
    size_t dot = file.rfind('.');
    // Without a dot the whole file name is the name and the extension is empty.
    if (dot == std::string_view::npos) dot = file.size();
    call.SetText(1, std::string_view(path).substr(0, nameStart));
    call.SetText(2, file.substr(0, dot));
    call.SetText(3, file.substr(dot));
    return 1;
}

// The file's text with every line ended by CR LF, read once, so what the clipboard
// receives is exactly what was read.
int32_t ClipLoad(ScriptCommandCall& call, ScriptToolHost& host) {
    UniqueFile file = OpenTextFile(call.Text(0), "r");
    if (!file) return 0;
    std::string text;
    char buffer[32000];
    while (ReadTextLine(buffer, sizeof buffer, file.get())) {
        std::string_view line(buffer);
        // A line longer than the buffer arrives in pieces, and the pieces without a line feed get
        // no CR LF, so the line stays whole. A last line without a line feed stays without one:
        // "a\nb" becomes "a\r\nb".
        const bool ended = !line.empty() && line.back() == '\n';
        if (ended) line.remove_suffix(1);
        text.append(line);
        if (ended) text.append("\r\n");
    }
    // A clipboard that does not take the text is signalled by a beep as well as by 0; an
    // unreadable file just returns 0.
    if (!host.Clipboard().Put(text, std::nullopt)) {
        call.Context().Workspace().Beep();
        return 0;
    }
    return 1;
}

int32_t ClipSave(ScriptCommandCall& call, ScriptToolHost& host) {
    ScriptManager* manager = call.Context().Manager();
    if (manager == nullptr) return 0;
    return manager->CopyClipboardToFile(host.Clipboard(), call.Text(0).c_str()) < 0 ? 0 : 1;
}

}  // namespace

// Runs the command if it is one of this group and returns nullopt if not. Failures of the file
// system come back as 0 without a message, and empty paths are turned down before remove, rename,
// move or copy is tried.
std::optional<int32_t> RunScriptFileCommand(ScriptCommandCall& call, ScriptToolHost& host) {
    using Id = ScriptCommandId;
    switch (call.Id()) {
        case Id::isfile:
            return IsReadableFile(call.Text(0)) ? 1 : 0;
        case Id::fileremove:
            return !call.Text(0).empty() && std::remove(Native(call.Text(0)).c_str()) == 0 ? 1 : 0;
        case Id::filerename:
            // On POSIX systems this replaces an existing file of the new name, where filemove
            // refuses to. It does not reach across file systems either.
            return !call.Text(0).empty() && !call.Text(1).empty() &&
                           std::rename(Native(call.Text(0)).c_str(), Native(call.Text(1)).c_str()) == 0
                       ? 1
                       : 0;
        case Id::filemove:
            return !call.Text(0).empty() && !call.Text(1).empty() &&
                           MoveFileTo(Native(call.Text(0)), Native(call.Text(1)))
                       ? 1
                       : 0;
        case Id::filecopy:
            // An existing destination is overwritten just when the third argument is 1.
            return !call.Text(0).empty() && !call.Text(1).empty() &&
                           CopyFileTo(Native(call.Text(0)), Native(call.Text(1)), call.Int(2) == 1)
                       ? 1
                       : 0;
        case Id::splitpath:
            return SplitPath(call);
        case Id::clipload:
            return ClipLoad(call, host);
        case Id::clipsave:
            return ClipSave(call, host);
        default:
            return std::nullopt;
    }
}

}  // namespace tq
