/*
 * Turns a plain request into a wx file dialog and its answer into a UTF-8 path. On the way the
 * filter text is split at '|' into descriptions and pattern lists, each list at ';' into patterns,
 * and the pieces are joined again in their old order with the any-case twins added.
 */
#include "platform/wx/file_dialog.h"

#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/tokenzr.h>

namespace platform {

namespace {

bool IsAsciiLetter(wxUniChar c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// "*.edr" -> "*.[eE][dD][rR]"; empty when the pattern has no letter or already holds a
// class of its own.
wxString AnyCaseTwin(const wxString& pattern) {
    // Letters inside an existing class would get brackets of their own and break it.
    if (pattern.Contains("[")) return {};
    wxString twin;
    bool letters = false;
    for (wxUniChar c : pattern) {
        if (!IsAsciiLetter(c)) {
            twin += c;
            continue;
        }
        letters = true;
        twin << '[' << wxString(c).Lower() << wxString(c).Upper() << ']';
    }
    return letters ? twin : wxString();
}

wxString PatternsInAnyCase(const wxString& patterns) {
    wxString out;
    // The '\0' turns off wxSplit's escape character, which is otherwise a backslash, so
    // backslashes in a pattern stay as they are.
    for (const wxString& pattern : wxSplit(patterns, ';', '\0')) {
        if (!out.empty()) out += ';';
        out += pattern;
        if (wxString twin = AnyCaseTwin(pattern); !twin.empty()) out += ';' + twin;
    }
    return out;
}

}  // namespace

wxString MatchExtensionsInAnyCase(const wxString& wildcard) {
    if (wildcard.empty()) return wildcard;
    wxArrayString parts = wxSplit(wildcard, '|', '\0');
    // "*.udc" becomes "*.udc|*.udc;*.[uU][dD][cC]".
    if (parts.size() == 1) return wildcard + '|' + PatternsInAnyCase(wildcard);
    wxString out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out += '|';
        // Parts alternate from 0, description then patterns, so only odd ones are expanded. In
        // "All|*.*" part 1 has no letters and comes back unchanged.
        out += i % 2 == 1 ? PatternsInAnyCase(parts[i]) : parts[i];
    }
    return out;
}

std::optional<std::string> RunFileDialog(const FileDialogRequest& request) {
    long style = request.save ? wxFD_SAVE : wxFD_OPEN;
    if (request.confirmOverwrite) style |= wxFD_OVERWRITE_PROMPT;
    if (request.fileMustExist) style |= wxFD_FILE_MUST_EXIST;
    // Without an application or main window the dialog simply has no owner.
    wxWindow* owner = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    wxFileDialog dialog(owner, wxString::FromUTF8(request.title),
                        wxString::FromUTF8(request.folder), wxString::FromUTF8(request.fileName),
                        MatchExtensionsInAnyCase(wxString::FromUTF8(request.wildcard)), style);
    if (dialog.ShowModal() != wxID_OK) return std::nullopt;
    // OK without a name chosen is no choice.
    wxString path = dialog.GetPath();
    if (path.empty()) return std::nullopt;
    return path.utf8_string();
}

}  // namespace platform
