// What the editor needs of the translation workspace around it: the modeless Find and
// Replace dialogs, and the modified flag of the document that the editor's view shows.
// The workspace implements these; an editor without a workspace has no dialogs and
// keeps no modified flag of a view.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/cstring.h"

namespace tq {

class NEdit2;

// Commands the dialogs post to their owner editor.
inline constexpr int32_t kCmdFindDialogNext = 57673;
inline constexpr int32_t kCmdReplaceDialogCommand = 57674;
inline constexpr int32_t kCmdCloseFindDialogs = 57675;

// The modeless Find dialog (resource 239). Its find-next button posts 57673 to the
// owner after reading the direction buttons; closing it posts 57675.
class CFindDlg {
  public:
    virtual ~CFindDlg() = default;
    void Set(const char* text, int32_t down, int32_t matchCase, int32_t regex) {
        m_text = text ? text : "";
        m_down = down;
        m_matchCase = matchCase;
        m_regex = regex;
    }
    CString GetText() const { return m_text; }
    virtual bool Create(NEdit2* owner) = 0;
    virtual void Show() = 0;
    virtual void Destroy() = 0;

    CString m_text;
    int32_t m_matchCase = 0;
    int32_t m_regex = 0;
    int32_t m_down = 1;
};

// The modeless Replace dialog (resource 240). Each of its three buttons sets its own
// flag, clears the others and posts 57674; closing it posts 57675.
class CReplaceDlg {
  public:
    virtual ~CReplaceDlg() = default;
    void Set(const char* text, const char* replacement, int32_t matchCase, int32_t regex) {
        m_text = text ? text : "";
        m_replacement = replacement ? replacement : "";
        m_matchCase = matchCase;
        m_regex = regex;
    }
    CString GetText() const { return m_text; }
    CString GetReplacement() const { return m_replacement; }
    virtual bool Create(NEdit2* owner) = 0;
    virtual void Show() = 0;
    virtual void Destroy() = 0;

    CString m_text;
    CString m_replacement;
    int32_t m_regex = 0;
    int32_t m_matchCase = 0;
    int32_t m_findNext = 0;
    int32_t m_replace = 0;
    int32_t m_replaceAll = 0;
};

class EditorWorkspace {
  public:
    virtual ~EditorWorkspace() = default;
    virtual std::unique_ptr<CFindDlg> NewFindDialog() = 0;
    virtual std::unique_ptr<CReplaceDlg> NewReplaceDialog() = 0;
    // The modified flag of the document of the editor's view.
    virtual void SetModifiedFlag(bool modified) = 0;
};

}  // namespace tq
