// The file dialogs of the view's open, save-as and text-output commands, as models:
// DlgFile remembers per dialog name the folder and the filter entry last used (profile
// section DIR); DlgFileEx adds the purpose list that turns the chosen entry into a file
// or output kind, and, in the JEJ direction, the save that names the JE file (".JDR")
// and the EJ file (".EDR") at once. The window side shows the dialog and feeds the
// user's actions in.
#pragma once

#include <string>
#include <vector>

#include "platform/cstring.h"

namespace tq {

// Flags of the dialogs.
inline constexpr unsigned kDlgFileMustExist = 0x1000;
inline constexpr unsigned kDlgHideReadOnly = 0x4;
inline constexpr unsigned kDlgOverwritePrompt = 0x2;

class DlgFile {
  public:
    // `name` may be null (no folder remembered). The filter separates its parts by "|".
    DlgFile(const char* name, bool openDialog, const char* defaultExtension, const char* startName,
            unsigned flags, const char* filter);
    // Remembers the folder and the filter entry of a chosen file.
    virtual ~DlgFile();
    DlgFile(const DlgFile&) = delete;
    DlgFile& operator=(const DlgFile&) = delete;

    // The dialog's description pairs of the filter.
    std::vector<std::pair<CString, CString>> FilterEntries() const;

    CString name;
    CString folderKey;
    CString filterKey;
    bool openDialog = true;
    CString defaultExtension;
    unsigned flags = 0;
    CString filter;
    CString title;
    CString startFolder;  // from DIR/<name>DIR
    int filterIndex = 1;  // 1-based, from DIR/<name>FILTER
    CString fileName;     // the start name, then what the user named
    CString chosenPath;   // full path after OK; empty after cancel
};

class DlgFileEx : public DlgFile {
  public:
    static constexpr int kModeOpen = 0;
    static constexpr int kModeOutput = 2;
    static constexpr int kModeSaveAs = 3;
    static constexpr int kModeSaveBoth = 4;  // stored as 3

    // `direction`: the caller's translation direction, fixed for the dialog's life;
    // `ocrAvailable` adds the image purpose to the open dialog.
    DlgFileEx(int mode, const char* name, bool openDialog, const char* defaultExtension,
              const char* startName, unsigned flags, const char* filter, int direction,
              bool ocrAvailable);
    ~DlgFileEx() override;

    std::vector<CString> Purposes() const;
    bool PurposeListEnabled() const { return mode != kModeSaveAs; }
    // Selection change of the purpose list (and the dialog's start).
    void OnPurposeChange(int index);
    CString OutputSuffix(int index, int forMode) const;
    void OnInitDialog();

    // The JEJ save: one dialog names both files.
    bool IsBothFilesSave() const { return bothFiles_; }
    void LayoutBothFiles();
    // Whether OK may be pressed (at least one box set).
    bool UpdateBothFiles() const { return edrBox || jdrBox; }
    void OnJdrNameChanged(const CString& text);
    void OnEdrNameChanged(const CString& text);
    void OnJdrBoxClicked(bool checked);
    void OnEdrBoxClicked(bool checked);
    // Before the dialog closes with OK: false keeps it open (the reason was shown).
    bool OnFileNameOK();

    int mode = 0;
    int purposeIndex = -1;
    int kind = 0;
    int scriptChoice = 0;
    CString cataloguePath;
    CString sourceExtension;
    CString baseName;
    CString purposeKey;
    int edrBox = 1;
    int jdrBox = 1;
    CString jdrName;       // the JDR name field
    CString edrName;       // the EDR name field
    CString edrPath;       // folder of the chosen path + EDR name, after OK
    int detailsState = 0;

  private:
    int direction_ = 0;
    bool ocrAvailable_ = false;
    bool bothFiles_ = false;
};

}  // namespace tq
