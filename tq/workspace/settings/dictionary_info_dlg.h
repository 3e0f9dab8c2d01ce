// The dictionary information box (104 "辞書情報") and what fills it: one dictionary
// file opened read-only through the dictionary tool kit, its description and counts.
#pragma once

#include <wx/dialog.h>

#include "platform/cstring.h"

class wxTextCtrl;

namespace tq {

inline constexpr unsigned kMsgDictionaryNameLabel = 1149;
inline constexpr unsigned kMsgDictionaryVerifyError = 1150;
inline constexpr unsigned kMsgDictionaryOpenError = 1151;

class CDictionaryInfoDlg : public wxDialog {
  public:
    static constexpr int IDD = 104;
    static constexpr int kIdText = 1004;

    explicit CDictionaryInfoDlg(wxWindow* parent);
    void SetText(const CString& text) { text_ = text; }
    int DoModal();

  private:
    CString text_;
    wxTextCtrl* edit_ = nullptr;
};

// The box's text for a dictionary, or a message: what CountDictionaryEntries shows.
struct DictionaryInfo {
    int messageId = 0;  // 0, or 1151 (open failed) / 1150 (counting failed)
    int code = 0;       // the failure's code
    CString text;       // with messageId 0
};

// Opens `path` (a ".JDC" compiled or ".UDC" user dictionary, the extension in any
// case) read-only, counts it and closes it again.
DictionaryInfo ReadDictionaryInfo(const CString& path);

// Shows the information of the dictionary at `path`, or the message of its failure.
void CountDictionaryEntries(const CString& path, wxWindow* parent);

}  // namespace tq
