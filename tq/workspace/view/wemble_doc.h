// CWembleDoc: the document class of tq's single document. The sentences live in the
// bilingual document behind the view's pane; this class decides how a file becomes
// sentences (open by file kind, with the language question and input scripts), how
// the document is saved (names, extension of the direction, the two files of JEJ) and
// the automatic backups beside the open file. The framework's part of a document (path,
// title, modified flag, the save question) is kept here too.
#pragma once

#include <cstdint>
#include <string>

#include "platform/cstring.h"
#include "tq/workspace/base/workspace_ids.h"

namespace platform {
class ClipboardStore;
}

namespace tq {

class AutomationWindows;
class CAppSettings;
class CWembleView;

// What the document needs of the program around it.
class DocumentHost {
  public:
    virtual ~DocumentHost() = default;
    // The mode preview question before a text file is opened: 1 switch to the proposed
    // mode, 2 stay in the current mode, 0 cancel.
    virtual int AskOpenMode(const CString& message, const CString& proposedMode,
                            const CString& fileText) = 0;
    // The framework's Save As dialog of the EJ and JE directions; true with the path.
    virtual bool AskSavePath(CString* path, const CString& filter, const CString& title) = 0;
    virtual void AddToRecentFileList(const CString& path) = 0;
    // The document's title, path or modified flag changed (the frame shows them).
    virtual void DocumentChanged() = 0;
    virtual void ShowWaitCursor(bool on) = 0;
};

class CWembleDoc {
  public:
    // `settings`: the program's settings, whose translation direction decides the
    // document's names and open; they outlive the document.
    CWembleDoc(DocumentHost& host, CAppSettings& settings);
    // Deletes the current backup file.
    ~CWembleDoc();
    CWembleDoc(const CWembleDoc&) = delete;
    CWembleDoc& operator=(const CWembleDoc&) = delete;

    void SetView(CWembleView* view) { view_ = view; }
    CWembleView* view() const { return view_; }
    // The translation direction of the document's settings (0 EJ, 1 JE, 2 JEJ).
    int TranslationDirection() const;

    // --- the framework's document ---
    const CString& GetPathName() const { return pathName_; }
    const CString& GetTitle() const { return title_; }
    void SetTitle(const CString& title);
    // The recent-file list gets the path only when the file can be read.
    void SetPathName(const CString& path, bool addToRecentList);
    bool IsModified() const { return modified_; }
    void SetModifiedFlag(bool modified);
    // The save question of a modified document: TRUE when the document may be replaced.
    bool SaveModified();

    // --- open and new ---
    bool OnNewDocument();
    // The framework's new untitled document ("無題"), which runs OnNewDocument.
    bool OpenNewDocument();
    bool OnOpenDocument(const CString& path);

    // --- save ---
    bool DoFileSave();
    bool DoSave(const CString& path, bool replace);
    bool WriteTranslationFile(CString newName, const CString& nameBefore, const CString& givenPath,
                              bool replace);
    bool ChangeExtension(const char* extension, CString* path, CString* displayName);
    void SetFileNames(const CString& jdrPath, const CString& edrPath);
    bool OnSaveDocument(const CString& path);

    // --- backups ---
    void MakeBackupName(const CString& path, CString* name) const;
    // The n-th backup name of `path` (1: "$name.ext", 2: "$name2.ext", ...).
    CString BackupCandidate(const CString& path, int n) const;
    int StartBackup(const CString& name);
    bool WriteBackup(const CString& path, bool deletePrevious);
    bool WriteBackupFile(const CString& path);
    void BackupNow();
    // The end of the session: a modified document goes to its backup file (the current
    // one, else the name a backup of its file would get), whatever the backup setting,
    // and that file is kept when the document goes. False when nothing was written;
    // else *written (when given) names the file.
    bool WriteSessionEndBackup(CString* written = nullptr);
    // The backup an earlier session left for `path` (its "$" names in the direction's
    // extension, beside it) with work newer than the file and its translation file;
    // empty when there is none. The document's own current backup does not count.
    CString FindLeftBackup(const CString& path) const;

