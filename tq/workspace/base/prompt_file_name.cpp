/*
 * Asks the user for a file through the platform's dialog and hands the choice back as a Shift-JIS
 * path; a cancelled dialog leaves *path untouched.
 */
#include "tq/workspace/base/prompt_file_name.h"

#include <filesystem>
#include <optional>
#include <string>

#include "platform/paths.h"
#include "platform/wx/file_dialog.h"

namespace tq {

int PromptFileName(CString* path, int mode, const char* title, const char* filter) {
    if (!path) return 0;
    // The base folder is two levels above the executable: /opt/tq/bin/tq gives /opt/tq.
    auto request = MakeFileDialogRequest(path->GetString(), mode, title, filter,
                                         platform::ExecutablePath().parent_path().parent_path());
    auto chosen = platform::RunFileDialog(request);
    if (!chosen) return 0;
    *path = CString(platform::NativeToSjisPath(std::filesystem::path(*chosen)));
    return 1;
}

}  // namespace tq
