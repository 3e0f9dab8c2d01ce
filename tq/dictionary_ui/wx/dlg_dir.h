// DlgDir (1536 "ﾌｫﾙﾀﾞ指定"): picks a folder. Run it on the current folder and, after
// OK, take the chosen folder with GetFolder.
#pragma once

#include <wx/dirdlg.h>

#include "platform/cstring.h"

namespace tq {

class DlgDir : public wxDirDialog {
  public:
    static constexpr int IDD = 1536;

    DlgDir(wxWindow* parent, const CString& initialFolder);

    // 1 (OK) or 2 (cancel).
    int DoModal();
    // The chosen folder without a trailing separator (the root stays "/"); always 1.
    int GetFolder(CString& folder) const;
    // The same rule on a path as the dialog gives it.
    static CString FolderOf(const CString& path);
};

}  // namespace tq