    // --- automation (TrnsTQ.Document; wemble_doc_automation.cpp) ---
    void SetAutomationWindows(AutomationWindows* windows) { windows_ = windows; }
    // Tests: the clipboard of the return command (default the desktop's).
    void SetAutomationClipboard(platform::ClipboardStore* clipboard) { clipboard_ = clipboard; }
    int32_t GetVisible();
    void SetVisible(int32_t show);
    void TranClose();
    int32_t TranSetup();
    CString TranVersion();
    int32_t TranDict(const CString& word);
    CString TranGet(int32_t type, int32_t* result, const CString& path);
    int32_t TranOpen(int32_t mode, int32_t value, const CString& title);
    int32_t TranHtml(const CString&, const CString&, const CString&, int32_t, int32_t) { return 0; }
    int32_t TranStart(int32_t type, const CString& data, int32_t addReturnItem, int32_t clear,
                      int32_t start);
    // Makes the document one that a caller's text may go into: the user's file, or the
    // user's unsaved work, is never the target. False (nothing changed) while the user's
    // document has changes; a user's unchanged file gives way to a new untitled document.
    bool TakeDocumentForCaller();
    // Command 32860: looks the clipboard's text up and steps aside for the caller.
    void OnReturnToCaller();
    void CancelThreadDialogs();
    // Deletes every occurrence of the characters of `set` from `text`, in place.
    static void RemoveChars(char* text, const char* set);
    bool automationOpen() const { return automationOpen_; }
    // The unique bus name of the caller that opened the connection.
    const std::string& callerName() const { return callerName_; }
    void SetCallerName(const std::string& name) { callerName_ = name; }
    bool returnItemShown() const { return returnItemShown_; }

    const CString& jdrPath() const { return jdrPath_; }
    const CString& edrPath() const { return edrPath_; }
    bool needsName() const { return needsName_; }
    const CString& currentBackupPath() const { return currentBackupPath_; }
    bool backupEnabled() const { return backupEnabled_; }
    int backupIntervalMs() const { return backupIntervalMs_; }

  private:
    // The open after the file kind is known; the importer's result.
    int32_t ImportByKind(int kind, const CString& fileToRead, const CString& givenPath);
    // The language question of a ".txt" file; false when the open is to fail.
    bool CheckLanguage(const CString& fileToRead);
    // True when an input script took the file over (*result is its result).
    bool RunInputScript(const CString& fileToRead, int32_t* result);
    void RunScriptAfterImport(const CString& fileToRead);
    bool OpenDocumentBody(const CString& path);

    DocumentHost& host_;
    CAppSettings& settings_;
    CWembleView* view_ = nullptr;
    CString pathName_;
    CString title_;
    bool modified_ = false;

    CString jdrPath_;
    CString edrPath_;
    bool needsName_ = true;
    bool forgetNameOnFailure_ = false;  // the open under way has emptied the view
    bool backupBusy_ = false;
    CString currentBackupPath_;
    CString sessionEndBackup_;  // the file of the session's end, once written
    bool backupEnabled_ = false;
    int backupIntervalMs_ = 0;

    // Automation: the caller's connection, its return value and title, its menu item.
    AutomationWindows* windows_ = nullptr;
    platform::ClipboardStore* clipboard_ = nullptr;
    bool automationOpen_ = false;
    int32_t callerValue_ = 0;
    CString callerTitle_;
    std::string callerName_;
    bool returnItemShown_ = false;
    bool redrawSuspended_ = false;  // the pane's redraw, held for a caller
    // The document holds what callers put in, not the user's work: it was started
    // for a caller and neither opened nor made new by the user since.
    bool callerContent_ = false;
};

// The application's opening of a file (CTranslatorApp::OpenDocumentFile): the save
// question, the open, and then the path of the translation file of the direction
// (".EDR" in EJ, ".JDR" otherwise), set without a recent-file entry.
bool OpenDocumentWithTranslationPath(CWembleDoc& document, const CString& path);

}  // namespace tq
