/*
 * Wraps the toolkit's folder picker and hands the chosen path back in Shift-JIS without trailing
 * slashes.
 */
#include "tq/dictionary_ui/wx/dlg_dir.h"

#include "platform/codepage.h"
#include "platform/wx/wx_text.h"

namespace tq {

DlgDir::DlgDir(wxWindow* parent, const CString& initialFolder)
    : wxDirDialog(parent, wxString::FromUTF8("ﾌｫﾙﾀﾞ指定"), platform::ToWxText(initialFolder.str()),
                  wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST) {
    SetId(IDD);
}

int DlgDir::DoModal() {
    return ShowModal() == wxID_OK ? 1 : 2;
}

CString DlgDir::FolderOf(const CString& path) {
    // "/data/dic//" becomes "/data/dic"; the size test keeps "/" from becoming empty. No Shift-JIS
    // trail byte equals "/".
    std::string s = path.str();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return CString(s);
}

int DlgDir::GetFolder(CString& folder) const {
    folder = FolderOf(CString(platform::Utf8ToSjis(GetPath().utf8_string())));
    return 1;
}

}  // namespace tq
