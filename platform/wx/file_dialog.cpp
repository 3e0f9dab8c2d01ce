#include "platform/wx/file_dialog.h"

#include <wx/app.h>
#include <wx/filedlg.h>

namespace platform {

std::optional<std::string> RunFileDialog(const FileDialogRequest& request) {
    long style = request.save ? wxFD_SAVE : wxFD_OPEN;
    if (request.confirmOverwrite) style |= wxFD_OVERWRITE_PROMPT;
    if (request.fileMustExist) style |= wxFD_FILE_MUST_EXIST;
    wxWindow* owner = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    wxFileDialog dialog(owner, wxString::FromUTF8(request.title),
                        wxString::FromUTF8(request.folder), wxString::FromUTF8(request.fileName),
                        wxString::FromUTF8(request.wildcard), style);
    if (dialog.ShowModal() != wxID_OK) return std::nullopt;
    // OK without a name chosen is no choice.
    wxString path = dialog.GetPath();
    if (path.empty()) return std::nullopt;
    return path.utf8_string();
}

}  // namespace platform
