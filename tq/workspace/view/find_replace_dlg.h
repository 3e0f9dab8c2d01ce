// The modeless Find (239 "検索") and Replace (240 "置換") dialogs of the editor. They
// search nothing themselves: they keep the pattern, the replacement and the options,
// and post 57673 (find next), 57674 (find next, replace or replace all) and 57675
// (closed) to the editor that owns them, which reads them back and searches.
#pragma once

#include <cstdint>
#include <string>

#include "tq/document/editor/editor_workspace.h"

class wxWindow;

namespace tq {

// The text and the side a search runs through, in the dialogs' words (UTF-8): searches
// look at the one side the caret is on, or at each sentence's own side in entry
// addressing (mode 0).
std::string SearchedSideText(int16_t direction, int16_t addressMode, int16_t caretSide);
// The label of that line of the dialogs.
inline constexpr int kIdSearchedSide = 1126;

class FindDialogWindow;
class ReplaceDialogWindow;

class WxFindDlg : public CFindDlg {
  public:
    static constexpr int IDD = 239;
    static constexpr int kIdMatchCase = 1116;
    static constexpr int kIdRegex = 1117;
    static constexpr int kIdPattern = 1118;
    static constexpr int kIdFindNext = 1119;
    static constexpr int kIdUp = 1120;
    static constexpr int kIdDown = 1121;
    static constexpr int kIdCancel = 2;

    explicit WxFindDlg(wxWindow* parent) : parent_(parent) {}
    ~WxFindDlg() override;
    bool Create(NEdit2* owner) override;
    void Show() override;
    void Destroy() override;
    // The dialog's window while it exists (tests drive it).
    wxWindow* window() const;

  private:
    friend class FindDialogWindow;
    wxWindow* parent_;
    NEdit2* owner_ = nullptr;
    FindDialogWindow* window_ = nullptr;
};

class WxReplaceDlg : public CReplaceDlg {
  public:
    static constexpr int IDD = 240;
    static constexpr int kIdReplacement = 1122;
    static constexpr int kIdMatchCase = 1123;
    static constexpr int kIdRegex = 1124;
    static constexpr int kIdFindNext = 1125;
    static constexpr int kIdReplace = 1128;
    static constexpr int kIdReplaceAll = 1129;
    static constexpr int kIdPattern = 1130;
    static constexpr int kIdCancel = 2;

    explicit WxReplaceDlg(wxWindow* parent) : parent_(parent) {}
    ~WxReplaceDlg() override;
    bool Create(NEdit2* owner) override;
    void Show() override;
    void Destroy() override;
    wxWindow* window() const;

  private:
    friend class ReplaceDialogWindow;
    wxWindow* parent_;
    NEdit2* owner_ = nullptr;
    ReplaceDialogWindow* window_ = nullptr;
};

}  // namespace tq
